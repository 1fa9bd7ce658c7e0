#pragma once

#include <QWidget>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// A card of the dashboard in the theme's card colour with a thin border and rounded corners:
// an optional title line (the title in heavy type, a trailing element at its far end) over a
// body stretched to the card's width. Its shadow is painted by the page under it, so cards
// that stand 10 px apart keep their whole shadow.
class DashboardPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int radius = 18;

    explicit DashboardPanel(const QString &title = {}, QWidget *parent = nullptr);

    QString title() const;
    void setTrailing(QWidget *trailing);
    // The body's column; the owner adds its widgets to it.
    QVBoxLayout *body() const { return m_body; }
    void setPadding(int horizontal, int vertical);

    // Paints a card of the dashboard's look into `box` (for painted tiles).
    static void paintCard(QPainter *painter, const QRectF &box, qreal cornerRadius = radius);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_column;
    QHBoxLayout *m_titleRow = nullptr;
    QLabel *m_title = nullptr;
    QVBoxLayout *m_body;
};
