/*
 * Shows the supplier page on a centred, rounded card inside a modal overlay and turns the way it
 * closes into an optional bool. The page's closeRequested becomes a yes or no result of the
 * overlay, and the overlay's finished signal is then translated into answered. The overlay's
 * progress drives the card effect's opacity and scale, and its size decides the card's geometry.
 */
#include "features/suppliers/supplierdetaildialog.h"

#include "core/theme/postheme.h"
#include "features/suppliers/supplierdetailpage.h"
#include "shared/widgets/poselevationeffect.h"
#include "shared/widgets/posiconbutton.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// Scale of the card when the transition begins: progress 0 gives 0.94, 0.5 gives 0.97 and 1 gives
// full size.
constexpr qreal startScale = 0.94;

// The page's card, in the theme's page colour at paint time.
class DetailCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(
            QRectF(rect()), SupplierDetailDialog::radius, SupplierDetailDialog::radius);
        painter.fillPath(shape, PosTheme::colors().page);
    }
};

} // namespace

SupplierDetailDialog::SupplierDetailDialog(QWidget *window,
                                           PosPageContext *pageContext,
                                           qint64 supplierId)
    : PosModalOverlay(window, barrierOpacity, transitionMs)
    , m_card(new DetailCard(this))
    , m_page(new SupplierDetailPage(pageContext, supplierId, m_card))
    , m_effect(new PosElevationEffect(this))
{
    setObjectName(QStringLiteral("supplierDetailDialog"));
    setFocusPolicy(Qt::StrongFocus);
    m_card->setObjectName(QStringLiteral("supplierDetailCard"));
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_page);
    m_effect->setShadow(PosTheme::shadowMd());
    m_effect->setRadius(radius);
    m_card->setGraphicsEffect(m_effect);
    transition()->setEasingCurve(QEasingCurve::OutCubic);

    connect(m_page, &SupplierDetailPage::closeRequested, this, [this](bool changed) {
        finish(changed ? Result::yes : Result::no);
    });
    connect(this, &PosModalOverlay::finished, this, [this](Result result) {
        // Result::none leaves the optional empty, so a dismissal stays distinct from closing the
        // page with nothing changed, which answers false.
        std::optional<bool> answer;
        if (result != Result::none)
            answer = result == Result::yes;
        emit answered(answer);
    });
    setFocusTarget(m_page->closeButton());
}

SupplierDetailDialog::~SupplierDetailDialog() = default;

SupplierDetailDialog *
SupplierDetailDialog::open(QWidget *context, PosPageContext *pageContext, qint64 supplierId)
{
    QWidget *window = context ? context->window() : nullptr;
    if (!window)
        return nullptr;
    auto *dialog = new SupplierDetailDialog(window, pageContext, supplierId);
    // The static open() of this class hides the inherited one, so the base class has to be named
    // to reach it.
    dialog->PosModalOverlay::open();
    return dialog;
}

QRect SupplierDetailDialog::contentGeometry() const
{
    return m_card->geometry();
}

void SupplierDetailDialog::progressChanged(qreal t)
{
    m_effect->setOpacity(t);
    m_effect->setScale(startScale + (1 - startScale) * t);
}

void SupplierDetailDialog::followWindow(const QSize &windowSize)
{
    // place() measures the overlay with size() and not with windowSize, so it runs after the base
    // class has handled the new window size.
    PosModalOverlay::followWindow(windowSize);
    place();
}

// An overlay of 800 × 600 gives a card of 768 × 568 at (16, 16); one of 1400 × 900 reaches both
// limits and gives 1000 × 760 at (200, 70). Below twice the margin the size stops at 0 instead of
// going negative.
void SupplierDetailDialog::place()
{
    const QSize area = size();
    const int width = qMax(0, qMin(maxWidth, area.width() - 2 * windowMargin));
    const int height = qMax(0, qMin(maxHeight, area.height() - 2 * windowMargin));
    m_card->setGeometry((area.width() - width) / 2, (area.height() - height) / 2, width, height);
}
