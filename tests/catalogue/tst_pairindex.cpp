// The content search through the index of characters and pairs against the plain statement
// over every text and against like as its rules say it: the same ids in the same order, or
// no answer (the plain statement runs).
#include "catalogue/connection.h"
#include "catalogue/pairindex.h"
#include "catalogue/query.h"
#include "catalogue/schema.h"
#include "catalogue/sqltext.h"
#include "tests/common/fixture.h"
#include "tests/common/referencelike.h"

#include <QRandomGenerator>
#include <QTest>
#include <sqlite3.h>

namespace {

std::vector<qint64> plainHits(Connection &db, const QByteArray &term) {
    Query query(db);
    query.setSql("select id from sici where nr like " + sqltext::literal('%' + term + '%'));
    query.open();
    std::vector<qint64> ids;
    for (; !query.eof(); query.next())
        ids.push_back(query.fieldByName("id").toLongLong());
    return ids;
}

// The ids of the texts (work 1 first) that like as its rules say it matches with %term%.
std::vector<qint64> referenceHits(const QList<QByteArray> &texts, const QByteArray &term) {
    std::vector<qint64> ids;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        if (reference::like('%' + term + '%', texts[i]))
            ids.push_back(i + 1);
    }
    return ids;
}

// Every text of a content database, work 1 first (the fixture's ids run from 1 on).
QList<QByteArray> textsOf(Connection &db) {
    Query texts(db);
    texts.setSql("select id, nr from sici order by id");
    texts.open();
    QList<QByteArray> out;
    for (; !texts.eof(); texts.next()) {
        while (out.size() + 1 < texts.fieldByName("id").toLongLong())
            out.append(QByteArray("\xFF\xFF")); // no work: matched by no term of the tests
        out.append(texts.fieldByName("nr"));
    }
    return out;
}

enum class Rows { PairsAndCharacters, PairsOnly };

// A content database of these texts with its pair index, as the builder writes it; or as a
// builder before the characters' rows wrote it.
void fill(Connection &db, const QList<QByteArray> &texts, Rows rows = Rows::PairsAndCharacters) {
    db.execute("create table sici(id integer primary key, nr text)");
    std::vector<const QByteArray *> pointers;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        db.execute("insert into sici values(" + QByteArray::number(i + 1) + ", " +
                   sqltext::literal(texts[i]) + ")");
        pointers.push_back(&texts[i]);
    }
    db.execute(QByteArray("create table ") + schema::content::pairs.name +
               "(pair integer primary key, ids blob)");
    for (const auto &[pair, ids] : pairindex::tableRows(pointers)) {
        if (rows == Rows::PairsOnly && pair < 0x10000)
            continue;
        db.execute(QByteArray("insert into ") + schema::content::pairs.name + " values(" +
                   QByteArray::number(pair) + ", x'" + ids.toHex() + "')");
    }
}

} // namespace

class TestPairIndex : public QObject {
    Q_OBJECT
  private slots:
    void idsRoundTrip();
    void sameHitsAsEveryText_data();
    void sameHitsAsEveryText();
    void sameRowsOnOneThreadOrMany();
    void fixtureTexts();
    void wildcardsAndSingleCharacters_data();
    void wildcardsAndSingleCharacters();
    void oneCharacterBetween_data();
    void oneCharacterBetween();
    void storedHitsOfOneKey_data();
    void storedHitsOfOneKey();
    void catalogueWithPairsOnly_data();
    void catalogueWithPairsOnly();
    void catalogueWithoutTheIndex();
};

void TestPairIndex::idsRoundTrip() {
    const std::vector<qint64> ids = {1, 2, 127, 128, 129, 16383, 16384, 419448, 4000000000LL};
    QCOMPARE(pairindex::decodeIds(pairindex::encodeIds(ids)), ids);
    QCOMPARE(pairindex::decodeIds({}), std::vector<qint64>{});
}

