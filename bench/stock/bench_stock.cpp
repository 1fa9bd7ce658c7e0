// Event-loop costs of the long stock lists, the page shown at 1440 × 900:
//   open     the receipt page of a 300-line purchase invoice, from the decoded answer to the
//            lines painted;
//   type     one digit typed into a line's received field with those 300 lines, from the key
//            event to the line's stock preview painted again;
//   count    one digit typed into a count of a 5,000-product stocktake, to its difference
//            painted again.
//
//     QT_QPA_PLATFORM=offscreen build-release/bench/stock/bench_stock [runs]
#include "app/posregistry.h"
#include "benchapp.h"
#include "benchfigure.h"
#include "benchloop.h"
#include "benchpaintclock.h"
#include "core/api/posapi.h"
#include "core/api/tessalapiconfig.h"
#include "fakebackoffice/demo/demobackoffice.h"
#include "fakebackoffice/fakebackoffice.h"
#include "features/stock/inventorycountscreen.h"
#include "features/stock/receiptlinesmodel.h"
#include "features/stock/receiveshipmentscreen.h"
#include "features/stock/stocktakemodel.h"
#include "posfind.h"
#include "state/authprovider.h"
#include "state/branchprovider.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTextStream>

namespace {

// Types one character into `editor` and returns the time to the next paint of `viewport`.
double typeTimed(QLineEdit *editor, QWidget *viewport, BenchPaintClock *clock, const QString &digit)
{
    QElapsedTimer timer;
    clock->lastMs = -1;
    viewport->installEventFilter(clock);
    timer.start();
    clock->timer = &timer;
    QKeyEvent down(QEvent::KeyPress, Qt::Key_0 + digit.toInt(), Qt::NoModifier, digit);
    QCoreApplication::sendEvent(editor, &down);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_0 + digit.toInt(), Qt::NoModifier, digit);
    QCoreApplication::sendEvent(editor, &up);
    BenchLoop::waitFor([clock] { return clock->lastMs >= 0; }, 2000);
    viewport->removeEventFilter(clock);
    return clock->lastMs;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    BenchApp::prepare(app, QStringLiteral("bench_stock"));
    const int runs = BenchApp::runs(argc, argv, 40);
    QTextStream out(stdout);

    FakeBackOffice server;
    DemoBackOffice demo(server);
    server.start();
    TessalApiConfig::setHostOverride(server.origin());

    PosRegistry registry;
    AuthProvider *auth = registry.auth();
    if (!BenchLoop::signIn(auth, QStringLiteral("0852"), QStringLiteral("admin")))
        return 1;
    BranchProvider *branches = registry.branches();
    if (!BenchLoop::waitFor([branches] { return branches->loaded() && !branches->loading(); }))
        return 1;

    // The 300-line invoice of the demo, decoded once as the page receives it.
    ReceiveShipmentScreen page(registry.api(), branches, 501);
    page.resize(1440, 900);
    page.show();
    if (!BenchLoop::waitFor(
            [&page] { return page.state() == ReceiveShipmentScreen::State::ready; }))
        return 1;
    QJsonObject details;
    registry.api()->invoiceDetails(501).then(
        &page, PosAccept::asIs(), [&details](const QJsonObject &answer) { details = answer; });
    if (!BenchLoop::waitFor([&details] { return !details.isEmpty(); }))
        return 1;
    BenchLoop::drain();

    auto *clock = new BenchPaintClock(&page);
    QTableView *table = PosFind::child<QTableView>(page, "receiveLines");
    QWidget *viewport = table->viewport();
    BenchFigure opens;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        clock->lastMs = -1;
        viewport->installEventFilter(clock);
        timer.start();
        clock->timer = &timer;
        page.showInvoice(details);
        BenchLoop::waitFor([clock] { return clock->lastMs >= 0; }, 2000);
        viewport->removeEventFilter(clock);
        opens.add(clock->lastMs);
        BenchLoop::drain();
    }
    opens.print(out, QStringLiteral("open 300-line receipt"), QStringLiteral("under 50 ms"));

    // A line in the middle of the invoice, its received field being typed into.
    const QModelIndex cell
        = page.model()->index(150, ReceiptLinesModel::columnOf(ReceiptLine::received));
    table->scrollTo(cell, QAbstractItemView::PositionAtCenter);
    table->setCurrentIndex(cell);
    table->edit(cell);
    BenchLoop::drain();
    auto *editor = qobject_cast<QLineEdit *>(table->indexWidget(cell));
    if (!editor)
        return 1;
    editor->setFocus();
    BenchFigure keys;
    for (int run = 0; run < runs * 5; ++run) {
        if (editor->text().size() > 6)
            editor->clear();
        keys.add(typeTimed(editor, viewport, clock, QString::number(run % 10)));
        BenchLoop::drain();
    }
    keys.print(out, QStringLiteral("type one digit, 300 lines"), QStringLiteral("under 4 ms"));
    // The keys reached the line: its preview follows the last text typed.
    out << "  line 151 now reads " << page.model()->lines().at(150).text[ReceiptLine::received]
        << ": " << page.model()->index(150, 0).data(ReceiptLinesModel::PreviewRole).toString()
        << "\n";
    page.hide();

    // A stocktake of 5,000 products.
    InventoryCountScreen count(registry.api());
    count.resize(1440, 900);
    count.show();
    if (!BenchLoop::waitFor([&count] { return !count.isLoading(); }))
        return 1;
    QList<QJsonObject> products;
    for (qint64 id = 1; id <= 5000; ++id)
        products.append({{QStringLiteral("id"), id},
                         {QStringLiteral("trade_name"), QStringLiteral("صنف رقم %1").arg(id)},
                         {QStringLiteral("quantity"), double(id % 120)}});
    count.model()->setProducts(products);
    BenchLoop::drain();
    QTableView *counts = PosFind::child<QTableView>(count, "inventoryCountList");
    const QModelIndex countCell = count.model()->index(2500, StocktakeModel::countColumn);
    counts->scrollTo(countCell, QAbstractItemView::PositionAtCenter);
    counts->setCurrentIndex(countCell);
    counts->edit(countCell);
    BenchLoop::drain();
    auto *countEditor = qobject_cast<QLineEdit *>(counts->indexWidget(countCell));
    if (!countEditor)
        return 1;
    countEditor->setFocus();
    BenchFigure typed;
    for (int run = 0; run < runs * 5; ++run) {
        if (countEditor->text().size() > 6)
            countEditor->clear();
        typed.add(typeTimed(countEditor, counts->viewport(), clock, QString::number(run % 10)));
        BenchLoop::drain();
    }
    typed.print(out,
                QStringLiteral("type one digit, 5,000-product stocktake"),
                QStringLiteral("under 4 ms"));
    return 0;
}
