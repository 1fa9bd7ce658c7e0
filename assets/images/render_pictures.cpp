// Renders the splash and lock-screen pictures (assets/images/image1.png, image2.png): soft
// brand-coloured scenes drawn from shapes, so the product ships no third-party artwork.
// Build by hand: g++ -std=c++20 -fPIC render_pictures.cpp $(pkg-config --cflags --libs Qt6Gui)
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

void glow(QPainter &p, QPointF centre, qreal radius, QColor colour)
{
    // Both stops share one hue and differ only in alpha, so the disc fades out to nothing at its
    // edge and shows no rim. The colour is passed by value, which lets its alpha be zeroed here
    // without touching the caller's.
    QRadialGradient g(centre, radius);
    g.setColorAt(0, colour);
    colour.setAlpha(0);
    g.setColorAt(1, colour);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(centre, radius, radius);
}

void cross(QPainter &p, QPointF centre, qreal size, QColor colour)
{
    // The arm is a third of the span: a size of 150 gives bars 50 wide with corners of radius
    // 12.5.
    const qreal arm = size / 3;
    QPainterPath path;
    path.addRoundedRect(
        QRectF(centre.x() - arm / 2, centre.y() - size / 2, arm, size), arm / 4, arm / 4);
    path.addRoundedRect(
        QRectF(centre.x() - size / 2, centre.y() - arm / 2, size, arm), arm / 4, arm / 4);
    // The two bars overlap in the middle. The default odd-even rule would leave that square empty;
    // winding fill keeps it solid, and simplified() merges the bars into one outline.
    path.setFillRule(Qt::WindingFill);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(path.simplified());
}

void capsule(QPainter &p, QPointF centre, qreal length, qreal angle, QColor a, QColor b)
{
    // The shift, rotation and clip set below must not reach the shapes drawn next, so they live
    // between save() and restore().
    p.save();
    p.translate(centre);
    p.rotate(angle);
    // A length of 220 gives a width of about 84.6. The corner radius is half the width, which
    // rounds each end into a half circle.
    const qreal w = length / 2.6;
    QRectF body(-length / 2, -w / 2, length, w);
    QPainterPath left;
    left.addRoundedRect(body, w / 2, w / 2);
    p.setPen(Qt::NoPen);
    p.setClipRect(QRectF(-length / 2, -w / 2, length / 2, w));
    p.setBrush(a);
    p.drawPath(left);
    // Both halves draw the same full outline and the clip picks the side. This clip replaces the
    // left one rather than intersecting it, otherwise nothing would remain to paint.
    p.setClipRect(QRectF(0, -w / 2, length / 2, w));
    p.setBrush(b);
    p.drawPath(left);
    p.restore();
}

QImage scene(QColor from, QColor to, int variant)
{
    // Keep the 3:4 shape of the drawing canvas: both scale factors are 0.5 now, and unequal ones
    // would turn circles into ellipses.
    const QSize size(480, 640);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 960 × 1280 canvas, stored at the window's own size to keep start-up light.
    p.scale(size.width() / 960.0, size.height() / 1280.0);
    QLinearGradient base(0, 0, 960, 1280);
    base.setColorAt(0, from);
    base.setColorAt(1, to);
    // A new QImage holds undefined pixels, so this opaque fill has to cover the whole canvas
    // before the translucent shapes are blended over it.
    p.fillRect(QRectF(0, 0, 960, 1280), base);
    glow(p, QPointF(variant ? 760 : 180, 260), 520, QColor(255, 255, 255, 46));
    glow(p, QPointF(variant ? 160 : 820, 1040), 620, QColor(255, 107, 0, variant ? 40 : 28));
    const QColor white(255, 255, 255, 38);
    cross(p, QPointF(variant ? 250 : 690, variant ? 420 : 360), 260, white);
    cross(p, QPointF(variant ? 760 : 210, variant ? 860 : 900), 150, QColor(255, 255, 255, 26));
    capsule(p,
            QPointF(variant ? 660 : 330, variant ? 300 : 640),
            220,
            variant ? -30 : 35,
            QColor(255, 255, 255, 70),
            QColor(255, 107, 0, 90));
    capsule(p,
            QPointF(variant ? 300 : 700, variant ? 760 : 1060),
            160,
            variant ? 60 : -20,
            QColor(255, 255, 255, 55),
            QColor(36, 113, 163, 110));
    // The dots are placed by arithmetic, not by random numbers, so each run gives the same
    // picture. For i = 0, x is 291 in variant 0 and 582 in variant 1, and y is 865 in both. They
    // set no pen and rely on the NoPen left by cross(), since capsule() restores the state it
    // found.
    for (int i = 0; i < 28; ++i) {
        const qreal x = std::fmod(97.0 * (i + 3) * (variant + 1), 960.0);
        const qreal y = std::fmod(173.0 * (i + 5), 1280.0);
        p.setBrush(QColor(255, 255, 255, 18 + (i % 4) * 6));
        p.drawEllipse(QPointF(x, y), 6 + i % 5 * 3, 6 + i % 5 * 3);
    }
    return image;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    scene(QColor(0x0B, 0x6E, 0x4F), QColor(0x24, 0x71, 0xA3), 0)
        .save(folder + QStringLiteral("/image1.png"));
    scene(QColor(0x08, 0x55, 0x3D), QColor(0x0B, 0x6E, 0x4F), 1)
        .save(folder + QStringLiteral("/image2.png"));
    return 0;
}
