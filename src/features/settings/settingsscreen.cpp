#include "features/settings/settingsscreen.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/api/poserrortext.h"
#include "core/services/posprinterservice.h"
#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "features/about/aboutdialog.h"
#include "features/settings/marketplacelinkcard.h"
#include "features/settings/printersettingscard.h"
#include "features/settings/settingscard.h"
#include "features/settings/storeprofilecard.h"
#include "features/settings/storesettingsrecord.h"
#include "shared/widgets/posformfield.h"
#include "shared/widgets/posiconlabel.h"
#include "shared/widgets/posmessagebar.h"
#include "shared/widgets/posoutlinedbutton.h"
#include "shared/widgets/posprimarybutton.h"
#include "shared/widgets/posspinner.h"
#include "shared/widgets/posspinnerpage.h"
#include "shared/widgets/possurface.h"
#include "shared/widgets/posswitch.h"
#include "shared/widgets/postextstyles.h"
#include "shared/widgets/posthemedsheet.h"
#include "state/authprovider.h"
#include "state/pospagecontext.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

enum Page { spinnerPage, formPage };

// The height of the part of a card painted in one pass.
constexpr int paintBandHeight = 240;

// The form's steps, one card each, in the order of the page.
enum FormStep { profileStep = 1, linkStep, marginStep, printersStep, operatingStep, aboutStep };

QString timeoutTooShortText()
{
    return QStringLiteral("أدخل مدة لا تقل عن دقيقة واحدة");
}

// The About tile: a card that opens the About dialog when tapped.
class AboutTile : public PosSurface
{
public:
    AboutTile(std::function<void()> open, QWidget *parent = nullptr)
        : PosSurface(parent)
        , m_open(std::move(open))
    {
        setObjectName(QStringLiteral("settingsAboutTile"));
        setCursor(Qt::PointingHandCursor);
        setPadding(QMargins(18, 14, 18, 14));
        auto *content = new QWidget;
        auto *row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(14);
        const auto glyph = [content](const char *name, const PosTint &tint, int size) {
            auto *label = new PosIconLabel(QLatin1String(name), tint, size, content);
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            return label;
        };
        row->addWidget(glyph("info_outline", &PosColors::brandText, 26));
        auto *texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto *title = new QLabel(QStringLiteral("معلومات عن البرنامج"), content);
        title->setFont(PosTextStyles::cairo(15, 800));
        auto *subtitle = new QLabel(QStringLiteral("الإصدار · بيانات المطور"), content);
        subtitle->setFont(PosTextStyles::smallBody());
        subtitle->setProperty("posVariant", QStringLiteral("muted"));
        for (QLabel *label : {title, subtitle}) {
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            texts->addWidget(label);
        }
        row->addLayout(texts, 1);
        row->addWidget(glyph("chevron_left", &PosColors::muted, 22));
        setChild(content);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_open();
    }

private:
    std::function<void()> m_open;
};

} // namespace

