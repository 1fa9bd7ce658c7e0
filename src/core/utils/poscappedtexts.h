#pragma once

#include <QJsonObject>

// The longest text a record kept from the server may hold: no name, status or address is near
// it, and a screen shows at most a line or a paragraph of one.
inline constexpr qsizetype posCappedTextMaxChars = 4096;

// The record with every text in it (at any depth) longer than `maxChars` cut to that length.
// A record is read by every widget that shows part of it, so a text of megabytes is cut once,
// where the record is kept, rather than copied by each of them. A record with no long text is
// handed back as it is, without a copy.
QJsonObject posCappedTexts(const QJsonObject &record, qsizetype maxChars = posCappedTextMaxChars);
