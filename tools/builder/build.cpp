#include "tools/builder/build.h"

#include "base/apperror.h"
#include "base/gbk.h"
#include "base/wordlists.h"
#include "catalogue/tonetables.h"
#include "pinyin/readings.h"
#include "pinyin/rhymebook.h"
#include "tools/builder/biography.h"
#include "tools/builder/catalogwriter.h"
#include "tools/builder/classify.h"
#include "tools/builder/copies.h"
#include "tools/builder/fame.h"
#include "tools/builder/famechoice.h"
#include "tools/builder/parallel.h"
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
    qint64 standardised = 0; // variants of its values written in their standard form
    QString tune;            // a ci's, simplified
    FameTable::Known known;  // what rank/ knows of it
    FameChoices choices;     // what singles it out
    bool tuneNamed = false;  // a ci whose tune alone its poet's biography names
    bool chosen = false;     // an anthology holds it
    int counted = 0;         // its figure from the counts alone, before any choice raised it
    QStringList collections; // that hold its text, in reading order
};

bool isAnthology(int collection) {
    static const QStringList anthologies = {QStringLiteral("千家诗"), QStringLiteral("唐诗三百首"),
                                            QStringLiteral("水墨唐诗")};
    return anthologies.contains(collectionNames().value(collection));
}

// Two openings of one poem in two texts: the same, or one character apart (床前明月光,
// 床前看月光).
bool nearOpenings(const QString &a, const QString &b) {
    if (a.size() != b.size())
        return false;
    qsizetype differ = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        differ += a[i] != b[i] ? 1 : 0;
    return differ <= 1;
}

// A ci the poet's biography names: by its opening, or by its tune (one ci of that tune,
// it does not say which) where neither the biography nor an anthology singles out one of
// the poet's ci to that tune: 辛弃疾's 《菩萨蛮・书江西造口壁》 is the 菩萨蛮 that 宋词三百首
// holds, not his twenty others.
void markNamedCi(std::vector<Draft> &drafts, const NamedCi &named) {
    QSet<QString> byOpening; // author, U+0000, tune
    for (Draft &draft : drafts) {
        if (draft.facts.kind != WorkKind::Ci)
            continue;
        if (named.byOpening(gbk::decode(draft.work.zz), draft.facts.text))
            draft.choices.anthology = true;
        if (draft.choices.anthology)
            byOpening.insert(gbk::decode(draft.work.zz) + QChar(u'\0') + draft.tune);
    }
    for (Draft &draft : drafts) {
        const QString author = gbk::decode(draft.work.zz);
        if (draft.facts.kind == WorkKind::Ci &&
            !byOpening.contains(author + QChar(u'\0') + draft.tune) &&
            named.byTune(author, draft.tune)) {
            draft.choices.anthology = true;
            draft.tuneNamed = true;
        }
    }
}

// What singles out a poem goes to its poet's other texts of it: those with its opening,
// and those with its title whose opening is one character apart at most. An opening of
// one character (云, 月) and an author that names no one say too little to tell one poem.
void shareChoices(std::vector<Draft> &drafts) {
    const auto namesOne = [](const Draft &draft) {
        return !FameTable::namesNoOne(gbk::decode(draft.work.zz));
    };
    QHash<QByteArray, FameChoices> byOpening;
    QHash<QByteArray, QList<std::pair<QString, FameChoices>>> byTitle;
    for (const Draft &draft : drafts) {
        if (!draft.choices.any() || !namesOne(draft))
            continue;
        const QString opening = FameTable::opening(draft.facts.text);
        if (opening.size() >= 2)
            byOpening[draft.work.zz + '\0' + opening.toUtf8()] |= draft.choices;
        byTitle[draft.work.zz + '\1' + draft.work.tm].append({opening, draft.choices});
    }
    for (Draft &draft : drafts) {
        if (!namesOne(draft))
            continue;
        const QString opening = FameTable::opening(draft.facts.text);
        if (opening.size() >= 2)
            draft.choices |= byOpening.value(draft.work.zz + '\0' + opening.toUtf8());
        for (const auto &[other, choices] : byTitle.value(draft.work.zz + '\1' + draft.work.tm)) {
            if (nearOpenings(opening, other))
                draft.choices |= choices;
        }
    }
}

// The poet's search that a work's counts come from: its title up to the first blank, a
// ci's tune.
QString search(const Draft &draft) {
    return gbk::decode(draft.work.zz) + QChar(u'\0') +
           (draft.facts.kind == WorkKind::Ci && !draft.tune.isEmpty()
                ? draft.tune
                : FameTable::searchTitle(draft.facts.title));
}

