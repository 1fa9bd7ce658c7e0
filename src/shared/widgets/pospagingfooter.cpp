/*
 * Lays out one row of caption, previous button, page pill and next button, and derives the pill's
 * text and the buttons' enabled states from three stored values: current page, last page and
 * loading. A click only emits a request signal; the page shown does not move until the owner calls
 * setPage(). setPage() and setLoading() each store their values and run refresh(), so the order in
 * which they are called does not matter. The page numbers are taken as given, without clamping.
 */
#include "shared/widgets/pospagingfooter.h"

#include "core/theme/postheme.h"
#include "core/utils/postext.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/postextstyles.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

// The page number on a light chip.
class PagePill : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(PosTheme::withOpacity(PosTheme::colors().brand, 0.10));
        // Half the height as radius makes both ends full half circles: a pill 32 high gets a
        // radius of 16.
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        // This painter has to end before the label opens its own, because two painters may not be
        // active on one widget at once. The text then lands on top of the chip.
        painter.end();
        QLabel::paintEvent(event);
    }
};

} // namespace

PosPagingFooter::PosPagingFooter(QWidget *parent)
    : QWidget(parent)
    , m_caption(new QLabel(this))
    , m_previous(new PosIconButton(QStringLiteral("chevron_right"), this))
    , m_pill(new PagePill(this))
    , m_next(new PosIconButton(QStringLiteral("chevron_left"), this))
{
    setObjectName(QStringLiteral("posPagingFooter"));
    m_caption->setObjectName(QStringLiteral("posPagingCaption"));
    m_caption->setFont(PosTextStyles::label(700));
    m_pill->setObjectName(QStringLiteral("posPagingPill"));
    m_pill->setFont(PosTextStyles::label(800));
    m_pill->setContentsMargins(14, 6, 14, 6);
    m_pill->setAlignment(Qt::AlignCenter);
    // In a right-to-left row the previous page lies to the right: the arrows point outward.
    m_previous->setObjectName(QStringLiteral("posPagingPrevious"));
    m_previous->setToolTip(QStringLiteral("السابق"));
    m_previous->setMirroredRightToLeft(true);
    m_next->setObjectName(QStringLiteral("posPagingNext"));
    m_next->setToolTip(QStringLiteral("التالي"));
    m_next->setMirroredRightToLeft(true);
    for (PosIconButton *button : {m_previous, m_next}) {
        button->setSide(36);
        button->setFillColor(PosTheme::withOpacity(PosTheme::colors().line, 0.35));
    }
    connect(m_previous, &QAbstractButton::clicked, this, &PosPagingFooter::previousRequested);
    connect(m_next, &QAbstractButton::clicked, this, &PosPagingFooter::nextRequested);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(8);
    row->addWidget(m_caption);
    row->addStretch(1);
    row->addWidget(m_previous);
    row->addWidget(m_pill);
    row->addWidget(m_next);
    row->addStretch(1);
    // Balances the caption, so the page controls sit in the middle.
    row->addSpacing(0);
    // Starts from the default of page 1 of 1, so both buttons are disabled until the owner calls
    // setPage().
    refresh();
}

void PosPagingFooter::setCaption(const QString &text)
{
    m_caption->setText(text);
}

QString PosPagingFooter::caption() const
{
    return m_caption->text();
}

void PosPagingFooter::setPage(int current, int last)
{
    m_current = current;
    m_last = last;
    refresh();
}

void PosPagingFooter::setLoading(bool loading)
{
    m_loading = loading;
    refresh();
}

QString PosPagingFooter::pillText() const
{
    return m_pill->text();
}

void PosPagingFooter::refresh()
{
    m_pill->setText(QStringLiteral("صفحة ") + posIsolateLtr(QString::number(m_current))
                    + QStringLiteral(" / ") + posIsolateLtr(QString::number(m_last)));
    // On page 1 of 3 only next is enabled, and on page 3 of 3 only previous. An empty list given
    // as page 1 of 0 leaves both disabled.
    m_previous->setEnabled(!m_loading && m_current >= 2);
    m_next->setEnabled(!m_loading && m_current < m_last);
}
