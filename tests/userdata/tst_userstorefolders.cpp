// Managing favourites in the store: moving them between folders, removing several, the
// folders a poem is in, deleting a folder and keeping its poems, removing history entries.
#include "base/apperror.h"
#include "userdata/userstore.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Whether any folder holds the work, as the poem pane asks.
bool held(UserStore &store, qint64 work) {
    return !store.foldersHolding(work).isEmpty();
}

KeptPoem poem(qint64 id) {
    const QByteArray n = QByteArray::number(id);
    return {id, "title" + n, "author" + n, "dynasty", "line" + n};
}

// The ids a list holds, in its order, and the dates added or opened.
QList<qint64> ids(Query &list) {
    while (!list.allRowsRead())
        list.fetchBlock();
    QList<qint64> out;
    for (int row = 0; row < list.recordCount(); ++row)
        out.append(list.value(row, 0).toLongLong());
    return out;
}

QList<qint64> inFolder(UserStore &store, qint64 folder) {
    store.listFavourites(folder);
    QList<qint64> out = ids(store.favouritesList());
    std::sort(out.begin(), out.end());
    return out;
}

QStringList names(const QList<UserStore::Folder> &folders) {
    QStringList out;
    for (const UserStore::Folder &folder : folders)
        out.append(folder.name);
    return out;
}

} // namespace

class TestUserStoreFolders : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void movingBetweenFolders();
    void removingSeveral();
    void foldersHoldingAPoem();
    void deletingAFolderKeepsItsPoems();
    void removingFromTheHistory();

  private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<UserStore> m_store;
    qint64 m_default = 0, m_ci = 0, m_shi = 0;
};

void TestUserStoreFolders::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_store = std::make_unique<UserStore>(m_dir->filePath(QStringLiteral("store.sqlite")));
    m_store->open();
    m_default = m_store->defaultFolder();
    m_ci = m_store->addFolder(QStringLiteral("宋词"));
    m_shi = m_store->addFolder(QStringLiteral("唐诗"));
}

void TestUserStoreFolders::movingBetweenFolders() {
    UserStore &store = *m_store;
    store.addFavourite(m_shi, poem(2)); // in 唐诗 first
    QTest::qWait(5);
    for (const qint64 id : {1, 2, 3})
        store.addFavourite(m_ci, poem(id));
    store.listFavourites(m_shi);
    const QByteArray addedToShi = store.favouritesList().value(0, 4);
    store.moveFavourites(m_ci, m_shi, {1, 2});
    QCOMPARE(inFolder(store, m_ci), QList<qint64>{3});
    QCOMPARE(inFolder(store, m_shi), (QList<qint64>{1, 2}));
    // 2 was in 唐诗 already: there once, with the date it was added there.
    store.listFavourites(m_shi);
    QCOMPARE(store.favouritesList().recordCount(), 2);
    for (int row = 0; row < 2; ++row) {
        if (store.favouritesList().value(row, 0) == "2")
            QCOMPARE(store.favouritesList().value(row, 4), addedToShi);
    }
    // Into the same folder: nothing changes.
    store.moveFavourites(m_shi, m_shi, {1});
    QCOMPARE(inFolder(store, m_shi), (QList<qint64>{1, 2}));
    // Into a folder that is gone: said, nothing moved.
    const qint64 gone = store.addFolder(QStringLiteral("旧"));
    store.deleteFolder(gone);
    QVERIFY_THROWS_EXCEPTION(AppError, store.moveFavourites(m_shi, gone, {1, 2}));
    QCOMPARE(inFolder(store, m_shi), (QList<qint64>{1, 2}));
}

void TestUserStoreFolders::removingSeveral() {
    UserStore &store = *m_store;
    for (const qint64 id : {1, 2, 3})
        store.addFavourite(m_ci, poem(id));
    store.addFavourite(m_shi, poem(2));
    store.removeFavourites(m_ci, {1, 2});
    QCOMPARE(inFolder(store, m_ci), QList<qint64>{3});
    // Out of that folder only.
    QCOMPARE(inFolder(store, m_shi), QList<qint64>{2});
    QVERIFY(held(store, 2));
    QVERIFY(!held(store, 1));
}

void TestUserStoreFolders::foldersHoldingAPoem() {
    UserStore &store = *m_store;
    QVERIFY(store.foldersHolding(7).isEmpty());
    store.addFavourite(m_ci, poem(7));
    store.addFavourite(m_shi, poem(7));
    store.addFavourite(m_default, poem(7));
    // 我的收藏 first, then by name, as the folders are listed.
    QStringList expected = {QStringLiteral("唐诗"), QStringLiteral("宋词")};
    std::sort(expected.begin(), expected.end());
    expected.prepend(QStringLiteral("我的收藏"));
    QCOMPARE(names(store.foldersHolding(7)), expected);
    store.removeFavourite(m_shi, 7);
    QVERIFY(!names(store.foldersHolding(7)).contains(QStringLiteral("唐诗")));
}

void TestUserStoreFolders::deletingAFolderKeepsItsPoems() {
    UserStore &store = *m_store;
    store.addFavourite(m_default, poem(1));
    store.addFavourite(m_ci, poem(1));
    store.addFavourite(m_ci, poem(2));
    store.deleteFolderKeepingPoems(m_ci);
    QVERIFY(!names(store.folders()).contains(QStringLiteral("宋词")));
    QCOMPARE(inFolder(store, m_default), (QList<qint64>{1, 2}));
    QCOMPARE(store.folders().first().poems, 2);
    // The default folder stays, and keeps its poems.
    store.deleteFolderKeepingPoems(m_default);
    QCOMPARE(store.defaultFolder(), m_default);
    QCOMPARE(inFolder(store, m_default), (QList<qint64>{1, 2}));
    // Deleting with the poems takes them.
    store.addFavourite(m_shi, poem(3));
    store.deleteFolder(m_shi);
    QVERIFY(!held(store, 3));
}

void TestUserStoreFolders::removingFromTheHistory() {
    UserStore &store = *m_store;
    for (const qint64 id : {1, 2, 3, 4}) {
        store.recordOpened(poem(id));
        QTest::qWait(2);
    }
    store.removeFromHistory({2, 4});
    store.listHistory();
    QCOMPARE(ids(store.historyList()), (QList<qint64>{3, 1}));
    store.removeFromHistory({9});
    store.listHistory();
    QCOMPARE(ids(store.historyList()), (QList<qint64>{3, 1}));
}

QTEST_MAIN(TestUserStoreFolders)
#include "tst_userstorefolders.moc"
