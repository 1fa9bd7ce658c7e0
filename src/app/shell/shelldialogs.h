#pragma once

class PosRegistry;
class QWidget;

// The dialogs the top bar opens, each behind one call so the bar does not depend on how they
// are built.
namespace ShellDialogs {

void openShift(QWidget *anchor, PosRegistry *registry);
void openNotificationCenter(QWidget *anchor, PosRegistry *registry);

} // namespace ShellDialogs
