// Event-loop costs of the checkout at the counter, the screen shown at 1440 × 900:
//   add      one product added to a cart that already holds 1, 100, 1,000 or 5,000 lines (the
//            row already decoded, no dialog), from addProduct() to the line painted, and over
//            the whole event-loop pass;
//   keystroke one character typed into the search field with 40 result cards shown, to the
//            grid repainted with the new highlight;
//   scan     a 13-digit code and Enter as a scanner types them, against the demo back-office
//            on loopback, from the Enter key event to the added line painted;
//   f12      F12 on carts of 1, 100, 1,000 and 5,000 lines, against the demo back-office on
//            loopback, from the key to the celebration dialog painted, and the longest single
//            pass of the event loop on the way (printing after the sale turned off); then the
//            longest pass while the dialog fades in over the page. Beside each sale, the same
//            body posted by a plain QNetworkAccessManager and, as the floor, written to a socket
//            of the benchmark's own in one piece with Nagle's rule off.
// The back-office runs on a thread of its own, so its reading and answering of a request are
// not counted in the checkout's event-loop passes.
//
//     QT_QPA_PLATFORM=offscreen build-release/bench/pos/bench_checkout [add-runs]
#include "../api/threadedbackoffice.h"
#include "app/posregistry.h"
#include "benchapp.h"
#include "benchfigure.h"
#include "benchloop.h"
#include "benchpaintclock.h"
#include "core/api/tessalapiconfig.h"
#include "fakebackoffice/demo/demobackoffice.h"
#include "fakebackoffice/fakebackoffice.h"
#include "features/pos/carttable.h"
#include "features/pos/posscreen.h"
#include "features/pos/posscreenstate.h"
#include "features/pos/topactions.h"
#include "posfind.h"
#include "shared/widgets/poscelebrationdialog.h"
#include "shared/widgets/posfeedback.h"
#include "state/authprovider.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTextStream>

#include <algorithm>
#include <memory>

namespace {

// Notes when a celebration dialog that is opening has painted (not one still closing).
class CelebrationPaintWatch : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        const auto *dialog = qobject_cast<PosCelebrationDialog *>(watched);
        if (dialog && !dialog->isClosing())
            painted = true;
        return false;
    }
};

// While armed, the time each widget spends painting, by class and object name: what one add
// repaints besides its own line.
class PaintLog : public QObject
{
public:
    bool armed = false;
    QMap<QString, double> ms;
    QMap<QString, int> count;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!armed || m_inside || event->type() != QEvent::Paint)
            return false;
        const QString name = QString::fromLatin1(watched->metaObject()->className())
                             + QLatin1Char('#') + watched->objectName();
        QElapsedTimer timer;
        timer.start();
        m_inside = true;
        watched->event(event);
        m_inside = false;
        ms[name] += timer.nsecsElapsed() / 1e6;
        ++count[name];
        return true;
    }

private:
    bool m_inside = false;
};

// An HTTP/1.1 POST over a kept connection of the benchmark's own: the request written to the
// socket in one piece, Nagle's rule off. Returns the milliseconds from the write to the whole
// answer read, or -1.
class OneWritePost
{
public:
    explicit OneWritePost(quint16 port)
        : m_port(port)
    {}

    double post(const QByteArray &path, const QByteArray &authorization, const QByteArray &body)
    {
        if (m_socket.state() != QAbstractSocket::ConnectedState) {
            m_socket.connectToHost(QHostAddress::LocalHost, m_port);
            if (!BenchLoop::waitFor(
                    [this] { return m_socket.state() == QAbstractSocket::ConnectedState; }))
                return -1;
            m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
        }
        const QByteArray request
            = "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(m_port)
              + "\r\nContent-Type: application/json\r\nAuthorization: " + authorization
              + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        QElapsedTimer timer;
        timer.start();
        m_socket.write(request);
        m_socket.flush();
        const bool whole = BenchLoop::readHttpAnswer(m_socket);
        return whole ? timer.nsecsElapsed() / 1e6 : -1;
    }

private:
    quint16 m_port;
    QTcpSocket m_socket;
};

