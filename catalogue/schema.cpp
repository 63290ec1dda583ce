/*
 * Turns a Table's column list into SQL text. Names and types go in unquoted, so they must already
 * stand as valid SQL.
 */
#include "catalogue/schema.h"

#include <QString> // joining with +

namespace schema {

QByteArray definition(const Table &table) {
    QByteArray out(table.name);
    out += '(';
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if (i > 0)
            out += ", ";
        out += table.columns[i].name;
        out += ' ';
        out += table.columns[i].type;
    }
    out += ')';
    return out;
}

QByteArray create(const Table &table) {
    return QByteArray("CREATE TABLE ") + definition(table) + ';';
}

// Each column gets one '?', so column i takes bind parameter i + 1: stagingColumns gives "INSERT
// INTO tmpid(id) VALUES (?)".
QByteArray insert(const Table &table) {
    QByteArray names;
    QByteArray values;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if (i > 0) {
            names += ", ";
            values += ", ";
        }
        names += table.columns[i].name;
        values += '?';
    }
    return QByteArray("INSERT INTO ") + table.name + '(' + names + ") VALUES (" + values + ')';
}

} // namespace schema
