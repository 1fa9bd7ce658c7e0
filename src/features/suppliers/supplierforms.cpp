/*
 * Gives the supplier forms their common steps: opening, saving, supplier drop-downs, date fields
 * and number texts. A save goes through PosResendCheck with the form's write intent, whose key is
 * passed to the call, and findRecorded() can answer whether an entry is already in a list. The
 * drop-downs carry the supplier id as item data, so selecting and reporting go by id and not by
 * position or name.
 */
#include "features/suppliers/supplierforms.h"

#include "core/api/posanswer.h"
#include "core/api/poserrortext.h"
#include "core/theme/postheme.h"
#include "core/utils/posmoney.h"
#include "core/utils/posrow.h"
#include "core/utils/postext.h"
#include "shared/widgets/posdatefield.h"
#include "shared/widgets/posformdialog.h"
#include "shared/widgets/posshadowcard.h"
#include "state/branchprovider.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QJsonArray>
#include <QLineEdit>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace SupplierForms {

QString saveFailedText()
{
    return QStringLiteral("تعذر الحفظ، حاول مرة أخرى");
}

PosFormDialog *openForm(QWidget *context,
                        PosPageContext *pageContext,
                        const std::function<PosFormDialog *(QWidget *window)> &make)
{
    if (!context || !context->window() || !pageContext)
        return nullptr;
    PosFormDialog *form = make(context->window());
    form->PosModalOverlay::open();
    return form;
}

void postSave(PosFormDialog *form,
              const SaveCall &call,
              const QString &savedText,
              const PosResendCheck::Probe &probe)
{
    PosWriteIntent *intent = form->writeIntent();
    // Shared by a successful answer and by beforeSend(), which gets it as its last argument, so
    // both ways end with the same message and mark.
    const auto saved = [form, savedText] {
        form->notify(savedText, PosToastKind::success);
        form->markSaved();
    };
    PosResendCheck::beforeSend(
        form,
        intent,
        probe,
        [form, call, intent, saved] {
            form->setSaving(true);
            call(intent->key())
                .then(
                    form,
                    PosAccept::only(PosAnswer::Data::any, saveFailedText()),
                    [intent, saved](const QJsonObject &) {
                        intent->answered();
                        saved();
                    },
                    [form, intent](const PosApiError &error) {
                        // The intent is told of the error before the form is released for another
                        // try. On success setSaving(false) is not called; saved() runs instead.
                        intent->failed(error);
                        form->setSaving(false);
                        form->notify(BranchProvider::friendlyError(error), PosToastKind::error);
                    });
        },
        saved);
}

// Gives one of three results: true when a row matches, false when none does and the list has a
// single page, and no value when that cannot be told. With no match, a last_page of 3 gives no
// value, because the entry may be on a page not read; a last_page of 1, or none at all, gives
// false. A failed request or an answer without rows gives no value too.
void findRecorded(PosFormDialog *form,
                  const PosCall<QJsonObject> &list,
                  const RowMatch &matches,
                  const PosResendCheck::Found &found)
{
    form->setSaving(true);
    list.then(
        form,
        PosAccept::only(PosAnswer::Data::any),
        [form, matches, found](const PosAnswer &answer) {
            // Released before found() is called, since what follows may be a send that sets the
            // saving state again.
            form->setSaving(false);
            const std::optional<QList<QJsonObject>> rows = answer.rows();
            if (!rows) {
                found(std::nullopt);
                return;
            }
            if (std::any_of(rows->cbegin(), rows->cend(), matches)) {
                found(true);
                return;
            }
            const QJsonObject meta = answer.dataObject()
                                         .value_or(QJsonObject())
                                         .value(QLatin1String("meta"))
                                         .toObject();
            if (meta.value(QLatin1String("last_page")).toInt(1) > 1) {
                found(std::nullopt);
                return;
            }
            found(false);
        },
        [form, found](const PosApiError &) {
            form->setSaving(false);
            found(std::nullopt);
        });
}

