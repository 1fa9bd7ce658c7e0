#pragma once

#include "shared/widgets/poscard.h"

class PosCardDelegate;
class PosListBody;
class QJsonObject;
class QLineEdit;
class QListView;
class QWidget;

// The look of the customer and debtor lists and of the account panels: rows on the card's
// own colour separated by thin dividers.
namespace CustomerListLook {

// The view without frame, selection or background of its own.
void apply(QListView *view);
// The page's search field: tall, with the search icon at its start in the theme's muted colour.
void setUpSearch(QLineEdit *search, const QString &objectName, const QString &placeholder);
// The outlined card holding the page's list: `body`'s view, named `viewName`, drawn by `cards`
// in this look, the spinner in the brand's text colour.
QWidget *
listCard(PosListBody *body, PosCardDelegate *cards, const QString &viewName, QWidget *parent);
// A row card with a divider under it and no box.
PosCard row(bool clickable);
// A clickable person row: the person icon on a light badge, the name, `subtitle` under it and the
// balance in its colour at the trailing end.
PosCard personRow(const QJsonObject &row,
                  QColor PosColors::*icon,
                  QColor PosColors::*badge,
                  const QString &subtitle);

} // namespace CustomerListLook