// How many poems each search counts that something singles out (not a tune named alone,
// which says one of them): texts of one poem, their openings one character apart at most,
// are one.
QHash<QString, qsizetype> singledOut(const std::vector<Draft> &drafts) {
    QHash<QString, QStringList> openings;
    for (const Draft &draft : drafts) {
        if (!draft.choices.any() || draft.tuneNamed)
            continue;
        QStringList &seen = openings[search(draft)];
        const QString opening = FameTable::opening(draft.facts.text);
        if (std::none_of(seen.cbegin(), seen.cend(),
                         [&opening](const QString &other) { return nearOpenings(opening, other); }))
            seen.append(opening);
    }
    QHash<QString, qsizetype> count;
    for (auto it = openings.cbegin(); it != openings.cend(); ++it)
        count.insert(it.key(), it->size());
    return count;
}

// Each poet's typical figure: the median of the poet's works that rank/ counted.
QHash<QByteArray, int> typicalFigures(const std::vector<Draft> &drafts) {
    QHash<QByteArray, std::vector<int>> figures;
    for (const Draft &draft : drafts)
        if (draft.work.fame > 0)
            figures[draft.work.zz].push_back(draft.work.fame);
    QHash<QByteArray, int> typical;
    for (auto it = figures.begin(); it != figures.end(); ++it) {
        std::vector<int> &all = *it;
        std::nth_element(all.begin(), all.begin() + long(all.size() / 2), all.end());
        typical.insert(it.key(), all[all.size() / 2]);
    }
    return typical;
}

