/*
 * Shows one of four kinds of list as painted rows of equal height, with a centred text when the
 * list is empty. The kind is fixed at construction, and the setter called must be the one for that
 * kind, because the row count is shared while painting indexes the kind's own list. Each setter
 * goes through setCount, which resets the mouse state and the height. Rows are laid out in
 * left-to-right coordinates and mirrored by place() just before drawing. Only invoice rows that
 * carry a sale id react to the mouse, and a click on one emits saleRequested.
 */
#include "features/dashboard/dashboardrows.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "core/utils/postext.h"
#include "features/dashboard/dashboardtile.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int emptyHeight = 120;
constexpr qreal circle = 40;

} // namespace

DashboardRows::DashboardRows(Kind kind, const QString &emptyText, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_emptyText(emptyText)
{
    // Invoice rows highlight under the pointer, so moves must arrive with no button held.
    setMouseTracking(kind == Kind::invoices);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(emptyHeight);
    // Colours are read during painting, so a repaint is enough to pick up new ones.
    PosTheme::whenChanged(this, [this] { update(); });
}

void DashboardRows::setBestSellers(const QList<DashboardBestSeller> &rows)
{
    m_sellers = rows;
    setCount(rows.size());
}

void DashboardRows::setLowStock(const QList<DashboardLowStock> &rows)
{
    m_lowStock = rows;
    setCount(rows.size());
}

void DashboardRows::setInvoices(const QList<DashboardInvoice> &rows)
{
    m_invoices = rows;
    setCount(rows.size());
}

void DashboardRows::setAlerts(const QList<DashboardAlert> &rows)
{
    m_alerts = rows;
    setCount(rows.size());
}

// The hovered and pressed rows are indexes into the old list, so they are dropped here; a click
// begun before new rows arrive therefore opens nothing. The height follows the count: three
// invoices make 150 px, an empty list 120.
void DashboardRows::setCount(qsizetype count)
{
    m_count = int(count);
    m_hovered = m_pressed = -1;
    unsetCursor();
    setFixedHeight(sizeHint().height());
    update();
}

int DashboardRows::rowHeight() const
{
    switch (m_kind) {
    case Kind::bestSellers:
        return 56;
    case Kind::lowStock:
        return 62;
    case Kind::invoices:
        return 50;
    case Kind::alerts:
        return 54;
    }
    return 56;
}

QSize DashboardRows::sizeHint() const
{
    return QSize(320, m_count == 0 ? emptyHeight : m_count * rowHeight());
}

QRect DashboardRows::rowRect(int row) const
{
    return QRect(0, row * rowHeight(), width(), rowHeight());
}

int DashboardRows::rowAt(const QPoint &pos) const
{
    // A negative y needs its own check, since integer division would turn -10 / 50 into row 0.
    // Positions below the last row give -1 further down.
    if (m_count == 0 || pos.x() < 0 || pos.x() >= width() || pos.y() < 0)
        return -1;
    const int row = pos.y() / rowHeight();
    return row < m_count ? row : -1;
}

// Accepts any row number, -1 included. True also guarantees that the row exists and its saleId
// holds a value, which the release handler relies on.
bool DashboardRows::opens(int row) const
{
    return m_kind == Kind::invoices && row >= 0 && row < m_invoices.size()
           && m_invoices[row].saleId.has_value();
}

// Mirrors a rectangle across the widget for right-to-left: in a width of 320, a disc at 0 to 40
// moves to 280 to 320. Apply it once per rectangle, as a second pass undoes the first.
QRectF DashboardRows::place(const QRectF &r) const
{
    if (layoutDirection() == Qt::LeftToRight)
        return r;
    return QRectF(width() - r.right(), r.top(), r.width(), r.height());
}

void DashboardRows::paintEvent(QPaintEvent *event)
{
    const PosColors &colors = PosTheme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_count == 0) {
        painter.setFont(PosTheme::font(13, QFont::Bold));
        painter.setPen(colors.muted);
        painter.drawText(QRectF(rect()).adjusted(12, 0, -12, 0),
                         int(Qt::AlignCenter | Qt::TextWordWrap),
                         m_emptyText);
        return;
    }
    for (int row = 0; row < m_count; ++row) {
        const QRect box = rowRect(row);
        // Rows outside the area to be repainted are skipped.
        if (!box.intersects(event->rect()))
            continue;
        // The line belongs to the top of each row after the first, so none is drawn above the list
        // or under its end. The half pixel centres the 1 px pen on a pixel row.
        if (m_kind == Kind::lowStock && row > 0) {
            painter.setPen(
                QPen(PosTheme::withOpacity(colors.line, PosTheme::isDark() ? 0.2 : 0.6), 1));
            painter.drawLine(QPointF(0, box.top() + 0.5), QPointF(width(), box.top() + 0.5));
        }
        paintRow(painter, row, box);
    }
}

