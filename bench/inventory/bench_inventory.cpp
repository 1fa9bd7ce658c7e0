// Catalogue figures:
//  - one catalogue page of 100 rows with thumbnails, from the decoded answer to the painted
//    frame (the model's rows replaced, then the list painted), with the thumbnails already
//    in memory and on a cold cache (each row asks for its image);
//  - 2,000 rows loaded, scrolled from top to bottom by wheel steps of three rows: every step
//    repainted, the longest frame reported;
//  - 20,000 rows held by the page's model: resident memory above the idle application.
//
//     QT_QPA_PLATFORM=offscreen build-release/bench/inventory/bench_inventory [rounds]
#include "benchapp.h"
#include "benchfigure.h"
#include "benchloop.h"
#include "demobench.h"
#include "features/inventory/catalogrowdelegate.h"
#include "features/inventory/inventoryscreen.h"
#include "posfind.h"
#include "shared/widgets/posrowmodel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTextStream>

namespace {

// Catalogue rows in the server's shape; every third one with a picture of the demo server.
QByteArray answerOf(int count, const QString &origin)
{
    QJsonArray items;
    for (int i = 0; i < count; ++i) {
        QJsonObject row{
            {QStringLiteral("product_id"), 10000 + i},
            {QStringLiteral("pos_product_id"), i % 3 == 1 ? QJsonValue() : QJsonValue(5000 + i)},
            {QStringLiteral("trade_name"), QStringLiteral("باراسيتامول %1 ملغ أقراص فوارة").arg(i)},
            {QStringLiteral("scientific_name"), QStringLiteral("Paracetamol")},
            {QStringLiteral("sku"), QStringLiteral("PH-%1").arg(i, 5, 10, QLatin1Char('0'))},
            {QStringLiteral("barcode"), QStringLiteral("6291%1").arg(i, 9, 10, QLatin1Char('0'))},
            {QStringLiteral("available_quantity"), i % 11 == 0 ? 0 : 12 + i % 200},
            {QStringLiteral("storage_unit"), QStringLiteral("علبة")},
            {QStringLiteral("units_per_storage"), i % 3 == 0 ? 1 : 4},
            {QStringLiteral("base_unit"), QStringLiteral("شريط")},
            {QStringLiteral("status"),
             i % 11 == 0 ? QStringLiteral("نفد المخزون") : QStringLiteral("متوفر")},
            {QStringLiteral("expiry_date"), QStringLiteral("2027-03-28")},
            {QStringLiteral("selling_price"), 1500 + i * 250 % 9000},
            {QStringLiteral("average_cost"), 1000},
            {QStringLiteral("min_stock"), 10},
            {QStringLiteral("is_active"), true},
            {QStringLiteral("is_available"), i % 3 != 1},
        };
        if (i % 3 == 0)
            row.insert(QStringLiteral("image"),
                       QStringLiteral("%1/api/v1/pos/demo-images/product-%2.png")
                           .arg(origin)
                           .arg(i % 8 + 1));
        items.append(row);
    }
    return QJsonDocument(
               QJsonObject{{QStringLiteral("status"), true},
                           {QStringLiteral("data"), QJsonObject{{QStringLiteral("items"), items}}}})
        .toJson(QJsonDocument::Compact);
}

QList<QJsonObject> decode(const QByteArray &answer)
{
    const QJsonArray items = QJsonDocument::fromJson(answer)
                                 .object()
                                 .value(QLatin1String("data"))
                                 .toObject()
                                 .value(QLatin1String("items"))
                                 .toArray();
    QList<QJsonObject> rows;
    rows.reserve(items.size());
    for (const QJsonValue &item : items)
        rows.append(item.toObject());
    return rows;
}

double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * 4096 / (1024 * 1024);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    BenchApp::prepare(app, QStringLiteral("bench_inventory"));
    const int rounds = BenchApp::runs(argc, argv, 30);
    QTextStream out(stdout);

    DemoBench bench;
    DemoSignIn owner;
    owner.permissions = DemoBench::permissions(true);
    if (!bench.signIn(owner) || !bench.waitForBranches()) {
        out << "could not sign in\n";
        return 1;
    }
    InventoryScreen screen(bench.registry.get());
    screen.resize(1440, 900);
    screen.show();
    BenchLoop::waitFor([&] { return !screen.isLoading(); });
    QListView *list = PosFind::child<QListView>(screen, "inventoryList");
    PosRowModel *model = screen.model();
    const double idle = residentMb();

