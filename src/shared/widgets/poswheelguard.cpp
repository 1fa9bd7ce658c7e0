#include "shared/widgets/poswheelguard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>

namespace {

bool isGuarded(const QWidget *widget)
{
    return qobject_cast<const QComboBox *>(widget)
           || qobject_cast<const QAbstractSpinBox *>(widget);
}

} // namespace

void PosWheelGuard::install(QApplication &app)
{
    static QPointer<PosWheelGuard> installed;
    if (installed)
        return;
    installed = new PosWheelGuard(&app);
    app.installEventFilter(installed);
}

QWidget *PosWheelGuard::guardedControl(QWidget *widget)
{
    // Up to the window: a drop-down's list is a window of its own and scrolls freely.
    for (QWidget *w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (isGuarded(w))
            return w;
    }
    return nullptr;
}

bool PosWheelGuard::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Polish && type != QEvent::Wheel)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return false;
    if (type == QEvent::Polish) {
        // The application hands the focus to a control under the wheel before any filter
        // sees the wheel: the control must not ask for it.
        if (isGuarded(widget) && (widget->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
            widget->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    QWidget *control = guardedControl(widget);
    if (!control || control->hasFocus())
        return false;
    // Ignored and filtered: the application passes the wheel on to the parent of `widget`, and
    // so up to the scroll area of the page.
    event->ignore();
    return true;
}
