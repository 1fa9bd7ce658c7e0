#pragma once

#include "core/theme/postint.h"

#include <QLabel>

// A glyph of the icon font in a theme role, drawn again when the mode changes, so an icon on a
// card follows a live light/dark switch instead of keeping the colour it was built with.
class PosIconLabel : public QLabel
{
    Q_OBJECT

public:
    PosIconLabel(const QString &ligature,
                 const PosTint &tint,
                 int pixelSize,
                 QWidget *parent = nullptr);

    void setTint(const PosTint &tint);

private:
    void render();

    QString m_ligature;
    PosTint m_tint;
    int m_pixelSize;
};
