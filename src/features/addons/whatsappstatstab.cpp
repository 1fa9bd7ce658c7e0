/*
 * Shows nine captioned figures in a grid and refills them whenever the hub state reports a change.
 * The constructor builds the cards once and keeps their value labels in m_values. render() takes
 * the stats and the session from the state, lets statValues() turn them into texts and writes
 * those to the labels by position. The titles and the list in statValues() must therefore keep the
 * same order, or a figure appears under the wrong caption.
 */
#include "features/addons/whatsappstatstab.h"

#include "core/theme/postheme.h"
#include "core/utils/posrow.h"
#include "core/utils/postext.h"
#include "features/addons/whatsapphubstate.h"
#include "shared/widgets/posoutlinedcard.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <optional>

WhatsAppStatsTab::WhatsAppStatsTab(WhatsAppHubState *state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(10);
    const QStringList titles{QStringLiteral("حالة الاتصال"),
                             QStringLiteral("اليوم"),
                             QStringLiteral("هذا الشهر"),
                             QStringLiteral("ناجحة (شهر)"),
                             QStringLiteral("فاشلة (شهر)"),
                             QStringLiteral("متوسط الإرسال"),
                             QStringLiteral("آخر رسالة"),
                             QStringLiteral("ناجحة اليوم"),
                             QStringLiteral("فاشلة اليوم")};
    for (int i = 0; i < titles.size(); ++i) {
        auto *card = new PosOutlinedCard;
        auto *cardColumn = new QVBoxLayout(card);
        cardColumn->setContentsMargins(16, 14, 16, 14);
        cardColumn->setSpacing(6);
        auto *title = new QLabel(titles.at(i));
        title->setFont(PosTheme::font(12));
        title->setProperty("posVariant", QStringLiteral("muted"));
        auto *value = new QLabel;
        value->setObjectName(QStringLiteral("whatsappStat%1").arg(i));
        value->setFont(PosTheme::font(22, QFont::ExtraBold));
        // Plain text shows a server value literally; the label's default would render anything
        // that looks like markup.
        value->setTextFormat(Qt::PlainText);
        cardColumn->addWidget(title);
        cardColumn->addWidget(value);
        // Appended in title order, which is the index render() uses.
        m_values.append(value);
        // Fills row by row: i = 5 lands in row 1, column 2.
        grid->addWidget(card, i / 3, i % 3);
    }
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 1);
    // The cards use rows 0 to 2. The empty row 3 takes the spare height, which keeps them together
    // at the top.
    grid->setRowStretch(3, 1);
    connect(m_state, &WhatsAppHubState::changed, this, &WhatsAppStatsTab::render);
    render();
}

QStringList WhatsAppStatsTab::statValues(const QJsonObject &stats, const QJsonObject &session)
{
    const auto value = [&stats](const char *key, const QString &fallback = QStringLiteral("0")) {
        return PosRow::text(stats.value(QLatin1String(key)), fallback);
    };
    // Prefers the first key, then the second, then "0": stats holding only "sent" with 12 still
    // show 12 for the month.
    const auto either = [&stats](const char *key, const char *otherKey) {
        return posText(stats.value(QLatin1String(key)))
            .value_or(PosRow::text(stats.value(QLatin1String(otherKey)), QStringLiteral("0")));
    };
    // Kept optional so that the unit is added to a real figure only; without one the card shows a
    // bare dash.
    const std::optional<QString> average = posText(stats.value(QLatin1String("avg_send_seconds")));
    // Same order as the titles in the constructor. The connection state comes from the stats
    // first, then from the session's label, then as a dash.
    return {
        posText(stats.value(QLatin1String("connection_status")))
            .value_or(
                PosRow::text(session.value(QLatin1String("status_label")), QStringLiteral("—"))),
        value("messages_today"),
        value("messages_month"),
        either("sent_month", "sent"),
        either("failed_month", "failed"),
        average ? *average + QStringLiteral(" ث") : QStringLiteral("—"),
        value("last_message_at", QStringLiteral("—")),
        value("sent_today"),
        value("failed_today"),
    };
}

void WhatsAppStatsTab::render()
{
    // When stats is absent or not an object, an empty object is used: the counts then read "0",
    // while the connection can still come from the session.
    const QJsonValue stats = m_state->overview().value(QLatin1String("stats"));
    const QStringList values
        = statValues(stats.isObject() ? stats.toObject() : QJsonObject(), m_state->session());
    // value(i) gives an empty text past the end, so a list shorter than the labels would blank the
    // rest.
    for (int i = 0; i < m_values.size(); ++i)
        m_values.at(i)->setText(values.value(i));
}
