#pragma once

#include <QList>
#include <QString>

#include <utility>

class QComboBox;
class QVBoxLayout;
class QWidget;

// What the e-mail hub's cards build the same way.
namespace EmailHubParts {

// Lays `card` out as one card of the hub's column, headed by `title` unless it is empty, and
// hands back the column to fill.
QVBoxLayout *cardColumn(QWidget *card, const QString &title = QString());
// A drop-down of (code, label) choices, set to `current`.
QComboBox *choiceBox(const QList<std::pair<QString, QString>> &choices, const QString &current);

} // namespace EmailHubParts
