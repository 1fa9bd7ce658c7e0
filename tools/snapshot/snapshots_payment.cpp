/*
 * Puts one sample cart into several payment states and wraps each as a named snapshot entry during
 * static initialisation. entry() stores its arguments in a lambda, so no widget exists until that
 * lambda is called; a QWidget needs a QApplication, and static objects are built before there is
 * one. The lambda calls panel(), which fills a PosScreenState with cart, method and paid amount,
 * then renders a PaymentPanel from it.
 */
#include "snapshotcatalog.h"

#include "features/pos/paymentpanel.h"
#include "features/pos/posscreenstate.h"

#include <QVBoxLayout>
#include <QWidget>

namespace {

PosCartLine demoLine(qint64 id, const QString &name, double price, double qty)
{
    PosCartLine line;
    line.productId = id;
    line.name = name;
    line.storageUnit = QStringLiteral("علبة");
    line.baseUnit = QStringLiteral("شريط");
    line.cartonUnit = QStringLiteral("كارتون");
    line.unitPrice = price;
    line.qty = qty;
    return line;
}

// The panel over a cart of three lines (17,500 less a discount of 500), as the checkout
// column shows it.
QWidget *panel(const QString &method, const QString &paid, bool submitting = false)
{
    auto *page = new QWidget;
    page->setProperty("posVariant", QStringLiteral("page"));
    page->setAttribute(Qt::WA_StyledBackground);
    // Parented to the page, so the state lives as long as the widget drawn from it.
    auto *state = new PosScreenState(page);
    state->addLine(demoLine(101, QStringLiteral("باراسيتامول 500 ملغ"), 1500, 3));
    state->addLine(demoLine(104, QStringLiteral("أوميبرازول 20 ملغ"), 6000, 2));
    state->addLine(demoLine(106, QStringLiteral("فيتامين سي"), 1500, 1));
    // The lines come to 4,500 + 12,000 + 1,500 = 18,000, so 17,500 is due after this discount.
    state->setDiscountText(QStringLiteral("500"));
    state->setPaymentMethod(method);
    state->setPaidText(paid);
    state->setSubmitting(submitting);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(14, 14, 14, 14);
    auto *view = new PaymentPanel;
    // 320 plus the two 14-pixel side margins makes 348, the window width the entries ask for;
    // change them together.
    view->setFixedWidth(320);
    layout->addWidget(view);
    view->render(*state, submitting);
    return page;
}

SnapshotEntry
entry(const char *name, const QString &method, const QString &paid, bool submitting = false)
{
    return SnapshotEntry{
        QString::fromLatin1(name),
        QSize(348, 820),
        [method, paid, submitting](SnapshotContext &) { return panel(method, paid, submitting); },
    };
}

// 20,000 against 17,500 due leaves 2,500 to give back.
const SnapshotRegistration cash{
    entry("payment-cash-change", QStringLiteral("cash"), QStringLiteral("20000"))};
const SnapshotRegistration card{entry("payment-card", QStringLiteral("card"), QString())};
// 10,000 of 17,500 leaves 7,500 open.
const SnapshotRegistration mixed{
    entry("payment-mixed-remaining", QStringLiteral("mixed"), QStringLiteral("10000"))};
const SnapshotRegistration credit{entry("payment-credit", QStringLiteral("credit"), QString())};
// 5,000 of 17,500 leaves 12,500 open.
const SnapshotRegistration partial{
    entry("payment-partial-remaining", QStringLiteral("partial"), QStringLiteral("5000"))};
const SnapshotRegistration submitting{
    entry("payment-submitting", QStringLiteral("cash"), QString(), true)};
// A short window: the summary scrolls, the buttons stay.
const SnapshotRegistration shortPanel{SnapshotEntry{
    QStringLiteral("payment-short-scrolls"),
    QSize(348, 520),
    [](SnapshotContext &) { return panel(QStringLiteral("partial"), QStringLiteral("5000")); },
}};

} // namespace
