#pragma once

#include <QString>

// The most characters a one-line place (a name, a chip, a banner, a title) can show; no screen
// is that wide.
inline constexpr qsizetype posOneLineMaxChars = 200;

// A server text for a one-line place, made safe before any layout sees it: cut after
// `maxChars` characters with an ellipsis, and line breaks and other control characters turned
// into spaces. A text of megabytes costs no more than one of `maxChars`.
QString posOneLine(const QString &text, qsizetype maxChars = posOneLineMaxChars);
