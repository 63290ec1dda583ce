// Favourites, history, the 收藏 page, export and import, and the settings the user makes,
// through the window.
#include "app/mainwindow.h"
#include "base/gbk.h"
#include "service/settings.h"
#include "tests/common/controls.h"
#include "tests/common/fixture.h"
#include "tests/common/smalldisk.h"
#include "tests/common/windowfixture.h"
#include "userdata/exchange.h"
#include "userdata/userstore.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

namespace {

// The 收藏 page's controls, once it is there.
struct FavouriteControls {
    explicit FavouriteControls(const QWidget &window)
        : page(Controls::find<QWidget>(&window, "favouritesPage")),
          folders(Controls::find<QListWidget>(page, "favouriteFolders")),
          favourites(Controls::find<DataGrid>(page, "favouritesGrid")),
          history(Controls::find<DataGrid>(page, "historyGrid")),
          menu(Controls::find<QMenu>(page, "favouritesMenu")) {}
    QWidget *page;
    QListWidget *folders;
    DataGrid *favourites, *history;
    QMenu *menu;
};

QAction *action(const QWidget &window, const char *name) {
    return Controls::find<QAction>(&window, name);
}

QByteArray bytesOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void pressCtrl(QWidget &window, Qt::Key key) {
    pressKeys(window, key, Qt::ControlModifier);
}

} // namespace

class TestFavourites : public WindowFixture {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void aNewUserSeesTheDesignedWindow();
    void ctrlDAddsAndRemovesTheShownPoem();
    void thePageListsFoldersFavouritesAndHistory();
    void anotherCopysChangesShowWhenThePageIsShown();
    void historyRowsStayWhileTheListIsUsed();
    void foldersAreMadeRenamedAndDeleted();
    void exportAndImportThroughTheWindow();
    void aStoreThatCannotBeHadIsSaidOnce();
    void aStoreThatCannotBeWrittenIsShownAndExported();
    void aFullDiskAtStartLosesNoFavourite_data();
    void aFullDiskAtStartLosesNoFavourite();
    void textSizeIsKept();
    void ctrlFSelectsTheQuickSearchText();
};

void TestFavourites::init() {
    makeCatalogueFolder(); // a user of their own for each case: data and settings
    QVERIFY(openWindow());
}

void TestFavourites::cleanup() {
    closeWindow();
}

void TestFavourites::aNewUserSeesTheDesignedWindow() {
    QCOMPARE(ui(*w).listTabs->count(), 3);
    QVERIFY(!w->findChild<QWidget *>(QStringLiteral("favouritesPage")));
    QCOMPARE(ui(*w).poemView->font().pixelSize(), 16);
    QVERIFY(!action(*w, "favouriteAction")->isEnabled()); // no poem shown yet
    // Reading does not make the page appear.
    clickWork(*w, "1");
    QCOMPARE(ui(*w).listTabs->count(), 3);
}

void TestFavourites::ctrlDAddsAndRemovesTheShownPoem() {
    clickWork(*w, "1");
    QAction *favourite = action(*w, "favouriteAction");
    QVERIFY(favourite->isEnabled());
    QCOMPARE(favourite->text(), QStringLiteral("收藏本诗"));
    pressCtrl(*w, Qt::Key_D);
    QCOMPARE(favourite->text(), QStringLiteral("取消收藏"));
    // The first favourite brings the 收藏 page, after the three it always has.
    QCOMPARE(ui(*w).listTabs->count(), 4);
    QCOMPARE(ui(*w).listTabs->tabText(3), QStringLiteral("收藏"));
    QCOMPARE(ui(*w).listTabs->widget(3)->accessibleName(), QStringLiteral("收藏"));
    {
        UserStore store(UserStore::defaultPath());
        QCOMPARE(store.foldersHolding(1).size(), 1);
    }
    favourite->trigger(); // the menu item does what Ctrl+D does
    QCOMPARE(favourite->text(), QStringLiteral("收藏本诗"));
    UserStore store(UserStore::defaultPath());
    QVERIFY(store.foldersHolding(1).isEmpty());
    // The page stays, here and at the next start.
    QVERIFY(openWindow());
    QCOMPARE(ui(*w).listTabs->count(), 4);
}

