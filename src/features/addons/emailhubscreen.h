#pragma once

#include "shared/widgets/pospaneldialog.h"

class EmailHubState;
class EmailSettingsForm;
class PosApi;
class PosFilledButton;
class PosSpinner;
class QLabel;
class QStackedWidget;

// "خدمة البريد الإلكتروني": the SMTP account through which the server sends the store's
// e-mails (provider presets, sender, account, host, port, encryption, extra recipients,
// on/off), a test e-mail, the service's state, its figures and log, a report sent at once and
// the automatic report mailings, as a scrolling column of cards over one EmailHubState. The
// hub is the frame: the spinner while loading, the failure with a retry, else the cards. The
// password is typed behind "•", lives only in its field while the hub is open, goes only in
// the save request and is never shown, logged or kept; the server tells only whether one is
// configured. The close button answers yes; Escape or a tap beside answer none.
class EmailHubScreen : public PosPanelDialog
{
    Q_OBJECT

public:
    static inline const QSize hubSize{860, 720};

    EmailHubScreen(QWidget *window, PosApi *api, bool setupMode);
    ~EmailHubScreen() override;

    bool setupMode() const { return m_setupMode; }
    EmailHubState *state() const { return m_state; }

private:
    void render();

    EmailHubState *m_state;
    bool m_setupMode;
    QStackedWidget *m_stack;
    PosSpinner *m_spinner;
    QLabel *m_errorLabel;
    EmailSettingsForm *m_form;
};
