/*
 * Shows the filtered notifications under a header and a row of filter chips. The first show starts
 * load(), whose answer replaces m_items. shownRows() then combines the snapshot, those rows, the
 * chosen filter and the ids in m_marking into the list's rows. Filter taps and mark-as-read change
 * one of these and call render(), which brings the chips and the list back in line. The visible
 * rows are worked out afresh each time, so there is no second copy to keep in step.
 */
#include "features/notifications/notificationpanel.h"

#include "core/api/posapi.h"
#include "core/theme/postheme.h"
#include "features/notifications/notificationfeed.h"
#include "shared/widgets/poscarddelegate.h"
#include "shared/widgets/poschip.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/poslistbody.h"
#include "shared/widgets/posrowmodel.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QListView>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The header asks for its two colours at each paint, so the gradient follows the theme in use at
// that moment.
QColor headerStart()
{
    return PosTheme::colors().accent;
}
QColor headerEnd()
{
    return PosTheme::colors().accentSoft;
}

constexpr char refreshIcon[] = "refresh";
constexpr char closeIcon[] = "close";

// The orange band on top, its gradient running from left to right whatever the direction.
class Header : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QLinearGradient gradient(QPointF(0, 0), QPointF(width(), 0));
        gradient.setColorAt(0, headerStart());
        gradient.setColorAt(1, headerEnd());
        painter.fillRect(rect(), gradient);
    }
};

// Makes a header text in the on-brand colour, at full strength for the title and 0.7 for the line
// under it. The colour is fixed when the label is created.
QLabel *whiteLabel(const QString &text, const QFont &font, qreal opacity, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText,
                     PosTheme::withOpacity(PosTheme::colors().onBrand, opacity));
    label->setPalette(palette);
    return label;
}

PosIconButton *headerButton(const char *icon, const QString &name, QWidget *parent)
{
    auto *button = new PosIconButton(QString::fromLatin1(icon), parent);
    button->setIconColor(PosTheme::colors().onBrand);
    button->setFillColor(PosTheme::withOpacity(PosTheme::colors().onBrand, 0.16));
    button->setIconPixelSize(20);
    button->setSide(38);
    button->setRadius(12);
    // The button shows just an icon, so its name goes both to screen readers and into the tool
    // tip.
    button->setAccessibleName(name);
    button->setToolTip(name);
    return button;
}

// The colour role of an entry: blue for sync rows, green for system rows, orange for the
// alerts derived from the dashboard.
PosTint entryTint(const QString &kind)
{
    // Returns a colour role, a member of PosColors, and not a finished colour. The four derived
    // kinds, "expired" among them, fall through to the accent.
    if (kind == QLatin1String("sync"))
        return &PosColors::secondary;
    if (kind == QLatin1String("system"))
        return &PosColors::brand;
    return &PosColors::accent;
}

// An entry as a row of the list: what its card shows, keyed by the server's id (or the kind
// of a derived alert). "busy" marks a row whose mark-as-read is waiting for the server.
QJsonObject entryRow(const NotificationItem &item, bool busy)
{
    QJsonObject row{{QStringLiteral("kind"), item.kind},
                    {QStringLiteral("title"), item.title},
                    {QStringLiteral("body"), item.body},
                    {QStringLiteral("icon"), item.icon},
                    {QStringLiteral("unread"), item.unread},
                    {QStringLiteral("busy"), busy}};
    // A server row with id 42 gets the key "42" and the low-stock alert gets "low_stock". A server
    // row without an id gets no key, because several of them could share the kind "system" or
    // "sync".
    if (item.id)
        row.insert(QStringLiteral("key"), QString::number(*item.id));
    else if (item.kind != QLatin1String("sync") && item.kind != QLatin1String("system"))
        row.insert(QStringLiteral("key"), item.kind);
    // The id travels as a JSON number and is turned back into a qint64 when the action is tapped.
    // A double holds whole numbers exactly up to 2^53. The field is left out when there is no id,
    // and entryCard() tests for its presence.
    if (item.id)
        row.insert(QStringLiteral("id"), double(*item.id));
    if (item.createdAt)
        row.insert(QStringLiteral("created_at"), *item.createdAt);
    return row;
}