// The figure of each work. A work that something singles out takes the whole counts of
// its search (shared with the others it singles out there, if any), the others sharing
// the search their share. An anthology's copy of a poem
// under a title that rank/ does not know (花间集's 菩萨蛮 其一, 唐诗三百首's 送元二使安西
// for 渭城曲) takes the largest figure of the works of its author that open with the same
// clause and have an entry of their own. Then each choice raises the figure.
void settleFame(std::vector<Draft> &drafts, const NamedCi &named) {
    markNamedCi(drafts, named);
    shareChoices(drafts);
    const auto copyKey = [](const Draft &draft) -> QByteArray {
        const QString opening = FameTable::opening(draft.facts.text);
        if (opening.size() < 2 || FameTable::namesNoOne(gbk::decode(draft.work.zz)))
            return {};
        return draft.work.zz + '\0' + opening.toUtf8();
    };
    const QHash<QString, qsizetype> singled = singledOut(drafts);
    QHash<QByteArray, int> largest;
    for (Draft &draft : drafts) {
        draft.work.fame =
            draft.choices.any()
                ? draft.known.among(draft.tuneNamed ? 1 : singled.value(search(draft)))
                : draft.known.shared;
        const QByteArray key = copyKey(draft);
        if (!key.isEmpty() && draft.work.fame > 0) {
            int &kept = largest[key];
            kept = std::max(kept, draft.work.fame);
        }
    }
    const QHash<QByteArray, int> typical = typicalFigures(drafts);
    for (Draft &draft : drafts) {
        if (draft.work.fame == 0)
            draft.work.fame = largest.value(copyKey(draft));
        // A poem the engines were never asked about (杜牧's 清明, which 千家诗 holds and
        // 全唐诗 does not) is not unknown where an editor chose it: its poet's typical work.
        if (draft.work.fame == 0 && draft.choices.any() &&
            !FameTable::namesNoOne(gbk::decode(draft.work.zz)))
            draft.work.fame = typical.value(draft.work.zz);
        draft.counted = draft.work.fame;
        if (draft.choices.anthology)
            draft.work.fame = FameTable::raised(draft.work.fame, 10);
        if (draft.choices.school)
            draft.work.fame = FameTable::raised(draft.work.fame, 20);
        if (draft.choices.themed)
            draft.work.fame = FameTable::raised(draft.work.fame, 10);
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
        // What singles the poem out raised its main text; its other texts keep the counts
        // alone, so a poet's list in fame order begins with poems, not with a famous poem's
        // three texts (送友人 in 全唐诗, 唐诗三百首 and 御定全唐诗).
        for (std::size_t k = 1; k < moved.size(); ++k)
            moved[k].work.fame = std::min(moved[k].work.fame, moved[k].counted);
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
    struct Biography {
        QByteArray nd, js;
        qint64 standardised = 0; // variants of the data set written in their standard form
    };

    Biographies(const std::vector<SourcePoet> &poets, TextConverter &converter) {
        // Compared as stored: two descriptions that differ only by a variant read the same.
        const auto simplified = [&converter](const QString &paragraph) {
            return converter.standardise(paragraph.toStdString());
        };
        for (const SourcePoet &poet : poets) {
            const qint64 before = converter.standardisedCount();
            QByteArray js = converter.convert(
                withoutRepeatedParagraphs(QString::fromStdString(poet.biography), simplified)
                    .toStdString());
            const qint64 standardised = converter.standardisedCount() - before;
            if (!gbk::trimmed(js).isEmpty())
                m_byName[converter.convert(poet.name)].append(
                    {gbk::encode(poet.dynasty), std::move(js), standardised});
        }
    }

    // The one the files give for this name in this dynasty, else for this name in any.
    Biography of(const QByteArray &name, const QByteArray &dynasty) const {
        const auto it = m_byName.constFind(name);
        if (it == m_byName.constEnd())
            return {};
        for (const Biography &biography : *it) {
            if (biography.nd == dynasty)
                return biography;
        }
        return it->first();
    }

  private:
    QHash<QByteArray, QList<Biography>> m_byName;
};

// A poet row for every author of a work, in the dynasty of those works, in the order
// the authors first appear.
std::vector<CataloguePoet> poetsOf(const std::vector<Draft> &drafts, const Biographies &biographies,
                                   BuildSummary &summary) {
    std::vector<CataloguePoet> poets;
    QSet<QByteArray> seen;
    for (const Draft &draft : drafts) {
        const QByteArray key = draft.work.nd + '\0' + draft.work.zz;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        Biographies::Biography biography = biographies.of(draft.work.zz, draft.work.nd);
        summary.standardisedCharacters += biography.standardised;
        summary.standardisedBiographies += biography.standardised > 0 ? 1 : 0;
        poets.push_back({draft.work.zz, draft.work.nd, std::move(biography.js)});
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
    parallel::setThreads(options.threads);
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
            const qint64 before = converter.standardisedCount();
            WorkFacts facts;
            facts.kind = source.kind;
            facts.title = converter.simplify(source.title);
            facts.text = converter.simplify(source.text);
            for (const std::string &tag : source.tags)
                facts.tags.append(converter.simplify(tag));
            const QByteArray author = converter.convert(source.author);
            const QByteArray asNamed = converter.keyOf(source.author);
            const QByteArray sameKey = sameWorkKey(asNamed, facts.text);
            if (sameKey.size() == asNamed.size() + 1) { // nothing to read: an empty entry
                ++summary.withoutText;
                return true;
            }
            const QString tune = converter.simplify(source.tune);
            const FameTable::Known known =
                fame.of(converter.simplify(source.author), facts.title, tune, source.kind);
            // An anthology's headings name forms, not themes: its tags choose nothing more.
            FameChoices choices;
            if (isAnthology(source.collection))
                choices.anthology = true;
            else
                choices = choicesOfTags(facts.tags);
            if (const auto it = byContent.constFind(sameKey); it != byContent.constEnd()) {
                // Read once; what the repeat knows about it still counts.
                Draft &kept = drafts[*it];
                for (const QString &tag : std::as_const(facts.tags)) {
                    if (!kept.facts.tags.contains(tag))
                        kept.facts.tags.append(tag);
                }
                if (kept.work.jx.isEmpty()) {
                    const qint64 atAppreciation = converter.standardisedCount();
                    kept.work.jx = converter.convert(source.appreciation);
                    kept.standardised += converter.standardisedCount() - atAppreciation;
                }
                kept.known.keepLarger(known);
                kept.choices |= choices;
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
            draft.standardised = converter.standardisedCount() - before;
            draft.known = known;
            draft.choices = choices;
            draft.tune = tune;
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
    const std::vector<SourcePoet> sourcePoets = reader.readPoets();
    settleFame(drafts, NamedCi(sourcePoets, converter));

    const std::vector<CataloguePoet> poets =
        poetsOf(drafts, Biographies(sourcePoets, converter), summary);
    // After the poets, who keep the order in which the collections name them.
    putMainTextsFirst(drafts, summary);

    const qint64 copies = std::max(scale, 1);
    QList<qint64> perCollection(collectionNames().size(), 0);
    std::vector<CatalogueWork> works;
    works.reserve(drafts.size() * static_cast<std::size_t>(copies));
    // The genre reads each poem's form as the reading mode would: the longest step, and one
    // that looks at nothing but the work.
    // The tables the reading looks up are read whole first, so the threads read them unlocked.
    pinyin::builtInTables().characterCount();
    rhymebook::RhymeBook::standard().members(1);
    std::vector<QString> genres(drafts.size()), categories(drafts.size());
    parallel::forEach(drafts.size(), [&](std::size_t i) {
        genres[i] = genreOf(drafts[i].facts, gbk::decode(drafts[i].work.nr));
        categories[i] = categoryOf(drafts[i].facts);
    });
    for (std::size_t i = 0; i < drafts.size(); ++i) {
        Draft &draft = drafts[i];
        const QString &genre = genres[i];
        const QString &category = categories[i];
        draft.work.tc = gbk::encode(genre);
        draft.work.lb = gbk::encode(category);
        summary.worksPerDynasty[gbk::decode(draft.work.nd)] += copies;
        summary.worksPerGenre[genre] += copies;
        summary.worksPerCategory[category] += copies;
        perCollection[draft.collection] += copies;
        summary.withFame += draft.work.fame > 0 ? copies : 0;
        summary.standardisedCharacters += draft.standardised * copies;
        summary.standardisedWorks += draft.standardised > 0 ? copies : 0;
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
