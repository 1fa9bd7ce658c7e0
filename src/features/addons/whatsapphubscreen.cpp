#include "features/addons/whatsapphubscreen.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/api/poserrortext.h"
#include "core/api/posjson.h"
#include "core/theme/postheme.h"
#include "core/utils/postext.h"
#include "features/addons/addonhubparts.h"
#include "shared/widgets/poscard.h"
#include "shared/widgets/poscarddelegate.h"
#include "shared/widgets/posconfirmdialog.h"
#include "shared/widgets/posdialog.h"
#include "shared/widgets/posdispose.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posflowlayout.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/posmessagebar.h"
#include "shared/widgets/posoutlinedbutton.h"
#include "shared/widgets/posoutlinedcard.h"
#include "shared/widgets/posrowmodel.h"
#include "shared/widgets/posspinner.h"
#include "shared/widgets/posspinnerpage.h"
#include "shared/widgets/possurface.h"
#include "shared/widgets/posswitch.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int infoLabelWidth = 110;

// A value that is absent or null counts as absent; an object or list where one is expected.
bool absent(const QJsonValue &value)
{
    return value.isUndefined() || value.isNull();
}

bool objectOrAbsent(const QJsonValue &value)
{
    return absent(value) || value.isObject();
}

bool listOrAbsent(const QJsonValue &value)
{
    return absent(value) || value.isArray();
}

QJsonObject objectOf(const QJsonValue &value)
{
    return value.isObject() ? value.toObject() : QJsonObject();
}

QString textOf(const QJsonValue &value, const QString &fallback = QString())
{
    return posText(value).value_or(fallback);
}

QColor statusColor(const QString &status)
{
    if (status == QLatin1String("connected"))
        return PosTheme::colors().brand;
    if (status == QLatin1String("waiting_qr"))
        return PosTheme::colors().accent;
    if (status == QLatin1String("logged_out") || status == QLatin1String("expired"))
        return PosTheme::colors().danger;
    return PosTheme::colors().blueGrey;
}

// The band under the header that carries the tabs: the header's deeper green, its labels
// white and the chosen one underlined in the accent orange.
class BandTabBar : public QTabBar
{
public:
    explicit BandTabBar(QWidget *parent = nullptr)
        : QTabBar(parent)
    {
        setExpanding(true);
        setDrawBase(false);
        setDocumentMode(true);
        setUsesScrollButtons(false);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }

protected:
    QSize tabSizeHint(int index) const override
    {
        const int width
            = QFontMetrics(PosTheme::font(14, QFont::ExtraBold)).horizontalAdvance(tabText(index));
        return QSize(width + 32, 46);
    }
    void paintEvent(QPaintEvent *) override
    {
        const PosColors &colors = PosTheme::colors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), colors.brand.darker(130));
        for (int i = 0; i < count(); ++i) {
            const QRect tab = tabRect(i);
            const bool selected = i == currentIndex();
            painter.setFont(PosTheme::font(14, selected ? QFont::ExtraBold : QFont::DemiBold));
            painter.setPen(selected ? colors.onBrand : PosTheme::withOpacity(colors.onBrand, 0.72));
            painter.drawText(tab.adjusted(8, 0, -8, -3), Qt::AlignCenter, tabText(i));
            if (selected) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(colors.accent);
                painter.drawRoundedRect(
                    QRectF(tab.left() + 12, tab.bottom() - 2, tab.width() - 24, 3), 1.5, 1.5);
            }
        }
    }
};

QWidget *infoRow(const QString &label, QLabel *value)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 2, 0, 2);
    auto *caption = new QLabel(label, row);
    caption->setFixedWidth(infoLabelWidth);
    caption->setProperty("posVariant", QStringLiteral("muted"));
    line->addWidget(caption);
    value->setParent(row);
    value->setFont(PosTheme::font(14, QFont::Bold));
    value->setTextFormat(Qt::PlainText);
    line->addWidget(value, 1);
    return row;
}

QListView *cardList(const QString &name)
{
    auto *list = new QListView;
    list->setObjectName(name);
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setResizeMode(QListView::Adjust);
    list->setWordWrap(true);
    list->viewport()->setAutoFillBackground(false);
    list->setStyleSheet(QStringLiteral("background: transparent;"));
    return list;
}

PosCard::Text smallLine(const QString &text)
{
    PosCard::Text line;
    line.text = text;
    line.font = PosTheme::font(12);
    line.color = PosTint(&PosColors::muted);
    return line;
}

QString unreadableText()
{
    return PosErrorText::unreadableAnswerText();
}

} // namespace

