#pragma once

#include "tools/builder/classify.h"

#include <QString>
#include <functional>
#include <string>
#include <vector>

// One work as the open data set gives it (UTF-8, possibly traditional).
struct SourceWork {
    std::string title;
    std::string author;
    std::string text;  // paragraphs joined with CR LF
    std::string notes; // notes joined with CR LF
    const char16_t *dynasty = u"";
    WorkKind kind = WorkKind::Poem;
};

struct SourcePoet {
    std::string name;
    std::string biography;
    const char16_t *dynasty = u"";
};

// Reads the data set's dist/ folder in a fixed order: Tang poems, Song ci, Yuan qu,
// 诗经, 楚辞, the Five Dynasties collections, 曹操, 纳兰性德, then Song poems until
// `limit` works are read. Missing files contribute nothing. Throws std::runtime_error
// on a file that is not valid JSON.
class DataSetReader {
public:
    explicit DataSetReader(QString distDir) : m_dist(std::move(distDir)) {}

    std::vector<SourceWork> readWorks(std::size_t limit,
                                      const std::function<void(std::size_t)> &progress = {}) const;
    std::vector<SourcePoet> readPoets() const;

    // Files of a folder whose names are prefix + number + ".json", by number; then any
    // other names with that prefix, by name.
    static QStringList numberedFiles(const QString &dir, const QString &prefix);

private:
    QString m_dist;
};
