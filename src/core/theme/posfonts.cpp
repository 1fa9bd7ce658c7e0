/*
 * Registers the bundled font files with Qt in three groups and builds fonts from their family
 * names. Each group is loaded once per process through a function-local static, and its result,
 * failure included, is kept for later calls. The print family getters load their group themselves;
 * the screen and icon getters only name a family, so load() must have run before their fonts are
 * drawn.
 */
#include "core/theme/posfonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace PosFonts {

namespace {

// addApplicationFont returns -1 on failure. It stands left of && so that the remaining files are
// still registered after one has failed.
bool addAll(const QStringList &files)
{
    bool all = true;
    for (const QString &file : files)
        all = QFontDatabase::addApplicationFont(file) >= 0 && all;
    return all;
}

} // namespace

bool loadStartFaces()
{
    static const bool loaded = addAll({
        QStringLiteral(":/assets/fonts/Cairo_600SemiBold.ttf"),
        QStringLiteral(":/assets/fonts/Cairo_700Bold.ttf"),
        QStringLiteral(":/assets/fonts/Cairo_900Black.ttf"),
    });
    return loaded;
}

bool load()
{
    static const bool loaded = addAll({
        QStringLiteral(":/assets/fonts/Cairo_200ExtraLight.ttf"),
        QStringLiteral(":/assets/fonts/Cairo_300Light.ttf"),
        QStringLiteral(":/assets/fonts/Cairo_400Regular.ttf"),
        QStringLiteral(":/assets/fonts/Cairo_500Medium.ttf"),
        QStringLiteral(":/assets/fonts/Cairo_800ExtraBold.ttf"),
        QStringLiteral(":/assets/fonts/MaterialIcons-Regular.ttf"),
    });
    // Start faces registered earlier are not added again here; only their stored result is
    // combined with this group's.
    return loadStartFaces() && loaded;
}

bool loadPrintFonts()
{
    // Only printed documents use this family, so it is not loaded before the first frame.
    static const bool loaded = [] {
        const QStringList files = {
            QStringLiteral(":/assets/fonts/NotoNaskhArabic-Regular.ttf"),
            QStringLiteral(":/assets/fonts/NotoNaskhArabic-Bold.ttf"),
            QStringLiteral(":/assets/fonts/NotoSans-Regular.ttf"),
            QStringLiteral(":/assets/fonts/NotoSans-Bold.ttf"),
        };
        bool all = true;
        for (const QString &file : files)
            all = QFontDatabase::addApplicationFont(file) >= 0 && all;
        return all;
    }();
    return loaded;
}

QString screenFamily()
{
    return QStringLiteral("Cairo");
}

QString printFamily()
{
    loadPrintFonts();
    return QStringLiteral("Noto Naskh Arabic");
}

QString printLatinFamily()
{
    loadPrintFonts();
    return QStringLiteral("Noto Sans");
}

QString iconFamily()
{
    return QStringLiteral("Material Icons");
}

// The weight selects among the registered faces: 600 matches the semi-bold file. The size is in
// points, so it follows the screen's logical resolution.
QFont screenFont(qreal pointSize, int weight)
{
    QFont font(screenFamily());
    font.setPointSizeF(pointSize);
    font.setWeight(QFont::Weight(weight));
    return font;
}

// Sized in pixels so that the glyph fits a box of that many pixels. Without merging, Qt does not
// borrow glyphs from another font when this one lacks them.
QFont iconFont(int pixelSize)
{
    QFont font(iconFamily());
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

} // namespace PosFonts
