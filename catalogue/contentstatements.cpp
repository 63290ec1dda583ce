/*
 * Builds SQL text for the content file and runs none of it; the strings go to a Connection or
 * Statement. Some values are written into the text as quoted literals or decimal numbers, others
 * stay parameters, so that one prepared statement can be reset and bound again, as textsMatching
 * does for each id.
 */
#include "catalogue/contentstatements.h"

#include "catalogue/schema.h"
#include "catalogue/sqltext.h"

#include <QString> // joining with +

namespace contentsql {

namespace {

// The tables and columns of the statements (catalogue/schema.h).
const QByteArray works = schema::content::works.name;
const QByteArray idColumn = schema::id;
const QByteArray textColumn = schema::text;

// The '%' signs go on before quoting, so they stand inside the literal; quoting leaves wildcards
// in the text active.
QByteArray contains(const QByteArray &text) {
    return sqltext::literal('%' + text + '%');
}

} // namespace

// Negative means KiB: 65536 KiB is 64 MiB. As an opening statement it runs after the size set for
// setCacheWholeFile, and replaces it.
QList<QByteArray> openingStatements() {
    return {"PRAGMA cache_size = -65536"};
}

QByteArray displayRequest(const QByteArray &id) {
    // sqltext::literal gives exactly '123' for an id of digits.
    return "SELECT * FROM " + works + " where " + idColumn + '=' + sqltext::literal(id) +
           " limit 1";
}

QByteArray contentHits(const QByteArray &text) {
    return "select " + idColumn + " from " + works + " where " + textColumn + " like " +
           contains(text);
}

QByteArray textById() {
    return "select " + textColumn + " from " + works + " where " + idColumn + " = ?";
}

QByteArray pairIds(quint32 pair) {
    return QByteArray("select ") + schema::pairIds + " from " + schema::content::pairs.name +
           " where " + schema::pair + " = " + QByteArray::number(pair);
}

// With no join condition the two single rows multiply: 1 x 1 gives one row, 1 x 0 none.
QByteArray twoPairIdsBound() {
    const QByteArray pairs = schema::content::pairs.name;
    return QByteArray("select a.") + schema::pairIds + ", b." + schema::pairIds + " from " + pairs +
           " a, " + pairs + " b where a." + schema::pair + " = ? and b." + schema::pair + " = ?";
}

QByteArray pairsBridging() {
    // pair is the table's rowid: SQLite seeks x·b by it for every a·x of the range.
    const QByteArray pairs = schema::content::pairs.name;
    // SQLite gives &, << and | equal rank, left to right. With a·x = 0xB0A1C4E3 and ?3 = 0xBAC3,
    // the low half 0xC4E3 moves up and the key sought is 0xC4E3BAC3. ?3 must fit 16 bits, or it
    // would alter x.
    return QByteArray("select a.") + schema::pairIds + ", b." + schema::pairIds + " from " + pairs +
           " a join " + pairs + " b on b." + schema::pair + " = (a." + schema::pair +
           " & 65535) << 16 | ?3 where a." + schema::pair + " between ?1 and ?2";
}

// Keys 65536 to 196607, whose upper 16 bits are 1 or 2; a result without a row means none is held.
QByteArray anySingleByteNeighbourRow() {
    return QByteArray("select 1 from ") + schema::content::pairs.name + " where " + schema::pair +
           " >= " + QByteArray::number(0x10000) + " and " + schema::pair + " < " +
           QByteArray::number(0x30000) + " limit 1";
}

// Below 65536 the upper 16 bits are zero, so this range never overlaps the one above.
QByteArray anyCharacterRow() {
    return QByteArray("select 1 from ") + schema::content::pairs.name + " where " + schema::pair +
           " < " + QByteArray::number(0x10000) + " limit 1";
}

QByteArray workTones(qint64 id) {
    return QByteArray("select ") + schema::workTones + " from " + schema::content::tones.name +
           " where " + schema::id + " = " + QByteArray::number(id);
}

QByteArray characterTones() {
    return QByteArray("select ") + schema::character + ", " + schema::characterTone + " from " +
           schema::content::characterTones.name;
}

QByteArray texts() {
    return "select " + textColumn + " from " + works;
}

} // namespace contentsql
