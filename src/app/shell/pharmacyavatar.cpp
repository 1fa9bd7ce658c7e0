/*
 * Shows a logo fetched through the image loader, or an icon while there is none. A new address or
 * loader goes through startLoad(), which drops the old image and then takes the cached one or
 * waits for an answer. paintEvent() looks only at m_image, so a null image is what brings the icon
 * back.
 */
#include "app/shell/pharmacyavatar.h"

#include "app/shell/shellicons.h"
#include "core/services/posimageloader.h"
#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "shared/widgets/poselevationeffect.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

namespace {

qreal cornerRadius(int side)
{
    // Grows with the tile: a side of 100 gives a radius of 28. The shadow and the painted shape
    // both use it, so their corners agree.
    return side * 0.28;
}

} // namespace

PharmacyAvatar::PharmacyAvatar(int side, QWidget *parent)
    : QWidget(parent)
    , m_side(side)
    , m_effect(new PosElevationEffect(this))
{
    setObjectName(QStringLiteral("pharmacyAvatar"));
    setFixedSize(side, side);
    m_effect->setShadow(
        PosShadow{PosTheme::withOpacity(PosTheme::colors().accent, 0.28), QPointF(0, 4), 12});
    m_effect->setRadius(cornerRadius(side));
    setGraphicsEffect(m_effect);
}

void PharmacyAvatar::setImageLoader(PosImageLoader *images)
{
    if (images == m_images)
        return;
    m_images = images;
    startLoad();
}

void PharmacyAvatar::setSide(int side)
{
    if (side == m_side)
        return;
    m_side = side;
    // The logo needs no reload, as it is scaled to the tile at each paint.
    setFixedSize(side, side);
    m_effect->setRadius(cornerRadius(side));
    update();
}

void PharmacyAvatar::setLogoUrl(const QString &url)
{
    if (url == m_url)
        return;
    m_url = url;
    startLoad();
}

void PharmacyAvatar::startLoad()
{
    // Cleared first, so the logo of the previous address does not stay up while the new one loads
    // or when the address is empty.
    m_image = QImage();
    m_loading = false;
    update();
    const QUrl address(m_url);
    if (m_url.isEmpty() || !m_images)
        return;
    if (const std::optional<QImage> image = m_images->cached(address)) {
        // The update() above only schedules a paint, which will find this image. logoLoaded() is
        // not emitted on this path.
        m_image = *image;
        return;
    }
    m_loading = true;
    m_images->load(address, this, [this](const PosImageResult &result) {
        // An answer for an address replaced since is dropped.
        if (result.url != QUrl(m_url))
            return;
        m_loading = false;
        m_image = result.image;
        update();
        emit logoLoaded();
    });
}

void PharmacyAvatar::paintEvent(QPaintEvent *)
{
    const PosColors &colors = PosTheme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(rect());
    QPainterPath shape;
    shape.addRoundedRect(box, cornerRadius(m_side), cornerRadius(m_side));
    QLinearGradient ground(box.topLeft(), box.bottomRight());
    ground.setColorAt(0, colors.accent.lighter(118));
    ground.setColorAt(1, colors.accent);
    // Painted under a logo too, so it shows through transparent parts.
    painter.fillPath(shape, ground);
    // The scaled logo can reach past the tile; the clip also gives it the round corners.
    painter.setClipPath(shape);

    if (!m_image.isNull()) {
        // Covers the tile, cropping the longer side.
        const QSizeF scaled
            = QSizeF(m_image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        // A 200 x 100 logo on a tile of 50 becomes 100 x 50 and, once centred, loses 25 on the
        // left and right.
        QRectF target(QPointF(), scaled);
        target.moveCenter(box.center());
        painter.drawImage(target, m_image);
        return;
    }
    // A side of 40 gives an icon of 22 with 9 around it.
    const int iconSize = qRound(m_side * 0.55);
    const QPointF topLeft((m_side - iconSize) / 2.0, (m_side - iconSize) / 2.0);
    painter.drawPixmap(topLeft,
                       PosIcons::pixmap(QLatin1String(ShellIcons::storefront),
                                        PosTheme::colors().onBrand,
                                        iconSize,
                                        devicePixelRatioF()));
}
