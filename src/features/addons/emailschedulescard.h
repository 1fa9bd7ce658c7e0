#pragma once

#include "shared/widgets/posoutlinedcard.h"

#include <QJsonObject>

class EmailHubState;
class PosRowModel;
class QLabel;
class QListView;

// The e-mail hub's automatic reports, "التقارير التلقائية": the schedules with a delete
// each, "إضافة" for a new one, and "إرسال تقرير الآن". The list takes the height of its rows
// inside the hub's scrolling column.
class EmailSchedulesCard : public PosOutlinedCard
{
    Q_OBJECT

public:
    explicit EmailSchedulesCard(EmailHubState *state, QWidget *parent = nullptr);

    // A schedule row's title: report type, frequency and time as sent.
    static QString scheduleTitle(const QJsonObject &schedule);

    void sendNow();
    void addSchedule();

private:
    void fitSchedules();
    void render();

    EmailHubState *m_state;
    QLabel *m_none;
    QListView *m_list;
    PosRowModel *m_model;
};
