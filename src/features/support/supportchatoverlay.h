#pragma once

#include <QPointer>
#include <QWidget>

class PosIconButton;
class PosApi;
class QVariantAnimation;
class SupportChatPanel;
class SupportChatState;

// The support chat over a whole screen (the workspace shell): the floating button near the
// lower left corner and, while open, the panel above it and a dimming backdrop that takes
// every click (a click on it closes the panel). It covers its parent and stays above the
// parent's other children; while closed only the button's corner takes the mouse.
class SupportChatOverlay : public QWidget
{
    Q_OBJECT

public:
    static constexpr int fabSize = 58;
    static constexpr int leftInset = 20;
    static constexpr int bottomInset = 28;
    static constexpr int gap = 12;

    SupportChatOverlay(PosApi *api, QWidget *parent);
    ~SupportChatOverlay() override;
    // Escape closes the open panel, wherever the focus is in the window.

    SupportChatState *state() const { return m_state; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void render();
    void makePanel();
    void place();
    void scheduleRaise();

    SupportChatState *m_state;
    SupportChatPanel *m_panel = nullptr;
    PosIconButton *m_fab;
    QVariantAnimation *m_fabColor;
    QPointer<QWidget> m_focusBefore;
    bool m_renderedOpen = false;
    bool m_raisePending = false;
};
