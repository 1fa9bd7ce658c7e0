#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

// Makes a widget the drag area of its window, for windows without a title bar: pressing and
// dragging anywhere on it (where no child takes the press) moves the window, and a double
// click maximises or restores a window that can be maximised. The window manager moves the
// window where it can; elsewhere the window follows the mouse.
class PosWindowDrag : public QObject
{
    Q_OBJECT

public:
    // Installs the drag on `area`; it lives as long as the area.
    static PosWindowDrag *install(QWidget *area);

    // Maximised ⇄ normal, when the window allows maximising.
    static void toggleMaximised(QWidget *window);
    static bool canMaximise(const QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit PosWindowDrag(QWidget *area);

    QWidget *m_area;
    bool m_manual = false;
    QPoint m_grabOffset;
};
