#pragma once

#include <QString>
#include <nlohmann/json.hpp>

// The parsed contents of one data set file. Throws AppError naming the file
// when it is missing, unreadable, empty or not JSON.
nlohmann::json loadDataFile(const QString &path);

// The list of entries a data file holds: the top-level array, each entry an object.
// Throws AppError naming the file when it holds anything else or no entry.
const nlohmann::json &entryList(const nlohmann::json &document, const QString &path);

// The text of a string field without NUL characters, or "" when the entry lacks it or holds
// something else.
std::string stringField(const nlohmann::json &entry, const char *key);

// A one-line field, a title or a name: its text with each run of blanks, tabs and line
// breaks made one space, other control characters left out, and trimmed.
std::string nameField(const nlohmann::json &entry, const char *key);

// The first of `keys` the entry has: a string as it is, an array of strings joined with
// CR LF.
std::string joinedField(const nlohmann::json &entry, std::initializer_list<const char *> keys);

// A failure in a data file: "<path>: <reason>".
[[noreturn]] void failFile(const QString &path, const std::string &reason);
