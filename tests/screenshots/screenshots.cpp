// sici-screenshots: draws the main window as the documentation shows it, on Qt's offscreen
// platform with the machine's fonts, from a catalogue folder: maximized on a 1600×1000
// screen with the lists widened, and a poem in the reading mode at 807×585, its
// long lines going on after a clause.
//
//   sici-screenshots CATALOGUE_DIR OUT_DIR
//
// with QT_QPA_PLATFORM=offscreen:configfile=tests/app/screen-1600x1000.json (as
// scripts/screenshots.sh runs it).
//
// The reader's settings go to a folder of its own: the user's are never touched.
#include "app/mainwindow.h"
#include "app/windowgeometry.h"
#include "bench/workcopy.h"
#include "service/settings.h"
#include "tests/common/controls.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {

bool save(QWidget &window, const QString &path) {
    QCoreApplication::processEvents();
    QTest::qWait(200);
    const bool saved = window.grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", qPrintable(path));
    return saved;
}

// Shows the work of the title, as a click on its row of 浏览全部 does.
bool showTitle(QWidget &window, const QString &title) {
    showPageQuietly(window, 2);
    DataGrid *grid = ui(window).allWorksGrid;
    ListModel *works = grid->listModel();
    works->fetchAll();
    for (int row = 0; row < works->rowCount(); ++row) {
        if (works->index(row, 1).data().toString() == title) {
            clickRow(grid, row);
            return true;
        }
    }
    std::fprintf(stderr, "no work titled %s\n", qPrintable(title));
    return false;
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: sici-screenshots CATALOGUE_DIR OUT_DIR\n");
        return 2;
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    // Before anything reads the settings: the copy's own.
    const QTemporaryDir work;
    if (!enterWorkCopy(QString::fromLocal8Bit(argv[1]), work))
        return 1;
    QApplication app(argc, argv);
    bool ok = true;
    {
        // Maximized, the lists given a third more room than their design.
        userSettings().setValue(QStringLiteral("window/maximized"), true);
        userSettings().setValue(QStringLiteral("splitters/paneSplitter"), 160);
        MainWindow window;
        windowgeometry::restoreWindow(window);
        window.show();
        ok = QTest::qWaitForWindowExposed(&window) && ok;
        ok = showTitle(window, QStringLiteral("将进酒")) && ok;
        // A favourite: the 收藏 tab is there, in sight with the others.
        Controls::find<QAction>(&window, "favouriteAction")->trigger();
        showPageQuietly(window, 1);
        ok = save(window, out + QStringLiteral("/window-maximized.png")) && ok;
    }
    {
        userSettings().clear();
        userSettings().setValue(QStringLiteral("readingMode"), true);
        MainWindow window;
        window.show();
        ok = QTest::qWaitForWindowExposed(&window) && ok;
        ok = showTitle(window, QStringLiteral("将进酒")) && ok;
        showPageQuietly(window, 1);
        ok = save(window, out + QStringLiteral("/reading-by-clause.png")) && ok;
    }
    return ok ? 0 : 1;
}
