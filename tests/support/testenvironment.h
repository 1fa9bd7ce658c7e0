#pragma once

#include <QString>

// Keeps tests away from the real user's preferences, credentials and data folders.
namespace TestEnvironment {

// A home folder of the run's own, test mode for QStandardPaths, a test organisation name and
// the bundled fonts. Call first in initTestCase().
void prepare(const QString &testName);

} // namespace TestEnvironment
