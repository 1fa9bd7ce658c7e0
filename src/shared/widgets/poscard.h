#pragma once

#include "core/theme/postint.h"

#include <QFont>
#include <QList>
#include <QMargins>
#include <QString>

// What one card of a card list shows; PosCardDelegate paints it. Right-to-left aware: "leading"
// is the start side (the right in Arabic), "trailing" the end side. Colours are theme roles,
// resolved at paint.
struct PosCard
{
    struct Text
    {
        QString text;
        QFont font;
        PosTint color{&PosColors::ink};
        int maxLines = 1;     // wrapped up to this many lines, the last one cut with an ellipsis
        int gapAbove = 0;     // space between this text and the one above
        qreal lineHeight = 0; // line step as a multiple of the font's pixel size; 0: the font's
    };
    enum class ActionPlace { trailing, underText };

    // Leading icon, optionally on a round badge.
    QString icon; // Material Icons ligature; none when empty
    PosTint iconColor{&PosColors::brand};
    int iconSize = 28;
    int badge = 0; // diameter of the badge behind the icon; 0 for none
    PosTint badgeFill;
    bool leadingOnTop = false; // icon at the top of the card rather than centred

    Text title;
    PosTint dot; // a dot of 8 at the end of the title's line, when valid
    QList<Text> lines;
    // A text at the trailing end (an amount), above the trailing action when there is one.
    Text trailingText;
    // Texts stacked beside the trailing action, inward of it (an amount over what is left of
    // it), each flush with the end edge of their column.
    QList<Text> trailing;

    // A text button; clicking it emits PosCardDelegate::actionClicked.
    QString action;
    // When set, the action is this glyph on a round button instead of its text (a row's menu);
    // `action` still names it.
    QString actionIcon;
    PosTint actionColor{&PosColors::brand};
    // A filled button in `actionColor` with its text in onBrand, instead of a text button.
    bool actionFilled = false;
    ActionPlace actionPlace = ActionPlace::trailing;
    bool actionEnabled = true;

    bool chevron = false;   // a chevron at the trailing end
    bool clickable = false; // the whole card is a button (PosCardDelegate::cardClicked)

    PosTint fill{&PosColors::card};
    PosTint hoverFill; // clickable cards under the mouse; `fill` when invalid
    PosTint pressFill;
    PosTint border{&PosColors::line, 0.7};
    bool divider = false; // a thin line under the card, but the last (rows of a plain list)
    int radius = 14;
    QMargins padding{16, 12, 16, 12};
    int spacing = 14; // between the icon, the texts and the trailing part
    int minHeight = 0;
};