WhatsAppHubScreen::WhatsAppHubScreen(QWidget *window, PosApi *api)
    : PosPanelDialog(
        window, QStringLiteral("qr_code_2"), QStringLiteral("واتساب — ربط بالجوال"), hubSize)
    , m_api(api)
    , m_pollTimer(new QTimer(this))
    , m_tabBar(new BandTabBar)
    , m_stack(new QStackedWidget)
    , m_spinner(new PosSpinner)
    , m_errorLabel(new QLabel)
    , m_retry(new PosFilledButton(QStringLiteral("إعادة المحاولة"), QStringLiteral("refresh")))
    , m_pages(new QStackedWidget)
    , m_statusDot(new QLabel)
    , m_statusLabel(new QLabel)
    , m_infoRows(new QWidget)
    , m_lastError(new QLabel)
    , m_qrBlock(new QWidget)
    , m_qrImage(new QLabel)
    , m_connect(
          new PosFilledButton(QStringLiteral("ربط واتساب"), QStringLiteral("qr_code_scanner")))
    , m_newQr(new PosOutlinedButton(QStringLiteral("توليد QR جديد"), QStringLiteral("refresh")))
    , m_reconnect(new PosOutlinedButton(QStringLiteral("إعادة الاتصال"), QStringLiteral("sync")))
    , m_disconnect(new PosOutlinedButton(QStringLiteral("قطع الاتصال"), QStringLiteral("link_off")))
    , m_phone(nullptr)
    , m_switches(new QVBoxLayout)
    , m_savePreferences(
          new PosFilledButton(QStringLiteral("حفظ التفضيلات"), QStringLiteral("save")))
    , m_templateList(cardList(QStringLiteral("whatsappTemplates")))
    , m_templateModel(new PosRowModel(this))
    , m_messagePages(new QStackedWidget)
    , m_noMessages(new QLabel(QStringLiteral("لا توجد رسائل بعد")))
    , m_messageList(cardList(QStringLiteral("whatsappMessages")))
    , m_messageModel(new PosRowModel(this))
{
    setObjectName(QStringLiteral("whatsappHub"));
    setWindowMargin(28);
    m_pollTimer->setInterval(pollMs);
    connect(m_pollTimer, &QTimer::timeout, this, &WhatsAppHubScreen::refreshOverviewQuiet);

    // The tabs ride in the band under the header and stay usable whatever the body shows.
    body()->setContentsMargins(0, 0, 0, 0);
    body()->setSpacing(0);
    m_tabBar->setObjectName(QStringLiteral("whatsappTabs"));
    for (const char *label : {"الاتصال", "القوالب", "السجل", "الإحصائيات"})
        m_tabBar->addTab(QString::fromUtf8(label));
    body()->addWidget(m_tabBar);
    auto *below = new QWidget;
    auto *belowLayout = new QVBoxLayout(below);
    belowLayout->setContentsMargins(20, 14, 20, 18);
    belowLayout->addWidget(m_stack);
    body()->addWidget(below, 1);

    m_stack->addWidget(new PosSpinnerPage(m_spinner));
    m_errorLabel->setObjectName(QStringLiteral("whatsappError"));
    m_retry->setObjectName(QStringLiteral("whatsappRetry"));
    m_stack->addWidget(AddonHubParts::retryPage(m_errorLabel, m_retry));
    m_stack->addWidget(m_pages);

    // The connection tab.
    auto *connection = new QWidget;
    auto *column = new QVBoxLayout(connection);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(14);
    auto *statusCard = new PosOutlinedCard;
    auto *statusColumn = new QVBoxLayout(statusCard);
    statusColumn->setContentsMargins(16, 14, 16, 14);
    statusColumn->setSpacing(8);
    statusColumn->addWidget(AddonHubParts::heading(QStringLiteral("اتصال واتساب")));
    auto *statusLine = new QHBoxLayout;
    statusLine->setSpacing(8);
    statusLine->addWidget(m_statusDot);
    m_statusLabel->setObjectName(QStringLiteral("whatsappStatus"));
    m_statusLabel->setFont(PosTheme::font(15, QFont::Bold));
    m_statusLabel->setTextFormat(Qt::PlainText);
    statusLine->addWidget(m_statusLabel, 1);
    statusColumn->addLayout(statusLine);
    auto *infoColumn = new QVBoxLayout(m_infoRows);
    infoColumn->setContentsMargins(0, 4, 0, 0);
    infoColumn->setSpacing(2);
    for (const char *label : {"الرقم المتصل", "الاسم", "متصل منذ", "آخر نشاط"}) {
        auto *value = new QLabel;
        m_infoValues.append(value);
        infoColumn->addWidget(infoRow(QString::fromUtf8(label), value));
    }
    statusColumn->addWidget(m_infoRows);
    m_lastError->setObjectName(QStringLiteral("whatsappLastError"));
    m_lastError->setTextFormat(Qt::PlainText);
    m_lastError->setWordWrap(true);
    QPalette red = m_lastError->palette();
    red.setColor(QPalette::WindowText, PosTheme::colors().danger);
    m_lastError->setPalette(red);
    statusColumn->addWidget(m_lastError);
    column->addWidget(statusCard);

    m_qrBlock->setObjectName(QStringLiteral("whatsappQr"));
    auto *qrColumn = new QVBoxLayout(m_qrBlock);
    qrColumn->setSpacing(10);
    auto *instruction = new QLabel(QStringLiteral("افتح واتساب ← الأجهزة المرتبطة ← ربط جهاز"));
    instruction->setFont(PosTheme::font(14, QFont::Bold));
    instruction->setAlignment(Qt::AlignCenter);
    qrColumn->addWidget(instruction);
    m_qrImage->setObjectName(QStringLiteral("whatsappQrImage"));
    m_qrImage->setAlignment(Qt::AlignCenter);
    auto *frame = new PosSurface(m_qrImage, QMargins(12, 12, 12, 12));
    qrColumn->addWidget(frame, 0, Qt::AlignCenter);
    auto *note = new QLabel(QStringLiteral("ينتهي الرمز تلقائياً — اضغط توليد QR جديد إن لزم"));
    note->setProperty("posVariant", QStringLiteral("muted"));
    note->setAlignment(Qt::AlignCenter);
    qrColumn->addWidget(note);
    column->addWidget(m_qrBlock);

    auto *buttons = new QWidget;
    auto *flow = new PosFlowLayout(buttons, 10);
    for (QWidget *button : {static_cast<QWidget *>(m_connect),
                            static_cast<QWidget *>(m_newQr),
                            static_cast<QWidget *>(m_reconnect),
                            static_cast<QWidget *>(m_disconnect)})
        flow->addWidget(button);
    m_connect->setObjectName(QStringLiteral("whatsappConnect"));
    m_newQr->setObjectName(QStringLiteral("whatsappNewQr"));
    m_reconnect->setObjectName(QStringLiteral("whatsappReconnect"));
    m_disconnect->setObjectName(QStringLiteral("whatsappDisconnect"));
    column->addWidget(buttons);

    column->addWidget(AddonHubParts::heading(QStringLiteral("تفضيلات الإرسال")));
    auto *phone = new PosFormField(QStringLiteral("هاتف صاحب المتجر (للتقارير)"));
    m_phone = phone->lineEdit();
    m_phone->setObjectName(QStringLiteral("whatsappOwnerPhone"));
    column->addWidget(phone);
    m_switches->setSpacing(2);
    column->addLayout(m_switches);
    m_savePreferences->setObjectName(QStringLiteral("whatsappSavePreferences"));
    column->addWidget(m_savePreferences);
    column->addStretch(1);
    m_pages->addWidget(scrollable(connection));

    // The templates tab.
    m_templateModel->setKeyField(QStringLiteral("event_type"));
    m_templateList->setModel(m_templateModel);
    auto *templateCards = new PosCardDelegate(m_templateList, [](const QJsonObject &row) {
        PosCard card;
        card.title.text = textOf(row.value(QLatin1String("event_label")));
        card.title.font = PosTheme::font(14, QFont::Bold);
        PosCard::Text text = smallLine(textOf(row.value(QLatin1String("body"))));
        text.maxLines = 2;
        card.lines.append(text);
        const bool active = row.value(QLatin1String("is_active")) == QJsonValue(true);
        card.action = active ? QStringLiteral("مفعّل") : QStringLiteral("متوقف");
        card.actionIcon = active ? QStringLiteral("check_circle") : QStringLiteral("pause_circle");
        card.actionColor = active ? PosTint(&PosColors::brand) : PosTint(&PosColors::muted);
        card.clickable = true;
        return card;
    });
    m_templateList->setItemDelegate(templateCards);
    m_pages->addWidget(m_templateList);
    const auto openTemplate = [this](const QModelIndex &index) {
        const QJsonObject row = m_templateModel->row(index.row());
        QMetaObject::invokeMethod(
            this, [this, row] { editTemplate(row); }, Qt::QueuedConnection);
    };
    connect(templateCards, &PosCardDelegate::cardClicked, this, openTemplate);
    connect(templateCards, &PosCardDelegate::actionClicked, this, openTemplate);

    // The log tab.
    m_noMessages->setObjectName(QStringLiteral("whatsappNoMessages"));
    m_noMessages->setAlignment(Qt::AlignCenter);
    m_noMessages->setProperty("posVariant", QStringLiteral("muted"));
    m_messagePages->addWidget(m_noMessages);
    m_messageModel->setKeyFunction([](const QJsonObject &row) -> QString {
        return textOf(row.value(QLatin1String("id"))) + QLatin1Char('#')
               + textOf(row.value(QLatin1String("_place")));
    });
    m_messageList->setModel(m_messageModel);
    auto *messageCards = new PosCardDelegate(m_messageList, [](const QJsonObject &row) {
        PosCard card;
        card.title.text = messageTitle(row);
        card.title.font = PosTheme::font(14, QFont::Bold);
        for (const QString &line : messageLines(row))
            card.lines.append(smallLine(line));
        if (row.value(QLatin1String("status")) == QJsonValue(QStringLiteral("failed"))) {
            card.action = QStringLiteral("إعادة الإرسال");
            card.actionIcon = QStringLiteral("replay");
            card.actionColor = PosTint(&PosColors::accent);
        }
        return card;
    });
    m_messageList->setItemDelegate(messageCards);
    m_messagePages->addWidget(m_messageList);
    m_pages->addWidget(m_messagePages);
    connect(messageCards, &PosCardDelegate::actionClicked, this, [this](const QModelIndex &index) {
        const QJsonObject row = m_messageModel->row(index.row());
        QMetaObject::invokeMethod(
            this, [this, row] { resend(row); }, Qt::QueuedConnection);
    });

    // The statistics tab: three rows of three equal cards.
    auto *stats = new QWidget;
    auto *grid = new QGridLayout(stats);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(10);
    const QStringList titles{QStringLiteral("حالة الاتصال"),
                             QStringLiteral("اليوم"),
                             QStringLiteral("هذا الشهر"),
                             QStringLiteral("ناجحة (شهر)"),
                             QStringLiteral("فاشلة (شهر)"),
                             QStringLiteral("متوسط الإرسال"),
                             QStringLiteral("آخر رسالة"),
                             QStringLiteral("ناجحة اليوم"),
                             QStringLiteral("فاشلة اليوم")};
    for (int i = 0; i < titles.size(); ++i) {
        auto *card = new PosOutlinedCard;
        auto *cardColumn = new QVBoxLayout(card);
        cardColumn->setContentsMargins(16, 14, 16, 14);
        cardColumn->setSpacing(6);
        auto *title = new QLabel(titles.at(i));
        title->setFont(PosTheme::font(12));
        title->setProperty("posVariant", QStringLiteral("muted"));
        auto *value = new QLabel;
        value->setObjectName(QStringLiteral("whatsappStat%1").arg(i));
        value->setFont(PosTheme::font(22, QFont::ExtraBold));
        value->setTextFormat(Qt::PlainText);
        cardColumn->addWidget(title);
        cardColumn->addWidget(value);
        m_statLabels.append(value);
        grid->addWidget(card, i / 3, i % 3);
    }
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 1);
    grid->setRowStretch(3, 1);
    m_pages->addWidget(stats);

    connect(m_tabBar, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
    connect(m_retry, &QAbstractButton::clicked, this, &WhatsAppHubScreen::load);
    connect(m_connect, &QAbstractButton::clicked, this, [this] { connectLink(false); });
    connect(m_newQr, &QAbstractButton::clicked, this, [this] { connectLink(true); });
    connect(m_reconnect, &QAbstractButton::clicked, this, &WhatsAppHubScreen::reconnectLink);
    connect(m_disconnect, &QAbstractButton::clicked, this, &WhatsAppHubScreen::disconnectLink);
    connect(m_savePreferences, &QAbstractButton::clicked, this, &WhatsAppHubScreen::saveToggles);
    connect(m_phone, &QLineEdit::textEdited, this, [this] { m_phoneEdited = true; });
    // No poll outlives the hub, whichever way it closes.
    connect(this, &PosModalOverlay::finished, this, &WhatsAppHubScreen::stopPolling);
    PosTheme::whenChanged(this, [this] { render(); });
    render();
    load();
}

