/*
 * Unit tests for the arithmetic and list rules behind a point-of-sale screen, run with Qt Test and
 * without any widgets. Cart lines and product rows come from small helpers with fixed packaging
 * and names, so a test states just the values it is about. Line figures are checked on a bare
 * PosCartLine, while the other tests build their own PosScreenState, feed it through its setters
 * and cart calls, and read back figures, texts, rows or signals. No state passes from one test to
 * the next. In the table-driven tests a _data function supplies rows and its partner fetches the
 * columns by name.
 */
#include "features/pos/poscartline.h"
#include "features/pos/posscreenstate.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <limits>

namespace {

// The packaging is fixed at 10 base units per storage unit and 5 storage units per carton. The
// expected profits rest on it: a cost of 2 per base unit becomes 20 per storage unit and 100 per
// carton, so changing either number breaks the lineFigures table.
PosCartLine
line(qint64 id, const char *unit, double price, double qty, double cost = 0, double discount = 0)
{
    PosCartLine l;
    l.productId = id;
    l.name = QStringLiteral("صنف %1").arg(id);
    l.saleUnit = QString::fromLatin1(unit);
    l.unitsPerStorage = 10;
    l.packsPerCarton = 5;
    l.storageUnit = QStringLiteral("باكيت");
    l.baseUnit = QStringLiteral("شريط");
    l.cartonUnit = QStringLiteral("كارتون");
    l.unitCost = cost;
    l.unitPrice = price;
    l.qty = qty;
    l.lineDiscount = discount;
    return l;
}

// The id is what the grid tests compare. An empty name becomes "p" plus the id, and the price is
// the same for each product.
QJsonObject product(qint64 id, const QString &name = {})
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("trade_name"), name.isEmpty() ? QStringLiteral("p%1").arg(id) : name},
        {QStringLiteral("selling_price"), 1000}};
}

