#pragma once

#include <QString>

class QApplication;

// A benchmark's application as the cashier's: right to left, the bundled fonts, the light
// theme; on the tests' clean slate of folders, with credentials kept in memory.
namespace BenchApp {

// Call once the QApplication exists, before anything reads preferences.
void prepare(QApplication &app, const QString &benchName);

// The first command-line argument as a count of runs, or `fallback` without one.
int runs(int argc, char **argv, int fallback);

} // namespace BenchApp