WhatsAppHubScreen::~WhatsAppHubScreen()
{
    disconnect(this, &PosModalOverlay::finished, this, nullptr);
}

bool WhatsAppHubScreen::isPolling() const
{
    return m_pollTimer->isActive();
}

QString WhatsAppHubScreen::status() const
{
    return textOf(m_session.value(QLatin1String("status")), QStringLiteral("disconnected"));
}

PosSwitch *WhatsAppHubScreen::toggleSwitch(const QString &code) const
{
    return m_switchByCode.value(code);
}

QStringList WhatsAppHubScreen::infoValues() const
{
    QStringList values;
    for (const QLabel *label : m_infoValues)
        values.append(label->text());
    return values;
}

QStringList WhatsAppHubScreen::statValues() const
{
    QStringList values;
    for (const QLabel *label : m_statLabels)
        values.append(label->text());
    return values;
}

std::optional<QImage> WhatsAppHubScreen::qrImage(const QString &dataUrl)
{
    const QByteArray base64 = dataUrl.mid(dataUrl.lastIndexOf(QLatin1Char(',')) + 1).toLatin1();
    const auto decoded
        = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    QImage image;
    if (!image.loadFromData(decoded.decoded))
        return std::nullopt;
    return image;
}

QStringList WhatsAppHubScreen::statValues(const QJsonObject &stats, const QJsonObject &session)
{
    const auto value = [&stats](const char *key, const QString &fallback = QStringLiteral("0")) {
        return textOf(stats.value(QLatin1String(key)), fallback);
    };
    const auto either = [&stats](const char *key, const char *otherKey) {
        return posText(stats.value(QLatin1String(key)))
            .value_or(textOf(stats.value(QLatin1String(otherKey)), QStringLiteral("0")));
    };
    const std::optional<QString> average = posText(stats.value(QLatin1String("avg_send_seconds")));
    return {
        posText(stats.value(QLatin1String("connection_status")))
            .value_or(textOf(session.value(QLatin1String("status_label")), QStringLiteral("—"))),
        value("messages_today"),
        value("messages_month"),
        either("sent_month", "sent"),
        either("failed_month", "failed"),
        average ? *average + QStringLiteral(" ث") : QStringLiteral("—"),
        value("last_message_at", QStringLiteral("—")),
        value("sent_today"),
        value("failed_today"),
    };
}

