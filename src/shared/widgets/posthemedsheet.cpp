/*
 * Fills a style sheet's place markers with theme colours, once at the call and again through
 * PosTheme::whenChanged.
 */
#include "shared/widgets/posthemedsheet.h"

#include "core/theme/postheme.h"

#include <QList>
#include <QWidget>

namespace PosThemedSheet {

void apply(QWidget *widget, const QString &sheet, std::initializer_list<PosTint> tints)
{
    // The array behind an initializer_list ends with the call, so the later refills need this
    // copy.
    const QList<PosTint> kept(tints);
    const auto fill = [widget, sheet, kept] {
        QString text = sheet;
        // Each arg() fills the lowest numbered marker left, so the tints must follow the marker
        // order. Starting from the untouched sheet keeps the markers for the next fill.
        for (const PosTint &tint : kept)
            text = text.arg(PosTheme::cssColor(tint.color()));
        widget->setStyleSheet(text);
    };
    fill();
    PosTheme::whenChanged(widget, fill);
}

} // namespace PosThemedSheet
