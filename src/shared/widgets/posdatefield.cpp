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
    // Right to left, Qt lays a date edit's sections out in reverse order, expecting each to
    // be drawn right to left; but digits and "/" stay one left-to-right run, so "dd/MM/yyyy"
    // would read "2026/03/07". Handing it the reverse order shows the date as it is printed
    // everywhere else, day first, with the calendar button at the left.
    edit->setLayoutDirection(Qt::RightToLeft);
    edit->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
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
