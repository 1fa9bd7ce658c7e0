#pragma once

#include "shared/widgets/posmodaloverlay.h"

class AboutScreen;
class PosIconButton;

// The About page in a dialog over the window (opened from the settings page): 40 from the
// window's sides and 28 from its top and bottom, at most 640 × 820, with the heading
// "حول البرنامج" and a close button; a tap beside it or Escape closes it too.
class AboutDialog : public PosModalOverlay
{
    Q_OBJECT

public:
    static constexpr int sideMargin = 40;
    static constexpr int endMargin = 28;
    static constexpr int maxWidth = 640;
    static constexpr int maxHeight = 820;

    explicit AboutDialog(QWidget *window);

protected:
    QRect contentGeometry() const override;
    void progressChanged(qreal t) override;
    void followWindow(const QSize &windowSize) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_card;
    AboutScreen *m_page;
    PosIconButton *m_close;
};
