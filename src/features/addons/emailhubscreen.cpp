#include "features/addons/emailhubscreen.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/api/poserrortext.h"
#include "core/storage/posclientconfig.h"
#include "core/theme/postheme.h"
#include "core/utils/postext.h"
#include "features/addons/addonhubparts.h"
#include "shared/widgets/posbusybutton.h"
#include "shared/widgets/poscard.h"
#include "shared/widgets/poscarddelegate.h"
#include "shared/widgets/poschoicechips.h"
#include "shared/widgets/posdialog.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/posmessagebar.h"
#include "shared/widgets/posoutlinedbutton.h"
#include "shared/widgets/posoutlinedcard.h"
#include "shared/widgets/posrowmodel.h"
#include "shared/widgets/possecretedit.h"
#include "shared/widgets/posspinner.h"
#include "shared/widgets/posspinnerpage.h"
#include "shared/widgets/posswitch.h"
#include "shared/widgets/postextbutton.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScopeGuard>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QJsonObject objectOf(const QJsonValue &value)
{
    return value.isObject() ? value.toObject() : QJsonObject();
}

QString textOf(const QJsonValue &value, const QString &fallback = QString())
{
    return posText(value).value_or(fallback);
}

QList<QJsonObject> objectsOf(const QJsonValue &value)
{
    QList<QJsonObject> rows;
    for (const QJsonValue &entry : value.toArray()) {
        if (entry.isObject())
            rows.append(entry.toObject());
    }
    return rows;
}

// One numbered card of the hub's column.
PosOutlinedCard *section(QWidget *content, const QString &title = QString())
{
    auto *card = new PosOutlinedCard;
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);
    if (!title.isEmpty())
        column->addWidget(AddonHubParts::heading(title));
    if (content)
        column->addWidget(content);
    return card;
}

QVBoxLayout *columnOf(PosOutlinedCard *card)
{
    return static_cast<QVBoxLayout *>(card->layout());
}

QComboBox *choiceBox(const QList<std::pair<QString, QString>> &choices, const QString &current)
{
    auto *box = new QComboBox;
    box->setMinimumHeight(PosFormField::editorHeight);
    for (const auto &[code, label] : choices)
        box->addItem(label, code);
    box->setCurrentIndex(box->findData(current));
    return box;
}

const QList<std::pair<QString, QString>> &frequencies()
{
    static const QList<std::pair<QString, QString>> list{
        {QStringLiteral("daily"), QStringLiteral("يومي")},
        {QStringLiteral("weekly"), QStringLiteral("أسبوعي")},
        {QStringLiteral("monthly"), QStringLiteral("شهري")},
    };
    return list;
}

} // namespace