QString WhatsAppHubScreen::messageTitle(const QJsonObject &message)
{
    const QString event = posText(message.value(QLatin1String("event_label")))
                              .value_or(textOf(message.value(QLatin1String("event_type"))));
    return event + QStringLiteral(" → ")
           + posIsolateLtr(
               textOf(message.value(QLatin1String("recipient_phone")), QStringLiteral("—")));
}

QStringList WhatsAppHubScreen::messageLines(const QJsonObject &message)
{
    // The date and time keep their left-to-right order inside the Arabic card.
    QStringList lines{
        posIsolateLtr(textOf(message.value(QLatin1String("date"))) + QLatin1Char(' ')
                      + textOf(message.value(QLatin1String("time")))),
        posText(message.value(QLatin1String("status_label")))
            .value_or(textOf(message.value(QLatin1String("status")), QStringLiteral("—"))),
    };
    if (const std::optional<QString> error = posText(message.value(QLatin1String("error_message"))))
        lines.append(*error);
    lines.append(QStringLiteral("محاولات: ")
                 + textOf(message.value(QLatin1String("attempts")), QStringLiteral("0")));
    return lines;
}

QString WhatsAppHubScreen::variablesLine(const QStringList &variables)
{
    QStringList braced;
    for (const QString &name : variables)
        braced.append(QLatin1Char('{') + name + QLatin1Char('}'));
    return QStringLiteral("المتغيرات: ") + braced.join(QStringLiteral("  "));
}

