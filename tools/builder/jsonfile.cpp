/*
 * Loads a JSON data file and reads text fields from its entries for the catalogue builder.
 * loadDataFile parses the file, entryList checks that it is a list of objects, and the field
 * readers then work on one entry at a time. A broken file ends in an AppError that names its path,
 * while a missing or mistyped field only gives an empty string.
 */
#include "tools/builder/jsonfile.h"

#include "base/apperror.h"

#include <QFile>
#include <stdexcept>

using nlohmann::json;

void failFile(const QString &path, const std::string &reason) {
    throw AppError(path + QStringLiteral(": ") + QString::fromStdString(reason));
}

json loadDataFile(const QString &path) {
    QFile file(path);
    // Tested apart from open() so that a missing file gets a message of its own.
    if (!file.exists())
        failFile(path, "the file is missing; is the data set complete?");
    if (!file.open(QIODevice::ReadOnly))
        failFile(path, "cannot read the file: " + file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    if (bytes.trimmed().isEmpty())
        failFile(path, "the file is empty");
    try {
        return json::parse(bytes.constData(), bytes.constData() + bytes.size());
    } catch (const json::exception &e) {
        failFile(path, std::string("not valid JSON: ") + e.what());
    }
}

// Returns the same document it was given, so the caller must keep that document alive while using
// the list.
const json &entryList(const json &document, const QString &path) {
    if (!document.is_array())
        failFile(path, "expected a list of works");
    if (document.empty())
        failFile(path, "the list of works is empty");
    // The field readers call find() with a key, which suits objects only.
    for (const json &entry : document) {
        if (!entry.is_object())
            failFile(path, "an entry of the list is not an object");
    }
    return document;
}

namespace {

// A NUL in the data is no character of the text; left in, it would end the text there
// for every C string interface it passes through.
std::string withoutNul(std::string text) {
    std::erase(text, '\0');
    return text;
}

} // namespace

std::string stringField(const json &entry, const char *key) {
    const auto it = entry.find(key);
    return (it != entry.end() && it->is_string()) ? withoutNul(it->get<std::string>())
                                                  : std::string();
}

std::string nameField(const json &entry, const char *key) {
    // Tabs and line breaks inside a name separate its parts: one space each run. Other
    // control characters stand for nothing and are left out.
    const std::string raw = stringField(entry, key);
    std::string out;
    bool gap = false;
    for (const char c : raw) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\t' || byte == '\n' || byte == '\r' || byte == '\v' || byte == '\f' ||
            byte == ' ') {
            gap = true;
            continue;
        }
        if (byte < 0x20 || byte == 0x7F)
            continue;
        // A gap is written only when a further character follows, so spaces at either end vanish:
        // " a \n b " becomes "a b".
        if (gap && !out.empty())
            out += ' ';
        gap = false;
        out += c;
    }
    return out;
}

// The first key holding a string or an array wins, even if its text is empty; later keys are tried
// only when it is absent or of another type.
std::string joinedField(const json &entry, std::initializer_list<const char *> keys) {
    for (const char *key : keys) {
        const auto it = entry.find(key);
        if (it == entry.end())
            continue;
        if (it->is_string())
            return withoutNul(it->get<std::string>());
        if (!it->is_array())
            continue;
        std::string out;
        for (const json &line : *it) {
            if (!line.is_string())
                continue;
            if (!out.empty())
                out += "\r\n";
            out += withoutNul(line.get<std::string>());
        }
        return out;
    }
    return {};
}
