#pragma once

#include <QFont>
#include <QString>

// The bundled fonts: Cairo for the screens, Noto Naskh Arabic with Noto Sans for its Latin
// letters for printed documents, and the Material Icons font for glyphs. Loaded from the resources,
// so a machine without them still renders the same.
namespace PosFonts {

// Registers every bundled screen font with the application; safe to call more than once.
// Returns false when one of them could not be loaded.
bool load();
// Registers only the Cairo faces the splash draws (semi-bold, bold, black), so the first frame
// does not wait for the rest; load() adds the others, the regular face of the theme's default
// font among them, right after that frame.
bool loadStartFaces();
// Registers the fonts of printed documents; printFamily() calls it.
bool loadPrintFonts();

QString screenFamily();     // "Cairo"
QString printFamily();      // "Noto Naskh Arabic"
QString printLatinFamily(); // "Noto Sans", for what Noto Naskh Arabic lacks
QString iconFamily();       // "Material Icons"

QFont screenFont(qreal pointSize, int weight = QFont::Normal);
QFont iconFont(int pixelSize);

} // namespace PosFonts
