#pragma once

#include <QSize>
#include <QString>

#include <sys/types.h>

// An X server of the process's own: Xvfb on a free display number (the server picks it, so
// parallel runs never meet), with openbox on it so that maximising, placement and focus behave
// as on a desktop. Made before the QGuiApplication, whose xcb platform it then serves. Both
// programs end with this object, and with the process should it die first.
class VirtualDisplay
{
public:
    struct Options
    {
        QSize size{1600, 1000};
        bool windowManager = true;
    };

    VirtualDisplay();
    explicit VirtualDisplay(const Options &options);
    ~VirtualDisplay();

    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    bool started() const { return m_error.isEmpty(); }
    // Why it did not start; empty once it did.
    QString error() const { return m_error; }
    // The display name, ":N".
    QString name() const { return m_name; }

    // Points DISPLAY at this server and Qt at its xcb platform, for the application to come.
    void exportToEnvironment() const;

private:
    bool startServer(const QSize &size);
    bool startWindowManager();
    void stop(pid_t &pid);

    pid_t m_server = 0;
    pid_t m_windowManager = 0;
    QString m_name;
    QString m_error;
};
