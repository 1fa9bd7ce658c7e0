/*
 * Resolves the tint to a colour on every render, which runs at construction, on a new tint and
 * from the theme's change callback, and leaves only the finished pixmap in the label.
 */
#include "shared/widgets/posiconlabel.h"

#include "core/theme/posicons.h"

PosIconLabel::PosIconLabel(const QString &ligature,
                           const PosTint &tint,
                           int pixelSize,
                           QWidget *parent)
    : QLabel(parent)
    , m_ligature(ligature)
    , m_tint(tint)
    , m_pixelSize(pixelSize)
{
    render();
    PosTheme::whenChanged(this, [this] { render(); });
}

void PosIconLabel::setTint(const PosTint &tint)
{
    m_tint = tint;
    render();
}

void PosIconLabel::render()
{
    setPixmap(PosIcons::pixmap(m_ligature, m_tint.color(), m_pixelSize, devicePixelRatioF()));
}
