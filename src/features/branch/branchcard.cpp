/*
 * Turns a branch's JSON record into the card that shows it, without keeping any state. card() puts
 * the parts together: isMain() picks the icon and withholds the action, isActive() picks the
 * action, and subtitle() writes the second line.
 */
#include "features/branch/branchcard.h"

#include "core/theme/posfonts.h"
#include "core/utils/postext.h"
#include "features/branch/branchicons.h"

#include <QJsonValue>

namespace BranchCard {

bool isMain(const QJsonObject &record)
{
    // A missing field is not equal to true either, so such a record counts as an ordinary branch.
    return record.value(QStringLiteral("is_main")) == QJsonValue(true);
}

bool isActive(const QJsonObject &record)
{
    return record.value(QStringLiteral("is_active")) == QJsonValue(true);
}

QString subtitle(const QJsonObject &record)
{
    // The code keeps its own order inside the Arabic line.
    QString code = posText(record.value(QStringLiteral("code"))).value_or(QString());
    if (!code.isEmpty())
        code = posIsolateLtr(code);
    // Without a code the line is just the bullet and the state.
    return code + QStringLiteral(" • ")
           + (isActive(record) ? QStringLiteral("نشط") : QStringLiteral("موقوف"));
}

PosCard card(const QJsonObject &record, bool administrator)
{
    PosCard card;
    card.icon = QLatin1String(isMain(record) ? BranchIcons::mainBranch : BranchIcons::branch);
    card.iconColor = &PosColors::brand;
    card.title.text = posText(record.value(QStringLiteral("name"))).value_or(QString());
    card.title.font = PosFonts::screenFont(11, QFont::Bold);
    PosCard::Text line;
    line.text = subtitle(record);
    line.font = PosFonts::screenFont(9);
    line.color = &PosColors::muted;
    line.gapAbove = 2;
    card.lines.append(line);
    if (administrator && !isMain(record)) {
        // The label names what a press will do, not the present state: an active branch offers to
        // be suspended.
        card.action = isActive(record) ? QStringLiteral("تعطيل") : QStringLiteral("تفعيل");
        card.actionColor = isActive(record) ? &PosColors::accent : &PosColors::brand;
    }
    return card;
}

} // namespace BranchCard
