#include "features/notifications/notificationpanel.h"

#include "core/api/posapi.h"
#include "core/theme/postheme.h"
#include "features/notifications/notificationcard.h"
#include "features/notifications/notificationfeed.h"
#include "shared/widgets/poschip.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/posspinner.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QColor headerStart(0xFF, 0x6B, 0x00);
const QColor headerEnd(0xFF, 0x8A, 0x33);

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
        gradient.setColorAt(0, headerStart);
        gradient.setColorAt(1, headerEnd);
        painter.fillRect(rect(), gradient);
    }
};

QLabel *whiteLabel(const QString &text, const QFont &font, qreal opacity, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, PosTheme::withOpacity(Qt::white, opacity));
    label->setPalette(palette);
    return label;
}

PosIconButton *headerButton(const char *icon, const QString &name, QWidget *parent)
{
    auto *button = new PosIconButton(QString::fromLatin1(icon), parent);
    button->setIconColor(Qt::white);
    button->setFillColor(PosTheme::withOpacity(Qt::white, 0.16));
    button->setIconPixelSize(20);
    button->setSide(38);
    button->setRadius(12);
    button->setAccessibleName(name);
    button->setToolTip(name);
    return button;
}

} // namespace

NotificationPanel::NotificationPanel(PosApi *api, const QJsonObject &snapshot, QWidget *parent)
    : QWidget(parent)
    , m_api(api)
    , m_snapshot(snapshot)
    , m_filter(NotificationFeed::allFilter())
{
    setObjectName(QStringLiteral("notificationPanel"));
    setAccessibleName(QStringLiteral("notifications"));
    setFixedWidth(panelWidth);
    const PosColors &colors = PosTheme::colors();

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
    connect(m_refresh, &QAbstractButton::clicked, this, &NotificationPanel::load);
    connect(m_close, &QAbstractButton::clicked, this, &NotificationPanel::closeRequested);
    column->addWidget(header);

    // Filter chips, scrolling sideways when they do not fit.
    auto *chipStrip = new QScrollArea(this);
    chipStrip->setObjectName(QStringLiteral("notificationFilters"));
    chipStrip->setFrameShape(QFrame::NoFrame);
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
        chip->setProperty("filterKey", filter.key);
        chip->setCheckable(true);
        // Labels at 12; unselected ones in the chip's dark grey.
        chip->setFont(PosTheme::font(12, QFont::ExtraBold));
        chip->setTextColor(PosTheme::colors().chipDelete);
        // Never squeezed: the strip scrolls instead.
        chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        const QString key = filter.key;
        connect(chip, &QAbstractButton::clicked, this, [this, key] { setFilter(key); });
        chips->addWidget(chip);
        m_chips.append(chip);
    }
    chips->addStretch(1);
    chipStrip->setWidget(chipRow);
    chipStrip->setFixedHeight(chipRow->sizeHint().height()
                              + chipStrip->horizontalScrollBar()->sizeHint().height());
    column->addWidget(chipStrip);

    // Body: spinner, list or the empty text.
    m_body = new QStackedWidget(this);
    column->addWidget(m_body, 1);

    auto *spinnerPage = new QWidget(m_body);
    auto *spinnerBox = new QVBoxLayout(spinnerPage);
    m_spinner = new PosSpinner(spinnerPage);
    m_spinner->setObjectName(QStringLiteral("notificationSpinner"));
    m_spinner->setColor(colors.accent);
    m_spinner->setFixedSize(32, 32);
    spinnerBox->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_body->addWidget(spinnerPage);

    auto *scroll = new QScrollArea(m_body);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    m_listPage = new QWidget(scroll);
    m_listPage->setObjectName(QStringLiteral("notificationList"));
    m_listPage->setAutoFillBackground(false);
    m_list = new QVBoxLayout(m_listPage);
    m_list->setContentsMargins(14, 4, 14, 14);
    m_list->setSpacing(8);
    m_list->addStretch(1);
    scroll->setWidget(m_listPage);
    m_body->addWidget(scroll);

    m_empty = new QLabel(QStringLiteral("لا توجد تنبيهات"), m_body);
    m_empty->setObjectName(QStringLiteral("notificationEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setFont(PosTheme::font(14, QFont::Bold));
    QPalette emptyPalette = m_empty->palette();
    emptyPalette.setColor(QPalette::WindowText, colors.muted);
    m_empty->setPalette(emptyPalette);
    m_body->addWidget(m_empty);

    render();
}

QList<NotificationItem> NotificationPanel::shownItems() const
{
    if (m_loading)
        return {};
    return NotificationFeed::filtered(NotificationFeed::entries(m_snapshot, m_items), m_filter);
}

QAbstractButton *NotificationPanel::filterChip(const QString &key) const
{
    for (QAbstractButton *chip : m_chips) {
        if (chip->property("filterKey").toString() == key)
            return chip;
    }
    return nullptr;
}

void NotificationPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_loadStarted)
        load();
}

void NotificationPanel::load()
{
    m_loadStarted = true;
    m_loading = true;
    render();
    const int serial = ++m_loadSerial;
    auto finish = [this, serial](const QList<QJsonObject> &rows) {
        if (serial != m_loadSerial)
            return;
        m_items = rows;
        m_loading = false;
        render();
        emit loaded();
    };
    m_api->notifications().then(
        this,
        [finish](const QJsonObject &answer) { finish(NotificationFeed::rowsOf(answer)); },
        [finish](const PosApiError &) { finish({}); });
}

void NotificationPanel::setFilter(const QString &key)
{
    m_filter = key;
    render();
}

void NotificationPanel::markRead(qint64 id)
{
    m_api->markNotificationRead(id).then(
        this,
        [this](const QJsonObject &) { load(); },
        // Nothing is shown; the list is drawn again so the button is live once more.
        [this](const PosApiError &) { render(); });
}

void NotificationPanel::render()
{
    for (QAbstractButton *chip : std::as_const(m_chips))
        chip->setChecked(chip->property("filterKey").toString() == m_filter);

    if (m_loading) {
        m_body->setCurrentIndex(0);
        return;
    }
    const QList<NotificationItem> items = shownItems();
    renderList(items);
    m_body->setCurrentIndex(items.isEmpty() ? 2 : 1);
}

void NotificationPanel::renderList(const QList<NotificationItem> &items)
{
    // Later, not now: this may run while a card's own button is still handling its click.
    for (NotificationCard *card : std::as_const(m_cards)) {
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();
    int index = 0;
    for (const NotificationItem &item : items) {
        auto *card = new NotificationCard(item, m_listPage);
        connect(card, &NotificationCard::markReadRequested, this, &NotificationPanel::markRead);
        m_list->insertWidget(index++, card);
        m_cards.append(card);
    }
}

void NotificationPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), PosTheme::colors().card);
}
