/*
 * Checks that a row model given a whole new list of JSON rows works out the difference instead of
 * resetting, so that persistent indexes, the selection and the current row stay with their rows.
 * Short specs such as "A B* _" are turned into row lists; one list fills the model, a second
 * replaces it, and signal spies count what the model announced in between. The first fill has to
 * come before the spies are attached, or its own insert would be counted too. The last test covers
 * keys made from numeric ids and columns whose text is computed.
 */
#include "shared/widgets/posrowmodel.h"
#include "testenvironment.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>

namespace {

// "A B* _" : rows keyed A and B (B with changed content) and one row without an id.
QList<QJsonObject> rowsOf(const QString &spec)
{
    QList<QJsonObject> rows;
    // Skipping empty parts makes the spec "" give no rows at all, which the "from empty" and "to
    // empty" cases need.
    const QStringList words = spec.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &word : words) {
        QString id = word;
        const bool changed = id.endsWith(QLatin1Char('*'));
        if (changed)
            id.chop(1);
        // The name depends on the id alone and the version on the star, so "B" and "B*" share key
        // and name and differ only in version, 1 against 2.
        QJsonObject row{{QStringLiteral("name"), QString(QStringLiteral("صف ") + id)},
                        {QStringLiteral("version"), changed ? 2 : 1}};
        // A "_" row has no id field at all, so the model has to tell such rows apart by some other
        // means.
        if (id != QLatin1String("_"))
            row.insert(QStringLiteral("id"), id);
        rows.append(row);
    }
    return rows;
}

// Each name contains its row's id, so this list shows the order of the rows as well as which ones
// are there.
QStringList names(const PosRowModel &model)
{
    QStringList result;
    for (const QJsonObject &row : model.rows())
        result.append(row.value(QStringLiteral("name")).toString());
    return result;
}

} // namespace

class TestPosRowModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnvironment::prepare(QStringLiteral("tst_posrowmodel")); }
    void reloadIsADiff_data();
    void reloadIsADiff();
    void selectionAndCurrentRowSurviveAReload();
    void numericIdsAndColumns();
};

void TestPosRowModel::reloadIsADiff_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("inserts"); // signals, not rows: a run of neighbours is one signal
    QTest::addColumn<int>("removes");
    // An upper bound, while the other three counts must match exactly: the model may reach the
    // same order with fewer moves.
    QTest::addColumn<int>("maxMoves");
    QTest::addColumn<int>("changes");

    QTest::addRow("from empty") << ""
                                << "A B C" << 1 << 0 << 0 << 0;
    QTest::addRow("to empty") << "A B C"
                              << "" << 0 << 1 << 0 << 0;
    QTest::addRow("same rows") << "A B C"
                               << "A B C" << 0 << 0 << 0 << 0;
    QTest::addRow("insert on top") << "A B C"
                                   << "X A B C" << 1 << 0 << 0 << 0;
    QTest::addRow("insert inside and at the end") << "A B C"
                                                  << "A X Y B C Z" << 2 << 0 << 0 << 0;
    QTest::addRow("remove a run") << "A B C D E"
                                  << "A E" << 0 << 1 << 0 << 0;
    // A, C and E are not neighbours, so their removal takes three signals, where B C D above goes
    // in one.
    QTest::addRow("remove apart") << "A B C D E"
                                  << "B D" << 0 << 3 << 0 << 0;
    QTest::addRow("change") << "A B C"
                            << "A B* C" << 0 << 0 << 0 << 1;
    QTest::addRow("last row to the top") << "A B C D"
                                         << "D A B C" << 0 << 0 << 1 << 0;
    QTest::addRow("first row to the end") << "A B C D"
                                          << "B C D A" << 0 << 0 << 1 << 0;
    QTest::addRow("swap neighbours") << "A B C D"
                                     << "A C B D" << 0 << 0 << 1 << 0;
    // One of the four rows can stay where it is while the other three move round it, hence 3.
    QTest::addRow("reverse") << "A B C D"
                             << "D C B A" << 0 << 0 << 3 << 0;
    // C and D leave as one run and X comes in alone; A B E then becomes E B A in at most two
    // moves, and E also reports its new version.
    QTest::addRow("everything at once") << "A B C D E"
                                        << "E* X B A" << 1 << 1 << 2 << 1;
    QTest::addRow("rows without an id keep their places") << "A _ _ B"
                                                          << "A _ _ B" << 0 << 0 << 0 << 0;
    QTest::addRow("a row without an id added") << "A _ B"
                                               << "A _ B _" << 1 << 0 << 0 << 0;
}

