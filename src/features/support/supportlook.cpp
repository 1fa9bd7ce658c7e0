/*
 * Each colour function looks its role up in the theme when it is called and returns it by value,
 * so a result is a snapshot of the current mode. Code that keeps a colour has to ask again after a
 * switch, which follow() does for a widget's palette.
 */
#include "features/support/supportlook.h"

#include "core/theme/postheme.h"

#include <QPalette>
#include <QWidget>

namespace SupportLook {

namespace {

const PosColors &colors()
{
    return PosTheme::colors();
}

} // namespace

QColor accent()
{
    return colors().accent;
}

QColor fabOpen()
{
    return colors().fab;
}

QColor panel()
{
    return colors().card;
}

QColor ink()
{
    return colors().ink;
}

QColor muted()
{
    return colors().muted;
}

QColor accentTint()
{
    return colors().orangeTint;
}

QColor ownHeading()
{
    return colors().ownMessageInk;
}

QColor indigo()
{
    return colors().indigo;
}

QColor indigoTint()
{
    return colors().indigoTint;
}

QColor greyTint()
{
    return colors().chip;
}

QColor noticeText()
{
    return colors().successInk;
}

QColor noticeBand()
{
    return colors().successTint;
}

QColor errorText()
{
    return colors().dangerInk;
}

QColor errorBand()
{
    return colors().dangerTint;
}

QColor closedBand()
{
    return colors().amberTint;
}

QColor closedText()
{
    return colors().amberInk;
}

void follow(QWidget *widget, QColor (*text)(), QColor (*ground)())
{
    // A plain child widget does not paint its Window colour without this.
    if (ground)
        widget->setAutoFillBackground(true);
    // Starts from the widget's present palette, so its other roles stay, and calls the colour
    // functions afresh at each run.
    const auto apply = [widget, text, ground] {
        QPalette palette = widget->palette();
        palette.setColor(QPalette::WindowText, text());
        if (ground)
            palette.setColor(QPalette::Window, ground());
        widget->setPalette(palette);
    };
    apply();
    PosTheme::whenChanged(widget, apply);
}

} // namespace SupportLook
