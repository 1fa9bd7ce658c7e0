#include "shared/widgets/pospagetransition.h"

#include "shared/widgets/poscurves.h"
#include "shared/widgets/posdispose.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <cstring>

namespace {

constexpr QPointF slideFraction{0.02, 0.03};
constexpr int frameMs = 16;
constexpr int longestStepMs = 40;
// A frame that has not come by then is not waited for.
constexpr int longestFrameWaitMs = 100;

// Runs a call once, in the pass after `painted` was next painted.
class AfterPaint : public QObject
{
public:
    AfterPaint(QWidget *painted, QObject *context, std::function<void()> fn)
        : QObject(context)
        , m_fn(std::move(fn))
    {
        if (!painted || !painted->isVisible()) {
            QTimer::singleShot(0, this, &AfterPaint::run);
            return;
        }
        painted->installEventFilter(this);
        QTimer::singleShot(longestFrameWaitMs, this, &AfterPaint::run);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Posted from inside the frame, so it is delivered in the next pass.
            QTimer::singleShot(0, this, &AfterPaint::run);
        }
        return false;
    }

private:
    void run()
    {
        if (!m_fn)
            return;
        const std::function<void()> fn = std::exchange(m_fn, nullptr);
        deleteLater();
        fn();
    }

    std::function<void()> m_fn;
};

} // namespace

// Lays a page out over the whole transition area.
class PosPageTransition::Holder : public QWidget
{
public:
    Holder(QWidget *page, QWidget *parent)
        : QWidget(parent)
        , m_layout(new QVBoxLayout(this))
    {
        m_layout->setContentsMargins(0, 0, 0, 0);
        setPage(page);
    }

    QWidget *page() const { return m_page; }

    void setPage(QWidget *page)
    {
        // The page made afresh may be replacing one that asked for it from its own handler.
        PosDispose::widget(m_page);
        m_page = page;
        if (!page)
            return;
        m_layout->addWidget(page);
        // Shown now, not at the layout's later call: the page's own first steps (giving the
        // focus) come before the next pass.
        if (isVisible() && !page->testAttribute(Qt::WA_WState_ExplicitShowHide))
            page->show();
    }

    // The page as it looks now.
    QPixmap picture() { return grab(); }
    // The page as the window shows it, copied from the window's backing store into `into`
    // (whose memory is used again when it fits): no painting, so a click answers at once
    // however costly the page is to draw. Whatever lies over the page (a toast, a floating
    // button) is painted again from the page itself there. False when the window keeps no
    // picture of its own to copy from.
    bool copyShown(QImage *into);

private:
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_page;
};

bool PosPageTransition::Holder::copyShown(QImage *into)
{
    QBackingStore *store = backingStore();
    QWidget *top = window();
    QPaintDevice *device = store ? store->paintDevice() : nullptr;
    if (!m_page || !device || device->devType() != QInternal::Image || !top->windowHandle()
        || !top->windowHandle()->isExposed() || !isVisible())
        return false;
    const QImage *shown = static_cast<const QImage *>(device);
    const qreal ratio = shown->devicePixelRatio();
    const QRect area(mapTo(top, QPoint(0, 0)), size());
    const QRect pixels(QPointF(QPointF(area.topLeft()) * ratio).toPoint(),
                       QSizeF(QSizeF(area.size()) * ratio).toSize());
    if (!shown->rect().contains(pixels) || shown->size() != (QSizeF(top->size()) * ratio).toSize()
        || shown->depth() % 8 != 0)
        return false;
    // What is stacked over the page, in this holder's coordinates: its later siblings, and
    // those of every widget it is in, each where it paints (its mask, when it has one).
    QRegion covered;
    for (const QWidget *at = this; at && !at->isWindow(); at = at->parentWidget()) {
        const QObjectList &siblings = at->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(at) + 1; i < siblings.size(); ++i) {
            const auto *over = qobject_cast<const QWidget *>(siblings.at(i));
            if (!over || over->isWindow() || !over->isVisible())
                continue;
            QRegion region = over->mask().isEmpty() ? QRegion(over->rect()) : over->mask();
            region.translate(over->mapTo(top, QPoint(0, 0)) - area.topLeft());
            covered += region.intersected(rect());
        }
    }
    // Row by row into memory already in use: a fresh picture of the page's size costs more in
    // page faults than in copying.
    if (into->size() != pixels.size() || into->format() != shown->format())
        *into = QImage(pixels.size(), shown->format());
    const qsizetype bytes = qsizetype(pixels.width()) * (shown->depth() / 8);
    const qsizetype from = qsizetype(pixels.x()) * (shown->depth() / 8);
    for (int y = 0; y < pixels.height(); ++y)
        std::memcpy(into->scanLine(y), shown->constScanLine(pixels.y() + y) + from, size_t(bytes));
    into->setDevicePixelRatio(ratio);
    if (!covered.isEmpty()) {
        QPainter painter(into);
        painter.setClipRegion(covered);
        painter.fillRect(rect(), palette().window());
        painter.end();
        // The region's corner is drawn at the offset given.
        render(into, covered.boundingRect().topLeft(), covered, QWidget::DrawChildren);
    }
    return true;
}

