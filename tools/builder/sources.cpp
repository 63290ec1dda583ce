#include "tools/builder/sources.h"

#include "tools/builder/classify.h"
#include "tools/builder/jsonfile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <unordered_map>

using nlohmann::json;

namespace {

enum Collection {
    QuanTangShi,
    SongCi,
    YuanQu,
    ShiJing,
    ChuCi,
    HuaJianJi,
    NanTang,
    CaoCao,
    NaLan,
    GuWenGuanZhi,
    QianJiaShi,
    TangShiSanBaiShou,
    ShuiMoTangShi,
    QuanSongShi,
};

// The first clause of a text, up to its first punctuation mark.
std::string firstClause(const std::string &text) {
    const QString t = QString::fromStdString(text);
    const qsizetype end = std::find_if(t.cbegin(), t.cend(), endsClause) - t.cbegin();
    return t.left(end).trimmed().toStdString();
}

std::vector<std::string> stringList(const json &entry, const char *key) {
    std::vector<std::string> out;
    const auto it = entry.find(key);
    if (it == entry.end() || !it->is_array())
        return out;
    for (const json &value : *it) {
        if (value.is_string())
            out.push_back(value.get<std::string>());
    }
    return out;
}

// Splits an anthology's author field into era and name: "先秦：左丘明 " or "（唐）孟浩然".
std::pair<QString, std::string> eraAndName(const std::string &field) {
    const QString text = QString::fromStdString(field).trimmed();
    static const QRegularExpression bracketed(QStringLiteral("^[（(]([^）)]*)[）)](.*)$"));
    if (const auto match = bracketed.match(text); match.hasMatch())
        return {match.captured(1), match.captured(2).trimmed().toStdString()};
    const qsizetype colon = text.indexOf(QRegularExpression(QStringLiteral("[：:]")));
    if (colon >= 0)
        return {text.left(colon), text.mid(colon + 1).trimmed().toStdString()};
    return {QString(), text.toStdString()};
}

// The tones of a file's poems, by poem id, from strains/json/<same name>. The data set
// has them for the Tang and Song poems; a file without them gives none.
std::unordered_map<std::string, std::string> strainsFor(const QString &distDir,
                                                        const QString &poemFile) {
    std::unordered_map<std::string, std::string> out;
    const QString path =
        distDir + QStringLiteral("/strains/json/") + QFileInfo(poemFile).fileName();
    if (!QFileInfo::exists(path))
        return out;
    const json document = loadDataFile(path);
    for (const json &entry : entryList(document, path))
        out.emplace(stringField(entry, "id"), joinedField(entry, {"strains"}));
    return out;
}

// Hands works on until the taker has had enough.
class Feed {
  public:
    explicit Feed(const std::function<bool(SourceWork &&)> &take) : m_take(take) {}
    bool wantsMore() const { return !m_full; }
    void give(SourceWork &&work) {
        if (!m_full && !m_take(std::move(work)))
            m_full = true;
    }

