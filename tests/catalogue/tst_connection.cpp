#include "base/apperror.h"
#include "base/gbk.h"
#include "buildconfig.h"
#include "catalogue/connection.h"
#include "catalogue/query.h"
#include "service/listmodel.h"
#include "tests/common/fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

namespace {

QString openError(Connection &connection) {
    try {
        connection.open();
    } catch (const AppError &error) {
        return error.message();
    }
    return {};
}

const QByteArray numbers100 = "with recursive n(i) as (select 1 union all select i+1 from n where "
                              "i<100) select i, null as z from n";

} // namespace

class TestConnection : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void missingFileIsReportedAndNotCreated();
    void badFiles_data();
    void badFiles();
    void lockedFileFailsAtOnce();
    void indexOpensWithKey();
    void likeStepsThroughGbkCharacters();
    void rowsAreReadInBlocks_data();
    void rowsAreReadInBlocks();
    void modelAnnouncesOnlyRowsRead();
    void valuesOfEveryLengthReadBack();
    void fieldByName();
    void failingStatementLeavesQueryClosed();
    void readingLeavesFilesUnchanged();

  private:
    QTemporaryDir m_dir;
};

void TestConnection::init() {
    QVERIFY(m_dir.isValid());
    fixture::copyCatalogue(m_dir.path());
    QDir::setCurrent(m_dir.path());
}

void TestConnection::missingFileIsReportedAndNotCreated() {
    Connection connection(QStringLiteral("nothere.idb"));
    QCOMPARE(openError(connection), QStringLiteral("Database \"nothere.idb\" does not exist"));
    QVERIFY(!connection.isOpen());
    QVERIFY(!QFile::exists(QStringLiteral("nothere.idb")));
}

void TestConnection::badFiles_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QString>("error");
    const QString notADatabase = QStringLiteral("file is encrypted or is not a database");
    QTest::newRow("wrong key") << "sici.idb" << QByteArray("abcd1234567Z") << notADatabase;
    QTest::newRow("encrypted file without key") << "sici.idb" << QByteArray() << notADatabase;
    QTest::newRow("text file") << "text.dbf" << QByteArray() << notADatabase;
    QTest::newRow("truncated encrypted file")
        << "truncated.idb" << QByteArray(buildconfig::catalogueKey)
        << QStringLiteral("database disk image is malformed");
}

