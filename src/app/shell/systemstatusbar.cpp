/*
 * Keeps a fixed row of chips and rewrites them all from the current state whenever a source
 * reports a change. The constructor creates the chips once; render then reads the status data, the
 * sync state, the employee and the shift, and sets each chip's icon, text and colour. No source
 * value is cached here, so the order in which the sources notify does not matter. The sources are
 * plain pointers taken from the registry and must stay alive for as long as render can run.
 */
#include "app/shell/systemstatusbar.h"

#include "app/posregistry.h"
#include "app/shell/accentpill.h"
#include "app/shell/shellicons.h"
#include "core/services/offlinesyncservice.h"
#include "core/theme/postheme.h"
#include "core/utils/posdate.h"
#include "core/utils/posoneline.h"
#include "core/utils/posrow.h"
#include "state/authprovider.h"
#include "state/systemstatusprovider.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QTime>

#include <optional>

namespace {

// A function rather than a constant, so each render takes the colour from the theme in force at
// that moment.
QColor kRed()
{
    return PosTheme::colors().danger;
}
QColor kGrey()
{
    return PosTheme::colors().muted;
}

// The order is both the chips' place in the row and their index in m_chips. A new chip goes before
// chipCount, which sets how many the constructor makes, and needs its own call in render.
enum Chip {
    serverChip,
    databaseChip,
    syncChip,
    lastSyncChip,
    userChip,
    shiftChip,
    backupChip,
    timeChip,
    chipCount
};

// The most of a server value a chip shows.
constexpr qsizetype chipMaxChars = 60;

// A status value as a chip shows it, "—" when it is missing. Cut before any chip lays it
// out: a status of megabytes is no status to show.
QString statusText(const QJsonValue &value)
{
    const std::optional<QString> text = PosRow::single(value);
    return text ? posOneLine(*text, chipMaxChars) : QStringLiteral("—");
}

} // namespace

// The clock is set among the initialisers because the constructor ends with a render, which
// already calls it.
SystemStatusBar::SystemStatusBar(PosRegistry *registry, QWidget *parent)
    : QWidget(parent)
    , m_auth(registry->auth())
    , m_offline(registry->offlineSync())
    , m_status(registry->systemStatus())
    , m_clock([] { return QTime::currentTime(); })
{
    setObjectName(QStringLiteral("systemStatusBar"));
    setFixedHeight(barHeight);

    auto *row = new QWidget;
    row->setAutoFillBackground(false);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(12, 6, 12, 6);
    rowLayout->setSpacing(8);
    const AccentPill::Metrics metrics{13, PosTheme::font(12, QFont::Bold), 28, 10};
    for (int i = 0; i < chipCount; ++i) {
        auto *chip = new AccentPill(metrics, row);
        rowLayout->addWidget(chip);
        m_chips.append(chip);
    }
    // Takes up the spare width, so the chips stay packed at the leading edge.
    rowLayout->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setWidget(row);
    // The row grows with the window but does not shrink below its minimum width; past that point
    // it scrolls, with no bar shown.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *layout = new QHBoxLayout(this);
    // The one pixel at the top leaves room for the line that paintEvent draws there.
    layout->setContentsMargins(0, 1, 0, 0);
    layout->addWidget(scroll);

    connect(m_status, &SystemStatusProvider::changed, this, &SystemStatusBar::render);
    connect(m_auth, &AuthProvider::changed, this, &SystemStatusBar::render);
    connect(m_offline, &OfflineSyncService::changed, this, &SystemStatusBar::render);
    // Fills the chips before any source has notified.
    render();
}

// Renders at once, so the time chip does not wait for a source to change. The clock must hold a
// callable: calling an empty std::function throws.
void SystemStatusBar::setClockForTesting(std::function<QTime()> clock)
{
    m_clock = std::move(clock);
    render();
}

