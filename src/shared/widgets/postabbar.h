#pragma once

#include <QTabBar>

// The tab bar of the pages: labels side by side sharing the width, the chosen one in the
// brand's green over a bar of 3, the others in the muted text colour, on a thin base line.
// Painted from the theme's roles, so it follows a light/dark switch.
class PosTabBar : public QTabBar
{
    Q_OBJECT

public:
    static constexpr int barHeight = 46;

    explicit PosTabBar(QWidget *parent = nullptr);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void paintEvent(QPaintEvent *event) override;
};
