#pragma once

#include <QHeaderView>

// A table's column titles that wrap onto a second line instead of being cut, in the muted
// caption style of form fields, on the card colour with a line under them.
class PosWrapHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    explicit PosWrapHeaderView(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
};
