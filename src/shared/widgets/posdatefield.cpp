#include "shared/widgets/posdatefield.h"

#include "core/utils/posdate.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QEvent>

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
    const bool wasEmpty = isEmpty();
    m_first = first;
    dateEdit()->setDateRange(m_emptyAllowed ? emptyDay() : first, last);
    if (wasEmpty)
        clear();
}

QString PosDateField::serverText() const
{
    if (isEmpty())
        return QString();
    return PosDate::toServer(date());
}

void PosDateField::allowEmpty(const QString &placeholder, const QDate &suggested)
{
    m_emptyAllowed = true;
    m_suggested = suggested;
    if (!m_first.isValid())
        m_first = dateEdit()->minimumDate();
    dateEdit()->setSpecialValueText(placeholder);
    dateEdit()->setMinimumDate(emptyDay());
    dateEdit()->calendarWidget()->installEventFilter(this);
    clear();
}

bool PosDateField::isEmpty() const
{
    return m_emptyAllowed && date() == emptyDay();
}

std::optional<QDate> PosDateField::chosenDate() const
{
    if (isEmpty())
        return std::nullopt;
    return date();
}

void PosDateField::clear()
{
    if (m_emptyAllowed)
        dateEdit()->setDate(emptyDay());
}

bool PosDateField::eventFilter(QObject *watched, QEvent *event)
{
    // An empty field's calendar would open on the placeholder's day: show the suggested
    // month instead, without picking a day.
    if (event->type() == QEvent::Show && isEmpty() && m_suggested.isValid()) {
        if (auto *calendar = qobject_cast<QCalendarWidget *>(watched))
            calendar->setCurrentPage(m_suggested.year(), m_suggested.month());
    }
    return PosFormField::eventFilter(watched, event);
}

QLocale PosDateField::editorLocale()
{
    // Arabic month and day names in their common spelling, with Western digits as the
    // region writes them (the Iraqi locale would write Arabic-Indic digits).
    return QLocale(QLocale::Arabic, QLocale::Libya);
}
