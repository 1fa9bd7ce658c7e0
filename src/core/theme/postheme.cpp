#include "core/theme/postheme.h"

#include "core/theme/posfonts.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>

#include <cmath>

PosTheme::Mode PosTheme::s_current = PosTheme::Mode::light;

namespace {

PosColors makeColors(PosTheme::Mode mode)
{
    const bool dark = mode == PosTheme::Mode::dark;
    PosColors c;
    c.brand = QColor(0x0B, 0x6E, 0x4F);
    c.secondary = QColor(0x24, 0x71, 0xA3);
    c.accent = QColor(0xFF, 0x6B, 0x00);
    c.ink = dark ? QColor(Qt::white) : QColor(0x1F, 0x29, 0x37);
    c.page = dark ? QColor(0x14, 0x1A, 0x18) : QColor(0xF4, 0xF6, 0xF8);
    c.card = dark ? QColor(0x1A, 0x22, 0x20) : QColor(Qt::white);
    c.inputFill = dark ? QColor(0x22, 0x2B, 0x28) : QColor(0xF7, 0xF8, 0xFA);
    c.line = QColor(0xD1, 0xD5, 0xDB);
    c.chip = QColor(0xF3, 0xF4, 0xF6);
    c.chipDelete = QColor(0x37, 0x41, 0x51);
    c.onBrand = QColor(Qt::white);
    c.muted = dark ? QColor(0x9C, 0xA3, 0xAF) : QColor(0x6B, 0x72, 0x80);
    return c;
}

} // namespace

void PosTheme::apply(QApplication &app, Mode mode)
{
    PosFonts::load();
    s_current = mode;
    const PosColors &c = colors(mode);
    app.setFont(PosFonts::screenFont(10));
    QPalette palette = app.style() ? app.style()->standardPalette() : QPalette();
    palette.setColor(QPalette::Window, c.page);
    palette.setColor(QPalette::WindowText, c.ink);
    palette.setColor(QPalette::Base, c.card);
    palette.setColor(QPalette::Text, c.ink);
    palette.setColor(QPalette::Button, c.card);
    palette.setColor(QPalette::ButtonText, c.ink);
    palette.setColor(QPalette::Highlight, c.brand);
    palette.setColor(QPalette::HighlightedText, c.onBrand);
    app.setPalette(palette);
}

PosTheme::Mode PosTheme::current()
{
    return s_current;
}

const PosColors &PosTheme::colors()
{
    return colors(s_current);
}

const PosColors &PosTheme::colors(Mode mode)
{
    static const PosColors light = makeColors(Mode::light);
    static const PosColors dark = makeColors(Mode::dark);
    return mode == Mode::dark ? dark : light;
}

QColor PosTheme::withOpacity(const QColor &color, qreal opacity)
{
    QColor result = color;
    result.setAlpha(int(std::round(qBound<qreal>(0, opacity, 1) * 255)));
    return result;
}

PosShadow PosTheme::shadowSm()
{
    return {withOpacity(QColor(0x1F, 0x29, 0x37), 0.04), QPointF(0, 3), 10};
}

PosShadow PosTheme::shadowMd()
{
    return {withOpacity(QColor(0x1F, 0x29, 0x37), 0.06), QPointF(0, 6), 16};
}

PosShadow PosTheme::shadowAccent()
{
    return {withOpacity(QColor(0x0B, 0x6E, 0x4F), 0.22), QPointF(0, 5), 14};
}