void TestPairIndex::sameHitsAsEveryText_data() {
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<QList<QByteArray>>("pieces");
    // Characters that share bytes (C3 F7 and F7 C3 make F7 C3 across a boundary), lone
    // lead bytes that pair with the next byte, 0x80 and 0xFF standing alone, ASCII between
    // characters, a trail byte equal to '_'.
    QTest::newRow("characters") << 1u
                                << QList<QByteArray>{"\xC3\xF7", "\xD4\xC2", "\xF7\xC3", "\xC3\xC3",
                                                     "\xB4\xBA"};
    QTest::newRow("lone and edge bytes")
        << 2u << QList<QByteArray>{"\xC3\xF7", "\xC3", "\x80", "\xFF", "\xD4\xC2", "\x81\x5F"};
    QTest::newRow("ASCII between")
        << 3u << QList<QByteArray>{"\xC3\xF7", "\xD4\xC2", "a", "A", "%", "_", "\xF7\xC3", " "};
    // Terms of one character, and characters with wildcards between and beside them.
    QTest::newRow("wildcards") << 4u << QList<QByteArray>{"\xC3\xF7", "\xD4\xC2", "\xBB\xA8", "_",
                                                          "%",        "\xC3",     "b"};
}

// The table is built in shards of keys side by side: whatever their number, the same rows in
// key order, each key once (sameHitsAsEveryText checks the rows against the texts).
void TestPairIndex::sameRowsOnOneThreadOrMany() {
    QRandomGenerator random(45);
    const QList<QByteArray> pieces = {"\xC3\xF7", "\xD4\xC2", "\xF7\xC3", "a", "\xBB\xA8", " "};
    QList<QByteArray> texts;
    for (int i = 0; i < 500; ++i) {
        QByteArray text;
        for (int n = static_cast<int>(random.bounded(10)); n > 0; --n)
            text += pieces[random.bounded(static_cast<int>(pieces.size()))];
        texts.append(text);
    }
    std::vector<const QByteArray *> pointers;
    for (const QByteArray &text : std::as_const(texts))
        pointers.push_back(&text);
    const auto alone = pairindex::tableRows(pointers, 1);
    QVERIFY(alone.size() > 20);
    for (std::size_t k = 1; k < alone.size(); ++k)
        QVERIFY(alone[k - 1].first < alone[k].first);
    for (const int threads : {2, 3, 7, 16})
        QCOMPARE(pairindex::tableRows(pointers, threads), alone);
}

void TestPairIndex::sameHitsAsEveryText() {
    QFETCH(quint32, seed);
    QFETCH(QList<QByteArray>, pieces);
    QRandomGenerator random(seed);
    const auto text = [&](int least, int most) {
        QByteArray out;
        for (int n = least + static_cast<int>(random.bounded(most - least + 1)); n > 0; --n)
            out += pieces[random.bounded(static_cast<int>(pieces.size()))];
        return out;
    };
    QList<QByteArray> texts;
    for (int i = 0; i < 300; ++i)
        texts.append(text(0, 12));
    Connection db(QStringLiteral(":memory:"));
    fill(db, texts);
    int answered = 0;
    for (int i = 0; i < 2000; ++i) {
        const QByteArray term = text(1, 4);
        const std::optional<std::vector<qint64>> fast = pairindex::hits(db, term);
        QCOMPARE(fast.has_value(), pairindex::narrows(term));
        if (pairindex::canAnswer(term))
            QVERIFY(fast.has_value());
        if (!fast)
            continue;
        ++answered;
        QVERIFY2(*fast == plainHits(db, term), term.toHex(' ').constData());
        // The slow reference on every fourth term keeps the test quick.
        if (i % 4 == 0)
            QVERIFY2(*fast == referenceHits(texts, term), term.toHex(' ').constData());
    }
    QVERIFY(answered > 50); // the index was tried
}

// Every two- and three-character run of the fixture's texts, and runs that occur nowhere.
void TestPairIndex::fixtureTexts() {
    Connection db(fixture::catalogueDir() + QStringLiteral("/sici.dbf"));
    Query texts(db);
    texts.setSql("select nr from sici");
    texts.open();
    QList<QByteArray> terms = {
        fixture::gbk(QStringLiteral("明月")), fixture::gbk(QStringLiteral("春风又绿")),
        fixture::gbk(QStringLiteral("月明")), fixture::gbk(QStringLiteral("龘龘"))};
    for (; !texts.eof(); texts.next()) {
        const QByteArray nr = texts.fieldByName("nr");
        for (qsizetype at = 0; at + 6 <= nr.size(); at += 2) {
            terms.append(nr.mid(at, 4));
            terms.append(nr.mid(at, 6));
        }
    }
    int answered = 0;
    for (const QByteArray &term : std::as_const(terms)) {
        if (const std::optional<std::vector<qint64>> fast = pairindex::hits(db, term)) {
            ++answered;
            QVERIFY2(*fast == plainHits(db, term), term.toHex(' ').constData());
        }
    }
    QVERIFY(answered > 100);
}

