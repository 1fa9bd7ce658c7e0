/*
 * Static entry points that turn any widget into its top-level window and report there. Toasts go
 * through the window's PosToastHost, while celebrations create and open a dialog of their own.
 * Callers must expect null: without a host there is no toast, and without a context no dialog.
 */
#include "shared/widgets/posfeedback.h"

#include "shared/widgets/poscelebrationdialog.h"
#include "shared/widgets/postoast.h"
#include "shared/widgets/postoasthost.h"

#include <QTimer>
#include <QWidget>

namespace {

// Whether `context` lies on a dialog over its window: its toast is then shown over the dialog.
bool onDialog(const QWidget *context)
{
    // Climbs the parents and stops before the window itself; a null context ends the loop at once
    // and counts as not on a dialog.
    for (const QWidget *at = context; at && !at->isWindow(); at = at->parentWidget()) {
        const auto *overlay = qobject_cast<const PosWindowOverlay *>(at);
        if (overlay && overlay->layer() == PosWindowOverlay::Layer::dialogs)
            return true;
    }
    return false;
}

} // namespace

PosToast *PosFeedback::show(QWidget *context,
                            const QString &message,
                            PosToastKind kind,
                            const QString &actionLabel,
                            std::chrono::milliseconds duration)
{
    PosToastHost *host = PosToastHost::of(context ? context->window() : nullptr, true);
    return host ? host->showToast(kind, message, actionLabel, duration, onDialog(context))
                : nullptr;
}

PosCelebrationDialog *
PosFeedback::celebrate(QWidget *context, const QString &title, const QString &message)
{
    if (!context)
        return nullptr;
    auto *dialog = new PosCelebrationDialog(context->window(), title, message);
    dialog->open();
    return dialog;
}

PosCelebrationDialog *PosFeedback::celebrate(QWidget *context,
                                             const QString &title,
                                             const QString &message,
                                             const QObject *receiver,
                                             std::function<void()> onClosed)
{
    if (!context) {
        // Queued rather than called here, so the caller gets its null result before the callback
        // runs; Qt drops the call if `receiver` is destroyed first.
        if (receiver && onClosed)
            QTimer::singleShot(0, receiver, std::move(onClosed));
        return nullptr;
    }
    PosCelebrationDialog *dialog = celebrate(context, title, message);
    // Connected after the dialog is opened, so this relies on closed() not being emitted during
    // open(). The connection goes after its first emission, or with `receiver`.
    if (receiver && onClosed)
        QObject::connect(dialog,
                         &PosCelebrationDialog::closed,
                         receiver,
                         std::move(onClosed),
                         Qt::SingleShotConnection);
    return dialog;
}

PosToast *PosFeedback::currentToast(QWidget *context)
{
    PosToastHost *host = PosToastHost::of(context ? context->window() : nullptr, false);
    return host ? host->current() : nullptr;
}