// Keeps the order of the rows, so a comparison checks sorting as well as membership. A row without
// a numeric id would show up as 0 instead of being dropped.
QList<qint64> idsOf(const QList<QJsonObject> &rows)
{
    QList<qint64> ids;
    for (const QJsonObject &row : rows)
        ids.append(row.value(QLatin1String("id")).toInteger());
    return ids;
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data is called first to
// fill the table for the slot it is named after. The two names must therefore stay in step.
class TestPosScreenState : public QObject
{
    Q_OBJECT

private slots:
    void startValues();
    void lineFigures_data();
    void lineFigures();
    void invoiceFigures_data();
    void invoiceFigures();
    void itemCountRoundsHalvesAway();
    void paidFollowsTotalUntilTyped();
    void quantityChangesAndRemoval();
    void mergesSameProductAndUnit();
    void lineWithoutAPriceNeverEntersTheCart_data();
    void lineWithoutAPriceNeverEntersTheCart();
    void cartSignalsNameTheRow();
    void pinsAndRecentSold();
    void gridProducts_data();
    void gridProducts();
};

void TestPosScreenState::startValues()
{
    PosScreenState state;
    // The two fields start differently: the discount shows a zero, while the paid field is blank
    // and its amount is taken from the total.
    QCOMPARE(state.discountText(), QStringLiteral("0"));
    QCOMPARE(state.paidText(), QString());
    QCOMPARE(state.quickCategory(), QStringLiteral("best"));
    QCOMPARE(state.paymentMethod(), QStringLiteral("cash"));
    QVERIFY(!state.customerId() && !state.customerName() && !state.lastInvoiceNumber());
    QVERIFY(!state.searching() && !state.submitting() && !state.paidEdited());
    // An empty cart: every figure 0, the paid amount equals the (zero) total.
    QCOMPARE(state.subtotal(), 0.0);
    QCOMPARE(state.total(), 0.0);
    QCOMPARE(state.itemCount(), 0);
    QCOMPARE(state.paidAmount(), 0.0);
    QCOMPARE(state.remaining(), 0.0);
    QCOMPARE(state.change(), 0.0);
}

void TestPosScreenState::lineFigures_data()
{
    // The column names and types must match the QFETCH calls in lineFigures, since the lookup is
    // done by name at run time.
    QTest::addColumn<PosCartLine>("cartLine");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("profit");
    QTest::addColumn<QString>("label");

    // Cost per base unit: a carton holds 10 × 5 base units, a packet 10.
    QTest::addRow("carton") << line(1, PosSaleUnit::carton, 150, 2, 2) << 300.0 << 100.0
                            << QStringLiteral("كارتون");
    // Price 30 × 2 = 60, cost 2 × 10 base units × 2 = 40, which leaves a profit of 20.
    QTest::addRow("storage") << line(1, PosSaleUnit::storage, 30, 2, 2) << 60.0 << 20.0
                             << QStringLiteral("باكيت");
    // Sold by the base unit, the cost is not multiplied by any packaging: 3 × 4 = 12, less 2 × 4 =
    // 8, leaves 4.
    QTest::addRow("base") << line(1, PosSaleUnit::base, 3, 4, 2) << 12.0 << 4.0
                          << QStringLiteral("شريط");
    // A sale unit that matches no known key falls back to the storage unit for both cost and
    // label: 30 less 2 × 10 leaves 10.
    QTest::addRow("unknown key counts as storage")
        << line(1, "box", 30, 1, 2) << 30.0 << 10.0 << QStringLiteral("باكيت");
    // 60 less a discount of 100 would be -40, but the total stops at 0. Profit starts from that
    // floored total, so it is 0 - 40 = -40 and not -80.
    QTest::addRow("discount over price: total 0, profit minus cost")
        << line(1, PosSaleUnit::storage, 30, 2, 2, 100) << 0.0 << -40.0 << QStringLiteral("باكيت");
    QTest::addRow("no cost: profit is the total")
        << line(1, PosSaleUnit::storage, 30, 2) << 60.0 << 60.0 << QStringLiteral("باكيت");
}

void TestPosScreenState::lineFigures()
{
    QFETCH(PosCartLine, cartLine);
    QFETCH(double, total);
    QFETCH(double, profit);
    QFETCH(QString, label);
    QCOMPARE(cartLine.total(), total);
    QCOMPARE(cartLine.profit(), profit);
    QCOMPARE(cartLine.unitLabel(), label);
}

void TestPosScreenState::invoiceFigures_data()
{
    // Both inputs are text, as in the entry fields, so the rows also cover how the text is parsed.
    QTest::addColumn<QString>("discountText");
    QTest::addColumn<QString>("paidText");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("paid");
    QTest::addColumn<double>("remaining");
    QTest::addColumn<double>("change");

    // The cart below has a subtotal of 17500.
    QTest::addRow("paid empty means the total") << "0"
                                                << "" << 17500.0 << 17500.0 << 0.0 << 0.0;
    // The comma is a thousands separator: "20,000" reads as 20000, and 20000 - 17500 = 2500 goes
    // back. Remaining stays at 0 instead of turning negative.
    QTest::addRow("change") << "0"
                            << "20,000" << 17500.0 << 20000.0 << 0.0 << 2500.0;
    // The mirror case: 17500 - 10000 = 7500 is still owed, and change stays at 0.
    QTest::addRow("remaining") << "0"
                               << "10000" << 17500.0 << 10000.0 << 7500.0 << 0.0;
    QTest::addRow("discount with comma") << "1,500"
                                         << "" << 16000.0 << 16000.0 << 0.0 << 0.0;
    QTest::addRow("unreadable discount is 0") << "خصم"
                                              << "" << 17500.0 << 17500.0 << 0.0 << 0.0;
    QTest::addRow("empty discount is 0") << ""
                                         << "" << 17500.0 << 17500.0 << 0.0 << 0.0;
    // 17500 - 20000 would be negative, so the total stops at 0, and the blank paid field follows
    // it to 0.
    QTest::addRow("discount over subtotal") << "20000"
                                            << "" << 0.0 << 0.0 << 0.0 << 0.0;
    // Text that is not a number counts as blank here, not as a payment of 0, which would leave the
    // whole 17500 outstanding.
    QTest::addRow("unreadable paid is the total") << "0"
                                                  << "ab" << 17500.0 << 17500.0 << 0.0 << 0.0;
}

void TestPosScreenState::invoiceFigures()
{
    QFETCH(QString, discountText);
    QFETCH(QString, paidText);
    QFETCH(double, total);
    QFETCH(double, paid);
    QFETCH(double, remaining);
    QFETCH(double, change);

    PosScreenState state;
    // 5000 × 3 + 1250 × 2 = 17500. The lines go in before the paid text because adding a line
    // rewrites that field for as long as it is not marked as edited.
    state.addLine(line(1, PosSaleUnit::storage, 5000, 3));
    state.addLine(line(2, PosSaleUnit::base, 1250, 2));
    state.setDiscountText(discountText);
    state.setPaidText(paidText);
    QCOMPARE(state.subtotal(), 17500.0);
    QCOMPARE(state.total(), total);
    QCOMPARE(state.paidAmount(), paid);
    QCOMPARE(state.remaining(), remaining);
    QCOMPARE(state.change(), change);
}

void TestPosScreenState::itemCountRoundsHalvesAway()
{
    PosScreenState state;
    state.addLine(line(1, PosSaleUnit::storage, 10, 2.5));
    state.addLine(line(2, PosSaleUnit::storage, 10, 0.4));
    state.addLine(line(3, PosSaleUnit::storage, 10, 1));
    // The 2.5 has to go up to 3; rounding halves to the even number would make it 2 and the count
    // 3.
    QCOMPARE(state.itemCount(), 4); // 3 + 0 + 1
}

void TestPosScreenState::paidFollowsTotalUntilTyped()
{
    PosScreenState state;
    state.addLine(line(1, PosSaleUnit::storage, 1234.5, 1));
    // An amount with a fraction is written with two decimals, a whole one with none (2200 below),
    // and neither gets a thousands separator.
    QCOMPARE(state.paidText(), QStringLiteral("1234.50"));
    state.addLine(line(2, PosSaleUnit::storage, 965.5, 1));
    QCOMPARE(state.paidText(), QStringLiteral("2200"));

    // Typed by the cashier: adds and quantity changes leave it.
    state.setPaidText(QStringLiteral("5000"));
    // This flag is what makes the later cart changes leave the 5000 alone.
    state.setPaidEdited(true);
    state.addLine(line(3, PosSaleUnit::storage, 100, 1));
    state.changeQuantity(0, 2);
    QCOMPARE(state.paidText(), QStringLiteral("5000"));

    // Forced (F8, a new discount): the total again.
    state.syncPaidToTotal(true);
    // Row 0 now has quantity 2, so the total is 2 × 1234.5 + 965.5 + 100 = 3534.5. The forced sync
    // replaces the typed text even though the edited flag was set.
    QCOMPARE(state.paidText(), QStringLiteral("3534.50"));

    // Emptying the cart empties the field and it follows the total again.
    state.setPaidText(QStringLiteral("9000"));
    state.setPaidEdited(true);
    // The loop ends because removeLastLine returns false once the cart is empty.
    while (state.removeLastLine()) {
    }
    QCOMPARE(state.paidText(), QString());
    QVERIFY(!state.paidEdited());
    state.addLine(line(4, PosSaleUnit::storage, 1200, 1));
    QCOMPARE(state.paidText(), QStringLiteral("1200"));
}

void TestPosScreenState::quantityChangesAndRemoval()
{
    PosScreenState state;
    state.addLine(line(1, PosSaleUnit::storage, 10, 1));
    state.addLine(line(2, PosSaleUnit::storage, 20, 1));
    state.addLine(line(3, PosSaleUnit::storage, 30, 1));

    state.changeQuantity(1, 2.5);
    QCOMPARE(state.cart().at(1).qty, 2.5);
    state.changeQuantity(1, 0); // 0 removes the line
    QCOMPARE(state.cart().size(), 2);
    // Later rows move up after a removal, so product 3 now sits at row 1. A row number kept from
    // before a removal may point to another product.
    QCOMPARE(state.cart().at(1).productId, 3);
    // A negative quantity removes the line just as 0 does.
    state.changeQuantity(0, -1);
    QCOMPARE(state.cart().size(), 1);
    state.changeQuantity(5, 3); // out of range: nothing
    state.removeLine(-1);
    QCOMPARE(state.cart().size(), 1);
    QVERIFY(state.removeLastLine());
    QVERIFY(!state.removeLastLine()); // empty cart: nothing
}

void TestPosScreenState::mergesSameProductAndUnit()
{
    PosScreenState state;
    // addLine returns the row the line ended up in: a new row at the end, or the existing one when
    // product and sale unit both match.
    QCOMPARE(state.addLine(line(7, PosSaleUnit::storage, 6000, 1)), 0);
    PosCartLine repriced = line(7, PosSaleUnit::storage, 9999, 1);
    QCOMPARE(state.addLine(repriced), 0);
    // The same product in another unit gets its own row, since its price and packaging differ.
    QCOMPARE(state.addLine(line(7, PosSaleUnit::base, 500, 1)), 1);
    QCOMPARE(state.cart().size(), 2);
    // The quantities add up, 1 + 1 = 2, while the 9999 of the second line is dropped.
    QCOMPARE(state.cart().at(0).qty, 2.0);
    QCOMPARE(state.cart().at(0).unitPrice, 6000.0); // the price it was made with
}

void TestPosScreenState::cartSignalsNameTheRow()
{
    PosScreenState state;
    // The spies must exist before the first add, as they record only what is emitted after they
    // connect.
    QSignalSpy inserted(&state, &PosScreenState::lineInserted);
    QSignalSpy changedRow(&state, &PosScreenState::lineChanged);
    QSignalSpy removed(&state, &PosScreenState::lineRemoved);
    state.addLine(line(1, PosSaleUnit::storage, 10, 1));
    state.addLine(line(2, PosSaleUnit::storage, 10, 1));
    // Product 1 is already in row 0, so this add is reported as a change to row 0 and not as a
    // third insertion.
    state.addLine(line(1, PosSaleUnit::storage, 10, 1));
    state.removeLastLine();
    QCOMPARE(inserted.size(), 2);
    QCOMPARE(inserted.at(1).at(0).toInt(), 1);
    QCOMPARE(changedRow.size(), 1);
    QCOMPARE(changedRow.at(0).at(0).toInt(), 0);
    QCOMPARE(removed.size(), 1);
    // The signal carries the row the line had before it went, here the last of two.
    QCOMPARE(removed.at(0).at(0).toInt(), 1);
}

void TestPosScreenState::pinsAndRecentSold()
{
    PosScreenState state;
    // Prepending puts the newest pin first: 40 leads and 1 is last, which makes 1 the oldest.
    QList<qint64> pins;
    for (qint64 id = 1; id <= 40; ++id)
        pins.prepend(id);
    state.setPinnedIds(pins);
    // A 41st pin drops the oldest; pinning a pinned product unpins it.
    QList<qint64> after = state.pinsToggled(41);
    QCOMPARE(after.size(), 40);
    QCOMPARE(after.first(), 41);
    QVERIFY(!after.contains(1));
    after = state.pinsToggled(20);
    QCOMPARE(after.size(), 39);
    QVERIFY(!after.contains(20));

    for (qint64 id = 1; id <= 30; ++id)
        state.noteSold(id);
    state.noteSold(25);
    // After 30 sales the list keeps the latest 24, ids 30 down to 7. Selling 25 again moves it to
    // the front instead of adding a second entry, so the size stays at 24.
    QCOMPARE(state.recentSoldIds().size(), 24);
    QCOMPARE(state.recentSoldIds().mid(0, 3), (QList<qint64>{25, 30, 29}));
    QCOMPARE(state.recentSoldIds().count(25), 1);
}

void TestPosScreenState::gridProducts_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QJsonArray>("bestSellers");
    QTest::addColumn<QList<qint64>>("pinned");
    QTest::addColumn<QList<qint64>>("recent");
    QTest::addColumn<QList<qint64>>("expected");

    // A seller's id may come under different keys: pos_product_id and product_id here, plain id in
    // a later row. The third entry has none of them and must be skipped.
    const QJsonArray sellers{
        QJsonObject{{QStringLiteral("pos_product_id"), 3}},
        QJsonObject{{QStringLiteral("product_id"), 1}},
        QJsonObject{{QStringLiteral("trade_name"), QStringLiteral("بلا رقم")}}};
    QTest::addRow("best in order, rows without an id skipped")
        << "best" << sellers << QList<qint64>{} << QList<qint64>{} << QList<qint64>{3, 1};
    QTest::addRow("best without sellers shows page 1")
        << "best" << QJsonArray{} << QList<qint64>{} << QList<qint64>{} << QList<qint64>{1, 2, 3};
    QTest::addRow("best seller not on page 1 is made up")
        << "best" << QJsonArray{QJsonObject{{QStringLiteral("id"), 99}}} << QList<qint64>{}
        << QList<qint64>{} << QList<qint64>{99};
    QTest::addRow("recent, unknown ids left out") << "recent" << QJsonArray{} << QList<qint64>{}
                                                  << QList<qint64>{2, 77, 1} << QList<qint64>{2, 1};
    // With nothing to show, "recent" falls back to the first page, whereas "pinned" in the next
    // row stays empty.
    QTest::addRow("recent none found shows page 1") << "recent" << QJsonArray{} << QList<qint64>{}
                                                    << QList<qint64>{77} << QList<qint64>{1, 2, 3};
    QTest::addRow("pinned none found stays empty")
        << "pinned" << QJsonArray{} << QList<qint64>{77} << QList<qint64>{} << QList<qint64>{};
    // The order comes from the pins, 3 before 2, and not from the page.
    QTest::addRow("pinned in pin order") << "pinned" << QJsonArray{} << QList<qint64>{3, 2}
                                         << QList<qint64>{} << QList<qint64>{3, 2};
    // Here sellers, pins and recent ids are all filled in and must have no effect: the page
    // appears in its own order.
    QTest::addRow("all") << "all" << sellers << QList<qint64>{3} << QList<qint64>{2}
                         << QList<qint64>{1, 2, 3};
    QTest::addRow("unknown category is all")
        << "other" << sellers << QList<qint64>{} << QList<qint64>{} << QList<qint64>{1, 2, 3};
}

