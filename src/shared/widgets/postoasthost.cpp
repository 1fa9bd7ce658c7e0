#include "shared/widgets/postoasthost.h"

#include "core/theme/postheme.h"

#include "shared/widgets/poscurves.h"
#include "shared/widgets/poselevationeffect.h"
#include "shared/widgets/posshadowpainter.h"
#include "shared/widgets/postoast.h"

#include <QTimer>
#include <QVariantAnimation>

PosToastHost::PosToastHost(QWidget *window)
    : PosWindowOverlay(window, Layer::toasts)
    , m_effect(new PosElevationEffect(this))
    , m_fade(new QVariantAnimation(this))
    , m_life(new QTimer(this))
{
    m_life->setSingleShot(true);
    connect(m_life, &QTimer::timeout, this, [this] {
        if (m_current)
            dismiss(m_current);
    });
    setObjectName(QStringLiteral("posToastHost"));
    m_effect->setRadius(14);
    m_effect->setShadow(
        PosShadowPainter::elevation(6, PosTheme::withOpacity(PosTheme::colors().shadow, 0.22)));
    setGraphicsEffect(m_effect);
    m_fade->setDuration(fadeMs);
    m_fade->setEasingCurve(PosCurves::ease());
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_effect->setOpacity(value.toReal());
    });
    hide();
}

PosToastHost *PosToastHost::of(QWidget *window, bool create)
{
    if (!window)
        return nullptr;
    auto *host = window->findChild<PosToastHost *>(QString(), Qt::FindDirectChildrenOnly);
    if (!host && create)
        host = new PosToastHost(window);
    return host;
}

PosToast *PosToastHost::showToast(PosToastKind kind,
                                  const QString &message,
                                  const QString &actionLabel,
                                  std::chrono::milliseconds duration,
                                  bool overDialogs)
{
    setLayer(overDialogs ? Layer::dialogToasts : Layer::toasts);
    // A toast replacing one on screen takes its place as it stands: the host is not hidden in
    // between and the fade goes on from where it is, so a burst of scans neither flashes nor
    // animates (and repaints what lies under the bar) anew for every product.
    const bool replacing = m_current && isVisible() && m_fade->endValue().toReal() > 0.5;
    const qreal from = replacing ? m_effect->opacity() : 0.0;
    m_life->stop();
    // The same kind again, without an action (a product added after another): the bar keeps
    // its place and only its text is painted again, not what lies under it.
    if (replacing && actionLabel.isEmpty() && m_current->kind() == kind
        && m_current->replaceMessage(message)) {
        m_life->start(duration);
        return m_current;
    }
    if (replacing)
        dropCurrent();
    else
        clear();
    auto *toast = new PosToast(kind, message, actionLabel, this);
    m_current = toast;
    connect(toast, &PosToast::actionTriggered, this, [this, toast] { dismiss(toast); });
    if (actionLabel.isEmpty())
        m_life->start(duration);
    followWindow(parentWidget()->size());
    toast->show();
    QWidget::show();
    restack(parentWidget());
    if (from < 1)
        fadeTo(1, {}, from);
    return toast;
}

void PosToastHost::clear()
{
    m_life->stop();
    m_fade->stop();
    dropCurrent();
    hide();
}

void PosToastHost::dropCurrent()
{
    if (PosToast *toast = m_current) {
        m_current = nullptr;
        // Hidden now; deleted after the frame, as this may run inside the toast's own action.
        toast->hide();
        toast->deleteLater();
    }
}

void PosToastHost::dismiss(PosToast *toast)
{
    if (toast != m_current)
        return;
    if (!toast->actionLabel().isEmpty()) {
        clear();
        return;
    }
    fadeTo(0, [this, toast] {
        if (toast == m_current)
            clear();
    });
}

void PosToastHost::fadeTo(qreal opacity, std::function<void()> done, qreal from)
{
    m_fade->stop();
    disconnect(m_fade, &QAbstractAnimation::finished, this, nullptr);
    m_fade->setStartValue(opacity > 0.5 ? from : m_effect->opacity());
    m_fade->setEndValue(opacity);
    if (done)
        connect(m_fade, &QAbstractAnimation::finished, this, std::move(done));
    m_fade->start();
}

void PosToastHost::followWindow(const QSize &windowSize)
{
    PosToast *toast = m_current;
    if (!toast)
        return;
    const int width = qMax(0, windowSize.width() - 2 * margin);
    const int height = toast->heightForWidth(width);
    setGeometry(margin, windowSize.height() - margin - height, width, height);
    toast->setGeometry(0, 0, width, height);
}
