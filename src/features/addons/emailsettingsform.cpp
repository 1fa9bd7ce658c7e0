/*
 * Builds the SMTP form's four cards and keeps them in step with the state. Edits go to the state
 * through its setters, and its changed() runs render(), which copies the state back into the
 * controls. This circle comes to rest because render() leaves a text field alone when it already
 * holds the right text, and because setting a box or a switch to its present value reports nothing
 * new. The password stays outside the circle: it is read from its field at the moment of saving or
 * testing.
 */
#include "features/addons/emailsettingsform.h"

#include "core/theme/postheme.h"
#include "features/addons/emailhubparts.h"
#include "shared/widgets/posbusybutton.h"
#include "shared/widgets/poschoicechips.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/posoutlinedcard.h"
#include "shared/widgets/possecretedit.h"
#include "shared/widgets/posswitch.h"
#include "shared/widgets/postextbutton.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// The password's form field, the host and the port start as null and are made by the card
// builders. The builders therefore have to run before the connections below and before the first
// render().
EmailSettingsForm::EmailSettingsForm(EmailHubState *state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_providers(new PosChoiceChips(PosChoiceChips::Flow::wrap))
    , m_gmailNote(new QLabel(QStringLiteral(
          "لأمان حساب Gmail، قد تحتاج إلى استخدام App Password بدلاً من كلمة المرور العادية.")))
    , m_passwordField(nullptr)
    , m_password(new PosSecretEdit)
    , m_passwordSet(new QWidget)
    , m_changePassword(new PosTextButton(QStringLiteral("تغيير كلمة المرور")))
    , m_host(nullptr)
    , m_port(nullptr)
    , m_encryption(
          EmailHubParts::choiceBox({{QStringLiteral("tls"), QStringLiteral("TLS / STARTTLS")},
                                    {QStringLiteral("ssl"), QStringLiteral("SSL")},
                                    {QStringLiteral("none"), QStringLiteral("None")}},
                                   QStringLiteral("tls")))
    , m_enabled(new PosSwitch(QStringLiteral("تفعيل خدمة البريد")))
    , m_save(new PosBusyButton(QStringLiteral("حفظ الإعدادات"), QStringLiteral("save")))
    , m_test(new PosBusyButton(QStringLiteral("اختبار الاتصال"), QStringLiteral("send")))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(providerCard());
    column->addWidget(accountCard());
    column->addWidget(smtpCard());
    column->addWidget(testCard());

    // The builders have filled m_fields by now; a text field added after this loop would not write
    // back to the state. textChanged also fires when render() sets a text, which only hands the
    // state the value it already holds.
    for (const auto &[edit, which] : std::as_const(m_fields)) {
        connect(edit, &QLineEdit::textChanged, this, [this, which](const QString &text) {
            m_state->setField(which, text);
        });
    }
    // textEdited fires for the user's typing only, so a port put in by render() does not move the
    // encryption. Typing also reaches the textChanged handler above, which stores the text.
    connect(m_port, &QLineEdit::textEdited, m_state, &EmailHubState::typePort);
    connect(m_providers, &PosChoiceChips::chosen, m_state, &EmailHubState::applyProviderPreset);
    // The state comes first: its change makes render() show the password field, which can then
    // take the focus.
    connect(m_changePassword, &QAbstractButton::clicked, this, [this] {
        m_state->changePassword();
        m_password->setFocus();
    });
    // activated fires only when the user picks an entry, not when render() sets the index. The
    // entry's data is the code the state works with, such as "ssl".
    connect(m_encryption, &QComboBox::activated, this, [this](int index) {
        m_state->setEncryption(m_encryption->itemData(index).toString());
    });
    // toggled also fires when render() flips the switch, but then it carries the value the state
    // already has.
    connect(m_enabled, &QAbstractButton::toggled, m_state, &EmailHubState::setEnabled);
    connect(m_save, &QAbstractButton::clicked, this, &EmailSettingsForm::save);
    connect(m_test, &QAbstractButton::clicked, this, &EmailSettingsForm::test);
    connect(m_state, &EmailHubState::changed, this, &EmailSettingsForm::render);
    PosTheme::whenChanged(this, [this] { render(); });
    render();
}

// Registers the field in m_fields, the list that both the constructor's connections and render()
// walk. A field made this way needs no further code to be stored and refilled.
PosFormField *
EmailSettingsForm::textField(const QString &caption, const char *name, EmailHubState::Field which)
{
    auto *field = new PosFormField(caption);
    field->lineEdit()->setObjectName(QString::fromLatin1(name));
    m_fields.append({field->lineEdit(), which});
    return field;
}

QWidget *EmailSettingsForm::providerCard()
{
    auto *card = new PosOutlinedCard;
    QVBoxLayout *column = EmailHubParts::cardColumn(card, QStringLiteral("1) اختر مزود البريد"));
    m_providers->setObjectName(QStringLiteral("emailProviders"));
    // The first of each pair is the code: render() compares it with the state's provider and marks
    // the current chip by it.
    m_providers->setChoices({{QStringLiteral("gmail"), QStringLiteral("Gmail")},
                             {QStringLiteral("outlook"), QStringLiteral("Outlook")},
                             {QStringLiteral("custom"), QStringLiteral("Custom SMTP")}});
    column->addWidget(m_providers);
    m_gmailNote->setObjectName(QStringLiteral("emailGmailNote"));
    m_gmailNote->setWordWrap(true);
    m_gmailNote->setProperty("posVariant", QStringLiteral("muted"));
    column->addWidget(m_gmailNote);
    return card;
}

