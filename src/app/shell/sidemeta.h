#pragma once

#include <QColor>
#include <QWidget>

// One line of the side bar's store card: an icon and a one-line text cut with an ellipsis,
// both in one colour.
class SideMeta : public QWidget
{
    Q_OBJECT

public:
    explicit SideMeta(QWidget *parent = nullptr);

    void set(const QString &iconName, const QString &text, const QColor &color);
    QString iconName() const { return m_iconName; }
    QString text() const { return m_text; }
    QColor color() const { return m_color; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_iconName;
    QString m_text;
    QColor m_color;
};