    // One page of 100 rows.
    const QByteArray page = answerOf(100, bench.server.origin());
    model->setRows(decode(page));
    BenchLoop::drain();
    // Let every visible thumbnail arrive once.
    BenchLoop::waitFor([&] { return false; }, 1500);
    BenchFigure warm, cold;
    QElapsedTimer timer;
    for (int i = 0; i < rounds; ++i) {
        model->setRows({});
        BenchLoop::drain();
        const QList<QJsonObject> rows = decode(page);
        timer.start();
        model->setRows(rows);
        // The view lays its items out on a zero timer; the frame after it is the one wanted.
        list->doItemsLayout();
        list->viewport()->repaint();
        warm.add(timer);
    }
    warm.print(out,
               QStringLiteral(
                   "catalogue page of 100 rows, model replaced to painted (thumbnails in memory)"));
    for (int i = 0; i < rounds; ++i) {
        // Fresh delegate: its thumbnails are asked for again (the loader's cache still answers).
        auto *fresh = new CatalogRowDelegate(bench.registry->images(), list);
        fresh->setRights(true, true);
        list->setItemDelegate(fresh);
        model->setRows({});
        BenchLoop::drain();
        const QList<QJsonObject> rows = decode(page);
        timer.start();
        model->setRows(rows);
        list->doItemsLayout();
        list->viewport()->repaint();
        cold.add(timer);
    }
    cold.print(
        out,
        QStringLiteral(
            "catalogue page of 100 rows, model replaced to painted (thumbnails asked again)"));

    // 2,000 rows scrolled through, three rows a wheel step.
    model->setRows(decode(answerOf(2000, bench.server.origin())));
    BenchLoop::drain();
    BenchLoop::waitFor([&] { return false; }, 500);
    BenchFigure steps;
    QScrollBar *bar = list->verticalScrollBar();
    for (int pass = 0; pass < 2; ++pass) {
        bar->setValue(0);
        BenchLoop::drain();
        while (bar->value() < bar->maximum()) {
            // As a wheel step does it: the painted rows move, the rows scrolled in are painted.
            timer.start();
            bar->setValue(bar->value() + 3 * CatalogRowDelegate::rowHeight);
            QCoreApplication::sendPostedEvents();
            list->viewport()->repaint(list->viewport()->rect().adjusted(
                0, list->viewport()->height() - 3 * CatalogRowDelegate::rowHeight, 0, 0));
            steps.add(timer);
            // The thumbnails of the rows scrolled in arrive between frames.
            QCoreApplication::processEvents();
        }
    }
    steps.print(out, QStringLiteral("2,000 rows, one wheel step (3 rows) scrolled and painted"));
    BenchFigure full;
    bar->setValue(0);
    BenchLoop::drain();
    for (int i = 0; i < rounds * 4 && bar->value() < bar->maximum(); ++i) {
        timer.start();
        bar->setValue(bar->value() + list->viewport()->height());
        list->viewport()->repaint();
        full.add(timer);
        QCoreApplication::processEvents();
    }
    full.print(out, QStringLiteral("2,000 rows, one page down, whole list painted"));

    // One row painted by the delegate alone, into an image (no view, no blit).
    {
        QImage canvas(list->viewport()->width(),
                      CatalogRowDelegate::rowHeight,
                      QImage::Format_ARGB32_Premultiplied);
        QStyleOptionViewItem option;
        option.initFrom(list->viewport());
        option.rect = QRect(0, 0, canvas.width(), canvas.height());
        option.direction = Qt::RightToLeft;
        BenchFigure row;
        for (int i = 0; i < rounds; ++i) {
            timer.start();
            QPainter painter(&canvas);
            for (int r = 0; r < 100; ++r)
                list->itemDelegate()->paint(&painter, option, model->index(r, 0));
            painter.end();
            row.add(timer.nsecsElapsed() / 1e6 / 100);
        }
        row.print(out, QStringLiteral("one row painted by the delegate"));
    }

    // 20,000 rows held.
    model->setRows({});
    BenchLoop::drain();
    const double before = residentMb();
    {
        const QByteArray big = answerOf(20000, bench.server.origin());
        model->setRows(decode(big));
    }
    BenchLoop::drain();
    const double after = residentMb();
    out << "20,000 rows in the model: " << QString::number(after - before, 'f', 1)
        << " MB resident above the page with no rows; " << QString::number(after - idle, 'f', 1)
        << " MB above the idle page (" << QString::number(idle, 'f', 1) << " MB idle)\n";
    out.flush();
    return 0;
}
