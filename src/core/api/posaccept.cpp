/*
 * Turns the rule picked at a call site into a verdict on an answer. Each factory fixes the rule,
 * the kind of data and the fallback text; refusalOf applies them and gives nothing for an accepted
 * answer, or an error built from the envelope.
 */
#include "core/api/posaccept.h"

#include "core/api/poserrortext.h"

PosAccept::PosAccept(Rule rule, PosAnswer::Data kind, const QString &fallback)
    : m_rule(rule)
    , m_kind(kind)
    , m_fallback(fallback)
{}

PosAccept PosAccept::asIs()
{
    return PosAccept(Rule::asIs, PosAnswer::Data::any, QString());
}

PosAccept PosAccept::unlessRefused(const QString &fallback)
{
    return PosAccept(Rule::unlessRefused, PosAnswer::Data::any, fallback);
}

PosAccept PosAccept::only(PosAnswer::Data kind, const QString &fallback)
{
    return PosAccept(Rule::only, kind, fallback);
}

std::optional<PosApiError> PosAccept::refusalOf(const PosAnswer &answer) const
{
    switch (m_rule) {
    case Rule::asIs:
        return std::nullopt;
    case Rule::unlessRefused:
        if (!answer.isRefusal())
            return std::nullopt;
        break;
    case Rule::only:
        if (answer.isAccepted(m_kind))
            return std::nullopt;
        break;
    }
    // Reached only through a break, so by a refused answer.
    return PosApiError::refusal(answer.object(), answer.errorsOrder(), m_fallback);
}

QString PosAccept::unexpected()
{
    return PosErrorText::unexpectedText();
}
