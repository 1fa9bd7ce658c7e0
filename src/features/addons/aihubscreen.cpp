/*
 * Runs a chat with the server's AI assistant and a form for its settings, as two tabs of one panel
 * dialog. load() fetches the overview, readSettings() fills the form from it, and render() brings
 * the widgets in line with the members, so handlers change members first and call render()
 * afterwards. send() lists the user's message at once, posts it with the conversation id, the
 * picture and the branch scope, then lists the reply or the failure. A picked picture is read and
 * encoded on a worker thread, and its result comes back to the dialog's own thread before a member
 * or widget is touched.
 */
#include "features/addons/aihubscreen.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/api/poserrortext.h"
#include "core/theme/postheme.h"
#include "core/utils/postext.h"
#include "features/addons/addonhubparts.h"
#include "features/addons/aimessagedelegate.h"
#include "shared/widgets/posfiledialog.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/posmessagebar.h"
#include "shared/widgets/posrowmodel.h"
#include "shared/widgets/posspinner.h"
#include "shared/widgets/posspinnerpage.h"
#include "shared/widgets/posswitch.h"
#include "shared/widgets/postextbutton.h"
#include "state/branchprovider.h"

#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// What reading a picked photo gave: its Base64 text, or why there is none.
struct ImageRead
{
    // Empty when the file could not be opened, was too large or holds no bytes; tooLarge tells the
    // second case apart.
    QByteArray base64;
    bool tooLarge = false;
};

// Runs on a worker thread: reads at most one byte past the limit, so a file that grew after
// it was picked is still refused without being read whole.
ImageRead readImage(const QString &path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Refuses by the reported size first, before any bytes are loaded.
    if (file.size() > limit)
        return {{}, true};
    // With a limit of 100, a file of 100 bytes is returned whole and accepted, while one that has
    // grown to 500 gives 101 bytes and is refused.
    const QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit)
        return {{}, true};
    // Base64 makes 4 characters from each 3 bytes, so the text is about a third longer than the
    // file.
    return {bytes.toBase64(), false};
}

QString tooLargeText()
{
    return QStringLiteral("حجم الصورة أكبر من 10 ميغابايت؛ اختر صورة أصغر");
}

// Lets callers look up keys without checking the type first: on an empty object each lookup is
// undefined, and the caller's fallback applies.
QJsonObject objectOrEmpty(const QJsonValue &value)
{
    return value.isObject() ? value.toObject() : QJsonObject();
}

// Takes a value label made by the caller and moves it into the row. The caller keeps the pointer,
// because render() fills in the text later.
QWidget *kvRow(const QString &label, QLabel *value)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    auto *caption = new QLabel(label, row);
    caption->setFixedWidth(160);
    caption->setProperty("posVariant", QStringLiteral("muted"));
    layout->addWidget(caption);
    value->setParent(row);
    value->setFont(PosTheme::font(14, QFont::Bold));
    layout->addWidget(value, 1);
    return row;
}

} // namespace