void DashboardRows::paintRow(QPainter &painter, int row, const QRectF &box) const
{
    switch (m_kind) {
    case Kind::bestSellers:
        paintBestSeller(painter, row, box);
        break;
    case Kind::lowStock:
        paintLowStock(painter, row, box);
        break;
    case Kind::invoices:
        paintInvoice(painter, row, box);
        break;
    case Kind::alerts:
        paintAlert(painter, row, box);
        break;
    }
}

Qt::Alignment DashboardRows::leading() const
{
    return layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft;
}

Qt::Alignment DashboardRows::trailing() const
{
    // Alignment is not mirrored by place(), so the side is worked out separately here and in
    // leading().
    return leading() == Qt::AlignRight ? Qt::AlignLeft : Qt::AlignRight;
}

// One line of text in `r`, cut to its width.
void DashboardRows::paintText(QPainter &painter,
                              const QRectF &r,
                              const QString &value,
                              const QFont &font,
                              const QColor &ink,
                              Qt::Alignment align) const
{
    painter.setFont(font);
    painter.setPen(ink);
    // Expects an unmirrored rectangle and mirrors it here, but takes the alignment as a physical
    // side; callers pass leading() or trailing().
    painter.drawText(
        place(r),
        int(align | Qt::AlignVCenter),
        posIsolateLtrRuns(QFontMetricsF(font).elidedText(value, Qt::ElideRight, r.width())));
}

// A glyph in `at`, on a tinted disc when `disc`.
void DashboardRows::paintIcon(
    QPainter &painter, const QString &name, const QColor &tone, const QRectF &at, bool disc) const
{
    const QRectF where = place(at);
    if (disc) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(PosTheme::withOpacity(tone, 0.12));
        painter.drawEllipse(where);
    }
    // On a disc the glyph is a fixed 20 px in the middle; without one it fills the width of `at`.
    const qreal side = disc ? 20 : at.width();
    const QPixmap glyph = PosIcons::pixmap(name, tone, int(side), devicePixelRatioF());
    painter.drawPixmap(QRectF(where.center() - QPointF(side / 2, side / 2), QSizeF(side, side)),
                       glyph,
                       QRectF(glyph.rect()));
}

// A best seller: its disc, its name over its share of the sales, and the quantity sold.
void DashboardRows::paintBestSeller(QPainter &painter, int row, const QRectF &box) const
{
    const PosColors &colors = PosTheme::colors();
    const qreal w = box.width();
    const qreal top = box.top();
    const QColor orange = DashboardTile::color(DashboardTone::orange);
    const QColor orangeText = DashboardTile::textColor(DashboardTone::orange);
    const DashboardBestSeller &seller = m_sellers[row];
    const qreal cy = top + (rowHeight() - circle) / 2;
    paintIcon(painter, QStringLiteral("medication"), orange, QRectF(0, cy, circle, circle), true);
    const qreal x = circle + 12;
    const qreal quantityWidth = 52;
    // What is left after the disc, the quantity column and the gaps: a width of 320 leaves 320 -
    // 52 - 52 - 8 = 208 for the name and the bar.
    const qreal blockWidth = w - x - quantityWidth - 8;
    paintText(painter,
              QRectF(x, top + 6, blockWidth, 24),
              seller.name,
              PosTheme::font(14, QFont::Bold),
              colors.ink,
              leading());
    // This rectangle is already mirrored and is drawn directly, not through paintText.
    const QRectF track = place(QRectF(x, top + 36, blockWidth, 6));
    painter.setPen(Qt::NoPen);
    painter.setBrush(PosTheme::withOpacity(orange, 0.14));
    painter.drawRoundedRect(track, 3, 3);
    if (seller.fill > 0) {
        // Mirrored by itself rather than cut from the track, so it grows from the reading side: at
        // width 320 and a fill of 0.5, right-to-left puts the track at 60 to 268 and the fill at
        // 164 to 268.
        const QRectF fill = place(QRectF(x, top + 36, blockWidth * seller.fill, 6));
        painter.setBrush(orange);
        painter.drawRoundedRect(fill, 3, 3);
    }
    paintText(painter,
              QRectF(w - quantityWidth, top, quantityWidth, rowHeight()),
              seller.quantity,
              PosTheme::font(16, QFont::ExtraBold),
              orangeText,
              trailing());
}

