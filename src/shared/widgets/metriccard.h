#pragma once

#include "shared/widgets/posaction.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QWidget>

class PosElevationEffect;
class QVariantAnimation;

// A figure tile: an icon box, the title, the value and an optional subtitle, tinted with its
// colour. It enters with the stagger of its index and grows to 1.02 under the pointer,
// raising a coloured shadow and deepening its tints. Only a tile with an action reacts to
// clicks (and shows the pointing hand).
class MetricCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal hoverScale = 1.02;

    explicit MetricCard(QWidget *parent = nullptr);
    MetricCard(const QString &title,
               const QString &value,
               const QString &iconName,
               const QColor &color,
               int index = 0,
               QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const { return m_title; }
    void setValue(const QString &value);
    QString value() const { return m_value; }
    // An empty subtitle is not shown.
    void setSubtitle(const QString &subtitle);
    void setIconName(const QString &iconName);
    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    void setIndex(int index) { m_index = index; }
    int index() const { return m_index; }

    void setOnTap(const QObject *context, std::function<void()> onTap);
    bool isTappable() const { return m_onTap.isSet(); }

    bool isHovered() const { return m_hovered; }
    // The current animated scale (1.0 at rest, 1.02 hovered).
    qreal currentScale() const;

    // The width a tile needs to show `value` whole beside its icon box.
    static int widthFor(const QString &value);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // What the tile's face depends on: a resting tile paints it once and blits it after.
    struct FaceKey
    {
        QSize size;
        qreal dpr = 0;
        QRgb card = 0;
        QRgb ink = 0;
        QRgb color = 0;
        qreal cardProgress = 0;
        qreal textProgress = 0;
        QString title;
        QString value;
        QString subtitle;
        QString iconName;
        QFont titleFont;
        QFont valueFont;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        bool operator==(const FaceKey &) const = default;
    };

    void paintFace(QPainter *painter, qreal card, qreal text) const;
    void setHovered(bool hovered);
    void refreshShadow();
    qreal contentHeight() const;

    QString m_title;
    QString m_value;
    QString m_subtitle;
    QString m_iconName;
    QColor m_color;
    int m_index = 0;
    PosAction m_onTap;
    bool m_hovered = false;
    bool m_pressed = false;
    bool m_entered = false;
    PosElevationEffect *m_effect;
    QVariantAnimation *m_scale; // 140 ms, ease-out
    QVariantAnimation *m_card;  // 180 ms: border, fill, shadow, icon box
    QVariantAnimation *m_text;  // 160 ms: the value's colour
    QPixmap m_face;
    FaceKey m_faceKey;
};