void TestPosScreenState::gridProducts()
{
    QFETCH(QString, category);
    QFETCH(QJsonArray, bestSellers);
    QFETCH(QList<qint64>, pinned);
    QFETCH(QList<qint64>, recent);
    QFETCH(QList<qint64>, expected);

    PosScreenState state;
    // These three stand for page 1, which the id lists are matched against.
    state.setQuickProducts({product(1), product(2), product(3)});
    QList<QJsonObject> sellers;
    for (const QJsonValue &v : bestSellers)
        sellers.append(v.toObject());
    state.setBestSellers(sellers);
    state.setPinnedIds(pinned);
    state.setRecentSoldIds(recent);
    state.setQuickCategory(category);
    QCOMPARE(idsOf(state.gridProducts()), expected);

    // Search results win over any category.
    state.setSearchResults({product(50)});
    QCOMPARE(idsOf(state.gridProducts()), QList<qint64>{50});
}

void TestPosScreenState::lineWithoutAPriceNeverEntersTheCart_data()
{
    QTest::addColumn<double>("price");
    // NaN compares false with everything, so a plain "below zero" or "above the limit" test would
    // let it through.
    QTest::addRow("not a number") << std::numeric_limits<double>::quiet_NaN();
    QTest::addRow("infinite") << std::numeric_limits<double>::infinity();
    QTest::addRow("negative") << -1500.0;
    // This value is finite, so a check for infinity alone does not stop it; an upper bound has to.
    QTest::addRow("beyond an amount") << 1e308;
    // The bound itself is already refused, so an accepted price lies below 1e13.
    QTest::addRow("at the money limit") << 1e13;
}

void TestPosScreenState::lineWithoutAPriceNeverEntersTheCart()
{
    QFETCH(double, price);
    PosScreenState state;
    // -1 means the line was refused. Callers that use the result as a row number have to check for
    // it first.
    QCOMPARE(state.addLine(line(1, PosSaleUnit::storage, price, 1)), -1);
    QVERIFY(state.cart().isEmpty());
    QCOMPARE(state.total(), 0.0);
    // A free line is a price all the same.
    QCOMPARE(state.addLine(line(2, PosSaleUnit::storage, 0, 1)), 0);
}

// Supplies a main() with a QCoreApplication, so no display is needed. The moc file has to be
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPosScreenState)
#include "tst_posscreenstate.moc"
