/*
 * Shows two calendars on the dialog card and keeps the end day from falling before the start day.
 * The calendars themselves hold the selection, and range() reads it back from them. A change of
 * the start runs followStart(), which moves the end's minimum and then refreshes the summary,
 * while a change of the end only refreshes the summary. When the dialog finishes, picked() carries
 * the range for yes and nothing for other results.
 */
#include "shared/widgets/posdaterangedialog.h"

#include "core/utils/posdate.h"
#include "core/utils/postext.h"
#include "shared/widgets/posdatefield.h"
#include "shared/widgets/postextstyles.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

QCalendarWidget *newCalendar(const QDate &first, const QDate &last)
{
    auto *calendar = new QCalendarWidget;
    calendar->setLocale(PosDateField::editorLocale());
    calendar->setLayoutDirection(Qt::RightToLeft);
    calendar->setFirstDayOfWeek(Qt::Saturday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setHorizontalHeaderFormat(QCalendarWidget::SingleLetterDayNames);
    // The days are drawn on the card's colour, not on whatever lies under the dialog.
    calendar->setAutoFillBackground(true);
    // The day grid is an inner child of QCalendarWidget without an accessor, so it is looked up by
    // its type, and skipped if it is not found.
    if (auto *days = calendar->findChild<QTableView *>()) {
        days->viewport()->setAutoFillBackground(true);
        days->setAutoFillBackground(true);
    }
    calendar->setGridVisible(false);
    calendar->setDateRange(first, last);
    return calendar;
}

// Stacks a caption over `calendar`. Neither has a parent yet: the box takes both through its
// layout, and the dialog's body layout takes the box in turn.
QWidget *captioned(const QString &caption, QCalendarWidget *calendar)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *label = new QLabel(caption);
    label->setFont(PosTextStyles::label(700));
    column->addWidget(label);
    column->addWidget(calendar);
    return box;
}

} // namespace

PosDateRangeDialog::PosDateRangeDialog(QWidget *window,
                                       const QDate &first,
                                       const QDate &last,
                                       const PosDateRange &initial,
                                       const QString &title)
    : PosDialog(window, title)
    , m_start(newCalendar(first, last))
    , m_end(newCalendar(first, last))
    , m_summary(new QLabel)
{
    setObjectName(QStringLiteral("posDateRangeDialog"));
    m_start->setObjectName(QStringLiteral("rangeStart"));
    m_end->setObjectName(QStringLiteral("rangeEnd"));
    setContentWidth(620);
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    row->addWidget(captioned(QStringLiteral("من"), m_start));
    row->addWidget(captioned(QStringLiteral("إلى"), m_end));
    body()->addLayout(row);
    m_summary->setObjectName(QStringLiteral("rangeSummary"));
    m_summary->setFont(PosTextStyles::body(600));
    m_summary->setAlignment(Qt::AlignCenter);
    body()->addWidget(m_summary);

    addCancelButton(QStringLiteral("إلغاء"));
    addConfirmButton(QStringLiteral("تطبيق"));
    // Runs before the selection signals are connected below, so the first summary comes from
    // setRange()'s own call of followStart().
    setRange(initial);

    // The calendars' day tables are scroll areas: painted once more when the card has grown in,
    // so they hold the card's final look rather than a frame of its entrance.
    connect(transition(), &QVariantAnimation::finished, this, [this] {
        for (QCalendarWidget *calendar : {m_start, m_end}) {
            for (QWidget *child : calendar->findChildren<QWidget *>())
                child->update();
        }
    });
    connect(m_start, &QCalendarWidget::selectionChanged, this, &PosDateRangeDialog::followStart);
    connect(m_end, &QCalendarWidget::selectionChanged, this, &PosDateRangeDialog::showRange);
    connect(this, &PosModalOverlay::finished, this, [this](Result result) {
        // The branches need a common type, hence the range is wrapped in an optional by hand.
        emit picked(result == Result::yes ? std::optional<PosDateRange>(range()) : std::nullopt);
    });
}

PosDateRange PosDateRangeDialog::range() const
{
    return {m_start->selectedDate(), m_end->selectedDate()};
}

void PosDateRangeDialog::setRange(const PosDateRange &range)
{
    // The start goes first: its change signal runs followStart(), which lowers the end's minimum.
    // Going from 10–20 to 3–5 of a month, the minimum falls to 3 before 5 is set; the other way
    // round, 5 would still lie below the old minimum of 10.
    m_start->setSelectedDate(range.start);
    m_end->setSelectedDate(range.end);
    // Needed even with the signals connected, since selecting the day that is already selected
    // emits nothing.
    followStart();
}

std::pair<QString, QString> PosDateRangeDialog::serverTexts(const PosDateRange &range)
{
    return {PosDate::toServer(range.start), PosDate::toServer(range.end)};
}

void PosDateRangeDialog::followStart()
{
    // The end's calendar starts at the chosen start, so no range can run backwards; a start
    // moved past the end brings the end along.
    const QDate start = m_start->selectedDate();
    // With the start moved to the 10th and the end on the 5th, the end becomes the 10th; an end on
    // the 12th stays.
    m_end->setMinimumDate(start);
    if (m_end->selectedDate() < start)
        m_end->setSelectedDate(start);
    // Called here as well as from the end's signal, because the end often does not change when the
    // start does.
    showRange();
}

void PosDateRangeDialog::showRange()
{
    const PosDateRange picked = range();
    m_summary->setText(QStringLiteral("من ") + posIsolateLtr(PosDate::toPrinted(picked.start))
                       + QStringLiteral(" إلى ") + posIsolateLtr(PosDate::toPrinted(picked.end)));
}
