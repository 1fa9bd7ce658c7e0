/*
 * Lays the scrolling About page out as a rounded card in the middle of a modal overlay. The
 * constructor builds a heading row above the page, followWindow() sizes and centres the card for a
 * given window size, and paintEvent() draws the shadow around wherever the card then lies.
 * contentGeometry() hands that same rectangle to the base class, so shadow and reported content
 * area both follow the card's geometry.
 */
#include "features/about/aboutdialog.h"

#include "core/theme/postheme.h"
#include "features/about/aboutscreen.h"
#include "shared/widgets/posiconbutton.h"
#include "shared/widgets/posshadowpainter.h"
#include "shared/widgets/postextstyles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The card in the theme's card colour, read at paint.
class AboutCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 18, 18);
        painter.fillPath(shape, PosTheme::colors().page);
    }
};

} // namespace

AboutDialog::AboutDialog(QWidget *window)
    : PosModalOverlay(window, 0.54, 180)
    , m_card(new AboutCard(this))
    , m_page(new AboutScreen)
    , m_close(new PosIconButton(QStringLiteral("close")))
{
    setObjectName(QStringLiteral("aboutDialog"));
    m_card->setObjectName(QStringLiteral("aboutCard"));
    setAccessibleName(QStringLiteral("حول البرنامج"));

    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(0);
    auto *head = new QHBoxLayout;
    head->setContentsMargins(20, 0, 12, 0);
    auto *title = new QLabel(QStringLiteral("حول البرنامج"), m_card);
    title->setFont(PosTextStyles::cairo(18, 800));
    head->addWidget(title, 1);
    m_close->setObjectName(QStringLiteral("aboutDialogClose"));
    m_close->setToolTip(QStringLiteral("إغلاق"));
    m_close->setIconColor(PosTheme::colors().ink);
    // The button is given a colour value rather than a palette member, so it has to be set again
    // on each theme change.
    PosTheme::whenChanged(m_close, [this] { m_close->setIconColor(PosTheme::colors().ink); });
    head->addWidget(m_close);
    column->addLayout(head);
    column->addWidget(m_page, 1);
    connect(m_close, &QAbstractButton::clicked, this, &PosModalOverlay::dismiss);
    setFocusTarget(m_close);
}

void AboutDialog::followWindow(const QSize &windowSize)
{
    PosModalOverlay::followWindow(windowSize);
    // A window 1000 wide gives a card of 640 at x = 180; one 600 wide gives 520 at x = 40. Below
    // 80 the difference turns negative, and the outer qMax keeps the size at 0.
    const int width = qMax(0, qMin(maxWidth, windowSize.width() - 2 * sideMargin));
    const int height = qMax(0, qMin(maxHeight, windowSize.height() - 2 * endMargin));
    m_card->setGeometry(
        (windowSize.width() - width) / 2, (windowSize.height() - height) / 2, width, height);
}

QRect AboutDialog::contentGeometry() const
{
    return m_card->geometry();
}

void AboutDialog::progressChanged(qreal)
{
    // Only the barrier fades: the page scrolls, and a scroll area under a graphics effect
    // is not repainted, so the card carries no effect and shows at once.
    update();
}

void AboutDialog::paintEvent(QPaintEvent *event)
{
    PosModalOverlay::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn on the overlay because a child widget cannot paint outside its own rectangle. The
    // radius must match the 18 in AboutCard, or the shadow's corners part from the card's.
    PosShadowPainter::paint(&painter, QRectF(m_card->geometry()), 18, PosTheme::shadowMd());
}