// The change itself: both pages as pictures, each with its opacity and slide, on the page
// colour. Opaque, so the live pages under it are not painted while it runs; clicks go
// through to the arriving page.
class PosPageTransition::Layer : public QWidget
{
public:
    explicit Layer(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("pageTransitionLayer"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setLeaving(const QImage &picture) { m_leaving = picture; }
    void setArriving(const QPixmap &picture) { m_arriving = picture; }
    QPixmap arriving() const { return m_arriving; }

    void setShown(qreal arriving, qreal leaving)
    {
        m_arrivingShown = arriving;
        m_leavingShown = leaving;
        update();
    }
    qreal arrivingShown() const { return m_arrivingShown; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        paintPicture(&painter, m_leaving, m_leavingShown);
        paintPicture(&painter, m_arriving, m_arrivingShown);
    }

private:
    QPoint slide(qreal shown) const
    {
        // Whole pixels: the picture is copied, not resampled, on every frame.
        return (QPointF(width() * slideFraction.x(), height() * slideFraction.y()) * (1 - shown))
            .toPoint();
    }
    void paintPicture(QPainter *painter, const QPixmap &picture, qreal shown) const
    {
        if (picture.isNull() || shown <= 0)
            return;
        painter->setOpacity(shown);
        painter->drawPixmap(slide(shown), picture);
    }
    void paintPicture(QPainter *painter, const QImage &picture, qreal shown) const
    {
        if (picture.isNull() || shown <= 0)
            return;
        painter->setOpacity(shown);
        painter->drawImage(slide(shown), picture);
    }

    QImage m_leaving;
    QPixmap m_arriving;
    qreal m_arrivingShown = 0;
    qreal m_leavingShown = 1;
};

PosPageTransition::PosPageTransition(QWidget *parent)
    : QWidget(parent)
    , m_ticker(new QTimer(this))
{
    m_ticker->setTimerType(Qt::PreciseTimer);
    m_ticker->setInterval(frameMs);
    connect(m_ticker, &QTimer::timeout, this, &PosPageTransition::step);
}

PosPageTransition::~PosPageTransition() = default;

PosPageTransition::Holder *PosPageTransition::wrap(QWidget *page)
{
    auto *holder = new Holder(page, this);
    holder->setGeometry(rect());
    return holder;
}

void PosPageTransition::setPage(QWidget *page, const QVariant &pageKey)
{
    if (m_current && pageKey == m_key) {
        if (page == m_current->page())
            return;
        m_current->setPage(page);
        // The page made for a change that has begun is in the change's next frame.
        if (m_layer && page)
            pictureArriving();
        return;
    }
    const bool first = !m_current;
    m_key = pageKey;
    if (first) {
        m_current = wrap(page);
        m_current->show();
        updateGeometry();
        return;
    }
    // A change during a change: the page already leaving goes at once, the one arriving
    // leaves from where it stands.
    const bool changing = m_layer != nullptr;
    m_ticker->stop();
    if (!m_layer) {
        // The last change's layer, kept hidden: a new widget would be made and polished in the
        // click's own pass.
        m_layer = m_spareLayer ? std::exchange(m_spareLayer, nullptr) : new Layer(this);
        m_layer->setGeometry(rect());
    }
    if (changing) {
        m_leavingFrom = m_layer->arrivingShown();
        m_layer->setLeaving(m_layer->arriving().toImage());
    } else {
        m_leavingFrom = 1;
        if (!m_current->page())
            m_layer->setLeaving(QImage());
        else if (m_current->copyShown(&m_leavingPicture))
            m_layer->setLeaving(m_leavingPicture);
        else
            m_layer->setLeaving(m_current->picture().toImage());
    }
    delete m_leaving;
    m_leaving = m_current;
    m_current = wrap(page);
    m_current->show();
    // The arriving page is pictured before the change is timed: a heavy page may take longer
    // to lay out and picture than the whole change, which would then run out unseen, in one
    // step. A page still to be made has no picture yet.
    pictureArriving();
    m_layer->raise();
    m_layer->show();
    updateGeometry();
    // The first frame already shows the change one frame in, as a plain swap would show the
    // new page: a frame that looks as the one before would answer the click a frame late.
    m_progress = qreal(frameMs) / durationMs;
    applyProgress(m_progress, false);
    m_sinceStep.start();
    m_ticker->start();
}

void PosPageTransition::step()
{
    // The change is timed by the clock, but no step counts for more than a frame or two: a page
    // that keeps the machine busy for longer (a large table shown at once) slows the change
    // down rather than ending it unseen.
    const qint64 since = qMin<qint64>(m_sinceStep.restart(), longestStepMs);
    m_progress = qMin<qreal>(1, m_progress + qreal(since) / durationMs);
    applyProgress(m_progress);
    if (m_progress >= 1) {
        m_ticker->stop();
        finishTransition();
    }
}

void PosPageTransition::applyProgress(qreal t, bool picture)
{
    if (!m_layer)
        return;
    // The arriving page is pictured again as it goes: it may be loading, or entering itself.
    // A page that takes long to picture is pictured less often, so the fade keeps its pace.
    if (picture && t > 0 && m_sincePicture.elapsed() >= m_pictureGapMs)
        pictureArriving();
    m_layer->setShown(PosCurves::easeOutCubic().valueForProgress(t),
                      m_leavingFrom * PosCurves::easeInCubic().valueForProgress(1 - t));
}

void PosPageTransition::pictureArriving()
{
    if (!m_current || !m_layer)
        return;
    // Nothing to picture until the page is made.
    if (!m_current->page()) {
        m_layer->setArriving(QPixmap());
        return;
    }
    QElapsedTimer taking;
    taking.start();
    // Layouts still pending would be done before the page's first paint; so they are before
    // its picture.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    m_layer->setArriving(m_current->picture());
    m_pictureGapMs = int(2 * taking.elapsed());
    m_sincePicture.start();
}

void PosPageTransition::finishTransition()
{
    m_layer->hide();
    m_layer->setLeaving(QImage());
    m_layer->setArriving(QPixmap());
    m_spareLayer = std::exchange(m_layer, nullptr);
    delete m_leaving;
    m_leaving = nullptr;
}

QWidget *PosPageTransition::currentPage() const
{
    return m_current ? m_current->page() : nullptr;
}

void PosPageTransition::afterNextFrame(QObject *context, std::function<void()> fn)
{
    QWidget *painted = m_layer ? static_cast<QWidget *>(m_layer) : m_current;
    new AfterPaint(painted, context, std::move(fn));
}

bool PosPageTransition::isTransitioning() const
{
    return m_ticker->isActive();
}

QSize PosPageTransition::sizeHint() const
{
    return m_current ? m_current->sizeHint() : QWidget::sizeHint();
}

QSize PosPageTransition::minimumSizeHint() const
{
    return m_current ? m_current->minimumSizeHint() : QWidget::minimumSizeHint();
}

void PosPageTransition::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (QWidget *child : {static_cast<QWidget *>(m_current), static_cast<QWidget *>(m_leaving)}) {
        if (child)
            child->setGeometry(rect());
    }
    if (m_layer)
        m_layer->setGeometry(rect());
}
