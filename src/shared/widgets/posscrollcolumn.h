#pragma once

#include <QWidget>

class QScrollBar;

// A column of content taller than its room, scrolled by the wheel, the scroll bar and the
// focus moving into a hidden field. Unlike QScrollArea it paints as a plain child, so it
// works inside the dialog card, whose shadow effect leaves a scroll area's viewport unpainted.
class PosScrollColumn : public QWidget
{
    Q_OBJECT

public:
    explicit PosScrollColumn(QWidget *content, QWidget *parent = nullptr);

    QWidget *content() const { return m_content; }
    // The content's height at the column's width.
    int contentHeight() const;
    // Scrolls the least that shows `widget` (a descendant of the content) whole.
    void ensureVisible(QWidget *widget);
    void scrollTo(int offset);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(100, 60); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void relayout();

    QWidget *m_content;
    QScrollBar *m_bar;
};
