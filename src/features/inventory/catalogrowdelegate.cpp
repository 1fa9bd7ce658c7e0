/*
 * Paints catalogue rows and answers clicks and tooltips on them without a widget per cell. Drawing
 * and hit testing take their rects from the same CatalogColumns layout, so a control responds
 * where it is seen. A row's data is read from the model as JSON, and user actions leave only as
 * signals. Laid-out text, adjusted colours and rounded thumbnails are cached while painting. A
 * thumbnail not yet cached starts a load and shows a placeholder until the load repaints the
 * viewport.
 */
#include "features/inventory/catalogrowdelegate.h"

#include "core/services/posimageloader.h"
#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "core/utils/productrecord.h"
#include "features/inventory/catalogcolumns.h"
#include "features/inventory/catalogrows.h"
#include "shared/widgets/posrowmodel.h"
#include "shared/widgets/postextstyles.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QJsonObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QToolTip>

namespace {

constexpr int boxSide = 20;
constexpr int thumbRadius = 10;
constexpr int maxThumbs = 400;

QColor orange()
{
    return PosTheme::colors().accent;
}
QColor green()
{
    return PosTheme::colors().brand;
}

// QRect::center() rounds down for even sizes, hence the + 1. A 52 px cell at x 8 has its centre at
// 33, so a side of 20 starts at 24 and leaves 16 px on both sides.
QRect squareIn(const QRect &cell, int side)
{
    return QRect(cell.center().x() - side / 2 + 1, cell.center().y() - side / 2 + 1, side, side);
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}

} // namespace

CatalogRowDelegate::CatalogRowDelegate(PosImageLoader *images, QAbstractItemView *view)
    : QStyledItemDelegate(view)
    , m_images(images)
    , m_view(view)
{
    // Filled once, because the text cache is keyed by the Font index and not by the font itself: a
    // font replaced later would leave cached texts laid out in the old one.
    m_fonts[nameFont] = PosTextStyles::label(800);
    m_fonts[lineFont] = PosTextStyles::smallBody();
    m_fonts[unitFont] = PosTextStyles::smallBody(700);
    m_fonts[figureFont] = PosTextStyles::label(800);
    m_fonts[pillFont] = PosTextStyles::smallBody(800);
}

// Draws a single line, elided to the area's width and centred vertically. Eliding and laying out
// text on each repaint is costly, so the prepared result is cached; position and colour are
// applied at drawing time and stay out of the key.
void CatalogRowDelegate::paintText(QPainter *painter,
                                   const QRect &area,
                                   const QString &text,
                                   Font font,
                                   const QColor &color,
                                   Qt::Alignment align,
                                   Qt::LayoutDirection direction) const
{
    if (text.isEmpty() || area.width() <= 0)
        return;
    // Emptied before the lookup, so the iterator found below stays valid until the text is drawn.
    if (m_texts.size() > 20000)
        m_texts.clear();
    // The separator keeps the parts apart: without it, "A1" at width 20 and "A" at width 120 would
    // both begin "A120" and share an entry.
    const QString key = text + QChar(0x1F) + QString::number(area.width()) + QChar(0x1F)
                        + QString::number(int(font))
                        + QLatin1Char(direction == Qt::RightToLeft ? 'r' : 'l');
    auto found = m_texts.find(key);
    if (found == m_texts.end()) {
        const QFontMetrics metrics(m_fonts[font]);
        QStaticText shown(metrics.elidedText(text, Qt::ElideRight, area.width()));
        // QStaticText guesses the format by default, so a product name containing markup would
        // otherwise be shown as rich text.
        shown.setTextFormat(Qt::PlainText);
        QTextOption option;
        option.setTextDirection(direction);
        option.setWrapMode(QTextOption::NoWrap);
        shown.setTextOption(option);
        shown.setPerformanceHint(QStaticText::AggressiveCaching);
        // Lays the text out in the font it is drawn with, so the size read below is right and the
        // first draw need not do it again.
        shown.prepare(QTransform(), m_fonts[font]);
        found = m_texts.insert(key, shown);
    }
    const QSizeF size = found->size();
    // Leading becomes right in a right-to-left row, so callers can pass AlignLeading for both
    // directions.
    const Qt::Alignment horizontal
        = QStyle::visualAlignment(direction, align) & Qt::AlignHorizontal_Mask;
    // QRect::right() is the last pixel inside, hence the + 1 for right alignment. An area at 100
    // that is 80 wide ends at 180, so a 50 px text starts at 130.
    qreal x = area.left();
    if (horizontal & Qt::AlignHCenter)
        x = area.left() + (area.width() - size.width()) / 2;
    else if (horizontal & Qt::AlignRight)
        x = area.right() + 1 - size.width();
    const qreal y = area.top() + (area.height() - size.height()) / 2;
    painter->setFont(m_fonts[font]);
    painter->setPen(color);
    painter->drawStaticText(QPointF(x, y), *found);
}