EmailHubScreen::EmailHubScreen(QWidget *window, PosApi *api, bool setupMode)
    : PosPanelDialog(
        window, QStringLiteral("email"), QStringLiteral("خدمة البريد الإلكتروني"), hubSize)
    , m_api(api)
    , m_setupMode(setupMode)
    , m_stack(new QStackedWidget(card()))
    , m_spinner(new PosSpinner)
    , m_errorLabel(new QLabel)
    , m_retry(new PosFilledButton(QStringLiteral("إعادة المحاولة"), QStringLiteral("refresh")))
    , m_statusDot(new QLabel)
    , m_statusLabel(new QLabel)
    , m_lastTest(new QLabel)
    , m_providers(new PosChoiceChips(PosChoiceChips::Flow::wrap))
    , m_gmailNote(new QLabel(QStringLiteral(
          "لأمان حساب Gmail، قد تحتاج إلى استخدام App Password بدلاً من كلمة المرور العادية.")))
    , m_fromEmail(nullptr)
    , m_fromName(nullptr)
    , m_username(nullptr)
    , m_passwordField(nullptr)
    , m_passwordCaption(nullptr)
    , m_password(new PosSecretEdit)
    , m_passwordSet(new QWidget)
    , m_changePasswordButton(new PosTextButton(QStringLiteral("تغيير كلمة المرور")))
    , m_recipients(nullptr)
    , m_host(nullptr)
    , m_port(nullptr)
    , m_encryptionChoice(choiceBox({{QStringLiteral("tls"), QStringLiteral("TLS / STARTTLS")},
                                    {QStringLiteral("ssl"), QStringLiteral("SSL")},
                                    {QStringLiteral("none"), QStringLiteral("None")}},
                                   QStringLiteral("tls")))
    , m_enabled(new PosSwitch(QStringLiteral("تفعيل خدمة البريد")))
    , m_testEmail(nullptr)
    , m_save(new PosBusyButton(QStringLiteral("حفظ الإعدادات"), QStringLiteral("save")))
    , m_test(new PosBusyButton(QStringLiteral("اختبار الاتصال"), QStringLiteral("send")))
    , m_figures(new QLabel)
    , m_lastEmail(new QLabel)
    , m_logs(new PosOutlinedButton(QStringLiteral("عرض السجل"), QStringLiteral("list_alt")))
    , m_addSchedule(new PosTextButton(QStringLiteral("إضافة")))
    , m_noSchedules(new QLabel(QStringLiteral("لا توجد جداول بعد")))
    , m_scheduleList(new QListView)
    , m_schedules(new PosRowModel(this))
    , m_sendNow(new PosOutlinedButton(QStringLiteral("إرسال تقرير الآن"), QStringLiteral("send")))
{
    setObjectName(QStringLiteral("emailHub"));
    setWindowMargin(24);

    // Loading, then either the failure (with the way out and a retry) or the cards.
    m_stack->addWidget(new PosSpinnerPage(m_spinner));
    m_errorLabel->setObjectName(QStringLiteral("emailError"));
    m_retry->setObjectName(QStringLiteral("emailRetry"));
    m_stack->addWidget(AddonHubParts::retryPage(m_errorLabel, m_retry));

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(12);

    // 1. The service's state.
    auto *statusRow = new QWidget;
    auto *statusLine = new QHBoxLayout(statusRow);
    statusLine->setContentsMargins(0, 0, 0, 0);
    statusLine->setSpacing(8);
    statusLine->addWidget(m_statusDot);
    m_statusLabel->setObjectName(QStringLiteral("emailStatus"));
    m_statusLabel->setFont(PosTheme::font(15, QFont::Bold));
    m_statusLabel->setTextFormat(Qt::PlainText);
    statusLine->addWidget(m_statusLabel, 1);
    PosOutlinedCard *statusCard = section(statusRow);
    m_lastTest->setObjectName(QStringLiteral("emailLastTest"));
    m_lastTest->setTextFormat(Qt::PlainText);
    m_lastTest->setProperty("posVariant", QStringLiteral("muted"));
    columnOf(statusCard)->addWidget(m_lastTest);
    column->addWidget(statusCard);

    // 2. The provider.
    m_providers->setObjectName(QStringLiteral("emailProviders"));
    m_providers->setChoices({{QStringLiteral("gmail"), QStringLiteral("Gmail")},
                             {QStringLiteral("outlook"), QStringLiteral("Outlook")},
                             {QStringLiteral("custom"), QStringLiteral("Custom SMTP")}});
    PosOutlinedCard *providerCard = section(m_providers, QStringLiteral("1) اختر مزود البريد"));
    m_gmailNote->setObjectName(QStringLiteral("emailGmailNote"));
    m_gmailNote->setWordWrap(true);
    m_gmailNote->setProperty("posVariant", QStringLiteral("muted"));
    columnOf(providerCard)->addWidget(m_gmailNote);
    column->addWidget(providerCard);

    // 3. The account.
    PosOutlinedCard *accountCard = section(nullptr, QStringLiteral("2) بيانات الحساب"));
    auto *fromEmail = new PosFormField(QStringLiteral("البريد الإلكتروني"));
    m_fromEmail = fromEmail->lineEdit();
    m_fromEmail->setObjectName(QStringLiteral("emailFrom"));
    auto *fromName = new PosFormField(QStringLiteral("اسم المرسل (From Name)"));
    m_fromName = fromName->lineEdit();
    m_fromName->setObjectName(QStringLiteral("emailFromName"));
    auto *username = new PosFormField(QStringLiteral("اسم المستخدم SMTP (اختياري)"));
    m_username = username->lineEdit();
    m_username->setObjectName(QStringLiteral("emailUsername"));
    m_password->setObjectName(QStringLiteral("emailPassword"));
    auto *password = new PosFormField(QStringLiteral("App Password"), m_password, nullptr);
    m_passwordField = password;
    auto *setLine = new QHBoxLayout(m_passwordSet);
    setLine->setContentsMargins(0, 0, 0, 0);
    m_passwordCaption = new QLabel(QStringLiteral("تم إعداد كلمة المرور مسبقاً"));
    setLine->addWidget(m_passwordCaption, 1);
    m_changePasswordButton->setObjectName(QStringLiteral("emailChangePassword"));
    setLine->addWidget(m_changePasswordButton);
    auto *recipients = new PosFormField(QStringLiteral("مستلمون إضافيون"));
    m_recipients = recipients->lineEdit();
    m_recipients->setObjectName(QStringLiteral("emailRecipients"));
    m_recipients->setPlaceholderText(QStringLiteral("manager@example.com, owner@example.com"));
    for (QWidget *field : {static_cast<QWidget *>(fromEmail),
                           static_cast<QWidget *>(fromName),
                           static_cast<QWidget *>(username),
                           m_passwordField,
                           m_passwordSet,
                           static_cast<QWidget *>(recipients)})
        columnOf(accountCard)->addWidget(field);
    column->addWidget(accountCard);

    // 4. The SMTP server.
    PosOutlinedCard *smtpCard = section(nullptr, QStringLiteral("3) إعدادات SMTP"));
    auto *host = new PosFormField(QStringLiteral("SMTP Host"));
    m_host = host->lineEdit();
    m_host->setObjectName(QStringLiteral("emailHost"));
    columnOf(smtpCard)->addWidget(host);
    auto *portLine = new QHBoxLayout;
    portLine->setSpacing(12);
    auto *port = new PosFormField(QStringLiteral("المنفذ"));
    m_port = port->lineEdit();
    m_port->setObjectName(QStringLiteral("emailPort"));
    m_port->setText(QString::number(defaultPort));
    portLine->addWidget(port, 1);
    m_encryptionChoice->setObjectName(QStringLiteral("emailEncryption"));
    portLine->addWidget(new PosFormField(QStringLiteral("التشفير"), m_encryptionChoice, nullptr),
                        1);
    columnOf(smtpCard)->addLayout(portLine);
    m_enabled->setObjectName(QStringLiteral("emailEnabled"));
    m_enabled->setChecked(true);
    columnOf(smtpCard)->addWidget(m_enabled);
    column->addWidget(smtpCard);

    // 5. Test and save.
    PosOutlinedCard *testCard = section(nullptr, QStringLiteral("4) اختبار وتفعيل"));
    auto *testEmail = new PosFormField(QStringLiteral("إرسال اختبار إلى"));
    m_testEmail = testEmail->lineEdit();
    m_testEmail->setObjectName(QStringLiteral("emailTestAddress"));
    columnOf(testCard)->addWidget(testEmail);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    m_save->setObjectName(QStringLiteral("emailSave"));
    m_test->setObjectName(QStringLiteral("emailTest"));
    buttons->addWidget(m_save, 1);
    buttons->addWidget(m_test, 1);
    columnOf(testCard)->addLayout(buttons);
    column->addWidget(testCard);

    // 6. The mail board.
    PosOutlinedCard *boardCard = section(nullptr, QStringLiteral("لوحة البريد"));
    m_figures->setObjectName(QStringLiteral("emailFigures"));
    m_figures->setTextFormat(Qt::PlainText);
    m_figures->setWordWrap(true);
    m_lastEmail->setObjectName(QStringLiteral("emailLastMessage"));
    m_lastEmail->setTextFormat(Qt::PlainText);
    m_lastEmail->setWordWrap(true);
    m_logs->setObjectName(QStringLiteral("emailLogs"));
    columnOf(boardCard)->addWidget(m_figures);
    columnOf(boardCard)->addWidget(m_lastEmail);
    columnOf(boardCard)->addWidget(m_logs, 0, Qt::AlignLeading);
    column->addWidget(boardCard);

    // 7. The automatic reports.
    PosOutlinedCard *scheduleCard = section(nullptr);
    auto *scheduleHead = new QHBoxLayout;
    scheduleHead->addWidget(AddonHubParts::heading(QStringLiteral("التقارير التلقائية")), 1);
    m_addSchedule->setObjectName(QStringLiteral("emailAddSchedule"));
    scheduleHead->addWidget(m_addSchedule);
    columnOf(scheduleCard)->addLayout(scheduleHead);
    m_noSchedules->setObjectName(QStringLiteral("emailNoSchedules"));
    m_noSchedules->setProperty("posVariant", QStringLiteral("muted"));
    columnOf(scheduleCard)->addWidget(m_noSchedules);
    m_scheduleList->setObjectName(QStringLiteral("emailSchedules"));
    m_scheduleList->setModel(m_schedules);
    auto *scheduleCards = new PosCardDelegate(m_scheduleList, [](const QJsonObject &row) {
        PosCard card;
        card.icon = QStringLiteral("schedule");
        card.iconSize = 22;
        card.title.text = scheduleTitle(row);
        card.title.font = PosTheme::font(14, QFont::Bold);
        PosCard::Text state;
        state.text = row.value(QLatin1String("is_enabled")) == QJsonValue(true)
                         ? QStringLiteral("مفعّل")
                         : QStringLiteral("متوقف");
        state.font = PosTheme::font(12);
        state.color = PosTint(&PosColors::muted);
        card.lines.append(state);
        card.action = QStringLiteral("حذف");
        card.actionIcon = QStringLiteral("delete");
        card.actionColor = PosTint(&PosColors::accent);
        return card;
    });
    m_scheduleList->setItemDelegate(scheduleCards);
    m_scheduleList->setFrameShape(QFrame::NoFrame);
    m_scheduleList->setSelectionMode(QAbstractItemView::NoSelection);
    m_scheduleList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scheduleList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scheduleList->setResizeMode(QListView::Adjust);
    m_scheduleList->viewport()->setAutoFillBackground(false);
    m_scheduleList->setStyleSheet(QStringLiteral("background: transparent;"));
    columnOf(scheduleCard)->addWidget(m_scheduleList);
    m_sendNow->setObjectName(QStringLiteral("emailSendNow"));
    columnOf(scheduleCard)->addWidget(m_sendNow, 0, Qt::AlignLeading);
    column->addWidget(scheduleCard);
    column->addStretch(1);

    m_stack->addWidget(scrollable(content));
    body()->addWidget(m_stack, 1);

    connect(m_retry, &QAbstractButton::clicked, this, &EmailHubScreen::load);
    connect(m_providers, &PosChoiceChips::chosen, this, [this](const QString &code) {
        applyProviderPreset(code);
        render();
    });
    connect(m_changePasswordButton, &QAbstractButton::clicked, this, [this] {
        m_changePassword = true;
        render();
        m_password->setFocus();
    });
    connect(m_port, &QLineEdit::textEdited, this, &EmailHubScreen::portEdited);
    connect(m_encryptionChoice, &QComboBox::activated, this, [this](int index) {
        m_encryption = m_encryptionChoice->itemData(index).toString();
    });
    connect(m_save, &QAbstractButton::clicked, this, &EmailHubScreen::save);
    connect(m_test, &QAbstractButton::clicked, this, &EmailHubScreen::test);
    connect(m_logs, &QAbstractButton::clicked, this, &EmailHubScreen::showLogs);
    connect(m_addSchedule, &QAbstractButton::clicked, this, &EmailHubScreen::addSchedule);
    connect(m_sendNow, &QAbstractButton::clicked, this, &EmailHubScreen::sendNow);
    connect(scheduleCards, &PosCardDelegate::actionClicked, this, [this](const QModelIndex &index) {
        const std::optional<qint64> id
            = posWholeNumber(m_schedules->row(index.row()).value(QLatin1String("id")));
        // The click lands inside the list that the reload refills: act after the event.
        if (id)
            QMetaObject::invokeMethod(
                this, [this, id] { deleteSchedule(*id); }, Qt::QueuedConnection);
    });
    // The password goes with the hub, whichever way it closes.
    connect(this, &PosModalOverlay::finished, this, &EmailHubScreen::wipePassword);
    PosTheme::whenChanged(this, [this] { render(); });
    render();
    load();
}

