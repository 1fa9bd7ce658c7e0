#pragma once

#include <functional>

class AuthProvider;
class QString;
class QTcpSocket;

// Running the event loop from a benchmark's straight-line code (never from product code).
namespace BenchLoop {

// Processes events until `condition` holds or `ms` have passed; returns the condition.
bool waitFor(const std::function<bool()> &condition, int ms = 10000);

// Waits for `auth` to be ready, signs in with `pin` as `role` and waits for the session; false
// when either wait runs out.
bool signIn(AuthProvider *auth, const QString &pin, const QString &role);

// Runs the event loop for `ms` as the application's own loop runs: asleep until something is
// due. What the process spends meanwhile is its own, not the waiting's (QTest::qWait wakes
// every 10 ms).
void idle(int ms);

// Processes what is pending `passes` times: a notification, a layout or a paint pass may post
// the next request.
void drain(int passes = 2);

// Reads `socket` until one whole HTTP answer (its head and the body its Content-Length names)
// has arrived; false when `ms` pass first.
bool readHttpAnswer(QTcpSocket &socket, int ms = 10000);

} // namespace BenchLoop
