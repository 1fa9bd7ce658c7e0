#include "shared/widgets/posdatefield.h"

#include "core/utils/posdate.h"

#include <QCalendarWidget>
#include <QDateEdit>

namespace {

QDateEdit *newDateEdit()
{
    auto *edit = new QDateEdit(QDate::currentDate());
    edit->setObjectName(QStringLiteral("posDateEditor"));
    edit->setCalendarPopup(true);
    // The date reads as it is printed everywhere, "dd/MM/yyyy", aligned with the other fields
    // at the right. Qt reverses a date edit's sections under right to left ("2026/03/07"),
    // so only its calendar runs right to left.
    edit->setLayoutDirection(Qt::LeftToRight);
    edit->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edit->setLocale(PosDateField::editorLocale());
    edit->calendarWidget()->setLocale(PosDateField::editorLocale());
    edit->calendarWidget()->setLayoutDirection(Qt::RightToLeft);
    edit->calendarWidget()->setFirstDayOfWeek(Qt::Saturday);
    return edit;
}

} // namespace

PosDateField::PosDateField(const QString &caption, QWidget *parent)
    : PosFormField(caption, newDateEdit(), parent)
{
    setTextReader([this] { return serverText(); });
    connect(dateEdit(), &QDateEdit::userDateChanged, this, &PosFormField::noteEdited);
}

QDateEdit *PosDateField::dateEdit() const
{
    return static_cast<QDateEdit *>(editor());
}

QDate PosDateField::date() const
{
    return dateEdit()->date();
}

void PosDateField::setDate(const QDate &date)
{
    dateEdit()->setDate(date);
}

void PosDateField::setDateRange(const QDate &first, const QDate &last)
{
    dateEdit()->setDateRange(first, last);
}

QString PosDateField::serverText() const
{
    return PosDate::toServer(date());
}

QLocale PosDateField::editorLocale()
{
    // Arabic month and day names in their common spelling, with Western digits as the
    // region writes them (the Iraqi locale would write Arabic-Indic digits).
    return QLocale(QLocale::Arabic, QLocale::Libya);
}
