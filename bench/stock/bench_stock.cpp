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
#include "core/api/posapi.h"
#include "core/api/tessalapiconfig.h"
#include "core/storage/possession.h"
#include "core/theme/posfonts.h"
#include "core/theme/postheme.h"
#include "fakebackoffice/demo/demobackoffice.h"
#include "fakebackoffice/fakebackoffice.h"
#include "features/auth/authprovider.h"
#include "features/branch/branchprovider.h"
#include "features/stock/inventorycountscreen.h"
#include "features/stock/receiptlinesmodel.h"
#include "features/stock/receiveshipmentscreen.h"
#include "features/stock/stocktakemodel.h"
#include "memorycredentialstore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTableView>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Stops a timer when a widget's paint event has run: the moment its new pixels exist.
class PaintClock : public QObject
{
public:
    using QObject::QObject;
    QElapsedTimer *timer = nullptr;
    double lastMs = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !timer || m_inside)
            return false;
        m_inside = true;
        static_cast<QObject *>(watched)->event(event);
        m_inside = false;
        lastMs = timer->nsecsElapsed() / 1e6;
        timer = nullptr;
        return true;
    }

private:
    bool m_inside = false;
};

bool waitFor(const std::function<bool()> &condition, int ms = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return condition();
}

void drain()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void report(QTextStream &out, const char *name, std::vector<double> costs, const char *goal)
{
    std::sort(costs.begin(), costs.end());
    const auto at = [&costs](double q) {
        return costs[std::min(costs.size() - 1, size_t(q * costs.size()))];
    };
    out << name << ": runs " << costs.size() << ", median " << at(0.5) << " ms, p25 " << at(0.25)
        << " ms, p75 " << at(0.75) << " ms, min " << costs.front() << " ms, worst " << costs.back()
        << " ms (goal " << goal << ")\n";
    out.flush();
}

// Types one character into `editor` and returns the time to the next paint of `viewport`.
double typeTimed(QLineEdit *editor, QWidget *viewport, PaintClock *clock, const QString &digit)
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
    waitFor([clock] { return clock->lastMs >= 0; }, 2000);
    viewport->removeEventFilter(clock);
    return clock->lastMs;
}

} // namespace

int main(int argc, char **argv)
{
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("luneth-bench"));
    app.setLayoutDirection(Qt::RightToLeft);
    PosFonts::load();
    PosTheme::apply(app, PosTheme::Mode::light);
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 40;
    QTextStream out(stdout);

    FakeBackOffice server;
    DemoBackOffice demo(server);
    server.start();
    TessalApiConfig::setHostOverride(server.origin());
    PosSession::setCredentialStoreFactory([] { return std::make_unique<MemoryCredentialStore>(); });

    PosRegistry registry;
    AuthProvider *auth = registry.auth();
    if (!waitFor([auth] { return auth->ready(); }))
        return 1;
    auth->loginWithPinRole(QStringLiteral("0852"), QStringLiteral("admin"));
    if (!waitFor([auth] { return auth->isSignedIn(); }))
        return 1;
    BranchProvider *branches = registry.branches();
    if (!waitFor([branches] { return branches->loaded() && !branches->loading(); }))
        return 1;

    // The 300-line invoice of the demo, decoded once as the page receives it.
    ReceiveShipmentScreen page(registry.api(), branches, 501);
    page.resize(1440, 900);
    page.show();
    if (!waitFor([&page] { return page.state() == ReceiveShipmentScreen::State::ready; }))
        return 1;
    QJsonObject details;
    registry.api()->invoiceDetails(501).then(
        &page, [&details](const QJsonObject &answer) { details = answer; });
    if (!waitFor([&details] { return !details.isEmpty(); }))
        return 1;
    drain();

    auto *clock = new PaintClock(&page);
    QTableView *table = page.table();
    QWidget *viewport = table->viewport();
    std::vector<double> opens;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        clock->lastMs = -1;
        viewport->installEventFilter(clock);
        timer.start();
        clock->timer = &timer;
        page.showInvoice(details);
        waitFor([clock] { return clock->lastMs >= 0; }, 2000);
        viewport->removeEventFilter(clock);
        opens.push_back(clock->lastMs);
        drain();
    }
    report(out, "open 300-line receipt", opens, "under 50 ms");

    // A line in the middle of the invoice, its received field being typed into.
    const QModelIndex cell
        = page.model()->index(150, ReceiptLinesModel::columnOf(ReceiptLine::received));
    table->scrollTo(cell, QAbstractItemView::PositionAtCenter);
    table->setCurrentIndex(cell);
    table->edit(cell);
    drain();
    auto *editor = qobject_cast<QLineEdit *>(table->indexWidget(cell));
    if (!editor)
        return 1;
    editor->setFocus();
    std::vector<double> keys;
    for (int run = 0; run < runs * 5; ++run) {
        if (editor->text().size() > 6)
            editor->clear();
        keys.push_back(typeTimed(editor, viewport, clock, QString::number(run % 10)));
        drain();
    }
    report(out, "type one digit, 300 lines", keys, "under 4 ms");
    // The keys reached the line: its preview follows the last text typed.
    out << "  line 151 now reads " << page.model()->lines().at(150).text[ReceiptLine::received]
        << ": " << page.model()->index(150, 0).data(ReceiptLinesModel::PreviewRole).toString()
        << "\n";
    page.hide();

    // A stocktake of 5,000 products.
    InventoryCountScreen count(registry.api());
    count.resize(1440, 900);
    count.show();
    if (!waitFor([&count] { return !count.isLoading(); }))
        return 1;
    QList<QJsonObject> products;
    for (qint64 id = 1; id <= 5000; ++id)
        products.append({{QStringLiteral("id"), id},
                         {QStringLiteral("trade_name"), QStringLiteral("صنف رقم %1").arg(id)},
                         {QStringLiteral("quantity"), double(id % 120)}});
    count.model()->setProducts(products);
    drain();
    QTableView *counts = count.table();
    const QModelIndex countCell = count.model()->index(2500, StocktakeModel::countColumn);
    counts->scrollTo(countCell, QAbstractItemView::PositionAtCenter);
    counts->setCurrentIndex(countCell);
    counts->edit(countCell);
    drain();
    auto *countEditor = qobject_cast<QLineEdit *>(counts->indexWidget(countCell));
    if (!countEditor)
        return 1;
    countEditor->setFocus();
    std::vector<double> typed;
    for (int run = 0; run < runs * 5; ++run) {
        if (countEditor->text().size() > 6)
            countEditor->clear();
        typed.push_back(
            typeTimed(countEditor, counts->viewport(), clock, QString::number(run % 10)));
        drain();
    }
    report(out, "type one digit, 5,000-product stocktake", typed, "under 4 ms");
    return 0;
}