void TestFavourites::thePageListsFoldersFavouritesAndHistory() {
    for (const char *id : {"3", "1"}) {
        clickWork(*w, id);
        pressCtrl(*w, Qt::Key_D);
    }
    clickWork(*w, "2");
    action(*w, "favouritesPageAction")->trigger();
    const FavouriteControls f(*w);
    QCOMPARE(ui(*w).listTabs->currentWidget(), f.page);
    QCOMPARE(f.folders->accessibleName(), QStringLiteral("收藏夹列表"));
    QCOMPARE(f.favourites->accessibleName(), QStringLiteral("收藏列表"));
    QCOMPARE(f.history->accessibleName(), QStringLiteral("最近阅读列表"));
    QCOMPARE(f.folders->count(), 1);
    QCOMPARE(f.folders->item(0)->text(), QStringLiteral("我的收藏 (2)"));
    QCOMPARE(fixture::titles(f.favourites),
             (QStringList{"id", "作品", "作者", "朝代", "收藏时间"}));
    QCOMPARE(fixture::column(f.favourites, 1), (QStringList{"静夜思", "登高"})); // newest first
    QCOMPARE(fixture::column(f.favourites, 2), (QStringList{"李白", "杜甫"}));
    QCOMPARE(fixture::column(f.history, 0), (QStringList{"2", "1", "3"}));
    QVERIFY(f.favourites->isColumnHidden(0));

    // A click shows the poem as a click in any list does.
    clickRow(f.favourites, 1);
    QCOMPARE(ui(*w).poemGroup->title(), QStringLiteral("杜甫 : 登高"));
    QCOMPARE(fixture::column(f.history, 0), (QStringList{"3", "2", "1"}));
}

void TestFavourites::anotherCopysChangesShowWhenThePageIsShown() {
    clickWork(*w, "1");
    pressCtrl(*w, Qt::Key_D);
    showPageQuietly(*w, 1);
    {
        UserStore other(UserStore::defaultPath()); // another copy of the reader
        other.addFavourite(other.defaultFolder(),
                           {3, fixture::gbk("登高"), fixture::gbk("杜甫"), fixture::gbk("唐"), {}});
    }
    ui(*w).listTabs->setCurrentIndex(3);
    QCOMPARE(fixture::column(FavouriteControls(*w).favourites, 1), (QStringList{"登高", "静夜思"}));
}

void TestFavourites::historyRowsStayWhileTheListIsUsed() {
    for (const char *id : {"1", "2", "3"})
        clickWork(*w, id);
    action(*w, "favouritesPageAction")->trigger();
    const FavouriteControls f(*w);
    const QStringList ids = fixture::column(f.history, 0);
    QCOMPARE(ids, (QStringList{"3", "2", "1"}));
    const QStringList titles = fixture::column(f.history, 1);
    const QStringList authors = fixture::column(f.history, 2);
    // Clicking up the list: each click opens the poem of the row clicked.
    for (const int row : {2, 1}) {
        clickRow(f.history, row);
        QCOMPARE(ui(*w).poemGroup->title(), authors[row] + " : " + titles[row]);
        QCOMPARE(fixture::column(f.history, 0), ids);
    }
    // Brought to the front again, it shows the order of reading.
    showPageQuietly(*w, 1);
    ui(*w).listTabs->setCurrentIndex(3);
    QCOMPARE(fixture::column(f.history, 0), (QStringList{"2", "1", "3"}));
}

void TestFavourites::foldersAreMadeRenamedAndDeleted() {
    action(*w, "favouritesPageAction")->trigger();
    const FavouriteControls f(*w);
    const auto answerInput = [](const QString &text, const std::function<void()> &run) {
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [text] {
            if (auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget())) {
                dialog->setTextValue(text);
                dialog->accept();
            }
        });
        timer.start();
        run();
    };
    answerInput("宋词", [&] { action(*w, "newFolderAction")->trigger(); });
    QCOMPARE(f.folders->count(), 2);
    QCOMPARE(f.folders->currentItem()->text(), QStringLiteral("宋词 (0)"));
    // A name longer than a person types is refused, and said.
    const QStringList refused = fixture::answerBoxes([&] {
        answerInput(QString(101, u'词'), [&] { action(*w, "newFolderAction")->trigger(); });
    });
    QCOMPARE(refused, QStringList{"警告|收藏夹名字超过 100 个字，没有改动。"});
    QCOMPARE(f.folders->count(), 2);
    // A poem added now goes to the folder chosen.
    clickWork(*w, "1");
    pressCtrl(*w, Qt::Key_D);
    ui(*w).listTabs->setCurrentIndex(3);
    QCOMPARE(f.folders->currentItem()->text(), QStringLiteral("宋词 (1)"));
    answerInput("唐诗", [&] { action(*w, "renameFolderAction")->trigger(); });
    QCOMPARE(f.folders->currentItem()->text(), QStringLiteral("唐诗 (1)"));
    // Deleting a folder that holds poems asks first, saying how many and where they may
    // go; "取消" keeps it, "一起删除" takes its poems with it.
    QCOMPARE(
        fixture::answerBoxes([&] { action(*w, "deleteFolderAction")->trigger(); },
                             QMessageBox::Cancel),
        QStringList{"确认|收藏夹“唐诗”中有 1 首作品。删除收藏夹时，要把这些作品移到“我的收藏”，"
                    "还是一起删除？"});
    QCOMPARE(f.folders->count(), 2);
    fixture::answerBoxes([&] { action(*w, "deleteFolderAction")->trigger(); }, QMessageBox::No);
    QCOMPARE(f.folders->count(), 1);
    QCOMPARE(action(*w, "favouriteAction")->text(), QStringLiteral("收藏本诗"));
    // Clearing the history asks too.
    fixture::answerBoxes([&] { action(*w, "clearHistoryAction")->trigger(); }, QMessageBox::Yes);
    QCOMPARE(f.history->model()->rowCount(), 0);
}

