#pragma once

#include <QWidget>

class QLabel;

// A total on a brand band or header: a small light label over the figure in bold, on a
// translucent box of the band's text colour.
class PosSumChip : public QWidget
{
public:
    explicit PosSumChip(const QString &label, QWidget *parent = nullptr);

    // Where the owner writes the figure.
    QLabel *value() const { return m_value; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_value;
};