EmailHubScreen::~EmailHubScreen()
{
    disconnect(this, &PosModalOverlay::finished, this, nullptr);
    wipePassword();
}

void EmailHubScreen::wipePassword()
{
    static_cast<PosSecretEdit *>(m_password)->wipe();
}

QString EmailHubScreen::statusLabelOf(const QString &status)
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

QColor EmailHubScreen::statusColorOf(const QString &status)
{
    if (status == QLatin1String("connected"))
        return PosTheme::colors().brand;
    if (status == QLatin1String("failed"))
        return PosTheme::colors().accent;
    if (status == QLatin1String("needs_setup"))
        return PosTheme::colors().secondary;
    return PosTheme::colors().statusGrey;
}

QString EmailHubScreen::scheduleTitle(const QJsonObject &schedule)
{
    return textOf(schedule.value(QLatin1String("report_type"))) + QStringLiteral(" · ")
           + textOf(schedule.value(QLatin1String("frequency"))) + QStringLiteral(" @ ")
           + textOf(schedule.value(QLatin1String("send_time")));
}

void EmailHubScreen::load()
{
    reload({});
}

void EmailHubScreen::reload(std::function<void()> done)
{
    // Only the latest load fills the form; an older one still running is dropped.
    const int serial = ++m_loadSerial;
    m_loading = true;
    m_error.clear();
    render();
    m_api->emailOverview().then(
        this,
        [this, serial, done](const QJsonObject &answer) {
            if (serial != m_loadSerial)
                return;
            // The form saves what it shows: a refused or malformed read is a failure, never
            // a preset that a save would send over the store's real settings.
            const PosAnswer envelope(answer);
            if (!envelope.isAccepted(PosAnswer::Data::object)) {
                m_error = PosErrorText::ofRefusal(envelope, PosErrorText::unreadableAnswerText());
            } else {
                m_data = *envelope.dataObject();
                applySettings(objectOf(m_data.value(QLatin1String("settings"))));
            }
            m_loading = false;
            render();
            if (done)
                done();
        },
        [this, serial, done](const PosApiError &error) {
            if (serial != m_loadSerial)
                return;
            m_error = PosErrorText::ofMessageFirst(error);
            m_loading = false;
            render();
            if (done)
                done();
        });
}

