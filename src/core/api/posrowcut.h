#pragma once

#include <QByteArray>

#include <optional>

// Cuts the rows of a list answer ({"data": {"items": [...]}, ...}) to its first few before the
// answer is parsed: a search that matches a whole catalogue brings tens of thousands of rows,
// and parsing them all costs far more than finding where the kept ones end. Only the text of
// `data.items` after the kept rows is taken out; everything else stays byte for byte.
class PosRowCut
{
public:
    // The body with `data.items` cut to its first `rows` rows; the body itself when the list
    // has no more than that. Nothing when the body is not plainly of that shape (a key written
    // with escapes, `data` or `items` twice, text that is not JSON): the caller then parses
    // it whole, as it would without the cut.
    static std::optional<QByteArray> firstRows(const QByteArray &body, int rows);
};