SettingsScreen::SettingsScreen(PosPageContext *pageContext, QWidget *parent)
    : QWidget(parent)
    , m_api(pageContext->api())
    , m_auth(pageContext->auth())
    , m_printer(pageContext->printer())
    , m_images(pageContext->images())
    , m_stack(new QStackedWidget(this))
    , m_spinner(new PosSpinner)
{
    setObjectName(QStringLiteral("settingsScreen"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_spinner->setFixedSize(36, 36);
    m_stack->addWidget(new PosSpinnerPage(m_spinner));
    outer->addWidget(m_stack);

    connect(m_auth, &AuthProvider::changed, this, &SettingsScreen::followRights);
    load();
    QTimer::singleShot(0, this, [this] {
        buildForm();
        QTimer::singleShot(0, this, [this] { buildCard(profileStep); });
    });
}

void SettingsScreen::buildForm()
{
    auto *scroll = new QScrollArea;
    m_scroll = scroll;
    scroll->setObjectName(QStringLiteral("settingsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    m_column = column;
    // The cards keep room for their shadows inside their own margins.
    column->setContentsMargins(12, 20, 12, 16);
    column->setSpacing(4);

    auto *title = new QLabel(QStringLiteral("إعدادات المتجر"), content);
    title->setFont(PosTextStyles::largeTitle(900));
    title->setContentsMargins(
        SettingsCard::shadowRoom().right(), 0, SettingsCard::shadowRoom().left(), 8);
    column->addWidget(title);

    // Shown only after a failed read, with the way to read again.
    m_failure = new QWidget(content);
    m_failure->setObjectName(QStringLiteral("settingsReadFailure"));
    auto *failureRow = new QHBoxLayout(m_failure);
    failureRow->setContentsMargins(14, 10, 14, 10);
    auto *failureText = new QLabel(
        QStringLiteral("تعذر تحميل الإعدادات من الخادم. الحفظ متوقف حتى تنجح القراءة."), m_failure);
    failureText->setWordWrap(true);
    failureText->setFont(PosTextStyles::body(700));
    failureRow->addWidget(failureText, 1);
    auto *retry = new PosOutlinedButton(
        QStringLiteral("إعادة المحاولة"), QStringLiteral("refresh"), m_failure);
    retry->setObjectName(QStringLiteral("settingsRetry"));
    connect(retry, &QAbstractButton::clicked, this, &SettingsScreen::load);
    failureRow->addWidget(retry);
    m_failure->setAttribute(Qt::WA_StyledBackground);
    PosThemedSheet::apply(m_failure,
                          QStringLiteral("QWidget#settingsReadFailure { background: %1;"
                                         " border: 1px solid %2; border-radius: 12px; }"
                                         " QLabel { color: %3; }"),
                          {&PosColors::dangerTint, &PosColors::dangerLine, &PosColors::dangerInk});
    m_failure->hide();
    auto *failureHolder = new QVBoxLayout;
    const QMargins room = SettingsCard::shadowRoom();
    failureHolder->setContentsMargins(room.left(), 0, room.right(), 8);
    failureHolder->addWidget(m_failure);
    column->addLayout(failureHolder);

    scroll->setWidget(content);
    // In the stack from the start, behind the spinner, so each card is dressed in its own step
    // rather than the whole form at once when it is first shown.
    m_stack->addWidget(scroll);
    scroll->ensurePolished();
}

void SettingsScreen::buildCard(int step)
{
    QWidget *card = nullptr;
    switch (step) {
    case profileStep:
        card = m_profile = new StoreProfileCard(m_api, m_auth, m_images);
        break;
    case linkStep:
        card = m_link = new MarketplaceLinkCard(m_api);
        break;
    case marginStep:
        card = buildMarginCard();
        break;
    case printersStep:
        card = m_printers = new PrinterSettingsCard(m_printer);
        break;
    case operatingStep:
        card = buildOperatingCard();
        break;
    case aboutStep:
        card = m_aboutTile = new AboutTile([this] { openAbout(); });
        break;
    default:
        finishForm();
        return;
    }
    m_cardsMade = step;
    // The card is dressed as it will be shown: with what the read brought, the rights and,
    // once the read has ended, the printer listing under way. It joins the form in the next
    // pass, which works out its styles there.
    if (m_readValues)
        fillCard(step, *m_readValues);
    followRights();
    if (card == m_printers && !m_loading)
        m_printers->refreshPrinters();
    m_unplacedCard.reset(card);
    QTimer::singleShot(0, this, [this, step] { layOut(step); });
}

void SettingsScreen::layOut(int step)
{
    QWidget *card = m_unplacedCard.release();
    if (card == m_aboutTile) {
        // Its edges line up with the cards' drawn boxes, not with their shadow room.
        const QMargins room = SettingsCard::shadowRoom();
        auto *tileHolder = new QVBoxLayout;
        tileHolder->setContentsMargins(room.left(), 0, room.right(), 0);
        tileHolder->addWidget(m_aboutTile);
        m_column->addLayout(tileHolder);
        m_column->addStretch(1);
    } else {
        m_column->addWidget(card);
    }
    // The form's page gets the size the stack gives it when shown; until then the stack leaves
    // it at its first size.
    m_scroll->setGeometry(m_stack->contentsRect());
    card->ensurePolished();
    // Rendering a single pixel of it lays the card out at that size without painting it.
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    card->render(&pixel, QPoint(), QRegion(0, 0, 1, 1));
    QTimer::singleShot(0, this, [this, step, card] { paintOnce(step, card, 0); });
}

void SettingsScreen::paintOnce(int step, QWidget *card, int top)
{
    // Painted once where nobody sees it, a band a pass: the fonts, glyphs and icons of its
    // first frame are then ready.
    const QRect band(0, top, card->width(), paintBandHeight);
    const qreal ratio = devicePixelRatioF();
    QImage scratch(band.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    scratch.setDevicePixelRatio(ratio);
    card->render(&scratch, QPoint(), QRegion(band));
    if (band.bottom() < card->height() - 1)
        QTimer::singleShot(
            0, this, [this, step, card, top] { paintOnce(step, card, top + paintBandHeight); });
    else
        QTimer::singleShot(0, this, [this, step] { buildCard(step + 1); });
}

void SettingsScreen::finishForm()
{
    m_formReady = true;
    m_readValues.reset();
    render();
}

QWidget *SettingsScreen::buildMarginCard()
{
    auto *card = new SettingsCard(
        QStringLiteral("إعدادات هامش الربح"),
        QStringLiteral("يتم استخدام هذه النسبة تلقائياً لحساب سعر البيع بناءً على سعر الشراء."));
    card->setObjectName(QStringLiteral("marginCard"));
    m_margin = new PosFormField(QStringLiteral("هامش الربح الافتراضي %"));
    m_margin->setObjectName(QStringLiteral("settingsMarginBox"));
    m_margin->lineEdit()->setObjectName(QStringLiteral("settingsMargin"));
    m_margin->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_margin->lineEdit()->setLayoutDirection(Qt::LeftToRight);
    // The "%" sign at the end of the number.
    QAction *percent = m_margin->lineEdit()->addAction(QIcon(), QLineEdit::TrailingPosition);
    const auto paintPercent
        = [percent] { percent->setIcon(PosIcons::icon("percent", PosTheme::colors().muted)); };
    paintPercent();
    PosTheme::whenChanged(percent, paintPercent);
    card->column()->addWidget(m_margin);
    m_autoPrice = new PosSwitch(QStringLiteral("تسعير تلقائي من التكلفة + الهامش"));
    m_autoPrice->setObjectName(QStringLiteral("autoPriceSwitch"));
    m_autoPrice->setChecked(true);
    card->column()->addWidget(m_autoPrice);
    m_example = new QLabel;
    m_example->setObjectName(QStringLiteral("marginExample"));
    m_example->setWordWrap(true);
    m_example->setFont(PosTextStyles::body(600));
    m_example->setContentsMargins(14, 10, 14, 10);
    PosThemedSheet::apply(m_example,
                          QStringLiteral("background: %1; color: %2; border-radius: 12px;"),
                          {&PosColors::orangeTint, &PosColors::orangeInk});
    card->column()->addWidget(m_example);
    m_margin->lineEdit()->setText(QStringLiteral("10"));
    connect(m_margin->lineEdit(), &QLineEdit::textChanged, this, [this](const QString &text) {
        m_example->setText(StoreSettingsRecord::marginExample(text));
    });
    m_example->setText(StoreSettingsRecord::marginExample(m_margin->text()));
    return card;
}

QWidget *SettingsScreen::buildOperatingCard()
{
    auto *card = new SettingsCard(QStringLiteral("إعدادات التشغيل"), QString());
    card->setObjectName(QStringLiteral("operatingCard"));
    m_returns = new PosSwitch(QStringLiteral("السماح بالمرتجعات"));
    m_returns->setObjectName(QStringLiteral("returnsSwitch"));
    m_pinLock = new PosSwitch(QStringLiteral("قفل PIN"));
    m_pinLock->setObjectName(QStringLiteral("pinLockSwitch"));
    m_returns->setChecked(true);
    m_pinLock->setChecked(true);
    m_timeout = new PosFormField(QStringLiteral("مهلة الجلسة (دقائق)"));
    m_timeout->setObjectName(QStringLiteral("settingsTimeoutBox"));
    m_timeout->lineEdit()->setObjectName(QStringLiteral("settingsTimeout"));
    m_timeout->lineEdit()->setText(QStringLiteral("30"));
    // A time-out of no minutes would lock the till at once, or never: refused here.
    m_timeout->setValidator([](const QString &text) -> std::optional<QString> {
        if (StoreSettingsRecord::isTimeoutTooShort(text))
            return timeoutTooShortText();
        return std::nullopt;
    });
    m_header = new PosFormField(QStringLiteral("ترويسة الإيصال"));
    m_header->setObjectName(QStringLiteral("settingsReceiptHeader"));
    m_header->lineEdit()->setObjectName(QStringLiteral("receiptHeaderField"));
    m_footer = new PosFormField(QStringLiteral("تذييل الإيصال"));
    m_footer->setObjectName(QStringLiteral("settingsReceiptFooter"));
    m_footer->lineEdit()->setObjectName(QStringLiteral("receiptFooterField"));
    m_save = new PosPrimaryButton(QStringLiteral("حفظ إعدادات التشغيل"), QStringLiteral("save"));
    m_save->setObjectName(QStringLiteral("settingsSave"));
    m_save->setOnPressed(this, [this] { save(); });
    for (QWidget *control : std::initializer_list<QWidget *>{
             m_returns, m_pinLock, m_timeout, m_header, m_footer, m_save})
        card->column()->addWidget(control);
    return card;
}

void SettingsScreen::followRights()
{
    const bool admin = m_auth->isAdmin();
    if (m_profile)
        m_profile->setEditable(admin);
    if (m_link)
        m_link->setEditable(admin);
    if (m_printers)
        m_printers->setEditable(admin);
    render();
}

void SettingsScreen::render()
{
    m_stack->setCurrentIndex(isLoading() ? spinnerPage : formPage);
    m_spinner->setVisible(isLoading());
    // The cards made so far; the form is shown only once all are.
    const bool admin = m_auth->isAdmin();
    if (m_failure)
        m_failure->setVisible(m_readFailed && !m_loading);
    if (m_margin) {
        m_margin->lineEdit()->setEnabled(admin);
        m_autoPrice->setEnabled(admin);
    }
    if (m_save) {
        for (QWidget *control : std::initializer_list<QWidget *>{m_returns,
                                                                 m_pinLock,
                                                                 m_timeout->lineEdit(),
                                                                 m_header->lineEdit(),
                                                                 m_footer->lineEdit()})
            control->setEnabled(admin);
        m_save->setVisible(admin);
        m_save->setText(m_saving ? QStringLiteral("جارٍ الحفظ...")
                                 : QStringLiteral("حفظ إعدادات التشغيل"));
        m_save->setEnabled(m_read && !m_saving);
    }
    if (m_profile)
        m_profile->setSaveAllowed(m_read);
}

StoreSettingsRecord SettingsScreen::record() const
{
    StoreSettingsRecord record;
    record.allowReturns = m_returns->isChecked();
    record.pinLockEnabled = m_pinLock->isChecked();
    record.autoPriceFromMargin = m_autoPrice->isChecked();
    record.sessionTimeout = m_timeout->text();
    record.receiptHeader = m_header->text();
    record.receiptFooter = m_footer->text();
    record.defaultProfitMargin = m_margin->text();
    m_printers->collectInto(record);
    return record;
}

void SettingsScreen::fillCard(int step, const QJsonObject &values)
{
    switch (step) {
    case profileStep:
        m_profile->setProfile(values.value(QStringLiteral("pharmacy")).toObject());
        break;
    case linkStep:
        m_link->setMarketplace(values.value(QStringLiteral("marketplace")).toObject());
        break;
    case marginStep: {
        const StoreSettingsRecord record = StoreSettingsRecord::fromApi(values);
        m_autoPrice->setChecked(record.autoPriceFromMargin);
        m_margin->lineEdit()->setText(record.defaultProfitMargin);
        break;
    }
    case printersStep:
        m_printers->fill(StoreSettingsRecord::fromApi(values));
        break;
    case operatingStep: {
        const StoreSettingsRecord record = StoreSettingsRecord::fromApi(values);
        m_returns->setChecked(record.allowReturns);
        m_pinLock->setChecked(record.pinLockEnabled);
        m_timeout->lineEdit()->setText(record.sessionTimeout);
        m_timeout->clearError();
        m_header->lineEdit()->setText(record.receiptHeader);
        m_footer->lineEdit()->setText(record.receiptFooter);
        break;
    }
    default:
        break;
    }
}

void SettingsScreen::load()
{
    m_loading = true;
    render();
    const auto finish = [this] {
        m_loading = false;
        render();
        // Before their card exists, the printers are listed when it is made.
        if (m_printers)
            m_printers->refreshPrinters();
    };
    m_load.start(m_api->settings())
        .then(
            // Only an accepted record is a reading: saving defaults shown over a refused or
            // malformed one would overwrite the store's real settings.
            PosAccept::only(PosAnswer::Data::object),
            [this, finish](const PosAnswer &envelope) {
                const QJsonObject values = *envelope.dataObject();
                // The cards made so far now, the others as they are made.
                for (int step = profileStep; step <= m_cardsMade; ++step)
                    fillCard(step, values);
                if (!m_formReady)
                    m_readValues = values;
                m_printer->applySettings(values);
                m_read = true;
                m_readFailed = false;
                finish();
            },
            [this, finish](const PosApiError &) {
                m_readFailed = true;
                finish();
            });
}

void SettingsScreen::save()
{
    if (m_saving || !m_read || !m_formReady || !m_auth->isAdmin())
        return;
    if (!m_timeout->validate()) {
        m_timeout->lineEdit()->setFocus();
        return;
    }
    const StoreSettingsRecord values = record();
    m_saving = true;
    render();
    m_api->updateSettings(values.body())
        .then(
            this,
            PosAccept::unlessRefused(QStringLiteral("تعذر الحفظ")),
            [this, values](const QJsonObject &) {
                m_saving = false;
                render();
                m_printer->applySettings(values.printerKeys());
                PosMessageBar::show(this, QStringLiteral("تم حفظ الإعدادات"));
            },
            [this](const PosApiError &error) {
                m_saving = false;
                render();
                PosMessageBar::show(this,
                                    error.isRefusal() ? PosErrorText::of(error)
                                                      : QStringLiteral("تعذر الحفظ"));
            });
}

void SettingsScreen::openAbout()
{
    (new AboutDialog(window()))->open();
}
