/*
 * Shows the server's add-on catalogue as a grid of cards and turns a press on a card into an
 * enable call, a stop call, a hub dialog or a shell page. A load runs from reload() through
 * takeCatalogue(), which checks the answer and refreshes the branch scope, to showCatalogue(),
 * which stores the rows or the error. render() then rebuilds the page from m_loading, m_error,
 * m_items and m_filter, so those are set before it is called. Enabling passes through
 * requestEnable(), afterEnable() and syncSideEffects(), with the next step handed along as a
 * callback. m_pending keeps one add-on from having two enable or stop calls running at once.
 */
#include "features/addons/addonsscreen.h"

#include "core/api/posanswer.h"
#include "core/api/posapi.h"
#include "core/api/poserrortext.h"
#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "features/addons/addoncard.h"
#include "features/addons/addondetaildialog.h"
#include "features/addons/addonitem.h"
#include "features/addons/aihubscreen.h"
#include "features/addons/backuphubscreen.h"
#include "features/addons/emailhubscreen.h"
#include "features/addons/whatsapphubscreen.h"
#include "shared/widgets/posbrandband.h"
#include "shared/widgets/poschip.h"
#include "shared/widgets/posconfirmdialog.h"
#include "shared/widgets/posdispose.h"
#include "shared/widgets/posfilledbutton.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/posmessagebar.h"
#include "shared/widgets/posspinner.h"
#include "shared/widgets/posspinnerpage.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"
#include "state/openshellpagenotification.h"
#include "state/shellpagelabels.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>
#include <optional>

namespace {

constexpr int maxColumnWidth = 360;
constexpr int gap = 14;
// Width divided by height: a card 360 wide is ceil(360 / 0.78) = 462 tall.
constexpr qreal widthToHeight = 0.78;

// The cards in columns at most 360 wide, 14 apart, each card 0.78 as wide as it is tall.
class AddonGrid : public QWidget
{
public:
    using QWidget::QWidget;

    // Replaces the whole set: the old cards are disposed of before the new list is stored, so a
    // card already in the grid must not be passed in again.
    void setCards(const QList<AddonCard *> &cards)
    {
        for (QWidget *card : std::as_const(m_cards))
            PosDispose::widget(card);
        m_cards = cards;
        for (AddonCard *card : m_cards) {
            // setParent() hides a widget, so each card needs show() after it.
            card->setParent(this);
            card->show();
        }
        // Cards can change while the grid keeps its size, and then no resize event comes; place()
        // is therefore called directly as well.
        updateGeometry();
        place();
    }
    const QList<AddonCard *> &cards() const { return m_cards; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // With 7 cards and a width of 1000 there are 3 columns of 324, cards ceil(324 / 0.78) =
        // 416 tall and 3 rows, so the height is 3 * 416 + 2 * 14 = 1276.
        const auto [columns, cardWidth] = columnsFor(width);
        const int rows = (int(m_cards.size()) + columns - 1) / columns;
        const int cardHeight = int(std::ceil(cardWidth / widthToHeight));
        // No cards means no gaps either; without this case the formula would give -14.
        return rows == 0 ? 0 : rows * cardHeight + (rows - 1) * gap;
    }
    QSize sizeHint() const override
    {
        return QSize(maxColumnWidth, heightForWidth(maxColumnWidth));
    }

protected:
    void resizeEvent(QResizeEvent *) override { place(); }

private:
    // Finds the fewest columns whose cards stay within 360. One gap is added to both sides of the
    // division because n columns have n - 1 gaps between them: a width of 360 gives 374 / 374 = 1
    // column, 361 gives 2 columns of 173. The lower bounds of 1 keep a very narrow grid from
    // dividing by zero or giving a card no width.
    static std::pair<int, int> columnsFor(int width)
    {
        const int columns = qMax(1, int(std::ceil(double(width + gap) / (maxColumnWidth + gap))));
        return {columns, qMax(1, (width - (columns - 1) * gap) / columns)};
    }
    void place()
    {
        const auto [columns, cardWidth] = columnsFor(width());
        const int cardHeight = int(std::ceil(cardWidth / widthToHeight));
        // Cards fill row by row. With 3 columns of 324 by 416, index 4 is column 1 of row 1, at x
        // = 338 and y = 430.
        for (int i = 0; i < m_cards.size(); ++i) {
            const int column = i % columns;
            const int row = i / columns;
            QRect place(
                column * (cardWidth + gap), row * (cardHeight + gap), cardWidth, cardHeight);
            // The position is worked out from the left and mirrored here, so in a right-to-left
            // layout the first card stands at the right edge.
            m_cards.at(i)->setGeometry(QStyle::visualRect(layoutDirection(), rect(), place));
        }
    }