void WhatsAppHubScreen::load()
{
    reload({});
}

void WhatsAppHubScreen::reload(std::function<void()> done)
{
    // Only the latest full load fills the hub; an older one still running is dropped, but its
    // caller still hears that it ended.
    const int serial = ++m_loadSerial;
    m_loading = true;
    m_error.clear();
    render();
    const auto failed = [this, serial, done](const QString &text) {
        if (serial == m_loadSerial) {
            m_error = text;
            m_loading = false;
            render();
        }
        if (done)
            done();
    };
    const auto failure
        = [failed](const PosApiError &error) { failed(PosErrorText::ofMessageFirst(error)); };
    const int read = ++m_readSerial;
    m_api->whatsappOverview().then(
        this,
        [this, serial, read, done, failed, failure](const QJsonObject &answer) {
            if (serial != m_loadSerial) {
                if (done)
                    done();
                return;
            }
            // The toggles and the phone are saved as shown: a refused or malformed read is
            // a failure, never defaults that a save would send over the real settings.
            const PosAnswer envelope(answer);
            if (!envelope.isAccepted(PosAnswer::Data::object))
                return failed(PosErrorText::ofRefusal(envelope, unreadableText()));
            if (!syncFromOverview(*envelope.dataObject(), read, true))
                return failed(unreadableText());
            render();
            m_api->whatsappTemplates().then(
                this,
                [this, serial, done, failed, failure](const QJsonObject &templatesAnswer) {
                    if (serial != m_loadSerial) {
                        if (done)
                            done();
                        return;
                    }
                    const PosAnswer templatesEnvelope(templatesAnswer);
                    if (!templatesEnvelope.isAccepted(PosAnswer::Data::object))
                        return failed(PosErrorText::ofRefusal(templatesEnvelope, unreadableText()));
                    const QJsonValue templatesData = templatesEnvelope.data();
                    const QJsonObject object = objectOf(templatesData);
                    const QJsonValue items = object.value(QLatin1String("items"));
                    const QJsonValue variables = object.value(QLatin1String("variables"));
                    if (!objectOrAbsent(templatesData) || !listOrAbsent(items)
                        || !listOrAbsent(variables))
                        return failed(unreadableText());
                    QList<QJsonObject> templates;
                    for (const QJsonValue &item : items.toArray()) {
                        if (!item.isObject())
                            return failed(unreadableText());
                        templates.append(item.toObject());
                    }
                    QStringList names;
                    for (const QJsonValue &name : variables.toArray())
                        names.append(textOf(name));
                    m_templates = templates;
                    m_variables = names;
                    m_api->whatsappMessages().then(
                        this,
                        [this, serial, done, failed](const QJsonObject &messagesAnswer) {
                            if (serial != m_loadSerial) {
                                if (done)
                                    done();
                                return;
                            }
                            const QJsonValue messagesData = PosAnswer(messagesAnswer).data();
                            const QJsonValue rows
                                = objectOf(messagesData).value(QLatin1String("items"));
                            if (!objectOrAbsent(messagesData) || !listOrAbsent(rows))
                                return failed(unreadableText());
                            QList<QJsonObject> messages;
                            for (const QJsonValue &item : rows.toArray()) {
                                if (!item.isObject())
                                    return failed(unreadableText());
                                messages.append(item.toObject());
                            }
                            m_messages = messages;
                            m_loading = false;
                            render();
                            if (done)
                                done();
                        },
                        failure);
                },
                failure);
        },
        failure);
}

