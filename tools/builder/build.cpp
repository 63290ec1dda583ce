#include "tools/builder/build.h"

#include <QSaveFile>
#include <stdexcept>

#include "catalogue/gbk.h"
#include "tools/builder/catalogwriter.h"
#include "tools/builder/classify.h"
#include "tools/builder/sources.h"
#include "tools/builder/textconverter.h"

#include <QSet>

namespace {

// The readme.txt that the reader shows in its poem view at start: how to find poems and
// where they come from. GBK, as the reader reads it.
void writeWelcome(const QString &outDir)
{
    const QString text = QStringLiteral(
        "欢迎使用墨澜吟苑\n"
        "\n"
        "快速检索：在“请输入”框中输入标题、作者或诗句中的字，选“标题”“作者”或“内容”，按回车或点“查找”。"
        "查内容至少输入两个汉字，找到的字在诗中标成红色。\n"
        "高级搜索：选朝代、体裁、类别，或填写作者、标题中包含的字，再点“搜索”。\n"
        "按朝代检索：先选朝代，再点作者，下方列出他的作品。\n"
        "浏览全部：列出全部作品。“检索结果”页上方的框里输入作品名称的开头，列表随打随筛。\n"
        "点一首作品，右边显示全文，有注释、译文、赏析和作者简介的一并显示；右键可复制全诗或查诗词。\n"
        "\n"
        "诗词数据来自开源的 chinese-poetry 数据集（MIT 许可），已转为简体字。\n");
    QSaveFile file(outDir + QStringLiteral("/readme.txt"));
    if (!file.open(QIODevice::WriteOnly) || file.write(gbk::encode(text)) < 0 || !file.commit())
        throw std::runtime_error("cannot write " + file.fileName().toStdString() + ": " + file.errorString().toStdString());
}

} // namespace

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
    writeWelcome(outDir);

    summary.works = static_cast<qint64>(works.size());
    summary.poets = static_cast<qint64>(poets.size());
    for (const CataloguePoet &poet : poets)
        summary.biographies += gbk::trimmed(poet.js).isEmpty() ? 0 : 1;
    summary.replacedCharacters = converter.replacedCount();
    return summary;
}
