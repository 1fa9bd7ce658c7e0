#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

// The window's look as last painted, held still over its content and under its overlays.
// A dialog that fades a barrier over the whole window repaints this picture on each frame
// instead of every widget of the page below it. Widgets named live keep painting through
// holes in the picture (a spinner under the barrier still turns). It lets pointer events
// through and goes away by itself when the window is resized or the theme changes; its owner
// removes it (release()) as soon as the page below must be live again.
class PosFrozenBackdrop : public QWidget
{
    Q_OBJECT

public:
    // Paints what the window still has pending, then freezes it. Null when there is nothing
    // to freeze: no window shown yet, or a backing store that is not an image in memory.
    static PosFrozenBackdrop *freeze(QWidget *context, const QList<QWidget *> &live = {});

    // Takes the picture away; the page below paints again.
    void release();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PosFrozenBackdrop(QWidget *window, QImage picture, const QList<QWidget *> &live);

    QImage m_picture;
    QList<QPointer<QWidget>> m_live;
};
