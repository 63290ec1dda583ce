#pragma once

#include "app/mainwindow.h"
#include "app/windowgeometry.h"
#include "tests/common/fixture.h"

#include <QDir>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// What the tests of the whole window set up for each case: a folder of its own with a copy
// of the fixture catalogue, made the current folder (the reader opens the catalogue it finds
// there), and a window on that catalogue. A test derives from it; its init() makes the folder,
// does what its own cases need before the window opens, and opens the window; its cleanup()
// closes the window.
class WindowFixture : public QObject {
  protected:
    // A new folder for the case, with the fixture catalogue, made the current folder. The
    // case's folder before it is removed.
    void makeCatalogueFolder() {
        m_dir = std::make_unique<QTemporaryDir>();
        fixture::copyCatalogue(m_dir->path());
        QDir::setCurrent(m_dir->path());
    }

    // Makes w a new window on the catalogue of the current folder, shown, and says whether it
    // came up. The window it replaces is closed only after the new one is made.
    [[nodiscard]] bool openWindow() {
        w = std::make_unique<MainWindow>();
        w->show();
        return QTest::qWaitForWindowExposed(w.get());
    }

    // The same, placed as the program places its window at the start: where the user left
    // it, on a screen it fits.
    [[nodiscard]] bool openWindowAsTheProgramDoes() {
        w = std::make_unique<MainWindow>();
        windowgeometry::restoreWindow(*w);
        w->show();
        return QTest::qWaitForWindowExposed(w.get());
    }

    // The case's folder, the current folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The case's window.
    std::unique_ptr<MainWindow> w;
};
