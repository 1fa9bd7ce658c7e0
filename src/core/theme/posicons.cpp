#include "core/theme/posicons.h"

#include "core/theme/posfonts.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>

namespace {

// The bundled font has only the filled form of most glyphs. An outlined form is drawn as
// the filled glyph's outline, stroked at the weight of the outlined icon set (2 of 24 units).
void paintOutlinedGlyph(QPainter *painter,
                        const QRect &rect,
                        const QString &ligature,
                        const QColor &color)
{
    const int side = qMin(rect.width(), rect.height());
    QPainterPath path;
    path.addText(0, 0, PosFonts::iconFont(side), ligature);
    const QRectF bounds = path.boundingRect();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(QRectF(rect).center() - bounds.center());
    // Inside the filled shape's edge, so the outline keeps the glyph's size.
    const qreal pen = side / 15.0;
    const qreal shrink = (bounds.width() - pen) / bounds.width();
    painter->translate(bounds.center());
    painter->scale(shrink, shrink);
    painter->translate(-bounds.center());
    painter->strokePath(path, QPen(color, pen / shrink));
    painter->restore();
}

void paintGlyph(QPainter *painter, const QRect &rect, const QString &ligature, const QColor &color)
{
    const QLatin1String outlined(PosIcons::outlinedSuffix);
    if (ligature.endsWith(outlined)) {
        paintOutlinedGlyph(painter, rect, ligature.chopped(outlined.size()), color);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->setFont(PosFonts::iconFont(qMin(rect.width(), rect.height())));
    painter->setPen(color);
    // Ligatures are Latin words: lay them out left to right whatever the widget direction.
    painter->setLayoutDirection(Qt::LeftToRight);
    painter->drawText(rect, Qt::AlignCenter, ligature);
    painter->restore();
}

// A glyph drawn once per ligature, colour, size and pixel ratio, then blitted: shaping the
// ligature and rasterising its outline on every paint of every row made icons one of the
// dearest parts of a repaint.
QPixmap cachedGlyph(const QString &ligature, const QColor &color, const QSize &size, qreal dpr)
{
    const QString key = QStringLiteral("posicon:%1:%2:%3x%4@%5")
                            .arg(ligature)
                            .arg(color.rgba(), 8, 16, QLatin1Char('0'))
                            .arg(size.width())
                            .arg(size.height())
                            .arg(dpr);
    QPixmap result;
    if (QPixmapCache::find(key, &result))
        return result;
    PosFonts::load();
    result = QPixmap(size * dpr);
    result.setDevicePixelRatio(dpr);
    result.fill(Qt::transparent);
    {
        QPainter painter(&result);
        paintGlyph(&painter, QRect(QPoint(), size), ligature, color);
    }
    QPixmapCache::insert(key, result);
    return result;
}

class GlyphIconEngine final : public QIconEngine
{
public:
    GlyphIconEngine(QString ligature, QColor color)
        : m_ligature(std::move(ligature))
        , m_color(std::move(color))
    {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        QColor color = m_color;
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.38);
        // Straight onto a scaled or rotated painter; otherwise the cached glyph.
        if (painter->transform().type() > QTransform::TxTranslate) {
            paintGlyph(painter, rect, m_ligature, color);
            return;
        }
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect.topLeft(), cachedGlyph(m_ligature, color, rect.size(), dpr));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap result(size);
        result.fill(Qt::transparent);
        QPainter painter(&result);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return result;
    }

    QIconEngine *clone() const override { return new GlyphIconEngine(m_ligature, m_color); }

private:
    QString m_ligature;
    QColor m_color;
};

} // namespace

namespace PosIcons {

QIcon icon(const QString &ligature, const QColor &color)
{
    PosFonts::load();
    return QIcon(new GlyphIconEngine(ligature, color));
}

QIcon icon(const char *ligature, const QColor &color)
{
    return icon(QString::fromLatin1(ligature), color);
}

QPixmap pixmap(const QString &ligature, const QColor &color, int pixelSize, qreal dpr)
{
    return cachedGlyph(ligature, color, QSize(pixelSize, pixelSize), dpr);
}

} // namespace PosIcons
