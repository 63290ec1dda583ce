// 本调作品: the catalogue's ci of a tune, on a catalogue the builder makes from the fixture
// data set with a few ci of its own.
#include "base/gbk.h"
#include "buildconfig.h"
#include "catalogue/connection.h"
#include "catalogue/query.h"
#include "pinyin/cipu.h"
#include "service/catalogue.h"
#include "service/tuneworks.h"
#include "tests/common/fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Ci the fixture has not: 李煜's 浪淘沙 of 54 characters (of 浪淘沙令), a 浪淘沙 quatrain of 28
// (the books' 浪淘沙), a 念奴娇 under another name, a 念奴娇 by its own, and one without a
// tune; and a poem titled like a tune, which is no ci.
const char tuneCi[] = R"([
 {"author": "李煜", "rhythmic": "浪淘沙",
  "paragraphs": ["帘外雨潺潺，春意阑珊。罗衾不耐五更寒。梦里不知身是客，一晌贪欢。",
                 "独自莫凭栏，无限江山。别时容易见时难。流水落花春去也，天上人间。"]},
 {"author": "刘禹锡", "rhythmic": "浪淘沙",
  "paragraphs": ["九曲黄河万里沙，浪淘风簸自天涯。如今直上银河去，同到牵牛织女家。"]},
 {"author": "苏轼", "rhythmic": "酹江月・念奴娇",
  "paragraphs": ["凭高眺远，见长空万里，云无留迹。"]},
 {"author": "苏轼", "rhythmic": "念奴娇",
  "paragraphs": ["大江东去，浪淘尽、千古风流人物。"]},
 {"author": "佚名", "rhythmic": "失调名",
  "paragraphs": ["春风又绿江南岸。"]}
])";
// 苏轼's 念奴娇 is far better known than his 酹江月.
const char tuneRank[] = R"([
 {"author": "苏轼", "rhythmic": "念奴娇", "baidu": 99999, "so360": 99999, "bing": 99999},
 {"author": "苏轼", "rhythmic": "酹江月・念奴娇", "baidu": 5, "so360": 5, "bing": 5}
])";
const char tunePoem[] = R"([
 {"author": "李白", "title": "念奴娇", "paragraphs": ["床前明月光，疑是地上霜。"]}
])";

bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestTuneWorks : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void tuneWorks_data();
    void tuneWorks();
    void inFameOrder();

  private:
    QTemporaryDir m_catalogue;
};

void TestTuneWorks::initTestCase() {
    QTemporaryDir data;
    QVERIFY(QProcess::execute(
                QStringLiteral("cp"),
                {QStringLiteral("-R"), QStringLiteral(FIXTURE_DATA_DIR "/."), data.path()}) == 0);
    QVERIFY(writeFile(data.filePath("songci/ci.song.1000.json"), tuneCi));
    QVERIFY(writeFile(data.filePath("quantangshi/poet.tang.2000.json"), tunePoem));
    QVERIFY(writeFile(data.filePath("rank/ci/ci.song.rank.1000.json"), tuneRank));
    QProcess build;
    build.start(QStringLiteral(SICI_BUILD_PATH), {data.path(), m_catalogue.path()});
    QVERIFY(build.waitForFinished(60000) && build.exitCode() == 0);
}

void TestTuneWorks::tuneWorks_data() {
    QTest::addColumn<QString>("tune");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("by its name and another")
        << "念奴娇" << QStringList{"酹江月·念奴娇·凭高眺远", "念奴娇·大江东去"};
    QTest::newRow("the kin of its length") << "浪淘沙令" << QStringList{"浪淘沙·帘外雨潺潺"};
    QTest::newRow("its own length") << "浪淘沙" << QStringList{"浪淘沙·九曲黄河万里沙"};
    QTest::newRow("whole in the fixture") << "水调歌头" << QStringList{"水调歌头·明月几时有"};
    QTest::newRow("none") << "雨霖铃" << QStringList{};
}

void TestTuneWorks::tuneWorks() {
    QFETCH(QString, tune);
    QFETCH(QStringList, titles);
    Connection index(m_catalogue.filePath("sici.idb"));
    index.setEncryptionKey(QByteArray(buildconfig::catalogueKey));
    index.open();
    Connection content(m_catalogue.filePath("sici.dbf"));
    content.open();
    const cipu::Tune *t = cipu::builtIn().tuneNamed(tune);
    QVERIFY(t);
    QStringList found;
    for (qint64 id : tuneworks::find(index, content, *t)) {
        Query title(index);
        title.setSql("select tm from sici where id = " + QByteArray::number(id));
        title.open();
        found.append(gbk::decode(title.fieldByName("tm")));
    }
    QCOMPARE(found, titles);
}

void TestTuneWorks::inFameOrder() {
    // The catalogue lists them as the content search lists its hits: by id, or with
    // 按热度排序 most famous first.
    const QString before = QDir::currentPath();
    QDir::setCurrent(m_catalogue.path());
    Catalogue catalogue;
    catalogue.openContent();
    catalogue.openIndex();
    const auto listed = [&] {
        QStringList titles;
        Query &results = catalogue.list(Catalogue::List::Results);
        while (!results.allRowsRead())
            results.fetchBlock();
        for (int row = 0; row < results.recordCount(); ++row)
            titles.append(gbk::decode(results.value(row, 1)));
        return titles;
    };
    QVERIFY(catalogue.tuneWorks(QStringLiteral("念奴娇")).found);
    QCOMPARE(listed(), (QStringList{"酹江月·念奴娇·凭高眺远", "念奴娇·大江东去"}));
    QVERIFY(catalogue.hasFame());
    catalogue.setFameOrder(true);
    catalogue.reorder();
    QCOMPARE(listed(), (QStringList{"念奴娇·大江东去", "酹江月·念奴娇·凭高眺远"}));
    QVERIFY(catalogue.tuneWorks(QStringLiteral("念奴娇")).found);
    QCOMPARE(listed(), (QStringList{"念奴娇·大江东去", "酹江月·念奴娇·凭高眺远"}));
    QVERIFY(!catalogue.tuneWorks(QStringLiteral("雨霖铃")).listed);
    QDir::setCurrent(before);
}

QTEST_GUILESS_MAIN(TestTuneWorks)
#include "tst_tuneworks.moc"