void EmailHubScreen::applySettings(const QJsonObject &settings)
{
    if (settings.isEmpty()) {
        applyProviderPreset(QStringLiteral("gmail"));
        return;
    }
    m_provider = textOf(settings.value(QLatin1String("provider")), QStringLiteral("gmail"));
    m_fromEmail->setText(textOf(settings.value(QLatin1String("from_email"))));
    m_host->setText(textOf(settings.value(QLatin1String("smtp_host"))));
    m_port->setText(
        textOf(settings.value(QLatin1String("smtp_port")), QString::number(defaultPort)));
    m_encryption = textOf(settings.value(QLatin1String("smtp_encryption")), QStringLiteral("tls"));
    m_username->setText(textOf(settings.value(QLatin1String("smtp_username"))));
    m_fromName->setText(textOf(settings.value(QLatin1String("from_name"))));
    QStringList recipients;
    const QJsonValue given = settings.value(QLatin1String("additional_recipients"));
    if (given.isArray()) {
        for (const QJsonValue &entry : given.toArray()) {
            if (const std::optional<QString> text = posText(entry))
                recipients.append(*text);
        }
    } else if (const std::optional<QString> text = posText(given)) {
        recipients.append(*text);
    }
    m_recipients->setText(recipients.join(QStringLiteral(", ")));
    m_passwordConfigured = settings.value(QLatin1String("password_configured")) == QJsonValue(true);
    m_enabled->setChecked(settings.value(QLatin1String("is_enabled")) != QJsonValue(false));
    m_changePassword = !m_passwordConfigured;
    m_testEmail->setText(m_fromEmail->text());
    lockHost();
}

