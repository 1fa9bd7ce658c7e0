// The demo back-office: the fake server seeded with demo data, for running the app by hand.
#include "../fakebackoffice.h"
#include "../requestlog.h"
#include "demobackoffice.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <optional>

// The event loop only starts in the last line; any failure before it is written to stderr and ends
// the program with exit code 1.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Demo back-office on 127.0.0.1"));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port to listen on."),
                                        QStringLiteral("port"),
                                        QStringLiteral("8787"));
    parser.addOption(portOption);
    const QCommandLineOption logOption(
        QStringLiteral("request-log"),
        QStringLiteral("Append every request received to FILE, one JSON object a line."),
        QStringLiteral("file"));
    parser.addOption(logOption);
    const QCommandLineOption productsOption(
        QStringLiteral("products"),
        QStringLiteral(
            "Sell from a generated catalogue of this many products (0: the demo's own)."),
        QStringLiteral("count"),
        QStringLiteral("0"));
    parser.addOption(productsOption);
    parser.process(app);

    // Declared before the demo and the log, so it is destroyed after both of them.
    FakeBackOffice server;
    DemoBackOffice demo(server, parser.value(productsOption).toInt());
    // Stays empty without --request-log, so no file is created or opened then. The log is attached
    // before the server listens, which is why even the first request is in it.
    std::optional<RequestLog> log;
    if (parser.isSet(logOption)) {
        log.emplace(server, parser.value(logOption));
        if (!log->isOpen()) {
            QTextStream(stderr) << "Cannot write the request log " << parser.value(logOption)
                                << ": " << log->error() << '\n';
            return 1;
        }
    }
    // With --port 0 the system picks a free port, so the address printed below is taken from the
    // server and not from the option.
    const quint16 port = server.start(parser.value(portOption).toUShort());
    if (port == 0) {
        QTextStream(stderr) << "Cannot listen on 127.0.0.1:" << parser.value(portOption) << '\n';
        return 1;
    }
    // Flushed because exec() blocks next: a program reading this through a pipe would otherwise
    // not see the address while the server runs.
    QTextStream(stdout) << "Demo back-office at " << server.origin() << '\n' << Qt::flush;
    return QCoreApplication::exec();
}