void TestConnection::badFiles() {
    QFETCH(QString, file);
    QFETCH(QByteArray, key);
    QFETCH(QString, error);
    {
        QFile text(QStringLiteral("text.dbf"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write(QByteArray(4096, 'x'));
    }
    {
        QFile whole(QStringLiteral("sici.idb"));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        QFile part(QStringLiteral("truncated.idb"));
        QVERIFY(part.open(QIODevice::WriteOnly));
        part.write(whole.read(1500));
    }
    Connection connection(file);
    connection.setEncryptionKey(key);
    QCOMPARE(openError(connection), error);
    QVERIFY(!connection.isOpen());
}

void TestConnection::lockedFileFailsAtOnce() {
    sqlite3 *other = nullptr;
    QCOMPARE(sqlite3_open("sici.dbf", &other), SQLITE_OK);
    QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    Connection connection(QStringLiteral("sici.dbf"));
    QCOMPARE(openError(connection), QStringLiteral("database is locked"));

    // Opened before the lock, a statement fails at once too, and the query stays closed.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    connection.open();
    QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    Query query(connection);
    query.setSql("select id from sici");
    QVERIFY_THROWS_EXCEPTION(AppError, query.open());
    QVERIFY(!query.isActive());
    sqlite3_close(other);
}

void TestConnection::indexOpensWithKey() {
    Connection connection(QStringLiteral("sici.idb"));
    connection.setEncryptionKey(buildconfig::catalogueKey);
    connection.setCacheWholeFile(true);
    connection.open();
    Query query(connection);
    // An id given as quoted text finds the work whose integer id it names.
    query.setSql(fixture::gbk(QStringLiteral("SELECT * FROM sici where id='5' limit 1")));
    query.open();
    QCOMPARE(query.recordCount(), 1);
    QCOMPARE(query.fieldByName("id"), QByteArray("5"));
    QCOMPARE(query.fieldByName("zz"), fixture::gbk(QStringLiteral("无名'氏")));
    // A Chinese alias comes back as the GBK bytes of the statement.
    query.close();
    query.setSql(fixture::gbk(QStringLiteral("select tm as 作品 from sici")));
    query.open();
    QCOMPARE(query.columnNames(), QList<QByteArray>{fixture::gbk(QStringLiteral("作品"))});
}

void TestConnection::likeStepsThroughGbkCharacters() {
    Connection connection(QStringLiteral("sici.dbf"));
    connection.open();
    Query query(connection);
    query.setSql(fixture::gbk(QStringLiteral("select id from sici where nr like '%明月%'")));
    query.open();
    QList<QByteArray> ids;
    for (; !query.eof(); query.next())
        ids.append(query.fieldByName("id"));
    QCOMPARE(ids, (QList<QByteArray>{"1", "5", "7", "8", "21"}));

    // The built-in LIKE would take 李_ as 李 plus one byte; ours takes one character.
    query.close();
    query.setSql(fixture::gbk(QStringLiteral("select 'x' where '李白' like '李__'")));
    query.open();
    QCOMPARE(query.recordCount(), 0);
}

void TestConnection::rowsAreReadInBlocks_data() {
    QTest::addColumn<bool>("forwardOnly");
    QTest::newRow("kept") << false;
    QTest::newRow("forward only") << true;
}

void TestConnection::rowsAreReadInBlocks() {
    QFETCH(bool, forwardOnly);
    Connection connection(QStringLiteral(":memory:"));
    Query query(connection);
    query.setForwardOnly(forwardOnly);
    query.setSql(numbers100);
    query.open();
    QCOMPARE(query.recordCount(), Query::blockSize);
    QVERIFY(!query.allRowsRead());
    QCOMPARE(query.fieldByName("i"), QByteArray("1"));
    QCOMPARE(query.fieldByName("z"), QByteArray()); // null reads as empty text

    int walked = 0;
    QByteArray last;
    for (; !query.eof(); query.next()) {
        ++walked;
        last = query.fieldByName("I"); // names match regardless of letter case
        QCOMPARE(last, QByteArray::number(walked));
    }
    QCOMPARE(walked, 100);
    QCOMPARE(last, QByteArray("100"));
    QCOMPARE(query.fieldByName("i"), QByteArray()); // past the end
    QVERIFY(query.allRowsRead());

    query.close();
    QCOMPARE(query.recordCount(), 0);
    QVERIFY(query.eof());
}

void TestConnection::modelAnnouncesOnlyRowsRead() {
    Connection connection(QStringLiteral(":memory:"));
    Query query(connection);
    ListModel model(query);
    query.setSql(numbers100);
    query.open();
    QCOMPARE(model.rowCount(), 25);
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("i"));
    QVERIFY(model.canFetchMore({}));
    model.fetchMore({});
    QCOMPARE(model.rowCount(), 50);
    QCOMPARE(model.rawValue(49, 0), QByteArray("50"));
    while (model.canFetchMore({}))
        model.fetchMore({});
    QCOMPARE(model.rowCount(), 100);
    query.close();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.columnCount(), 0);
}

