#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

// An optional action of a component ("onTap", "onAction", "onPressed"), bound to the object
// that gave it: once that object is gone the action is dropped, so a component outliving
// its owner never calls into freed memory.
struct PosAction
{
    PosAction() = default;
    PosAction(const QObject *context, std::function<void()> run)
        : m_context(context)
        , m_run(std::move(run))
    {}

    bool isSet() const { return m_context && m_run; }
    // Runs the action when it is still bound; returns whether it ran.
    bool trigger() const
    {
        if (!isSet())
            return false;
        m_run();
        return true;
    }

private:
    QPointer<const QObject> m_context;
    std::function<void()> m_run;
};
