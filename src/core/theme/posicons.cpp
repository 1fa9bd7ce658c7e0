#include "core/theme/posicons.h"

#include "core/theme/posfonts.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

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
        paintGlyph(painter, rect, m_ligature, color);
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
    PosFonts::load();
    QPixmap result(QSize(pixelSize, pixelSize) * dpr);
    result.setDevicePixelRatio(dpr);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    paintGlyph(&painter, QRect(0, 0, pixelSize, pixelSize), ligature, color);
    return result;
}

} // namespace PosIcons
