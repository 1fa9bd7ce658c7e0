#pragma once

#include "shared/widgets/poswindowoverlay.h"

#include <QString>

#include <chrono>

class QTimer;

// A plain message bar at the bottom of a window: one line of text on the inverse surface,
// gone after four seconds. Lighter than a toast (no icon, no kind) and for the outcomes a
// list or picker reports about itself; a new bar on the same window replaces the old one.
// It lies on the dialog layer, so a bar shown by a dialog is seen over that dialog.
class PosMessageBar : public PosWindowOverlay
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds duration{4000};
    static constexpr int height = 48;
    static constexpr int margin = 16;
    static constexpr int maxWidth = 560;

    // Shows `text` over the window of `context`.
    static PosMessageBar *show(QWidget *context, const QString &text);
    // The bar shown over the window of `context`, if any.
    static PosMessageBar *current(QWidget *context);

    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void followWindow(const QSize &windowSize) override;

private:
    PosMessageBar(QWidget *window, const QString &text);

    QString m_text;
    QTimer *m_timer;
};
