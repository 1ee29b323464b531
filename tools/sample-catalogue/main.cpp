// Generates the sample catalogue that the local catalogue service serves.
//   tessaly-make-catalogue <folder>
#include "SampleCatalogue.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    // Pictures are drawn off screen; no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: tessaly-make-catalogue <folder>\n");
        return 2;
    }
    QString error;
    if (!SampleCatalogue::write(args.at(1), &error)) {
        std::fprintf(stderr, "tessaly-make-catalogue: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
