#include "tools/builder/build.h"

#include "base/apperror.h"
#include "base/gbk.h"
#include "base/wordlists.h"
#include "catalogue/tonetables.h"
#include "tools/builder/biography.h"
#include "tools/builder/catalogwriter.h"
#include "tools/builder/classify.h"
#include "tools/builder/copies.h"
#include "tools/builder/fame.h"
#include "tools/builder/sources.h"
#include "tools/builder/textconverter.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <limits>

namespace {

// Every genre, category and dynasty the rules gave is one the window's lists select, so the
// rules and the lists cannot drift apart unnoticed: checked before anything is written.
void checkAgainstWordLists(const BuildSummary &summary) {
    const auto fail = [](const QString &what, const QString &value) {
        throw AppError(QStringLiteral("the rules gave the %1 \"%2\", which no item of the "
                                      "window's list selects")
                           .arg(what, value));
    };
    for (auto it = summary.worksPerGenre.cbegin(); it != summary.worksPerGenre.cend(); ++it) {
        if (!wordlists::genres().contains(it.key()) &&
            !wordlists::unlistedGenres().contains(it.key()))
            fail(QStringLiteral("genre"), it.key());
    }
    for (auto it = summary.worksPerCategory.cbegin(); it != summary.worksPerCategory.cend(); ++it) {
        if (!it.key().isEmpty() && !wordlists::categories().contains(it.key()))
            fail(QStringLiteral("category"), it.key());
    }
    for (auto it = summary.worksPerDynasty.cbegin(); it != summary.worksPerDynasty.cend(); ++it) {
        const bool selected =
            std::any_of(wordlists::dynasties().cbegin(), wordlists::dynasties().cend(),
                        [&it](const QString &item) {
                            return it.key().contains(wordlists::dynastyFilterText(item));
                        });
        if (!selected)
            fail(QStringLiteral("dynasty"), it.key());
    }
}

// The readme.txt that the reader shows in its poem view at start: how to find poems and
// where they come from. GBK, as the reader reads it.
QByteArray welcome() {
    const QString text = QStringLiteral(
        "欢迎使用墨澜吟苑\n"
        "\n"
        "快速检索：在“请输入”框中输入标题、作者或诗句中的字，选“标题”“作者”或“内容”，按回车或点“查"
        "找”。"
        "查内容至少输入两个汉字，找到的字在诗中标成红色。\n"
        "高级搜索：选朝代、体裁、类别，或填写作者、标题中包含的字，再点“搜索”。\n"
        "按朝代检索：先选朝代，再点作者，下方列出他的作品。\n"
        "浏览全部：列出全部作品。“检索结果”页上方的框里输入作品名称的开头，列表随打随筛。\n"
        "点一首作品，右边显示全文，有注释、译文、赏析和作者简介的一并显示；右键可复制全诗或查诗词。"
        "\n"
        "\n"
        "诗词数据来自开源的 chinese-poetry 数据集（MIT 许可），已转为简体字。\n");
    return gbk::encode(text);
}

// A work as read, before its genre and category are decided: a later collection may
// still add tags to it.
struct Draft {
    CatalogueWork work;
    WorkFacts facts;
    int collection = 0;
    bool chosen = false;     // an anthology holds it
    QStringList collections; // that hold its text, in reading order
};

bool isAnthology(int collection) {
    static const QStringList anthologies = {QStringLiteral("千家诗"), QStringLiteral("唐诗三百首"),
                                            QStringLiteral("水墨唐诗")};
    return anthologies.contains(collectionNames().value(collection));
}

// An anthology's copy of a poem, under a title that rank/ does not know (花间集's 菩萨蛮
// 其一, 唐诗三百首's 送元二使安西 for 渭城曲), takes the largest figure of the works of its
// author that open with the same clause and have an entry of their own. An opening of one
// character (云, 月) and an author that names no one say too little to tell one poem.
// Then a poem that an anthology holds is raised, and so are its poet's other texts of it:
// those with its title or its opening.
void settleFame(std::vector<Draft> &drafts) {
    const auto copyKey = [](const Draft &draft) -> QByteArray {
        const QString opening = FameTable::opening(draft.facts.text);
        if (opening.size() < 2 || FameTable::namesNoOne(gbk::decode(draft.work.zz)))
            return {};
        return draft.work.zz + '\0' + opening.toUtf8();
    };
    QHash<QByteArray, int> largest;
    QSet<QByteArray> chosen;
    for (const Draft &draft : drafts) {
        const QByteArray key = copyKey(draft);
        if (key.isEmpty())
            continue;
        if (draft.work.fame > 0) {
            int &kept = largest[key];
            kept = std::max(kept, draft.work.fame);
        }
        if (draft.chosen)
            chosen.insert(key);
    }
    const auto titleKey = [](const Draft &draft) -> QByteArray {
        if (FameTable::namesNoOne(gbk::decode(draft.work.zz)))
            return {};
        return draft.work.zz + '\1' + draft.work.tm;
    };
    for (const Draft &draft : drafts) {
        if (const QByteArray key = titleKey(draft); draft.chosen && !key.isEmpty())
            chosen.insert(key);
    }
    for (Draft &draft : drafts) {
        const QByteArray key = copyKey(draft);
        if (draft.work.fame == 0)
            draft.work.fame = largest.value(key);
        const QByteArray title = titleKey(draft);
        if (draft.chosen || (!key.isEmpty() && chosen.contains(key)) ||
            (!title.isEmpty() && chosen.contains(title)))
            draft.work.fame = FameTable::chosen(draft.work.fame);
    }
}

// What makes two entries the same work: the author and the characters of the text,
// whatever the punctuation and line breaks.
QByteArray sameWorkKey(const QByteArray &author, const QString &text) {
    QString characters;
    characters.reserve(text.size());
    for (const QChar c : text) {
        if (c.isLetterOrNumber() || c.isSurrogate())
            characters.append(c);
    }
    return author + '\0' + characters.toUtf8();
}

// The texts of one poem (tools/builder/copies.h) take the places their poem's texts had,
// the main text the first, so every list in id order shows it before the others; it takes
// the poem's largest fame figure, so the lists in fame order do too. Each text keeps the id
// of its main text (CatalogueWork::mainText).
void putMainTextsFirst(std::vector<Draft> &drafts, BuildSummary &summary) {
    std::vector<copies::Text> texts;
    texts.reserve(drafts.size());
    for (const Draft &draft : drafts) {
        quint32 collections = 0;
        for (const QString &name : draft.collections)
            collections |= 1u << collectionNames().indexOf(name);
        texts.push_back(
            {draft.work.zz, draft.work.tm, draft.facts.text, draft.chosen, collections});
    }
    const std::vector<copies::Group> groups = copies::groupsOf(texts);
    texts.clear();
    for (const copies::Group &group : groups) {
        std::vector<std::size_t> places = group;
        std::sort(places.begin(), places.end());
        std::vector<Draft> moved;
        moved.reserve(group.size());
        int fame = 0;
        for (const std::size_t member : group) {
            fame = std::max(fame, drafts[member].work.fame);
            moved.push_back(std::move(drafts[member]));
        }
        moved.front().work.fame = fame;
        for (std::size_t k = 0; k < places.size(); ++k) {
            moved[k].work.mainText = static_cast<qint64>(places.front() + 1);
            drafts[places[k]] = std::move(moved[k]);
        }
        ++summary.poemsWithTexts;
        summary.textsOfThesePoems += static_cast<qint64>(group.size());
    }
}

// Biographies from the author files, by catalogue name, each description in them once.
class Biographies {
  public:
    Biographies(const std::vector<SourcePoet> &poets, TextConverter &converter) {
        const auto simplified = [&converter](const QString &paragraph) {
            return converter.simplify(paragraph.toStdString());
        };
        for (const SourcePoet &poet : poets) {
            QByteArray js = converter.convert(
                withoutRepeatedParagraphs(QString::fromStdString(poet.biography), simplified)
                    .toStdString());
            if (!gbk::trimmed(js).isEmpty())
                m_byName[converter.convert(poet.name)].append(
                    {gbk::encode(poet.dynasty), std::move(js)});
        }
    }

