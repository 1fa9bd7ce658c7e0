#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

class PosRegistry;
class QApplication;
class QWidget;

// The root of the application: the registry of shared objects and, above it, the one window
// with its title, themes, Arabic locale, right-to-left layout and the start gate as its home.
class MiravelPosApp : public QObject
{
    Q_OBJECT

public:
    // Uses `registry` when given (tests), else owns a fresh one.
    explicit MiravelPosApp(PosRegistry *registry = nullptr, QObject *parent = nullptr);
    ~MiravelPosApp() override;

    // Application-wide settings that must be in place before any widget exists: locale,
    // direction, fonts, the toolkit's own Arabic texts and the theme, which follows the
    // system's light or dark setting from here on.
    static void prepareApplication(QApplication &app);

    PosRegistry *registry() const { return m_registry; }
    QWidget *window() const { return m_window.get(); }

    // Applies the compact start-up options, then, without waiting, sets the icon, re-applies
    // the compact mode and shows and focuses the window.
    void start();

private:
    std::unique_ptr<PosRegistry> m_ownedRegistry;
    PosRegistry *m_registry;
    std::unique_ptr<QWidget> m_window;
};
