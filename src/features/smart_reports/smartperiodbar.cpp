/*
 * Shows the report periods as chips and splits a tap into two signals. The chip keys are the
 * provider's own period constants, so a key travels unchanged from the state to the chips and back
 * out through periodChosen.
 */
#include "features/smart_reports/smartperiodbar.h"

#include "shared/widgets/poschoicechips.h"
#include "state/smartreportsprovider.h"

#include <QVBoxLayout>

SmartPeriodBar::SmartPeriodBar(const QString &value, QWidget *parent)
    : QWidget(parent)
    , m_chips(new PosChoiceChips(PosChoiceChips::Flow::wrap, 8, this))
{
    setObjectName(QStringLiteral("smartPeriodBar"));
    m_chips->setObjectName(QStringLiteral("smartPeriodChips"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_chips);
    using Provider = SmartReportsProvider;
    m_chips->setChoices({
        {Provider::today, QStringLiteral("اليوم")},
        {Provider::thisWeek, QStringLiteral("الأسبوع")},
        {Provider::thisMonth, QStringLiteral("الشهر")},
        {Provider::thisYear, QStringLiteral("السنة")},
        {Provider::custom, QStringLiteral("مخصص")},
    });
    m_chips->setCurrent(value);
    connect(m_chips, &PosChoiceChips::chosen, this, [this](const QString &key) {
        // A custom period needs two dates that the key cannot carry, so the listener has to ask
        // for them.
        if (key == SmartReportsProvider::custom)
            emit customChosen();
        else
            emit periodChosen(key);
    });
}

void SmartPeriodBar::setValue(const QString &value)
{
    // The owner passes the period of its state here, so the selected chip follows the state.
    m_chips->setCurrent(value);
}