// Each value is kept after a header whose size changes at lengths of 64, 8,192 and
// 1,048,576 bytes; whole numbers are kept as numbers, up to where they no longer fit and
// are kept as text. Every row is read back out of order once the whole result is kept.
void TestConnection::valuesOfEveryLengthReadBack() {
    const QList<int> lengths{0, 1, 63, 64, 127, 128, 8191, 8192, 1048575, 1048576, 2097152};
    const QList<QByteArray> numbers{"0",
                                    "-1",
                                    "4611686018427387903",
                                    "4611686018427387904",
                                    "-4611686018427387904",
                                    "-4611686018427387905",
                                    "9223372036854775807",
                                    "-9223372036854775808"};
    const int rows = 3 * Query::blockSize + 4;
    Connection connection(QStringLiteral(":memory:"));
    Query query(connection);
    ListModel model(query);
    QByteArray numberCases = "case i % " + QByteArray::number(numbers.size()) + " ";
    for (int c = 0; c < numbers.size(); ++c)
        numberCases += "when " + QByteArray::number(c) + " then " + numbers[c] + " ";
    QByteArray lengthCases = "case i % " + QByteArray::number(lengths.size()) + " ";
    for (int c = 0; c < lengths.size(); ++c)
        lengthCases +=
            "when " + QByteArray::number(c) + " then " + QByteArray::number(lengths[c]) + " ";
    query.setSql("with recursive n(i) as (select 0 union all select i+1 from n where i<" +
                 QByteArray::number(rows - 1) +
                 ") select -i as k, replace(substr(hex(zeroblob(l)), 1, l), '0', "
                 "char(65 + i % 26)) as t, case when i % 7 = 0 then null else 'a' || char(0) "
                 "|| 'b' end as z, " +
                 numberCases + "end as n from (select i, " + lengthCases + "end as l from n)");
    query.open();
    model.fetchAll();
    QCOMPARE(model.rowCount(), rows);
    for (int row = rows - 1; row >= 0; --row) {
        QCOMPARE(model.rawValue(row, 0), QByteArray::number(-row));
        const QByteArray text = model.rawValue(row, 1);
        QCOMPARE(text.size(), lengths[row % lengths.size()]);
        QCOMPARE(text, QByteArray(text.size(), char('A' + row % 26)));
        QCOMPARE(model.rawValue(row, 2), row % 7 == 0 ? QByteArray() : QByteArray("a\0b", 3));
        QCOMPARE(model.rawValue(row, 3), numbers[row % numbers.size()]);
    }
}

void TestConnection::fieldByName() {
    Connection connection(QStringLiteral(":memory:"));
    Query own(connection);
    own.setSql("select 1 as a");
    own.open();
    QVERIFY_THROWS_EXCEPTION(AppError, own.fieldByName("b"));
    try {
        own.fieldByName("b");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), QStringLiteral("Field 'b' not found"));
    }
    Query slot(connection, QStringLiteral("uq4"));
    slot.setSql("select 1 as a");
    slot.open();
    try {
        slot.fieldByName("b");
        QFAIL("no error");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), QStringLiteral("uq4: Field 'b' not found"));
    }
}

void TestConnection::failingStatementLeavesQueryClosed() {
    Connection connection(QStringLiteral("sici.dbf"));
    Query query(connection);
    query.setSql("select nosuch from sici");
    try {
        query.open();
        QFAIL("no error");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), QStringLiteral("no such column: nosuch"));
    }
    QVERIFY(!query.isActive());
    QCOMPARE(query.recordCount(), 0);
    QVERIFY(connection.isOpen()); // opening the query opened the connection
}

void TestConnection::readingLeavesFilesUnchanged() {
    const QByteArray index = fixture::fileHash(QStringLiteral("sici.idb"));
    const QByteArray content = fixture::fileHash(QStringLiteral("sici.dbf"));
    {
        Connection c1(QStringLiteral("sici.idb"));
        c1.setEncryptionKey(buildconfig::catalogueKey);
        Connection c2(QStringLiteral("sici.dbf"));
        Query a(c1), b(c2);
        a.setSql("select * from sici");
        b.setSql("select * from sici");
        a.open();
        b.open();
    }
    QCOMPARE(fixture::fileHash(QStringLiteral("sici.idb")), index);
    QCOMPARE(fixture::fileHash(QStringLiteral("sici.dbf")), content);
}

QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
