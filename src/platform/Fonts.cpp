#include "platform/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace zumbly::Fonts {

namespace {

constexpr const char* kRoundedFolder = "/usr/share/fonts/truetype/quicksand/";
constexpr const char* kRoundedFaces[] = {"Quicksand-Regular.ttf", "Quicksand-Medium.ttf", "Quicksand-Bold.ttf"};
constexpr const char* kSymbolFile = "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

struct Families {
    QString rounded = QStringLiteral("Quicksand");
    QString symbols = QStringLiteral("Material Icons");
};

Families& families()
{
    static Families f;
    return f;
}

// The family a font file registers, or empty when it cannot be loaded.
QString add(const QString& path)
{
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList names = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    return names.isEmpty() ? QString() : names.first();
}

} // namespace

void load()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    for (const char* face : kRoundedFaces) {
        const QString family = add(QLatin1String(kRoundedFolder) + QLatin1String(face));
        // Each face file names its family; the regular one names the family
        // the others belong to.
        if (!family.isEmpty() && face == kRoundedFaces[0])
            families().rounded = family;
    }
    if (const QString family = add(QLatin1String(kSymbolFile)); !family.isEmpty())
        families().symbols = family;
}

QFont rounded(qreal points, QFont::Weight weight)
{
    load();
    QFont font(families().rounded);
    // Sizes are points of the window's coordinate space, not typographic
    // points that depend on the screen's DPI.
    font.setPixelSize(qMax(1, qRound(points)));
    font.setWeight(weight >= QFont::DemiBold ? QFont::Bold : weight);
    return font;
}

QFont symbols(qreal points)
{
    load();
    QFont font(families().symbols);
    font.setPixelSize(qMax(1, qRound(points)));
    return font;
}

} // namespace zumbly::Fonts
