#pragma once

#include "shared/widgets/posresendcheck.h"

#include "core/api/poscall.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QComboBox;
class PosDateField;
class PosFormDialog;
class PosPageContext;
class PosShadowCard;
class QFrame;
class QLineEdit;
class QWidget;

// What the three supplier forms build and read the same way.
namespace SupplierForms {

// The line of a save that did not succeed and says nothing itself.
QString saveFailedText();

// Opens the form `make` builds over the window of `context` and hands it back; the opener
// hears its answer from PosFormDialog::answered. With nowhere to show it (no window, no page
// context) nothing is made and none is handed back.
PosFormDialog *openForm(QWidget *context,
                        PosPageContext *pageContext,
                        const std::function<PosFormDialog *(QWidget *window)> &make);
// Sends the save `call` makes under the key of the form's intent and waits for its answer,
// busy meanwhile: a success ends the form with `savedText`; a refusal or a failure leaves it
// open with the reason. After an attempt whose answer was lost, the next save asks first
// (PosResendCheck; `probe` reads back what the attempt would have made, when it can).
using SaveCall = std::function<PosCall<QJsonObject>(const QString &idempotencyKey)>;
void postSave(PosFormDialog *form,
              const SaveCall &call,
              const QString &savedText,
              const PosResendCheck::Probe &probe = {});
// For a PosResendCheck probe: tells `found` whether a row of what `list` answers `matches` the
// record an attempt would have made. Yes when one does; no when none does on a list that is
// whole; not known on a failure or on the first page of several, where it may be on another.
// The form is busy meanwhile.
using RowMatch = std::function<bool(const QJsonObject &row)>;
void findRecorded(PosFormDialog *form,
                  const PosCall<QJsonObject> &list,
                  const RowMatch &matches,
                  const PosResendCheck::Found &found);

// The white form card with the small shadow, following the theme.
PosShadowCard *newCard(QWidget *parent);
// A drop-down whose entries are cut with an ellipsis, for names of any length.
QComboBox *newChoice(const QString &placeholder, QWidget *parent);
// Lists the suppliers by name, valued by id, and shows `chosen`; a chosen supplier that is
// not listed (no longer active, say) gets an entry of its own so the choice stays visible.
// Shows the entry valued `id`, or none.
void showChoice(QComboBox *choice, std::optional<qint64> id);
// Runs `chosen` with the id of each entry the user picks in `choice` (none for one without a
// readable id), while `context` lives.
void whenChosen(QComboBox *choice, QObject *context, std::function<void(qint64 id)> chosen);
// The date of a payment or an invoice: from 2020 up to tomorrow, today at first, 170 px wide.
PosDateField *newDateField(const QString &caption, QWidget *parent);

// An amount inside Arabic text: the number isolated left to right, then " د.ع".
QString moneyText(double amount);

// The shortest text that reads back to `value`, with ".0" on a whole number (300 → "300.0").
QString decimalText(double value);
// `value` as the server sent it: an integer without a point (1500), a real with one (1250.5).
QString serverNumberText(const QJsonValue &value);

} // namespace SupplierForms