  private:
    const std::function<bool(SourceWork &&)> &m_take;
    bool m_full = false;
};

struct ListSource {
    Collection collection;
    const char16_t *dynasty;
    WorkKind kind;
    const char *fixedAuthor = nullptr; // for collections whose entries name no author
    bool withStrains = false;
};

SourceWork workFrom(const json &entry, const ListSource &source) {
    SourceWork work;
    work.text = joinedField(entry, {"paragraphs", "content", "para"});
    work.title = nameField(entry, "title");
    work.tune = nameField(entry, "rhythmic");
    if (work.title.empty()) {
        // A ci without a title is named by its tune and its first clause.
        work.title =
            work.tune.empty() ? firstClause(work.text) : work.tune + "·" + firstClause(work.text);
    }
    work.author = source.fixedAuthor ? std::string(source.fixedAuthor) : nameField(entry, "author");
    if (work.author.empty())
        work.author = "佚名";
    work.notes = joinedField(entry, {"notes"});
    work.appreciation = stringField(entry, "prologue");
    work.tags = stringList(entry, "tags");
    work.dynasty = QString::fromUtf16(source.dynasty);
    work.kind = source.kind;
    work.collection = source.collection;
    return work;
}

void readList(const QString &distDir, const QString &path, const ListSource &source, Feed &feed) {
    const json document = loadDataFile(path);
    const std::unordered_map<std::string, std::string> strains =
        source.withStrains ? strainsFor(distDir, path)
                           : std::unordered_map<std::string, std::string>();
    for (const json &entry : entryList(document, path)) {
        if (!feed.wantsMore())
            return;
        SourceWork work = workFrom(entry, source);
        if (!strains.empty()) {
            const auto it = strains.find(stringField(entry, "id"));
            if (it != strains.end())
                work.strains = it->second;
        }
        feed.give(std::move(work));
    }
}

struct AnthologySource {
    Collection collection;
    WorkKind kind;
    const char16_t *undated;  // the dynasty of a work whose author field names no era
    const char *headingField; // the section field that names the form ("type"), if any
};

// An anthology file: {"content": [{<heading>, "content": [{"chapter", "author",
// "paragraphs"}, ...]}, ...]}.
void readAnthology(const QString &path, const AnthologySource &source, Feed &feed) {
    const json document = loadDataFile(path);
    const auto sections = document.is_object() ? document.find("content") : document.end();
    if (!document.is_object() || sections == document.end() || !sections->is_array() ||
        sections->empty())
        failFile(path, "expected the anthology's sections under \"content\"");
    for (const json &section : *sections) {
        const auto entries = section.is_object() ? section.find("content") : section.end();
        if (!section.is_object() || entries == section.end())
            failFile(path, "a section has no list of works");
        const std::string heading =
            source.headingField ? stringField(section, source.headingField) : std::string();
        for (const json &entry : entryList(*entries, path)) {
            if (!feed.wantsMore())
                return;
            SourceWork work;
            work.text = joinedField(entry, {"paragraphs"});
            work.title = nameField(entry, "chapter");
            if (work.title.empty())
                work.title = firstClause(work.text);
            const auto [era, name] = eraAndName(nameField(entry, "author"));
            work.author = name.empty() ? std::string("佚名") : name;
            work.dynasty = dynastyOfEra(era, QString::fromUtf16(source.undated));
            work.kind = source.kind;
            if (!heading.empty())
                work.tags.push_back(heading);
            work.collection = source.collection;
            feed.give(std::move(work));
        }
    }
}

// The files a collection needs; none at all means a broken data set. `pattern` names
// them in the message.
QStringList required(const QStringList &files, const QString &pattern) {
    if (files.isEmpty())
        failFile(pattern, "no such files; is the data set complete?");
    return files;
}

QStringList requiredFamily(const QString &dir, const QString &prefix) {
    return required(DataSetReader::numberedFiles(dir, prefix),
                    dir + QLatin1Char('/') + prefix + QStringLiteral("*.json"));
}

} // namespace