    // The one the files give for this name in this dynasty, else for this name in any.
    QByteArray of(const QByteArray &name, const QByteArray &dynasty) const {
        const auto it = m_byName.constFind(name);
        if (it == m_byName.constEnd())
            return {};
        for (const auto &[nd, js] : *it) {
            if (nd == dynasty)
                return js;
        }
        return it->first().second;
    }

  private:
    QHash<QByteArray, QList<std::pair<QByteArray, QByteArray>>> m_byName;
};

// A poet row for every author of a work, in the dynasty of those works, in the order
// the authors first appear.
std::vector<CataloguePoet> poetsOf(const std::vector<Draft> &drafts,
                                   const Biographies &biographies) {
    std::vector<CataloguePoet> poets;
    QSet<QByteArray> seen;
    for (const Draft &draft : drafts) {
        const QByteArray key = draft.work.nd + '\0' + draft.work.zz;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        poets.push_back(
            {draft.work.zz, draft.work.nd, biographies.of(draft.work.zz, draft.work.nd)});
    }
    return poets;
}

} // namespace

BuildSummary buildCatalogue(const QString &distDir, const QString &outDir, const QByteArray &key,
                            std::size_t limit,
                            const std::function<void(std::size_t, std::size_t)> &progress,
                            int scale) {
    BuildOptions options;
    options.limit = limit;
    options.scale = scale;
    std::function<void(const BuildStep &)> step;
    if (progress) {
        step = [&progress, limit](const BuildStep &at) {
            if (at.file > 0)
                progress(at.works, limit);
        };
    }
    return buildCatalogue(distDir, outDir, key, options, step);
}