// Describes the card from the row alone, so whatever should change a card's look has to be put
// into the row by entryRow() first. Colours are mostly given as roles, as in entryTint().
PosCard entryCard(const QJsonObject &row)
{
    const PosTint tint = entryTint(row.value(QStringLiteral("kind")).toString());
    PosCard card;
    card.fill = &PosColors::inputFill;
    card.border = tint.withOpacity(0.22);
    card.radius = 14;
    card.padding = QMargins(12, 12, 12, 12);
    card.spacing = 10;
    card.icon = row.value(QStringLiteral("icon")).toString();
    card.iconColor = tint;
    card.iconSize = 20;
    card.badge = 40;
    card.badgeFill = tint.withOpacity(0.12);
    card.leadingOnTop = true;

    // 13.5 logical pixels: pixel sizes are whole, so the size goes in points (96 per inch).
    card.title.font = PosTheme::font(14, QFont::Black);
    // This works out at 10.125 points and takes the place of the 14 pixels set above.
    card.title.font.setPointSizeF(13.5 * 72.0 / 96.0);
    card.title.text = row.value(QStringLiteral("title")).toString();
    // With the title held to 2 lines and the body to 8, one long server text cannot take over the
    // list.
    card.title.maxLines = 2;
    const bool unread = row.value(QStringLiteral("unread")).toBool();
    if (unread)
        card.dot = tint;

    PosCard::Text body;
    body.text = row.value(QStringLiteral("body")).toString();
    body.font = PosTheme::font(12);
    body.color = &PosColors::bodyInk;
    body.maxLines = 8;
    body.lineHeight = 1.35;
    body.gapAbove = 2;
    card.lines.append(body);
    if (row.contains(QStringLiteral("created_at"))) {
        PosCard::Text time;
        time.text = NotificationFeed::timeText(row.value(QStringLiteral("created_at")).toString());
        time.font = PosTheme::font(11);
        time.color = &PosColors::muted;
        time.gapAbove = 4;
        card.lines.append(time);
    }
    // Repeats the rule of NotificationItem::canMarkRead() on the row's fields: a derived alert is
    // unread but carries no id, so its card has no action.
    if (unread && row.contains(QStringLiteral("id"))) {
        card.action = QStringLiteral("تعيين كمقروء");
        card.actionColor = &PosColors::secondary;
        card.actionPlace = PosCard::ActionPlace::underText;
        // One request per tap: the list is drawn again once the server has answered.
        card.actionEnabled = !row.value(QStringLiteral("busy")).toBool();
    }
    return card;
}

} // namespace

