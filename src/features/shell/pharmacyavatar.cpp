/*
 * Paints a rounded square tile that shows a logo fetched over the network, or a storefront glyph
 * on an accent gradient while there is no picture. setLogoUrl forgets the old picture, drops the
 * request in flight and starts a new one; finishLoad decodes the answer and asks for a repaint.
 * m_reply marks the one request whose answer still counts, and a null m_image is what makes
 * paintEvent draw the glyph.
 */
#include "features/shell/pharmacyavatar.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "features/shell/shellicons.h"
#include "shared/widgets/poselevationeffect.h"

#include <QLinearGradient>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

namespace {

// The shadow effect and the painted shape both take their radius from here, so they stay aligned
// at each size: a side of 50 gives 14.
qreal cornerRadius(int side)
{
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
    m_effect->setShadow(PosShadow{PosTheme::withOpacity(PosTheme::colors().accent, 0.28), QPointF(0, 4), 12});
    m_effect->setRadius(cornerRadius(side));
    setGraphicsEffect(m_effect);
}

PharmacyAvatar::~PharmacyAvatar()
{
    if (m_reply)
        m_reply->abort();
}

void PharmacyAvatar::setSide(int side)
{
    if (side == m_side)
        return;
    m_side = side;
    setFixedSize(side, side);
    m_effect->setRadius(cornerRadius(side));
    update();
}

void PharmacyAvatar::setLogoUrl(const QString &url)
{
    if (url == m_url)
        return;
    m_url = url;
    m_image = QImage();
    // abort() emits finished at once, so finishLoad runs inside that call. Clearing m_reply first
    // makes the old reply look replaced there, and its result is discarded.
    if (m_reply) {
        QNetworkReply *old = m_reply;
        m_reply = nullptr;
        old->abort();
    }
    update();

    // Only web addresses: the address comes from the server and must not reach local files.
    const QUrl address(url);
    // An empty address also ends here, after the picture was cleared, so passing one brings the
    // glyph back. logoLoaded is not emitted on this path.
    if (url.isEmpty() || !address.isValid()
        || (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https"))) {
        return;
    }
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(15000);
    QNetworkReply *reply = m_network->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finishLoad(reply); });
}

void PharmacyAvatar::finishLoad(QNetworkReply *reply)
{
    reply->deleteLater();
    // A reply replaced by a newer address is dropped.
    if (reply != m_reply)
        return;
    m_reply = nullptr;
    QImage image;
    // A failed request and bytes that do not decode both leave the image null, which falls back to
    // the glyph. logoLoaded follows in either case, so it means the load is over, not that a logo
    // exists.
    if (reply->error() == QNetworkReply::NoError)
        image.loadFromData(reply->readAll());
    m_image = image;
    update();
    emit logoLoaded();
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
    painter.fillPath(shape, ground);
    painter.setClipPath(shape);

    if (!m_image.isNull()) {
        // Covers the tile, cropping the longer side.
        const QSizeF scaled = QSizeF(m_image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        // A 200 by 100 logo on a 50 tile scales to 100 by 50; centring it leaves 25 hanging out on
        // each side, which the clip path cuts off.
        QRectF target(QPointF(), scaled);
        target.moveCenter(box.center());
        painter.drawImage(target, m_image);
        return;
    }
    const int iconSize = qRound(m_side * 0.55);
    const QPointF topLeft((m_side - iconSize) / 2.0, (m_side - iconSize) / 2.0);
    painter.drawPixmap(topLeft,
                       PosIcons::pixmap(QLatin1String(ShellIcons::storefront), Qt::white, iconSize,
                                        devicePixelRatioF()));
}
