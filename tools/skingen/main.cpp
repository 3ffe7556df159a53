// skingen --out DIR: draws every skin image and writes DIR/en/<id>.png and,
// for the images whose words depend on the language, DIR/ko/<id>.png.
// skingen --icons DIR: draws the application icon at the hicolor sizes.
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>

#include "AppIcon.h"
#include "Art.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString error;
    if (const int icons = args.indexOf("--icons"); icons >= 0 && icons + 1 < args.size()) {
        if (skingen::WriteAppIcons(args[icons + 1], &error)) return 0;
        std::fprintf(stderr, "skingen: %s\n", qPrintable(error));
        return 1;
    }
    const int at = args.indexOf("--out");
    if (at < 0 || at + 1 >= args.size()) {
        std::fprintf(stderr, "usage: skingen --out DIR | --icons DIR\n");
        return 2;
    }
    skingen::SkinWriter out;
    skingen::DrawNotationImages(out);
    skingen::DrawPanelImages(out);
    if (!out.WriteAll(args[at + 1], &error)) {
        std::fprintf(stderr, "skingen: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