// Builds the header, the chips and the list from top to bottom. No request is sent from here; that
// waits for the first show.
NotificationPanel::NotificationPanel(PosApi *api, const QJsonObject &snapshot, QWidget *parent)
    : QWidget(parent)
    , m_api(api)
    , m_snapshot(snapshot)
    , m_filter(NotificationFeed::allFilter())
{
    setObjectName(QStringLiteral("notificationPanel"));
    setAccessibleName(QStringLiteral("notifications"));
    // This is the full width. NotificationCenter::followWindow() sets a smaller one when the
    // window is narrower.
    setFixedWidth(panelWidth);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header
    auto *header = new Header(this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(18, 18, 18, 16);
    headerRow->setSpacing(8);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(whiteLabel(
        QStringLiteral("مركز الإشعارات"), PosTheme::font(18, QFont::Black), 1.0, header));
    titles->addWidget(whiteLabel(
        QStringLiteral("تنبيهات التشغيل والمخزون والنظام"), PosTheme::font(12), 0.7, header));
    headerRow->addLayout(titles, 1);
    m_refresh = headerButton(refreshIcon, QStringLiteral("تحديث"), header);
    m_refresh->setObjectName(QStringLiteral("notificationRefresh"));
    m_close = headerButton(closeIcon, QStringLiteral("إغلاق"), header);
    m_close->setObjectName(QStringLiteral("notificationClose"));
    headerRow->addWidget(m_refresh);
    headerRow->addWidget(m_close);
    // The button stays usable during a load, and a second tap simply starts a newer one.
    connect(m_refresh, &QAbstractButton::clicked, this, &NotificationPanel::load);
    connect(m_close, &QAbstractButton::clicked, this, &NotificationPanel::closeRequested);
    column->addWidget(header);

    // Filter chips, scrolling sideways when they do not fit.
    auto *chipStrip = new QScrollArea(this);
    chipStrip->setObjectName(QStringLiteral("notificationFilters"));
    chipStrip->setFrameShape(QFrame::NoFrame);
    // The chip row is stretched to the strip's width when there is room, so the stretch at its end
    // can keep the chips together at the start.
    chipStrip->setWidgetResizable(true);
    chipStrip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipStrip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    chipStrip->viewport()->setAutoFillBackground(false);
    auto *chipRow = new QWidget(chipStrip);
    chipRow->setAutoFillBackground(false);
    auto *chips = new QHBoxLayout(chipRow);
    chips->setContentsMargins(14, 12, 14, 10);
    chips->setSpacing(8);
    for (const NotificationFeed::Filter &filter : NotificationFeed::filters()) {
        auto *chip = new PosChip(filter.label, chipRow);
        chip->setObjectName(QStringLiteral("notificationFilter_") + filter.key);
        // This property links a button to its filter; filterChip() and render() both read it.
        chip->setProperty("filterKey", filter.key);
        chip->setCheckable(true);
        // Labels at 12; unselected ones in the chip's dark grey.
        chip->setFont(PosTheme::font(12, QFont::ExtraBold));
        chip->setTextColor(PosTheme::colors().chipDelete);
        // Never squeezed: the strip scrolls instead.
        chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // The loop variable refers into a temporary list that is gone once the loop ends, so the
        // click handler needs its own copy of the key.
        const QString key = filter.key;
        connect(chip, &QAbstractButton::clicked, this, [this, key] { setFilter(key); });
        chips->addWidget(chip);
        m_chips.append(chip);
    }
    chips->addStretch(1);
    chipStrip->setWidget(chipRow);
    // After setWidget(), which turns the fill on: the panel's own colour shows through.
    chipRow->setAutoFillBackground(false);
    // Measured once the chips are in place, since the hint depends on them. The scroll bar's
    // height is added so that the bar does not cover the chips when it appears.
    chipStrip->setFixedHeight(chipRow->sizeHint().height()
                              + chipStrip->horizontalScrollBar()->sizeHint().height());
    column->addWidget(chipStrip);

    // Body: spinner, list or the empty text.
    m_body = new PosListBody(this);
    m_body->setObjectName(QStringLiteral("notificationBody"));
    m_body->setSpinnerTint(&PosColors::accent);
    column->addWidget(m_body, 1);
    // The name must match the "key" field written by entryRow().
    m_body->model()->setKeyField(QStringLiteral("key"));
    QListView *list = m_body->listView();
    list->setObjectName(QStringLiteral("notificationList"));
    m_cards = new PosCardDelegate(list, entryCard);
    m_cards->setMargins(QMargins(14, 4, 14, 4));
    list->setItemDelegate(m_cards);
    connect(m_cards, &PosCardDelegate::actionClicked, this, [this](const QModelIndex &index) {
        const QJsonObject row = index.data(PosRowModel::RowRole).toJsonObject();
        // A card has an action only when its row contains an id, so the value read here is a real
        // id and not the 0 of a missing field.
        markRead(qint64(row.value(QStringLiteral("id")).toDouble()));
    });

    m_empty = new QLabel(QStringLiteral("لا توجد تنبيهات"));
    m_empty->setObjectName(QStringLiteral("notificationEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setFont(PosTheme::font(14, QFont::Bold));
    m_empty->setProperty("posVariant", QStringLiteral("muted"));
    m_body->setEmptyWidget(m_empty);

    // Comes last because it needs the chips and the body. It checks the "all" chip, the filter set
    // at the start.
    render();
}

bool NotificationPanel::isLoading() const
{
    return m_body->isLoading();
}

QList<NotificationItem> NotificationPanel::shownItems() const
{
    // While the spinner is up nothing counts as shown, although m_items still holds the rows of
    // the previous answer.
    if (isLoading())
        return {};
    return NotificationFeed::filtered(NotificationFeed::entries(m_snapshot, m_items), m_filter);
}

// Unlike shownItems(), this does not ask whether a load is under way: the answer handler in load()
// needs the new rows, and render() makes that check itself.
QList<QJsonObject> NotificationPanel::shownRows() const
{
    QList<QJsonObject> rows;
    const QList<NotificationItem> items
        = NotificationFeed::filtered(NotificationFeed::entries(m_snapshot, m_items), m_filter);
    // A row is busy while its id is in m_marking. The id is tested first, so derived alerts are
    // never dereferenced and never busy.
    for (const NotificationItem &item : items)
        rows.append(entryRow(item, item.id && m_marking.contains(*item.id)));
    return rows;
}

QAbstractButton *NotificationPanel::filterChip(const QString &key) const
{
    // A kind without a chip, such as "expired", gives null.
    for (QAbstractButton *chip : m_chips) {
        if (chip->property("filterKey").toString() == key)
            return chip;
    }
    return nullptr;
}

void NotificationPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Hiding the panel and showing it again does not reload it. A load() called before the first
    // show counts as the first load.
    if (!m_loadStarted)
        load();
}

void NotificationPanel::load()
{
    m_loadStarted = true;
    // Only the answer of the latest load is shown.
    auto finish = [this](const QList<QJsonObject> &rows) {
        // The rows are stored first because shownRows() reads them from m_items.
        m_items = rows;
        m_body->showRows(shownRows());
        emit loaded();
    };
    // A failed load ends like an empty answer: the server's rows go, the derived alerts stay, and
    // loaded() is emitted as well.
    m_body->load(m_api->notifications())
        .then(
            PosAccept::asIs(),
            [finish](const QJsonObject &answer) { finish(NotificationFeed::rowsOf(answer)); },
            [finish](const PosApiError &) { finish({}); });
}

// Filtering works on the rows already held and sends no request. During a load the chips change at
// once and the list follows with the answer.
void NotificationPanel::setFilter(const QString &key)
{
    m_filter = key;
    render();
}

void NotificationPanel::markRead(qint64 id)
{
    // A second tap on the same entry is ignored while its request is pending; other entries can be
    // marked meanwhile.
    if (m_marking.contains(id))
        return;
    // The id is noted before drawing, so the row comes up busy and its action is disabled before
    // the request leaves.
    m_marking.append(id);
    render();
    m_api->markNotificationRead(id).then(
        this,
        PosAccept::asIs(),
        [this, id](const QJsonObject &) {
            // The stored rows are not edited here. The reload brings the server's own read_at, and
            // that is what takes the dot and the action away.
            m_marking.removeAll(id);
            load();
        },
        // Nothing is shown; the entry can be marked again.
        [this, id](const PosApiError &) {
            // The rows themselves have not changed, so drawing them again is enough to enable the
            // action.
            m_marking.removeAll(id);
            render();
        });
}

void NotificationPanel::render()
{
    // A tap on the chip already selected makes Qt uncheck it. Setting all chips from m_filter
    // checks it again, so the current filter stays marked.
    for (QAbstractButton *chip : std::as_const(m_chips))
        chip->setChecked(chip->property("filterKey").toString() == m_filter);
    // A load under way shows its spinner until it answers.
    if (!isLoading())
        m_body->setRows(shownRows());
}

void NotificationPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // This is the colour seen through the chip strip, whose viewport and chip row have their own
    // fill turned off.
    painter.fillRect(rect(), PosTheme::colors().card);
}
