#pragma once

#include "shared/widgets/posfeedback.h"
#include "shared/widgets/poswindowoverlay.h"

#include <QPointer>

class PosElevationEffect;
class QTimer;
class QVariantAnimation;

// Where a window's toasts float: one per top-level window, made on first use, along the
// bottom with a margin of 16, under any dialog overlay, except the toast of a dialog itself,
// which floats over the dialogs so its barrier does not dim it. It shows at most one toast.
class PosToastHost : public PosWindowOverlay
{
    Q_OBJECT

public:
    static constexpr int margin = 16;
    static constexpr int fadeMs = 250;

    // The host of `window`, made when `create` is set and there is none.
    static PosToastHost *of(QWidget *window, bool create);

    PosToast *showToast(PosToastKind kind,
                        const QString &message,
                        const QString &actionLabel,
                        std::chrono::milliseconds duration,
                        bool overDialogs = false);
    PosToast *current() const { return m_current; }
    // Removes the current toast at once.
    void clear();

protected:
    void followWindow(const QSize &windowSize) override;

private:
    explicit PosToastHost(QWidget *window);
    void dismiss(PosToast *toast);
    // Hides and forgets the current toast, leaving the host as it is.
    void dropCurrent();
    // A fade in starts at `from`; a fade out at the opacity shown now.
    void fadeTo(qreal opacity, std::function<void()> done, qreal from = 0);

    QPointer<PosToast> m_current;
    PosElevationEffect *m_effect;
    QVariantAnimation *m_fade;
    QTimer *m_life; // a toast without action goes when it runs out
};
