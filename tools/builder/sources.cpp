#include "tools/builder/sources.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

using nlohmann::json;

namespace {

json loadJson(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return json::array();
    const QByteArray bytes = file.readAll();
    try {
        return json::parse(bytes.constData(), bytes.constData() + bytes.size());
    } catch (const json::exception &e) {
        throw std::runtime_error(path.toStdString() + ": " + e.what());
    }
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

// The first clause of a text, up to its first punctuation mark.
std::string firstClause(const std::string &text)
{
    const QString t = QString::fromStdString(text);
    static const QRegularExpression clauseEnd(QStringLiteral("[，。？！；：、,.?!;:\\r\\n]"));
    const qsizetype end = t.indexOf(clauseEnd);
    return (end < 0 ? t : t.left(end)).trimmed().toStdString();
}

struct Source {
    const char16_t *dynasty;
    WorkKind kind;
    const char *fixedAuthor; // for collections whose entries name no author
};

void appendWorks(const QString &path, const Source &source, std::vector<SourceWork> &works,
                 std::size_t limit)
{
    const json entries = loadJson(path);
    if (!entries.is_array())
        return;
    for (const json &entry : entries) {
        if (works.size() >= limit)
            return;
        if (!entry.is_object())
            continue;
        SourceWork work;
        work.text = joinedField(entry, {"paragraphs", "content", "para"});
        work.title = stringField(entry, "title");
        if (work.title.empty()) {
            // A ci without a title is named by its tune and its first clause.
            const std::string tune = stringField(entry, "rhythmic");
            work.title = tune.empty() ? firstClause(work.text) : tune + "·" + firstClause(work.text);
        }
        work.author = source.fixedAuthor ? std::string(source.fixedAuthor) : stringField(entry, "author");
        if (work.author.empty())
            work.author = "佚名";
        work.notes = joinedField(entry, {"notes"});
        work.dynasty = source.dynasty;
        work.kind = source.kind;
        works.push_back(std::move(work));
    }
}

} // namespace

QStringList DataSetReader::numberedFiles(const QString &dir, const QString &prefix)
{
    const QStringList names = QDir(dir).entryList({prefix + QStringLiteral("*.json")}, QDir::Files,
                                                  QDir::Name);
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

std::vector<SourceWork> DataSetReader::readWorks(std::size_t limit,
                                                 const std::function<void(std::size_t)> &progress) const
{
    const Source tang{u"唐", WorkKind::Poem, nullptr};
    const Source songCi{u"宋", WorkKind::Ci, nullptr};
    const Source yuanQu{u"元", WorkKind::Qu, nullptr};
    const Source shijing{u"先秦", WorkKind::Poem, "佚名"};
    const Source chuci{u"先秦", WorkKind::Poem, nullptr};
    const Source wudai{u"五代", WorkKind::Ci, nullptr};
    const Source caocao{u"魏晋", WorkKind::Poem, "曹操"};
    const Source nalan{u"清", WorkKind::Poem, nullptr};
    const Source song{u"宋", WorkKind::Poem, nullptr};

    QList<std::pair<QString, Source>> files;
    const auto addAll = [&files](const QStringList &paths, const Source &source) {
        for (const QString &path : paths)
            files.append({path, source});
    };
    const QString d = m_dist;
    addAll(numberedFiles(d + QStringLiteral("/quantangshi"), QStringLiteral("poet.tang.")), tang);
    addAll(numberedFiles(d + QStringLiteral("/songci"), QStringLiteral("ci.song.")), songCi);
    addAll({d + QStringLiteral("/yuanqu/yuanqu.json")}, yuanQu);
    addAll({d + QStringLiteral("/shijing/shijing.json")}, shijing);
    addAll({d + QStringLiteral("/chuci/chuci.json")}, chuci);
    QStringList huajian = QDir(d + QStringLiteral("/wudaishici/huajianji"))
                              .entryList({QStringLiteral("huajianji-*-juan.json")}, QDir::Files, QDir::Name);
    for (QString &name : huajian)
        name.prepend(d + QStringLiteral("/wudaishici/huajianji/"));
    addAll(huajian, wudai);
    addAll({d + QStringLiteral("/wudaishici/nantang/poetrys.json")}, wudai);
    addAll({d + QStringLiteral("/caocaoshiji/caocao.json")}, caocao);
    addAll({d + QStringLiteral("/nalanxingde/纳兰性德诗集.json")}, nalan);
    addAll(numberedFiles(d + QStringLiteral("/quantangshi"), QStringLiteral("poet.song.")), song);

    std::vector<SourceWork> works;
    for (const auto &[path, source] : files) {
        if (works.size() >= limit)
            break;
        appendWorks(path, source, works, limit);
        if (progress)
            progress(works.size());
    }
    return works;
}

std::vector<SourcePoet> DataSetReader::readPoets() const
{
    struct AuthorFile {
        QString path;
        const char16_t *dynasty;
    };
    const QList<AuthorFile> files = {
        {m_dist + QStringLiteral("/quantangshi/authors.tang.json"), u"唐"},
        {m_dist + QStringLiteral("/quantangshi/authors.song.json"), u"宋"},
        {m_dist + QStringLiteral("/songci/author.song.json"), u"宋"},
        {m_dist + QStringLiteral("/wudaishici/nantang/authors.json"), u"南唐"},
    };
    std::vector<SourcePoet> poets;
    for (const AuthorFile &file : files) {
        const json entries = loadJson(file.path);
        if (!entries.is_array())
            continue;
        for (const json &entry : entries) {
            if (!entry.is_object())
                continue;
            SourcePoet poet;
            poet.name = stringField(entry, "name");
            poet.biography = stringField(entry, "desc");
            if (poet.biography.empty())
                poet.biography = stringField(entry, "description");
            poet.dynasty = file.dynasty;
            if (!poet.name.empty())
                poets.push_back(std::move(poet));
        }
    }
    return poets;
}
