#include "tools/builder/build.h"

#include "catalogue/gbk.h"
#include "tools/builder/catalogwriter.h"
#include "tools/builder/classify.h"
#include "tools/builder/sources.h"
#include "tools/builder/textconverter.h"

#include <QSet>

BuildSummary buildCatalogue(const QString &distDir, const QString &outDir, const QByteArray &key,
                            std::size_t limit,
                            const std::function<void(std::size_t, std::size_t)> &progress, int scale)
{
    const DataSetReader reader(distDir);
    const std::vector<SourceWork> sources = reader.readWorks(limit, [&](std::size_t read) {
        if (progress)
            progress(read / 4, limit); // reading is about a quarter of the work
    });

    TextConverter converter;
    BuildSummary summary;
    std::vector<CatalogueWork> works;
    works.reserve(sources.size());
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const SourceWork &source = sources[i];
        const QString title = converter.simplify(source.title);
        const QString text = converter.simplify(source.text);
        const QString dynasty = QString::fromUtf16(source.dynasty);
        CatalogueWork work;
        work.tm = converter.toGbk(title, QString::fromStdString(source.title));
        work.zz = converter.convert(source.author);
        work.nd = gbk::encode(dynasty);
        work.tc = gbk::encode(genreOf(source.kind, title, text));
        work.lb = gbk::encode(categoryOf(title));
        work.nr = converter.toGbk(text, QString::fromStdString(source.text));
        work.zs = converter.convert(source.notes);
        works.push_back(std::move(work));
        summary.worksPerDynasty[dynasty] += 1;
        if (progress && (i % 2000 == 0 || i + 1 == sources.size()))
            progress(sources.size() / 4 + (i + 1) * 3 / 4, limit);
    }

    // One row per name within a dynasty; a later file may supply a missing biography.
    std::vector<CataloguePoet> poets;
    QHash<QByteArray, std::size_t> seen;
    for (const SourcePoet &source : reader.readPoets()) {
        CataloguePoet poet{converter.convert(source.name),
                           gbk::encode(QString::fromUtf16(source.dynasty)),
                           converter.convert(source.biography)};
        const QByteArray key2 = poet.nd + '\0' + poet.zz;
        const auto it = seen.constFind(key2);
        if (it != seen.constEnd()) {
            if (gbk::trimmed(poets[*it].js).isEmpty())
                poets[*it].js = poet.js;
            continue;
        }
        seen.insert(key2, poets.size());
        poets.push_back(std::move(poet));
    }

    const std::size_t once = works.size();
    works.reserve(once * static_cast<std::size_t>(std::max(scale, 1)));
    for (int copy = 1; copy < scale; ++copy) {
        for (std::size_t i = 0; i < once; ++i)
            works.push_back(works[i]);
    }
    if (scale > 1) {
        for (auto it = summary.worksPerDynasty.begin(); it != summary.worksPerDynasty.end(); ++it)
            it.value() *= scale;
    }

    writeCatalogue(outDir, key, works, poets);

    summary.works = static_cast<qint64>(works.size());
    summary.poets = static_cast<qint64>(poets.size());
    for (const CataloguePoet &poet : poets)
        summary.biographies += gbk::trimmed(poet.js).isEmpty() ? 0 : 1;
    summary.replacedCharacters = converter.replacedCount();
    return summary;
}