// The password has two faces here, its field and the line saying that one is already set. Both are
// always built, and render() shows one of them at a time.
QWidget *EmailSettingsForm::accountCard()
{
    using Field = EmailHubState::Field;
    auto *card = new PosOutlinedCard;
    QVBoxLayout *column = EmailHubParts::cardColumn(card, QStringLiteral("2) بيانات الحساب"));
    column->addWidget(
        textField(QStringLiteral("البريد الإلكتروني"), "emailFrom", Field::fromEmail));
    column->addWidget(
        textField(QStringLiteral("اسم المرسل (From Name)"), "emailFromName", Field::fromName));
    column->addWidget(
        textField(QStringLiteral("اسم المستخدم SMTP (اختياري)"), "emailUsername", Field::username));
    m_password->setObjectName(QStringLiteral("emailPassword"));
    // Made directly and not through textField(), which would copy the password into the state on
    // every key. render() replaces the caption to suit the provider.
    m_passwordField = new PosFormField(QStringLiteral("App Password"), m_password, nullptr);
    column->addWidget(m_passwordField);
    // The text and the button share one widget, so a single call shows or hides both.
    auto *setLine = new QHBoxLayout(m_passwordSet);
    setLine->setContentsMargins(0, 0, 0, 0);
    setLine->addWidget(new QLabel(QStringLiteral("تم إعداد كلمة المرور مسبقاً")), 1);
    m_changePassword->setObjectName(QStringLiteral("emailChangePassword"));
    setLine->addWidget(m_changePassword);
    column->addWidget(m_passwordSet);
    PosFormField *recipients
        = textField(QStringLiteral("مستلمون إضافيون"), "emailRecipients", Field::recipients);
    recipients->lineEdit()->setPlaceholderText(
        QStringLiteral("manager@example.com, owner@example.com"));
    column->addWidget(recipients);
    return card;
}

// The host and port edits are also kept as members, because render() locks the host and the
// constructor listens to the port's typing.
QWidget *EmailSettingsForm::smtpCard()
{
    using Field = EmailHubState::Field;
    auto *card = new PosOutlinedCard;
    QVBoxLayout *column = EmailHubParts::cardColumn(card, QStringLiteral("3) إعدادات SMTP"));
    PosFormField *host = textField(QStringLiteral("SMTP Host"), "emailHost", Field::host);
    m_host = host->lineEdit();
    column->addWidget(host);
    auto *portLine = new QHBoxLayout;
    portLine->setSpacing(12);
    PosFormField *port = textField(QStringLiteral("المنفذ"), "emailPort", Field::port);
    m_port = port->lineEdit();
    portLine->addWidget(port, 1);
    m_encryption->setObjectName(QStringLiteral("emailEncryption"));
    portLine->addWidget(new PosFormField(QStringLiteral("التشفير"), m_encryption, nullptr), 1);
    column->addLayout(portLine);
    m_enabled->setObjectName(QStringLiteral("emailEnabled"));
    column->addWidget(m_enabled);
    return card;
}

// The test address is an ordinary field of the state, so test() passes only the password.
QWidget *EmailSettingsForm::testCard()
{
    auto *card = new PosOutlinedCard;
    QVBoxLayout *column = EmailHubParts::cardColumn(card, QStringLiteral("4) اختبار وتفعيل"));
    column->addWidget(textField(
        QStringLiteral("إرسال اختبار إلى"), "emailTestAddress", EmailHubState::Field::testEmail));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    m_save->setObjectName(QStringLiteral("emailSave"));
    m_test->setObjectName(QStringLiteral("emailTest"));
    buttons->addWidget(m_save, 1);
    buttons->addWidget(m_test, 1);
    column->addLayout(buttons);
    return card;
}

// Reads the password at the time of the press. The field is not emptied here; that is left to
// wipePassword(), which the form itself does not call.
void EmailSettingsForm::save()
{
    m_state->save(m_password->text());
}

void EmailSettingsForm::test()
{
    m_state->test(m_password->text());
}

void EmailSettingsForm::wipePassword()
{
    m_password->wipe();
}

// Runs after every change of the state and of the theme, so it may run on each key press and must
// not disturb what the user is typing.
void EmailSettingsForm::render()
{
    for (const auto &[edit, which] : std::as_const(m_fields)) {
        const QString text = m_state->field(which);
        // Setting the same text again would move the cursor to the end. While the user types in
        // the middle of a field, the state already holds the new text, so the field is left alone.
        if (edit->text() != text)
            edit->setText(text);
    }
    const QString provider = m_state->provider();
    // With "gmail" the note shows and the caption reads "App Password"; with "outlook" or "custom"
    // the note hides and the caption is "كلمة المرور".
    const bool gmail = provider == QLatin1String("gmail");
    m_providers->setCurrent(provider);
    m_gmailNote->setVisible(gmail);
    m_passwordField->setVisible(m_state->passwordShown());
    m_passwordField->setCaption(gmail ? QStringLiteral("App Password")
                                      : QStringLiteral("كلمة المرور"));
    m_passwordSet->setVisible(!m_state->passwordShown());

    m_host->setEnabled(!m_state->hostLocked());
    // The box is matched by code, not by label. A code it does not have gives -1, which leaves the
    // box with nothing chosen.
    m_encryption->setCurrentIndex(m_encryption->findData(m_state->encryption()));
    m_enabled->setChecked(m_state->isEnabled());

    m_save->setBusy(m_state->isSaving());
    m_test->setBusy(m_state->isTesting());
    // Set again on each run, so that the button follows a change of theme.
    m_save->setFillColor(PosTheme::colors().brand);
}
