#pragma once

#include "testtime.h"

#include <QAbstractAnimation>
#include <QObject>
#include <QPointer>
#include <QTest>

// Waiting for an object's own transitions to end, instead of for their duration: a loaded
// machine may run an animation of 180 ms for much longer.
namespace AnimationWait {

// True once no animation that `owner` holds directly runs, within `timeoutMs`.
inline bool over(const QObject *owner, int timeoutMs = 3000)
{
    return QTest::qWaitFor(
        [owner] {
            const auto animations
                = owner->findChildren<QAbstractAnimation *>(QString(), Qt::FindDirectChildrenOnly);
            for (const QAbstractAnimation *animation : animations) {
                if (animation->state() == QAbstractAnimation::Running)
                    return false;
            }
            return true;
        },
        TestTime::limit(timeoutMs));
}

// True once `object` is deleted within `timeoutMs`: an overlay deletes itself once its closing
// transition has run, so the next one can open over a clear window.
inline bool gone(QObject *object, int timeoutMs = 3000)
{
    const QPointer<QObject> watched(object);
    return QTest::qWaitFor([&watched] { return watched.isNull(); }, TestTime::limit(timeoutMs));
}

} // namespace AnimationWait
