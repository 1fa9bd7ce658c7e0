#include "shared/widgets/possurface.h"

#include "core/theme/postheme.h"
#include "shared/widgets/poselevationeffect.h"
#include "shared/widgets/poslightisland.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

PosSurface::PosSurface(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
    , m_effect(new PosElevationEffect(this))
{
    m_layout->setContentsMargins(16, 16, 16, 16);
    m_layout->setSpacing(0);
    m_effect->setShadow(PosTheme::shadowSm());
    m_effect->setRadius(m_radius);
    setGraphicsEffect(m_effect);
    // White in both modes, its content in the light look.
    PosLightIsland::apply(this);
}

PosSurface::PosSurface(QWidget *child, const QMargins &padding, QWidget *parent)
    : PosSurface(parent)
{
    setPadding(padding);
    setChild(child);
}

void PosSurface::setChild(QWidget *child)
{
    if (child == m_child)
        return;
    delete m_child;
    m_child = child;
    if (child) {
        m_layout->addWidget(child);
        // A child built before it came here was polished in the window's look.
        PosLightIsland::apply(child);
    }
}

void PosSurface::setPadding(const QMargins &padding)
{
    m_layout->setContentsMargins(padding);
}

QMargins PosSurface::padding() const
{
    return m_layout->contentsMargins();
}

void PosSurface::setRadius(qreal radius)
{
    m_radius = radius;
    m_effect->setRadius(radius);
    update();
}

namespace {

void paintBox(QPainter *painter, const QSize &size, qreal radius, const QColor &border)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(border, 1));
    painter->setBrush(QColor(Qt::white));
    const QRectF box = QRectF(QPointF(), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->drawRoundedRect(box, radius - 0.5, radius - 0.5);
}

// The box of a surface just larger than its corners: its corners, and its middle row and
// column, which every larger box repeats along its sides.
struct BoxPatch
{
    QImage image;
    int extent = 0; // the corners' size; the middle row and column lie there
};

const BoxPatch &boxPatch(qreal radius, const QColor &border)
{
    static QHash<QPair<qreal, QRgb>, BoxPatch> patches;
    const auto key = qMakePair(radius, border.rgba());
    auto found = patches.find(key);
    if (found != patches.end())
        return *found;
    if (patches.size() > 16)
        patches.clear();
    BoxPatch patch;
    patch.extent = int(std::ceil(radius)) + 2;
    const int span = 2 * patch.extent + 1;
    patch.image = QImage(span, span, QImage::Format_ARGB32_Premultiplied);
    patch.image.fill(Qt::transparent);
    QPainter painter(&patch.image);
    paintBox(&painter, QSize(span, span), radius, border);
    painter.end();
    return *patches.insert(key, patch);
}

} // namespace

void PosSurface::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor border = PosTheme::colors().chip;
    const BoxPatch &patch = boxPatch(m_radius, border);
    const int e = patch.extent;
    const int w = width();
    const int h = height();
    // A tall box filled as a path is blended in slices on QtGui's thread pool, which costs
    // more than the fill. Away from its corners each row and column of the box is one colour,
    // so the sides are rectangles of those colours and the corners are copied.
    if (devicePixelRatioF() != 1.0 || w < 2 * e + 1 || h < 2 * e + 1 || m_radius < 0) {
        paintBox(&painter, size(), m_radius, border);
        return;
    }
    const QImage &image = patch.image;
    const int far = image.width() - e; // where the far corners start in the patch
    painter.drawImage(QPoint(0, 0), image, QRect(0, 0, e, e));
    painter.drawImage(QPoint(w - e, 0), image, QRect(far, 0, e, e));
    painter.drawImage(QPoint(0, h - e), image, QRect(0, far, e, e));
    painter.drawImage(QPoint(w - e, h - e), image, QRect(far, far, e, e));
    for (int i = 0; i < e; ++i) {
        painter.fillRect(QRect(e, i, w - 2 * e, 1), image.pixelColor(e, i));
        painter.fillRect(QRect(e, h - e + i, w - 2 * e, 1), image.pixelColor(e, far + i));
        painter.fillRect(QRect(i, e, 1, h - 2 * e), image.pixelColor(i, e));
        painter.fillRect(QRect(w - e + i, e, 1, h - 2 * e), image.pixelColor(far + i, e));
    }
    painter.fillRect(QRect(e, e, w - 2 * e, h - 2 * e), image.pixelColor(e, e));
}
