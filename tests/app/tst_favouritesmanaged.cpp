// Managing favourites and history where the 收藏 page lists them, through the window, with
// the mouse and the keys: what Ctrl+D says and where it adds, the lists' menus, several
// rows at once, dragging onto a folder, deleting a folder and keeping its poems, and the
// history's heading, removal and clearing.
#include "service/settings.h"
#include "tests/common/controls.h"
#include "tests/common/fixture.h"
#include "tests/common/windowfixture.h"
#include "userdata/userstore.h"

#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>

namespace {

struct Page {
    explicit Page(const QWidget &window)
        : page(Controls::find<QWidget>(&window, "favouritesPage")),
          folders(Controls::find<QListWidget>(page, "favouriteFolders")),
          favourites(Controls::find<DataGrid>(page, "favouritesGrid")),
          history(Controls::find<DataGrid>(page, "historyGrid")),
          historyHeading(Controls::find<QLabel>(page, "historyHeading")) {}
    QWidget *page;
    QListWidget *folders;
    DataGrid *favourites, *history;
    QLabel *historyHeading;
};

QAction *action(const QObject *in, const char *name) {
    return Controls::find<QAction>(in, name);
}

QString note(const QWidget &window) {
    return Controls::find<QLabel>(&window, "statusNote")->toolTip();
}

// The folder of the store by name.
qint64 folderNamed(const QString &name) {
    UserStore store(UserStore::defaultPath());
    for (const UserStore::Folder &folder : store.folders()) {
        if (folder.name == name)
            return folder.id;
    }
    return 0;
}

QList<qint64> worksIn(const QString &folderName) {
    UserStore store(UserStore::defaultPath());
    store.listFavourites(folderNamed(folderName));
    Query &list = store.favouritesList();
    while (!list.allRowsRead())
        list.fetchBlock();
    QList<qint64> works;
    for (int row = 0; row < list.recordCount(); ++row)
        works.append(list.value(row, 0).toLongLong());
    std::sort(works.begin(), works.end());
    return works;
}

void chooseFolder(const Page &f, const QString &name) {
    for (int row = 0; row < f.folders->count(); ++row) {
        if (f.folders->item(row)->text().startsWith(name + QStringLiteral(" (")))
            f.folders->setCurrentRow(row);
    }
}

// Opens a list's popup menu with the right button on a row, as the user does.
QMenu *rightClick(DataGrid *grid, int row, const char *menuName) {
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, cell.center());
    QContextMenuEvent event(QContextMenuEvent::Mouse, cell.center(),
                            grid->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(grid->viewport(), &event);
    auto *menu = Controls::find<QMenu>(grid->window(), menuName);
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }))
        qFatal("the menu %s did not open", menuName);
    return menu;
}

} // namespace

class TestFavouritesManaged : public WindowFixture {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void ctrlDSaysWhatItDidAndWhere();
    void keysOnTheFavourites();
    void theMenuMovesAndRemoves();
    void draggingOntoAFolderMovesThere();
    void deletingAFolderCanKeepItsPoems();
    void theHistoryIsManagedToo();

  private:
    void favourite(const char *id) {
        clickWork(*w, id);
        pressKeys(*w, Qt::Key_D, Qt::ControlModifier);
    }
    void addFolder(const QString &name) { UserStore(UserStore::defaultPath()).addFolder(name); }
    void showPage() {
        action(w.get(), "favouritesPageAction")->trigger();
        QCoreApplication::processEvents();
    }
};

void TestFavouritesManaged::init() {
    makeCatalogueFolder();
    qputenv("XDG_DATA_HOME", m_dir->filePath(QStringLiteral("data")).toUtf8());
    userSettings().remove(QStringLiteral("favouritesPageShown"));
    QVERIFY(openWindow());
}

void TestFavouritesManaged::cleanup() {
    w.reset();
}

