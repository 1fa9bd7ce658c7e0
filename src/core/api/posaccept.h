#pragma once

#include "core/api/posanswer.h"
#include "core/api/posapierror.h"

#include <QString>
#include <QStringList>

#include <optional>

// How a call judges the server's envelope before its success handler runs; the word is given
// at the call site, so each screen's choice reads there:
//
//     api->suppliers().then(this, PosAccept::only(PosAnswer::Data::rows), ok, fail);
//
// A refused answer reaches the failure handler as a refusal (PosApiError::isRefusal), whose
// PosErrorText::of is the server's `message`, else its first `errors` entry, else `fallback`.
class PosAccept
{
public:
    // Every answer goes to the success handler as it came: the handler reads what it needs,
    // or nothing (a write whose answer does not matter, a shape checked field by field).
    static PosAccept asIs();
    // Only `status: false` is a refusal; anything else goes to the success handler.
    static PosAccept unlessRefused(const QString &fallback = unexpected());
    // Only `status: true` with `data` of `kind` is accepted; anything else is a refusal.
    static PosAccept only(PosAnswer::Data kind, const QString &fallback = unexpected());

    // The refusal `answer` is under this word, none when it is accepted.
    std::optional<PosApiError> refusalOf(const PosAnswer &answer) const;

private:
    enum class Rule { asIs, unlessRefused, only };

    PosAccept(Rule rule, PosAnswer::Data kind, const QString &fallback);
    static QString unexpected();

    Rule m_rule = Rule::asIs;
    PosAnswer::Data m_kind = PosAnswer::Data::any;
    QString m_fallback;
};
