/*
 * Lists alerts as tappable rows, or shows a single text when there are none. Each row reads its
 * texts, colour and icon from the alert's JSON once, when it is built, and then paints itself
 * without child widgets. A tap travels from the row through its callback to the list's alertTapped
 * signal, which carries the complete alert object. The static lookups for colour and icon have a
 * default, so an unknown severity or code still gives a complete row.
 */
#include "features/smart_reports/smartalertslist.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "core/utils/postext.h"
#include "shared/widgets/possurface.h"
#include "shared/widgets/postextpaint.h"
#include "shared/widgets/postextstyles.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Diameter of the disc. The start of the text is computed from it too, so a change moves both.
constexpr int badge = 40;

// One alert: the badge at the start, the title over the message. The whole row is the button.
class AlertRow : public QWidget
{
public:
    // A field that is missing or has no text becomes an empty string. For the severity and the
    // code this leads to the muted colour and the bell-type default of the lookups, so an
    // incomplete alert is still drawn.
    AlertRow(const QJsonObject &alert, std::function<void()> onTap)
        : m_title(posText(alert.value(QStringLiteral("title"))).value_or(QString()))
        , m_message(posText(alert.value(QStringLiteral("message"))).value_or(QString()))
        , m_color(SmartAlertsList::severityColor(
              posText(alert.value(QStringLiteral("severity"))).value_or(QString())))
        , m_icon(SmartAlertsList::iconFor(
              posText(alert.value(QStringLiteral("code"))).value_or(QString())))
        , m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(64);
        // Makes Qt repaint the row when the pointer enters or leaves; the underMouse() test in
        // paintEvent depends on it to show and clear the tint.
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Qt::LayoutDirection direction = layoutDirection();
        const QRect row = rect();
        if (underMouse())
            painter.fillRect(row, PosTheme::withOpacity(m_color, 0.04));
        // Positions are written for left to right and mirrored here when needed. In a row 400 wide
        // the disc at x 16 moves to x 344, which keeps 16 free at the right edge.
        const auto visual = [&](const QRect &r) { return QStyle::visualRect(direction, row, r); };
        const QRect disc = visual(QRect(16, row.center().y() - badge / 2, badge, badge));
        painter.setPen(Qt::NoPen);
        painter.setBrush(PosTheme::withOpacity(m_color, 0.15));
        painter.drawEllipse(disc);
        const int glyph = 22;
        // QRect::center() rounds down for even sizes, hence the added 1. For a disc at x 16 the
        // centre is 35, so the glyph starts at 25 and has 9 pixels free on both sides.
        painter.drawPixmap(
            QRect(
                disc.center().x() - glyph / 2 + 1, disc.center().y() - glyph / 2 + 1, glyph, glyph),
            PosIcons::pixmap(m_icon, m_color, glyph, devicePixelRatioF()));
        // The text starts at 16 + 40 + 14 = 70, so a row 400 wide leaves 314 for it. Below 86 the
        // result would be negative, and the max keeps it at 0.
        const int left = 16 + badge + 14;
        const int width = std::max(0, row.width() - left - 16);
        painter.setPen(PosTheme::colors().ink);
        // The title takes 10 to 34 and the message 34 to 54, which leaves 10 below at the minimum
        // height of 64. Taller fonts would need all three numbers changed together.
        PosTextPaint::paintElidedLine(&painter,
                                      visual(QRect(left, 10, width, 24)),
                                      m_title,
                                      PosTextStyles::body(800),
                                      Qt::AlignLeading,
                                      direction);
        painter.setPen(PosTheme::colors().muted);
        PosTextPaint::paintElidedLine(&painter,
                                      visual(QRect(left, 34, width, 20)),
                                      m_message,
                                      PosTextStyles::smallBody(),
                                      Qt::AlignLeading,
                                      direction);
    }

    // Acts on release and only inside the row, so dragging off before letting go cancels the tap.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onTap();
    }

private:
    QString m_title;
    QString m_message;
    QColor m_color;
    QString m_icon;
    std::function<void()> m_onTap;
};

} // namespace

SmartAlertsList::SmartAlertsList(const QList<QJsonObject> &alerts, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("smartAlertsList"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // The empty case returns before any row is made, so m_rowWidgets stays empty.
    if (alerts.isEmpty()) {
        auto *text = new QLabel(emptyText);
        text->setFont(PosTextStyles::body());
        column->addWidget(new PosSurface(text, QMargins(16, 16, 16, 16)));
        return;
    }
    for (const QJsonObject &alert : alerts) {
        // The alert is captured by copy: the loop variable refers to the caller's list, which need
        // not exist any more when the row is tapped.
        auto *row = new AlertRow(alert, [this, alert] { emit alertTapped(alert); });
        row->setObjectName(QStringLiteral("smartAlert"));
        column->addWidget(new PosSurface(row, QMargins(0, 0, 0, 0)));
        m_rowWidgets.append(row);
    }
}

// The comparison is exact and case-sensitive: "critical" gives the red accent, while "Critical"
// falls through to muted.
QColor SmartAlertsList::severityColor(const QString &severity)
{
    const PosColors &colors = PosTheme::colors();
    if (severity == QLatin1String("critical"))
        return colors.redAccent;
    if (severity == QLatin1String("warning"))
        return colors.accent;
    if (severity == QLatin1String("info"))
        return colors.secondary;
    return colors.muted;
}

QString SmartAlertsList::iconFor(const QString &code)
{
    if (code == QLatin1String("low_stock") || code == QLatin1String("out_of_stock"))
        return QStringLiteral("inventory_2");
    if (code == QLatin1String("expiring_soon"))
        return QStringLiteral("event_busy");
    if (code == QLatin1String("sales_drop") || code == QLatin1String("sales_increase"))
        return QStringLiteral("show_chart");
    if (code == QLatin1String("high_outstanding_debt"))
        return QStringLiteral("account_balance_wallet");
    if (code == QLatin1String("profit_margin_drop"))
        return QStringLiteral("trending_down");
    if (code == QLatin1String("slow_moving"))
        return QStringLiteral("hourglass_bottom");
    return QStringLiteral("notifications");
}