// Builds both tabs, connects them, then renders and loads. The order matters: render() writes to
// four entries of m_rowValues, which exist only after buildSettingsTab() has run.
AiHubScreen::AiHubScreen(QWidget *window,
                         PosApi *api,
                         BranchProvider *branches,
                         bool startOnSettings)
    : PosPanelDialog(
        window, QStringLiteral("psychology"), QStringLiteral("الذكاء الاصطناعي"), hubSize)
    , m_api(api)
    , m_branches(branches)
    , m_tabs(new QTabWidget)
    , m_stack(new QStackedWidget(card()))
    , m_spinner(new PosSpinner)
    , m_errorLabel(new QLabel)
    , m_clear(new PosTextButton(QStringLiteral("مسح المحادثة")))
    , m_warning(new QLabel(QStringLiteral("مفتاح Gemini غير مهيأ على الخادم. تواصل مع الدعم.")))
    , m_list(new QListView)
    , m_model(new PosRowModel(this))
    , m_attachmentRow(new QWidget)
    , m_attachmentLabel(new QLabel)
    , m_image(new PosIconButton(QStringLiteral("image")))
    , m_question(new QLineEdit)
    , m_send(new PosFilledButton(QStringLiteral("إرسال"), QString()))
    , m_sendSpinner(new PosSpinner(m_send))
    , m_enabled(new PosSwitch(QStringLiteral("تفعيل المساعد")))
    , m_network(new PosSwitch(QStringLiteral("المشاركة في شبكة توفر الأدوية")))
    , m_phone(new PosSwitch(QStringLiteral("عرض رقم الاتصال في الشبكة")))
    , m_area(new QLineEdit)
    , m_save(new PosFilledButton(QStringLiteral("حفظ الإعدادات"), QStringLiteral("save")))
{
    setObjectName(QStringLiteral("aiHub"));
    setHeaderTint(PosTint(&PosColors::secondary));
    setSubtitle(headerSubtitle({}));
    setWindowMargin(24);

    m_stack->addWidget(new PosSpinnerPage(m_spinner));
    m_errorLabel->setObjectName(QStringLiteral("aiError"));
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setTextFormat(Qt::PlainText);

    m_tabs->addTab(buildChatTab(), QStringLiteral("المساعد"));
    QScrollArea *scroll = scrollable(buildSettingsTab());
    m_tabs->addTab(scroll, QStringLiteral("الإعدادات"));
    // Index 0 is the conversation and 1 the settings; load() relies on this when it decides about
    // the focus.
    m_tabs->setCurrentIndex(startOnSettings ? 1 : 0);
    // Opened on the conversation, the hub takes the question at once.
    if (!startOnSettings)
        setFocusTarget(m_question);

    m_stack->addWidget(m_errorLabel);
    m_stack->addWidget(m_tabs);
    body()->addWidget(m_stack, 1);

    connect(m_clear, &QAbstractButton::clicked, this, &AiHubScreen::clear);
    connect(m_image, &QAbstractButton::clicked, this, &AiHubScreen::pickImage);
    // Return and the send button share send(), which makes its own checks, so a Return while the
    // button is disabled does no harm.
    connect(m_question, &QLineEdit::returnPressed, this, &AiHubScreen::send);
    connect(m_send, &QAbstractButton::clicked, this, &AiHubScreen::send);
    connect(m_save, &QAbstractButton::clicked, this, &AiHubScreen::saveSettings);
    // The phone switch and the area field depend on this switch. toggled is also emitted by
    // setChecked() in readSettings(), so render() can run there while m_loading is still true.
    connect(m_network, &QAbstractButton::toggled, this, &AiHubScreen::render);
    PosTheme::whenChanged(this, [this] { render(); });
    render();
    load();
}

