/*
 * Shows the automatic e-mail reports as a list of cards and opens two dialogs, one that sends a
 * report at once and one that adds a schedule. The schedules belong to the state: render() copies
 * them into the row model on every changed(), and the presses go back to the state as calls.
 * Nothing is added to or removed from the list here, so a new or deleted schedule shows only once
 * the state's data has changed. A dialog's answer is used only if it was confirmed and the hub is
 * still open.
 */
#include "features/addons/emailschedulescard.h"

#include "core/theme/postheme.h"
#include "core/utils/posrow.h"
#include "core/utils/postext.h"
#include "features/addons/addonhubparts.h"
#include "features/addons/emailhubparts.h"
#include "features/addons/emailhubstate.h"
#include "shared/widgets/poscard.h"
#include "shared/widgets/poscarddelegate.h"
#include "shared/widgets/posdialog.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/posoutlinedbutton.h"
#include "shared/widgets/posrowmodel.h"
#include "shared/widgets/postextbutton.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Pairs of code and label. The label is what the user reads; the code is what addSchedule() hands
// to the state.
const QList<std::pair<QString, QString>> &frequencies()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QList<std::pair<QString, QString>> list{
        {QStringLiteral("daily"), QStringLiteral("يومي")},
        {QStringLiteral("weekly"), QStringLiteral("أسبوعي")},
        {QStringLiteral("monthly"), QStringLiteral("شهري")},
    };
    return list;
}

} // namespace

// The label, the list and the buttons are made without a parent and get one when they enter the
// card's column. The closing render() shows whatever the state already holds, since changed() may
// have fired before the card existed.
EmailSchedulesCard::EmailSchedulesCard(EmailHubState *state, QWidget *parent)
    : PosOutlinedCard(parent)
    , m_state(state)
    , m_none(new QLabel(QStringLiteral("لا توجد جداول بعد")))
    , m_list(new QListView)
    , m_model(new PosRowModel(this))
{
    QVBoxLayout *column = EmailHubParts::cardColumn(this);
    auto *head = new QHBoxLayout;
    head->addWidget(AddonHubParts::heading(QStringLiteral("التقارير التلقائية")), 1);
    auto *add = new PosTextButton(QStringLiteral("إضافة"));
    add->setObjectName(QStringLiteral("emailAddSchedule"));
    head->addWidget(add);
    column->addLayout(head);
    m_none->setObjectName(QStringLiteral("emailNoSchedules"));
    m_none->setProperty("posVariant", QStringLiteral("muted"));
    column->addWidget(m_none);
    m_list->setObjectName(QStringLiteral("emailSchedules"));
    m_list->setModel(m_model);
    // Builds a row's card from its JSON alone, so replacing the model's rows is enough to refresh
    // the cards.
    auto *cards = new PosCardDelegate(m_list, [](const QJsonObject &row) {
        PosCard card;
        card.icon = QStringLiteral("schedule");
        card.iconSize = 22;
        card.title.text = scheduleTitle(row);
        card.title.font = PosTheme::font(14, QFont::Bold);
        PosCard::Text enabled;
        // Only a JSON true counts as enabled. A missing key, the number 1 or the string "true" all
        // show as "متوقف".
        enabled.text = row.value(QLatin1String("is_enabled")) == QJsonValue(true)
                           ? QStringLiteral("مفعّل")
                           : QStringLiteral("متوقف");
        enabled.font = PosTheme::font(12);
        enabled.color = PosTint(&PosColors::muted);
        card.lines.append(enabled);
        card.action = QStringLiteral("حذف");
        card.actionIcon = QStringLiteral("delete");
        card.actionColor = PosTint(&PosColors::accent);
        return card;
    });
    m_list->setItemDelegate(cards);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No scroll bar is needed, because fitSchedules() makes the list as tall as its rows.
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setResizeMode(QListView::Adjust);
    // Together with the transparent style sheet this lets the outlined card's own colour show
    // behind the rows.
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("background: transparent;"));
    column->addWidget(m_list);
    auto *sendNowButton
        = new PosOutlinedButton(QStringLiteral("إرسال تقرير الآن"), QStringLiteral("send"));
    sendNowButton->setObjectName(QStringLiteral("emailSendNow"));
    column->addWidget(sendNowButton, 0, Qt::AlignLeading);

    connect(add, &QAbstractButton::clicked, this, &EmailSchedulesCard::addSchedule);
    connect(sendNowButton, &QAbstractButton::clicked, this, &EmailSchedulesCard::sendNow);
    connect(cards, &PosCardDelegate::actionClicked, this, [this](const QModelIndex &index) {
        // The id is read now and not in the queued call, because by then the same index may belong
        // to another row. A row whose id is not a whole number gives no value, and the press does
        // nothing.
        const std::optional<qint64> id
            = posWholeNumber(m_model->row(index.row()).value(QLatin1String("id")));
        // The click lands inside the list that the reload refills: act after the event.
        if (id)
            QMetaObject::invokeMethod(
                this, [this, id] { m_state->deleteSchedule(*id); }, Qt::QueuedConnection);
    });
    connect(m_state, &EmailHubState::changed, this, &EmailSchedulesCard::render);
    render();
}

