#pragma once

#include <QString>

#include <functional>
#include <optional>

class QFileDialog;
class QObject;
class QWidget;

// Qt's own file dialogs, in Arabic and right to left, opened without a nested event loop:
//
//     PosFileDialog::openFile(this, {.filter = QStringLiteral("Excel (*.xlsx)")}, this,
//                             [this](const std::optional<QString> &path) { if (path) ...; });
//
// `chosen` runs once with the chosen path, or none when the dialog is cancelled or closed,
// only while `receiver` lives. The dialog is window-modal over `parent`'s window and deletes
// itself when it closes.
namespace PosFileDialog {

struct Options
{
    QString title{};         // empty: the dialog's own title
    QString filter{};        // one name filter, "Excel (*.xlsx)"
    QString suggestedName{}; // save dialogs: the name the field starts with
};

using Chosen = std::function<void(const std::optional<QString> &path)>;

// One existing file.
QFileDialog *
openFile(QWidget *parent, const Options &options, const QObject *receiver, Chosen chosen);
// A path to write to; an existing file is replaced only after the user confirms it. The path
// comes back as typed: no extension is added.
QFileDialog *
saveFile(QWidget *parent, const Options &options, const QObject *receiver, Chosen chosen);

} // namespace PosFileDialog