const QPixmap &
CatalogRowDelegate::glyph(const QString &name, const QColor &color, int size, qreal dpr) const
{
    const QString key = name + QChar(0x1F) + QString::number(color.rgba()) + QChar(0x1F)
                        + QString::number(size) + QChar(0x1F) + QString::number(dpr);
    auto found = m_glyphs.find(key);
    if (found == m_glyphs.end())
        found = m_glyphs.insert(key, PosIcons::pixmap(name, color, size, dpr));
    return *found;
}

// The rights decide which chips exist and where they sit, as well as what can be clicked. The
// model does not change with them, so the repaint is asked for here.
void CatalogRowDelegate::setRights(bool edit, bool remove)
{
    m_canEdit = edit;
    m_canRemove = remove;
    m_view->viewport()->update();
}

// Both sets replace the earlier ones, so the caller passes all the ids still busy and not just the
// new ones.
void CatalogRowDelegate::setBusyIds(const QSet<qint64> &toggling, const QSet<qint64> &preparing)
{
    m_toggling = toggling;
    m_preparing = preparing;
    m_view->viewport()->update();
}

// Needs the edit right and an id that is not being toggled. A row without an id cannot be found
// busy and stays enabled.
bool CatalogRowDelegate::isToggleEnabled(const QJsonObject &row) const
{
    const std::optional<qint64> id = CatalogRows::catalogId(row);
    return m_canEdit && !(id && m_toggling.contains(*id));
}

// Looks up editCatalogId(), not the catalogId() used for toggling, so m_preparing has to hold ids
// of that kind.
bool CatalogRowDelegate::isEditEnabled(const QJsonObject &row) const
{
    const std::optional<qint64> id = CatalogRows::editCatalogId(row);
    return m_canEdit && !(id && m_preparing.contains(*id));
}

// The clickable square is 32 px, 6 more on each side than the 20 px box drawn in it, and has the
// same centre.
QRect CatalogRowDelegate::toggleRect(const QRect &row, Qt::LayoutDirection direction) const
{
    const QRect cell = CatalogColumns::layout(row).at(CatalogColumns::toggle);
    return QStyle::visualRect(direction, row, squareIn(cell, boxSide + 12));
}

// The chips lie at the end of the actions cell: the last one added sits at the very end.
QRect CatalogRowDelegate::chipRect(const QRect &row,
                                   Qt::LayoutDirection direction,
                                   int fromEnd) const
{
    const QRect cell = CatalogColumns::layout(row).at(CatalogColumns::actions);
    // Counts from the end of the cell: position 0 stops 4 px short of it, and position 1 lies a
    // further chipSide + 8 inward, which leaves an 8 px gap. Mirroring comes last, so the sums
    // hold for both directions.
    const int right = cell.right() - 4 - fromEnd * (chipSide + 8);
    const QRect logical(
        right - chipSide + 1, cell.center().y() - chipSide / 2 + 1, chipSide, chipSide);
    return QStyle::visualRect(direction, row, logical);
}

// Moves to the very end when there is no remove chip. Without the right it returns an empty rect,
// which contains no point and which paintChips() skips.
QRect CatalogRowDelegate::editRect(const QRect &row, Qt::LayoutDirection direction) const
{
    if (!m_canEdit)
        return {};
    return chipRect(row, direction, m_canRemove ? 1 : 0);
}