// The codes are joined as they come, not turned into the labels of frequencies(). For example,
// report_type "sales", frequency "daily" and send_time "23:00" give "sales · daily @ 23:00".
QString EmailSchedulesCard::scheduleTitle(const QJsonObject &schedule)
{
    return PosRow::text(schedule.value(QLatin1String("report_type"))) + QStringLiteral(" · ")
           + PosRow::text(schedule.value(QLatin1String("frequency"))) + QStringLiteral(" @ ")
           + PosRow::text(schedule.value(QLatin1String("send_time")));
}

// The choice is handled in the finished handler, which reads the box only when the dialog ends.
void EmailSchedulesCard::sendNow()
{
    auto *dialog = new PosDialog(window(), QStringLiteral("إرسال تقرير الآن"));
    dialog->setObjectName(QStringLiteral("emailSendNowDialog"));
    // Kept for the handler below as a fallback, in case the box has no current entry.
    const QString first = m_state->firstReportType();
    QComboBox *type = EmailHubParts::choiceBox(m_state->reportTypes(), first);
    type->setObjectName(QStringLiteral("emailReportType"));
    dialog->body()->addWidget(new PosFormField(QStringLiteral("نوع التقرير"), type, nullptr));
    dialog->addCancelButton(QStringLiteral("إلغاء"));
    dialog->addConfirmButton(QStringLiteral("إرسال"), QStringLiteral("send"));
    connect(
        dialog, &PosModalOverlay::finished, this, [this, type, first](PosModalOverlay::Result r) {
            // The hub can close while the dialog is up, so this is checked when the answer comes,
            // not when the dialog opens.
            if (r != PosModalOverlay::Result::yes || m_state->isClosed())
                return;
            // An empty box has index -1 and no data to read, so the type noted at opening is sent.
            m_state->sendReport(type->currentIndex() >= 0 ? type->currentData().toString() : first);
        });
    dialog->open();
}

// Starts on the first report type, daily, at 23:00. Confirming without touching anything asks for
// exactly that schedule.
void EmailSchedulesCard::addSchedule()
{
    auto *dialog = new PosDialog(window(), QStringLiteral("جدولة تقرير"));
    dialog->setObjectName(QStringLiteral("emailScheduleDialog"));
    const QString first = m_state->firstReportType();
    QComboBox *type = EmailHubParts::choiceBox(m_state->reportTypes(), first);
    type->setObjectName(QStringLiteral("emailScheduleType"));
    // The starting code has to be one of the codes in frequencies().
    QComboBox *frequency = EmailHubParts::choiceBox(frequencies(), QStringLiteral("daily"));
    frequency->setObjectName(QStringLiteral("emailScheduleFrequency"));
    auto *time = new PosFormField(QStringLiteral("الوقت HH:MM"));
    time->lineEdit()->setObjectName(QStringLiteral("emailScheduleTime"));
    time->lineEdit()->setText(QStringLiteral("23:00"));
    dialog->body()->addWidget(new PosFormField(QStringLiteral("نوع التقرير"), type, nullptr));
    dialog->body()->addWidget(new PosFormField(QStringLiteral("التكرار"), frequency, nullptr));
    dialog->body()->addWidget(time);
    dialog->addCancelButton(QStringLiteral("إلغاء"));
    dialog->addConfirmButton(QStringLiteral("حفظ"), QStringLiteral("save"));
    connect(dialog,
            &PosModalOverlay::finished,
            this,
            [this, type, frequency, time, first](PosModalOverlay::Result r) {
                if (r != PosModalOverlay::Result::yes || m_state->isClosed())
                    return;
                // The two boxes give their codes and the time goes on as typed, for example
                // "sales", "weekly" and "23:00".
                m_state->addSchedule(type->currentIndex() >= 0 ? type->currentData().toString()
                                                               : first,
                                     frequency->currentData().toString(),
                                     time->text());
            });
    dialog->open();
}

// Replaces all rows each time. Entries that are not objects are skipped, so [{"id":1}, null,
// {"id":2}] gives two rows. A missing "schedules" reads as an empty array and brings up the "لا
// توجد جداول بعد" line in place of the list.
void EmailSchedulesCard::render()
{
    QList<QJsonObject> schedules;
    for (const QJsonValue &entry : m_state->data().value(QLatin1String("schedules")).toArray()) {
        if (entry.isObject())
            schedules.append(entry.toObject());
    }
    m_model->setRows(schedules);
    m_none->setVisible(schedules.isEmpty());
    m_list->setVisible(!schedules.isEmpty());
    fitSchedules();
    // Once the shown page has its width, the rows are measured again.
    QTimer::singleShot(0, this, &EmailSchedulesCard::fitSchedules);
}

void EmailSchedulesCard::fitSchedules()
{
    // The list lies in the scrolling column: it takes the height of its rows, never scrolls.
    int height = 0;
    // Rows may differ in height, so each is measured. Three rows of 70 pixels give 210, and the
    // fixed height becomes 212 with the two spare pixels.
    for (int i = 0; i < m_model->rowCount(); ++i)
        height += m_list->sizeHintForRow(i);
    m_list->setFixedHeight(height + 2);
}
