/*
 * Paints the product cards in one widget and turns taps on them into signals. setRows() stores the
 * rows, pins, query and one highlight key per row, then schedules a full repaint or just the name
 * areas that changed. Card positions are not stored: painting and hit testing both derive them
 * from the card's index and the current width through cardRect(). The const paint methods fill
 * mutable caches of the card face, thumbnails and laid-out names, looked up by strings built from
 * what went into the drawing. m_highlightKeys must stay as long as m_rows, since both are read by
 * card index.
 */
#include "features/pos/productgrid.h"

#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "core/utils/posmoney.h"
#include "core/utils/posnum.h"
#include "core/utils/productrecord.h"
#include "features/pos/checkouticons.h"
#include "features/pos/posproductoffer.h"
#include "features/pos/thumb.h"
#include "features/pos/thumbimages.h"
#include "shared/widgets/highlightmatch.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int heartSize = 20;

// Gives 0 for an id that is missing or not a JSON number, so the text "12" counts as no id.
// Callers treat 0 as a card that cannot be pinned.
qint64 cardId(const QJsonObject &row)
{
    const QJsonValue id = row.value(QLatin1String("id"));
    return id.isDouble() ? posInt(id) : 0;
}

// What of the name's look the query decides: which pieces are highlighted.
QString highlightKey(const QString &name, const QString &query)
{
    // A name split into three highlighted characters and four plain ones gives "3h4p". Lengths are
    // enough because a key is only compared for the same name, and two queries that split a name
    // alike can share one layout.
    QString key;
    for (const PosHighlightedText::Piece &piece : highlightMatch(name, query).pieces)
        key += QString::number(piece.text.size()) + (piece.highlighted ? u'h' : u'p');
    return key;
}

} // namespace

