#pragma once

#include <QProxyStyle>

// The application's style: Fusion, which draws from the palette on every platform, with the
// texts it aligns placed by the application's direction where the painter has none. A widget
// under a graphics effect that pictures it (a dialog's card fading in) paints into an image
// whose painter knows no direction, and a drop-down would put its text at the left of a
// right-to-left field until it was painted again without the effect.
class PosStyle : public QProxyStyle
{
    Q_OBJECT

public:
    PosStyle();

    void drawItemText(QPainter *painter,
                      const QRect &rect,
                      int flags,
                      const QPalette &palette,
                      bool enabled,
                      const QString &text,
                      QPalette::ColorRole textRole = QPalette::NoRole) const override;
};
