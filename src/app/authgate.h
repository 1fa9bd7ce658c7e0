#pragma once

#include "features/auth/splashscreen.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class AuthProvider;
class PosRegistry;
class QVariantAnimation;

struct AuthGateTimings
{
    SplashTimeline splash;
    int switchMs = 400; // the fade-and-scale between the lock screen and the shell
};

// The home of the window. It shows the splash until its timeline ends, then a waiting screen
// until the stored sign-in has been checked, then the lock screen while nobody is signed in
// and the workspace while somebody is. It also switches the window between its compact and
// workspace modes whenever somebody signs in or out, even under the splash.
class AuthGate : public QWidget
{
    Q_OBJECT

public:
    enum class Page { splash, waiting, lock, shell };
    Q_ENUM(Page)

    explicit AuthGate(PosRegistry *registry, QWidget *parent = nullptr);
    AuthGate(PosRegistry *registry, const AuthGateTimings &timings, QWidget *parent = nullptr);
    ~AuthGate() override;

    Page page() const { return m_page; }
    QWidget *currentPage() const { return m_current; }
    // A lock-screen ⇄ workspace change is being animated.
    bool isSwitching() const;

signals:
    void pageChanged(AuthGate::Page page);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void watchSignIn();
    void render();
    void endSplash();
    void setPage(QWidget *next, Page page, bool animate);
    void finishSwitch();

    PosRegistry *m_registry;
    AuthProvider *m_auth;
    AuthGateTimings m_timings;
    bool m_splashDone = false;
    std::optional<bool> m_wasSignedIn;
    Page m_page = Page::splash;
    QPointer<QWidget> m_current;
    QPointer<QWidget> m_overlay;
};
