#pragma once

#include <QByteArray>
#include <QList>

// Where a value is in a JSON text, for messages that name the line of the file.
namespace jsonline {

// One step down from the root: a member by its key, or an element of an array by its index.
struct Step {
    QByteArray key;
    qsizetype index = -1;
};

// The line, from 1, on which the value at path begins in json (a text that parses); where a
// key is given twice, its last value. 0 where there is no such value.
int lineOf(const QByteArray &json, const QList<Step> &path);

} // namespace jsonline
