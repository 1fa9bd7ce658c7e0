#pragma once

#include "shared/widgets/highlightmatch.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPixmap>
#include <QStaticText>
#include <QStringList>
#include <QWidget>

#include <memory>

class QTextLayout;

class ThumbImages;

// The product cards of the checkout, painted by one widget: at most 40 cards of 158 px high and
// at most 148 wide, 10 apart, in as many columns as fit. A tap on a card asks to add its row; a
// tap on its heart asks to pin or unpin it.
class ProductGrid : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maxCards = 40;
    static constexpr int cardHeight = 158;
    static constexpr int maxCardWidth = 148;
    static constexpr int spacing = 10;
    static constexpr int thumbSize = 70;

    explicit ProductGrid(ThumbImages *images, QWidget *parent = nullptr);

    // The rows beyond the 40th are not shown. `query` is highlighted in the names.
    void setRows(const QList<QJsonObject> &rows, const QList<qint64> &pinned, const QString &query);
    int cardCount() const { return int(m_rows.size()); }
    const QList<QJsonObject> &rows() const { return m_rows; }

    int columnCount() const;
    QRect cardRect(int card) const;
    QRect heartRect(int card) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void addRequested(const QJsonObject &row);
    void pinToggled(qint64 productId);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // A card's name laid out once for its width and highlight, kept until either changes: a
    // keystroke that changes no card's highlight, a toast fading over the grid, a hover, all
    // repaint cards without shaping their Arabic names again.
    struct NameText
    {
        std::shared_ptr<QTextLayout> layout;
        PosHighlightedText highlight;
        bool cut = false;
        QStaticText rest;
        qreal lineHeight = 0;
    };

    static int columnsFor(int width);
    static QString faceColours();
    static QRect thumbRect(const QRect &box);
    static QRectF nameRect(const QRect &box);
    static QRect priceRect(const QRect &box);
    // Where a card's name is painted again when only its highlight changed.
    QRect nameArea(int card) const;
    QString cardName(int card) const;
    void paintCard(QPainter *painter, int card) const;
    void paintNameArea(QPainter *painter, int card, const QRect &area) const;
    void paintName(QPainter *painter, const QRectF &rect, int card) const;
    void paintPrice(QPainter *painter, const QRect &rect, int card) const;
    // A card's rounded fill and border, and a thumbnail, each drawn once for its size, picture
    // and colours and then copied. An antialiased path as tall as a card is filled span by
    // span on Qt's paint threads, and waiting for them four times a card made a grid of results
    // take 5-30 ms to paint on a busy machine; a copy is one blend on this thread.
    const QPixmap &cardFace(const QSize &size, qreal ratio) const;
    const QPixmap &thumbFace(const QImage &image, qreal ratio) const;

    mutable QHash<QString, NameText> m_names;
    mutable QPixmap m_face;
    mutable QString m_faceKey;
    mutable QHash<QString, QPixmap> m_thumbs;

    ThumbImages *m_images;
    QList<QJsonObject> m_rows;
    QList<qint64> m_pinned;
    QString m_query;
    // Per card, which pieces of its name the query highlights.
    QStringList m_highlightKeys;
};
