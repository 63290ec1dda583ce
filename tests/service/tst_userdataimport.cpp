// Importing and exporting the user's data through the reader, with files a user may pick by
// mistake or on purpose: what is no file, titles of any length or with any character, ids
// of every size the store keeps, a file that names a poem twice, a disk that fills.
#include "base/apperror.h"
#include "service/library.h"
#include "service/listmodel.h"
#include "service/reader.h"
#include "tests/common/fixture.h"
#include "tests/common/smalldisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sys/stat.h>

namespace {

// One poem of an exchange file, its texts as JSON writes them (escapes allowed).
struct FilePoem {
    QByteArray id, title, author;
    QByteArray dynasty = "唐", firstLine = {};
};

// An exchange file with these favourites in 我的收藏 and no history.
QByteArray exchangeFile(const QList<FilePoem> &favourites) {
    QByteArray json = R"({"format": "molanyinyuan-userdata", "version": 1, "favourites": [)";
    for (qsizetype i = 0; i < favourites.size(); ++i) {
        const FilePoem &p = favourites[i];
        json += QByteArray(i ? ",\n" : "\n") +
                R"({"folder": "我的收藏", "added": "2026-12-16T12:00:00.000Z", "poem": {"id": )" +
                p.id + R"(, "title": ")" + p.title + R"(", "author": ")" + p.author +
                R"(", "dynasty": ")" + p.dynasty + R"(", "firstLine": ")" + p.firstLine + R"("}})";
    }
    return json + "\n], \"history\": []}\n";
}

QStringList column(ListModel &model, int c) {
    model.fetchAll();
    QStringList values;
    for (int row = 0; row < model.rowCount(); ++row)
        values.append(model.data(model.index(row, c)).toString());
    return values;
}

} // namespace

class TestUserDataImport : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void whatIsNoFileIsRefused_data();
    void whatIsNoFileIsRefused();
    void poemsNotFoundAreNamedShortly();
    void anyCharacterOfATitleIsLookedFor_data();
    void anyCharacterOfATitleIsLookedFor();
    void aPoemTwiceInTheFileCountsOnce();
    void aPoemReadTwiceInTheFileCountsOnce();
    void aPoemFoundIsKeptAsTheCatalogueHasIt();
    void anExportIsNoFifoOrDevice();
    void aDiskTooSmallForTheExportIsSaid();

  private:
    // Writes the file and imports it.
    QString import(const QByteArray &json);
    QStringList favourites();

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Reader> m_reader;
};

void TestUserDataImport::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    fixture::copyCatalogue(m_dir->path());
    QDir::setCurrent(m_dir->path());
    qputenv("XDG_DATA_HOME", m_dir->filePath(QStringLiteral("data")).toUtf8());
    m_reader = std::make_unique<Reader>();
    m_reader->openIndex();
    QVERIFY(m_reader->library().available());
}

void TestUserDataImport::cleanup() {
    m_reader.reset();
    QDir::setCurrent(QDir::tempPath());
    m_dir.reset();
}