void EmailHubScreen::lockHost()
{
    // Judged when the form is filled, not on every keystroke, so typing into an empty host
    // of a preset provider does not take the field away mid-word.
    const bool preset
        = m_provider == QLatin1String("gmail") || m_provider == QLatin1String("outlook");
    m_hostLocked = preset && !m_host->text().isEmpty();
}

void EmailHubScreen::applyProviderPreset(const QString &code)
{
    m_provider = code;
    const auto locked = qScopeGuard([this] { lockHost(); });
    for (const QJsonObject &preset : objectsOf(m_data.value(QLatin1String("providers")))) {
        if (textOf(preset.value(QLatin1String("code"))) != code)
            continue;
        const std::optional<QString> host = posText(preset.value(QLatin1String("host")));
        if (!host)
            break;
        m_host->setText(*host);
        m_port->setText(textOf(preset.value(QLatin1String("port")), QString::number(defaultPort)));
        m_encryption = textOf(preset.value(QLatin1String("encryption")), QStringLiteral("tls"));
        return;
    }
    const QString builtIn = PosClientConfig::smtpPresetHost(code);
    if (builtIn.isEmpty())
        return;
    m_host->setText(builtIn);
    m_port->setText(QString::number(defaultPort));
    m_encryption = QStringLiteral("tls");
}

void EmailHubScreen::portEdited(const QString &text)
{
    const QString port = text.trimmed();
    if (port == QLatin1String("465"))
        m_encryption = QStringLiteral("ssl");
    else if (port == QLatin1String("587"))
        m_encryption = QStringLiteral("tls");
    render();
}

