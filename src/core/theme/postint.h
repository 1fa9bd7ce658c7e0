#pragma once

#include "core/theme/postheme.h"

#include <QColor>

// A colour named by its theme role (and an opacity), looked up when it is painted, so a
// light/dark switch recolours without rebuilding anything. A fixed colour is allowed for
// the few that are the same in both modes.
class PosTint
{
public:
    PosTint() = default;
    PosTint(QColor PosColors::*role, qreal opacity = 1.0)
        : m_role(role)
        , m_opacity(opacity)
    {}
    PosTint(const QColor &fixed, qreal opacity = 1.0)
        : m_fixed(fixed)
        , m_opacity(opacity)
    {}

    bool isValid() const { return m_role || m_fixed.isValid(); }
    PosTint withOpacity(qreal opacity) const
    {
        PosTint tint = *this;
        tint.m_opacity = opacity;
        return tint;
    }
    QColor color() const
    {
        const QColor base = m_role ? PosTheme::colors().*m_role : m_fixed;
        return m_opacity < 1.0 ? PosTheme::withOpacity(base, m_opacity) : base;
    }

private:
    QColor PosColors::*m_role = nullptr;
    QColor m_fixed;
    qreal m_opacity = 1.0;
};
