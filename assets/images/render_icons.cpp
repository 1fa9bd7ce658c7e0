// Renders app_icon.svg to app_icon.png, logo.png and a multi-size app_icon.ico (PNG-compressed
// entries), and the drop-down arrows to PNG at 1x and 2x (the style sheet's images; QtSvg is not
// there on every platform). Not part of the build: compile it against Qt Gui and Svg and run it
// with this folder as its argument after changing the SVG.
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>

static QImage render(QSvgRenderer &svg, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter);
    return image;
}

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QSvgRenderer svg(dir + QStringLiteral("/app_icon.svg"));
    if (!svg.isValid())
        return 1;
    render(svg, 256).save(dir + QStringLiteral("/app_icon.png"));
    // At the size it is drawn: 28 px high on the splash, twice that for 2x screens.
    render(svg, 56).save(dir + QStringLiteral("/logo.png"));
    for (const char *mode : {"light", "dark"}) {
        const QString name = dir + QStringLiteral("/drop_down_") + QLatin1String(mode);
        QSvgRenderer arrow(name + QStringLiteral(".svg"));
        if (!arrow.isValid())
            return 1;
        // Drawn 20 px square by the style sheet.
        render(arrow, 20).save(name + QStringLiteral(".png"));
        render(arrow, 40).save(name + QStringLiteral("@2x.png"));
    }
    const int sizes[] = {16, 24, 32, 48, 64, 128, 256};
    QList<QByteArray> pngs;
    for (int s : sizes) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        render(svg, s).save(&buffer, "PNG");
        pngs.append(bytes);
    }
    QByteArray ico;
    auto u16 = [&ico](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        ico.append(b, 2);
    };
    auto u32 = [&ico](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        ico.append(b, 4);
    };
    const int count = int(std::size(sizes));
    u16(0);
    u16(1);
    u16(quint16(count));
    quint32 offset = 6 + 16 * count;
    for (int i = 0; i < count; ++i) {
        const int s = sizes[i];
        ico.append(char(s == 256 ? 0 : s));
        ico.append(char(s == 256 ? 0 : s));
        ico.append(char(0));
        ico.append(char(0));
        u16(1);
        u16(32);
        u32(quint32(pngs[i].size()));
        u32(offset);
        offset += quint32(pngs[i].size());
    }
    for (const QByteArray &png : pngs)
        ico.append(png);
    QFile out(dir + QStringLiteral("/app_icon.ico"));
    if (!out.open(QIODevice::WriteOnly))
        return 2;
    out.write(ico);
    return 0;
}
