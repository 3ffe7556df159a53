// skingen --out DIR: draws every skin image and writes DIR/en/<id>.png and,
// for the images whose words depend on the language, DIR/ko/<id>.png.
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>

#include "Art.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int at = args.indexOf("--out");
    if (at < 0 || at + 1 >= args.size()) {
        std::fprintf(stderr, "usage: skingen --out DIR\n");
        return 2;
    }
    skingen::SkinWriter out;
    skingen::DrawNotationImages(out);
    skingen::DrawPanelImages(out);
    QString error;
    if (!out.WriteAll(args[at + 1], &error)) {
        std::fprintf(stderr, "skingen: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
