/*
 * Turns the branch provider's state into a line of text, its colours and its visibility. render()
 * works out all of them afresh; the constructor calls it once and again whenever the provider or
 * the theme changes.
 */
#include "features/branch/branchactivebanner.h"

#include "core/theme/posfonts.h"
#include "core/theme/postheme.h"
#include "state/branchprovider.h"

BranchActiveBanner::BranchActiveBanner(BranchProvider *branches, QWidget *parent)
    : QLabel(parent)
    , m_branches(branches)
{
    setObjectName(QStringLiteral("branchActiveBanner"));
    setAlignment(Qt::AlignCenter);
    setFont(PosFonts::screenFont(10, QFont::Bold));
    setContentsMargins(12, 6, 12, 6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_branches, &BranchProvider::changed, this, &BranchActiveBanner::render);
    PosTheme::whenChanged(this, [this] { render(); });
    render();
}

void BranchActiveBanner::render()
{
    const PosColors &colors = PosTheme::colors();
    // Dark green on pale green; on the dark theme the same green, lighter, on a dim tint.
    const QColor ground = PosTheme::isDark() ? PosTheme::withOpacity(colors.brand, 0.22)
                                             : PosTheme::colors().greenTint;
    const QColor ink = PosTheme::isDark() ? colors.brandText : colors.brand.darker(125);
    // HexArgb keeps the alpha of the ground; without it the dark theme's 0.22 tint would become
    // solid brand colour.
    setStyleSheet(QStringLiteral("QLabel#branchActiveBanner { background: %1; color: %2; }")
                      .arg(ground.name(QColor::HexArgb), ink.name()));

    setText(m_branches->isAllBranchesMode()
                ? QStringLiteral("أنت تعرض حالياً: كل الفروع")
                : QStringLiteral("أنت تعمل حالياً في: ") + m_branches->currentBranchName());
    // Both conditions are needed: the text above is set in any case, but stays hidden until it
    // means something.
    setVisible(m_branches->loaded() && m_branches->multiBranchEnabled());
}
