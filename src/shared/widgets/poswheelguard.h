#pragma once

#include <QObject>

class QApplication;
class QWidget;

// Keeps the mouse wheel from changing values by accident: a drop-down, a spin box or a date
// field passing under the pointer while the page scrolls takes no focus from the wheel and,
// unless it already has the focus, no wheel either; the wheel goes on to what holds it (the
// page's scroll area). Once installed on the application it applies to every such control,
// wherever it is.
class PosWheelGuard final : public QObject
{
public:
    // Installs the one guard on the application; later calls do nothing.
    static void install(QApplication &app);

    // The control `widget` belongs to (itself, or the drop-down or spin box whose part it is),
    // null when it is no guarded control.
    static QWidget *guardedControl(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
