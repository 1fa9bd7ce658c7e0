#pragma once

#include "shared/widgets/pospaneldialog.h"

class PosApi;
class PosFilledButton;
class PosSpinner;
class QLabel;
class QStackedWidget;
class QTabBar;
class WhatsAppHubState;

// "واتساب — ربط بالجوال": links the store's WhatsApp account to the server by QR code and
// sets what the server sends through it, in four tabs: the link and the sending preferences,
// the message templates, the log of sent messages, and the sending figures. The hub is the
// frame (the band with the tabs, the spinner while loading, the failure with a retry); what
// it shows and does is its WhatsAppHubState's. The close button answers yes; Escape or a tap
// beside answer none.
class WhatsAppHubScreen : public PosPanelDialog
{
    Q_OBJECT

public:
    static inline const QSize hubSize{980, 760};

    enum Tab { connectionTab, templatesTab, messagesTab, statsTab };

    WhatsAppHubScreen(QWidget *window, PosApi *api);
    ~WhatsAppHubScreen() override;

    WhatsAppHubState *state() const { return m_state; }

private:
    void render();

    WhatsAppHubState *m_state;
    QTabBar *m_tabBar;
    QStackedWidget *m_stack;
    PosSpinner *m_spinner;
    QLabel *m_errorLabel;
    PosFilledButton *m_retry;
};
