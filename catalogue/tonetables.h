#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <utility>
#include <vector>

class Connection;

// The level and oblique tones of verse as the content database keeps them. A work's tones
// are one byte per Han character of its text, in order: '1' level (平), '2' oblique (仄),
// '0' either or unknown. A table gives each character the tone its works agree on.
namespace tonetables {

inline constexpr char level = '1';
inline constexpr char oblique = '2';
inline constexpr char unmarked = '0';

// The tables are schema::content::tones and schema::content::characterTones.

// The tones of a text from the data set's marks (平, 仄, ○ either, ？ unknown, with the
// text's punctuation between them), one per Han character; empty when the marks do not
// match the text's Han characters one for one.
QByteArray align(const QString &text, const QString &marks);

// Each character (GBK) whose marked occurrences in the texts agree on one tone at least
// 95 times in 100, with that tone; texts and tones pair up as align gives them.
std::vector<std::pair<QByteArray, char>>
agreedTones(const std::vector<std::pair<const QByteArray *, const QByteArray *>> &textsAndTones);

// The reader's side, on the content database.
// Whether the catalogue has the tables; a catalogue built before them has not.
bool present(Connection &content);
// A work's tones, empty where the data set gave none.
QByteArray workTones(Connection &content, qint64 id);
// Every character with the tone its works agree on.
QHash<QChar, char> characterTones(Connection &content);

} // namespace tonetables
