#pragma once

#include <QString>

#include <chrono>
#include <functional>

class PosCelebrationDialog;
class PosToast;
class QObject;
class QWidget;

// Warnings and errors share the orange and differ by their icon.
enum class PosToastKind { success, warning, error, info };

// How screens report the outcome of an action: a floating toast at the bottom of the window,
// or the celebration dialog after a completed sale or an opened shift. Both work on the
// top-level window of the given widget.
class PosFeedback
{
public:
    static constexpr std::chrono::milliseconds defaultDuration{3000};

    // Shows one toast, replacing at once whatever toast the window shows. Without an action
    // label it goes after `duration`; with one it stays until its action is pressed or the
    // next toast replaces it. The returned toast (gone once dismissed) carries
    // actionTriggered() for callers that want to react to the action.
    static PosToast *show(QWidget *context,
                          const QString &message,
                          PosToastKind kind,
                          const QString &actionLabel = QString(),
                          std::chrono::milliseconds duration = defaultDuration);

    // Opens the celebration dialog over the whole window. It completes (its closed() signal)
    // once, when it closes by its button, a tap on the barrier or Escape, or when its window
    // goes away.
    static PosCelebrationDialog *
    celebrate(QWidget *context, const QString &title, const QString &message);
    // The same, calling `onClosed` on completion while `receiver` lives. Without a window to
    // show on, `onClosed` still runs, after the frame, so a caller never waits forever.
    static PosCelebrationDialog *celebrate(QWidget *context,
                                           const QString &title,
                                           const QString &message,
                                           const QObject *receiver,
                                           std::function<void()> onClosed);

    // The toast the window of `context` shows now, if any.
    static PosToast *currentToast(QWidget *context);
};