void TestFavourites::exportAndImportThroughTheWindow() {
    clickWork(*w, "1");
    pressCtrl(*w, Qt::Key_D);
    clickWork(*w, "3");
    UserStore(UserStore::defaultPath()).addFolder(QStringLiteral("宋词")); // stays empty
    action(*w, "favouritesPageAction")->trigger();
    const QString file = m_dir->filePath(QStringLiteral("export.json"));
    QStringList boxes;
    fixture::answerFileDialog(file, [&] {
        boxes = fixture::answerBoxes([&] { action(*w, "exportAction")->trigger(); });
    });
    QCOMPARE(boxes, QStringList{"提示|已导出 1 条收藏、2 条阅读记录到 " +
                                QDir::toNativeSeparators(file) + "。"});

    // Into a new store: the same content. A poem this catalogue lacks is named, not dropped.
    exchange::Contents contents = exchange::fromJson(bytesOf(file));
    QCOMPARE(contents.folders, (QStringList{"宋词", "我的收藏"}));
    contents.entries.append({{77, fixture::gbk("不存在的诗"), fixture::gbk("无名"), {}, {}},
                             QStringLiteral("我的收藏"),
                             1700000000000});
    QFile edited(file);
    QVERIFY(edited.open(QIODevice::WriteOnly | QIODevice::Truncate));
    edited.write(exchange::toJson(contents.entries, contents.folders));
    edited.close();
    w.reset();
    QVERIFY(QDir(m_dir->filePath(QStringLiteral("data"))).removeRecursively());
    QVERIFY(openWindow());
    action(*w, "favouritesPageAction")->trigger();
    fixture::answerFileDialog(file, [&] {
        boxes = fixture::answerBoxes([&] { action(*w, "importAction")->trigger(); });
    });
    const QString missing = "\n诗库中找不到以下 1 首作品，没有导入：\n无名 : 不存在的诗";
    QCOMPARE(boxes, QStringList{"提示|新增 1 条收藏、2 条阅读记录。" + missing});
    const FavouriteControls f(*w);
    QCOMPARE(fixture::column(f.favourites, 1), QStringList{"静夜思"});
    QCOMPARE(fixture::column(f.history, 0), (QStringList{"3", "1"}));
    QCOMPARE(f.folders->count(), 2); // the empty folder came back
    QCOMPARE(f.folders->item(1)->text(), QStringLiteral("宋词 (0)"));

    // The same file again: nothing new, and said so.
    fixture::answerFileDialog(file, [&] {
        boxes = fixture::answerBoxes([&] { action(*w, "importAction")->trigger(); });
    });
    QCOMPARE(boxes,
             QStringList{"提示|新增 0 条收藏、0 条阅读记录，另有 1 条收藏、2 条阅读记录原已存在。" +
                         missing});

    // A damaged file: one message, nothing changed.
    QVERIFY(edited.open(QIODevice::WriteOnly | QIODevice::Truncate));
    edited.write("{\"format\": \"molanyinyuan-userdata\", \"version\": 1, \"favour");
    edited.close();
    fixture::answerFileDialog(file, [&] {
        boxes = fixture::answerBoxes([&] { action(*w, "importAction")->trigger(); });
    });
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].startsWith("错误|"), qPrintable(boxes[0]));
    QVERIFY2(boxes[0].endsWith("没有导入任何内容。"), qPrintable(boxes[0])); // one full stop
    QCOMPARE(fixture::column(f.favourites, 1), QStringList{"静夜思"});
}

