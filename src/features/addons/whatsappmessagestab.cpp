/*
 * Shows a message log as a stack of two pages: page 0 is a centred notice for an empty log, page 1
 * a list of cards. The hub state's changed signal drives render(), which copies the rows, stamps
 * each with its position and hands them to the model. The delegate turns a row into a card through
 * the two static text builders. A click on a card's action travels the other way, from the
 * delegate to the state's resend().
 */
#include "features/addons/whatsappmessagestab.h"

#include "core/theme/postheme.h"
#include "core/utils/posrow.h"
#include "core/utils/postext.h"
#include "features/addons/whatsappcardlist.h"
#include "features/addons/whatsapphubstate.h"
#include "shared/widgets/poscard.h"
#include "shared/widgets/poscarddelegate.h"
#include "shared/widgets/posrowmodel.h"

#include <QLabel>
#include <QListView>

WhatsAppMessagesTab::WhatsAppMessagesTab(WhatsAppHubState *state, QWidget *parent)
    : QStackedWidget(parent)
    , m_state(state)
    , m_list(WhatsAppCardList::create(QStringLiteral("whatsappMessages")))
    , m_model(new PosRowModel(this))
{
    auto *none = new QLabel(QStringLiteral("لا توجد رسائل بعد"));
    none->setObjectName(QStringLiteral("whatsappNoMessages"));
    none->setAlignment(Qt::AlignCenter);
    none->setProperty("posVariant", QStringLiteral("muted"));
    // Added first, so it is page 0, the index render() picks for an empty log; the list added
    // further down becomes page 1.
    addWidget(none);
    // A row is its id at its place, so a log that repeats an id keeps both rows.
    m_model->setKeyFunction([](const QJsonObject &row) -> QString {
        // Id 7 at places 0 and 3 gives the keys "7#0" and "7#3". A row that moves to another place
        // therefore gets a new key.
        return PosRow::text(row.value(QLatin1String("id"))) + QLatin1Char('#')
               + PosRow::text(row.value(QLatin1String("_place")));
    });
    m_list->setModel(m_model);
    auto *cards = new PosCardDelegate(m_list, [](const QJsonObject &row) {
        PosCard card;
        card.title.text = messageTitle(row);
        card.title.font = PosTheme::font(14, QFont::Bold);
        for (const QString &line : messageLines(row))
            card.lines.append(WhatsAppCardList::smallLine(line));
        // Compared as JSON values, so a missing status or one of another type gets no action.
        if (row.value(QLatin1String("status")) == QJsonValue(QStringLiteral("failed"))) {
            card.action = QStringLiteral("إعادة الإرسال");
            card.actionIcon = QStringLiteral("replay");
            card.actionColor = PosTint(&PosColors::accent);
        }
        return card;
    });
    m_list->setItemDelegate(cards);
    addWidget(m_list);
    connect(cards, &PosCardDelegate::actionClicked, this, [this](const QModelIndex &index) {
        // The row is copied while the index is still good; by the time the queued call runs, a
        // reload may have replaced the model's rows.
        const QJsonObject row = m_model->row(index.row());
        // The click lands inside the list that the reload refills: act after the event.
        QMetaObject::invokeMethod(
            this, [this, row] { m_state->resend(row); }, Qt::QueuedConnection);
    });
    connect(m_state, &WhatsAppHubState::changed, this, &WhatsAppMessagesTab::render);
    // The state may already hold messages, and the signal reports only later changes.
    render();
}

QString WhatsAppMessagesTab::messageTitle(const QJsonObject &message)
{
    // The label wins when there is one; otherwise the raw event_type stands in for it.
    const QString event = posText(message.value(QLatin1String("event_label")))
                              .value_or(PosRow::text(message.value(QLatin1String("event_type"))));
    return event + QStringLiteral(" → ")
           + posIsolateLtr(
               PosRow::text(message.value(QLatin1String("recipient_phone")), QStringLiteral("—")));
}

QStringList WhatsAppMessagesTab::messageLines(const QJsonObject &message)
{
    // The date and time keep their left-to-right order inside the Arabic card.
    QStringList lines{
        posIsolateLtr(PosRow::text(message.value(QLatin1String("date"))) + QLatin1Char(' ')
                      + PosRow::text(message.value(QLatin1String("time")))),
        posText(message.value(QLatin1String("status_label")))
            .value_or(PosRow::text(message.value(QLatin1String("status")), QStringLiteral("—"))),
    };
    // An error adds a line of its own, so a card has three lines without one and four with one.
    if (const std::optional<QString> error = posText(message.value(QLatin1String("error_message"))))
        lines.append(*error);
    lines.append(QStringLiteral("محاولات: ")
                 + PosRow::text(message.value(QLatin1String("attempts")), QStringLiteral("0")));
    return lines;
}

void WhatsAppMessagesTab::render()
{
    const QList<QJsonObject> &rows = m_state->messages();
    QList<QJsonObject> messages;
    for (int i = 0; i < rows.size(); ++i) {
        // A copy, so the extra key goes into this tab's rows and not into the state's.
        QJsonObject row = rows.at(i);
        // The key function reads this field, so it must be set before setRows(); without it, rows
        // that repeat an id would share a key.
        row.insert(QStringLiteral("_place"), i);
        messages.append(row);
    }
    m_model->setRows(messages);
    setCurrentIndex(rows.isEmpty() ? 0 : 1);
}
