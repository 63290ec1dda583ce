#include "tools/builder/jsonfile.h"

#include <QFile>
#include <stdexcept>

using nlohmann::json;

void failFile(const QString &path, const std::string &reason)
{
    throw std::runtime_error(path.toStdString() + ": " + reason);
}

json loadDataFile(const QString &path)
{
    QFile file(path);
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

const json &entryList(const json &document, const QString &path)
{
    if (!document.is_array())
        failFile(path, "expected a list of works");
    if (document.empty())
        failFile(path, "the list of works is empty");
    for (const json &entry : document) {
        if (!entry.is_object())
            failFile(path, "an entry of the list is not an object");
    }
    return document;
}

std::string stringField(const json &entry, const char *key)
{
    const auto it = entry.find(key);
    return (it != entry.end() && it->is_string()) ? it->get<std::string>() : std::string();
}

std::string joinedField(const json &entry, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const auto it = entry.find(key);
        if (it == entry.end())
            continue;
        if (it->is_string())
            return it->get<std::string>();
        if (!it->is_array())
            continue;
        std::string out;
        for (const json &line : *it) {
            if (!line.is_string())
                continue;
            if (!out.empty())
                out += "\r\n";
            out += line.get<std::string>();
        }
        return out;
    }
    return {};
}