PosJsonObject EmailHubScreen::settingsBody() const
{
    bool whole = false;
    const qint64 port = m_port->text().trimmed().toLongLong(&whole);
    const QString from = m_fromEmail->text().trimmed();
    const QString username = m_username->text().trimmed();
    PosJsonObject body{
        {QStringLiteral("provider"), m_provider},
        {QStringLiteral("smtp_host"), m_host->text().trimmed()},
        {QStringLiteral("smtp_port"), whole ? port : qint64(defaultPort)},
        {QStringLiteral("smtp_encryption"), m_encryption},
        {QStringLiteral("smtp_username"), username.isEmpty() ? from : username},
        {QStringLiteral("from_email"), from},
        {QStringLiteral("from_name"), m_fromName->text().trimmed()},
        {QStringLiteral("additional_recipients"), m_recipients->text().trimmed()},
        {QStringLiteral("is_enabled"), m_enabled->isChecked()},
    };
    // Sent exactly as typed, and only while the field is shown.
    if (passwordShown())
        body.insert(QStringLiteral("smtp_password"), m_password->text());
    return body;
}

void EmailHubScreen::save()
{
    // Only a form filled from an accepted read is saved.
    if (m_saving || m_loading || !m_error.isEmpty())
        return;
    saveThen({});
}

void EmailHubScreen::saveThen(std::function<void()> done)
{
    m_saving = true;
    render();
    m_api->emailUpdateSettings(settingsBody())
        .then(
            this,
            [this, done](const QJsonObject &answer) {
                const PosAnswer envelope(answer);
                if (envelope.isRefusal()) {
                    // As a failed save: the form keeps what was typed.
                    PosMessageBar::show(
                        this, PosErrorText::ofRefusal(envelope, QStringLiteral("تعذر الحفظ")));
                    m_saving = false;
                    render();
                    if (done)
                        done();
                    return;
                }
                PosMessageBar::show(this, QStringLiteral("تم حفظ إعدادات البريد"));
                reload([this, done] {
                    m_saving = false;
                    render();
                    if (done)
                        done();
                });
            },
            [this, done](const PosApiError &error) {
                // The form keeps what was typed: no reload.
                PosMessageBar::show(this, PosErrorText::ofMessageFirst(error));
                m_saving = false;
                render();
                if (done)
                    done();
            });
}

void EmailHubScreen::test()
{
    if (m_testing || m_saving || m_loading || !m_error.isEmpty())
        return;
    m_testing = true;
    const QString address = m_testEmail->text().trimmed();
    // The test goes on after a failed save; the server tests what it holds.
    saveThen([this, address] {
        m_testing = true;
        render();
        m_api->emailTest(address).then(
            this,
            [this](const QJsonObject &answer) {
                const PosAnswer envelope(answer);
                PosMessageBar::show(
                    this,
                    envelope.isRefusal()
                        ? PosErrorText::ofRefusal(envelope, QStringLiteral("فشل الاختبار"))
                        : envelope.message().value_or(QStringLiteral("تم الاختبار")));
                reload([this] {
                    m_testing = false;
                    render();
                });
            },
            [this](const PosApiError &error) {
                PosMessageBar::show(this, PosErrorText::ofMessageFirst(error));
                reload([this] {
                    m_testing = false;
                    render();
                });
            });
    });
}

QList<std::pair<QString, QString>> EmailHubScreen::reportTypes() const
{
    QList<std::pair<QString, QString>> types;
    for (const QJsonObject &type : objectsOf(m_data.value(QLatin1String("report_types")))) {
        const QString code = textOf(type.value(QLatin1String("code")));
        types.append({code, textOf(type.value(QLatin1String("label")), code)});
    }
    return types;
}

QString EmailHubScreen::firstReportType() const
{
    const auto types = reportTypes();
    return types.isEmpty() ? QStringLiteral("daily") : types.first().first;
}

void EmailHubScreen::sendNow()
{
    auto *dialog = new PosDialog(hostWindow(), QStringLiteral("إرسال تقرير الآن"));
    dialog->setObjectName(QStringLiteral("emailSendNowDialog"));
    QComboBox *type = choiceBox(reportTypes(), firstReportType());
    type->setObjectName(QStringLiteral("emailReportType"));
    dialog->body()->addWidget(new PosFormField(QStringLiteral("نوع التقرير"), type, nullptr));
    dialog->addCancelButton(QStringLiteral("إلغاء"));
    dialog->addConfirmButton(QStringLiteral("إرسال"), QStringLiteral("send"));
    const QString first = firstReportType();
    connect(
        dialog, &PosModalOverlay::finished, this, [this, type, first](PosModalOverlay::Result r) {
            if (r != PosModalOverlay::Result::yes || !isOpen())
                return;
            const QString chosen
                = type->currentIndex() >= 0 ? type->currentData().toString() : first;
            m_api
                ->emailSendReport(PosJsonObject{{QStringLiteral("report_type"), chosen},
                                                {QStringLiteral("attach_csv"), true}})
                .then(
                    this,
                    [this](const QJsonObject &answer) {
                        const PosAnswer envelope(answer);
                        PosMessageBar::show(
                            this,
                            envelope.isRefusal()
                                ? PosErrorText::ofRefusal(envelope, PosErrorText::unexpectedText())
                                : QStringLiteral("تمت جدولة إرسال التقرير"));
                    },
                    [this](const PosApiError &error) {
                        PosMessageBar::show(this, PosErrorText::ofMessageFirst(error));
                    });
        });
    dialog->open();
}

