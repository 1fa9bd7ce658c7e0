#include "shared/widgets/posfiledialog.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <algorithm>

namespace PosFileDialog {

namespace {

// "17 Dec 2026 22:59:47" reads left to right, at the cell's leading edge all the same.
class LeftToRightCells : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->direction = Qt::LeftToRight;
        option->displayAlignment = Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter;
    }
};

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
    if (!options.filter.isEmpty()) {
        // The patterns read left to right after an Arabic caption: an isolate opened before
        // their bracket keeps "(*.png *.jpg)" in order (it closes at the end of the text, so
        // the dialog still finds the patterns between the brackets).
        QString filter = options.filter;
        const qsizetype bracket = filter.lastIndexOf(QLatin1Char('('));
        const auto arabic
            = [](QChar c) { return c.direction() == QChar::DirR || c.direction() == QChar::DirAL; };
        if (bracket > 0 && filter.endsWith(QLatin1Char(')'))
            && std::any_of(filter.cbegin(), filter.cbegin() + bracket, arabic))
            filter.insert(bracket, QChar(0x2066));
        dialog->setNameFilter(filter);
    }
    if (!options.suggestedName.isEmpty())
        dialog->selectFile(options.suggestedName);
    dialog->setLabelText(QFileDialog::LookIn, QStringLiteral("المجلد:"));
    dialog->setLabelText(QFileDialog::FileName, QStringLiteral("اسم الملف:"));
    dialog->setLabelText(QFileDialog::FileType, QStringLiteral("نوع الملف:"));
    dialog->setLabelText(QFileDialog::Accept,
                         mode == QFileDialog::AcceptSave ? QStringLiteral("حفظ")
                                                         : QStringLiteral("فتح"));
    dialog->setLabelText(QFileDialog::Reject, QStringLiteral("إلغاء"));
    // A date of day, month, year and time is shown whole, not cut in its middle; the name
    // column takes what is left.
    if (auto *details = dialog->findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        // The model's fourth column is the date.
        details->setItemDelegateForColumn(3, new LeftToRightCells(details));
    }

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
