// render-icon: writes the program's mark as PNG files of the given sizes.
//   render-icon OUT_DIR SIZE...   writes OUT_DIR/SIZE.png
#include "desktop/appicon.h"

#include <QString>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: render-icon OUT_DIR SIZE...\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        const QString path = QString::fromLocal8Bit(argv[1]) + QLatin1Char('/') +
                             QString::number(size) + QStringLiteral(".png");
        if (size < 1 || size > 1024 || !desktop::applicationIcon(size).save(path)) {
            std::fprintf(stderr, "render-icon: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