    QList<AddonCard *> m_cards;
};

// alpha runs from 0 to 255 and becomes an opacity: 215 gives about 0.84, which sets the banner's
// second line back behind its title.
QLabel *whiteLabel(const QString &text, const QFont &font, QWidget *parent, int alpha = 255)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText,
                     PosTheme::withOpacity(PosTheme::colors().onBrand, alpha / 255.0));
    label->setPalette(palette);
    return label;
}

} // namespace

// Builds the page once and leaves the changing parts to render(). m_grid is declared as a plain
// QWidget but must stay an AddonGrid, because cards() and render() cast it without a check.
AddonsScreen::AddonsScreen(PosApi *api,
                           AuthProvider *auth,
                           BranchProvider *branches,
                           QWidget *parent)
    : QWidget(parent)
    , m_api(api)
    , m_auth(auth)
    , m_branches(branches)
    , m_refresh(new PosIconButton(QStringLiteral("refresh")))
    , m_stack(new QStackedWidget(this))
    , m_spinner(new PosSpinner)
    , m_errorLabel(new QLabel)
    , m_emptyLabel(new QLabel(QStringLiteral("لا إضافات في هذا التصنيف")))
    , m_scroll(new QScrollArea)
    , m_grid(new AddonGrid)
{
    setObjectName(QStringLiteral("addonsScreen"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);

    // A dark-to-light green, from the leading top corner.
    auto *banner = new PosBrandBand(this);
    banner->setGradient(
        Qt::TopRightCorner,
        [](const QColor &brand) { return brand.darker(140); },
        [](const QColor &brand) { return brand.lighter(125); });
    auto *bannerRow = new QHBoxLayout(banner);
    bannerRow->setContentsMargins(20, 16, 16, 16);
    bannerRow->setSpacing(14);
    auto *puzzle = new QLabel(banner);
    puzzle->setPixmap(PosIcons::pixmap(
        QStringLiteral("extension"), PosTheme::colors().onBrand, 34, devicePixelRatioF()));
    bannerRow->addWidget(puzzle);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(
        whiteLabel(QStringLiteral("متجر الإضافات"), PosTheme::font(20, QFont::ExtraBold), banner));
    titles->addWidget(
        whiteLabel(QStringLiteral("فعّل فقط الخدمات التي يحتاجها متجرك — بدون تثبيت ملفات"),
                   PosTheme::font(13),
                   banner,
                   215));
    bannerRow->addLayout(titles, 1);
    m_refresh->setParent(banner);
    m_refresh->setObjectName(QStringLiteral("addonsRefresh"));
    m_refresh->setToolTip(QStringLiteral("تحديث"));
    m_refresh->setIconColor(PosTheme::colors().onBrand);
    m_refresh->setIconPixelSize(22);
    bannerRow->addWidget(m_refresh);
    column->addWidget(banner);

    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    // A button group is exclusive by default, so pressing the checked chip again leaves it
    // checked.
    auto *group = new QButtonGroup(this);
    for (const AddonItem::Filter &filter : AddonItem::filters()) {
        auto *chip = new PosChip(filter.label, this);
        chip->setCheckable(true);
        chip->setChecked(filter.key == m_filter);
        group->addButton(chip);
        chips->addWidget(chip);
        // Kept in the order of AddonItem::filters(), since setFilter() matches chips and keys by
        // index.
        m_chips.append(chip);
        // setChecked() does not emit clicked, so setFilter() can update the chips without being
        // called again by them.
        connect(
            chip, &QAbstractButton::clicked, this, [this, key = filter.key] { setFilter(key); });
    }
    chips->addStretch(1);
    column->addLayout(chips);

    // The spinner page has to be added first: render() selects it by index 0.
    m_stack->addWidget(new PosSpinnerPage(m_spinner));
    for (QLabel *text : {m_errorLabel, m_emptyLabel}) {
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        // Error texts are shown letter for letter; by default a QLabel decides for itself whether
        // a text is rich text.
        text->setTextFormat(Qt::PlainText);
        text->setProperty("posVariant", QStringLiteral("muted"));
        text->setFont(PosTheme::font(14));
        m_stack->addWidget(text);
    }
    m_errorLabel->setObjectName(QStringLiteral("addonsError"));
    m_emptyLabel->setObjectName(QStringLiteral("addonsEmpty"));
    m_scroll->setWidget(m_grid);
    // The grid follows the width of the viewport, and its resize event then works out the columns
    // again.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_grid->setAutoFillBackground(false);
    m_stack->addWidget(m_scroll);
    column->addWidget(m_stack, 1);

    PosTheme::whenChanged(this, [this] { m_spinner->setColor(PosTheme::colors().brandText); });
    m_spinner->setColor(PosTheme::colors().brandText);
    connect(m_refresh, &QAbstractButton::clicked, this, &AddonsScreen::load);
    // Comes last because it renders at once and needs the widgets above in place.
    load();
}

// Filters the items already held, without a request. During a load the spinner stays, and the new
// key applies when the rows arrive.
void AddonsScreen::setFilter(const QString &key)
{
    m_filter = key;
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips.at(i)->setChecked(AddonItem::filters().at(i).key == key);
    render();
}

QList<AddonCard *> AddonsScreen::cards() const
{
    return static_cast<AddonGrid *>(m_grid)->cards();
}

// False while loading and after a failure, even though no items may be held then: those states
// show other pages of the stack.
bool AddonsScreen::isEmptyShown() const
{
    return m_stack->currentWidget() == m_emptyLabel;
}

void AddonsScreen::load()
{
    reload({});
}

// done is called from showCatalogue() after the page is drawn, and so after a failed load too. An
// empty function means nothing follows.
void AddonsScreen::reload(std::function<void()> done)
{
    // The rows held so far stay in m_items until the answer comes; a failure then replaces them
    // with an empty list.
    m_loading = true;
    m_error.clear();
    render();
    m_load.start(m_api->addons())
        .then(
            PosAccept::asIs(),
            [this, done](const QJsonObject &answer) { takeCatalogue(answer, done); },
            [this, done](const PosApiError &error) {
                showCatalogue({}, PosErrorText::ofMessageFirst(error), done);
            });
}

// Missing or null data, or missing or null items inside it, counts as an empty catalogue. Any
// other shape is an error: items holding a text, or a list such as [{...}, 5]. m_loading stays
// true until the branch scope has answered as well.
void AddonsScreen::takeCatalogue(const QJsonObject &answer, const std::function<void()> &done)
{
    const QJsonValue data = PosAnswer(answer).data();
    const QJsonValue items
        = data.isObject() ? data.toObject().value(QLatin1String("items")) : QJsonValue();
    // A catalogue that cannot be read fails whole, one malformed entry included.
    bool readable = (data.isObject() || data.isUndefined() || data.isNull())
                    && (items.isArray() || items.isUndefined() || items.isNull());
    QList<QJsonObject> rows;
    // toArray() gives an empty array for anything that is not one, so the loop needs no check of
    // its own. Once readable is false, later good entries cannot make it true again.
    for (const QJsonValue &entry : items.toArray()) {
        readable = readable && entry.isObject();
        rows.append(entry.toObject());
    }
    if (!readable)
        return showCatalogue({}, PosErrorText::unreadableAnswerText(), done);
    // The branch scope follows the catalogue before it is shown; a newer load drops this one.
    m_branches->reload(m_load.startStep(),
                       [this, rows, done] { showCatalogue(rows, QString(), done); });
}

// Both outcomes of a load end here: rows with an empty error, or an error with no rows. m_loading
// is cleared before render() and done comes last, so a follow-up finds the finished page.
void AddonsScreen::showCatalogue(const QList<QJsonObject> &items,
                                 const QString &error,
                                 const std::function<void()> &done)
{
    m_items = items;
    m_error = error;
    m_loading = false;
    render();
    if (done)
        done();
}

// Reloads the branch scope when the code is multi_branch, or empty and so not known. For other
// codes done runs at once, before this method returns.
void AddonsScreen::syncSideEffects(const QString &code, std::function<void()> done)
{
    if (code.isEmpty() || code == AddonItem::multiBranch)
        m_branches->reload(this, std::move(done));
    else if (done)
        done();
}

// Loading wins over an error, and an error over the cards. The cards are built anew on each call,
// so a pointer taken from cards() must not be kept across it.
void AddonsScreen::render()
{
    m_refresh->setEnabled(!m_loading);
    if (m_loading) {
        // The old cards stay in the grid behind the spinner, so cards() still returns them during
        // a load.
        m_stack->setCurrentIndex(0);
        return;
    }
    if (!m_error.isEmpty()) {
        m_errorLabel->setText(m_error);
        m_stack->setCurrentWidget(m_errorLabel);
        // Old cards are removed, so cards() does not report add-ons that the page no longer shows.
        static_cast<AddonGrid *>(m_grid)->setCards({});
        return;
    }
    const QList<QJsonObject> shown = AddonItem::filtered(m_items, m_filter);
    QList<AddonCard *> cards;
    for (const QJsonObject &item : shown) {
        // Has no parent until setCards() puts it into the grid. The handlers below hold their own
        // copy of the item and stay valid when m_items is replaced.
        auto *card = new AddonCard(item);
        connect(card, &AddonCard::opened, this, [this, item] { openDetails(item); });
        connect(card, &AddonCard::primaryClicked, this, [this, item] { requestEnable(item); });
        connect(card, &AddonCard::disableClicked, this, [this, item] { confirmDisable(item); });
        cards.append(card);
    }
    // Also called with an empty list, which clears the cards of the previous filter.
    static_cast<AddonGrid *>(m_grid)->setCards(cards);
    if (shown.isEmpty())
        m_stack->setCurrentWidget(m_emptyLabel);
    else
        m_stack->setCurrentWidget(m_scroll);
}

// The dialog's two requests go to the same methods as the card's buttons, so the same checks apply
// to both.
void AddonsScreen::openDetails(const QJsonObject &item)
{
    auto *dialog = new AddonDetailDialog(window(), item);
    connect(dialog, &AddonDetailDialog::enableRequested, this, &AddonsScreen::requestEnable);
    connect(dialog, &AddonDetailDialog::disableRequested, this, &AddonsScreen::confirmDisable);
    dialog->open();
}

// Serves both meanings of the main button: an enabled item with something to open opens it and
// returns without an enable call, while a disabled one goes on to that call. An item without a
// code is ignored.
void AddonsScreen::requestEnable(const QJsonObject &item)
{
    const QString code = AddonItem::code(item);
    if (code.isEmpty())
        return;
    if (AddonItem::isEnabled(item)) {
        if (code == AddonItem::whatsapp || code == AddonItem::ai || code == AddonItem::backup)
            return openHub(code);
        // The email hub starts on its settings while setup is required or the item is not marked
        // as configured.
        if (code == AddonItem::email)
            return openHub(code, AddonItem::setupRequired(item) || !AddonItem::configured(item));
        if (code == AddonItem::smartReports)
            return openShellPage(ShellPages::smartReports());
        if (code == AddonItem::multiBranch) {
            // The card may be older than the store's real state, so the branch scope is fetched
            // again and decides whether the page opens.
            m_branches->reload(this, [this] {
                if (m_branches->multiBranchEnabled())
                    openShellPage(ShellPages::branches());
                else
                    PosMessageBar::show(this, QStringLiteral("تعدد الفروع غير مفعّل لهذا المتجر"));
            });
            return;
        }
    }
    // A second press while the first runs (or while the catalogue reloads after it) would
    // enable twice and open the hub twice.
    if (m_pending.contains(code) || m_loading)
        return;
    // Set before the call and removed in both outcomes; a path that left it in would block this
    // add-on for as long as the screen lives.
    m_pending.insert(code);
    m_api->addonEnable(code).then(
        this,
        PosAccept::unlessRefused(QStringLiteral("تعذر تفعيل الإضافة")),
        [this, code](const PosAnswer &envelope) {
            m_pending.remove(code);
            // An accepted answer without a data object still counts as enabled: afterEnable() then
            // sees neither a wizard nor a reactivation.
            afterEnable(code, envelope.dataObject().value_or(QJsonObject()));
        },
        [this, code](const PosApiError &error) {
            m_pending.remove(code);
            PosMessageBar::show(this, PosErrorText::ofMessageFirst(error));
        });
}

// A reactivated add-on reloads the catalogue first, then shows a message and opens its hub or
// page. A newly enabled one updates the branch scope first and then takes the first case that
// fits, with a plain reload as the last.
void AddonsScreen::afterEnable(const QString &code, const QJsonObject &data)
{
    // The JSON value true is required; 1 or the text "true" does not start the wizard.
    const bool wizard = data.value(QLatin1String("setup_wizard")).toBool(false)
                        && data.value(QLatin1String("setup_wizard")).isBool();
    const QJsonValue reactivated = data.value(QLatin1String("reactivated"));
    if (reactivated.isBool() && reactivated.toBool()) {
        const QString message = PosAnswer::scalarText(data.value(QLatin1String("message")))
                                    .value_or(QStringLiteral("تم إعادة تفعيل الإضافة"));
        // The steps are nested so that the page underneath already shows the new state when a hub
        // or shell page opens over it.
        reload([this, code, wizard, message] {
            syncSideEffects(code, [this, code, wizard, message] {
                PosMessageBar::show(this, message);
                if (code == AddonItem::email)
                    openHub(code, wizard);
                else if (code == AddonItem::whatsapp || code == AddonItem::ai
                         || code == AddonItem::backup)
                    openHub(code);
                else if (code == AddonItem::multiBranch)
                    openShellPage(ShellPages::branches());
                else if (code == AddonItem::smartReports)
                    openShellPage(ShellPages::smartReports());
            });
        });
        return;
    }
    // The branch scope must be fresh before multiBranchEnabled() is asked below.
    syncSideEffects(code, [this, code, wizard] {
        // The wizard cases open their hub without a reload here; watchHub() reloads when the hub
        // finishes with yes.
        if (wizard && (code == AddonItem::whatsapp || code == AddonItem::email))
            return openHub(code, true);
        if (wizard && code == AddonItem::ai)
            return openHub(code, true);
        if (code == AddonItem::multiBranch && m_branches->multiBranchEnabled())
            return reload([this] { openShellPage(ShellPages::branches()); });
        if (code == AddonItem::smartReports)
            return reload([this] { openShellPage(ShellPages::smartReports()); });
        if (wizard && code == AddonItem::backup)
            return openHub(code);
        reload({});
    });
}

// A code without a hub opens nothing. startOnSettings is handed to the AI and email hubs.
void AddonsScreen::openHub(const QString &code, bool startOnSettings)
{
    if (code == AddonItem::backup)
        return watchHub(new BackupHubScreen(window(), m_api));
    if (code == AddonItem::ai)
        return watchHub(new AiHubScreen(window(), m_api, m_branches, startOnSettings));
    if (code == AddonItem::email)
        return watchHub(new EmailHubScreen(window(), m_api, startOnSettings));
    if (code == AddonItem::whatsapp)
        return watchHub(new WhatsAppHubScreen(window(), m_api));
}

// Connected before open(), so the result cannot be missed. Any result other than yes leaves the
// catalogue as it is.
void AddonsScreen::watchHub(PosPanelDialog *hub)
{
    connect(hub, &PosModalOverlay::finished, this, [this](PosModalOverlay::Result result) {
        if (result == PosModalOverlay::Result::yes)
            load();
    });
    hub->open();
}

void AddonsScreen::openShellPage(const QString &label)
{
    OpenShellPageNotification::dispatch(this, label);
}

// The role is checked before the question, so other users get the reason instead of a dialog they
// could not use. The answer needs just the code, which is copied into the callback.
void AddonsScreen::confirmDisable(const QJsonObject &item)
{
    if (!m_auth->isAdmin()) {
        PosMessageBar::show(this, QStringLiteral("إيقاف الإضافة متاح لمدير المتجر فقط"));
        return;
    }
    const QString code = AddonItem::code(item);
    PosConfirmDialog::ask(this,
                          QStringLiteral("تأكيد الإيقاف"),
                          AddonItem::disableQuestion(AddonItem::name(item)),
                          QStringLiteral("إيقاف"),
                          this,
                          [this, code](bool confirmed) {
                              if (confirmed)
                                  disable(code);
                          });
}

// Shares m_pending with enabling, so a stop is also ignored while the same add-on is being
// enabled.
void AddonsScreen::disable(const QString &code)
{
    if (m_pending.contains(code))
        return;
    m_pending.insert(code);
    m_api->addonDisable(code).then(
        this,
        PosAccept::unlessRefused(QStringLiteral("تعذر إيقاف الإضافة")),
        [this, code](const QJsonObject &) {
            m_pending.remove(code);
            PosMessageBar::show(this, QStringLiteral("تم إيقاف الإضافة"));
            // The card changes with the reloaded catalogue, not by a local edit of the item.
            reload([this, code] { syncSideEffects(code, {}); });
        },
        [this, code](const PosApiError &error) {
            // A failed stop leaves the catalogue as shown and lets the user press again.
            m_pending.remove(code);
            PosMessageBar::show(this, PosErrorText::ofMessageFirst(error));
        });
}
