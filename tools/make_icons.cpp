// Renders the application icon into an icon theme's folders, for the install:
//   make_icons <hicolor folder> <icon name>
// writes <folder>/<n>x<n>/apps/<icon name>.png at every theme size.
#include "sprites/AssetExporter.h"
#include "sprites/FileWriteError.h"
#include "sprites/PixelImage.h"

#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: make_icons <hicolor folder> <icon name>\n", stderr);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (const int size : zumbly::AssetExporter::kThemeIconSizes) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(root, QString::number(size));
        const QString file = folder + u'/' + name + QStringLiteral(".png");
        try {
            if (QDir().mkpath(folder)) {
                zumbly::PixelImage::writePNG(zumbly::AssetExporter::renderAppIcon(size), file);
                continue;
            }
        } catch (const zumbly::FileWriteError&) {
        }
        std::fprintf(stderr, "make_icons: cannot write %s\n", qPrintable(file));
        return 1;
    }
    return 0;
}
