/*
 * Scrolls a content widget by moving it up and down behind the column's own edges. The bar's value
 * is the one scroll offset: wheel, focus changes and scrollTo set it, and its valueChanged moves
 * the content. relayout() measures the content, shows or hides the bar and places both; it runs on
 * a resize, a change of layout direction and a layout request from the content.
 */
#include "shared/widgets/posscrollcolumn.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

PosScrollColumn::PosScrollColumn(QWidget *content, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_bar(new QScrollBar(Qt::Vertical, this))
{
    m_bar->setObjectName(QStringLiteral("scrollBar"));
    setObjectName(QStringLiteral("posScrollColumn"));
    m_content->setParent(this);
    m_content->installEventFilter(this);
    m_bar->setSingleStep(24);
    connect(m_bar, &QScrollBar::valueChanged, this, [this](int value) {
        m_content->move(m_content->x(), -value);
    });
    // A field reached by Tab scrolls into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && m_content->isAncestorOf(now))
            ensureVisible(now);
    });
    relayout();
}

int PosScrollColumn::contentHeight() const
{
    // The bar takes its width away only while it is visible, so the result depends on the state
    // relayout() has set.
    const int width = qMax(0, this->width() - (m_bar->isVisible() ? m_bar->sizeHint().width() : 0));
    if (m_content->hasHeightForWidth())
        return m_content->heightForWidth(width);
    if (QLayout *layout = m_content->layout(); layout && layout->hasHeightForWidth())
        return layout->totalHeightForWidth(width);
    return m_content->sizeHint().height();
}

QSize PosScrollColumn::sizeHint() const
{
    return QSize(m_content->sizeHint().width() + m_bar->sizeHint().width(), contentHeight());
}

void PosScrollColumn::relayout()
{
    const int barWidth = m_bar->sizeHint().width();
    const int full = contentHeight();
    const bool scrolls = full > height();
    m_bar->setVisible(scrolls);
    const int width = scrolls ? this->width() - barWidth - 4 : this->width();
    // Measured again because showing the bar narrows the content, and wrapped text may then need
    // more lines than in the first measurement.
    const int height
        = scrolls ? (m_content->hasHeightForWidth()
                             || (m_content->layout() && m_content->layout()->hasHeightForWidth())
                         ? contentHeight()
                         : full)
                  : this->height();
    // The bar at the trailing edge.
    const QRect bar = QStyle::visualRect(
        layoutDirection(), rect(), QRect(this->width() - barWidth, 0, barWidth, this->height()));
    m_bar->setGeometry(bar);
    // Content 500 high in a column of 300 gives a range of 0 to 200. Setting the range clamps the
    // old offset, so it must come before the content is placed by the bar's value.
    m_bar->setRange(0, qMax(0, height - this->height()));
    m_bar->setPageStep(this->height());
    const int x = layoutDirection() == Qt::RightToLeft && scrolls ? barWidth + 4 : 0;
    // Content shorter than the column is stretched to fill it.
    m_content->setGeometry(x, -m_bar->value(), width, qMax(height, this->height()));
}

void PosScrollColumn::scrollTo(int offset)
{
    m_bar->setValue(offset);
}

void PosScrollColumn::ensureVisible(QWidget *widget)
{
    // In content coordinates, which scrolling does not change. With height 300 and offset 0, a
    // field at 320 that is 40 high has its bottom at 359, so the offset becomes 359 - 300 + 8 =
    // 67. The 8 leaves a little room beyond the field.
    const QRect place(widget->mapTo(m_content, QPoint(0, 0)), widget->size());
    const int top = m_bar->value();
    if (place.top() < top)
        m_bar->setValue(place.top() - 8);
    else if (place.bottom() > top + height())
        m_bar->setValue(place.bottom() - height() + 8);
}

void PosScrollColumn::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void PosScrollColumn::wheelEvent(QWheelEvent *event)
{
    // With nothing to scroll, the base class ignores the event, so it can reach a scrolling
    // parent.
    if (!m_bar->isVisible())
        return QWidget::wheelEvent(event);
    // A common wheel notch of 120 moves 60 pixels; devices that report pixels are followed
    // exactly.
    const int delta
        = event->pixelDelta().isNull() ? event->angleDelta().y() / 2 : event->pixelDelta().y();
    m_bar->setValue(m_bar->value() - delta);
    event->accept();
}

bool PosScrollColumn::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        relayout();
    return QWidget::event(event);
}

bool PosScrollColumn::eventFilter(QObject *watched, QEvent *event)
{
    // The content grew or shrank (an error line, a hidden switch): place it again.
    if (watched == m_content && event->type() == QEvent::LayoutRequest) {
        // The size hint follows the content's height, so the surrounding layout must ask for it
        // again.
        updateGeometry();
        relayout();
    }
    return QWidget::eventFilter(watched, event);
}
