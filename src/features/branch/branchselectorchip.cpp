/*
 * Shows the current branch scope as a painted pill and lets the user change it. The provider's
 * changed signal leads to render, which refreshes the cached label and m_reacts; the size hints,
 * painting and click handling all work from those two. A click opens a picker sheet over the
 * window, and its choice comes back through apply, which calls the provider and reports the
 * outcome in a toast. The label is not touched in apply: it changes when the provider signals.
 */
#include "features/branch/branchselectorchip.h"

#include "core/theme/posfonts.h"
#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "features/branch/branchicons.h"
#include "features/branch/branchpickersheet.h"
#include "shared/widgets/posfeedback.h"
#include "state/branchprovider.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QtMath>

namespace {

constexpr int kHeight = 38;
constexpr int kPadding = 14;
constexpr int kIconSize = 20;
constexpr int kArrowSize = 18;
constexpr int kGap = 6;
constexpr int kMaxLabelWidth = 220;

QFont labelFont()
{
    return PosFonts::screenFont(10.5, QFont::Bold);
}

} // namespace

BranchSelectorChip::BranchSelectorChip(BranchProvider *branches, QWidget *parent)
    : QAbstractButton(parent)
    , m_branches(branches)
{
    setObjectName(QStringLiteral("branchSelectorChip"));
    connect(m_branches, &BranchProvider::changed, this, &BranchSelectorChip::render);
    connect(this, &QAbstractButton::clicked, this, &BranchSelectorChip::openPicker);
    render();
}

void BranchSelectorChip::render()
{
    const bool shown = m_branches->loaded() && m_branches->multiBranchEnabled();
    m_label = m_branches->isAllBranchesMode() ? QStringLiteral("كل الفروع")
                                              : m_branches->currentBranchName();
    // This flag decides more than the tap: it also reserves the arrow's space in both size hints
    // and in the painting, which is why the geometry is updated below.
    m_reacts = m_branches->showBranchSelector() || m_branches->canViewAllBranches();
    setText(m_label);
    setAccessibleName(m_label);
    setToolTip(m_label);
    setCursor(m_reacts ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(m_reacts ? Qt::StrongFocus : Qt::NoFocus);
    // Comes after the label and flag are set, so the chip does not appear with stale content.
    setVisible(shown);
    updateGeometry();
    update();
}

QSize BranchSelectorChip::sizeHint() const
{
    // Rounded up, so the label is never cut by a fraction of a pixel.
    const int labelWidth
        = qMin(qCeil(QFontMetricsF(labelFont()).horizontalAdvance(m_label)) + 1, kMaxLabelWidth);
    // A label measuring 80.3 pixels counts as 81 + 1 = 82, giving 14 + 20 + 6 + 82 + 14 = 136, or
    // 160 with the arrow. The label is capped at 220, so the hint never exceeds 298.
    int width = kPadding + kIconSize + kGap + labelWidth + kPadding;
    if (m_reacts)
        width += kGap + kArrowSize;
    return {width, kHeight};
}

QSize BranchSelectorChip::minimumSizeHint() const
{
    // Keeps 40 pixels for the label, 94 in all or 118 with the arrow. A layout may shrink the chip
    // that far, and the painting then elides the label.
    int width = kPadding + kIconSize + kGap + 40 + kPadding;
    if (m_reacts)
        width += kGap + kArrowSize;
    return {width, kHeight};
}

void BranchSelectorChip::paintEvent(QPaintEvent *)
{
    const PosColors &colors = PosTheme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The half-pixel inset keeps the one-pixel outline inside the widget, where it would otherwise
    // be half cut off at the edges.
    const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    // Pressing wins over hovering, and the hover tint is left out when a tap would open nothing.
    const qreal tint = isDown() ? 0.18 : (underMouse() && m_reacts ? 0.14 : 0.10);
    painter.fillPath(path, PosTheme::withOpacity(colors.brand, tint));
    painter.setPen(QPen(PosTheme::withOpacity(colors.brand, 0.28), 1));
    painter.drawPath(path);
    if (hasFocus()) {
        painter.setPen(QPen(colors.brand, 1.5));
        painter.drawPath(path);
    }

    // Laid out left to right, then mirrored for right-to-left.
    const int midY = height() / 2;
    int x = kPadding;
    const QRect iconRect(x, midY - kIconSize / 2, kIconSize, kIconSize);
    x += kIconSize + kGap;
    const int arrowSpace = m_reacts ? kGap + kArrowSize : 0;
    const QRect labelRect(x, 0, qMax(0, width() - x - kPadding - arrowSpace), height());
    // QRect::right() is the last pixel inside the rectangle, hence the + 1. In a chip 160 wide the
    // label covers 40 to 121, so the arrow starts at 128 and ends 14 pixels before the edge.
    const QRect arrowRect(
        labelRect.right() + 1 + kGap, midY - kArrowSize / 2, kArrowSize, kArrowSize);

    const Qt::LayoutDirection direction = layoutDirection();
    const QRect bounds = rect();
    painter.drawPixmap(
        QStyle::visualRect(direction, bounds, iconRect),
        PosIcons::pixmap(
            QLatin1String(BranchIcons::chip), colors.brandText, kIconSize, devicePixelRatioF()));
    painter.setFont(labelFont());
    painter.setPen(colors.brandText);
    const QFontMetrics metrics(labelFont());
    painter.drawText(QStyle::visualRect(direction, bounds, labelRect),
                     Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine,
                     metrics.elidedText(m_label, Qt::ElideRight, labelRect.width()));
    if (m_reacts) {
        painter.drawPixmap(QStyle::visualRect(direction, bounds, arrowRect),
                           PosIcons::pixmap(QLatin1String(BranchIcons::chipArrow),
                                            colors.brandText,
                                            kArrowSize,
                                            devicePixelRatioF()));
    }
}

void BranchSelectorChip::openPicker()
{
    // The chip stays enabled when it does not react, so clicks still arrive and have to be dropped
    // here.
    if (!m_reacts)
        return;
    // The sheet is given the top-level window, so it covers that and not just the chip. The chip
    // must be connected before the sheet opens to be sure of hearing its choice.
    auto *sheet = new BranchPickerSheet(m_branches, window());
    connect(sheet, &BranchPickerSheet::chosen, this, &BranchSelectorChip::apply);
    sheet->open();
}

void BranchSelectorChip::apply(const std::optional<BranchPickerChoice> &choice)
{
    // An empty choice means the sheet was dismissed or the record had no usable id; the scope
    // stays as it was.
    if (!choice)
        return;
    // The flag is tested before the id, since the all-branches choice carries a branchId of 0 that
    // names no branch.
    if (choice->allBranches) {
        // Shown whatever the outcome: the entry is offered only to those who may have it.
        m_branches->setViewAllBranches(true, this, [this] {
            PosFeedback::show(
                this, QStringLiteral("عرض كل الفروع (قراءة فقط)"), PosToastKind::info);
        });
        return;
    }
    // The branch name is read inside the callback and not captured beforehand, so the toast uses
    // the provider's state after the switch. On failure the provider's last error is shown, or its
    // no-access text when there is none.
    m_branches->selectBranch(choice->branchId, this, [this](bool switched) {
        if (switched) {
            PosFeedback::show(this,
                              QStringLiteral("تم التبديل إلى: ") + m_branches->currentBranchName(),
                              PosToastKind::success);
            return;
        }
        PosFeedback::show(this,
                          m_branches->lastError().value_or(BranchProvider::noAccessText()),
                          PosToastKind::error);
    });
}