void TestPosRowModel::reloadIsADiff()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, inserts);
    QFETCH(int, removes);
    QFETCH(int, maxMoves);
    QFETCH(int, changes);

    PosRowModel model;
    // Filled before the tester and the spies exist, so only the second setRows is measured.
    model.setRows(rowsOf(before));
    // Fails the test on any signal out of order or index out of place.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    // Every row that stays is followed by its persistent index.
    QHash<QString, QPersistentModelIndex> kept;
    for (int row = 0; row < model.rowCount(); ++row)
        kept.insert(model.key(row), QPersistentModelIndex(model.index(row, 0)));

    // A reset would also end with the right rows, but it would invalidate every persistent index,
    // so none is allowed.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    const QList<QJsonObject> next = rowsOf(after);
    model.setRows(next);

    QCOMPARE(model.rows(), next);
    QCOMPARE(reset.size(), 0);
    QCOMPARE(inserted.size(), inserts);
    QCOMPARE(removed.size(), removes);
    QVERIFY2(moved.size() <= maxMoves, qPrintable(QString::number(moved.size())));
    QCOMPARE(changed.size(), changes);
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        const int row = model.rowOf(it.key());
        // An index must die exactly when its key is gone. A row that was removed and inserted
        // again instead of moved would fail here: its key is found, but its old index is invalid.
        QCOMPARE(it.value().isValid(), row >= 0);
        if (row >= 0)
            QCOMPARE(it.value().row(), row);
    }
}

void TestPosRowModel::selectionAndCurrentRowSurviveAReload()
{
    PosRowModel model;
    model.setRows(rowsOf(QStringLiteral("A B C D E")));
    QItemSelectionModel selection(&model);
    // D becomes both current and selected; the plain Select that follows adds B without clearing D
    // or changing the current index.
    selection.setCurrentIndex(model.index(model.rowOf(QStringLiteral("D")), 0),
                              QItemSelectionModel::ClearAndSelect);
    selection.select(model.index(model.rowOf(QStringLiteral("B")), 0), QItemSelectionModel::Select);

    // Rows go above and between the chosen ones, one comes in on top, D changes and moves.
    model.setRows(rowsOf(QStringLiteral("X D* B E")));

    QCOMPARE(names(model),
             (QStringList{QStringLiteral("صف X"),
                          QStringLiteral("صف D"),
                          QStringLiteral("صف B"),
                          QStringLiteral("صف E")}));
    // D went from row 3 to row 1, so the current index must have followed the row and not the
    // position, and RowRole must return the new content with version 2.
    QCOMPARE(selection.currentIndex().data(PosRowModel::KeyRole).toString(), QStringLiteral("D"));
    QCOMPARE(selection.currentIndex().data(PosRowModel::RowRole).toJsonObject(),
             model.row(model.rowOf(QStringLiteral("D"))));
    QStringList selected;
    // selectedRows lists a row only if all its columns are selected, so selecting column 0 is
    // enough only while the model has a single column.
    const QModelIndexList rows = selection.selectedRows();
    for (const QModelIndex &index : rows)
        selected.append(index.data(PosRowModel::KeyRole).toString());
    // The order of the selected rows is not what is tested, and D now stands above B, so the keys
    // are sorted before comparing.
    selected.sort();
    QCOMPARE(selected, (QStringList{QStringLiteral("B"), QStringLiteral("D")}));
}

void TestPosRowModel::numericIdsAndColumns()
{
    PosRowModel model;
    // The first column reads its text from the named field; the second names no field and computes
    // it from the row, so a qty of 2 shows as "4".
    model.setColumns({{QStringLiteral("الاسم"), QStringLiteral("name"), {}},
                      {QStringLiteral("الكمية"), {}, [](const QJsonObject &row) {
                           return QString::number(row.value(QStringLiteral("qty")).toInt() * 2);
                       }}});
    // One id is the number 7 and the other the string "7", which give the same text when read as a
    // key.
    model.setRows({QJsonObject{{QStringLiteral("id"), 7},
                               {QStringLiteral("name"), QStringLiteral("أ")},
                               {QStringLiteral("qty"), 2}},
                   QJsonObject{{QStringLiteral("id"), QStringLiteral("7")},
                               {QStringLiteral("name"), QStringLiteral("ب")}}});
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("الكمية"));
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("أ"));
    QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral("4"));
    // 7 and "7" read as the same id: the second is told apart, not lost.
    QCOMPARE(model.key(0), QStringLiteral("7"));
    QVERIFY(model.key(1) != model.key(0));
    QCOMPARE(model.rowCount(), 2);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QJsonObject first = model.row(0);
    first.insert(QStringLiteral("qty"), 3);
    // Only the first row's qty differs, 3 instead of 2; the second is handed back as it was and
    // must cause no signal, so one dataChanged is expected.
    model.setRows({first, model.row(1)});
    QCOMPARE(changed.size(), 1);
    // A changed row is reported across all its cells.
    QCOMPARE(changed.first().at(1).toModelIndex().column(), 1);
}

QTEST_MAIN(TestPosRowModel)
#include "tst_posrowmodel.moc"
