#pragma once

#include "core/theme/postint.h"

#include <QString>

#include <initializer_list>

class QWidget;

// A widget's own style sheet whose colours are theme roles: `sheet` holds %1, %2 ... for the
// tints in order, filled in now and again each time the mode changes.
//     PosThemedSheet::apply(label, u"color: %1;"_s, {&PosColors::muted});
namespace PosThemedSheet {

void apply(QWidget *widget, const QString &sheet, std::initializer_list<PosTint> tints);

} // namespace PosThemedSheet
