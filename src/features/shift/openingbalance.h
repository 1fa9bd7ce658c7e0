#pragma once

#include <QString>

// The opening cash of a shift as the cashier types it and as the celebration writes it back.
namespace OpeningBalance {

// Read as every typed number is (posTypedNumber: digits of either script). A text that
// is not a number gives -1, so every invalid entry reads as negative. "NaN" and "Infinity"
// parse to the values they name: no JSON body can carry them, and the caller refuses them
// before anything is sent.
double parse(const QString &text);

// Valid to send: a finite value that is not negative.
bool isSendable(double value);

// The shortest form with at least one decimal and no thousands separator: 150 → "150.0",
// 1500.5 → "1500.5".
QString format(double value);

} // namespace OpeningBalance
