/*
 * Draws one row of the branch picker by hand on top of a plain button, which supplies the click,
 * press and focus handling. The size hint and the painting use the same font helpers and spacing
 * constants, so a change to one has to suit the other. Geometry is worked out left to right and
 * mirrored at drawing time for right-to-left layouts. The header flag changes font, icon and
 * interaction together.
 */
#include "features/branch/branchpickerentry.h"

#include "core/theme/posfonts.h"
#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "features/branch/branchicons.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace {

constexpr int kPaddingX = 20;
constexpr int kIconSide = 24;
constexpr int kEntryGap = 16;

// Depends on the header flag, so the measured height changes when setHeader is called.
QFont titleFont(bool header)
{
    return PosFonts::screenFont(header ? 12 : 10.5, header ? QFont::Bold : QFont::DemiBold);
}

QFont subtitleFont()
{
    return PosFonts::screenFont(9);
}

} // namespace

BranchPickerEntry::BranchPickerEntry(const QString &iconName,
                                     const QString &title,
                                     const QString &subtitle,
                                     bool marked,
                                     QWidget *parent)
    : QAbstractButton(parent)
    , m_iconName(iconName)
    , m_title(title)
    , m_subtitle(subtitle)
    , m_marked(marked)
{
    // The title on screen is drawn from m_title in paintEvent, not from this button text. The
    // accessible name and description give a screen reader the same two lines.
    setText(title);
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void BranchPickerEntry::setHeader(bool header)
{
    // Works in both directions: passing false restores the enabled state, hand cursor and keyboard
    // focus. The title font differs between the two modes, so the layout has to ask for the size
    // hint again.
    m_header = header;
    setEnabled(!header);
    setCursor(header ? Qt::ArrowCursor : Qt::PointingHandCursor);
    setFocusPolicy(header ? Qt::NoFocus : Qt::StrongFocus);
    updateGeometry();
    update();
}

QSize BranchPickerEntry::sizeHint() const
{
    const int titleHeight = QFontMetrics(titleFont(m_header)).height();
    const int subtitleHeight = m_subtitle.isEmpty() ? 0 : QFontMetrics(subtitleFont()).height();
    // Room for both icons is counted even on a header or an unmarked row, so the hint does not
    // depend on the mark. The fixed part is 40 + 48 + 32 = 120 pixels, plus the wider of the two
    // texts.
    const int width = kPaddingX * 2 + kIconSide * 2 + kEntryGap * 2
                      + qMax(QFontMetrics(titleFont(m_header)).horizontalAdvance(m_title),
                             QFontMetrics(subtitleFont()).horizontalAdvance(m_subtitle));
    // The row is at least 56 high: text heights of 20 and 16 give 52 and are raised to 56, while
    // 24 and 18 give 58.
    return {width, qMax(56, titleHeight + subtitleHeight + 16)};
}

void BranchPickerEntry::paintEvent(QPaintEvent *)
{
    const PosColors &colors = PosTheme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!m_header && (isDown() || underMouse()))
        painter.fillRect(rect(), PosTheme::withOpacity(colors.ink, isDown() ? 0.08 : 0.04));
    if (hasFocus())
        painter.fillRect(rect(), PosTheme::withOpacity(colors.brand, 0.08));

    const Qt::LayoutDirection direction = layoutDirection();
    const QRect bounds = rect();
    const int midY = height() / 2;
    int x = kPaddingX;
    if (!m_header) {
        const QColor iconColor = m_marked ? colors.brandText : colors.muted;
        painter.drawPixmap(QStyle::visualRect(direction,
                                              bounds,
                                              QRect(x, midY - kIconSide / 2, kIconSide, kIconSide)),
                           PosIcons::pixmap(m_iconName, iconColor, kIconSide, devicePixelRatioF()));
        x += kIconSide + kEntryGap;
    }
    // On a marked row 400 wide, x is 60 by now and trailing is 40, which leaves 400 - 60 - 20 - 40
    // = 280 for the text; unmarked it is 320.
    const int trailing = m_marked ? kIconSide + kEntryGap : 0;
    const int textWidth = qMax(0, width() - x - kPaddingX - trailing);

    const QFont title = titleFont(m_header);
    const QFont subtitle = subtitleFont();
    const int titleHeight = QFontMetrics(title).height();
    const int subtitleHeight = m_subtitle.isEmpty() ? 0 : QFontMetrics(subtitle).height();
    // Centres title and subtitle as one block; with no subtitle its height is 0 and the title
    // alone is centred.
    int y = midY - (titleHeight + subtitleHeight) / 2;

    painter.setFont(title);
    painter.setPen(colors.ink);
    painter.drawText(QStyle::visualRect(direction, bounds, QRect(x, y, textWidth, titleHeight)),
                     Qt::AlignVCenter | Qt::AlignLeading,
                     QFontMetrics(title).elidedText(m_title, Qt::ElideRight, textWidth));
    y += titleHeight;
    if (!m_subtitle.isEmpty()) {
        painter.setFont(subtitle);
        painter.setPen(colors.muted);
        painter.drawText(
            QStyle::visualRect(direction, bounds, QRect(x, y, textWidth, subtitleHeight)),
            Qt::AlignVCenter | Qt::AlignLeading,
            QFontMetrics(subtitle).elidedText(m_subtitle, Qt::ElideRight, textWidth));
    }
    if (m_marked) {
        const QRect check(
            width() - kPaddingX - kIconSide, midY - kIconSide / 2, kIconSide, kIconSide);
        painter.drawPixmap(QStyle::visualRect(direction, bounds, check),
                           PosIcons::pixmap(QLatin1String(BranchIcons::marked),
                                            colors.brandText,
                                            kIconSide,
                                            devicePixelRatioF()));
    }
}