bool SystemStatusBar::databaseHealthy(const QJsonValue &value)
{
    const std::optional<QString> text = PosRow::single(value);
    // No value is no sign of trouble: the chip then reads "—" in the brand colour, not in the
    // accent.
    if (!text)
        return true;
    const QString lower = text->toLower();
    return lower.contains(QLatin1String("ok")) || lower.contains(QLatin1String("online"));
}

QString SystemStatusBar::localTimeOf(const QJsonValue &value)
{
    if (!value.isString())
        return {};
    const QString text = value.toString().trimmed();
    // A text with an offset is converted: 10:00:00Z on a machine at UTC+3 comes out as 13:00:00.
    // One without an offset is taken as local time already and keeps its hour.
    QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid())
        moment = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!moment.isValid())
        return {};
    return PosDate::timeLong(moment.toLocalTime().time());
}

void SystemStatusBar::render()
{
    const PosColors &colors = PosTheme::colors();
    // With no status data yet every lookup below finds nothing, and the chips concerned fall back
    // to "—".
    const QJsonObject data = m_status->data().value_or(QJsonObject());
    // Comes from the sync service and not from the polled data, so the server chip is right even
    // when there is no status data.
    const bool offline = m_offline->state() == SyncState::offline;
    const auto set = [this](Chip chip, const char *icon, const QString &text, const QColor &color) {
        AccentPill *pill = m_chips.at(chip);
        pill->setIconName(QLatin1String(icon));
        pill->setLabel(text);
        pill->setAccent(color);
    };

    set(serverChip,
        offline ? ShellIcons::cloudOff : ShellIcons::cloudDone,
        offline ? QStringLiteral("الخادم: غير متصل") : QStringLiteral("الخادم: متصل"),
        offline ? kRed() : colors.brand);
    // Read once for both the text and the colour, so the two cannot disagree.
    const QJsonValue databaseStatus = data.value(QStringLiteral("database_status"));
    set(databaseChip,
        ShellIcons::storage,
        QStringLiteral("قاعدة البيانات: ") + statusText(databaseStatus),
        databaseHealthy(databaseStatus) ? colors.brand : colors.accent);
    set(syncChip,
        ShellIcons::sync,
        QStringLiteral("المزامنة: ")
            + statusText(data.value(QStringLiteral("synchronization_status"))),
        offline ? colors.accent : colors.secondary);
    const QString lastSyncTime = localTimeOf(data.value(QStringLiteral("last_sync_at")));
    set(lastSyncChip,
        ShellIcons::clockFace,
        QStringLiteral("آخر مزامنة: ")
            + (lastSyncTime.isEmpty() ? QStringLiteral("—") : lastSyncTime),
        kGrey());
    // Only a text counts as a name; it is cut to the same limit as the status values.
    const QJsonValue name = m_auth->employee().value(QStringLiteral("name"));
    set(userChip,
        ShellIcons::person,
        QStringLiteral("المستخدم: ")
            + (name.isString() ? posOneLine(name.toString(), chipMaxChars) : QStringLiteral("—")),
        colors.brand);
    const bool shiftOpen = m_auth->hasOpenShift();
    set(shiftChip,
        ShellIcons::timer,
        shiftOpen ? QStringLiteral("وردية مفتوحة") : QStringLiteral("لا توجد وردية"),
        shiftOpen ? colors.brand : colors.accent);
    set(backupChip,
        ShellIcons::backup,
        QStringLiteral("نسخ احتياطي: ") + statusText(data.value(QStringLiteral("backup_status"))),
        colors.accent);
    set(timeChip,
        ShellIcons::clock,
        QStringLiteral("الوقت: ") + PosDate::timeLong(m_clock()),
        kGrey());
}

// The line goes on after the background, which would otherwise cover it.
void SystemStatusBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const PosColors &colors = PosTheme::colors();
    painter.fillRect(rect(), colors.card);
    painter.fillRect(QRect(0, 0, width(), 1), PosTheme::withOpacity(colors.line, 0.6));
}
