#include "tools/builder/fame.h"

#include "tools/builder/jsonfile.h"
#include "tools/builder/sources.h"
#include "tools/builder/textconverter.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <vector>

using nlohmann::json;

namespace {

QString key(bool ci, const QString &author, const QString &name) {
    return (ci ? QStringLiteral("C") : QStringLiteral("P")) + author + QChar(u'\0') + name;
}

// A title up to its first blank: "帝京篇十首 一" is one of the ten of "帝京篇十首".
QString titleBase(const QString &title) {
    const qsizetype blank =
        std::find_if(title.cbegin(), title.cend(), [](QChar c) { return c.isSpace(); }) -
        title.cbegin();
    return title.left(blank);
}

double countField(const json &entry, const char *name) {
    const auto it = entry.find(name);
    if (it == entry.end() || !it->is_number())
        return 0;
    const double value = it->get<double>();
    return std::isfinite(value) && value > 0 ? value : 0;
}

struct Entry {
    QString author, name;
    FameTable::Counts counts;
};

std::vector<Entry> readFolder(const QString &dir, const char *field, TextConverter &converter) {
    std::vector<Entry> out;
    const QStringList files =
        QDir(dir).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        const QString path = dir + QLatin1Char('/') + file;
        const json document = loadDataFile(path);
        for (const json &item : entryList(document, path)) {
            Entry entry;
            entry.author = converter.simplify(nameField(item, "author"));
            entry.name = converter.simplify(nameField(item, field));
            if (entry.author.isEmpty() || entry.name.isEmpty())
                continue;
            entry.counts = {countField(item, "baidu"), countField(item, "so360"),
                            countField(item, "bing")};
            out.push_back(std::move(entry));
        }
    }
    return out;
}

} // namespace

int FameTable::figure(const Counts &counts, qsizetype sharing, bool ci) {
    const double hits =
        (std::log1p(counts.baidu) + std::log1p(counts.so360) + std::log1p(counts.bing)) / 3;
    const double shared = std::log(static_cast<double>(std::max<qsizetype>(sharing, 1)));
    const double score = hits - (ci ? shared : shared / 2);
    return std::max(1, static_cast<int>(std::lround(score * 100)));
}

bool FameTable::vague(const QString &author, const QString &name) {
    return author.size() == 1 || titleBase(name).size() == 1;
}

QString FameTable::opening(const QString &text) {
    const auto isMark = [](QChar c) { return !c.isLetterOrNumber(); };
    const auto begin = std::find_if_not(text.cbegin(), text.cend(), isMark);
    const auto end = std::find_if(begin, text.cend(), isMark);
    return QString(begin, end - begin);
}

int FameTable::chosen(int figure) {
    return figure > 0 ? figure + static_cast<int>(std::lround(100 * std::log(5.0))) : 0;
}

bool FameTable::namesNoOne(const QString &author) {
    static const QStringList nobody = {QStringLiteral("无名氏"), QStringLiteral("佚名"),
                                       QStringLiteral("不详"), QStringLiteral("阙名")};
    return nobody.contains(author);
}

FameTable::FameTable(const QString &distDir, TextConverter &converter) {
    for (const bool ci : {false, true}) {
        const QString dir =
            distDir + (ci ? QStringLiteral("/rank/ci") : QStringLiteral("/rank/poet"));
        if (!QFileInfo(dir).isDir())
            continue;
        const std::vector<Entry> entries = readFolder(dir, ci ? "rhythmic" : "title", converter);
        m_entries += static_cast<qsizetype>(entries.size());
        QHash<QString, qsizetype> sharing;
        const auto shareKey = [ci](const Entry &entry) {
            return ci ? entry.author + QChar(u'\0') + entry.name : titleBase(entry.name);
        };
        for (const Entry &entry : entries)
            ++sharing[shareKey(entry)];
        for (const Entry &entry : entries) {
            const int value = vague(entry.author, entry.name)
                                  ? 1
                                  : figure(entry.counts, sharing.value(shareKey(entry)), ci);
            int &kept = m_byKey[key(ci, entry.author, entry.name)];
            kept = std::max(kept, value);
        }
    }
}

int FameTable::of(const QString &author, const QString &title, const QString &tune,
                  WorkKind kind) const {
    if (kind == WorkKind::Ci && !tune.isEmpty())
        return m_byKey.value(key(true, author, tune));
    return m_byKey.value(key(false, author, title));
}
