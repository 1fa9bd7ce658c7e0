/*
 * Shows the hub's sending figures and last e-mail from the shared EmailHubState, and opens the
 * mail log on demand. The card keeps no data of its own: the changed signal makes render() read
 * the state's data again. A log press travels through the state and back: the button calls
 * readLogs(), the state asks the server, and logsRead hands the rows to showLogs(), which builds a
 * dialog from them. The dialog works on its own copy of the rows, so later changes to the state do
 * not reach it.
 */
#include "features/addons/emailboardcard.h"

#include "core/theme/postheme.h"
#include "core/utils/posrow.h"
#include "features/addons/emailhubparts.h"
#include "features/addons/emailhubstate.h"
#include "shared/widgets/poscard.h"
#include "shared/widgets/poscarddelegate.h"
#include "shared/widgets/posdialog.h"
#include "shared/widgets/posoutlinedbutton.h"
#include "shared/widgets/posrowmodel.h"

#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

EmailBoardCard::EmailBoardCard(EmailHubState *state, QWidget *parent)
    : PosOutlinedCard(parent)
    , m_state(state)
    , m_figures(new QLabel)
    , m_lastEmail(new QLabel)
{
    QVBoxLayout *column = EmailHubParts::cardColumn(this, QStringLiteral("لوحة البريد"));
    m_figures->setObjectName(QStringLiteral("emailFigures"));
    m_figures->setTextFormat(Qt::PlainText);
    m_figures->setWordWrap(true);
    m_lastEmail->setObjectName(QStringLiteral("emailLastMessage"));
    // The subject comes from the server, and a label left on its automatic format would render one
    // that looks like markup.
    m_lastEmail->setTextFormat(Qt::PlainText);
    m_lastEmail->setWordWrap(true);
    auto *logs = new PosOutlinedButton(QStringLiteral("عرض السجل"), QStringLiteral("list_alt"));
    logs->setObjectName(QStringLiteral("emailLogs"));
    column->addWidget(m_figures);
    column->addWidget(m_lastEmail);
    column->addWidget(logs, 0, Qt::AlignLeading);
    connect(logs, &QAbstractButton::clicked, m_state, &EmailHubState::readLogs);
    connect(m_state, &EmailHubState::logsRead, this, &EmailBoardCard::showLogs);
    connect(m_state, &EmailHubState::changed, this, &EmailBoardCard::render);
    // Drawn once here, without waiting for changed. It runs after addWidget() has given the labels
    // a parent, because setVisible(true) on a parentless label opens it as a window of its own.
    render();
}

void EmailBoardCard::showLogs(const QList<QJsonObject> &rows)
{
    auto *dialog = new PosDialog(window(), QStringLiteral("سجل البريد"));
    dialog->setObjectName(QStringLiteral("emailLogDialog"));
    dialog->setContentWidth(480);
    auto *list = new QListView;
    list->setObjectName(QStringLiteral("emailLogList"));
    list->setFixedSize(480, 360);
    list->setFrameShape(QFrame::NoFrame);
    // The card paints behind the rows: a viewport filling itself is left out of the window's
    // repaint under the card's graphics effect, and shows the hub behind the dialog until
    // something else repaints there.
    list->viewport()->setAutoFillBackground(false);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The cards take the list's width, less its scroll bar once that shows.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setResizeMode(QListView::Adjust);
    auto *model = new PosRowModel(list);
    // Log rows need not carry an id: they are kept in the server's order.
    model->setKeyFunction([](const QJsonObject &row) {
        return row.value(QLatin1String("_place")).toVariant().toString();
    });
    // Each copy carries its position as _place, which serves as the row's key: three rows get 0, 1
    // and 2, so two entries with the same subject and recipient stay apart.
    QList<QJsonObject> numbered;
    for (int i = 0; i < rows.size(); ++i) {
        QJsonObject row = rows.at(i);
        row.insert(QStringLiteral("_place"), i);
        numbered.append(row);
    }
    model->setRows(numbered);
    list->setModel(model);
    list->setItemDelegate(new PosCardDelegate(list, [](const QJsonObject &row) {
        PosCard card;
        card.title.text = PosRow::text(row.value(QLatin1String("subject")));
        card.title.font = PosTheme::font(14, QFont::Bold);
        PosCard::Text line;
        // A row with the status "sent" and no recipient reads "sent · —".
        line.text = PosRow::text(row.value(QLatin1String("status")), QStringLiteral("—"))
                    + QStringLiteral(" · ")
                    + PosRow::text(row.value(QLatin1String("recipient")), QStringLiteral("—"));
        line.font = PosTheme::font(12);
        line.color = PosTint(&PosColors::muted);
        card.lines.append(line);
        card.padding = QMargins(12, 8, 12, 8);
        return card;
    }));
    dialog->body()->addWidget(list);
    dialog->addCancelButton(QStringLiteral("إغلاق"));
    dialog->open();
}

void EmailBoardCard::render()
{
    const QJsonObject &data = m_state->data();
    const QJsonObject stats = data.value(QLatin1String("stats")).toObject();
    // A figure missing from the stats falls back to 0, as before the first load, when there are no
    // stats at all.
    const auto figure = [&stats](const char *key) {
        return PosRow::text(stats.value(QLatin1String(key)), QStringLiteral("0"));
    };
    m_figures->setText(QStringLiteral("مرسل اليوم: ") + figure("sent_today")
                       + QStringLiteral(" · هذا الشهر: ") + figure("sent_month")
                       + QStringLiteral(" · فشل (30 يوم): ") + figure("failed_30d"));
    const QJsonObject last = data.value(QLatin1String("last_email")).toObject();
    // A missing last_email, or one that is no object, gives an empty object and hides the line;
    // the text is still set but stays out of sight.
    m_lastEmail->setVisible(!last.isEmpty());
    m_lastEmail->setText(QStringLiteral("آخر رسالة: ")
                         + PosRow::text(last.value(QLatin1String("subject"))) + QStringLiteral(" (")
                         + PosRow::text(last.value(QLatin1String("status"))) + QStringLiteral(")"));
}
