// How many works the catalogue holds, as the window's caption says it: the figure the
// builder stores, and a catalogue built before it still counted.
#include "buildconfig.h"
#include "catalogue/connection.h"
#include "service/catalogue.h"
#include "tests/common/fixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestWorkCount : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void builderStoresTheCount();
    void storedCountIsReadNotCounted();
    void olderCatalogueIsCounted();

  private:
    qint64 countOfWorks();
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestWorkCount::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    fixture::copyCatalogue(m_dir->path());
    QDir::setCurrent(m_dir->path());
}

qint64 TestWorkCount::countOfWorks() {
    Catalogue catalogue;
    catalogue.openContent();
    catalogue.openIndex();
    return catalogue.workCount();
}

void TestWorkCount::builderStoresTheCount() {
    Connection index(QStringLiteral("sici.idb"));
    index.setEncryptionKey(buildconfig::catalogueKey);
    const QStringList counted = fixture::rows(index, "select count(*) from sici");
    QCOMPARE(fixture::rows(index, "select n from sici_count"), counted);
    QCOMPARE(QString::number(countOfWorks()), counted.value(0));
}

// The caption's figure is the stored one, not a count of the rows: with a work taken out
// of the middle by hand (the last id still the stored figure) it is still read.
void TestWorkCount::storedCountIsReadNotCounted() {
    fixture::execSql(QStringLiteral("sici.idb"), buildconfig::catalogueKey,
                     "delete from sici where id = 5");
    QCOMPARE(countOfWorks(), 24);
}

void TestWorkCount::olderCatalogueIsCounted() {
    Connection index(QStringLiteral("sici.idb"));
    index.setEncryptionKey(buildconfig::catalogueKey);
    const qint64 counted = fixture::rows(index, "select count(*) from sici").value(0).toLongLong();
    index.close();
    fixture::execSql(QStringLiteral("sici.idb"), buildconfig::catalogueKey,
                     "drop table sici_count");
    QVERIFY(counted > 0);
    QCOMPARE(countOfWorks(), counted);
}

QTEST_GUILESS_MAIN(TestWorkCount)
#include "tst_workcount.moc"