QRect CatalogRowDelegate::removeRect(const QRect &row, Qt::LayoutDirection direction) const
{
    if (!m_canRemove)
        return {};
    return chipRect(row, direction, 0);
}

// Tests the small targets before the row around them. A disabled toggle or edit chip gives none
// instead of falling through, so a tap on a busy toggle does not open the editor.
CatalogRowDelegate::Hit CatalogRowDelegate::hitAt(const QModelIndex &index,
                                                  const QRect &row,
                                                  Qt::LayoutDirection direction,
                                                  const QPoint &point) const
{
    const QJsonObject record = index.data(PosRowModel::RowRole).toJsonObject();
    if (toggleRect(row, direction).contains(point))
        return isToggleEnabled(record) ? Hit::toggle : Hit::none;
    if (removeRect(row, direction).contains(point))
        return Hit::remove;
    if (editRect(row, direction).contains(point))
        return isEditEnabled(record) ? Hit::edit : Hit::none;
    // The rest of the row acts as the edit chip does, so it is dead without the edit right or
    // while the row is being prepared.
    return isEditEnabled(record) ? Hit::row : Hit::none;
}

QSize CatalogRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // One fixed height for every row, whatever its content; the two or three product lines are
    // centred within it.
    return QSize(option.rect.width(), rowHeight);
}

bool CatalogRowDelegate::editorEvent(QEvent *event,
                                     QAbstractItemModel *,
                                     const QStyleOptionViewItem &option,
                                     const QModelIndex &index)
{
    // Acts on the release of the left button alone. The type check also makes the cast to
    // QMouseEvent valid.
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QJsonObject record = index.data(PosRowModel::RowRole).toJsonObject();
    switch (hitAt(index, option.rect, option.direction, mouse->position().toPoint())) {
    case Hit::toggle:
        // Sends the state wanted, the opposite of the present one. The record is left as it is, so
        // the box changes only once the model's data does.
        emit toggleClicked(index, !CatalogRows::isAvailable(record));
        return true;
    case Hit::remove:
        emit removeClicked(index);
        return true;
    case Hit::edit:
    case Hit::row:
        emit editClicked(index);
        return true;
    case Hit::none:
        break;
    }
    // Reports the release as not handled when it hit nothing that is enabled.
    return false;
}

bool CatalogRowDelegate::helpEvent(QHelpEvent *event,
                                   QAbstractItemView *view,
                                   const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    // Only tooltips are handled here; other help events keep the base behaviour.
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QString tip;
    // The rect alone decides, so the edit tip also shows while the chip is disabled. A missing
    // right gives an empty rect and therefore no tip.
    if (editRect(option.rect, option.direction).contains(event->pos()))
        tip = QStringLiteral("تعديل المادة");
    else if (removeRect(option.rect, option.direction).contains(event->pos()))
        tip = QStringLiteral("حذف");
    if (tip.isEmpty()) {
        // Takes down a tip left over from a chip once the pointer rests elsewhere in the row.
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), tip, view);
    return true;
}