// Terms of the real kind on the fixture's texts: one character, a wildcard between or
// beside characters, and terms no index narrows.
void TestPairIndex::wildcardsAndSingleCharacters_data() {
    QTest::addColumn<QString>("term");
    QTest::addColumn<bool>("narrowed");
    QTest::newRow("one character") << QStringLiteral("月") << true;
    QTest::newRow("one character, in no text") << QStringLiteral("龘") << true;
    QTest::newRow("a character either side of one") << QStringLiteral("月_花") << true;
    QTest::newRow("the same character apart") << QStringLiteral("人_人") << true;
    QTest::newRow("a pair, then any two") << QStringLiteral("明月__") << true;
    QTest::newRow("anything between") << QStringLiteral("不%。") << true;
    QTest::newRow("a character after one") << QStringLiteral("_风") << true;
    QTest::newRow("a letter beside it") << QStringLiteral("a月") << true;
    QTest::newRow("a percent alone") << QStringLiteral("%") << false;
    QTest::newRow("letters") << QStringLiteral("ab") << false;
    QTest::newRow("underscores") << QStringLiteral("__") << false;
}

void TestPairIndex::wildcardsAndSingleCharacters() {
    QFETCH(QString, term);
    QFETCH(bool, narrowed);
    Connection db(fixture::catalogueDir() + QStringLiteral("/sici.dbf"));
    const QByteArray bytes = fixture::gbk(term);
    const std::optional<std::vector<qint64>> fast = pairindex::hits(db, bytes);
    QCOMPARE(fast.has_value(), narrowed);
    if (fast)
        QCOMPARE(*fast, referenceHits(textsOf(db), bytes));
}

// A term that is one character or one pair alone: its works as the index stores them, the
// same as every text's like gives; any other term is left to hits().
void TestPairIndex::storedHitsOfOneKey_data() {
    QTest::addColumn<QByteArray>("term");
    QTest::addColumn<bool>("stored");
    QTest::newRow("one character") << fixture::gbk(QStringLiteral("月")) << true;
    QTest::newRow("one character, in no text") << fixture::gbk(QStringLiteral("龘")) << true;
    QTest::newRow("a pair") << fixture::gbk(QStringLiteral("明月")) << true;
    QTest::newRow("a pair in no text") << fixture::gbk(QStringLiteral("月明")) << true;
    QTest::newRow("three characters") << fixture::gbk(QStringLiteral("明月光")) << false;
    QTest::newRow("characters apart") << fixture::gbk(QStringLiteral("月_花")) << false;
    QTest::newRow("a letter beside it") << fixture::gbk(QStringLiteral("a月")) << false;
    QTest::newRow("a wildcard after it") << fixture::gbk(QStringLiteral("月%")) << false;
    QTest::newRow("a lone lead byte") << QByteArray("\xC3") << false;
    QTest::newRow("a character and a lone lead byte") << QByteArray("\xD4\xC2\xC3") << false;
    QTest::newRow("letters") << QByteArray("ab") << false;
}

void TestPairIndex::storedHitsOfOneKey() {
    QFETCH(QByteArray, term);
    QFETCH(bool, stored);
    Connection db(fixture::catalogueDir() + QStringLiteral("/sici.dbf"));
    const std::optional<QByteArray> ids = pairindex::storedHits(db, term);
    QCOMPARE(ids.has_value(), stored);
    if (ids)
        QCOMPARE(pairindex::decodeIds(*ids), referenceHits(textsOf(db), term));
}

