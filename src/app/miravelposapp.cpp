#include "app/miravelposapp.h"

#include "app/authgate.h"
#include "app/posregistry.h"
#include "app/saleinflightcloseguard.h"
#include "core/theme/posfonts.h"
#include "core/theme/postheme.h"
#include "core/window/poswindow.h"
#include "shared/widgets/posplainlabels.h"
#include "shared/widgets/postextdirection.h"
#include "shared/widgets/poswheelguard.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace {

const char applicationTitle[] = "لونيث للكاشير";

// The start gate is the home of the window: building it creates the sign-in state, so the
// stored sign-in is checked while the splash plays.
QWidget *createHome(PosRegistry *registry, QWidget *parent)
{
    return new AuthGate(registry, parent);
}

// Runs `work` once, after the first paint of any widget of `window` has gone out, then goes.
class AfterFirstFrame final : public QObject
{
public:
    AfterFirstFrame(QWidget *window, std::function<void()> work)
        : QObject(window)
        , m_window(window)
        , m_work(std::move(work))
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_work && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == m_window) {
            QCoreApplication::instance()->removeEventFilter(this);
            QTimer::singleShot(0, this, [this, work = std::exchange(m_work, {})] {
                work();
                deleteLater();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_window;
    std::function<void()> m_work;
};

} // namespace

MiravelPosApp::MiravelPosApp(PosRegistry *registry, QObject *parent)
    : QObject(parent)
    , m_ownedRegistry(registry ? nullptr : std::make_unique<PosRegistry>())
    , m_registry(registry ? registry : m_ownedRegistry.get())
    , m_window(std::make_unique<QWidget>())
{
    m_window->setObjectName(QStringLiteral("posWindow"));
    m_window->setWindowTitle(QString::fromUtf8(applicationTitle));
    m_window->setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(createHome(m_registry, m_window.get()));
    new SaleInFlightCloseGuard(m_window.get(), [registry = m_registry]() -> OfflineSyncService * {
        return registry->has<OfflineSyncService>() ? registry->offlineSync() : nullptr;
    });
}

MiravelPosApp::~MiravelPosApp()
{
    // The window's screens hold pointers into the registry: they go first.
    m_window.reset();
}

void MiravelPosApp::prepareApplication(QApplication &app)
{
    QApplication::setApplicationName(QStringLiteral("luneth-pos"));
    QApplication::setOrganizationName(QStringLiteral("Luneth"));
    QApplication::setApplicationDisplayName(QString::fromUtf8(applicationTitle));
    QLocale::setDefault(QLocale(QLocale::Arabic));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    // Texts that start with Latin letters or digits still align and flow right to left.
    PosTextDirection::install(app);
    // Drop-downs, spin boxes and date fields under a scrolling page keep their values.
    PosWheelGuard::install(app);
    // Texts from the server are never read as markup.
    PosPlainLabels::install(app);

    // The toolkit's own texts (dialog buttons, pickers, context menus) in Arabic.
    auto *translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Arabic),
                         QStringLiteral("qtbase"),
                         QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);

    // Only what the splash draws; the rest follows its first frame (see start()).
    PosFonts::loadStartFaces();
    // Light or dark as the system says, cross-fading when the user changes it later. The style
    // sheet and the desktop's answer follow the first frame: the splash draws its own colours,
    // and the fallback palette's mode holds until the desktop answers.
    PosTheme::followSystem(app, PosTheme::Start::afterFirstFrame);
}

void MiravelPosApp::start()
{
    QWidget *window = m_window.get();
    PosWindow::applyStartupOptions(window);
    // The ready callback: nothing waits for it, so it runs while the home builds.
    QTimer::singleShot(0, window, [window] {
        PosWindow::showCompactAuth(window);
        window->show();
        window->raise();
        window->activateWindow();
    });
    // What the first frame does not need waits for it: decoding the icon's sizes, the other
    // font faces, the application style sheet and the desktop's colour scheme (over D-Bus,
    // which may start a session bus).
    new AfterFirstFrame(window, [window] {
        PosWindow::applyAppIcon(window);
        PosFonts::load();
        PosTheme::finishStart(*qApp);
    });
}