void TestFavourites::aStoreThatCannotBeHadIsSaidOnce() {
    w.reset();
    // The data folder is a file: no store can be made there, not even by root.
    QFile blocker(m_dir->filePath(QStringLiteral("data")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(openWindow());
    QStringList boxes = fixture::answerBoxes([&] { clickWork(*w, "1"); });
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].startsWith("错误|无法打开收藏与阅读记录"), qPrintable(boxes[0]));
    QCOMPARE(ui(*w).poemGroup->title(), QStringLiteral("李白 : 静夜思")); // reading goes on
    boxes = fixture::answerBoxes([&] {
        clickWork(*w, "3");
        pressCtrl(*w, Qt::Key_D);
    });
    QCOMPARE(boxes, QStringList{});
    QCOMPARE(ui(*w).poemGroup->title(), QStringLiteral("杜甫 : 登高"));

    // With the 收藏 page shown as well: no box for each press, one for what is asked of it.
    boxes = fixture::answerBoxes([&] {
        action(*w, "favouritesPageAction")->trigger();
        pressCtrl(*w, Qt::Key_D);
        pressCtrl(*w, Qt::Key_D);
    });
    QCOMPARE(boxes, QStringList{});
    QCOMPARE(FavouriteControls(*w).favourites->model()->rowCount(), 0);
    for (const char *asked : {"exportAction", "importAction"}) {
        boxes = fixture::answerBoxes([&] { action(*w, asked)->trigger(); });
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].startsWith("错误|收藏与阅读记录无法打开（无法创建文件夹 ") &&
                     boxes[0].endsWith(asked == QByteArrayView("exportAction")
                                           ? "），没有可以导出的内容。"
                                           : "），没有导入任何内容。"),
                 qPrintable(boxes[0]));
    }
}

void TestFavourites::aStoreThatCannotBeWrittenIsShownAndExported() {
    RUN_AS_PLAIN_USER(QStringLiteral("aStoreThatCannotBeWrittenIsShownAndExported"));
    w.reset();
    const QString folder = QFileInfo(UserStore::defaultPath()).path();
    {
        UserStore store(UserStore::defaultPath());
        const KeptPoem poem{
            1, fixture::gbk("静夜思"), fixture::gbk("李白"), fixture::gbk("唐"), {}};
        store.addFavourite(store.defaultFolder(), poem);
        store.recordOpened(poem);
    }
    // The folder of the store can be read, not written: the store's log cannot be made.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    const auto unlock = qScopeGuard([&] {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    QVERIFY(openWindow());
    QStringList boxes = fixture::answerBoxes([&] { clickWork(*w, "3"); });
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(
        boxes[0].startsWith("错误|无法打开收藏与阅读记录") &&
            boxes[0].endsWith("已有的收藏与阅读记录可以查看和导出，但这次运行中的改动不会保存。"),
        qPrintable(boxes[0]));

    // What the store holds is listed; 收藏本诗 says in the status strip why it does nothing.
    action(*w, "favouritesPageAction")->trigger();
    const FavouriteControls f(*w);
    QCOMPARE(fixture::column(f.favourites, 1), QStringList{"静夜思"});
    QCOMPARE(fixture::column(f.history, 0), QStringList{"1"});
    boxes = fixture::answerBoxes([&] {
        for (int press = 0; press < 3; ++press)
            pressCtrl(*w, Qt::Key_D);
    });
    QCOMPARE(boxes, QStringList{});
    QCOMPARE(Controls::find<QLabel>(w.get(), "statusNote")->toolTip(),
             QStringLiteral("收藏与阅读记录无法打开，没有改动"));

    // It can be exported; an import says why it cannot be, before a file is asked for.
    const QString file = m_dir->filePath(QStringLiteral("export.json"));
    fixture::answerFileDialog(file, [&] {
        boxes = fixture::answerBoxes([&] { action(*w, "exportAction")->trigger(); });
    });
    QCOMPARE(boxes, QStringList{"提示|已导出 1 条收藏、1 条阅读记录到 " +
                                QDir::toNativeSeparators(file) + "。"});
    const exchange::Contents exported = exchange::fromJson(bytesOf(file));
    QCOMPARE(exported.titles, (QStringList{"静夜思", "静夜思"}));
    boxes = fixture::answerBoxes([&] { action(*w, "importAction")->trigger(); });
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].startsWith("错误|收藏与阅读记录无法打开（") &&
                 boxes[0].endsWith("），没有导入任何内容。"),
             qPrintable(boxes[0]));
    QCOMPARE(fixture::column(f.favourites, 1), QStringList{"静夜思"});

    // A change asked for on the page: asked, then refused in one box, nothing lost.
    boxes = fixture::answerBoxes([&] { action(*w, "clearHistoryAction")->trigger(); },
                                 QMessageBox::Yes);
    QCOMPARE(boxes.size(), 2);
    QVERIFY2(boxes[1].startsWith("墨澜吟苑|收藏与阅读记录无法打开（") &&
                 boxes[1].endsWith("），没有改动."),
             qPrintable(boxes[1]));
    QCOMPARE(fixture::column(f.history, 0), QStringList{"1"});
}

