#pragma once

#include "shared/widgets/poscard.h"

#include <QJsonObject>

// One branch as a card of the branches page: its icon (the main branch has its own), name,
// code and state, and for administrators a button that suspends or activates any branch but
// the main one.
namespace BranchCard {

// Only the boolean true counts: 1 or "1" are not taken for it.
bool isMain(const QJsonObject &record);
bool isActive(const QJsonObject &record);

QString subtitle(const QJsonObject &record);
PosCard card(const QJsonObject &record, bool administrator);

} // namespace BranchCard
