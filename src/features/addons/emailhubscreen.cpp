/*
 * Frames the e-mail hub as a stack of three pages over one EmailHubState: the spinner, the failure
 * with its retry, and the scrolling cards. The cards work with the state directly; the hub follows
 * its loading flag and error to pick the page, and shows its messages in a bar. The connections
 * are made before load() starts, so its first changed signal already reaches render().
 */
#include "features/addons/emailhubscreen.h"

#include "core/theme/postheme.h"
#include "features/addons/addonhubparts.h"
#include "features/addons/emailboardcard.h"
#include "features/addons/emailhubstate.h"
#include "features/addons/emailschedulescard.h"
#include "features/addons/emailsettingsform.h"
#include "features/addons/emailstatuscard.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posmessagebar.h"
#include "shared/widgets/posspinner.h"
#include "shared/widgets/posspinnerpage.h"

#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

// m_form is built from m_state in the initialiser list, so m_state must stay declared before it:
// members are initialised in declaration order.
EmailHubScreen::EmailHubScreen(QWidget *window, PosApi *api, bool setupMode)
    : PosPanelDialog(
        window, QStringLiteral("email"), QStringLiteral("خدمة البريد الإلكتروني"), hubSize)
    , m_state(new EmailHubState(api, this))
    , m_setupMode(setupMode)
    , m_stack(new QStackedWidget(card()))
    , m_spinner(new PosSpinner)
    , m_errorLabel(new QLabel)
    , m_form(new EmailSettingsForm(m_state))
{
    setObjectName(QStringLiteral("emailHub"));
    setWindowMargin(24);

    // Loading, then either the failure (with the way out and a retry) or the cards.
    m_stack->addWidget(new PosSpinnerPage(m_spinner));
    m_errorLabel->setObjectName(QStringLiteral("emailError"));
    auto *retry = new PosFilledButton(QStringLiteral("إعادة المحاولة"), QStringLiteral("refresh"));
    retry->setObjectName(QStringLiteral("emailRetry"));
    m_stack->addWidget(AddonHubParts::retryPage(m_errorLabel, retry));

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(12);
    column->addWidget(new EmailStatusCard(m_state));
    column->addWidget(m_form);
    column->addWidget(new EmailBoardCard(m_state));
    column->addWidget(new EmailSchedulesCard(m_state));
    column->addStretch(1);
    m_stack->addWidget(scrollable(content));
    body()->addWidget(m_stack, 1);

    connect(retry, &QAbstractButton::clicked, m_state, &EmailHubState::load);
    connect(m_state, &EmailHubState::changed, this, &EmailHubScreen::render);
    connect(m_state, &EmailHubState::told, this, [this](const QString &text) {
        PosMessageBar::show(this, text);
    });
    // The password goes with the hub, whichever way it closes.
    connect(this, &PosModalOverlay::finished, this, [this] {
        // A log answer still on its way is then dropped instead of opening a dialog after the hub
        // has closed.
        m_state->close();
        m_form->wipePassword();
    });
    PosTheme::whenChanged(this, [this] { render(); });
    render();
    m_state->load();
}

// The finished handler reaches m_state and m_form, so it is cut before the base classes are torn
// down. The wipe also covers a hub deleted without finishing; the form is still alive, since
// QWidget deletes its children after this body.
EmailHubScreen::~EmailHubScreen()
{
    disconnect(this, &PosModalOverlay::finished, this, nullptr);
    m_form->wipePassword();
}

void EmailHubScreen::render()
{
    m_spinner->setColor(PosTheme::colors().brand);
    AddonHubParts::showLoadState(m_stack, m_errorLabel, m_state->isLoading(), m_state->error());
}
