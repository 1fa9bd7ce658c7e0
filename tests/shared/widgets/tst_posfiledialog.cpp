#include "shared/widgets/posfiledialog.h"

#include <QAbstractItemView>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QWidget>

// The application's file dialog in its right-to-left layout: the patterns of an Arabic filter
// still choose the files, and read in order; a date reads left to right, whole.
class TestPosFileDialog : public QObject
{
    Q_OBJECT

private slots:
    void arabicFilterStillFiltersAndReadsInOrder();
    void dateColumnReadsLeftToRight();
};

namespace {

QStringList shownNames(QFileDialog *dialog)
{
    auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    QStringList names;
    if (!view || !view->model())
        return names;
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row)
        names.append(view->model()->index(row, 0, root).data().toString());
    names.sort();
    return names;
}

} // namespace

void TestPosFileDialog::arabicFilterStillFiltersAndReadsInOrder()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (const char *name : {"scan.png", "box.jpg", "notes.txt"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QWidget window;
    window.resize(800, 600);
    window.show();
    QFileDialog *dialog = PosFileDialog::openFile(
        &window, {.filter = QStringLiteral("الصور (*.png *.jpg)")}, &window, {});
    dialog->setDirectory(folder.path());
    QTRY_COMPARE(shownNames(dialog),
                 (QStringList{QStringLiteral("box.jpg"), QStringLiteral("scan.png")}));
    // The patterns stand in one left-to-right isolate after the Arabic caption.
    QCOMPARE(dialog->nameFilters().size(), 1);
    QVERIFY(dialog->nameFilters().constFirst().contains(QStringLiteral("\u2066(*.png *.jpg)")));
    dialog->reject();
}

void TestPosFileDialog::dateColumnReadsLeftToRight()
{
    QWidget window;
    window.show();
    QFileDialog *dialog = PosFileDialog::openFile(&window, {}, &window, {});
    auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    QVERIFY(view);
    QAbstractItemDelegate *delegate = view->itemDelegateForColumn(3);
    QVERIFY(delegate && delegate != view->itemDelegate());
    QCOMPARE(view->layoutDirection(), Qt::RightToLeft);
    // Whole: the column is as wide as its dates, the names take what is left.
    QCOMPARE(view->header()->sectionResizeMode(3), QHeaderView::ResizeToContents);
    QCOMPARE(view->header()->sectionResizeMode(0), QHeaderView::Stretch);
    dialog->reject();
}

QTEST_MAIN(TestPosFileDialog)
#include "tst_posfiledialog.moc"
