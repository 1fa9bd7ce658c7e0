#include "app/shell/sidemeta.h"

#include "core/theme/posfonts.h"
#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "shared/widgets/postextpaint.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QtMath>

namespace {

constexpr int kIconSize = 14;
constexpr int kGap = 6;

// 11.5 logical pixels, given in points (72 per 96 logical pixels) since pixel sizes are whole.
QFont metaFont()
{
    return PosFonts::screenFont(11.5 * 0.75, QFont::Bold);
}

} // namespace

SideMeta::SideMeta(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SideMeta::set(const QString &iconName, const QString &text, const QColor &color)
{
    if (iconName == m_iconName && text == m_text && color == m_color)
        return;
    m_iconName = iconName;
    m_text = text;
    m_color = color;
    setToolTip(text);
    update();
}

QSize SideMeta::sizeHint() const
{
    const QFontMetricsF metrics(metaFont());
    return {kIconSize + kGap + qCeil(metrics.horizontalAdvance(m_text)),
            qMax(kIconSize, qCeil(metrics.height()))};
}

QSize SideMeta::minimumSizeHint() const
{
    return {kIconSize, sizeHint().height()};
}

void SideMeta::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Without a colour of its own the line is in the theme's ink; a colour that would not
    // read on the current card (blue on the dark one) is lightened.
    const PosColors &colors = PosTheme::colors();
    const QColor ink = PosTheme::readableOn(m_color.isValid() ? m_color : colors.ink, colors.card);
    const Qt::LayoutDirection direction = layoutDirection();
    const QRect iconRect(0, (height() - kIconSize) / 2, kIconSize, kIconSize);
    painter.drawPixmap(QStyle::visualRect(direction, rect(), iconRect),
                       PosIcons::pixmap(m_iconName, ink, kIconSize, devicePixelRatioF()));
    const QRect textRect(kIconSize + kGap, 0, qMax(0, width() - kIconSize - kGap), height());
    painter.setPen(ink);
    PosTextPaint::paintElidedLine(&painter,
                                  QStyle::visualRect(direction, rect(), textRect),
                                  m_text,
                                  metaFont(),
                                  Qt::AlignLeading,
                                  direction);
}
