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
#include <cmath>

namespace {

// The incoming page is pictured afresh in horizontal bands, one a frame: a whole picture of the
// workspace costs several frames' time, a band a share of one. After each whole picture the
// bands are sized to take about this long each, within these counts.
constexpr int bandMs = 6;
constexpr int fewestBands = 2;
constexpr int mostBands = 8;
// From this share of the change on, the incoming page is shown all but whole (opacity above
// 99.6 %, size within 0.01 % of its own): the live page is uncovered band by band from the top
// instead, so that the end of the change does not paint the whole workspace in one frame.
constexpr qreal uncoverFrom = 0.85;
constexpr int uncoverBands = 4;

// What the gate shows while somebody is signed in.
QWidget *createShell(PosRegistry *registry, QWidget *parent)
{
    return new PosShell(registry, parent);
}

// Plays one change of page over the gate: the old page (a still picture) fades out and the
// new one fades in on top, each scaling from 0.98 to 1.0 with its fade. The new page keeps
// living underneath and is pictured afresh as the change runs, so its own motion shows: a band
// of it each frame, the whole shown once every band is new (the first picture band by band as
// it comes, while the page is still faint). Near the end, where the picture shows the page all
// but as it is, the live page is uncovered a band a frame.
class PageSwitch final : public QWidget
{
public:
    PageSwitch(const QPixmap &outgoing, QWidget *incoming, int durationMs, QWidget *gate)
        : QWidget(gate)
        , m_outgoing(outgoing.toImage())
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
        connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            const qreal t = value.toReal();
            if (t >= uncoverFrom) {
                const int bands = 1 + int((t - uncoverFrom) / (1 - uncoverFrom) * uncoverBands);
                if (bands != m_uncovered) {
                    m_uncovered = std::min(bands, uncoverBands);
                    place();
                }
            } else if (m_animation->currentTime() > 0) {
                // Not yet seen at the start, it is first pictured on the first frame, not in
                // the pass that made it.
                pictureNextBand();
            }
            update();
        });
    }

    QVariantAnimation *animation() const { return m_animation; }

    // Over the gate, less the bands of the live page already uncovered.
    void place()
    {
        const QRect gate = parentWidget()->rect();
        setGeometry(gate.adjusted(0, gate.height() * m_uncovered / uncoverBands, 0, 0));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Laid out over the whole gate, whatever part of it is still covered.
        painter.translate(0, -y());
        painter.fillRect(parentWidget()->rect(), palette().window());
        const qreal t = m_animation->currentValue().toReal();
        paintLayer(&painter, m_outgoing, PosCurves::easeInCubic().valueForProgress(1.0 - t));
        paintLayer(&painter,
                   m_incomingPicture.isNull() ? m_building : m_incomingPicture,
                   PosCurves::easeOutCubic().valueForProgress(t));
    }

private:
    void pictureNextBand()
    {
        if (!m_incoming)
            return;
        const qreal ratio = devicePixelRatioF();
        const QSize pixels = (QSizeF(m_incoming->size()) * ratio).toSize();
        if (pixels.isEmpty())
            return;
        // A new size (the window has changed its mode) starts a picture afresh; the last whole
        // one is shown, fitted, until it is done.
        if (m_building.size() != pixels) {
            m_building = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            m_building.setDevicePixelRatio(ratio);
            m_building.fill(Qt::transparent);
            m_band = 0;
            m_pictureMs = 0;
        }
        QElapsedTimer taking;
        taking.start();
        const int bandHeight = (m_incoming->height() + m_bands - 1) / m_bands;
        const QRect band = QRect(0, m_band * bandHeight, m_incoming->width(), bandHeight)
                               .intersected(m_incoming->rect());
        {
            QPainter clear(&m_building);
            clear.setCompositionMode(QPainter::CompositionMode_Source);
            clear.fillRect(band, Qt::transparent);
        }
        m_incoming->render(&m_building,
                           band.topLeft(),
                           QRegion(band),
                           QWidget::DrawWindowBackground | QWidget::DrawChildren);
        m_pictureMs += double(taking.nsecsElapsed()) / 1e6;
        if (++m_band == m_bands) {
            m_band = 0;
            m_incomingPicture = m_building;
            m_bands = std::clamp(int(std::ceil(m_pictureMs / bandMs)), fewestBands, mostBands);
            m_pictureMs = 0;
        }
    }

    void paintLayer(QPainter *painter, const QImage &picture, qreal shown) const
    {
        if (picture.isNull() || shown <= 0)
            return;
        // A picture taken in the other window mode is fitted into the gate, whole.
        const QRect gate = parentWidget()->rect();
        QSizeF size = picture.deviceIndependentSize();
        if (size.width() > gate.width() || size.height() > gate.height())
            size.scale(QSizeF(gate.size()), Qt::KeepAspectRatio);
        size *= 0.98 + 0.02 * shown;
        QRectF target(QPointF(), size);
        target.moveCenter(QRectF(gate).center());
        painter->setOpacity(shown);
        // Within a pixel of its own size, the picture is copied whole, not resampled: a
        // full-window resampling costs as much again as a band of the picture.
        const QSizeF own = picture.deviceIndependentSize();
        if (std::abs(size.width() - own.width()) <= 1
            && std::abs(size.height() - own.height()) <= 1) {
            QRectF whole(QPointF(), own);
            whole.moveCenter(QRectF(gate).center());
            painter->drawImage(whole.topLeft().toPoint(), picture);
            return;
        }
        painter->drawImage(target, picture, picture.rect());
    }

    QImage m_outgoing;
    QPointer<QWidget> m_incoming;
    // The picture shown, and the one being made band by band.
    QImage m_incomingPicture;
    QImage m_building;
    int m_band = 0;
    int m_bands = 4;
    int m_uncovered = 0;    // bands of the live page uncovered at the end
    double m_pictureMs = 0; // the whole picture being made, so far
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
        static_cast<PageSwitch *>(m_overlay.data())->place();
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
