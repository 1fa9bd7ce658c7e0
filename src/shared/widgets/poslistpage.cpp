/*
 * Lays out a list screen as a column: the title row, a caption once one is set, and the body,
 * which takes the remaining height. The page loads nothing itself: a click on the refresh button
 * is passed on as refreshRequested(), and its owner fills the body. The refresh icon is drawn in a
 * theme colour, so it is made in the constructor and again at each palette change.
 */
#include "shared/widgets/poslistpage.h"

#include "core/theme/posfonts.h"
#include "core/theme/posicons.h"
#include "core/theme/postheme.h"
#include "shared/widgets/poslistbody.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

PosListPage::PosListPage(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_bar(new QHBoxLayout)
    , m_title(new QLabel(title, this))
    , m_refresh(new QToolButton(this))
    , m_body(new PosListBody(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(8);

    m_bar->setSpacing(8);
    m_title->setObjectName(QStringLiteral("listPageTitle"));
    m_title->setFont(PosFonts::screenFont(15, QFont::Bold));
    m_bar->addWidget(m_title);
    // The stretch pushes what follows to the far end of the row: the refresh button, then the
    // widgets from addAction().
    m_bar->addStretch(1);

    m_refresh->setObjectName(QStringLiteral("listPageRefresh"));
    m_refresh->setIconSize(QSize(22, 22));
    m_refresh->setToolTip(QStringLiteral("تحديث"));
    m_refresh->setAccessibleName(QStringLiteral("تحديث"));
    m_refresh->setAutoRaise(true);
    connect(m_refresh, &QToolButton::clicked, this, &PosListPage::refreshRequested);
    m_bar->addWidget(m_refresh);
    column->addLayout(m_bar);
    column->addWidget(m_body, 1);
    paintIcons();
}

void PosListPage::addAction(QWidget *action)
{
    action->setParent(this);
    m_bar->addWidget(action);
}

QLabel *PosListPage::setCaption(const QString &text)
{
    if (!m_caption) {
        m_caption = new QLabel(this);
        m_caption->setObjectName(QStringLiteral("listPageCaption"));
        // The theme's secondary text, kept by the style sheet across a light/dark switch.
        m_caption->setProperty("posVariant", QStringLiteral("muted"));
        auto *column = static_cast<QVBoxLayout *>(layout());
        // Index 0 is the title row and 1 was the body, which moves to 2. Later calls only change
        // the text.
        column->insertWidget(1, m_caption);
    }
    m_caption->setText(text);
    return m_caption;
}

void PosListPage::paintIcons()
{
    m_refresh->setIcon(PosIcons::icon("refresh", PosTheme::colors().ink));
}

void PosListPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        paintIcons();
}
