/*
 * Shows the mail service's connection state as a coloured dot with a label, and the time of the
 * last test below it. render() reads both from the state's data after each change, and two static
 * functions turn the status code into its words and its colour.
 */
#include "features/addons/emailstatuscard.h"

#include "core/theme/postheme.h"
#include "core/utils/postext.h"
#include "features/addons/addonhubparts.h"
#include "features/addons/emailhubparts.h"
#include "features/addons/emailhubstate.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QVBoxLayout>

EmailStatusCard::EmailStatusCard(EmailHubState *state, QWidget *parent)
    : PosOutlinedCard(parent)
    , m_state(state)
    , m_statusDot(new QLabel)
    , m_statusLabel(new QLabel)
    , m_lastTest(new QLabel)
{
    QVBoxLayout *column = EmailHubParts::cardColumn(this);
    auto *statusRow = new QWidget;
    auto *statusLine = new QHBoxLayout(statusRow);
    statusLine->setContentsMargins(0, 0, 0, 0);
    statusLine->setSpacing(8);
    statusLine->addWidget(m_statusDot);
    m_statusLabel->setObjectName(QStringLiteral("emailStatus"));
    m_statusLabel->setFont(PosTheme::font(15, QFont::Bold));
    // Plain text, because an unknown status is shown as the server sent it and must not be read as
    // markup.
    m_statusLabel->setTextFormat(Qt::PlainText);
    statusLine->addWidget(m_statusLabel, 1);
    column->addWidget(statusRow);
    m_lastTest->setObjectName(QStringLiteral("emailLastTest"));
    m_lastTest->setTextFormat(Qt::PlainText);
    m_lastTest->setProperty("posVariant", QStringLiteral("muted"));
    column->addWidget(m_lastTest);
    connect(m_state, &EmailHubState::changed, this, &EmailStatusCard::render);
    // The dot is a drawn picture in a theme colour, so a new theme needs it drawn again.
    PosTheme::whenChanged(this, [this] { render(); });
    render();
}

// A code not listed here is returned unchanged, so the user still sees something.
QString EmailStatusCard::statusLabelOf(const QString &status)
{
    if (status == QLatin1String("connected"))
        return QStringLiteral("متصل");
    if (status == QLatin1String("failed"))
        return QStringLiteral("فشل الاتصال");
    if (status == QLatin1String("needs_setup"))
        return QStringLiteral("يحتاج إعداد");
    if (status == QLatin1String("inactive"))
        return QStringLiteral("غير مفعّل");
    return status;
}

// "inactive" and unknown codes share the grey.
QColor EmailStatusCard::statusColorOf(const QString &status)
{
    if (status == QLatin1String("connected"))
        return PosTheme::colors().brand;
    if (status == QLatin1String("failed"))
        return PosTheme::colors().accent;
    if (status == QLatin1String("needs_setup"))
        return PosTheme::colors().secondary;
    return PosTheme::colors().statusGrey;
}

void EmailStatusCard::render()
{
    const QJsonObject &data = m_state->data();
    const QJsonValue settings = data.value(QLatin1String("settings"));
    // Without a status text, as before the first load, the service counts as "inactive".
    const QString status = posText(data.value(QLatin1String("connection_status")))
                               .value_or(QStringLiteral("inactive"));
    m_statusDot->setPixmap(AddonHubParts::statusDot(statusColorOf(status), devicePixelRatioF()));
    m_statusLabel->setText(QStringLiteral("حالة الخدمة: ") + statusLabelOf(status));
    // If "settings" is missing, it reads as an empty object and the line ends in a dash.
    m_lastTest->setText(
        QStringLiteral("آخر اختبار: ")
        + posIsolateLtrRuns(posText(settings.toObject().value(QLatin1String("last_tested_at")))
                                .value_or(QStringLiteral("—"))));
}
