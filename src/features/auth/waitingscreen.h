#pragma once

#include <QWidget>

// Shown after the splash while the stored sign-in is still being checked: a dark page with a
// white spinner, and no text.
class WaitingScreen : public QWidget
{
    Q_OBJECT

public:
    explicit WaitingScreen(QWidget *parent = nullptr);
};
