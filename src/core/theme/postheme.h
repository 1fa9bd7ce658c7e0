#pragma once

class QApplication;

// The light and dark looks of the application, applied in one place.
class PosTheme
{
public:
    enum class Mode { light, dark };

    // Applies the theme of `mode` to the whole application: palette, style sheet and the
    // Cairo font for every text.
    static void apply(QApplication &app, Mode mode);
    static Mode current();

private:
    static Mode s_current;
};