void EmailHubScreen::addSchedule()
{
    auto *dialog = new PosDialog(hostWindow(), QStringLiteral("جدولة تقرير"));
    dialog->setObjectName(QStringLiteral("emailScheduleDialog"));
    QComboBox *type = choiceBox(reportTypes(), firstReportType());
    type->setObjectName(QStringLiteral("emailScheduleType"));
    QComboBox *frequency = choiceBox(frequencies(), QStringLiteral("daily"));
    frequency->setObjectName(QStringLiteral("emailScheduleFrequency"));
    auto *time = new PosFormField(QStringLiteral("الوقت HH:MM"));
    time->lineEdit()->setObjectName(QStringLiteral("emailScheduleTime"));
    time->lineEdit()->setText(QStringLiteral("23:00"));
    dialog->body()->addWidget(new PosFormField(QStringLiteral("نوع التقرير"), type, nullptr));
    dialog->body()->addWidget(new PosFormField(QStringLiteral("التكرار"), frequency, nullptr));
    dialog->body()->addWidget(time);
    dialog->addCancelButton(QStringLiteral("إلغاء"));
    dialog->addConfirmButton(QStringLiteral("حفظ"), QStringLiteral("save"));
    const QString first = firstReportType();
    connect(dialog,
            &PosModalOverlay::finished,
            this,
            [this, type, frequency, time, first](PosModalOverlay::Result r) {
                if (r != PosModalOverlay::Result::yes || !isOpen())
                    return;
                const PosJsonObject body{
                    {QStringLiteral("report_type"),
                     type->currentIndex() >= 0 ? type->currentData().toString() : first},
                    {QStringLiteral("frequency"), frequency->currentData().toString()},
                    {QStringLiteral("send_time"), time->text().trimmed()},
                    {QStringLiteral("is_enabled"), true},
                    {QStringLiteral("attach_csv"), true},
                };
                m_api->emailCreateSchedule(body).then(
                    this,
                    [this](const QJsonObject &answer) {
                        const PosAnswer envelope(answer);
                        if (envelope.isRefusal()) {
                            PosMessageBar::show(
                                this,
                                PosErrorText::ofRefusal(envelope, PosErrorText::unexpectedText()));
                            return;
                        }
                        load();
                    },
                    [this](const PosApiError &error) {
                        PosMessageBar::show(this, PosErrorText::ofMessageFirst(error));
                    });
            });
    dialog->open();
}

void EmailHubScreen::deleteSchedule(qint64 id)
{
    // A second press while the first delete runs sends nothing more.
    if (m_deletingSchedules.contains(id))
        return;
    m_deletingSchedules.insert(id);
    m_api->emailDeleteSchedule(id).then(
        this,
        [this, id](const QJsonObject &answer) {
            m_deletingSchedules.remove(id);
            const PosAnswer envelope(answer);
            if (envelope.isRefusal())
                PosMessageBar::show(
                    this, PosErrorText::ofRefusal(envelope, PosErrorText::unexpectedText()));
            load();
        },
        [this, id](const PosApiError &error) {
            m_deletingSchedules.remove(id);
            // Said, then the list as the server holds it.
            PosMessageBar::show(this, PosErrorText::ofMessageFirst(error));
            load();
        });
}

