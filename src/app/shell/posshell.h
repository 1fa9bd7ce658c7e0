#pragma once

#include "app/shell/navitem.h"
#include "core/api/poscallslot.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class AuthProvider;
class BranchProvider;
class PosKeyHold;
class PosPageTransition;
class PosPulse;
class PosRegistry;
class Sidebar;
class StatusBanner;
class SystemStatusBar;
class TopBar;

struct PosShellOptions
{
    int sidebarAnimationMs = 200;
};

// The workspace of a signed-in employee: the side bar of pages, the top bar, the branch
// banner, the current page and the status bar, under the status banner. It shows one page of
// a fixed list of eighteen at a time, each only when the employee may open it.
//
// The shell renders again whenever the sign-in, the branch scope, the smart-report state or
// the status poll notifies. Rendering updates what is on screen in place; the current page is
// made afresh only when its page key changes (another entry, the entry at another position, a
// new scope revision, another branch, the all-branches view on or off), in the pass after the
// change's first frame. The first page is made once the branch scope has loaded; keys typed
// before a page is there are handed to it.
class PosShell : public QWidget
{
    Q_OBJECT

public:
    // The side bar opens expanded in windows at least this wide, until the user toggles it.
    static constexpr int expandSidebarFrom = 1280;

    explicit PosShell(PosRegistry *registry, QWidget *parent = nullptr);
    PosShell(PosRegistry *registry, const PosShellOptions &options, QWidget *parent = nullptr);
    ~PosShell() override;
    // The banner button that queues the refused sales again.
    static QString resendRefusedLabel();

    // The entries the signed-in employee may open now, in their fixed order.
    QList<NavItem> items() const;
    // The position of the remembered entry among `items`.
    int resolveIndex(const QList<NavItem> &items) const;

    int rememberedIndex() const { return m_index; }
    std::optional<QString> rememberedLabel() const { return m_label; }
    std::optional<bool> sidebarChoice() const { return m_sidebarExpanded; }

    int currentPosition() const { return m_position; }
    QString currentLabel() const { return m_currentLabel; }
    QString pageKey() const { return m_pageKey; }
    QWidget *currentPage() const;

    // A tap on a side-bar entry; the current entry does nothing.
    void selectPosition(int position);
    // Opens the first entry with that label; false when the employee has no such page.
    bool openPage(const QString &label);
    void toggleSidebar();
    // The side bar's last tile: a warning toast, then the sign-out, without confirmation.
    void signOut();

signals:
    // A fresh instance of a page came in.
    void pageCreated(QWidget *page, const QString &label);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    void openPageOf(const NavItem &entry, const QString &key);
    void rememberFirstEntry();
    void renderSidebar(const QList<NavItem> &items);
    void renderTopBar();
    void renderBanner();
    bool canResendRefused() const;
    void resendRefusedSales();

    PosRegistry *m_registry;
    AuthProvider *m_auth;
    BranchProvider *m_branches;

    // What the user chose; the rest is derived at each render.
    int m_index = 0;
    std::optional<QString> m_label;
    std::optional<bool> m_sidebarExpanded;

    int m_position = 0;
    QString m_currentLabel;
    QString m_pageKey;
    bool m_resetPending = false;
    PosCallSlot m_pageStep; // the page to make after the next frame: a newer one drops it
    bool m_pageComing = false;

    StatusBanner *m_banner;
    PosPulse *m_bannerPulse;
    Sidebar *m_sidebar;
    TopBar *m_topBar;
    PosPageTransition *m_pages;
    SystemStatusBar *m_statusBar;
    PosKeyHold *m_keyHold;
};
