#include "shared/widgets/posfiledialog.h"

#include <QFileDialog>
#include <QPointer>

namespace PosFileDialog {

namespace {

QFileDialog *open(QWidget *parent,
                  const Options &options,
                  QFileDialog::AcceptMode mode,
                  const QObject *receiver,
                  Chosen chosen)
{
    QWidget *window = parent ? parent->window() : nullptr;
    auto *dialog = new QFileDialog(window);
    dialog->setObjectName(mode == QFileDialog::AcceptSave ? QStringLiteral("posSaveFileDialog")
                                                          : QStringLiteral("posOpenFileDialog"));
    // The widget dialog everywhere: the platform's own would not follow the Arabic layout.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setLayoutDirection(Qt::RightToLeft);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                        : QFileDialog::ExistingFile);
    if (!options.title.isEmpty())
        dialog->setWindowTitle(options.title);
    if (!options.filter.isEmpty())
        dialog->setNameFilter(options.filter);
    if (!options.suggestedName.isEmpty())
        dialog->selectFile(options.suggestedName);
    dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("المجلد:"));
    dialog->setLabelText(QFileDialog::FileName, QStringLiteral("اسم الملف:"));
    dialog->setLabelText(QFileDialog::FileType, QStringLiteral("نوع الملف:"));
    dialog->setLabelText(QFileDialog::Accept,
                         mode == QFileDialog::AcceptSave ? QStringLiteral("حفظ")
                                                         : QStringLiteral("فتح"));
    dialog->setLabelText(QFileDialog::Reject, QStringLiteral("إلغاء"));

    QPointer<const QObject> guard(receiver);
    QObject::connect(dialog,
                     &QDialog::finished,
                     dialog,
                     [dialog, guard, chosen = std::move(chosen)](int result) {
                         if (!guard || !chosen)
                             return;
                         const QStringList files = dialog->selectedFiles();
                         if (result == QDialog::Accepted && !files.isEmpty()
                             && !files.first().isEmpty())
                             chosen(files.first());
                         else
                             chosen(std::nullopt);
                     });
    dialog->open();
    return dialog;
}

} // namespace

QFileDialog *
openFile(QWidget *parent, const Options &options, const QObject *receiver, Chosen chosen)
{
    return open(parent, options, QFileDialog::AcceptOpen, receiver, std::move(chosen));
}

QFileDialog *
saveFile(QWidget *parent, const Options &options, const QObject *receiver, Chosen chosen)
{
    return open(parent, options, QFileDialog::AcceptSave, receiver, std::move(chosen));
}

} // namespace PosFileDialog