bool WhatsAppHubScreen::syncFromOverview(const QJsonObject &overview, int serial, bool fromFullLoad)
{
    const QJsonValue session = overview.value(QLatin1String("session"));
    const QJsonValue settingsValue = overview.value(QLatin1String("settings"));
    const QJsonValue events = overview.value(QLatin1String("event_types"));
    const QJsonObject settings = objectOf(settingsValue);
    const QJsonValue given = settings.value(QLatin1String("notification_toggles"));
    if (!objectOrAbsent(session) || !objectOrAbsent(settingsValue) || !listOrAbsent(events)
        || !objectOrAbsent(given) || !objectOrAbsent(overview.value(QLatin1String("stats"))))
        return false;
    QList<std::pair<QString, QString>> eventList;
    for (const QJsonValue &entry : events.toArray()) {
        if (!entry.isObject())
            return false;
        const QJsonObject event = entry.toObject();
        const QString code = textOf(event.value(QLatin1String("code")));
        eventList.append({code, textOf(event.value(QLatin1String("label")), code)});
    }
    // A read sent before the one already applied says nothing newer: drop it.
    if (serial < m_appliedSerial)
        return true;
    m_appliedSerial = serial;
    m_overview = overview;
    m_session = objectOf(session);
    if (fromFullLoad) {
        m_phoneEdited = false;
        m_togglesEdited.clear();
    }
    if (!m_phoneEdited)
        m_phone->setText(textOf(settings.value(QLatin1String("owner_notify_phone"))));
    const QJsonObject server = objectOf(given);
    QList<std::pair<QString, bool>> toggles;
    for (const auto &[code, label] : std::as_const(eventList)) {
        bool on = server.value(code) != QJsonValue(false);
        if (m_togglesEdited.contains(code)) {
            for (const auto &[oldCode, oldValue] : std::as_const(m_toggles)) {
                if (oldCode == code)
                    on = oldValue;
            }
        }
        toggles.append({code, on});
    }
    m_toggles = toggles;
    rebuildSwitches(eventList);
    managePolling();
    return true;
}

void WhatsAppHubScreen::applySession(const QJsonObject &session, int serial)
{
    if (serial < m_appliedSerial)
        return;
    m_appliedSerial = serial;
    m_session = session;
    managePolling();
}

void WhatsAppHubScreen::rebuildSwitches(const QList<std::pair<QString, QString>> &events)
{
    QStringList codes;
    for (const auto &event : events)
        codes.append(event.first + QLatin1Char('\n') + event.second);
    if (codes != m_switchCodes) {
        m_switchCodes = codes;
        PosDispose::layoutItems(m_switches);
        m_switchByCode.clear();
        for (const auto &[code, label] : events) {
            auto *toggle = new PosSwitch(label);
            toggle->setObjectName(QStringLiteral("whatsappToggle-") + code);
            // clicked: only the user's turns count as edits, not the form being refilled.
            connect(toggle, &QAbstractButton::clicked, this, [this, code](bool on) {
                setToggle(code, on);
            });
            m_switches->addWidget(toggle);
            m_switchByCode.insert(code, toggle);
        }
    }
    for (const auto &[code, on] : std::as_const(m_toggles)) {
        if (PosSwitch *toggle = m_switchByCode.value(code))
            toggle->setChecked(on);
    }
}

void WhatsAppHubScreen::setToggle(const QString &code, bool on)
{
    m_togglesEdited.insert(code);
    for (auto &entry : m_toggles) {
        if (entry.first == code)
            entry.second = on;
    }
}

void WhatsAppHubScreen::managePolling()
{
    const bool waiting = status() == QLatin1String("waiting_qr");
    if (waiting && !m_pollTimer->isActive() && !isClosing())
        m_pollTimer->start();
    else if (!waiting)
        m_pollTimer->stop();
}

void WhatsAppHubScreen::stopPolling()
{
    m_pollTimer->stop();
}

void WhatsAppHubScreen::refreshOverviewQuiet()
{
    // On a slow server the ticks would pile reads up: wait for the one that is out.
    if (m_pollInFlight || isClosing())
        return;
    m_pollInFlight = true;
    const int read = ++m_readSerial;
    m_api->whatsappOverview().then(
        this,
        [this, read](const QJsonObject &answer) {
            m_pollInFlight = false;
            if (isClosing())
                return;
            const PosAnswer envelope(answer);
            if (envelope.isAccepted(PosAnswer::Data::object)
                && syncFromOverview(*envelope.dataObject(), read, false))
                render();
        },
        [this](const PosApiError &) { m_pollInFlight = false; });
}

void WhatsAppHubScreen::connectLink(bool forceNewQr)
{
    linkAction("connect", forceNewQr);
}

void WhatsAppHubScreen::reconnectLink()
{
    linkAction("reconnect", false);
}

void WhatsAppHubScreen::disconnectLink()
{
    if (m_busy)
        return;
    PosConfirmDialog::ask(this,
                          QStringLiteral("قطع الاتصال؟"),
                          QStringLiteral("سيحتاج المسح مجدداً لرمز QR للربط مرة أخرى."),
                          QStringLiteral("قطع الاتصال"),
                          this,
                          [this](bool confirmed) {
                              if (confirmed && !isClosing())
                                  linkAction("disconnect", false);
                          });
}