void CatalogRowDelegate::fetch(const QString &url) const
{
    // Each repaint asks again for a missing thumbnail, so a URL already on its way is skipped.
    if (!m_images || m_waiting.contains(url))
        return;
    // Marked before the load starts. Were the answer to come at once, marking afterwards would
    // leave the URL waiting for good.
    m_waiting.insert(url);
    m_images->load(
        QUrl(url),
        const_cast<CatalogRowDelegate *>(this),
        [this, url](const PosImageResult &result) {
            m_waiting.remove(url);
            if (!result.ok()) {
                // Remembered so that paintThumb() keeps the placeholder and does not request the
                // same URL on every repaint.
                m_failed.insert(url);
            } else {
                // At 400 thumbnails the whole cache is dropped; rows still in view fetch theirs
                // again when next painted.
                if (m_thumbs.size() >= maxThumbs)
                    m_thumbs.clear();
                const qreal dpr = m_view->devicePixelRatioF();
                // Worked out in device pixels to stay sharp on dense screens: 44 at a ratio of 1.5
                // gives 66.
                const int side = qRound(CatalogColumns::thumbSide * dpr);
                // Fills the square and crops the overhang. A 200 x 100 image at side 66 becomes
                // 132 x 66 and is drawn from x -33, losing 33 px at either side.
                const QImage scaled = result.image.scaled(
                    side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
                QPixmap tile(side, side);
                tile.fill(Qt::transparent);
                QPainter painter(&tile);
                painter.setRenderHint(QPainter::Antialiasing);
                QPainterPath clip;
                clip.addRoundedRect(QRectF(0, 0, side, side), thumbRadius * dpr, thumbRadius * dpr);
                painter.setClipPath(clip);
                painter.drawImage(
                    QPointF((side - scaled.width()) / 2.0, (side - scaled.height()) / 2.0), scaled);
                // The painter has to let go of the tile before it is changed and stored. The ratio
                // is set only now, because the drawing above used device pixels; from here on the
                // tile measures 44 logical pixels.
                painter.end();
                tile.setDevicePixelRatio(dpr);
                m_thumbs.insert(url, tile);
            }
            // The whole viewport, as the row that asked may have moved and several rows can share
            // one URL.
            m_view->viewport()->update();
        });
}

// Draws the cached thumbnail, or else a tinted tile with an icon, which serves for an empty URL, a
// load under way and a failed one alike.
void CatalogRowDelegate::paintThumb(QPainter *painter, const QRect &cell, const QString &url) const
{
    const QRect tile(cell.left() + (cell.width() - CatalogColumns::thumbSide) / 2,
                     cell.center().y() - CatalogColumns::thumbSide / 2 + 1,
                     CatalogColumns::thumbSide,
                     CatalogColumns::thumbSide);
    if (!url.isEmpty()) {
        const auto found = m_thumbs.constFind(url);
        if (found != m_thumbs.constEnd()) {
            painter->drawPixmap(tile.topLeft(), *found);
            return;
        }
        if (!m_failed.contains(url))
            fetch(url);
    }
    painter->setPen(Qt::NoPen);
    painter->setBrush(withAlpha(green(), 0.08));
    painter->drawRoundedRect(QRectF(tile), thumbRadius, thumbRadius);
    const QPixmap icon = PosIcons::pixmap(QStringLiteral("medication"),
                                          PosTheme::colors().brandText,
                                          22,
                                          painter->device()->devicePixelRatioF());
    // The 22 px icon starts 11 px into the 44 px tile: the centre lies at 21, less 10.
    painter->drawPixmap(tile.center().x() - 10, tile.center().y() - 10, icon);
}

void CatalogRowDelegate::paint(QPainter *painter,
                               const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const QJsonObject row = index.data(PosRowModel::RowRole).toJsonObject();
    const QRect rect = option.rect;
    const Qt::LayoutDirection direction = option.direction;
    const PosColors &colors = PosTheme::colors();
    const QColor ink = colors.ink;

    // The cell painters change pen, brush, font and opacity and do not put them all back;
    // restore() below keeps that from reaching the next row.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Alternating rows on the card, a hairline between them.
    painter->fillRect(rect, index.row() % 2 == 1 ? colors.surfaceContainerLow : colors.card);
    // Laid over the row's background but under the line and the cells, so hovering tints without
    // covering content.
    if (option.state & QStyle::State_MouseOver)
        painter->fillRect(rect, withAlpha(green(), 0.05));
    painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1),
                      PosTheme::withOpacity(colors.line, PosTheme::isDark() ? 0.2 : 0.5));

    const QList<QRect> logical = CatalogColumns::layout(rect);
    // Mirrors a cell within the whole row. The insets applied to the results below are equal on
    // both sides, so they suit either direction.
    const auto cell = [&](CatalogColumns::Column column) {
        return QStyle::visualRect(direction, rect, logical.at(column));
    };

    paintToggle(painter, cell(CatalogColumns::toggle), row);
    paintThumb(painter, cell(CatalogColumns::thumb), CatalogRows::imageUrl(row));
    paintProduct(painter, cell(CatalogColumns::product).adjusted(6, 0, -6, 0), row, direction);
    paintQuantity(painter, cell(CatalogColumns::quantity).adjusted(4, 0, -4, 0), row, direction);
    paintText(painter,
              cell(CatalogColumns::expiry).adjusted(4, 0, -4, 0),
              CatalogRows::expiryText(row),
              lineFont,
              ink,
              Qt::AlignLeading,
              direction);
    // Gets the cell before mirroring, because the pill's own width must be known before it can be
    // mirrored.
    paintStatus(painter, rect, logical.at(CatalogColumns::status), row, direction);
    paintText(painter,
              cell(CatalogColumns::price).adjusted(4, 0, -4, 0),
              CatalogRows::priceText(row),
              figureFont,
              ink,
              Qt::AlignLeading,
              direction);
    paintChips(painter, rect, row, direction);

    painter->restore();
}

