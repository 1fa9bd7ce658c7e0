/*
 * Measures and paints wrapped text with the same font and line limit, so the height given to the
 * layout matches what is drawn. A new text or font therefore asks for a new layout as well as a
 * repaint.
 */
#include "app/shell/clampedlabel.h"

#include "shared/widgets/postextpaint.h"

#include <QFontMetrics>
#include <QPainter>
#include <QtMath>

ClampedLabel::ClampedLabel(const QFont &font, int maxLines, QWidget *parent)
    : QWidget(parent)
    , m_font(font)
    , m_maxLines(maxLines)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ClampedLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // Keeps the full text within reach when the ellipsis cuts it.
    setToolTip(text);
    updateGeometry();
    update();
}

void ClampedLabel::setTextFont(const QFont &font)
{
    if (font == m_font)
        return;
    m_font = font;
    updateGeometry();
    update();
}

int ClampedLabel::heightForWidth(int width) const
{
    return qCeil(PosTextPaint::wrappedHeight(m_text, m_font, width, m_maxLines));
}

QSize ClampedLabel::sizeHint() const
{
    const QFontMetrics metrics(m_font);
    // Capped so a long text wraps instead of widening its parent: 400 wide asks for 160, 90 asks
    // for 90.
    return {qMin(metrics.horizontalAdvance(m_text), 160), metrics.height()};
}

QSize ClampedLabel::minimumSizeHint() const
{
    return {0, QFontMetrics(m_font).height()};
}

void ClampedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    PosTextPaint::paintWrapped(
        &painter, QRectF(rect()), m_text, m_font, m_maxLines, Qt::AlignLeading, layoutDirection());
}