BuildSummary buildCatalogue(const QString &distDir, const QString &outDir, const QByteArray &key,
                            const BuildOptions &options,
                            const std::function<void(const BuildStep &)> &step) {
    const std::size_t limit =
        options.limit ? options.limit
                      : (options.corpus == Corpus::Full ? std::numeric_limits<std::size_t>::max()
                                                        : fullCatalogueSize);
    const int scale = options.scale;
    const DataSetReader reader(distDir);
    TextConverter converter;
    BuildSummary summary;
    const FameTable fame(distDir, converter);
    summary.rankEntries = fame.entries();
    std::vector<Draft> drafts;
    drafts.reserve(std::min(
        limit, fullCatalogueSize)); // a --limit far beyond the data set reserves nothing extra
    QHash<QByteArray, std::size_t> byContent;
    BuildStep reading;
    const auto report = [&](BuildStep &at) {
        at.works = drafts.size();
        if (step)
            step(at);
    };
    reader.readWorks(
        [&](SourceWork &&source) {
            if (drafts.size() >= limit)
                return false;
            WorkFacts facts;
            facts.kind = source.kind;
            facts.title = converter.simplify(source.title);
            facts.text = converter.simplify(source.text);
            for (const std::string &tag : source.tags)
                facts.tags.append(converter.simplify(tag));
            const QByteArray author = converter.convert(source.author);
            const QByteArray sameKey = sameWorkKey(author, facts.text);
            if (sameKey.size() == author.size() + 1) { // nothing to read: an empty entry
                ++summary.withoutText;
                return true;
            }
            const int known = fame.of(converter.simplify(source.author), facts.title,
                                      converter.simplify(source.tune), source.kind);
            if (const auto it = byContent.constFind(sameKey); it != byContent.constEnd()) {
                // Read once; what the repeat knows about it still counts.
                Draft &kept = drafts[*it];
                for (const QString &tag : std::as_const(facts.tags)) {
                    if (!kept.facts.tags.contains(tag))
                        kept.facts.tags.append(tag);
                }
                if (kept.work.jx.isEmpty())
                    kept.work.jx = converter.convert(source.appreciation);
                kept.work.fame = std::max(kept.work.fame, known);
                kept.chosen = kept.chosen || isAnthology(source.collection);
                if (!kept.collections.contains(collectionNames().value(source.collection)))
                    kept.collections.append(collectionNames().value(source.collection));
                ++summary.duplicates;
                return true;
            }
            Draft draft;
            draft.work.tm = converter.toGbk(facts.title, QString::fromStdString(source.title));
            draft.work.zz = author;
            draft.work.nd = gbk::encode(source.dynasty);
            draft.work.nr = converter.toGbk(facts.text, QString::fromStdString(source.text));
            draft.work.zs = converter.convert(source.notes);
            draft.work.jx = converter.convert(source.appreciation);
            draft.work.fame = known;
            facts.strains = QString::fromStdString(source.strains);
            draft.work.sl = tonetables::align(gbk::decode(draft.work.nr), facts.strains);
            if (!facts.strains.isEmpty())
                ++(draft.work.sl.isEmpty() ? summary.tonesNotMatching : summary.withTones);
            draft.facts = std::move(facts);
            draft.collection = source.collection;
            draft.chosen = isAnthology(source.collection);
            draft.collections = {collectionNames().value(source.collection)};
            byContent.insert(sameKey, drafts.size());
            drafts.push_back(std::move(draft));
            if (drafts.size() % 2000 == 0)
                report(reading);
            return drafts.size() < limit;
        },
        [&](int collection, qsizetype file, qsizetype files) {
            reading.what = collectionNames().value(collection);
            reading.file = file;
            reading.files = files;
            report(reading);
        });
    report(reading);
    settleFame(drafts);

    const std::vector<CataloguePoet> poets =
        poetsOf(drafts, Biographies(reader.readPoets(), converter));
    // After the poets, who keep the order in which the collections name them.
    putMainTextsFirst(drafts, summary);

    const qint64 copies = std::max(scale, 1);
    QList<qint64> perCollection(collectionNames().size(), 0);
    std::vector<CatalogueWork> works;
    works.reserve(drafts.size() * static_cast<std::size_t>(copies));
    for (Draft &draft : drafts) {
        const QString genre = genreOf(draft.facts);
        const QString category = categoryOf(draft.facts);
        draft.work.tc = gbk::encode(genre);
        draft.work.lb = gbk::encode(category);
        summary.worksPerDynasty[gbk::decode(draft.work.nd)] += copies;
        summary.worksPerGenre[genre] += copies;
        summary.worksPerCategory[category] += copies;
        perCollection[draft.collection] += copies;
        summary.withFame += draft.work.fame > 0 ? copies : 0;
        draft.work.source = gbk::encode(draft.collections.join(u'、'));
        works.push_back(std::move(draft.work));
    }
    drafts.clear();
    checkAgainstWordLists(summary);
    const std::size_t once = works.size();
    for (int copy = 1; copy < scale; ++copy) {
        for (std::size_t i = 0; i < once; ++i) {
            works.push_back(works[i]);
            if (works.back().mainText > 0)
                works.back().mainText += static_cast<qint64>(copy * once);
        }
    }

    writeCatalogue(outDir, key, works, poets, welcome(), [&](const QString &table) {
        BuildStep writing;
        writing.what = table;
        writing.works = works.size();
        if (step)
            step(writing);
    });

    summary.works = static_cast<qint64>(works.size());
    summary.poets = static_cast<qint64>(poets.size());
    for (const CataloguePoet &poet : poets) {
        summary.biographies += gbk::trimmed(poet.js).isEmpty() ? 0 : 1;
        summary.poetsPerDynasty[gbk::decode(poet.nd)] += 1;
    }
    for (qsizetype i = 0; i < perCollection.size(); ++i)
        summary.worksPerCollection.append({collectionNames()[i], perCollection[i]});
    summary.replacedCharacters = converter.replacedCount();
    return summary;
}
