#pragma once

#include <QAbstractButton>

// A recent search under the header: a small blue history glyph and the text in bold on a
// light blue pill without a border.
class DashboardSearchChip : public QAbstractButton
{
    Q_OBJECT

public:
    explicit DashboardSearchChip(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