QString dynastyOfEra(QString era, const QString &fallback) {
    static const QHash<QString, QString> eras = {
        {QStringLiteral("先秦"), QStringLiteral("先秦")},
        {QStringLiteral("秦"), QStringLiteral("先秦")},
        {QStringLiteral("周"), QStringLiteral("先秦")},
        {QStringLiteral("汉"), QStringLiteral("汉")},
        {QStringLiteral("漢"), QStringLiteral("汉")},
        {QStringLiteral("两汉"), QStringLiteral("汉")},
        {QStringLiteral("兩漢"), QStringLiteral("汉")},
        {QStringLiteral("西汉"), QStringLiteral("汉")},
        {QStringLiteral("西漢"), QStringLiteral("汉")},
        {QStringLiteral("东汉"), QStringLiteral("汉")},
        {QStringLiteral("東漢"), QStringLiteral("汉")},
        {QStringLiteral("魏晋"), QStringLiteral("魏晋")},
        {QStringLiteral("魏晉"), QStringLiteral("魏晋")},
        {QStringLiteral("魏"), QStringLiteral("魏晋")},
        {QStringLiteral("晋"), QStringLiteral("魏晋")},
        {QStringLiteral("晉"), QStringLiteral("魏晋")},
        {QStringLiteral("三国"), QStringLiteral("魏晋")},
        {QStringLiteral("三國"), QStringLiteral("魏晋")},
        {QStringLiteral("南北朝"), QStringLiteral("南北朝")},
        {QStringLiteral("南朝"), QStringLiteral("南北朝")},
        {QStringLiteral("北朝"), QStringLiteral("南北朝")},
        {QStringLiteral("隋"), QStringLiteral("隋")},
        {QStringLiteral("唐"), QStringLiteral("唐")},
        {QStringLiteral("五代"), QStringLiteral("五代")},
        {QStringLiteral("南唐"), QStringLiteral("五代")},
        {QStringLiteral("宋"), QStringLiteral("宋")},
        {QStringLiteral("北宋"), QStringLiteral("宋")},
        {QStringLiteral("南宋"), QStringLiteral("宋")},
        {QStringLiteral("辽"), QStringLiteral("辽")},
        {QStringLiteral("遼"), QStringLiteral("辽")},
        {QStringLiteral("金"), QStringLiteral("金")},
        {QStringLiteral("元"), QStringLiteral("元")},
        {QStringLiteral("明"), QStringLiteral("明")},
        {QStringLiteral("清"), QStringLiteral("清")},
        {QStringLiteral("近代"), QStringLiteral("近代")},
        {QStringLiteral("现代"), QStringLiteral("现代")},
        {QStringLiteral("現代"), QStringLiteral("现代")},
        {QStringLiteral("当代"), QStringLiteral("现代")},
        {QStringLiteral("當代"), QStringLiteral("现代")},
    };
    era = era.trimmed();
    if (const auto it = eras.constFind(era); it != eras.constEnd())
        return *it;
    if (era.endsWith(QChar(u'代'))) { // "唐代", "明代"
        if (const auto it = eras.constFind(era.chopped(1)); it != eras.constEnd())
            return *it;
    }
    return fallback;
}

const QStringList &collectionNames() {
    static const QStringList names = {
        QStringLiteral("全唐诗"),     QStringLiteral("宋词"),     QStringLiteral("元曲"),
        QStringLiteral("诗经"),       QStringLiteral("楚辞"),     QStringLiteral("花间集"),
        QStringLiteral("南唐二主词"), QStringLiteral("曹操诗集"), QStringLiteral("纳兰性德诗集"),
        QStringLiteral("古文观止"),   QStringLiteral("千家诗"),   QStringLiteral("唐诗三百首"),
        QStringLiteral("水墨唐诗"),   QStringLiteral("全宋诗"),
    };
    return names;
}

