#pragma once

#include "app/mainwindow.h"
#include "app/windowgeometry.h"
#include "service/settings.h"
#include "tests/common/fixture.h"
#include "tests/common/sqliteseam.h"

#include <QDir>
#include <QObject>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// What the tests of the whole window set up for each case: a folder of its own with a copy
// of the fixture catalogue, made the current folder (the reader opens the catalogue it finds
// there), a user of its own, and a window on that catalogue. A test derives from it; its
// init() makes the folder, does what its own cases need before the window opens, and opens
// the window; its cleanup() closes the window.
class WindowFixture : public QObject {
  protected:
    // A new folder for the case, with the fixture catalogue, made the current folder. The
    // case's folder before it is removed. The case is a new user: the favourites and history
    // go into the folder, and the settings the window keeps are forgotten.
    void makeCatalogueFolder() {
        m_dir = std::make_unique<QTemporaryDir>();
        fixture::copyCatalogue(m_dir->path());
        QDir::setCurrent(m_dir->path());
        qputenv("XDG_DATA_HOME", m_dir->filePath(QStringLiteral("data")).toUtf8());
        forgetWindowSettings();
    }

    // Closes the case's window; what it kept in the settings is forgotten, so that the next
    // case and the next test start as a new user.
    void closeWindow() {
        w.reset();
        forgetWindowSettings();
    }

    static void forgetWindowSettings() {
        QSettings settings = userSettings();
        for (const char *key : {"favouritesPageShown", "poemTextPixels", "readingMode",
                                "cipuWindow/place", "checkerWindow/place", "checker/text"})
            settings.remove(QLatin1String(key));
    }

    // Makes w a new window on the catalogue of the current folder, shown, and says whether it
    // came up. The window it replaces is closed only after the new one is made.
    [[nodiscard]] bool openWindow() {
        sqliteseam::watch();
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
