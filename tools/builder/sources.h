#pragma once

#include "tools/builder/classify.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

// One work as the open data set gives it (UTF-8, possibly traditional).
struct SourceWork {
    std::string title;
    std::string author;
    std::string text;         // paragraphs joined with CR LF
    std::string notes;        // notes joined with CR LF
    std::string appreciation; // a collection's own comment on the work
    QString dynasty;          // one of the names the reader's dynasty list matches
    WorkKind kind = WorkKind::Poem;
    std::vector<std::string> tags; // the data set's tags, and an anthology's form heading
    std::string strains;           // the tones of the text, where the data set has them
    std::string tune;              // a ci's tune ("rhythmic"), by which rank/ knows it
    int collection = 0;            // index into collectionNames()
};

struct SourcePoet {
    std::string name;
    std::string biography;
    QString dynasty;
};

// The collections of the data set the catalogue draws on, in the order they are read.
const QStringList &collectionNames();

// The dynasty an era name of the anthologies belongs to ("兩漢", "宋代", "（唐）" without
// its brackets), as the catalogue stores it (先秦, 汉, 南北朝…); fallback for an unknown era.
QString dynastyOfEra(QString era, const QString &fallback);

// Reads the data set's dist/ folder, one collection after the other in a fixed order:
// Tang poems, Song ci, Yuan qu, 诗经, 楚辞, 花间集, 南唐二主词, 曹操, 纳兰性德, 古文观止,
// 千家诗, 唐诗三百首, 水墨唐诗, then the Song poems. A collection file that is missing,
// empty or not a list of works stops the reading with AppError naming the file.
class DataSetReader {
  public:
    explicit DataSetReader(QString distDir) : m_dist(std::move(distDir)) {}

    // Hands each work to `take` in order, until take returns false or the works run out.
    // Files after the one where take said stop are not opened. onFile(collection, file,
    // files) is called before each file of a collection is read (file counts from 1).
    void readWorks(const std::function<bool(SourceWork &&)> &take,
                   const std::function<void(int, qsizetype, qsizetype)> &onFile = {}) const;
    std::vector<SourcePoet> readPoets() const;

    // Files of a folder whose names are prefix + number + ".json", by number; then any
    // other names with that prefix, by name.
    static QStringList numberedFiles(const QString &dir, const QString &prefix);

  private:
    QString m_dist;
};
