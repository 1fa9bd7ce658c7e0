#pragma once

#include <QHash>
#include <QPixmap>
#include <QSet>
#include <QStaticText>
#include <QStyledItemDelegate>

class PosImageLoader;
class QAbstractItemView;

// Paints one catalogue row across the table's columns: the availability box, the thumbnail,
// the names, the stock, the expiry, the status pill, the price and the action chips. Clicks
// are read here too, so the page gets one signal per control. Thumbnails are fetched on
// first paint and kept scaled, so scrolling never decodes an image again.
class CatalogRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 64;
    static constexpr int chipSide = 34;

    enum class Hit { none, toggle, edit, remove, row };

    CatalogRowDelegate(PosImageLoader *images, QAbstractItemView *view);

    // Who may do what: edit gates the box, the chip "تعديل المادة" and the row tap.
    void setRights(bool edit, bool remove);
    // The catalogue ids being switched or prepared: their controls are disabled.
    void setBusyIds(const QSet<qint64> &toggling, const QSet<qint64> &preparing);

    // Where the controls of a row lie, in the view's viewport (empty when not shown).
    QRect toggleRect(const QRect &row, Qt::LayoutDirection direction) const;
    QRect editRect(const QRect &row, Qt::LayoutDirection direction) const;
    QRect removeRect(const QRect &row, Qt::LayoutDirection direction) const;
    Hit hitAt(const QModelIndex &index,
              const QRect &row,
              Qt::LayoutDirection direction,
              const QPoint &point) const;
    bool isToggleEnabled(const QJsonObject &row) const;
    bool isEditEnabled(const QJsonObject &row) const;
    // Whether a loaded image stands in the row's thumbnail (else the medication icon).
    bool hasThumbnail(const QString &url) const { return m_thumbs.contains(url); }

    void paint(QPainter *painter,
               const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

signals:
    void toggleClicked(const QModelIndex &index, bool available);
    void editClicked(const QModelIndex &index);
    void removeClicked(const QModelIndex &index);

protected:
    bool editorEvent(QEvent *event,
                     QAbstractItemModel *model,
                     const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event,
                   QAbstractItemView *view,
                   const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

private:
    enum Font { nameFont, lineFont, unitFont, figureFont, pillFont, fontCount };

    QRect chipRect(const QRect &row, Qt::LayoutDirection direction, int fromEnd) const;
    // One line of text, cut to `area` and laid out once per text, width and font.
    void paintText(QPainter *painter,
                   const QRect &area,
                   const QString &text,
                   Font font,
                   const QColor &color,
                   Qt::Alignment align,
                   Qt::LayoutDirection direction) const;
    // A glyph drawn once per name, colour and size.
    const QPixmap &glyph(const QString &name, const QColor &color, int size, qreal dpr) const;
    void paintThumb(QPainter *painter, const QRect &cell, const QString &url) const;
    // The steps of one row's paint, a cell each.
    QColor readable(const QColor &color) const;
    void paintToggle(QPainter *painter, const QRect &cell, const QJsonObject &row) const;
    void paintProduct(QPainter *painter,
                      const QRect &area,
                      const QJsonObject &row,
                      Qt::LayoutDirection direction) const;
    void paintQuantity(QPainter *painter,
                       const QRect &area,
                       const QJsonObject &row,
                       Qt::LayoutDirection direction) const;
    void paintStatus(QPainter *painter,
                     const QRect &rect,
                     const QRect &logicalCell,
                     const QJsonObject &row,
                     Qt::LayoutDirection direction) const;
    void paintChips(QPainter *painter,
                    const QRect &rect,
                    const QJsonObject &row,
                    Qt::LayoutDirection direction) const;
    void fetch(const QString &url) const;

    PosImageLoader *m_images;
    QAbstractItemView *m_view;
    bool m_canEdit = false;
    bool m_canRemove = false;
    QSet<qint64> m_toggling;
    QSet<qint64> m_preparing;
    QFont m_fonts[fontCount];
    mutable QHash<QString, QStaticText> m_texts;
    mutable QHash<QString, QPixmap> m_glyphs;
    mutable QHash<quint64, QColor> m_readable;
    mutable QHash<QString, QPixmap> m_thumbs;
    mutable QSet<QString> m_failed;
    mutable QSet<QString> m_waiting;
};
