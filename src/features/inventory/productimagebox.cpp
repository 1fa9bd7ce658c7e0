/*
 * Shows one picture at a time in a rounded square. showFile() decodes at once, showUrl() empties
 * the box and waits for the loader, and showIcon() just empties it. Each of them sets m_wanted and
 * m_picture and asks for a repaint. paintEvent() reads m_picture alone, and a null pixmap there
 * means the icon.
 */
#include "features/inventory/productimagebox.h"

#include "core/services/posimageloader.h"
#include "core/theme/posicons.h"
#include "core/theme/postheme.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

ProductImageBox::ProductImageBox(PosImageLoader *images, QWidget *parent)
    : QWidget(parent)
    , m_images(images)
{
    setObjectName(QStringLiteral("productImageBox"));
    setFixedSize(side, side);
}

void ProductImageBox::showFile(const QString &path)
{
    // With no address wanted, a late answer for an earlier address fails the comparison in
    // showUrl() and cannot replace this file's picture.
    m_wanted = QUrl();
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // Large photos are read at the box's size, not at their own.
    const QSize size = reader.size();
    // The limit is 4 * 88 = 352 pixels a side: a 4000x3000 photo is decoded as 469x352, its
    // shorter side meeting the limit.
    if (size.isValid() && (size.width() > 4 * side || size.height() > 4 * side))
        reader.setScaledSize(size.scaled(4 * side, 4 * side, Qt::KeepAspectRatioByExpanding));
    const QImage image = reader.read();
    // A file that cannot be read clears the previous picture, so the icon is painted.
    m_picture = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
    update();
}

void ProductImageBox::showUrl(const QString &url)
{
    m_picture = QPixmap();
    m_wanted = QUrl(url);
    update();
    if (!m_images)
        return;
    const QUrl wanted = m_wanted;
    m_images->load(wanted, this, [this, wanted](const PosImageResult &result) {
        // The box may have moved on to another address, a file or the icon since the request.
        if (result.url != m_wanted || wanted != m_wanted)
            return;
        m_picture = result.ok() ? QPixmap::fromImage(result.image) : QPixmap();
        update();
    });
}

void ProductImageBox::showIcon()
{
    m_wanted = QUrl();
    m_picture = QPixmap();
    update();
}

void ProductImageBox::paintEvent(QPaintEvent *)
{
    const PosColors &colors = PosTheme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    painter.fillPath(shape, PosTheme::withOpacity(colors.brand, 0.08));
    if (!m_picture.isNull()) {
        painter.setClipPath(shape);
        // The picture covers the box and the clip cuts the excess: 200x100 becomes 176x88, placed
        // at x = -44.
        const QSize scaled = m_picture.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRect target((width() - scaled.width()) / 2,
                           (height() - scaled.height()) / 2,
                           scaled.width(),
                           scaled.height());
        painter.drawPixmap(target, m_picture);
        return;
    }
    painter.setPen(QPen(PosTheme::withOpacity(colors.brand, 0.25), 1));
    painter.drawPath(shape);
    const QPixmap icon
        = PosIcons::pixmap(QStringLiteral("medication"), colors.brandText, 36, devicePixelRatioF());
    painter.drawPixmap((width() - 36) / 2, (height() - 36) / 2, icon);
}
