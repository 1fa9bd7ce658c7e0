/*
 * Draws in layers and keeps no state between calls: a tinted rounded shape, then the image clipped
 * to it or a centred icon, then the border. The border comes last so that the picture cannot cover
 * it. The painter is saved and restored around all of this, so the caller's settings survive.
 */
#include "features/pos/thumb.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "features/pos/checkouticons.h"

#include <QPainter>
#include <QPainterPath>

void Thumb::paint(QPainter *painter, const QRect &square, qreal radius, const QImage &image)
{
    const PosColors &colors = PosTheme::colors();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath path;
    // The half-pixel inset lets the one-pixel border fall on whole pixels: in a 40-pixel square
    // the path runs from 0.5 to 39.5 and its stroke from 0 to 40.
    path.addRoundedRect(QRectF(square).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter->fillPath(path, PosTheme::withOpacity(colors.accent, 0.08));
    if (!image.isNull()) {
        painter->setClipPath(path);
        // Cover the square, cut evenly at the longer sides.
        const QSizeF scaled
            = QSizeF(image.size()).scaled(square.size(), Qt::KeepAspectRatioByExpanding);
        // A 200 by 100 image in a square of 50 is scaled to 100 by 50, so about 25 pixels hang
        // over at each side for the clip to cut.
        const QRectF target(square.center().x() - scaled.width() / 2 + 0.5,
                            square.center().y() - scaled.height() / 2 + 0.5,
                            scaled.width(),
                            scaled.height());
        painter->drawImage(target, image);
        // The clip has to go before the border is drawn, as the outer half of its stroke lies
        // outside the path.
        painter->setClipping(false);
    } else {
        const int iconSize = square.width() / 2;
        const QRect iconRect(square.center().x() - iconSize / 2 + 1,
                             square.center().y() - iconSize / 2 + 1,
                             iconSize,
                             iconSize);
        painter->drawPixmap(iconRect,
                            PosIcons::pixmap(QLatin1String(CheckoutIcons::medication),
                                             colors.accent,
                                             iconSize,
                                             painter->device()->devicePixelRatioF()));
    }
    painter->setPen(QPen(PosTheme::withOpacity(colors.accent, 0.25), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path);
    painter->restore();
}