PosShadowCard *newCard(QWidget *parent)
{
    return new PosShadowCard(parent);
}

QComboBox *newChoice(const QString &placeholder, QWidget *parent)
{
    auto *choice = new QComboBox(parent);
    choice->setPlaceholderText(placeholder);
    // The width follows the minimum of 8 characters and not the longest entry, so a long supplier
    // name cannot widen the form.
    choice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    choice->setMinimumContentsLength(8);
    choice->view()->setTextElideMode(Qt::ElideRight);
    return choice;
}

void fillSuppliers(QComboBox *choice,
                   const QList<QJsonObject> &suppliers,
                   std::optional<qint64> chosen)
{
    // Clearing and adding move the current index; blocking the signals keeps listeners from taking
    // that for a choice.
    const QSignalBlocker quiet(choice);
    choice->clear();
    bool listed = false;
    for (const QJsonObject &row : suppliers) {
        const std::optional<qint64> id = PosRow::id(row.value(QLatin1String("id")));
        if (!id)
            continue;
        // `id` holds a value here, so an empty `chosen` matches no row.
        listed = listed || id == chosen;
        choice->addItem(posText(row.value(QLatin1String("name"))).value_or(QString()), *id);
    }
    // With rows 3 and 5 and 7 chosen, an entry for number 7 is added at the end, so that
    // showChoice() can find and select it.
    if (chosen && !listed)
        choice->addItem(QStringLiteral("المورد رقم ") + posIsolateLtr(QString::number(*chosen)),
                        *chosen);
    showChoice(choice, chosen);
}

void showChoice(QComboBox *choice, std::optional<qint64> id)
{
    const QSignalBlocker quiet(choice);
    // An id that is not listed makes findData() return -1, which like no id leaves nothing
    // selected and shows the placeholder.
    choice->setCurrentIndex(id ? choice->findData(*id) : -1);
}

void whenChosen(QComboBox *choice, QObject *context, std::function<void(qint64 id)> chosen)
{
    QObject::connect(
        choice, &QComboBox::activated, context, [choice, chosen = std::move(chosen)](int index) {
            if (const std::optional<qint64> id
                = PosRow::id(QJsonValue::fromVariant(choice->itemData(index))))
                chosen(*id);
        });
}

PosDateField *newDateField(const QString &caption, QWidget *parent)
{
    auto *field = new PosDateField(caption, parent);
    field->setDateRange(QDate(2020, 1, 1), QDate::currentDate().addDays(1));
    field->setDate(QDate::currentDate());
    field->setFixedWidth(170);
    return field;
}

QString moneyText(double amount)
{
    return posIsolateLtr(PosMoney::formatNumber(amount)) + QStringLiteral(" د.ع");
}

// Marks a whole value as a decimal: 12 gives "12.0" and 12.5 stays "12.5". A text with an
// exponent, or "inf" and "nan" with their n, gets no suffix.
QString decimalText(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))
        && !text.contains(QLatin1Char('n')))
        text += QStringLiteral(".0");
    return text;
}

// Keeps integers and decimals apart. The text "1,250" gives "1250", "1,250.50" gives "1250.5" and
// "abc" or an empty text gives "0". A JSON integer is printed without a decimal point; a null
// reaches the last line and gives "0.0".
QString serverNumberText(const QJsonValue &value)
{
    if (value.isString()) {
        QString text = value.toString();
        text.remove(QLatin1Char(','));
        bool ok = false;
        const double number = QLocale::c().toDouble(text.trimmed(), &ok);
        if (!ok || !std::isfinite(number))
            return QStringLiteral("0");
        // A text of an integer reads as one.
        bool whole = false;
        const qint64 integer = text.trimmed().toLongLong(&whole);
        return whole ? QString::number(integer) : decimalText(number);
    }
    const QVariant kind = value.toVariant();
    if (kind.typeId() == QMetaType::LongLong || kind.typeId() == QMetaType::Int)
        return QString::number(kind.toLongLong());
    return decimalText(value.toDouble());
}

} // namespace SupplierForms
