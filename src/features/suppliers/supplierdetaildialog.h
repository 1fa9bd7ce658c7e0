#pragma once

#include "shared/widgets/posmodaloverlay.h"

#include <optional>

class PosElevationEffect;
class PosPageContext;
class SupplierDetailPage;

// SupplierDetailPage on a card of at most 1000 × 760 over a dimmed barrier. It answers the
// page's changed flag when the page's own close button closes it, and nothing when a tap on
// the barrier or Escape dismisses it, even after a form saved inside it.
class SupplierDetailDialog : public PosModalOverlay
{
    Q_OBJECT

public:
    static constexpr int maxWidth = 1000;
    static constexpr int maxHeight = 760;
    static constexpr int windowMargin = 16;
    static constexpr qreal barrierOpacity = 0.54;
    static constexpr int transitionMs = 180;
    static constexpr int radius = 18;

    SupplierDetailDialog(QWidget *window, PosPageContext *pageContext, qint64 supplierId);
    ~SupplierDetailDialog() override;

    // Opens it over the window of `context`; none when there is no window.
    static SupplierDetailDialog *
    open(QWidget *context, PosPageContext *pageContext, qint64 supplierId);

signals:
    // Once, as it closes: true when a form opened from it saved, false from its close button,
    // none when it was dismissed.
    void answered(std::optional<bool> changed);

protected:
    QRect contentGeometry() const override;
    void progressChanged(qreal t) override;
    void followWindow(const QSize &windowSize) override;

private:
    void place();

    QWidget *m_card;
    SupplierDetailPage *m_page;
    PosElevationEffect *m_effect;
};