// Ctrl+D says in the status strip what it did; it adds to the folder chosen on the page,
// and a poem in several folders is taken out of that one only; the poem's menu says which
// folders hold it.
void TestFavouritesManaged::ctrlDSaysWhatItDidAndWhere() {
    favourite("1");
    QCOMPARE(note(*w), QStringLiteral("已收藏到「我的收藏」"));
    pressKeys(*w, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(note(*w), QStringLiteral("已从「我的收藏」取消收藏"));
    QCOMPARE(worksIn(QStringLiteral("我的收藏")), QList<qint64>{});
    pressKeys(*w, Qt::Key_D, Qt::ControlModifier);
    addFolder(QStringLiteral("宋词"));
    showPage();
    const Page f(*w);
    chooseFolder(f, QStringLiteral("宋词"));
    // Not in 宋词 yet: the menu offers to add it there.
    QCOMPARE(action(w.get(), "favouriteAction")->text(), QStringLiteral("收藏本诗"));
    pressKeys(*w, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(note(*w), QStringLiteral("已收藏到「宋词」"));
    QCOMPARE(worksIn(QStringLiteral("宋词")), QList<qint64>{1});
    QCOMPARE(worksIn(QStringLiteral("我的收藏")), QList<qint64>{1});
    QCOMPARE(action(w.get(), "favouriteAction")->text(), QStringLiteral("取消收藏"));
    QAction *folders = action(w.get(), "favouriteFoldersNote");
    QVERIFY(folders->isVisible());
    QVERIFY(!folders->isEnabled());
    QCOMPARE(folders->text(), QStringLiteral("已收藏于：我的收藏、宋词"));
    // Out of 宋词 only.
    action(w.get(), "favouriteAction")->trigger();
    QCOMPARE(note(*w), QStringLiteral("已从「宋词」取消收藏"));
    QCOMPARE(worksIn(QStringLiteral("宋词")), QList<qint64>{});
    QCOMPARE(worksIn(QStringLiteral("我的收藏")), QList<qint64>{1});
    QCOMPARE(folders->text(), QStringLiteral("已收藏于：我的收藏"));
    // Another poem shown: the note goes.
    clickWork(*w, "2");
    QCOMPARE(Controls::find<QLabel>(w.get(), "statusNote")->text(), QString());
    QVERIFY(!folders->isVisible());
    // The chosen folder deleted by another copy of the reader: 我的收藏 takes the poem.
    UserStore(UserStore::defaultPath()).deleteFolder(folderNamed(QStringLiteral("宋词")));
    pressKeys(*w, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(note(*w), QStringLiteral("已收藏到「我的收藏」"));
    QCOMPARE(worksIn(QStringLiteral("我的收藏")), (QList<qint64>{1, 2}));
}

// The favourites list from the keyboard: arrows choose, Shift extends, Enter opens, Delete
// takes the chosen rows out of the folder.
void TestFavouritesManaged::keysOnTheFavourites() {
    for (const char *id : {"1", "2", "3"})
        favourite(id);
    showPage();
    const Page f(*w);
    DataGrid *grid = f.favourites;
    QCOMPARE(grid->model()->rowCount(), 3);
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 1));
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Return);
    const QString second = grid->model()->index(1, 2).data().toString() + QStringLiteral(" : ") +
                           grid->model()->index(1, 1).data().toString();
    QCOMPARE(ui(*w).poemGroup->title(), second);
    QCOMPARE(grid->selectionModel()->selectedRows().size(), 1);
    QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(grid->selectionModel()->selectedRows().size(), 2);
    const qint64 kept = grid->model()->index(0, 0).data().toLongLong();
    QTest::keyClick(grid, Qt::Key_Delete);
    QCOMPARE(worksIn(QStringLiteral("我的收藏")), QList<qint64>{kept});
    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(f.folders->item(0)->text(), QStringLiteral("我的收藏 (1)"));
    // Ctrl and a click choose one more row; they do not open it.
    favourite("1");
    ui(*w).listTabs->setCurrentWidget(f.page);
    QCOMPARE(grid->model()->rowCount(), 2);
    const QString shown = ui(*w).poemGroup->title();
    grid->setCurrentIndex(grid->model()->index(0, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      grid->visualRect(grid->model()->index(1, 1)).center());
    QCOMPARE(grid->selectionModel()->selectedRows().size(), 2);
    QCOMPARE(ui(*w).poemGroup->title(), shown);
    // Ctrl+A and Delete: the folder empties.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_Delete);
    QCOMPARE(worksIn(QStringLiteral("我的收藏")), QList<qint64>{});
    QCOMPARE(action(w.get(), "favouriteAction")->text(), QStringLiteral("收藏本诗"));
}

// The popup menu of a favourite: 打开, 移到… each other folder, 从收藏中删除, and which
// folders hold it.
void TestFavouritesManaged::theMenuMovesAndRemoves() {
    for (const char *id : {"1", "2"})
        favourite(id);
    addFolder(QStringLiteral("唐诗"));
    addFolder(QStringLiteral("宋词"));
    showPage();
    const Page f(*w);
    QMenu *menu = rightClick(f.favourites, 0, "favouriteRowsMenu");
    QCOMPARE(action(menu, "openFavouriteAction")->text(), QStringLiteral("打开"));
    QCOMPARE(action(menu, "removeFavouritesAction")->text(), QStringLiteral("从收藏中删除"));
    QCOMPARE(action(menu, "favouriteRowFoldersNote")->text(),
             QStringLiteral("所在收藏夹：我的收藏"));
    auto *moveTo = Controls::find<QMenu>(menu, "moveToMenu");
    QCOMPARE(moveTo->title(), QStringLiteral("移到…"));
    QStringList targets;
    for (const QAction *to : moveTo->actions())
        targets.append(to->text());
    targets.sort();
    QStringList expected = {QStringLiteral("唐诗"), QStringLiteral("宋词")};
    expected.sort();
    QCOMPARE(targets, expected); // the other folders, not the one shown
    const qint64 first = f.favourites->model()->index(0, 0).data().toLongLong();
    for (QAction *to : moveTo->actions()) {
        if (to->text() == QStringLiteral("唐诗"))
            to->trigger();
    }
    menu->close();
    QCOMPARE(worksIn(QStringLiteral("唐诗")), QList<qint64>{first});
    QCOMPARE(f.favourites->model()->rowCount(), 1);
    // 打开 from the menu shows the poem.
    menu = rightClick(f.favourites, 0, "favouriteRowsMenu");
    const QString title = f.favourites->model()->index(0, 1).data().toString();
    action(menu, "openFavouriteAction")->trigger();
    menu->close();
    QVERIFY(ui(*w).poemGroup->title().endsWith(title));
    menu = rightClick(f.favourites, 0, "favouriteRowsMenu");
    action(menu, "removeFavouritesAction")->trigger();
    menu->close();
    QCOMPARE(worksIn(QStringLiteral("我的收藏")), QList<qint64>{});
    QCOMPARE(worksIn(QStringLiteral("唐诗")), QList<qint64>{first});
}

// Rows dragged onto a folder move there; onto the folder they are in, nothing happens.
void TestFavouritesManaged::draggingOntoAFolderMovesThere() {
    for (const char *id : {"1", "2", "3"})
        favourite(id);
    addFolder(QStringLiteral("宋词"));
    showPage();
    const Page f(*w);
    const qint64 from = folderNamed(QStringLiteral("我的收藏"));
    const auto dropOn = [&](int row, const QByteArray &carried) {
        QMimeData data;
        data.setData(QStringLiteral("application/x-molan-favourites"), carried);
        const QPoint at = f.folders->visualItemRect(f.folders->item(row)).center();
        QWidget *viewport = f.folders->viewport();
        QDragEnterEvent enter(at, Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &enter);
        QDragMoveEvent move(at, Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &move);
        const bool taken = move.isAccepted();
        QDropEvent drop(at, Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(viewport, &drop);
        QCoreApplication::processEvents();
        return taken;
    };
    const int ci = f.folders->item(0)->text().startsWith(QStringLiteral("我的收藏")) ? 1 : 0;
    QVERIFY(!dropOn(1 - ci, QByteArray::number(from) + ";1,2"));
    QCOMPARE(worksIn(QStringLiteral("我的收藏")), (QList<qint64>{1, 2, 3}));
    QVERIFY(dropOn(ci, QByteArray::number(from) + ";1,3"));
    QCOMPARE(worksIn(QStringLiteral("宋词")), (QList<qint64>{1, 3}));
    QCOMPARE(worksIn(QStringLiteral("我的收藏")), QList<qint64>{2});
    QCOMPARE(f.favourites->model()->rowCount(), 1);
    // Other data is not taken.
    QMimeData text;
    text.setText(QStringLiteral("1,2"));
    QDragEnterEvent enter(f.folders->visualItemRect(f.folders->item(ci)).center(), Qt::MoveAction,
                          &text, Qt::LeftButton, {});
    QApplication::sendEvent(f.folders->viewport(), &enter);
    QVERIFY(!enter.isAccepted());
}

// A folder that holds poems asks, saying how many; "移到“我的收藏”" keeps them there.
// 我的收藏 itself cannot be deleted.
void TestFavouritesManaged::deletingAFolderCanKeepItsPoems() {
    addFolder(QStringLiteral("宋词"));
    favourite("1");
    showPage();
    const Page f(*w);
    chooseFolder(f, QStringLiteral("宋词"));
    for (const char *id : {"2", "3"})
        favourite(id);
    ui(*w).listTabs->setCurrentWidget(f.page);
    chooseFolder(f, QStringLiteral("宋词"));
    QCOMPARE(worksIn(QStringLiteral("宋词")), (QList<qint64>{2, 3}));
    QMenu *menu = Controls::find<QMenu>(f.page, "favouritesMenu");
    QAction *remove = action(menu, "deleteFolderAction");
    QStringList boxes;
    boxes = fixture::answerBoxes([&] { remove->trigger(); }, QMessageBox::Yes);
    QCOMPARE(boxes, QStringList{"确认|收藏夹“宋词”中有 2 首作品。删除收藏夹时，要把这些作品移到"
                                "“我的收藏”，还是一起删除？"});
    QCOMPARE(folderNamed(QStringLiteral("宋词")), 0);
    QCOMPARE(worksIn(QStringLiteral("我的收藏")), (QList<qint64>{1, 2, 3}));
    QCOMPARE(f.folders->count(), 1);
    QCOMPARE(f.folders->item(0)->text(), QStringLiteral("我的收藏 (3)"));
    // The menu offers no deletion of 我的收藏.
    QTest::mouseClick(f.folders->viewport(), Qt::RightButton, {},
                      f.folders->visualItemRect(f.folders->item(0)).center());
    const QPoint onDefault = f.folders->visualItemRect(f.folders->item(0)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, onDefault,
                            f.folders->viewport()->mapToGlobal(onDefault));
    QApplication::sendEvent(f.folders->viewport(), &event);
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(!remove->isEnabled());
    menu->close();
}

// The history has its heading; an entry is removed with Delete or the menu, the whole
// history cleared after a box; it is not read again while the pointer is over it.
void TestFavouritesManaged::theHistoryIsManagedToo() {
    for (const char *id : {"1", "2", "3"})
        clickWork(*w, id);
    favourite("2");
    showPage();
    const Page f(*w);
    QCOMPARE(f.historyHeading->text(), QStringLiteral("最近阅读"));
    QVERIFY(f.historyHeading->isVisible());
    QVERIFY(f.historyHeading->geometry().bottom() < f.history->geometry().top());
    QCOMPARE(fixture::column(f.history, 0), (QStringList{"2", "3", "1"}));
    // Delete on the chosen entry.
    f.history->setFocus();
    f.history->setCurrentIndex(f.history->model()->index(1, 1));
    QTest::keyClick(f.history, Qt::Key_Delete);
    QCOMPARE(fixture::column(f.history, 0), (QStringList{"2", "1"}));
    // The menu's removal.
    QMenu *menu = rightClick(f.history, 1, "historyMenu");
    QCOMPARE(action(menu, "removeHistoryAction")->text(), QStringLiteral("从阅读记录中删除"));
    action(menu, "removeHistoryAction")->trigger();
    menu->close();
    QCOMPARE(fixture::column(f.history, 0), QStringList{"2"});
    // A poem opened with the pointer over the history: its rows stay until it leaves.
    clickWork(*w, "3");
    ui(*w).listTabs->setCurrentWidget(f.page);
    QCOMPARE(fixture::column(f.history, 0), (QStringList{"3", "2"}));
    QTest::mouseMove(f.history->viewport(), f.history->viewport()->rect().center());
    QTRY_VERIFY(f.history->underMouse());
    f.favourites->setFocus();
    f.favourites->setCurrentIndex(f.favourites->model()->index(0, 1));
    QTest::keyClick(f.favourites, Qt::Key_Return); // opens 2 from the favourites
    QCOMPARE(fixture::column(f.history, 0), (QStringList{"3", "2"}));
    QTest::mouseMove(f.folders->viewport(), f.folders->viewport()->rect().center());
    QTRY_COMPARE(fixture::column(f.history, 0), (QStringList{"2", "3"}));
    // Clearing asks first.
    menu = rightClick(f.history, 0, "historyMenu");
    QStringList boxes;
    boxes = fixture::answerBoxes([&] { action(menu, "clearAllHistoryAction")->trigger(); },
                                 QMessageBox::No);
    QCOMPARE(boxes, QStringList{"确认|确定要清除全部阅读记录吗？"});
    QCOMPARE(f.history->model()->rowCount(), 2);
    menu = rightClick(f.history, 0, "historyMenu");
    fixture::answerBoxes([&] { action(menu, "clearAllHistoryAction")->trigger(); },
                         QMessageBox::Yes);
    QCOMPARE(f.history->model()->rowCount(), 0);
    // The favourites stay.
    QCOMPARE(worksIn(QStringLiteral("我的收藏")), QList<qint64>{2});
}

QTEST_MAIN(TestFavouritesManaged)
#include "tst_favouritesmanaged.moc"