// A product running short: its disc, its name over its minimum, and the quantity left.
void DashboardRows::paintLowStock(QPainter &painter, int row, const QRectF &box) const
{
    const PosColors &colors = PosTheme::colors();
    const qreal w = box.width();
    const qreal top = box.top();
    const QColor orange = DashboardTile::color(DashboardTone::orange);
    const QColor orangeText = DashboardTile::textColor(DashboardTone::orange);
    const DashboardLowStock &item = m_lowStock[row];
    const qreal cy = top + (rowHeight() - circle) / 2;
    paintIcon(painter, QStringLiteral("inventory_2"), orange, QRectF(0, cy, circle, circle), true);
    const qreal x = circle + 12;
    const qreal quantityWidth = 64;
    // The quantity is set in larger type than a best seller's, so its column is 64 px and the
    // name's block is 12 px narrower.
    const qreal blockWidth = w - x - quantityWidth - 8;
    paintText(painter,
              QRectF(x, top + 8, blockWidth, 24),
              item.name,
              PosTheme::font(14, QFont::Bold),
              colors.ink,
              leading());
    paintText(painter,
              QRectF(x, top + 32, blockWidth, 20),
              item.minimum,
              PosTheme::font(12),
              colors.muted,
              leading());
    paintText(painter,
              QRectF(w - quantityWidth, top, quantityWidth, rowHeight()),
              item.quantity,
              PosTheme::font(20, QFont::ExtraBold),
              orangeText,
              trailing());
}

// An invoice: its title, amount, paid or pending pill and time, in aligned columns.
void DashboardRows::paintInvoice(QPainter &painter, int row, const QRectF &box) const
{
    const PosColors &colors = PosTheme::colors();
    const qreal w = box.width();
    const qreal top = box.top();
    const DashboardInvoice &invoice = m_invoices[row];
    // Only rows that open get a highlight, and the stronger shade shows while the pressed row is
    // still under the pointer. The box spans the full width, so it needs no mirroring.
    if (row == m_hovered && opens(row)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(PosTheme::withOpacity(colors.ink, row == m_pressed ? 0.08 : 0.04));
        painter.drawRoundedRect(box.adjusted(0, 2, 0, -2), 10, 10);
    }
    const qreal pad = 8;
    const qreal pillWidth = 64;
    // Wide enough for every row's time, a whole date included ("2025-03-10"), and the same
    // for all rows so the columns stay aligned.
    const QFontMetricsF timeMetrics(PosTheme::font(12));
    // The least width of the time column. A longest time of 61.3 px is rounded up to 62 and
    // widened by 2, giving 64.
    qreal timeWidth = 44;
    for (const DashboardInvoice &each : m_invoices)
        timeWidth = std::max(timeWidth, std::ceil(timeMetrics.horizontalAdvance(each.time)) + 2);
    const qreal gap = 10;
    // Title and amount share what the fixed columns leave, three fifths to two. At width 320 with
    // a 44 px time column that is 320 - 16 - 64 - 44 - 30 = 166, split into 99.6 and 66.4.
    const qreal free = w - 2 * pad - pillWidth - timeWidth - 3 * gap;
    qreal x = pad;
    paintText(painter,
              QRectF(x, top, free * 3 / 5, rowHeight()),
              invoice.title,
              PosTheme::font(14, QFont::ExtraBold),
              colors.ink,
              leading());
    x += free * 3 / 5 + gap;
    paintText(painter,
              QRectF(x, top, free * 2 / 5, rowHeight()),
              invoice.amount,
              PosTheme::font(14, QFont::Bold),
              colors.ink,
              leading());
    x += free * 2 / 5 + gap;
    const DashboardTone tone = invoice.paid ? DashboardTone::green : DashboardTone::orange;
    const QRectF pill = place(QRectF(x, top + (rowHeight() - 26) / 2, pillWidth, 26));
    painter.setPen(Qt::NoPen);
    painter.setBrush(PosTheme::withOpacity(DashboardTile::color(tone), 0.12));
    // The radius is half the pill's height of 26, which makes its ends round.
    painter.drawRoundedRect(pill, 13, 13);
    painter.setFont(PosTheme::font(12, QFont::Bold));
    painter.setPen(DashboardTile::textColor(tone));
    painter.drawText(
        pill, Qt::AlignCenter, invoice.paid ? QStringLiteral("مدفوعة") : QStringLiteral("معلقة"));
    x += pillWidth + gap;
    painter.setFont(PosTheme::font(12));
    painter.setPen(colors.muted);
    // Drawn without paintText because the time must not be cut, as its column was measured to fit,
    // and must read left to right even in a right-to-left layout.
    painter.drawText(place(QRectF(x, top, timeWidth, rowHeight())),
                     int(trailing() | Qt::AlignVCenter | Qt::TextForceLeftToRight),
                     invoice.time);
}

