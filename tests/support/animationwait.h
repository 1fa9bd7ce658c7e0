#pragma once

#include "testtime.h"

#include <QAbstractAnimation>
#include <QObject>
#include <QTest>

// Waiting for an object's own transitions to end, instead of for their duration: a loaded
// machine may run an animation of 180 ms for much longer.
namespace AnimationWait {

// True once no animation that `owner` holds directly runs, within `timeoutMs`.
inline bool over(const QObject *owner, int timeoutMs = 3000)
{
    return QTest::qWaitFor(
        [owner] {
            const auto animations = owner->findChildren<QAbstractAnimation *>(
                QString(), Qt::FindDirectChildrenOnly);
            for (const QAbstractAnimation *animation : animations) {
                if (animation->state() == QAbstractAnimation::Running)
                    return false;
            }
            return true;
        },
        TestTime::limit(timeoutMs));
}

} // namespace AnimationWait