// Fixed hues, darkened or lightened until they read on the card; worked out once a mode.
QColor CatalogRowDelegate::readable(const QColor &color) const
{
    const PosColors &colors = PosTheme::colors();
    // The colour fills the upper 32 bits and the card colour the lower 32. A theme change brings
    // another card colour and so another entry, and nothing needs clearing.
    const quint64 key = (quint64(color.rgba()) << 32) | colors.card.rgba();
    auto found = m_readable.constFind(key);
    if (found == m_readable.constEnd())
        found = m_readable.insert(key, PosTheme::readableOn(color, colors.card));
    return *found;
}

// The availability box.
void CatalogRowDelegate::paintToggle(QPainter *painter,
                                     const QRect &cell,
                                     const QJsonObject &row) const
{
    const bool on = CatalogRows::isAvailable(row);
    const bool enabled = isToggleEnabled(row);
    const QRectF box = squareIn(cell, boxSide);
    // Fades the box while the toggle is disabled. It is set back to 1.0 at the end, or the cells
    // painted next would fade as well.
    painter->setOpacity(enabled ? 1.0 : 0.45);
    if (on) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(readable(green()));
        painter->drawRoundedRect(box, 5, 5);
        QPen tick(PosTheme::colors().onBrand, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter->setPen(tick);
        // In the 20 px box the tick runs through (5, 10.5), (8.5, 14.5) and (15.5, 5.5). It is not
        // mirrored for right to left.
        const QPointF a(box.left() + 5, box.center().y() + 0.5);
        const QPointF b(box.left() + 8.5, box.bottom() - 5.5);
        const QPointF c(box.right() - 4.5, box.top() + 5.5);
        painter->drawPolyline(QList<QPointF>{a, b, c});
    } else {
        painter->setPen(QPen(withAlpha(PosTheme::colors().ink, 0.45), 1.6));
        painter->setBrush(Qt::NoBrush);
        // Half the 1.6 px pen lies outside the path, so the 0.8 inset keeps the outline within the
        // bounds of the filled box.
        painter->drawRoundedRect(box.adjusted(0.8, 0.8, -0.8, -0.8), 5, 5);
    }
    painter->setOpacity(1.0);
}

// The product cell: two lines, or three with the storage unit.
void CatalogRowDelegate::paintProduct(QPainter *painter,
                                      const QRect &area,
                                      const QJsonObject &row,
                                      Qt::LayoutDirection direction) const
{
    const PosColors &colors = PosTheme::colors();
    const QString units = CatalogRows::unitsLine(row);
    const int lines = units.isEmpty() ? 2 : 3;
    const int lineHeight = 18;
    // Centres the block of lines. In a 72 px cell the centre is at 35, so three lines start at 35
    // - 27 + 1 = 9 and end at 63, with 9 px free above and below.
    const int top = area.center().y() - lines * lineHeight / 2 + 1;
    paintText(painter,
              QRect(area.left(), top, area.width(), lineHeight),
              ProductRecord::tradeName(row),
              nameFont,
              colors.ink,
              Qt::AlignLeading,
              direction);
    paintText(painter,
              QRect(area.left(), top + lineHeight, area.width(), lineHeight),
              CatalogRows::secondLine(row),
              lineFont,
              colors.muted,
              Qt::AlignLeading,
              direction);
    if (!units.isEmpty())
        paintText(painter,
                  QRect(area.left(), top + 2 * lineHeight, area.width(), lineHeight),
                  units,
                  unitFont,
                  colors.brandText,
                  Qt::AlignLeading,
                  direction);
}