void TestFavourites::aFullDiskAtStartLosesNoFavourite_data() {
    QTest::addColumn<bool>("damaged");
    QTest::newRow("a sound store") << false;
    QTest::newRow("a damaged store") << true;
}

void TestFavourites::aFullDiskAtStartLosesNoFavourite() {
    QFETCH(bool, damaged);
    w.reset();
    // The user's data on a file system of 256 KiB, full after one favourite.
    SmallDisk disk(m_dir->filePath(QStringLiteral("data")), 256);
    if (!disk.cannotMount().isEmpty())
        QSKIP(qPrintable(disk.cannotMount()));
    const QString path = UserStore::defaultPath();
    {
        UserStore store(path);
        store.addFavourite(
            store.defaultFolder(),
            {1, fixture::gbk("静夜思"), fixture::gbk("李白"), fixture::gbk("唐"), {}});
    }
    if (damaged) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        file.write(QByteArray(100, 'x'));
    }
    const QByteArray before = fixture::fileHash(path);
    QVERIFY(disk.fill());

    QVERIFY(openWindow());
    const QStringList boxes = fixture::answerBoxes([&] { clickWork(*w, "3"); });
    QCOMPARE(ui(*w).poemGroup->title(), QStringLiteral("杜甫 : 登高")); // reading goes on
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes[0].startsWith("错误|无法打开收藏与阅读记录"), qPrintable(boxes[0]));
    const QStringList aside = QDir(QFileInfo(path).path()).entryList({"*damaged*"}, QDir::Files);
    if (damaged) {
        // Set aside as it was, and said where.
        QCOMPARE(aside.size(), 1);
        const QString kept = QFileInfo(path).path() + u'/' + aside[0];
        QCOMPARE(fixture::fileHash(kept), before);
        QVERIFY2(boxes[0].contains("已原样保存为 " + QDir::toNativeSeparators(kept)),
                 qPrintable(boxes[0]));
        return;
    }
    QCOMPARE(aside, QStringList{});
    // Read as it is, and listed; nothing of it written.
    action(*w, "favouritesPageAction")->trigger();
    QCOMPARE(fixture::column(FavouriteControls(*w).favourites, 1), QStringList{"静夜思"});
    QCOMPARE(fixture::fileHash(path), before);

    // With room again, the next start finds the favourite where it was.
    w.reset();
    disk.free();
    QVERIFY(openWindow());
    action(*w, "favouritesPageAction")->trigger();
    QCOMPARE(fixture::column(FavouriteControls(*w).favourites, 1), QStringList{"静夜思"});
}

void TestFavourites::textSizeIsKept() {
    clickWork(*w, "1");
    pressCtrl(*w, Qt::Key_Equal);
    pressCtrl(*w, Qt::Key_Equal);
    QCOMPARE(ui(*w).poemView->font().pixelSize(), 20);
    QWheelEvent wheel(QPointF(10, 10), ui(*w).poemView->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(ui(*w).poemView->viewport(), &wheel);
    QCOMPARE(ui(*w).poemView->font().pixelSize(), 18);
    QVERIFY(openWindow());
    QCOMPARE(ui(*w).poemView->font().pixelSize(), 18);
    pressCtrl(*w, Qt::Key_0);
    QCOMPARE(ui(*w).poemView->font().pixelSize(), 16);
    QVERIFY(!userSettings().contains(QStringLiteral("poemTextPixels")));
    for (int i = 0; i < 30; ++i)
        pressCtrl(*w, Qt::Key_Minus);
    QCOMPARE(ui(*w).poemView->font().pixelSize(), 10); // no smaller than can be read
}

void TestFavourites::ctrlFSelectsTheQuickSearchText() {
    ui(*w).quickSearchBox->setText(QStringLiteral("明月"));
    ui(*w).poemView->setFocus();
    pressCtrl(*w, Qt::Key_F);
    QVERIFY(ui(*w).quickSearchBox->hasFocus());
    QCOMPARE(ui(*w).quickSearchBox->selectedText(), QStringLiteral("明月"));
}

QTEST_MAIN(TestFavourites)
#include "tst_favourites.moc"