void WhatsAppHubScreen::linkAction(const char *which, bool forceNewQr)
{
    if (m_busy)
        return;
    const QLatin1String action(which);
    m_busy = true;
    render();
    const int read = ++m_readSerial;
    const PosCall<QJsonObject> call
        = action == QLatin1String("connect")     ? m_api->whatsappConnect(forceNewQr)
          : action == QLatin1String("reconnect") ? m_api->whatsappReconnect()
                                                 : m_api->whatsappDisconnect();
    const bool isConnect = action == QLatin1String("connect");
    call.then(
        this,
        [this, read, isConnect](const QJsonObject &answer) {
            m_busy = false;
            if (isClosing())
                return;
            const PosAnswer envelope(answer);
            if (envelope.isRefusal()) {
                PosMessageBar::show(
                    this, PosErrorText::ofRefusal(envelope, PosErrorText::unexpectedText()));
                render();
                return;
            }
            const QJsonObject data = objectOf(envelope.data());
            const QJsonValue overview = data.value(QLatin1String("overview"));
            const QJsonValue session = data.value(QLatin1String("session"));
            if (overview.isObject()) {
                if (!syncFromOverview(overview.toObject(), read, false))
                    PosMessageBar::show(this, unreadableText());
            } else if (isConnect && session.isObject()) {
                applySession(session.toObject(), read);
            }
            render();
        },
        [this](const PosApiError &error) {
            m_busy = false;
            if (isClosing())
                return;
            PosMessageBar::show(this, PosErrorText::ofMessageFirst(error));
            render();
        });
}

void WhatsAppHubScreen::saveToggles()
{
    // Only switches filled from an accepted read are saved.
    if (m_busy || m_loading || !m_error.isEmpty())
        return;
    m_busy = true;
    render();
    PosJsonObject toggles;
    for (const auto &[code, on] : std::as_const(m_toggles))
        toggles.insert(code, on);
    const QString phone = m_phone->text().trimmed();
    const auto failed = [this](const PosApiError &error) {
        m_busy = false;
        if (isClosing())
            return;
        PosMessageBar::show(this, PosErrorText::ofMessageFirst(error));
        render();
    };
    const auto refused = [this](const PosAnswer &envelope) {
        m_busy = false;
        if (isClosing())
            return;
        PosMessageBar::show(this, PosErrorText::ofRefusal(envelope, QStringLiteral("تعذر الحفظ")));
        render();
    };
    m_api->whatsappSaveToggles(toggles).then(
        this,
        [this, phone, failed, refused](const QJsonObject &answer) {
            if (PosAnswer(answer).isRefusal())
                return refused(PosAnswer(answer));
            m_api
                ->whatsappSavePreferences(
                    PosJsonObject{{QStringLiteral("owner_notify_phone"), phone}})
                .then(
                    this,
                    [this, refused](const QJsonObject &preferencesAnswer) {
                        if (PosAnswer(preferencesAnswer).isRefusal())
                            return refused(PosAnswer(preferencesAnswer));
                        reload([this] {
                            m_busy = false;
                            if (isClosing())
                                return;
                            PosMessageBar::show(this, QStringLiteral("تم الحفظ"));
                            render();
                        });
                    },
                    failed);
        },
        failed);
}

