// Suppliers page figures:
//  - opening the page with 500 suppliers, 500 payments and 500 supports in the answers: from
//    the three answers decoded to the first tab painted (a new page each round);
//  - switching between the suppliers, payments and supports tabs, each switch painted.
//
//     QT_QPA_PLATFORM=offscreen build-release/bench/suppliers/bench_suppliers_hub [rounds]
#include "app/posregistry.h"
#include "benchapp.h"
#include "benchfigure.h"
#include "demobench.h"
#include "features/suppliers/suppliershubscreen.h"
#include "posfind.h"
#include "shared/widgets/postabbar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

#include <memory>

namespace {

// Wraps the data in the `status`/`data` envelope and serialises it compactly, so the three
// builders below return bytes that still have to be parsed, as a network answer would.
QByteArray answerOf(const QJsonObject &data)
{
    return QJsonDocument(
               QJsonObject{{QStringLiteral("status"), true}, {QStringLiteral("data"), data}})
        .toJson(QJsonDocument::Compact);
}

// Ids run from 1 to `count`, and the values mix number formats on purpose of variety: `total_paid`
// is text with thousands commas while the other amounts are JSON numbers. For i = 7 the phone is
// "07700000007", `total_paid` is "1,000,007" and the balance 250007.25; for i = 8, as for every
// fourth row, the balance is 0.
QByteArray balances(int count)
{
    QJsonArray items;
    for (int i = 1; i <= count; ++i)
        items.append(QJsonObject{
            {QStringLiteral("supplier"),
             QJsonObject{{QStringLiteral("id"), i},
                         {QStringLiteral("name"), QStringLiteral("مورد الأدوية رقم %1").arg(i)},
                         {QStringLiteral("phone"),
                          QStringLiteral("0770%1").arg(i, 7, 10, QLatin1Char('0'))}}},
            {QStringLiteral("total_purchases"), 1250000.5 + i},
            {QStringLiteral("total_paid"),
             QStringLiteral("1,000,%1").arg(i % 1000, 3, 10, QLatin1Char('0'))},
            {QStringLiteral("balance"), i % 4 == 0 ? 0.0 : 250000.25 + i}});
    // The summary amounts are fixed and are not summed from the rows; only `suppliers_count`
    // follows `count`.
    return answerOf(QJsonObject{{QStringLiteral("summary"),
                                 QJsonObject{{QStringLiteral("total_balance"), 125000000},
                                             {QStringLiteral("total_purchases"), 625000000},
                                             {QStringLiteral("total_paid"), 500000000},
                                             {QStringLiteral("suppliers_count"), count}}},
                                {QStringLiteral("items"), items}});
}

// The day is 1 + i % 28, padded to two digits, so it stays between 01 and 28 and is valid in any
// month: i = 27 gives 28 and i = 28 gives 01. Each payment carries two empty allocation objects,
// which gives the array a length but no content.
QByteArray payments(int count)
{
    QJsonArray items;
    for (int i = 1; i <= count; ++i)
        items.append(QJsonObject{
            {QStringLiteral("id"), i},
            {QStringLiteral("supplier_name"), QStringLiteral("مورد الأدوية رقم %1").arg(i)},
            {QStringLiteral("amount"), 150000 + i},
            {QStringLiteral("payment_date"),
             QStringLiteral("2026-12-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'))},
            {QStringLiteral("reference_number"), QStringLiteral("TR-%1").arg(i)},
            {QStringLiteral("allocations"), QJsonArray{QJsonObject(), QJsonObject()}}});
    return answerOf(QJsonObject{{QStringLiteral("items"), items}});
}

// Each row has its own product name and invoice number, RF-1001 for i = 1, so the texts differ
// from row to row. The amounts have a fractional half, unlike those of the payments.
QByteArray supports(int count)
{
    QJsonArray items;
    for (int i = 1; i <= count; ++i)
        items.append(QJsonObject{
            {QStringLiteral("id"), i},
            {QStringLiteral("supplier_name"), QStringLiteral("مورد الأدوية رقم %1").arg(i)},
            {QStringLiteral("product_name"), QStringLiteral("أموكسيسيلين 500 ملغ %1").arg(i)},
            {QStringLiteral("support_type"), QStringLiteral("discount_percentage")},
            {QStringLiteral("support_type_label"), QStringLiteral("خصم نسبة")},
            {QStringLiteral("invoice_number"), QStringLiteral("RF-%1").arg(1000 + i)},
            {QStringLiteral("monetary_amount"), 62000.5 + i}});
    return answerOf(QJsonObject{{QStringLiteral("items"), items}});
}

} // namespace

// Signs in against the demo server first, then silences the three supplier routes, and only then
// makes pages, so that a page's own requests cannot replace the answers handed to it. Returns 1
// when the set-up fails and 0 once both figures are printed.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    BenchApp::prepare(app, QStringLiteral("bench_suppliers_hub"));
    const int rounds = BenchApp::runs(argc, argv, 30);
    QTextStream out(stdout);

    DemoBench bench;
    DemoSignIn owner;
    owner.permissions = DemoBench::permissions(true, {QStringLiteral("receive_purchases")});
    owner.role = QStringLiteral("admin");
    // The checks short-circuit in order: sign-in is tried only once the server has started, and
    // the branches are awaited only after sign-in has succeeded.
    if (!bench.started() || !bench.signIn(owner) || !bench.waitForBranches()) {
        out << "the demo back-office did not start\n";
        return 1;
    }

    // The page's own loads never answer: only the answers given below are shown.
    for (const char *route : {"supplier-balances", "supplier-payments", "supplier-supports"})
        bench.server.on("GET", QString::fromLatin1(route), FakeReply::hang());

    // The bytes are built once for all rounds, so every page gets the same 500 rows per answer.
    const QByteArray balanceBytes = balances(500);
    const QByteArray paymentBytes = payments(500);
    const QByteArray supportBytes = supports(500);
    // Bytes that do not parse as a JSON object would give an empty object here, not an error.
    const auto decode
        = [](const QByteArray &bytes) { return QJsonDocument::fromJson(bytes).object(); };

    // Both figures gather samples over all rounds: one opening and six switches a round, so 30
    // rounds give 30 and 180 samples.
    BenchFigure open;
    BenchFigure switching;
    for (int round = 0; round < rounds; ++round) {
        // A new page each round, as the shell makes one.
        auto hub = std::make_unique<SuppliersHubScreen>(bench.registry.get());
        hub->resize(1280, 800);
        hub->show();
        // Handles the events that showing the page has queued before the timer exists, to keep the
        // cost of the empty page out of the opening figure.
        QCoreApplication::processEvents();
        // Parsed afresh each round but ahead of the timer, because the figure starts from decoded
        // answers.
        const QJsonObject b = decode(balanceBytes);
        const QJsonObject p = decode(paymentBytes);
        const QJsonObject s = decode(supportBytes);

        QElapsedTimer timer;
        timer.start();
        hub->showAnswers(b, p, s);
        // Runs what `showAnswers` left in the event queue. The `repaint` after it paints
        // synchronously, so the sample includes a full paint even if the loop delivered none.
        QCoreApplication::processEvents();
        hub->repaint();
        open.add(timer);

        // Starting from tab 0, this order makes each of the six possible switches once: 0 to 1, 1
        // to 2, 2 to 0, 0 to 2, 2 to 1 and 1 to 0. It ends on tab 0.
        for (const int tab : {1, 2, 0, 2, 1, 0}) {
            QElapsedTimer step;
            step.start();
            // The tab bar is looked up inside the timed step, so the search is part of each
            // sample.
            PosFind::child<PosTabBar>(hub, "suppliersTabs")->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            hub->repaint();
            switching.add(step);
        }
    }
    open.print(
        out,
        QStringLiteral("open with 500 + 500 + 500 rows, answers decoded to first tab painted"),
        QStringLiteral("under 30 ms"));
    switching.print(out, QStringLiteral("switch tab, painted"), QStringLiteral("under 8 ms"));
    return 0;
}
