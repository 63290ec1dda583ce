#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// The texts of one poem across the collections: 全唐诗's 静夜思 (床前看月光) and
// 唐诗三百首's (床前明月光), 全唐诗's 渭城曲 and 唐诗三百首's 送元二使安西. Texts are one
// poem when they have one author and their characters differ in at most one in ten (at
// least one), counted as the fewest characters to change, add or drop to turn one into the
// other; punctuation, line breaks and notes in brackets do not count. Only texts that share
// their title, their first clause or their last clause are compared, and only texts of
// different collections are joined: a collection's own near-copies (史浩's 花舞 ci, which
// differ in the flower they name) are poems of their own.
namespace copies {

struct Text {
    QByteArray author;       // catalogue text
    QByteArray title;        // catalogue text
    QString text;            // simplified, with its punctuation
    bool chosen = false;     // an anthology holds this text
    quint32 collections = 0; // the collections that hold it, a bit each
};

// One poem's texts, as places in the list given: first its main text, the one school
// editions print (a text an anthology holds, else the one with the most characters; of
// equal ones the first), then the others in their order. Only poems of two texts or more.
using Group = std::vector<std::size_t>;

// The poems of texts that have other texts among them, in the order of their first text.
std::vector<Group> groupsOf(const std::vector<Text> &texts);

// The characters of a text that count: letters and digits, in order, outside brackets (the
// notes some collections put inside the text).
QString charactersOf(const QString &text);

// Whether two texts' characters (charactersOf) are one poem's: the measure above.
bool alike(const QString &a, const QString &b);

} // namespace copies
