/*
 * Lays out a titled card as one vertical column and paints its rounded background. The constructor
 * fills the head of the column, and addWidget() and addRow() then append below it in call order,
 * working out from the column's item count whether a gap is due.
 */
#include "shared/widgets/posformsection.h"

#include "core/theme/postheme.h"
#include "shared/widgets/postextstyles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

PosFormSection::PosFormSection(const QString &title, const QString &subtitle, QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(title, this))
    , m_subtitle(new QLabel(subtitle, this))
    , m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("posFormSection"));
    m_title->setFont(PosTextStyles::smallTitle(800));
    m_subtitle->setFont(PosTextStyles::smallBody());
    m_subtitle->setWordWrap(true);
    m_subtitle->setForegroundRole(QPalette::PlaceholderText);
    m_column->setContentsMargins(16, 14, 16, 16);
    m_column->setSpacing(0);
    m_column->addWidget(m_title);
    m_column->addSpacing(2);
    m_column->addWidget(m_subtitle);
    m_column->addSpacing(rowGap);
}

QString PosFormSection::title() const
{
    return m_title->text();
}

QString PosFormSection::subtitle() const
{
    return m_subtitle->text();
}

void PosFormSection::addWidget(QWidget *widget)
{
    // The constructor leaves four items: title, gap, subtitle, gap. At a count of 4 the last gap
    // already separates the first row; from 5 on, a new one is needed. Adding an item to the head
    // means changing this number here and in addRow().
    if (m_column->count() > 4)
        m_column->addSpacing(rowGap);
    m_column->addWidget(widget);
}

void PosFormSection::addRow(const QList<QWidget *> &widgets)
{
    if (m_column->count() > 4)
        m_column->addSpacing(rowGap);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(rowGap);
    for (QWidget *widget : widgets)
        row->addWidget(widget, 1, Qt::AlignTop);
    m_column->addLayout(row);
}

void PosFormSection::paintEvent(QPaintEvent *)
{
    const PosColors &colors = PosTheme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(PosTheme::withOpacity(colors.line, 0.6), 1));
    painter.setBrush(colors.card);
    // The half-pixel inset keeps the 1-wide outline, centred on its path, inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}
