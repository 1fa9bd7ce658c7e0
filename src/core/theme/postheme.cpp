#include "core/theme/postheme.h"

#include "core/theme/posfonts.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>

PosTheme::Mode PosTheme::s_current = PosTheme::Mode::light;

void PosTheme::apply(QApplication &app, Mode mode)
{
    PosFonts::load();
    s_current = mode;
    app.setFont(PosFonts::screenFont(10));
    QPalette palette = app.style() ? app.style()->standardPalette() : QPalette();
    if (mode == Mode::dark) {
        palette.setColor(QPalette::Window, QColor(0x11, 0x14, 0x12));
        palette.setColor(QPalette::WindowText, QColor(0xe1, 0xe3, 0xdf));
        palette.setColor(QPalette::Base, QColor(0x1a, 0x1c, 0x19));
        palette.setColor(QPalette::Text, QColor(0xe1, 0xe3, 0xdf));
    } else {
        palette.setColor(QPalette::Window, QColor(0xf6, 0xf8, 0xf6));
    }
    app.setPalette(palette);
}

PosTheme::Mode PosTheme::current()
{
    return s_current;
}
