#pragma once

#include "shared/widgets/poscard.h"

#include <QString>

class QListView;

// What the WhatsApp hub's templates and log tabs share: a list of cards over the card's
// colour, and a card's small grey line.
namespace WhatsAppCardList {

QListView *create(const QString &objectName);
PosCard::Text smallLine(const QString &text);

} // namespace WhatsAppCardList