ProductGrid::ProductGrid(ThumbImages *images, QWidget *parent)
    : QWidget(parent)
    , m_images(images)
{
    setObjectName(QStringLiteral("productGrid"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setCursor(Qt::PointingHandCursor);
    // A picture's arrival repaints the whole grid, since the cards waiting for it are not tracked.
    // qOverload<> selects the update() that takes no arguments.
    connect(images, &ThumbImages::arrived, this, qOverload<>(&QWidget::update));
}

void ProductGrid::setRows(const QList<QJsonObject> &rows,
                          const QList<qint64> &pinned,
                          const QString &query)
{
    // Capped before the comparison, so a difference beyond the last shown row counts as no change.
    QList<QJsonObject> shown = rows.size() > maxCards ? rows.first(maxCards) : rows;
    if (shown == m_rows && pinned == m_pinned) {
        if (query == m_query)
            return;
        // A keystroke: only the names whose highlight changed are painted again, and only
        // where the name lies.
        m_query = query;
        for (int i = 0; i < m_rows.size(); ++i) {
            QString key = highlightKey(cardName(i), m_query);
            if (key == m_highlightKeys.at(i))
                continue;
            m_highlightKeys[i] = std::move(key);
            update(nameArea(i));
        }
        return;
    }
    // Compared before m_rows is replaced. The grid's height depends on its width and the number of
    // cards, so the layout is asked again only when that number changes.
    const bool sizeChanged = shown.size() != m_rows.size();
    m_rows = std::move(shown);
    m_pinned = pinned;
    m_query = query;
    // Rebuilt once m_rows and m_query are in place, because cardName() reads the new rows and the
    // keys must describe the new query.
    m_highlightKeys.clear();
    m_highlightKeys.reserve(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i)
        m_highlightKeys.append(highlightKey(cardName(i), m_query));
    if (sizeChanged)
        updateGeometry();
    update();
}

QString ProductGrid::cardName(int card) const
{
    return ProductRecord::tradeName(m_rows.at(card));
}

// Each column takes a card and a gap, and the extra gap added to the width stands for the one the
// last column lacks. At 600 px, 610 / 158 = 3.86 gives four columns of 142.5 px; three would be
// about 193 px wide. The minimum of one keeps the callers' divisions valid.
int ProductGrid::columnsFor(int width)
{
    // As many columns as it takes for no card to be wider than 148.
    return std::max(1, int(std::ceil(double(width + spacing) / (maxCardWidth + spacing))));
}

int ProductGrid::columnCount() const
{
    return columnsFor(width());
}

QRect ProductGrid::cardRect(int card) const
{
    // The exact width is kept as a double so that rounding does not add up along a row. At 600 px
    // card 5 is in column 1 of row 1: x = round(152.5) = 153, y = 168, and the width is floored to
    // 142. The last column then ends at 458 + 142 = 600, inside the widget.
    const int columns = columnCount();
    const double cardWidth = double(width() - spacing * (columns - 1)) / columns;
    const int column = card % columns;
    const int row = card / columns;
    const QRect physical(int(std::round(column * (cardWidth + spacing))),
                         row * (cardHeight + spacing),
                         int(std::floor(cardWidth)),
                         cardHeight);
    // Mirrors the column order when the layout runs right to left, so card 0 starts at the right.
    return QStyle::visualRect(layoutDirection(), rect(), physical);
}

QRect ProductGrid::heartRect(int card) const
{
    // The top-left corner on every side of reading.
    const QRect box = cardRect(card);
    return QRect(box.left() + 6, box.top() + 6, heartSize + 8, heartSize + 8);
}

QRect ProductGrid::thumbRect(const QRect &box)
{
    // QRect::center() rounds down for an even width, hence the + 1: a box 142 wide has its centre
    // at 70, and the thumbnail starts at 36 with 36 px left on both sides.
    return QRect(box.center().x() - thumbSize / 2 + 1, box.top() + 12, thumbSize, thumbSize);
}

QRect ProductGrid::nameArea(int card) const
{
    // Between the thumbnail and the bottom corners, inside the card's plain fill: the two
    // lines of the name with room for their ink, and the top of the price.
    const QRect box = cardRect(card);
    // For a card at y = 0 the thumbnail ends at 81, so the area runs from 84 to 137. The name
    // occupies 87 to 122, and the price starts at 131, inside this area.
    const int top = thumbRect(box).bottom() + 3;
    return QRect(box.left() + 6, top, box.width() - 12, box.bottom() - 20 - top + 1);
}

int ProductGrid::heightForWidth(int width) const
{
    if (m_rows.isEmpty())
        return 0;
    // Division rounded up: 7 cards in 4 columns make (7 + 3) / 4 = 2 rows, and the height is 2 *
    // 158 + 10 = 326.
    const int rows = int((m_rows.size() + columnsFor(width) - 1) / columnsFor(width));
    return rows * cardHeight + (rows - 1) * spacing;
}

QSize ProductGrid::sizeHint() const
{
    return QSize(maxCardWidth * 3, heightForWidth(maxCardWidth * 3 + spacing * 2));
}

void ProductGrid::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRegion &dirty = event->region();
    for (int i = 0; i < m_rows.size(); ++i) {
        const QRect box = cardRect(i);
        if (!dirty.intersects(box))
            continue;
        // A changed highlight: the name's part of the card alone, on the card's plain fill.
        const QRect name = nameArea(i);
        // True when nothing of this card outside its name area needs painting. The painter is
        // clipped to the dirty region, so a partial repaint does not draw antialiased edges twice
        // over old pixels.
        if ((dirty.intersected(box) - name).isEmpty())
            paintNameArea(&painter, i, name);
        else
            paintCard(&painter, i);
    }
}

void ProductGrid::paintNameArea(QPainter *painter, int card, const QRect &area) const
{
    const PosColors &colors = PosTheme::colors();
    // The fill erases the old name but also the top strip of the price, which is why the price is
    // drawn again below.
    painter->fillRect(area, colors.card);
    const QRect box = cardRect(card);
    painter->setPen(colors.ink);
    paintName(painter, nameRect(box), card);
    const QRect price = priceRect(box);
    if (price.intersects(area))
        paintPrice(painter, price, card);
}

// What of the theme a face's pixels depend on.
QString ProductGrid::faceColours()
{
    const PosColors &colors = PosTheme::colors();
    // The dark flag is part of the key because cardFace() picks the border's opacity by it, even
    // where the colours are equal.
    return QString::number(colors.card.rgba(), 16) + u':' + QString::number(colors.line.rgba(), 16)
           + u':' + QString::number(colors.accent.rgba(), 16) + u':'
           + QString::number(int(PosTheme::isDark()));
}

const QPixmap &ProductGrid::cardFace(const QSize &size, qreal ratio) const
{
    // One slot is enough while the cards share a size, as they do at one grid width. A new width,
    // pixel ratio or theme gives another key and replaces the face. The returned reference is to
    // the member, so it is to be used before the next call.
    const QString key = QString::number(size.width()) + u'x' + QString::number(size.height()) + u'@'
                        + QString::number(ratio) + u':' + faceColours();
    if (key == m_faceKey)
        return m_face;
    const PosColors &colors = PosTheme::colors();
    // Allocated in device pixels, then given the ratio so that drawing below stays in logical
    // units.
    QPixmap face(size * ratio);
    face.setDevicePixelRatio(ratio);
    face.fill(Qt::transparent);
    QPainter painter(&face);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset puts the one-pixel border on pixel centres and keeps it inside the
    // pixmap.
    path.addRoundedRect(QRectF(QRect(QPoint(), size)).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    painter.fillPath(path, colors.card);
    painter.setPen(QPen(PosTheme::withOpacity(colors.line, PosTheme::isDark() ? 0.2 : 0.7), 1));
    painter.drawPath(path);
    // Painting ends before the pixmap is assigned, so the cached copy shares the finished pixels.
    painter.end();
    m_face = face;
    m_faceKey = key;
    return m_face;
}

const QPixmap &ProductGrid::thumbFace(const QImage &image, qreal ratio) const
{
    // A null image (none, loading, failed) has the key 0: the medication icon.
    const QString key
        = QString::number(image.cacheKey()) + u'@' + QString::number(ratio) + u':' + faceColours();
    auto cached = m_thumbs.constFind(key);
    if (cached != m_thumbs.cend())
        return *cached;
    // Emptied before the insert, so the new thumbnail survives and the hash holds at most 81
    // entries. The returned reference is good until the hash next changes.
    if (m_thumbs.size() > 2 * maxCards)
        m_thumbs.clear();
    QPixmap face(QSize(thumbSize, thumbSize) * ratio);
    face.setDevicePixelRatio(ratio);
    face.fill(Qt::transparent);
    QPainter painter(&face);
    Thumb::paint(&painter, QRect(0, 0, thumbSize, thumbSize), 12, image);
    painter.end();
    return *m_thumbs.insert(key, face);
}

void ProductGrid::paintCard(QPainter *painter, int card) const
{
    const PosColors &colors = PosTheme::colors();
    const QJsonObject &row = m_rows.at(card);
    const QRect box = cardRect(card);
    const qreal ratio = painter->device()->devicePixelRatioF();
    painter->drawPixmap(box.topLeft(), cardFace(box.size(), ratio));

    const qint64 id = cardId(row);
    // The test for 0 keeps a row without an id from showing as pinned, whatever the list holds.
    const bool pinned = id != 0 && m_pinned.contains(id);
    const QRect heart = heartRect(card);
    const QRect heartIcon(heart.left() + 4, heart.top() + 4, heartSize, heartSize);
    painter->drawPixmap(
        heartIcon,
        PosIcons::pixmap(QLatin1String(pinned ? CheckoutIcons::heart : CheckoutIcons::heartOutline),
                         pinned ? colors.accent : colors.muted,
                         heartSize,
                         ratio));

    const QString image = row.value(QLatin1String("image")).toString();
    // Without an image source a null image is passed, which draws the same icon as a picture that
    // is not there.
    painter->drawPixmap(thumbRect(box).topLeft(),
                        thumbFace(m_images ? m_images->image(image) : QImage(), ratio));

    // The pen is set here because paintName() relies on its caller for the colour, while
    // paintPrice() sets its own. The name therefore comes first.
    painter->setPen(colors.ink);
    paintName(painter, nameRect(box), card);
    paintPrice(painter, priceRect(box), card);
}

QRectF ProductGrid::nameRect(const QRect &box)
{
    return QRectF(box.left() + 8, thumbRect(box).bottom() + 6, box.width() - 16, 36);
}

QRect ProductGrid::priceRect(const QRect &box)
{
    return QRect(box.left() + 6, box.bottom() - 26, box.width() - 12, 20);
}

void ProductGrid::paintPrice(QPainter *painter, const QRect &rect, int card) const
{
    painter->setPen(PosTheme::colors().accentText);
    painter->setFont(PosTheme::font(13, QFont::ExtraBold));
    const QJsonObject &row = m_rows.at(card);
    // A price not known yet is not shown as one.
    if (PosProductOffer::priceUnknown(row))
        return;
    const double price = posDouble(row.value(QLatin1String("selling_price")), 0);
    painter->drawText(rect, Qt::AlignCenter, PosMoney::format(price));
}

// The name centred on at most two lines, the query's occurrences highlighted, cut with "…".
void ProductGrid::paintName(QPainter *painter, const QRectF &rect, int card) const
{
    const QString name = cardName(card);
    // The separator character keeps neighbouring parts from running together. The DPI is included
    // because a layout is shaped for one device resolution.
    const QString key = name + QChar(0x1f) + m_highlightKeys.at(card) + QChar(0x1f)
                        + QString::number(rect.width()) + QChar(0x1f)
                        + QString::number(painter->device()->logicalDpiY());
    auto cached = m_names.constFind(key);
    if (cached == m_names.cend()) {
        if (m_names.size() > 4 * maxCards)
            m_names.clear();
        NameText text;
        const QFont font = PosTheme::font(12, QFont::Bold);
        // Held by a shared pointer because a QTextLayout cannot be copied, while values in a QHash
        // must be.
        text.layout = std::make_shared<QTextLayout>(name, font, painter->device());
        QTextOption option(Qt::AlignHCenter);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        text.layout->setTextOption(option);
        text.highlight = highlightMatch(name, m_query);
        text.layout->setFormats(text.highlight.formats());
        text.layout->setCacheEnabled(true);
        text.layout->beginLayout();
        qreal y = 0;
        int lines = 0;
        while (true) {
            QTextLine line = text.layout->createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(rect.width());
            line.setPosition(QPointF(0, y));
            y += line.height();
            if (++lines == 2) {
                // Lines of 18 and 15 characters cover 33, so a name of 40 is cut and one of 33 is
                // not.
                text.cut = line.textStart() + line.textLength() < name.size();
                break;
            }
        }
        text.layout->endLayout();
        if (text.cut) {
            // Two full lines and more: the first as laid out, the rest elided onto the second.
            const QTextLine first = text.layout->lineAt(0);
            text.lineHeight = first.height();
            // Everything after the first line goes to the elider, not just what follows the
            // second, so the ellipsis falls at the end of the visible text.
            const QString rest = name.mid(first.textStart() + first.textLength());
            text.rest
                = QStaticText(QFontMetricsF(font).elidedText(rest, Qt::ElideRight, rect.width()));
            // Keeps a name containing markup characters from being read as rich text.
            text.rest.setTextFormat(Qt::PlainText);
            text.rest.setTextWidth(rect.width());
            text.rest.setTextOption(QTextOption(Qt::AlignHCenter));
            // Shapes the text now with the font set again before drawing; a different font there
            // would make Qt prepare it anew.
            text.rest.prepare(QTransform(), font);
        }
        cached = m_names.insert(key, text);
    }
    const NameText &text = *cached;
    if (!text.cut) {
        text.highlight.draw(painter, *text.layout, rect.topLeft());
        return;
    }
    text.highlight.draw(painter, *text.layout, rect.topLeft(), 1);
    painter->setFont(PosTheme::font(12, QFont::Bold));
    painter->drawStaticText(QPointF(rect.left(), rect.top() + text.lineHeight), text.rest);
}

void ProductGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    // Uses the same rectangles as painting. A release in a gap between cards matches none and
    // emits nothing.
    for (int i = 0; i < m_rows.size(); ++i) {
        if (!cardRect(i).contains(at))
            continue;
        // Tested before the card itself because the heart lies inside it; otherwise a tap to pin
        // would also add the product. The tap area is 28 px square, 4 px beyond the icon on each
        // side.
        if (heartRect(i).contains(at)) {
            // A row without an id has a heart that ignores taps (and adds nothing).
            if (const qint64 id = cardId(m_rows.at(i)))
                emit pinToggled(id);
            return;
        }
        emit addRequested(m_rows.at(i));
        return;
    }
}