void key(QWidget *target, int code, const QString &text)
{
    QKeyEvent down(QEvent::KeyPress, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &up);
}

QJsonObject productRow(qint64 id)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("trade_name"), QStringLiteral("صنف تجريبي رقم %1").arg(id)},
            {QStringLiteral("barcode"), QString::number(6290000000000 + id)},
            {QStringLiteral("selling_price"), 1000 + id % 97},
            {QStringLiteral("unit_purchase_price"), 600}};
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    BenchApp::prepare(app, QStringLiteral("bench_checkout"));
    const int addRuns = BenchApp::runs(argc, argv, 100);
    QTextStream out(stdout);

    // On a thread of its own: reading a request's body and answering it is not the checkout's
    // time on the main event loop.
    std::unique_ptr<DemoBackOffice> demo;
    ThreadedBackOffice server(
        [&demo](FakeBackOffice &office) { demo = std::make_unique<DemoBackOffice>(office); });
    TessalApiConfig::setHostOverride(server.origin());

    PosRegistry registry;
    AuthProvider *auth = registry.auth();
    if (!BenchLoop::signIn(auth, QStringLiteral("1234"), QStringLiteral("cashier")))
        return 1;

    PosScreen screen(&registry, registry.offlineSync());
    screen.resize(1440, 900);
    screen.show();
    PosScreenState *state = screen.state();
    if (!BenchLoop::waitFor([state] { return !state->quickProducts().isEmpty(); }))
        return 1;
    // The screen's keys work where its widgets have the focus, once it has made all its parts.
    screen.activateWindow();
    if (!BenchLoop::waitFor(
            [&screen] { return screen.made() && QApplication::focusWidget() != nullptr; }))
        return 1;

    // 1. Adding to carts of 1, 100, 1,000 and 5,000 lines; after each add the line goes again
    // (untimed), so every add meets a cart of the same size.
    QElapsedTimer timer;
    auto *clock = new BenchPaintClock(&screen);
    QWidget *cartViewport
        = PosFind::child<QListView>(PosFind::child<CartTable>(screen, "posCartTable"), "cartList")
              ->viewport();
    cartViewport->installEventFilter(clock);
    for (const int size : {1, 100, 1000, 5000}) {
        QList<PosCartLine> lines;
        for (qint64 id = 1; id <= size; ++id)
            lines.append(PosCartLine{
                .productId = id, .name = QStringLiteral("سطر %1").arg(id), .unitPrice = 100});
        state->replaceCart(lines);
        BenchLoop::drain();
        BenchFigure adds;
        BenchFigure painted;
        for (int i = 0; i < addRuns; ++i) {
            const QJsonObject row = productRow(10000 + i);
            clock->lastMs = -1;
            timer.start();
            clock->timer = &timer;
            screen.addProduct(row);
            BenchLoop::drain();
            adds.add(timer.nsecsElapsed() / 1e6);
            if (clock->lastMs >= 0)
                painted.add(clock->lastMs);
            clock->timer = nullptr;
            if (state->cart().size() != size + 1)
                return 7;
            state->removeLastLine();
            BenchLoop::drain();
        }
        // One more add, its paints by widget (run by run they are alike).
        PaintLog log;
        app.installEventFilter(&log);
        log.armed = true;
        screen.addProduct(productRow(20000 + size));
        BenchLoop::drain();
        log.armed = false;
        app.removeEventFilter(&log);
        state->removeLastLine();
        BenchLoop::drain();
        const QString cart = QStringLiteral("add to a cart of %1 lines").arg(size);
        out << cart << ", widgets painted in the pass:";
        for (auto it = log.ms.cbegin(); it != log.ms.cend(); ++it)
            out << ' ' << it.key() << " x" << log.count.value(it.key()) << ' '
                << QString::number(it.value(), 'f', 2) << " ms;";
        out << '\n';
        painted.print(out, cart + QStringLiteral(", to the line painted"));
        adds.print(out,
                   cart + QStringLiteral(", whole event-loop pass (toast and write too)"),
                   QStringLiteral("< 8 ms"));
    }

    // 2. One keystroke with 40 cards shown.
    state->replaceCart({});
    QList<QJsonObject> results;
    for (qint64 id = 1; id <= 40; ++id)
        results.append(productRow(id));
    state->setSearchResults(results);
    QLineEdit *field = PosFind::child<TopActions>(screen, "posTopActions")->searchEdit();
    field->setFocus();
    BenchLoop::drain();
    BenchFigure keystrokes;
    const QString letters = QStringLiteral("صنفتجريبي");
    for (int i = 0; i < 200; ++i) {
        if (field->text().size() > 6) {
            field->clear();
            state->setSearchText(QString());
            state->setSearchResults(results);
            BenchLoop::drain();
        }
        const QString letter(letters.at(i % letters.size()));
        timer.start();
        key(field, Qt::Key_A, letter);
        BenchLoop::drain();
        keystrokes.add(timer.nsecsElapsed() / 1e6);
    }
    keystrokes.print(out, QStringLiteral("keystroke with 40 cards"), QStringLiteral("< 4 ms"));

    // 3. A scan end to end over loopback.
    field->clear();
    state->setSearchText(QString());
    state->setSearchResults({});
    BenchLoop::drain();
    const QStringList codes{QStringLiteral("6291041500213"),
                            QStringLiteral("5000158100435"),
                            QStringLiteral("5702191005133"),
                            QStringLiteral("4015672105522"),
                            QStringLiteral("0300230000118")};
    // The typing above came at scanner speed: the first code must not be read as its end.
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    BenchFigure scans;
    for (int i = 0; i < 50; ++i) {
        int added = 0;
        const auto connection
            = QObject::connect(&screen, &PosScreen::productAdded, &screen, [&added] { ++added; });
        for (const QChar c : codes.at(i % codes.size()))
            key(QApplication::focusWidget(), Qt::Key_0 + c.digitValue(), QString(c));
        timer.start();
        key(QApplication::focusWidget(), Qt::Key_Return, QStringLiteral("\r"));
        if (!BenchLoop::waitFor([&added] { return added > 0; }))
            return 3;
        BenchLoop::drain();
        scans.add(timer.nsecsElapsed() / 1e6);
        QObject::disconnect(connection);
        // The next scan comes well after this one.
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() < 100)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    scans.print(out, QStringLiteral("scan end to end (loopback)"), QStringLiteral("< 30 ms"));
    int searchesSent = 0;
    server.call([&searchesSent](FakeBackOffice &office) {
        searchesSent = office.count("GET", QStringLiteral("inventory/search"));
    });
    out << "searches sent: " << searchesSent << " for 50 scans\n";

    // 4. F12 on carts of 1, 100, 1,000 and 5,000 lines. After each sale the same body goes to
    // the same route twice more, side by side: through a plain QNetworkAccessManager POST (what
    // any Qt client pays), and over a socket of the benchmark's own that writes the request in
    // one piece with Nagle's rule off (the floor: the server's own time and the loopback).
    server.call([](FakeBackOffice &office) {
        office.on("GET",
                  QStringLiteral("settings"),
                  FakeReply::ok(QJsonObject{{QStringLiteral("auto_print_enabled"), false}}));
    });
    auth->setOpenShift(QJsonObject{{QStringLiteral("id"), 501}});
    CelebrationPaintWatch watch;
    app.installEventFilter(&watch);
    QNetworkAccessManager rawManager;
    OneWritePost floorPost(server.port());
    for (const int size : {1, 100, 1000, 5000}) {
        BenchFigure sales;
        BenchFigure holds;
        BenchFigure fades;
        BenchFigure rawPosts;
        BenchFigure floorPosts;
        qsizetype bodyBytes = 0;
        const int saleRuns = size >= 5000 ? 10 : 20;
        for (int run = 0; run < saleRuns; ++run) {
            QList<PosCartLine> lines;
            for (qint64 id = 1; id <= size; ++id)
                lines.append(PosCartLine{.productId = id,
                                         .name = QStringLiteral("سطر %1").arg(id),
                                         .unitPrice = 1000,
                                         .qty = 2});
            state->replaceCart(lines);
            BenchLoop::drain();
            PosFind::child<QListView>(PosFind::child<CartTable>(screen, "posCartTable"), "cartList")
                ->setFocus();
            BenchLoop::drain();
            watch.painted = false;
            double longest = 0;
            QElapsedTimer pass;
            timer.start();
            key(QApplication::focusWidget(), Qt::Key_F12, QString());
            longest = timer.nsecsElapsed() / 1e6;
            while (!watch.painted && timer.elapsed() < 5000) {
                pass.start();
                QCoreApplication::processEvents(QEventLoop::AllEvents);
                longest = std::max(longest, pass.nsecsElapsed() / 1e6);
            }
            if (!watch.painted)
                return 4;
            sales.add(timer.nsecsElapsed() / 1e6);
            holds.add(longest);
            // The barrier and the card come in over the page, one frame after another.
            double fade = 0;
            QElapsedTimer fading;
            fading.start();
            while (fading.elapsed() < PosCelebrationDialog::transitionMs + 20) {
                pass.start();
                QCoreApplication::processEvents(QEventLoop::AllEvents);
                fade = std::max(fade, pass.nsecsElapsed() / 1e6);
            }
            fades.add(fade);
            auto *dialog = screen.window()->findChild<PosCelebrationDialog *>();
            if (dialog)
                dialog->dismiss();
            if (!BenchLoop::waitFor([state] { return !state->submitting(); }))
                return 5;
            // Gone, closing transition and all, before the next sale.
            if (!BenchLoop::waitFor(
                    [&screen] { return !screen.window()->findChild<PosCelebrationDialog *>(); }))
                return 6;
            BenchLoop::drain();

            RecordedRequest sale;
            server.call([&sale](FakeBackOffice &office) {
                sale = office.requests("POST", QStringLiteral("sales")).last();
            });
            bodyBytes = sale.body.size();
            const QByteArray authorization = sale.header("Authorization");
            QNetworkRequest raw(QUrl(server.origin() + sale.path));
            raw.setRawHeader("Content-Type", "application/json");
            raw.setRawHeader("Authorization", authorization);
            timer.start();
            QNetworkReply *reply = rawManager.post(raw, sale.body);
            if (!BenchLoop::waitFor([reply] { return reply->isFinished(); }))
                return 8;
            rawPosts.add(timer.nsecsElapsed() / 1e6);
            reply->deleteLater();
            const double floorMs = floorPost.post(sale.path.toUtf8(), authorization, sale.body);
            if (floorMs < 0)
                return 9;
            floorPosts.add(floorMs);
            BenchLoop::drain();
        }
        const QString cart
            = QStringLiteral("F12 on %1 lines (body %2 bytes)").arg(size).arg(bodyBytes);
        sales.print(out,
                    cart + QStringLiteral(" to the celebration painted (loopback)"),
                    QStringLiteral("< 15 ms"));
        rawPosts.print(out, cart + QStringLiteral(": the body by a plain QNetworkAccessManager"));
        floorPosts.print(out, cart + QStringLiteral(": the body in one write, Nagle off (floor)"));
        holds.print(out,
                    cart + QStringLiteral(": longest single event-loop pass on the way"),
                    QStringLiteral("< 8 ms"));
        fades.print(out,
                    cart + QStringLiteral(": longest pass while the celebration fades in"),
                    QStringLiteral("< 8 ms"));
    }
    return 0;
}
