#pragma once

#include <QString>

class PosRegistry;
class QWidget;

// One entry of the shell's page list. The label is the entry's identity everywhere: in the
// side bar, in the top bar's quick actions and in OpenShellPageNotification.
struct NavItem
{
    // Makes a fresh instance of the entry's page; the page takes what it needs from the
    // registry itself. The label is given for pages that show it.
    using PageFactory = QWidget *(*)(PosRegistry *registry, const QString &label);

    QString icon;         // shown when not selected
    QString selectedIcon; // shown when selected
    QString label;
    PageFactory page = nullptr;
};