QStringList DataSetReader::numberedFiles(const QString &dir, const QString &prefix) {
    const QStringList names =
        QDir(dir).entryList({prefix + QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    QList<std::pair<qint64, QString>> numbered;
    QStringList others;
    const QRegularExpression numberName(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(prefix) + QStringLiteral("(\\d+)\\.json")));
    for (const QString &name : names) {
        const auto match = numberName.match(name);
        if (match.hasMatch())
            numbered.append({match.captured(1).toLongLong(), name});
        else
            others.append(name);
    }
    std::sort(numbered.begin(), numbered.end());
    QStringList out;
    for (const auto &entry : numbered)
        out.append(dir + QLatin1Char('/') + entry.second);
    for (const QString &name : others)
        out.append(dir + QLatin1Char('/') + name);
    return out;
}

void DataSetReader::readWorks(const std::function<bool(SourceWork &&)> &take,
                              const std::function<void(int, qsizetype, qsizetype)> &onFile) const {
    Feed feed(take);
    const QString d = m_dist;
    const auto starting = [&onFile](Collection collection, qsizetype file, qsizetype files) {
        if (onFile)
            onFile(collection, file, files);
    };
    const auto readAll = [&](const QStringList &paths, const ListSource &source) {
        for (qsizetype i = 0; i < paths.size(); ++i) {
            if (!feed.wantsMore())
                return;
            starting(source.collection, i + 1, paths.size());
            readList(d, paths[i], source, feed);
        }
    };
    const auto anthology = [&](const char16_t *relative, const AnthologySource &source) {
        if (!feed.wantsMore())
            return;
        starting(source.collection, 1, 1);
        readAnthology(d + QString::fromUtf16(relative), source, feed);
    };
    const auto file = [&d](const char16_t *relative) {
        return QStringList{d + QString::fromUtf16(relative)};
    };

    readAll(requiredFamily(d + QStringLiteral("/quantangshi"), QStringLiteral("poet.tang.")),
            {QuanTangShi, u"唐", WorkKind::Poem, nullptr, true});
    if (feed.wantsMore())
        readAll(requiredFamily(d + QStringLiteral("/songci"), QStringLiteral("ci.song.")),
                {SongCi, u"宋", WorkKind::Ci});
    readAll(file(u"/yuanqu/yuanqu.json"), {YuanQu, u"元", WorkKind::Qu});
    readAll(file(u"/shijing/shijing.json"), {ShiJing, u"先秦", WorkKind::Poem, "佚名"});
    readAll(file(u"/chuci/chuci.json"), {ChuCi, u"先秦", WorkKind::Poem});
    if (feed.wantsMore()) {
        const QString dir = d + QStringLiteral("/wudaishici/huajianji");
        readAll(required(DataSetReader::numberedFiles(dir, QStringLiteral("huajianji-"))
                             .filter(QRegularExpression(QStringLiteral("-juan\\.json$"))),
                         dir + QStringLiteral("/huajianji-*-juan.json")),
                {HuaJianJi, u"五代", WorkKind::Ci});
    }
    readAll(file(u"/wudaishici/nantang/poetrys.json"), {NanTang, u"五代", WorkKind::Ci});
    readAll(file(u"/caocaoshiji/caocao.json"), {CaoCao, u"魏晋", WorkKind::Poem, "曹操"});
    readAll(file(u"/nalanxingde/纳兰性德诗集.json"), {NaLan, u"清", WorkKind::Ci});
    // The anthologies' undated entries take the dynasty the anthology was made in or for.
    anthology(u"/mengxue/guwenguanzhi.json", {GuWenGuanZhi, WorkKind::Prose, u"清", nullptr});
    anthology(u"/mengxue/qianjiashi.json", {QianJiaShi, WorkKind::Poem, u"宋", "type"});
    anthology(u"/mengxue/tangshisanbaishou.json",
              {TangShiSanBaiShou, WorkKind::Poem, u"唐", "type"});
    readAll(file(u"/shuimotangshi/shuimotangshi.json"), {ShuiMoTangShi, u"唐", WorkKind::Poem});
    if (feed.wantsMore())
        readAll(requiredFamily(d + QStringLiteral("/quantangshi"), QStringLiteral("poet.song.")),
                {QuanSongShi, u"宋", WorkKind::Poem, nullptr, true});
}

std::vector<SourcePoet> DataSetReader::readPoets() const {
    struct AuthorFile {
        QString path;
        const char16_t *dynasty;
    };
    const QList<AuthorFile> files = {
        {m_dist + QStringLiteral("/quantangshi/authors.tang.json"), u"唐"},
        {m_dist + QStringLiteral("/quantangshi/authors.song.json"), u"宋"},
        {m_dist + QStringLiteral("/songci/author.song.json"), u"宋"},
        {m_dist + QStringLiteral("/wudaishici/nantang/authors.json"), u"五代"},
    };
    std::vector<SourcePoet> poets;
    for (const AuthorFile &file : files) {
        const json document = loadDataFile(file.path);
        for (const json &entry : entryList(document, file.path)) {
            SourcePoet poet;
            poet.name = nameField(entry, "name");
            poet.biography = stringField(entry, "desc");
            if (poet.biography.empty())
                poet.biography = stringField(entry, "description");
            poet.dynasty = QString::fromUtf16(file.dynasty);
            if (!poet.name.empty())
                poets.push_back(std::move(poet));
        }
    }
    return poets;
}
