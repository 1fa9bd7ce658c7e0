#pragma once

#include <QWidget>

// A widget that lies over a top-level window: a child of the window that follows its size
// and stays above the window's other children. Overlays stack by layer (toasts under the
// celebration dialog, a dialog's own toasts over it), whatever order the window's content is
// built or rebuilt in.
class PosWindowOverlay : public QWidget
{
    Q_OBJECT

public:
    enum class Layer { pages = 0, toasts = 1, dialogs = 2, dialogToasts = 3 };

    PosWindowOverlay(QWidget *window, Layer layer);
    ~PosWindowOverlay() override;

    Layer layer() const { return m_layer; }
    // Moves the overlay to another layer; restack() puts it in its place.
    void setLayer(Layer layer) { m_layer = layer; }
    QWidget *hostWindow() const { return parentWidget(); }

    // Raises every overlay of `window` above its content, lower layers first.
    static void restack(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Called whenever the window's size changes; by default the overlay covers it.
    virtual void followWindow(const QSize &windowSize);

private:
    void scheduleRestack();

    Layer m_layer;
    bool m_restackPending = false;
};