void WhatsAppHubScreen::editTemplate(const QJsonObject &templ)
{
    if (isClosing())
        return;
    auto *dialog = new PosDialog(
        hostWindow(),
        posText(templ.value(QLatin1String("event_label"))).value_or(QStringLiteral("قالب")));
    dialog->setObjectName(QStringLiteral("whatsappTemplateDialog"));
    dialog->setContentWidth(480);
    auto *variables = new QLabel(variablesLine(m_variables));
    variables->setObjectName(QStringLiteral("whatsappTemplateVariables"));
    variables->setTextFormat(Qt::PlainText);
    variables->setWordWrap(true);
    variables->setFont(PosTheme::font(12));
    variables->setProperty("posVariant", QStringLiteral("muted"));
    dialog->body()->addWidget(variables);
    auto *text = new QPlainTextEdit;
    text->setObjectName(QStringLiteral("whatsappTemplateBody"));
    text->setPlainText(textOf(templ.value(QLatin1String("body"))));
    text->setFixedHeight(text->fontMetrics().lineSpacing() * 8 + 16);
    dialog->body()->addWidget(new PosFormField(QStringLiteral("نص الرسالة"), text, nullptr));
    auto *active = new PosSwitch(QStringLiteral("مفعّل"));
    active->setObjectName(QStringLiteral("whatsappTemplateActive"));
    active->setChecked(templ.value(QLatin1String("is_active")) == QJsonValue(true));
    dialog->body()->addWidget(active);
    dialog->addCancelButton(QStringLiteral("إلغاء"));
    dialog->addConfirmButton(QStringLiteral("حفظ"), QStringLiteral("save"));
    const QString key = textOf(templ.value(QLatin1String("event_type")));
    connect(dialog,
            &PosModalOverlay::finished,
            this,
            [this, key, text, active](PosModalOverlay::Result result) {
                if (result != PosModalOverlay::Result::yes || isClosing())
                    return;
                m_api
                    ->whatsappUpdateTemplate(
                        key,
                        PosJsonObject{{QStringLiteral("body"), text->toPlainText()},
                                      {QStringLiteral("is_active"), active->isChecked()}})
                    .then(
                        this,
                        [this](const QJsonObject &answer) {
                            const PosAnswer envelope(answer);
                            if (envelope.isRefusal()) {
                                PosMessageBar::show(this,
                                                    PosErrorText::ofRefusal(
                                                        envelope, PosErrorText::unexpectedText()));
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

void WhatsAppHubScreen::resend(const QJsonObject &message)
{
    const std::optional<qint64> id = posWholeNumber(message.value(QLatin1String("id")));
    if (!id) {
        PosMessageBar::show(this, QStringLiteral("تعذر إعادة الإرسال: رقم الرسالة غير صالح"));
        return;
    }
    // One press, one message: a press while its resend runs is ignored.
    if (m_resending.contains(*id))
        return;
    m_resending.insert(*id);
    const qint64 messageId = *id;
    m_api->whatsappResend(*id).then(
        this,
        [this, messageId](const QJsonObject &answer) {
            m_resending.remove(messageId);
            const PosAnswer envelope(answer);
            if (envelope.isRefusal()) {
                PosMessageBar::show(
                    this, PosErrorText::ofRefusal(envelope, PosErrorText::unexpectedText()));
                return;
            }
            load();
        },
        [this, messageId](const PosApiError &error) {
            m_resending.remove(messageId);
            PosMessageBar::show(this, PosErrorText::ofMessageFirst(error));
        });
}

void WhatsAppHubScreen::render()
{
    const PosColors &colors = PosTheme::colors();
    setHeaderTint(PosTint(&PosColors::brand));
    m_spinner->setColor(colors.brand);
    AddonHubParts::showLoadState(m_stack, m_errorLabel, m_loading, m_error);
    m_tabBar->update();

    const QString current = status();
    const bool connected = current == QLatin1String("connected");
    const bool waiting = current == QLatin1String("waiting_qr");
    const QColor tone = statusColor(current);
    m_statusDot->setPixmap(AddonHubParts::statusDot(tone, devicePixelRatioF()));
    QPalette palette = m_statusLabel->palette();
    palette.setColor(QPalette::WindowText, tone);
    m_statusLabel->setPalette(palette);
    m_statusLabel->setText(textOf(m_session.value(QLatin1String("status_label")), current));
    m_infoRows->setVisible(connected);
    const char *infoKeys[] = {"phone_number", "display_name", "last_connected_at", "last_seen_at"};
    for (int i = 0; i < m_infoValues.size(); ++i)
        m_infoValues.at(i)->setText(posIsolateLtrRuns(
            textOf(m_session.value(QLatin1String(infoKeys[i])), QStringLiteral("—"))));
    const QString lastError = textOf(m_session.value(QLatin1String("last_error")));
    m_lastError->setText(lastError);
    m_lastError->setVisible(!lastError.isEmpty());

    const QString qr = textOf(m_session.value(QLatin1String("qr")));
    const bool showQr = waiting && qr.startsWith(QLatin1String("data:image"));
    m_qrBlock->setVisible(showQr);
    if (showQr) {
        if (const std::optional<QImage> image = qrImage(qr)) {
            m_qrImage->setText(QString());
            m_qrImage->setMinimumSize(0, 0);
            m_qrImage->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            m_qrImage->setPixmap(QPixmap::fromImage(*image));
        } else {
            m_qrImage->setPixmap(QPixmap());
            m_qrImage->setFixedSize(qrBoxSide, qrBoxSide);
            m_qrImage->setText(QStringLiteral("تعذر عرض QR"));
        }
    }

    m_connect->setVisible(!connected);
    m_connect->setText(waiting ? QStringLiteral("تحديث QR") : QStringLiteral("ربط واتساب"));
    m_connect->setFillColor(colors.brand);
    m_newQr->setVisible(waiting || connected);
    m_reconnect->setVisible(!connected && !waiting);
    m_disconnect->setVisible(connected);
    for (QWidget *button : {static_cast<QWidget *>(m_connect),
                            static_cast<QWidget *>(m_newQr),
                            static_cast<QWidget *>(m_reconnect),
                            static_cast<QWidget *>(m_disconnect),
                            static_cast<QWidget *>(m_savePreferences)})
        button->setEnabled(!m_busy);
    m_savePreferences->setFillColor(colors.brand);

    m_templateModel->setRows(m_templates);
    QList<QJsonObject> messages;
    for (int i = 0; i < m_messages.size(); ++i) {
        QJsonObject row = m_messages.at(i);
        row.insert(QStringLiteral("_place"), i);
        messages.append(row);
    }
    m_messageModel->setRows(messages);
    m_messagePages->setCurrentIndex(m_messages.isEmpty() ? 0 : 1);

    const QStringList values
        = statValues(objectOf(m_overview.value(QLatin1String("stats"))), m_session);
    for (int i = 0; i < m_statLabels.size(); ++i)
        m_statLabels.at(i)->setText(values.value(i));
}
