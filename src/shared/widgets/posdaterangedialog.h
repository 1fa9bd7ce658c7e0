#pragma once

#include "shared/widgets/posdialog.h"

#include <QDate>

#include <optional>
#include <utility>

class QCalendarWidget;
class QLabel;

// A range of days.
struct PosDateRange
{
    QDate start;
    QDate end;
};

// Picks a range of days on the dialog card: two calendars side by side, "من" and "إلى", right
// to left with Arabic names and Western digits, both held between the first and the last
// selectable day. The end can never fall before the start: moving the start past the end
// brings the end along. Hands back the range on "تطبيق" and nothing on "إلغاء", a tap outside
// or Escape.
//
//     auto *dialog = new PosDateRangeDialog(window(), first, QDate::currentDate(), initial);
//     connect(dialog, &PosDateRangeDialog::picked, this, [this](auto range) { ... });
//     dialog->open();
class PosDateRangeDialog : public PosDialog
{
    Q_OBJECT

public:
    PosDateRangeDialog(QWidget *window,
                       const QDate &first,
                       const QDate &last,
                       const PosDateRange &initial,
                       const QString &title = QStringLiteral("اختر الفترة"));

    PosDateRange range() const;
    void setRange(const PosDateRange &range);

    // "yyyy-MM-dd" of both days, as the server reads them.
    static std::pair<QString, QString> serverTexts(const PosDateRange &range);

signals:
    // Once, as the dialog closes.
    void picked(const std::optional<PosDateRange> &range);

private:
    void followStart();
    void showRange();

    QCalendarWidget *m_start;
    QCalendarWidget *m_end;
    QLabel *m_summary;
};