// An alert: its icon, its title in the tone's colour, and its text.
void DashboardRows::paintAlert(QPainter &painter, int row, const QRectF &box) const
{
    const PosColors &colors = PosTheme::colors();
    const qreal w = box.width();
    const qreal top = box.top();
    const DashboardAlert &alert = m_alerts[row];
    const QColor tone = DashboardTile::color(alert.tone);
    paintIcon(painter, alert.icon, tone, QRectF(4, top + 8, 24, 24), false);
    // The icon ends at 28, leaving a gap of 12 before the text, which then runs to the far edge.
    const qreal x = 40;
    paintText(painter,
              QRectF(x, top + 4, w - x, 24),
              alert.title,
              PosTheme::font(13, QFont::ExtraBold),
              DashboardTile::textColor(alert.tone),
              leading());
    paintText(painter,
              QRectF(x, top + 28, w - x, 20),
              alert.body,
              PosTheme::font(12),
              colors.muted,
              leading());
}

void DashboardRows::mouseMoveEvent(QMouseEvent *event)
{
    const int row = rowAt(event->position().toPoint());
    // Acts only when the pointer crosses into another row, so moves within one row cause no
    // repaint.
    if (row != m_hovered) {
        m_hovered = row;
        if (opens(row))
            setCursor(Qt::PointingHandCursor);
        else
            unsetCursor();
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void DashboardRows::mousePressEvent(QMouseEvent *event)
{
    const int row = rowAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && opens(row)) {
        m_pressed = row;
        update();
        // Accepting the press keeps the following release coming to this widget. Other presses go
        // to QWidget, which ignores them so that the parent can handle them.
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void DashboardRows::mouseReleaseEvent(QMouseEvent *event)
{
    // Copied before it is cleared, so the pressed shade goes away however the release ends.
    const int pressed = m_pressed;
    m_pressed = -1;
    update();
    // A click counts only when the left button is released over the row it was pressed on; sliding
    // to another row or off the widget cancels it.
    if (event->button() == Qt::LeftButton && pressed >= 0
        && rowAt(event->position().toPoint()) == pressed && opens(pressed)) {
        // Emitted last: a receiver may replace the rows, and nothing after this reads them.
        emit saleRequested(*m_invoices[pressed].saleId);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// No move event reports that the pointer has left the widget, so without this the last row would
// stay highlighted.
void DashboardRows::leaveEvent(QEvent *event)
{
    if (m_hovered >= 0) {
        m_hovered = -1;
        unsetCursor();
        update();
    }
    QWidget::leaveEvent(event);
}