// The assistant tab: the clear button, the key warning, the conversation, then the question.
QWidget *AiHubScreen::buildChatTab()
{
    auto *chat = new QWidget;
    auto *chatColumn = new QVBoxLayout(chat);
    chatColumn->setContentsMargins(0, 10, 0, 0);
    chatColumn->setSpacing(8);
    auto *clearRow = new QHBoxLayout;
    m_clear->setObjectName(QStringLiteral("aiClear"));
    clearRow->addWidget(m_clear);
    clearRow->addStretch(1);
    chatColumn->addLayout(clearRow);
    m_warning->setObjectName(QStringLiteral("aiWarning"));
    m_warning->setWordWrap(true);
    // A palette holds a fixed colour, so it is set now and again after each theme change.
    const auto paintWarning = [this] {
        QPalette orange = m_warning->palette();
        orange.setColor(QPalette::WindowText, PosTheme::colors().accentText);
        m_warning->setPalette(orange);
    };
    paintWarning();
    PosTheme::whenChanged(m_warning, paintWarning);
    chatColumn->addWidget(m_warning);
    m_list->setObjectName(QStringLiteral("aiMessages"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new AiMessageDelegate(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // Messages can be taller than the view; scrolling by pixel lets a long one be read through
    // instead of jumping from item to item.
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Lays the messages out again when the list changes its width, since wrapped text then needs
    // another height.
    m_list->setResizeMode(QListView::Adjust);
    m_list->setWordWrap(true);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("background: transparent;"));
    chatColumn->addWidget(m_list, 1);
    buildAttachmentRow();
    chatColumn->addWidget(m_attachmentRow);
    chatColumn->addLayout(buildInputRow());
    return chat;
}

// The chosen picture's name, with a button that drops it.
void AiHubScreen::buildAttachmentRow()
{
    auto *attachmentLayout = new QHBoxLayout(m_attachmentRow);
    attachmentLayout->setContentsMargins(0, 0, 0, 0);
    m_attachmentLabel->setObjectName(QStringLiteral("aiAttachment"));
    // A file name is shown as it is, even when it contains characters that look like markup.
    m_attachmentLabel->setTextFormat(Qt::PlainText);
    attachmentLayout->addWidget(m_attachmentLabel);
    auto *drop = new PosIconButton(QStringLiteral("close"), m_attachmentRow);
    drop->setObjectName(QStringLiteral("aiDropAttachment"));
    drop->setSide(28);
    drop->setIconPixelSize(16);
    drop->setToolTip(QStringLiteral("إزالة المرفق"));
    attachmentLayout->addWidget(drop);
    attachmentLayout->addStretch(1);
    connect(drop, &QAbstractButton::clicked, this, &AiHubScreen::dropAttachment);
}

// The picture button, the question and the send button.
QHBoxLayout *AiHubScreen::buildInputRow()
{
    auto *inputRow = new QHBoxLayout;
    inputRow->setSpacing(8);
    m_image->setObjectName(QStringLiteral("aiAttach"));
    m_image->setToolTip(QStringLiteral("إرفاق صورة"));
    m_image->setSide(44);
    m_image->setIconPixelSize(22);
    inputRow->addWidget(m_image);
    m_question->setObjectName(QStringLiteral("aiQuestion"));
    m_question->setPlaceholderText(QStringLiteral("مثال: شكد عندي باراسيتامول؟"));
    m_question->setMinimumHeight(44);
    inputRow->addWidget(m_question, 1);
    m_send->setObjectName(QStringLiteral("aiSend"));
    // Keeps the button from shrinking when render() takes its text away to show the spinner.
    m_send->setMinimumWidth(96);
    m_sendSpinner->setColor(PosTheme::colors().onBrand);
    // The spinner is a child of the button and outside any layout; render() shows it and works out
    // its place.
    m_sendSpinner->hide();
    inputRow->addWidget(m_send);
    return inputRow;
}

// The settings tab: the provider's figures, then the assistant's and the network's switches.
QWidget *AiHubScreen::buildSettingsTab()
{
    auto *settings = new QWidget;
    settings->setAutoFillBackground(false);
    auto *settingsColumn = new QVBoxLayout(settings);
    settingsColumn->setContentsMargins(0, 12, 8, 0);
    settingsColumn->setSpacing(10);
    auto *providerHeading = new QLabel(QStringLiteral("مزود الذكاء الاصطناعي"));
    providerHeading->setFont(PosTheme::font(16, QFont::ExtraBold));
    settingsColumn->addWidget(providerHeading);
    // The order is fixed: render() fills these rows by index 0 to 3 and providerRows() repeats the
    // same labels, so a change here has to be made in both.
    for (const char *label : {"AI Provider", "Model", "Connection", "API Configuration"}) {
        auto *value = new QLabel;
        value->setTextFormat(Qt::PlainText);
        m_rowValues.append(value);
        settingsColumn->addWidget(kvRow(QString::fromLatin1(label), value));
    }
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    settingsColumn->addWidget(line);
    m_enabled->setObjectName(QStringLiteral("aiEnabled"));
    // Agrees with readSettings(), which also takes a missing is_enabled as on.
    m_enabled->setChecked(true);
    settingsColumn->addWidget(m_enabled);
    m_network->setObjectName(QStringLiteral("aiNetwork"));
    m_network->setDescription(QStringLiteral(
        "عند التفعيل تظهر كميات مخزونك للمتاجر المشتركة فقط (بدون تكلفة أو أرباح)."));
    settingsColumn->addWidget(m_network);
    m_phone->setObjectName(QStringLiteral("aiNetworkPhone"));
    settingsColumn->addWidget(m_phone);
    auto *areaCaption = new QLabel(QStringLiteral("المنطقة المعروضة في الشبكة"));
    areaCaption->setProperty("posVariant", QStringLiteral("muted"));
    settingsColumn->addWidget(areaCaption);
    m_area->setObjectName(QStringLiteral("aiNetworkArea"));
    m_area->setMinimumHeight(44);
    settingsColumn->addWidget(m_area);
    m_save->setObjectName(QStringLiteral("aiSave"));
    settingsColumn->addWidget(m_save);
    settingsColumn->addStretch(1);
    return settings;
}

int AiHubScreen::currentTab() const
{
    return m_tabs->currentIndex();
}

// Goes by the file name alone, without regard to case: "Photo.PNG" gives image/png. Names ending
// in .jpg or .jpeg, and any other ending, give image/jpeg.
QString AiHubScreen::mimeFromName(const QString &fileName)
{
    const QString name = fileName.toLower();
    if (name.endsWith(QLatin1String(".png")))
        return QStringLiteral("image/png");
    if (name.endsWith(QLatin1String(".webp")))
        return QStringLiteral("image/webp");
    if (name.endsWith(QLatin1String(".gif")))
        return QStringLiteral("image/gif");
    if (name.endsWith(QLatin1String(".bmp")))
        return QStringLiteral("image/bmp");
    return QStringLiteral("image/jpeg");
}

// Optional parts are left out of the body instead of being sent empty, so a first question without
// a picture or branch consists of the message alone.
PosJsonObject AiHubScreen::chatBody(const QString &message,
                                    std::optional<qint64> conversationId,
                                    const std::optional<Attachment> &attachment,
                                    const QJsonObject &branchQuery)
{
    PosJsonObject body{{QStringLiteral("message"), message}};
    // There is no id before the first answer; send() stores the one the server returns and passes
    // it here with the next question.
    if (conversationId)
        body.insert(QStringLiteral("conversation_id"), *conversationId);
    if (attachment) {
        body.insert(QStringLiteral("image_base64"), attachment->base64);
        body.insert(QStringLiteral("image_mime"), attachment->mime);
    }
    // Missing and null both mean that no branch is named, and the key is then left out.
    const QJsonValue branch = branchQuery.value(QLatin1String("pos_pharmacy_branch_id"));
    if (!branch.isUndefined() && !branch.isNull())
        body.insert(QStringLiteral("pos_pharmacy_branch_id"), branch.toInteger());
    // The query form carries the number 1 and the body carries true. toInteger() gives 0 for a
    // missing value, so the key is then not added.
    if (branchQuery.value(QLatin1String("all_branches")).toInteger() == 1)
        body.insert(QStringLiteral("all_branches"), true);
    return body;
}

// The area is trimmed: "  North " is sent as "North", while a field of spaces is sent as an empty
// PosJsonValue instead of an empty text.
PosJsonObject AiHubScreen::settingsBody(bool enabled, bool network, bool phone, const QString &area)
{
    const QString trimmed = area.trimmed();
    return PosJsonObject{
        {QStringLiteral("is_enabled"), enabled},
        {QStringLiteral("allow_network_inventory_search"), network},
        {QStringLiteral("show_network_phone"), phone},
        {QStringLiteral("network_display_area"),
         trimmed.isEmpty() ? PosJsonValue() : PosJsonValue(trimmed)},
    };
}

// An empty overview is allowed: the constructor passes one before anything is loaded, and a fixed
// model name is shown until the server gives its own.
QString AiHubScreen::headerSubtitle(const QJsonObject &overview)
{
    const QJsonObject provider = objectOrEmpty(overview.value(QLatin1String("provider")));
    return QStringLiteral("Google Gemini · ")
           + posText(provider.value(QLatin1String("model")))
                 .value_or(QStringLiteral("gemini-3.5-flash"));
}

// Reads the texts back from the labels, so it returns what is on screen, one "label|value" entry
// for each row, such as "Connection|Connected".
QStringList AiHubScreen::providerRows() const
{
    QStringList rows;
    const QStringList labels{QStringLiteral("AI Provider"),
                             QStringLiteral("Model"),
                             QStringLiteral("Connection"),
                             QStringLiteral("API Configuration")};
    for (int i = 0; i < m_rowValues.size(); ++i)
        rows.append(labels.at(i) + QLatin1Char('|') + m_rowValues.at(i)->text());
    return rows;
}

// An earlier error is cleared before render(), so the spinner replaces it while the new read runs.
void AiHubScreen::load()
{
    m_loading = true;
    m_error.clear();
    render();
    m_api->aiOverview().then(
        this,
        // The settings card saves what it shows: a refused or malformed read shows the failure,
        // never defaults that a save would send over the real settings.
        PosAccept::only(PosAnswer::Data::object, PosErrorText::unreadableAnswerText()),
        [this](const PosAnswer &envelope) {
            // Dereferenced without a check because the rule above accepts only an answer whose
            // data is an object. It is stored first, since readSettings() and render() both read
            // m_overview.
            m_overview = *envelope.dataObject();
            readSettings();
            m_loading = false;
            render();
            // The question field appears with the answer: it takes the focus the hub held
            // while it loaded, unless the user has moved it meanwhile.
            const QWidget *focus = hostWindow() ? hostWindow()->focusWidget() : nullptr;
            // Moves the focus only on the conversation tab, and only if nothing or the hub itself
            // holds it; a field the user has chosen keeps it.
            if (m_tabs->currentIndex() == 0 && (!focus || focus == this))
                askNext();
        },
        [this](const PosApiError &error) {
            // While m_error holds a text, saveSettings() refuses to run, so the form's starting
            // values cannot be sent.
            m_error = PosErrorText::ofMessageFirst(error);
            m_loading = false;
            render();
        });
}

// The defaults differ on purpose: sharing and the phone number are on only for the JSON value
// true, while the assistant is off only for false. Empty settings therefore give the assistant on,
// sharing off, the phone off and no area.
void AiHubScreen::readSettings()
{
    const QJsonObject settings = objectOrEmpty(m_overview.value(QLatin1String("settings")));
    m_network->setChecked(settings.value(QLatin1String("allow_network_inventory_search"))
                          == QJsonValue(true));
    m_phone->setChecked(settings.value(QLatin1String("show_network_phone")) == QJsonValue(true));
    m_area->setText(
        posText(settings.value(QLatin1String("network_display_area"))).value_or(QString()));
    m_enabled->setChecked(settings.value(QLatin1String("is_enabled")) != QJsonValue(false));
}

void AiHubScreen::saveSettings()
{
    // Only switches filled from an accepted read are saved.
    if (m_saving || m_loading || !m_error.isEmpty())
        return;
    // Set before the call and cleared in both outcomes, so a second press cannot send a second
    // save and the button comes back after a failure.
    m_saving = true;
    render();
    // The values are taken at the moment of the press. The phone switch and the area are sent even
    // when sharing is off, so the stored values are not lost by switching it off.
    m_api
        ->aiUpdateSettings(settingsBody(
            m_enabled->isChecked(), m_network->isChecked(), m_phone->isChecked(), m_area->text()))
        .then(
            this,
            PosAccept::unlessRefused(QStringLiteral("تعذر الحفظ")),
            [this](const PosAnswer &envelope) {
                m_saving = false;
                // The provider rows follow the answer; the switches stay as the user set them.
                m_overview = objectOrEmpty(envelope.data());
                render();
                PosMessageBar::show(this, QStringLiteral("تم الحفظ"));
            },
            [this](const PosApiError &error) {
                // The form keeps what the user entered, so the save can be tried again.
                m_saving = false;
                render();
                PosMessageBar::show(this, PosErrorText::ofMessageFirst(error));
            });
}

// Needs a text or a picture, and waits for a picture that is still being read. m_sending keeps it
// to one question at a time.
void AiHubScreen::send()
{
    const QString text = m_question->text().trimmed();
    if (m_sending || isReadingImage() || (text.isEmpty() && !m_attachment))
        return;
    m_sending = true;
    appendMessage(QJsonObject{
        {QStringLiteral("role"), QStringLiteral("user")},
        {QStringLiteral("content"), text.isEmpty() ? QStringLiteral("[صورة منتج]") : text},
        {QStringLiteral("local_image"),
         m_attachment ? QJsonValue(m_attachment->fileName) : QJsonValue(QJsonValue::Null)},
    });
    // Built before the field is cleared and the attachment dropped, because it takes its contents
    // from both.
    const PosJsonObject body
        = chatBody(text, m_conversationId, m_attachment, m_branches->readQueryParams());
    m_question->clear();
    m_attachment.reset();
    render();
    m_api->aiChat(body).then(
        this,
        // A refusal is a failure, told like one, not an empty answer.
        PosAccept::unlessRefused(),
        [this](const PosAnswer &envelope) {
            const QJsonObject data = objectOrEmpty(envelope.data());
            // The id always follows the latest answer. If that has no whole number, the next
            // question goes out without a conversation_id.
            const std::optional<qint64> id
                = posWholeNumber(data.value(QLatin1String("conversation_id")));
            m_conversationId = id;
            appendMessage(objectOrEmpty(data.value(QLatin1String("message"))));
            m_sending = false;
            render();
            askNext();
        },
        [this](const PosApiError &error) {
            // The failure is listed in the conversation, below the question it belongs to, instead
            // of in a passing message bar.
            appendFailure(PosErrorText::ofMessageFirst(error));
            m_sending = false;
            render();
            askNext();
        });
}

// An answer can arrive after the hub was closed or while the settings tab is in front. The field
// is not visible then, and the focus stays where the user put it.
void AiHubScreen::askNext()
{
    // The next question is typed where the last one was.
    if (isOpen() && m_question->isVisible())
        m_question->setFocus(Qt::OtherFocusReason);
}

// m_messages is the full record, and the model is given the whole list each time, so the two
// cannot drift apart.
void AiHubScreen::appendMessage(const QJsonObject &message)
{
    m_messages.append(message);
    m_model->setRows(m_messages);
}

// Uses the same keys as a server message, so the list treats it as an entry of the assistant with
// an error as its source.
void AiHubScreen::appendFailure(const QString &text)
{
    appendMessage(QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                              {QStringLiteral("content"), text},
                              {QStringLiteral("source_label_ar"), QStringLiteral("خطأ")}});
}

// The list is emptied only after the server has accepted; on a failure the messages and the id
// stay, so both sides still agree. Resetting the id makes the next question start a new
// conversation.
void AiHubScreen::clear()
{
    m_api->aiClear(m_conversationId)
        .then(
            this,
            PosAccept::unlessRefused(),
            [this](const QJsonObject &) {
                m_messages.clear();
                m_model->setRows({});
                m_conversationId.reset();
                render();
            },
            [this](const PosApiError &error) {
                PosMessageBar::show(this, PosErrorText::ofMessageFirst(error));
            });
}

// Ignored while a question is on its way. If the dialog returns no path, the picture already
// attached stays.
void AiHubScreen::pickImage()
{
    if (m_sending)
        return;
    // The application's one file dialog: Arabic labels that fit their buttons, right to left.
    PosFileDialog::openFile(
        hostWindow(), imageDialogOptions(), this, [this](const std::optional<QString> &path) {
            if (path)
                attachFile(*path);
        });
}

// The endings match what mimeFromName() can tell apart, with .jpg and .jpeg covered by its
// fallback. A new ending needs a case there too, or it would be sent as JPEG.
PosFileDialog::Options AiHubScreen::imageDialogOptions()
{
    return {QStringLiteral("إرفاق صورة"),
            QStringLiteral("الصور (*.bmp *.gif *.jpeg *.jpg *.png *.webp)")};
}

// The checks come before a new read is started, so a refused path leaves an earlier read and the
// present attachment alone.
void AiHubScreen::attachFile(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return;
    if (info.size() > maxImageBytes) {
        PosMessageBar::show(this, tooLargeText());
        return;
    }
    // Only the latest pick counts: an earlier read still running is dropped with its watcher.
    QObject *step = m_reading.startStep();
    // Stays true when a newer pick replaces a running read: the dropped handler never clears it,
    // and the newest one does.
    m_readingActive = true;
    render();
    auto *watcher = new QFutureWatcher<ImageRead>(step);
    // Connected before setFuture(), so that a very quick read cannot finish unnoticed. With step
    // as its context, the handler goes away together with the step.
    connect(watcher, &QFutureWatcher<ImageRead>::finished, step, [this, watcher, info] {
        const ImageRead read = watcher->result();
        watcher->deleteLater();
        m_readingActive = false;
        // Three outcomes: a file over the limit gives a message, one with contents replaces the
        // attachment, and an empty result leaves the previous attachment in place.
        if (read.tooLarge)
            PosMessageBar::show(this, tooLargeText());
        else if (!read.base64.isEmpty())
            m_attachment = Attachment{
                QString::fromLatin1(read.base64), mimeFromName(info.fileName()), info.fileName()};
        render();
    });
    // The path and the limit are copied for the worker, and readImage() uses no member of the
    // dialog. It can therefore run to its end after the hub or the watcher is gone, and its result
    // is simply dropped.
    watcher->setFuture(QtConcurrent::run(readImage, path, maxImageBytes));
}

void AiHubScreen::dropAttachment()
{
    m_attachment.reset();
    render();
}

// Sets the widgets from the members and starts no request, so it can be called at any time after
// construction and as often as needed.
void AiHubScreen::render()
{
    setSubtitle(headerSubtitle(m_overview));
    m_spinner->setColor(PosTheme::colors().secondary);
    AddonHubParts::showLoadState(m_stack, m_errorLabel, m_loading, m_error);

    // A missing status is read as "inactive", so the key warning stays hidden until the server
    // reports "not_configured".
    const QString status = posText(m_overview.value(QLatin1String("connection_status")))
                               .value_or(QStringLiteral("inactive"));
    m_warning->setVisible(status == QLatin1String("not_configured"));
    m_clear->setEnabled(!m_messages.isEmpty());
    // Sending is held back during a read as well, since the question would otherwise leave without
    // its picture.
    const bool busy = m_sending || isReadingImage();
    m_image->setEnabled(!busy);
    // Held read-only, not disabled, while a question is on its way: the field keeps the focus,
    // so a Return typed meanwhile reaches it (and does nothing) instead of a button of the hub.
    m_question->setReadOnly(m_sending);
    m_send->setEnabled(!busy);
    m_send->setText(m_sending ? QString() : QStringLiteral("إرسال"));
    m_sendSpinner->setVisible(m_sending);
    // Centred again on each call because the button's width can change: a button 96 wide and a
    // spinner 20 wide give x = 38.
    m_sendSpinner->move((m_send->width() - m_sendSpinner->width()) / 2,
                        (m_send->height() - m_sendSpinner->height()) / 2);
    m_send->setFillColor(PosTheme::colors().brand);
    m_attachmentRow->setVisible(m_attachment.has_value() || isReadingImage());
    // A running read is named first, even when an older picture is still attached.
    m_attachmentLabel->setText(isReadingImage() ? QStringLiteral("جاري قراءة الصورة...")
                               : m_attachment ? QStringLiteral("مرفق: ") + m_attachment->fileName
                                              : QString());

    const QJsonObject provider = objectOrEmpty(m_overview.value(QLatin1String("provider")));
    // Rows are addressed by index, in the order buildSettingsTab() created them. Before the
    // overview arrives they show the fallbacks.
    m_rowValues.at(0)->setText(
        posText(provider.value(QLatin1String("name"))).value_or(QStringLiteral("Google Gemini")));
    m_rowValues.at(1)->setText(posText(provider.value(QLatin1String("model")))
                                   .value_or(QStringLiteral("Gemini 3.5 Flash")));
    // The two known codes get a readable text; any other code is shown as the server sent it.
    m_rowValues.at(2)->setText(status == QLatin1String("connected") ? QStringLiteral("Connected")
                               : status == QLatin1String("not_configured")
                                   ? QStringLiteral("Error / Not Configured")
                                   : status);
    m_rowValues.at(3)->setText(m_overview.value(QLatin1String("configured")) == QJsonValue(true)
                                   ? QStringLiteral("Configured")
                                   : QStringLiteral("Not Configured"));
    // Without sharing there is nothing for these two to affect. They are only disabled and keep
    // their values for when sharing is switched on again.
    m_phone->setEnabled(m_network->isChecked());
    m_area->setEnabled(m_network->isChecked());
    m_save->setEnabled(!m_saving);
    m_save->setText(m_saving ? QStringLiteral("جاري الحفظ...") : QStringLiteral("حفظ الإعدادات"));
}
