#pragma once

#include "app/shell/navitem.h"

#include <QList>
#include <QWidget>

class ClampedLabel;
class PharmacyAvatar;
class PosIconButton;
class QLabel;
class QVariantAnimation;
class QVBoxLayout;
class SideMeta;
class SidebarEntry;

// What the shell hands the side bar at each build.
struct SidebarState
{
    bool expanded = true;
    QList<NavItem> items;
    int current = 0;
    QString storeName;
    QString logoUrl;
    QString employeeName;
    bool shiftOpen = false;
    QString openingBalance; // set only with an open shift
    QString totalSales;
};

// The shell's side bar: the toggle, the store card, the page entries and the sign-out tile.
// It is 250 pixels wide when expanded and 84 when collapsed, animating between them; its
// content is laid out by the width it has at the moment, wide from 200 pixels on.
class Sidebar : public QWidget
{
    Q_OBJECT

public:
    static constexpr int expandedWidth = 250;
    static constexpr int collapsedWidth = 84;
    static constexpr int wideFrom = 200;

    explicit Sidebar(int animationMs = 200, QWidget *parent = nullptr);

    // Updates the side bar in place; entries are made again only when the list changed.
    void setState(const SidebarState &state);
    bool isExpanded() const { return m_expanded; }
    // Whether the content is in its wide layout now.
    bool isWide() const { return m_wide; }

    QList<SidebarEntry *> entries() const { return m_entries; }
    PharmacyAvatar *avatar() const { return m_avatar; }
    // The store card's lines, in order; hidden ones are not listed.
    QList<SideMeta *> metaLines() const;

signals:
    void toggleRequested();
    void positionSelected(int position);
    void signOutRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuildEntries(const QList<NavItem> &items);
    void applyWidth(bool animate);
    void applyLayout();

    int m_animationMs;
    bool m_expanded = true;
    bool m_wide = true;
    bool m_firstState = true;
    bool m_shiftOpen = false;
    QStringList m_labels;

    PosIconButton *m_toggle;
    QWidget *m_card;
    PharmacyAvatar *m_avatar;
    QWidget *m_cardText;
    ClampedLabel *m_storeName;
    QLabel *m_brand;
    SideMeta *m_employee;
    SideMeta *m_shift;
    SideMeta *m_opening;
    SideMeta *m_sales;
    QWidget *m_entryList;
    QVBoxLayout *m_entryLayout;
    QList<SidebarEntry *> m_entries;
    SidebarEntry *m_signOut;
    QVariantAnimation *m_widthAnimation;
};
