#pragma once

#include <QString>

class QMessageBox;

// Tells the user, in a small dialog, why the application will not start, and ends the
// application with `exitCode` once the dialog is closed. Runs in the application's own event
// loop (opened with open(), no loop of its own). Returns the dialog, which deletes itself.
namespace StartupRefusal {

QMessageBox *show(const QString &text, int exitCode);

QString alreadyRunningText();
// The data folder cannot be written (read-only, no rights): the sales it keeps would be lost.
QString unusableFolderText(const QString &folder);
QString refusedApiHostText();

} // namespace StartupRefusal
