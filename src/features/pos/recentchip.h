#pragma once

#include <QAbstractButton>

// A small chip of one recent search: a blue history icon and the text on light blue.
class RecentChip : public QAbstractButton
{
    Q_OBJECT

public:
    explicit RecentChip(const QString &text, QWidget *parent = nullptr);
    QSize sizeHint() const override;

signals:
    void chosen(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
};
