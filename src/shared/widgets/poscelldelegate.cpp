#include "shared/widgets/poscelldelegate.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>

namespace {

// A cut text ends its isolates before its ellipsis (the eliding leaves the ellipsis inside the
// isolate it cut): the ellipsis then stands at the cell's far end, not in the middle where a
// left-to-right run inside Arabic was cut.
QString withIsolatesClosed(const QString &elided)
{
    qsizetype mark = elided.lastIndexOf(QChar(0x2026));
    qsizetype markLength = 1;
    if (mark < 0) {
        mark = elided.lastIndexOf(QStringLiteral("..."));
        markLength = 3;
    }
    if (mark < 0)
        return elided;
    for (qsizetype i = mark + markLength; i < elided.size(); ++i) {
        if (elided.at(i).unicode() != 0x2069)
            return elided;
    }
    int open = 0;
    for (qsizetype i = 0; i < mark; ++i) {
        const char16_t c = elided.at(i).unicode();
        if (c >= 0x2066 && c <= 0x2068)
            ++open;
        else if (c == 0x2069 && open > 0)
            --open;
    }
    if (open == 0)
        return elided;
    // A space the cut left at the isolate's end would stand between its last word and the
    // bracket or word before it.
    qsizetype kept = mark;
    while (kept > 0 && elided.at(kept - 1).isSpace())
        --kept;
    return elided.left(kept) + QString(open, QChar(0x2069)) + elided.mid(mark, markLength);
}

} // namespace

PosCellDelegate::PosCellDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{}

void PosCellDelegate::setPadding(int padding)
{
    m_padding = padding;
    m_cells.clear();
}

void PosCellDelegate::paint(QPainter *painter,
                            const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    const QPalette &palette = option.palette;
    const bool selected = option.state & QStyle::State_Selected;
    const bool alternate = option.features & QStyleOptionViewItem::Alternate;
    if (selected)
        painter->fillRect(option.rect, palette.brush(QPalette::Highlight));
    else if (alternate)
        painter->fillRect(option.rect, palette.brush(QPalette::AlternateBase));

    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return;
    const int width = std::max(0, option.rect.width() - 2 * m_padding);
    // Keyed by place; the model's rows are few enough for 32 bits each.
    const quint64 key = (quint64(quint32(index.row())) << 32) | quint32(index.column());
    if (m_cells.size() > 200000)
        m_cells.clear();
    Cell &cell = m_cells[key];
    if (cell.width != width || cell.text != text) {
        cell.text = text;
        cell.width = width;
        const QString shown = shownText(text, option.font, width);
        cell.shown = layOut(
            shown == text ? shown : withIsolatesClosed(shown), option.font, option.direction);
        // The estimate said it fits, but shaping may join letters wider than they stand alone.
        if (shown == text && cell.shown.size().width() > width) {
            cell.shown
                = layOut(withIsolatesClosed(
                             QFontMetrics(option.font).elidedText(text, Qt::ElideRight, width)),
                         option.font,
                         option.direction);
        }
    }
    const QSizeF size = cell.shown.size();
    const qreal x = option.direction == Qt::RightToLeft
                        ? option.rect.right() + 1 - m_padding - size.width()
                        : option.rect.left() + m_padding;
    const qreal y = option.rect.top() + (option.rect.height() - size.height()) / 2;
    painter->setFont(option.font);
    painter->setPen(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawStaticText(QPointF(x, y), cell.shown);
}

QStaticText PosCellDelegate::layOut(const QString &shown,
                                    const QFont &font,
                                    Qt::LayoutDirection direction) const
{
    if (font != m_layoutFont || direction != m_layoutDirection || m_layouts.size() > 20000) {
        m_layouts.clear();
        m_layoutFont = font;
        m_layoutDirection = direction;
    }
    const auto known = m_layouts.constFind(shown);
    if (known != m_layouts.cend())
        return *known;
    QTextOption textOption;
    textOption.setTextDirection(direction);
    textOption.setWrapMode(QTextOption::NoWrap);
    QStaticText laidOut(shown);
    laidOut.setTextFormat(Qt::PlainText);
    laidOut.setTextOption(textOption);
    laidOut.setPerformanceHint(QStaticText::AggressiveCaching);
    laidOut.prepare(QTransform(), font);
    m_layouts.insert(shown, laidOut);
    return laidOut;
}

qreal PosCellDelegate::advanceOf(QChar c, const QFontMetricsF &metrics) const
{
    const auto known = m_advances.constFind(c.unicode());
    if (known != m_advances.cend())
        return *known;
    if (m_advances.size() > 4096)
        m_advances.clear();
    const qreal advance = metrics.horizontalAdvance(c);
    m_advances.insert(c.unicode(), advance);
    return advance;
}

QString PosCellDelegate::shownText(const QString &text, const QFont &font, int width) const
{
    if (font != m_advanceFont) {
        m_advances.clear();
        m_advanceFont = font;
    }
    const QFontMetricsF metrics(font);
    // Letters on their own are at least about as wide as joined ones: a text whose letters add
    // up to well inside the cell fits, and needs no measuring.
    constexpr qreal slack = 1.15;
    // Joined letters are never narrower than a third of their own width: what lies beyond
    // three cell widths of letters can never show, whatever the shaping.
    constexpr qreal narrowest = 1.0 / 3;
    const qreal reach = (width + metrics.averageCharWidth()) / narrowest;
    // Joined, most texts keep well over half their letters' width: a first, shorter cut is
    // shaped alone when the text goes on beyond it.
    constexpr qreal usual = 0.6;
    const qreal likely = (width + metrics.averageCharWidth()) / usual;
    qreal sum = 0;
    qsizetype visible = text.size();
    qsizetype likelyVisible = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        sum += advanceOf(text.at(i), metrics);
        if (likelyVisible == 0 && sum > likely)
            likelyVisible = i + 1;
        if (sum > reach) {
            visible = i + 1;
            break;
        }
    }
    if (visible == text.size() && sum * slack <= width)
        return text;
    if (likelyVisible > 0 && likelyVisible < visible) {
        if (text.at(likelyVisible - 1).isHighSurrogate())
            --likelyVisible;
        const QString candidate = text.left(likelyVisible);
        const QString elided = QFontMetrics(font).elidedText(candidate, Qt::ElideRight, width);
        // Kept when the cut falls a few letters before the candidate's end: letters that far
        // on do not change how the shown ones join, so the whole text would be cut there too.
        if (elided != candidate && elided.size() + 2 <= candidate.size())
            return elided;
    }
    // Never between the two halves of a letter outside the basic plane.
    if (visible < text.size() && visible > 0 && text.at(visible - 1).isHighSurrogate())
        --visible;
    // The eliding measures the text once more; shortened, it shapes only what could show.
    const QString candidate = visible < text.size() ? text.left(visible) : text;
    const QString elided = QFontMetrics(font).elidedText(candidate, Qt::ElideRight, width);
    if (visible < text.size() && elided == candidate) {
        // All of the cut text fits after all: it still ends with the ellipsis of a cut.
        return QFontMetrics(font).elidedText(candidate + QChar(0x2026), Qt::ElideRight, width);
    }
    return elided;
}
