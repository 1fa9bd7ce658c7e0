#pragma once

#include <QLayout>
#include <QList>

// Lays its items out in rows, left to right (right to left under a right-to-left widget),
// starting a new row when the next item does not fit: chips that wrap.
class PosFlowLayout : public QLayout
{
public:
    explicit PosFlowLayout(QWidget *parent = nullptr, int gap = 6);
    ~PosFlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override { return minimumSize(); }
    void setGeometry(const QRect &rect) override;

private:
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_gap;
};
