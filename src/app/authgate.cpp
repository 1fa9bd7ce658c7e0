#include "app/authgate.h"

#include "app/posregistry.h"
#include "app/shell/posshell.h"
#include "core/window/poswindow.h"
#include "features/auth/lockscreen.h"
#include "features/auth/waitingscreen.h"
#include "shared/widgets/poscurves.h"
#include "state/authprovider.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace {

// However long a picture takes, the incoming page is pictured again at least this often.
constexpr int longestPictureGapMs = 64;

// What the gate shows while somebody is signed in.
QWidget *createShell(PosRegistry *registry, QWidget *parent)
{
    return new PosShell(registry, parent);
}

// Plays one change of page over the gate: the old page (a still picture) fades out and the
// new one fades in on top, each scaling from 0.98 to 1.0 with its fade. The new page keeps
// living underneath and is pictured afresh on every frame, so its own motion shows.
class PageSwitch final : public QWidget
{
public:
    PageSwitch(const QPixmap &outgoing, QWidget *incoming, int durationMs, QWidget *gate)
        : QWidget(gate)
        , m_outgoing(outgoing)
        , m_incoming(incoming)
        , m_animation(new QVariantAnimation(this))
    {
        setObjectName(QStringLiteral("authGateSwitch"));
        // It fills all of itself: the pages under it are not painted as well on every frame.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(gate->rect());
        m_animation->setStartValue(0.0);
        m_animation->setEndValue(1.0);
        m_animation->setDuration(durationMs);
        connect(m_animation, &QVariantAnimation::valueChanged, this, [this] {
            // Not yet seen at the start, it is first pictured on the first frame, not in the
            // pass that made it. A page that takes long to picture (the whole workspace) is
            // pictured less often, so the fade keeps its pace.
            if (m_animation->currentTime() > 0
                && (!m_sincePicture.isValid() || m_sincePicture.elapsed() >= m_pictureGapMs))
                pictureIncoming();
            update();
        });
    }

    QVariantAnimation *animation() const { return m_animation; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.fillRect(rect(), palette().window());
        const qreal t = m_animation->currentValue().toReal();
        paintLayer(&painter, m_outgoing, PosCurves::easeInCubic().valueForProgress(1.0 - t));
        paintLayer(&painter, m_incomingPicture, PosCurves::easeOutCubic().valueForProgress(t));
    }

private:
    void pictureIncoming()
    {
        if (!m_incoming)
            return;
        QElapsedTimer taking;
        taking.start();
        m_incomingPicture = m_incoming->grab();
        // The first picture also lays the page out; later ones cost less than it did.
        m_pictureGapMs = std::min(int(2 * taking.elapsed()), longestPictureGapMs);
        m_sincePicture.start();
    }

    void paintLayer(QPainter *painter, const QPixmap &picture, qreal shown) const
    {
        if (picture.isNull() || shown <= 0)
            return;
        // A picture taken in the other window mode is fitted into the gate, whole.
        QSizeF size = picture.deviceIndependentSize();
        if (size.width() > width() || size.height() > height())
            size.scale(QSizeF(rect().size()), Qt::KeepAspectRatio);
        size *= 0.98 + 0.02 * shown;
        QRectF target(QPointF(), size);
        target.moveCenter(QRectF(rect()).center());
        painter->setOpacity(shown);
        painter->drawPixmap(target, picture, picture.rect());
    }

    QPixmap m_outgoing;
    QPointer<QWidget> m_incoming;
    QPixmap m_incomingPicture;
    QElapsedTimer m_sincePicture;
    int m_pictureGapMs = 0;
    QVariantAnimation *m_animation;
};

} // namespace

AuthGate::AuthGate(PosRegistry *registry, QWidget *parent)
    : AuthGate(registry, AuthGateTimings(), parent)
{}

AuthGate::AuthGate(PosRegistry *registry, const AuthGateTimings &timings, QWidget *parent)
    : QWidget(parent)
    , m_registry(registry)
    , m_auth(registry->auth())
    , m_timings(timings)
{
    setObjectName(QStringLiteral("authGate"));
    // The first look only records who is signed in; the window is left alone.
    watchSignIn();
    // The page changes before the window's shape: the outgoing page is pictured at the size
    // it was seen at, not squeezed into (or stretched out of) the next mode's size.
    connect(m_auth, &AuthProvider::changed, this, [this] {
        render();
        watchSignIn();
    });

    auto *splash = new SplashScreen(m_timings.splash, this);
    connect(splash, &SplashScreen::finished, this, &AuthGate::endSplash);
    setPage(splash, Page::splash, false);
}

AuthGate::~AuthGate() = default;

bool AuthGate::isSwitching() const
{
    return !m_overlay.isNull();
}

void AuthGate::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_current)
        m_current->setGeometry(rect());
    if (m_overlay)
        m_overlay->setGeometry(rect());
}

void AuthGate::watchSignIn()
{
    const bool signedIn = m_auth->isSignedIn();
    if (!m_wasSignedIn) {
        m_wasSignedIn = signedIn;
        return;
    }
    if (*m_wasSignedIn == signedIn)
        return;
    m_wasSignedIn = signedIn;
    if (signedIn)
        PosWindow::showWorkspace(window());
    else
        PosWindow::showCompactAuth(window());
}

void AuthGate::render()
{
    if (!m_splashDone)
        return;
    if (!m_auth->ready()) {
        if (m_page != Page::waiting)
            setPage(new WaitingScreen(this), Page::waiting, false);
        return;
    }
    const Page wanted = m_auth->isSignedIn() ? Page::shell : Page::lock;
    if (wanted == m_page)
        return;
    // Only a change between the lock screen and the shell is animated; the first of them
    // simply appears after the splash or the waiting screen.
    const bool animate = m_page == Page::lock || m_page == Page::shell;
    QWidget *next = wanted == Page::lock
                        ? static_cast<QWidget *>(new LockScreen(m_registry->auth(), this))
                        : createShell(m_registry, this);
    setPage(next, wanted, animate);
}

void AuthGate::endSplash()
{
    m_splashDone = true;
    render();
    if (m_auth->isSignedIn())
        PosWindow::showWorkspace(window());
    else
        PosWindow::showCompactAuth(window());
}

void AuthGate::setPage(QWidget *next, Page page, bool animate)
{
    finishSwitch();
    QPointer<QWidget> previous = m_current;
    QPixmap outgoing;
    if (animate && previous && m_timings.switchMs > 0)
        outgoing = previous->grab();

    m_current = next;
    m_page = page;
    next->setGeometry(rect());
    next->show();
    // Later, not now: a handler of the old page may still be on the stack (the lock screen
    // greets the employee right after the sign-in that brought this change).
    if (previous) {
        previous->hide();
        previous->deleteLater();
    }

    if (!outgoing.isNull()) {
        auto *overlay = new PageSwitch(outgoing, next, m_timings.switchMs, this);
        m_overlay = overlay;
        connect(overlay->animation(), &QVariantAnimation::finished, this, &AuthGate::finishSwitch);
        overlay->show();
        overlay->raise();
        overlay->animation()->start();
    }
    emit pageChanged(page);
}

void AuthGate::finishSwitch()
{
    if (m_overlay) {
        m_overlay->hide();
        m_overlay->deleteLater();
    }
    m_overlay = nullptr;
}