// A '_' between two characters, narrowed by the pairs through the character between: that
// character double-byte, a single byte (a letter, a line break, a lone lead byte), or none.
void TestPairIndex::oneCharacterBetween_data() {
    QTest::addColumn<QString>("term");
    QTest::newRow("one between") << QStringLiteral("月_花");
    QTest::newRow("after a pair") << QStringLiteral("明月_花");
    QTest::newRow("twice") << QStringLiteral("月_花_月");
    QTest::newRow("two between") << QStringLiteral("月__花");
    QTest::newRow("the same character") << QStringLiteral("月_月");
    QTest::newRow("more than two") << QStringLiteral("月_花_月_花");
}

void TestPairIndex::oneCharacterBetween() {
    QFETCH(QString, term);
    const QList<QByteArray> texts = {fixture::gbk(QStringLiteral("月明花")),
                                     fixture::gbk(QStringLiteral("月花")),
                                     fixture::gbk(QStringLiteral("花月明")),
                                     fixture::gbk(QStringLiteral("明月a花")),
                                     fixture::gbk(QStringLiteral("月\n花月")),
                                     fixture::gbk(QStringLiteral("月明明花")),
                                     fixture::gbk(QStringLiteral("月明\n花")),
                                     fixture::gbk(QStringLiteral("明月,花x月")),
                                     fixture::gbk(QStringLiteral("月")) + "\xC3" +
                                         fixture::gbk(QStringLiteral("花")),
                                     fixture::gbk(QStringLiteral("月月月")),
                                     fixture::gbk(QStringLiteral("月明花\n月,花"))};
    Connection db(QStringLiteral(":memory:"));
    fill(db, texts);
    const QByteArray bytes = fixture::gbk(term);
    const std::optional<std::vector<qint64>> fast = pairindex::hits(db, bytes);
    QVERIFY(fast.has_value());
    QCOMPARE(*fast, referenceHits(texts, bytes));
    QVERIFY(!fast->empty());
}

// A catalogue built before the characters' rows: its pairs still narrow a term that has
// one, and a term of characters apart reads every text.
void TestPairIndex::catalogueWithPairsOnly_data() {
    QTest::addColumn<QByteArray>("term");
    QTest::addColumn<bool>("narrowed");
    QTest::newRow("one character") << QByteArray("\xC3\xF7") << false;
    QTest::newRow("characters apart") << QByteArray("\xC3\xF7_\xD4\xC2") << false;
    QTest::newRow("a pair and a character apart")
        << QByteArray("\xC3\xF7\xD4\xC2%\xBB\xA8") << true;
    QTest::newRow("a pair") << QByteArray("\xC3\xF7\xD4\xC2") << true;
}

void TestPairIndex::catalogueWithPairsOnly() {
    QFETCH(QByteArray, term);
    QFETCH(bool, narrowed);
    const QList<QByteArray> texts = {"\xC3\xF7\xD4\xC2\xBB\xA8", "\xC3\xF7\xBB\xA8\xD4\xC2",
                                     "\xC3\xF7\xD4\xC2", "\xBB\xA8\xC3\xF7\xD4\xC2",
                                     "\xC3\xF7"
                                     "a"
                                     "\xD4\xC2"};
    Connection db(QStringLiteral(":memory:"));
    fill(db, texts, Rows::PairsOnly);
    const std::optional<std::vector<qint64>> fast = pairindex::hits(db, term);
    QCOMPARE(fast.has_value(), narrowed);
    if (fast)
        QCOMPARE(*fast, referenceHits(texts, term));
    // A character alone has no row of its own here; a pair has.
    const std::optional<QByteArray> stored = pairindex::storedHits(db, term);
    QCOMPARE(stored.has_value(), term.size() == 4 && narrowed);
    if (stored)
        QCOMPARE(pairindex::decodeIds(*stored), referenceHits(texts, term));
}

void TestPairIndex::catalogueWithoutTheIndex() {
    Connection db(QStringLiteral(":memory:"));
    db.execute("create table sici(id integer primary key, nr text)");
    QVERIFY(!pairindex::hits(db, fixture::gbk(QStringLiteral("明月"))).has_value());
    QVERIFY(!pairindex::storedHits(db, fixture::gbk(QStringLiteral("明月"))).has_value());
}

QTEST_GUILESS_MAIN(TestPairIndex)
#include "tst_pairindex.moc"
