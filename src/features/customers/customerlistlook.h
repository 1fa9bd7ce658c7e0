#pragma once

#include "shared/widgets/poscard.h"

class QJsonObject;
class QListView;

// The look of the customer and debtor lists and of the account panels: rows on the card's
// own colour separated by thin dividers.
namespace CustomerListLook {

// The view without frame, selection or background of its own.
void apply(QListView *view);
// A row card with a divider under it and no box.
PosCard row(bool clickable);
// A clickable person row: the person icon on a light badge, the name, `subtitle` under it and the
// balance in its colour at the trailing end.
PosCard personRow(const QJsonObject &row,
                  QColor PosColors::*icon,
                  QColor PosColors::*badge,
                  const QString &subtitle);

} // namespace CustomerListLook
