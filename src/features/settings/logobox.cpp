/*
 * Shows the store's logo in a rounded tile with a caption and a remove button. setState() is the
 * single way in: it stores the two picture sources, reads the local file at once and asks the
 * loader for the network one. shown() then derives what the tile stands for, and paintTile() draws
 * it from an event filter on the plain tile widget. User actions leave as signals and change no
 * picture here; the owner answers them by calling setState() again.
 */
#include "features/settings/logobox.h"

#include "core/services/posimageloader.h"
#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "shared/widgets/postextbutton.h"
#include "shared/widgets/postextstyles.h"

#include <QEvent>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr qreal tileRadius = 16;

} // namespace

LogoBox::LogoBox(PosImageLoader *images, QWidget *parent)
    : QWidget(parent)
    , m_images(images)
    , m_tile(new QWidget(this))
    , m_caption(new QLabel(QStringLiteral("شعار المتجر"), this))
    , m_remove(new PosTextButton(QStringLiteral("إزالة"), &PosColors::danger, this))
{
    setObjectName(QStringLiteral("logoBox"));
    m_tile->setObjectName(QStringLiteral("logoTile"));
    m_tile->setFixedSize(side, side);
    m_tile->installEventFilter(this);
    m_caption->setFont(PosTextStyles::smallBody(600));
    m_caption->setProperty("posVariant", QStringLiteral("muted"));
    m_caption->setAlignment(Qt::AlignCenter);
    m_remove->setObjectName(QStringLiteral("logoRemove"));
    m_remove->hide();
    // The click is passed on and nothing is cleared here; the picture stays until setState()
    // brings other sources.
    connect(m_remove, &PosTextButton::clicked, this, &LogoBox::removeRequested);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(m_tile, 0, Qt::AlignHCenter);
    column->addWidget(m_caption, 0, Qt::AlignHCenter);
    column->addWidget(m_remove, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

// Can be called repeatedly: a source is loaded again just when its path or address differs from
// the stored one. A file rewritten under the same path is therefore not read again. The network
// picture is loaded even while a local one covers it, so it can appear once the local path is
// emptied.
void LogoBox::setState(const QString &networkUrl,
                       const QString &localPath,
                       bool pickable,
                       bool removable)
{
    m_pickable = pickable;
    m_tile->setCursor(pickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_remove->setVisible(removable);
    if (localPath != m_localPath) {
        m_localPath = localPath;
        m_local = QImage();
        if (!localPath.isEmpty()) {
            QImageReader reader(localPath);
            // Applies the orientation stored in the file, so that a photo taken sideways is drawn
            // upright.
            reader.setAutoTransform(true);
            m_local = reader.read();
        }
    }
    if (networkUrl != m_networkUrl) {
        m_networkUrl = networkUrl;
        // The old picture and failure mark are dropped before the request, so the former logo is
        // not shown under the new address while it loads.
        m_network = QImage();
        m_networkFailed = false;
        if (!networkUrl.isEmpty()) {
            const QUrl url(networkUrl);
            m_images->load(url, this, [this, networkUrl](const PosImageResult &result) {
                // The address may have changed while the request ran. An answer for a former one
                // is ignored, or it would overwrite the present logo.
                if (networkUrl != m_networkUrl)
                    return;
                m_network = result.image;
                m_networkFailed = !result.ok();
                m_tile->update();
            });
        }
    }
    m_tile->update();
}

// A local path wins over a network address. The result tells which source counts, not whether its
// picture is there: a network image still loading is networkImage, and hasPicture() tells the two
// cases apart.
LogoBox::Shown LogoBox::shown() const
{
    if (!m_localPath.isEmpty())
        return Shown::localImage;
    if (!m_networkUrl.isEmpty())
        return m_networkFailed ? Shown::shopFront : Shown::networkImage;
    return Shown::addPhoto;
}

bool LogoBox::hasPicture() const
{
    switch (shown()) {
    case Shown::localImage:
        return !m_local.isNull();
    case Shown::networkImage:
        return !m_network.isNull();
    default:
        return false;
    }
}

// Returning true for paint and for mouse presses and releases ends their handling here, so the
// tile's own handlers do not run for them.
bool LogoBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_tile)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint:
        paintTile();
        return true;
    case QEvent::MouseButtonPress:
        m_pressed = static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        return true;
    case QEvent::MouseButtonRelease:
        // A pick needs a left press on the tile and a release still inside it; dragging out before
        // letting go cancels it.
        if (m_pressed && m_pickable
            && m_tile->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
            emit pickRequested();
        m_pressed = false;
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void LogoBox::paintTile()
{
    const PosColors &c = PosTheme::colors();
    QPainter painter(m_tile);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The half-pixel inset centres the 1 wide border on whole pixels, which keeps it sharp and
    // inside the tile.
    const QRectF box = QRectF(m_tile->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, tileRadius, tileRadius);
    painter.fillPath(shape, c.subtleFill);

    // When neither source is set this picks the empty network image; the check below then leads to
    // the glyph.
    const QImage &image = !m_localPath.isEmpty() ? m_local : m_network;
    const Shown what = shown();
    if ((what == Shown::localImage || what == Shown::networkImage) && !image.isNull()) {
        painter.save();
        painter.setClipPath(shape);
        // The whole picture is fitted and centred, not cropped: in a box of 100, one of 400 by 200
        // is drawn 100 by 50. Smaller pictures are enlarged in the same way.
        const QSizeF fitted = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
        QRectF target(QPointF(), fitted);
        target.moveCenter(box.center());
        painter.drawImage(target, image);
        painter.restore();
    } else {
        // A picked file that cannot be read still counts as picked: it shows the shop front.
        const char *glyph = what == Shown::addPhoto ? "add_a_photo" : "storefront";
        const int size = 36;
        painter.drawPixmap(
            QPointF(box.center().x() - size / 2.0, box.center().y() - size / 2.0),
            PosIcons::pixmap(QLatin1String(glyph), c.brandText, size, m_tile->devicePixelRatioF()));
    }
    // The border is drawn last, so that the picture does not cover it.
    painter.setPen(QPen(c.subtleLine, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}
