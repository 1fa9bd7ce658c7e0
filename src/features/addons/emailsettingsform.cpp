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
    , m_encryption(
          EmailHubParts::choiceBox({{QStringLiteral("tls"), QStringLiteral("TLS / STARTTLS")},
                                    {QStringLiteral("ssl"), QStringLiteral("SSL")},
                                    {QStringLiteral("none"), QStringLiteral("None")}},
                                   QStringLiteral("tls")))
    , m_enabled(new PosSwitch(QStringLiteral("تفعيل خدمة البريد")))
    , m_save(new PosBusyButton(QStringLiteral("حفظ الإعدادات"), QStringLiteral("save")))
    , m_test(new PosBusyButton(QStringLiteral("اختبار الاتصال"), QStringLiteral("send")))
{
    using Field = EmailHubState::Field;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const auto field = [this](const QString &caption, const char *name, Field which) {
        auto *formField = new PosFormField(caption);
        formField->lineEdit()->setObjectName(QString::fromLatin1(name));
        m_fields.append({formField->lineEdit(), which});
        return formField;
    };

    // The provider.
    auto *providerCard = new PosOutlinedCard;
    QVBoxLayout *providerColumn
        = EmailHubParts::cardColumn(providerCard, QStringLiteral("1) اختر مزود البريد"));
    m_providers->setObjectName(QStringLiteral("emailProviders"));
    m_providers->setChoices({{QStringLiteral("gmail"), QStringLiteral("Gmail")},
                             {QStringLiteral("outlook"), QStringLiteral("Outlook")},
                             {QStringLiteral("custom"), QStringLiteral("Custom SMTP")}});
    providerColumn->addWidget(m_providers);
    m_gmailNote->setObjectName(QStringLiteral("emailGmailNote"));
    m_gmailNote->setWordWrap(true);
    m_gmailNote->setProperty("posVariant", QStringLiteral("muted"));
    providerColumn->addWidget(m_gmailNote);
    column->addWidget(providerCard);

    // The account.
    auto *accountCard = new PosOutlinedCard;
    QVBoxLayout *accountColumn
        = EmailHubParts::cardColumn(accountCard, QStringLiteral("2) بيانات الحساب"));
    accountColumn->addWidget(
        field(QStringLiteral("البريد الإلكتروني"), "emailFrom", Field::fromEmail));
    accountColumn->addWidget(
        field(QStringLiteral("اسم المرسل (From Name)"), "emailFromName", Field::fromName));
    accountColumn->addWidget(
        field(QStringLiteral("اسم المستخدم SMTP (اختياري)"), "emailUsername", Field::username));
    m_password->setObjectName(QStringLiteral("emailPassword"));
    m_passwordField = new PosFormField(QStringLiteral("App Password"), m_password, nullptr);
    accountColumn->addWidget(m_passwordField);
    auto *setLine = new QHBoxLayout(m_passwordSet);
    setLine->setContentsMargins(0, 0, 0, 0);
    setLine->addWidget(new QLabel(QStringLiteral("تم إعداد كلمة المرور مسبقاً")), 1);
    m_changePassword->setObjectName(QStringLiteral("emailChangePassword"));
    setLine->addWidget(m_changePassword);
    accountColumn->addWidget(m_passwordSet);
    PosFormField *recipients
        = field(QStringLiteral("مستلمون إضافيون"), "emailRecipients", Field::recipients);
    recipients->lineEdit()->setPlaceholderText(
        QStringLiteral("manager@example.com, owner@example.com"));
    accountColumn->addWidget(recipients);
    column->addWidget(accountCard);

    // The SMTP server.
    auto *smtpCard = new PosOutlinedCard;
    QVBoxLayout *smtpColumn
        = EmailHubParts::cardColumn(smtpCard, QStringLiteral("3) إعدادات SMTP"));
    PosFormField *host = field(QStringLiteral("SMTP Host"), "emailHost", Field::host);
    m_host = host->lineEdit();
    smtpColumn->addWidget(host);
    auto *portLine = new QHBoxLayout;
    portLine->setSpacing(12);
    PosFormField *port = field(QStringLiteral("المنفذ"), "emailPort", Field::port);
    portLine->addWidget(port, 1);
    m_encryption->setObjectName(QStringLiteral("emailEncryption"));
    portLine->addWidget(new PosFormField(QStringLiteral("التشفير"), m_encryption, nullptr), 1);
    smtpColumn->addLayout(portLine);
    m_enabled->setObjectName(QStringLiteral("emailEnabled"));
    smtpColumn->addWidget(m_enabled);
    column->addWidget(smtpCard);

    // Test and save.
    auto *testCard = new PosOutlinedCard;
    QVBoxLayout *testColumn
        = EmailHubParts::cardColumn(testCard, QStringLiteral("4) اختبار وتفعيل"));
    testColumn->addWidget(
        field(QStringLiteral("إرسال اختبار إلى"), "emailTestAddress", Field::testEmail));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    m_save->setObjectName(QStringLiteral("emailSave"));
    m_test->setObjectName(QStringLiteral("emailTest"));
    buttons->addWidget(m_save, 1);
    buttons->addWidget(m_test, 1);
    testColumn->addLayout(buttons);
    column->addWidget(testCard);

    for (const auto &[edit, which] : std::as_const(m_fields)) {
        connect(edit, &QLineEdit::textChanged, this, [this, which](const QString &text) {
            m_state->setField(which, text);
        });
    }
    connect(port->lineEdit(), &QLineEdit::textEdited, m_state, &EmailHubState::typePort);
    connect(m_providers, &PosChoiceChips::chosen, m_state, &EmailHubState::applyProviderPreset);
    connect(m_changePassword, &QAbstractButton::clicked, this, [this] {
        m_state->changePassword();
        m_password->setFocus();
    });
    connect(m_encryption, &QComboBox::activated, this, [this](int index) {
        m_state->setEncryption(m_encryption->itemData(index).toString());
    });
    connect(m_enabled, &QAbstractButton::toggled, m_state, &EmailHubState::setEnabled);
    connect(m_save, &QAbstractButton::clicked, this, &EmailSettingsForm::save);
    connect(m_test, &QAbstractButton::clicked, this, &EmailSettingsForm::test);
    connect(m_state, &EmailHubState::changed, this, &EmailSettingsForm::render);
    PosTheme::whenChanged(this, [this] { render(); });
    render();
}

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

void EmailSettingsForm::render()
{
    for (const auto &[edit, which] : std::as_const(m_fields)) {
        const QString text = m_state->field(which);
        if (edit->text() != text)
            edit->setText(text);
    }
    const QString provider = m_state->provider();
    const bool gmail = provider == QLatin1String("gmail");
    m_providers->setCurrent(provider);
    m_gmailNote->setVisible(gmail);
    m_passwordField->setVisible(m_state->passwordShown());
    m_passwordField->setCaption(gmail ? QStringLiteral("App Password")
                                      : QStringLiteral("كلمة المرور"));
    m_passwordSet->setVisible(!m_state->passwordShown());

    m_host->setEnabled(!m_state->hostLocked());
    m_encryption->setCurrentIndex(m_encryption->findData(m_state->encryption()));
    m_enabled->setChecked(m_state->isEnabled());

    m_save->setBusy(m_state->isSaving());
    m_test->setBusy(m_state->isTesting());
    m_save->setFillColor(PosTheme::colors().brand);
}