QString TestUserDataImport::import(const QByteArray &json) {
    const QString path = m_dir->filePath(QStringLiteral("in.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(json) != json.size())
        return QStringLiteral("cannot write the file");
    file.close();
    return m_reader->library().importUserData(path, {});
}

QStringList TestUserDataImport::favourites() {
    const std::unique_ptr<ListModel> list(
        m_reader->library().listModel(Library::List::Favourites, nullptr));
    m_reader->library().listFavourites(m_reader->library().defaultFolder());
    return column(*list, 1);
}

void TestUserDataImport::whatIsNoFileIsRefused_data() {
    QTest::addColumn<QString>("kind");
    // A FIFO waits for a writer when opened; /dev/zero has size 0 and never ends.
    for (const char *kind : {"fifo", "/dev/zero", "link to /dev/zero", "folder"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

void TestUserDataImport::whatIsNoFileIsRefused() {
    QFETCH(QString, kind);
    const QString path = m_dir->filePath(QStringLiteral("in.json"));
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == QLatin1String("link to /dev/zero"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    const QString chosen = kind == QLatin1String("/dev/zero") ? kind : path;
    try {
        m_reader->library().importUserData(chosen, {});
        QFAIL("imported what is no file");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), QDir::toNativeSeparators(chosen) +
                                      " 不是普通文件，不是墨澜吟苑导出的文件，没有导入任何内容。");
    }
    QCOMPARE(favourites(), QStringList{});
}

void TestUserDataImport::poemsNotFoundAreNamedShortly() {
    // 30 poems the catalogue lacks, the first with a title of 3,000,000 characters and an
    // author of 1,000,000: each name is cut, and the list stops after 20.
    QList<FilePoem> poems{{"900", QByteArray(3'000'000, 'x'), QByteArray(1'000'000, 'y')}};
    for (int i = 1; i < 30; ++i)
        poems.append({QByteArray::number(900 + i), "无题" + QByteArray::number(i), "某"});
    const QString report = import(exchangeFile(poems));
    QStringList expected{"新增 0 条收藏、0 条阅读记录。", "诗库中找不到以下 30 首作品，没有导入：",
                         QString(40, u'y') + "… : " + QString(40, u'x') + "…"};
    for (int i = 1; i < 20; ++i)
        expected.append("某 : 无题" + QString::number(i));
    expected.append("…及另外 10 首");
    QCOMPARE(report.split(u'\n'), expected);
}

void TestUserDataImport::anyCharacterOfATitleIsLookedFor_data() {
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<QString>("named");
    // A NUL would cut a statement that quoted it; a quote would end its literal.
    QTest::newRow("NUL") << QByteArray("a\\u0000b") << QStringLiteral("某 : a\uFFFDb");
    QTest::newRow("quote and NUL") << QByteArray("'\\u0000'") << QStringLiteral("某 : '\uFFFD'");
    QTest::newRow("line break") << QByteArray("a\\nb") << QStringLiteral("某 : a\uFFFDb");
    // GBK has no 𠀀: the file's own character is named, not a question mark.
    QTest::newRow("outside GBK") << QByteArray("𠀀诗") << QStringLiteral("某 : 𠀀诗");
}

void TestUserDataImport::anyCharacterOfATitleIsLookedFor() {
    QFETCH(QByteArray, title);
    QFETCH(QString, named);
    const QString report = import(exchangeFile({{"900", title, "某"}, {"1", "静夜思", "李白"}}));
    QCOMPARE(report,
             "新增 1 条收藏、0 条阅读记录。\n诗库中找不到以下 1 首作品，没有导入：\n" + named);
    QCOMPARE(favourites(), QStringList{"静夜思"});
}

void TestUserDataImport::aPoemTwiceInTheFileCountsOnce() {
    // Once by its id, once by its title and author under an id of the largest size.
    const QByteArray twice = exchangeFile({{"1", "静夜思", "李白"},
                                           {"1", "静夜思", "李白"},
                                           {"9223372036854775807", "静夜思", "李白"}});
    QCOMPARE(import(twice), QStringLiteral("新增 1 条收藏、0 条阅读记录。"));
    QCOMPARE(import(twice),
             QStringLiteral("新增 0 条收藏、0 条阅读记录，另有 1 条收藏、0 条阅读记录原已存在。"));
    QCOMPARE(favourites(), QStringList{"静夜思"});
}

void TestUserDataImport::aPoemReadTwiceInTheFileCountsOnce() {
    // 静夜思 read twice, the later time first; then the same file again.
    const QByteArray twice = exchangeFile({}).replace(
        "\"history\": []",
        R"("history": [{"opened": "2026-12-16T12:05:00.000Z", "poem": {"id": 1, "title": "静夜思",)"
        R"( "author": "李白", "dynasty": "唐", "firstLine": ""}},)"
        R"({"opened": "2026-12-16T12:01:00.000Z", "poem": {"id": 1, "title": "静夜思",)"
        R"( "author": "李白", "dynasty": "唐", "firstLine": ""}}])");
    QCOMPARE(import(twice), QStringLiteral("新增 0 条收藏、1 条阅读记录。"));
    QCOMPARE(import(twice),
             QStringLiteral("新增 0 条收藏、0 条阅读记录，另有 0 条收藏、1 条阅读记录原已存在。"));
}

void TestUserDataImport::aPoemFoundIsKeptAsTheCatalogueHasIt() {
    // Found at its id by its title and author; its dynasty and first line are the file's
    // word only, here a million characters.
    const QByteArray huge(1'000'000, 'x');
    QCOMPARE(import(exchangeFile({{"1", "静夜思", "李白", huge, huge}})),
             QStringLiteral("新增 1 条收藏、0 条阅读记录。"));
    const std::unique_ptr<ListModel> list(
        m_reader->library().listModel(Library::List::Favourites, nullptr));
    m_reader->library().listFavourites(m_reader->library().defaultFolder());
    QCOMPARE(column(*list, 3), QStringList{"唐"});
    const QString out = m_dir->filePath(QStringLiteral("out.json"));
    m_reader->library().exportUserData(out);
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    QVERIFY2(written.contains("\"firstLine\": \"床前明月光，疑是地上霜。\""), written.constData());
    QVERIFY(!written.contains("xxx"));
}

void TestUserDataImport::anExportIsNoFifoOrDevice() {
    m_reader->showWork(1);
    m_reader->library().toggleFavourite(std::nullopt);
    // Opening a FIFO to write waits for a reader.
    const QString fifo = m_dir->filePath(QStringLiteral("out.json"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString &path : {fifo, QStringLiteral("/dev/null")}) {
        try {
            m_reader->library().exportUserData(path);
            QFAIL("exported into what is no file");
        } catch (const AppError &error) {
            QCOMPARE(error.message(),
                     QDir::toNativeSeparators(path) + QStringLiteral(" 不是普通文件，没有导出。"));
        }
    }
}

void TestUserDataImport::aDiskTooSmallForTheExportIsSaid() {
    // Room for a part of the file: the write fails after some of it went out.
    SmallDisk disk(m_dir->filePath(QStringLiteral("disk")), 64);
    if (!disk.cannotMount().isEmpty())
        QSKIP(qPrintable(disk.cannotMount()));
    // An export of some 30 KB: 100 folders of long names. The disk keeps 8 KiB free.
    for (int i = 0; i < 100; ++i)
        m_reader->library().addFolder(QString::number(i) + QString(97, u'诗'));
    QFile filler(m_dir->filePath(QStringLiteral("disk/filler")));
    QVERIFY(filler.open(QIODevice::WriteOnly));
    QCOMPARE(filler.write(QByteArray(56 * 1024, 'f')), 56 * 1024);
    filler.close();
    const QString path = m_dir->filePath(QStringLiteral("disk/收藏.json"));
    try {
        m_reader->library().exportUserData(path);
        QFAIL("an export onto a full disk was reported done");
    } catch (const AppError &error) {
        QCOMPARE(error.message(),
                 "无法写入 " + QDir::toNativeSeparators(path) + "：磁盘已满，没有导出。");
    }
}

QTEST_GUILESS_MAIN(TestUserDataImport)
#include "tst_userdataimport.moc"
