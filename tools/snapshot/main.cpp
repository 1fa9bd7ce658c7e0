#include "snapshotcatalog.h"

#include "app/miravelposapp.h"
#include "app/posregistry.h"
#include "core/api/tessalapiconfig.h"
#include "core/storage/possession.h"
#include "core/theme/postheme.h"
#include "fakebackoffice/demo/demobackoffice.h"
#include "fakebackoffice/fakebackoffice.h"
#include "memorycredentialstore.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextStream>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace {

void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    MiravelPosApp::prepareApplication(app);
    QCoreApplication::setOrganizationName(QStringLiteral("LunethSnapshots"));
    // Snapshots never touch the platform's keychain: demo sign-ins keep their token in memory.
    PosSession::setCredentialStoreFactory([] { return std::make_unique<MemoryCredentialStore>(); });

    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("outdir"), QStringLiteral("Folder for the PNG files."));
    const QCommandLineOption only(QStringLiteral("only"), QStringLiteral("Entries matching REGEX."), QStringLiteral("regex"));
    const QCommandLineOption list(QStringLiteral("list"), QStringLiteral("List the entries."));
    parser.addOptions({only, list});
    parser.process(app);

    QList<SnapshotEntry> entries = SnapshotCatalog::entries();
    std::sort(entries.begin(), entries.end(), [](const SnapshotEntry &a, const SnapshotEntry &b) {
        return a.name < b.name;
    });
    QTextStream out(stdout);
    if (parser.isSet(list)) {
        for (const SnapshotEntry &entry : std::as_const(entries))
            out << entry.name << '\n';
        return 0;
    }
    if (parser.positionalArguments().isEmpty()) {
        parser.showHelp(1);
    }
    const QDir outDir(parser.positionalArguments().constFirst());
    QDir().mkpath(outDir.absolutePath());
    const QRegularExpression filter(parser.value(only));

    int written = 0;
    for (const SnapshotEntry &entry : std::as_const(entries)) {
        if (parser.isSet(only) && !filter.match(entry.name).hasMatch())
            continue;
        for (const bool dark : {false, true}) {
            FakeBackOffice server;
            DemoBackOffice demo(server);
            server.start();
            TessalApiConfig::setHostOverride(server.origin());
            PosTheme::apply(app, dark ? PosTheme::Mode::dark : PosTheme::Mode::light);

            auto registry = std::make_unique<PosRegistry>();
            SnapshotContext context{registry.get(), &server, dark, {}};
            QWidget *widget = entry.build(context);
            widget->setLayoutDirection(Qt::RightToLeft);
            widget->resize(entry.size);
            widget->show();
            settle(entry.settleMs);
            const QString file = outDir.filePath(entry.name + (dark ? QStringLiteral("-dark.png")
                                                                    : QStringLiteral("-light.png")));
            if (!widget->grab().save(file)) {
                QTextStream(stderr) << "cannot write " << file << '\n';
                return 1;
            }
            out << file << '\n';
            ++written;
            if (context.owner)
                context.owner.reset();
            else
                delete widget;
            registry.reset();
            settle(20);
        }
    }
    out << written << " snapshots written\n";
    return written > 0 ? 0 : 1;
}
