#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class PosWriteIntent;

// What a form does before it sends again a write whose last attempt may have reached the
// server (PosWriteIntent::isUnresolved): it reads back what that write would have made, and
// goes on from what it found.
//
// - found: `recorded` runs (the form says so and closes as saved); nothing is sent.
// - not found: the user is told, and `send` runs with the same key.
// - nothing to read, or the read failed: a confirmation naming the risk, then `send` on yes.
//
// With a resolved intent `send` runs at once.
class PosResendCheck
{
public:
    // Calls its argument with true (recorded), false (not there) or none (cannot tell).
    using Found = std::function<void(std::optional<bool> recorded)>;
    using Probe = std::function<void(Found found)>;

    static void beforeSend(QWidget *form,
                           PosWriteIntent *intent,
                           const Probe &probe,
                           std::function<void()> send,
                           std::function<void()> recorded);
};
