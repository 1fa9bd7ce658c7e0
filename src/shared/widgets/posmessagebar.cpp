/*
 * Shows a short text at the bottom of a window and removes it by timer. show() deletes the bar
 * found by current(), then makes a new one, whose constructor starts the timer and takes its first
 * geometry from the window's size. followWindow() works out that geometry, and paintEvent() draws
 * the rounded bar and its text.
 */
#include "shared/widgets/posmessagebar.h"

#include "core/theme/postheme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

PosMessageBar::PosMessageBar(QWidget *window, const QString &text)
    : PosWindowOverlay(window, Layer::dialogs)
    , m_text(text)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("posMessageBar"));
    // Clicks on the bar go to what lies under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(text);
    m_timer->setSingleShot(true);
    m_timer->setInterval(duration);
    connect(m_timer, &QTimer::timeout, this, &QObject::deleteLater);
    m_timer->start();
    followWindow(window->size());
}

PosMessageBar *PosMessageBar::show(QWidget *context, const QString &text)
{
    QWidget *window = context->window();
    // Deleted at once rather than later, so current() cannot find the old bar beside the new one.
    delete current(window);
    auto *bar = new PosMessageBar(window, text);
    // The static show() hides the inherited one, so it is named in full.
    bar->QWidget::show();
    bar->raise();
    return bar;
}

PosMessageBar *PosMessageBar::current(QWidget *context)
{
    return context->window()->findChild<PosMessageBar *>(QString(), Qt::FindDirectChildrenOnly);
}

void PosMessageBar::followWindow(const QSize &windowSize)
{
    // A window 1000 wide gives a bar of 560 at x 220; one 400 wide gives 368 at x 16.
    const int width = std::min(maxWidth, windowSize.width() - 2 * margin);
    setGeometry(
        (windowSize.width() - width) / 2, windowSize.height() - height - margin, width, height);
}

void PosMessageBar::paintEvent(QPaintEvent *)
{
    const PosColors &colors = PosTheme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), PosTheme::messageBarRadius, PosTheme::messageBarRadius);
    painter.fillPath(path, colors.inverseSurface);
    painter.setPen(colors.onInverseSurface);
    painter.setFont(PosTheme::font(14, QFont::DemiBold));
    painter.drawText(rect().adjusted(16, 0, -16, 0),
                     int(Qt::AlignLeading | Qt::AlignVCenter) | Qt::TextSingleLine,
                     QFontMetrics(painter.font()).elidedText(m_text, Qt::ElideRight, width() - 32));
}
