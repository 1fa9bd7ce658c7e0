#pragma once

#include "features/addons/emailhubstate.h"

#include <QList>
#include <QWidget>

#include <utility>

class PosBusyButton;
class PosChoiceChips;
class PosFormField;
class PosSecretEdit;
class PosSwitch;
class PosTextButton;
class QComboBox;
class QLabel;
class QLineEdit;

// The e-mail hub's SMTP form, in four cards: the provider, the account, the SMTP server, and
// the test address with "حفظ الإعدادات" and "اختبار الاتصال". Its fields show the state's
// and write every change back to it, except the password, which stays in its field until
// wipePassword().
class EmailSettingsForm : public QWidget
{
    Q_OBJECT

public:
    explicit EmailSettingsForm(EmailHubState *state, QWidget *parent = nullptr);

    void save();
    void test();
    void wipePassword();

private:
    // The four cards, in their order.
    QWidget *providerCard();
    QWidget *accountCard();
    QWidget *smtpCard();
    QWidget *testCard();
    // A text field of the form, written back to `which` of the state.
    PosFormField *textField(const QString &caption, const char *name, EmailHubState::Field which);
    void render();

    EmailHubState *m_state;
    PosChoiceChips *m_providers;
    QLabel *m_gmailNote;
    PosFormField *m_passwordField;
    PosSecretEdit *m_password;
    QWidget *m_passwordSet;
    PosTextButton *m_changePassword;
    QList<std::pair<QLineEdit *, EmailHubState::Field>> m_fields;
    QLineEdit *m_host;
    QLineEdit *m_port;
    QComboBox *m_encryption;
    PosSwitch *m_enabled;
    PosBusyButton *m_save;
    PosBusyButton *m_test;
};