void EmailHubScreen::showLogs()
{
    m_api->emailLogs().then(
        this,
        [this](const QJsonObject &answer) {
            if (!isOpen())
                return;
            const QList<QJsonObject> rows
                = objectsOf(objectOf(PosAnswer(answer).data()).value(QLatin1String("items")));
            auto *dialog = new PosDialog(hostWindow(), QStringLiteral("سجل البريد"));
            dialog->setObjectName(QStringLiteral("emailLogDialog"));
            dialog->setContentWidth(480);
            auto *list = new QListView;
            list->setObjectName(QStringLiteral("emailLogList"));
            list->setFixedSize(480, 360);
            list->setFrameShape(QFrame::NoFrame);
            // The card paints behind the rows: a viewport filling itself is left out of the
            // window's repaint under the card's graphics effect, and shows the hub behind the
            // dialog until something else repaints there.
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
                card.title.text = textOf(row.value(QLatin1String("subject")));
                card.title.font = PosTheme::font(14, QFont::Bold);
                PosCard::Text line;
                line.text = textOf(row.value(QLatin1String("status")), QStringLiteral("—"))
                            + QStringLiteral(" · ")
                            + textOf(row.value(QLatin1String("recipient")), QStringLiteral("—"));
                line.font = PosTheme::font(12);
                line.color = PosTint(&PosColors::muted);
                card.lines.append(line);
                card.padding = QMargins(12, 8, 12, 8);
                return card;
            }));
            dialog->body()->addWidget(list);
            dialog->addCancelButton(QStringLiteral("إغلاق"));
            dialog->open();
        },
        [this](const PosApiError &error) {
            PosMessageBar::show(this, PosErrorText::ofMessageFirst(error));
        });
}

void EmailHubScreen::render()
{
    m_spinner->setColor(PosTheme::colors().brand);
    AddonHubParts::showLoadState(m_stack, m_errorLabel, m_loading, m_error);

    const QJsonObject settings = objectOf(m_data.value(QLatin1String("settings")));
    const QString status
        = textOf(m_data.value(QLatin1String("connection_status")), QStringLiteral("inactive"));
    m_statusDot->setPixmap(AddonHubParts::statusDot(statusColorOf(status), devicePixelRatioF()));
    m_statusLabel->setText(QStringLiteral("حالة الخدمة: ") + statusLabelOf(status));
    m_lastTest->setText(QStringLiteral("آخر اختبار: ")
                        + posIsolateLtrRuns(textOf(settings.value(QLatin1String("last_tested_at")),
                                                   QStringLiteral("—"))));

    const bool gmail = m_provider == QLatin1String("gmail");
    m_providers->setCurrent(m_provider);
    m_gmailNote->setVisible(gmail);
    m_passwordField->setVisible(passwordShown());
    static_cast<PosFormField *>(m_passwordField)
        ->setCaption(gmail ? QStringLiteral("App Password") : QStringLiteral("كلمة المرور"));
    m_passwordSet->setVisible(!passwordShown());

    m_host->setEnabled(!m_hostLocked);
    m_encryptionChoice->setCurrentIndex(m_encryptionChoice->findData(m_encryption));

    m_save->setBusy(m_saving);
    m_test->setBusy(m_testing);
    m_save->setFillColor(PosTheme::colors().brand);

    const QJsonObject stats = objectOf(m_data.value(QLatin1String("stats")));
    const auto figure = [&stats](const char *key) {
        return textOf(stats.value(QLatin1String(key)), QStringLiteral("0"));
    };
    m_figures->setText(QStringLiteral("مرسل اليوم: ") + figure("sent_today")
                       + QStringLiteral(" · هذا الشهر: ") + figure("sent_month")
                       + QStringLiteral(" · فشل (30 يوم): ") + figure("failed_30d"));
    const QJsonObject last = objectOf(m_data.value(QLatin1String("last_email")));
    m_lastEmail->setVisible(!last.isEmpty());
    m_lastEmail->setText(QStringLiteral("آخر رسالة: ")
                         + textOf(last.value(QLatin1String("subject"))) + QStringLiteral(" (")
                         + textOf(last.value(QLatin1String("status"))) + QStringLiteral(")"));

    const QList<QJsonObject> schedules = objectsOf(m_data.value(QLatin1String("schedules")));
    m_schedules->setRows(schedules);
    m_noSchedules->setVisible(schedules.isEmpty());
    m_scheduleList->setVisible(!schedules.isEmpty());
    fitSchedules();
    // Once the shown page has its width, the rows are measured again.
    QTimer::singleShot(0, this, &EmailHubScreen::fitSchedules);
}

void EmailHubScreen::fitSchedules()
{
    // The list lies in the scrolling column: it takes the height of its rows, never scrolls.
    int height = 0;
    for (int i = 0; i < m_schedules->rowCount(); ++i)
        height += m_scheduleList->sizeHintForRow(i);
    m_scheduleList->setFixedHeight(height + 2);
}
