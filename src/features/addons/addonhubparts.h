#pragma once

#include <QPixmap>
#include <QString>

class PosFilledButton;
class PosSpinner;
class QColor;
class QLabel;
class QStackedWidget;
class QWidget;

// What the add-on hubs (e-mail, WhatsApp, AI, backup) build the same way: a body that shows
// a spinner while the hub loads, its failure once a load failed and its content once loaded,
// in that order in one stack; their section headings and the status dot.
namespace AddonHubParts {

// A failure page: `label` (plain, wrapped, selectable, centred) with `retry` under it.
QWidget *retryPage(QLabel *label, PosFilledButton *retry);
// Shows the spinner while loading, else the failure page when there is an error (its text in
// `label`), else the content.
void showLoadState(QStackedWidget *stack, QLabel *label, bool loading, const QString &error);

QLabel *heading(const QString &text);
// A round dot of 12 px in `color`, for a connection's state.
QPixmap statusDot(const QColor &color, qreal dpr);

} // namespace AddonHubParts