// The stock, and the storage unit's name under it.
void CatalogRowDelegate::paintQuantity(QPainter *painter,
                                       const QRect &area,
                                       const QJsonObject &row,
                                       Qt::LayoutDirection direction) const
{
    const QString unit = CatalogRows::storageUnit(row);
    const QColor color = readable(CatalogRows::quantityColor(row));
    if (unit.isEmpty()) {
        paintText(painter,
                  area,
                  CatalogRows::quantityText(row),
                  figureFont,
                  color,
                  Qt::AlignLeading,
                  direction);
    } else {
        // The 18 px figure line ends on the centre and the 16 px unit line starts just below it,
        // so the pair fills 34 px around the middle.
        paintText(painter,
                  QRect(area.left(), area.center().y() - 17, area.width(), 18),
                  CatalogRows::quantityText(row),
                  figureFont,
                  color,
                  Qt::AlignLeading,
                  direction);
        paintText(painter,
                  QRect(area.left(), area.center().y() + 1, area.width(), 16),
                  unit,
                  lineFont,
                  PosTheme::colors().muted,
                  Qt::AlignLeading,
                  direction);
    }
}

// The status pill, in the status colour on the same colour at 12 %.
void CatalogRowDelegate::paintStatus(QPainter *painter,
                                     const QRect &rect,
                                     const QRect &logicalCell,
                                     const QJsonObject &row,
                                     Qt::LayoutDirection direction) const
{
    const QString status = CatalogRows::statusText(row);
    // The colour is chosen by the status text itself, then adjusted to read on the card.
    const QColor color = readable(CatalogRows::statusColor(status));
    const QFontMetrics metrics(m_fonts[pillFont]);
    const QRect area = QStyle::visualRect(direction, rect, logicalCell).adjusted(4, 0, -4, 0);
    // The text plus 26 px, at most the 102 px left in the 110 px cell. A 50 px status gives a 76
    // px pill; a 90 px one is held at 102, which leaves 86 for the text, so it is elided.
    const int width = qMin(area.width(), metrics.horizontalAdvance(status) + 26);
    // Placed at the leading edge first and mirrored after, so a short pill hugs the right edge in
    // a right-to-left row.
    const QRect logicalPill(logicalCell.left() + 4, rect.center().y() - 12, width, 24);
    const QRect pill = QStyle::visualRect(direction, rect, logicalPill);
    painter->setPen(Qt::NoPen);
    painter->setBrush(withAlpha(color, 0.12));
    painter->drawRoundedRect(QRectF(pill), 12, 12);
    paintText(
        painter, pill.adjusted(8, 0, -8, 0), status, pillFont, color, Qt::AlignHCenter, direction);
}

// The action chips: a tinted square with an icon each.
void CatalogRowDelegate::paintChips(QPainter *painter,
                                    const QRect &rect,
                                    const QJsonObject &row,
                                    Qt::LayoutDirection direction) const
{
    const auto chip
        = [&](const QRect &area, const QString &icon, const QColor &color, bool enabled) {
              // An empty rect stands for a right the employee lacks, so no chip is drawn.
              if (area.isEmpty())
                  return;
              painter->setOpacity(enabled ? 1.0 : 0.5);
              painter->setPen(Qt::NoPen);
              painter->setBrush(withAlpha(color, 0.12));
              painter->drawRoundedRect(QRectF(area), 10, 10);
              const QPixmap glyph
                  = PosIcons::pixmap(icon, color, 18, painter->device()->devicePixelRatioF());
              painter->drawPixmap(area.center().x() - 8, area.center().y() - 8, glyph);
              painter->setOpacity(1.0);
          };
    // isEditEnabled() is also false without the edit right; testing m_canEdit first leaves only
    // rows being prepared, which show a faded hourglass.
    const bool preparing = m_canEdit && !isEditEnabled(row);
    chip(editRect(rect, direction),
         preparing ? QStringLiteral("hourglass_top") : QStringLiteral("edit"),
         readable(green()),
         !preparing);
    // Removal has no busy state here: the chip is drawn enabled wherever it exists, as hitAt()
    // treats it.
    chip(removeRect(rect, direction), QStringLiteral("delete_outline"), readable(orange()), true);
}
