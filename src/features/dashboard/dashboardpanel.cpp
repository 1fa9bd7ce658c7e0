/*
 * Builds the card as an outer column holding an optional title row above a body column, and paints
 * its background. The title row exists only when the constructor gets a title, and the methods
 * that touch it check for that.
 */
#include "features/dashboard/dashboardpanel.h"

#include "core/theme/postheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

DashboardPanel::DashboardPanel(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
    , m_body(new QVBoxLayout)
{
    m_column->setContentsMargins(16, 14, 16, 16);
    m_column->setSpacing(12);
    if (!title.isEmpty()) {
        m_titleRow = new QHBoxLayout;
        m_titleRow->setContentsMargins(0, 0, 0, 0);
        m_titleRow->setSpacing(8);
        m_title = new QLabel(title, this);
        m_title->setFont(PosTheme::font(16, QFont::ExtraBold));
        m_titleRow->addWidget(m_title, 1);
        m_column->addLayout(m_titleRow);
    }
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(10);
    // The body takes all spare height, which keeps the title row at the top.
    m_column->addLayout(m_body, 1);
}

QString DashboardPanel::title() const
{
    return m_title ? m_title->text() : QString();
}

void DashboardPanel::setTrailing(QWidget *trailing)
{
    // The title's stretch pushes this widget to the far end. Without a title there is no row, and
    // the call leaves the widget where it was.
    if (m_titleRow)
        m_titleRow->addWidget(trailing, 0, Qt::AlignVCenter);
}

void DashboardPanel::setPadding(int horizontal, int vertical)
{
    m_column->setContentsMargins(horizontal, vertical, horizontal, vertical);
}

void DashboardPanel::paintCard(QPainter *painter, const QRectF &box, qreal cornerRadius)
{
    const PosColors &colors = PosTheme::colors();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(
        QPen(PosTheme::isDark() ? PosTheme::withOpacity(colors.line, 0.14) : colors.chip, 1));
    painter->setBrush(colors.card);
    // Half a pixel inwards, the 1 px border falls on whole pixels inside the box. The radius
    // shrinks equally, so the outer edge of the border keeps the requested curve.
    const QRectF inner = box.adjusted(0.5, 0.5, -0.5, -0.5);
    painter->drawRoundedRect(inner, cornerRadius - 0.5, cornerRadius - 0.5);
    painter->restore();
}

void DashboardPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintCard(&painter, rect());
}
