#include "userdata/exchange.h"

#include "base/apperror.h"
#include "base/gbk.h"
#include "userdata/jsonline.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringEncoder>
#include <cmath>
#include <limits>

namespace exchange {

namespace {

QString iso(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs);
}

QJsonObject poemObject(const KeptPoem &poem) {
    return {{QStringLiteral("id"), poem.id},
            {QStringLiteral("title"), gbk::decode(poem.title)},
            {QStringLiteral("author"), gbk::decode(poem.author)},
            {QStringLiteral("dynasty"), gbk::decode(poem.dynasty)},
            {QStringLiteral("firstLine"), gbk::decode(poem.firstLine)}};
}

[[noreturn]] void notOurs(const QString &why) {
    throw AppError(
        QStringLiteral("这个文件不是墨澜吟苑导出的收藏与阅读记录（%1），没有导入任何内容。")
            .arg(why));
}

QString text(const QJsonObject &object, const char *key) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString())
        notOurs(QStringLiteral("缺少 %1").arg(QLatin1String(key)));
    return value.toString();
}

// A poem's id: a whole number from 0 to the largest the store keeps. JSON holds a whole
// number of up to 19 digits exactly; a larger one is read as an approximate double.
qint64 idFrom(const QJsonValue &id, const QByteArray &json, const QList<jsonline::Step> &path) {
    if (!id.isDouble())
        notOurs(QStringLiteral("id 不是整数"));
    const qint64 whole = id.toInteger(-1);
    if (whole >= 0 && static_cast<double>(whole) == id.toDouble())
        return whole;
    const double value = id.toDouble();
    if (value < 0 || value != std::floor(value))
        notOurs(QStringLiteral("id 不是整数"));
    const int line = jsonline::lineOf(json, path);
    throw AppError(QStringLiteral("这个文件%1的作品编号 %2 超出范围（最大 %3），没有导入任何内容。")
                       .arg(line > 0 ? QStringLiteral("第 %1 行").arg(line) : QString(),
                            QString::number(value, 'f', 0),
                            QString::number(std::numeric_limits<qint64>::max())));
}

// Catalogue text, in GBK as the catalogue keeps it. One converter serves a whole file:
// making one takes longer than converting a title.
KeptPoem poemFrom(const QJsonValue &value, QStringEncoder &toGbk, const QByteArray &json,
                  QList<jsonline::Step> path, Contents &out) {
    if (!value.isObject())
        notOurs(QStringLiteral("缺少 poem"));
    const QJsonObject object = value.toObject();
    path.append({"poem"});
    path.append({"id"});
    const qint64 id = idFrom(object.value(QLatin1String("id")), json, path);
    const QString title = text(object, "title"), author = text(object, "author");
    out.titles.append(title);
    out.authors.append(author);
    const auto gbk = [&](const QString &text) { return QByteArray(toGbk(text)); };
    return {id, gbk(title), gbk(author), gbk(text(object, "dynasty")),
            gbk(text(object, "firstLine"))};
}

qint64 timeFrom(const QJsonObject &object, const char *key) {
    const QDateTime when = QDateTime::fromString(text(object, key), Qt::ISODateWithMs);
    if (!when.isValid())
        notOurs(QStringLiteral("%1 不是时间").arg(QLatin1String(key)));
    return when.toMSecsSinceEpoch();
}

// A folder's name, trimmed; one that is empty, or that UserStore would not take, is refused
// with the line of the file it is on.
QString folderFrom(const QJsonValue &value, const QByteArray &json,
                   const QList<jsonline::Step> &path) {
    if (!value.isString())
        notOurs(QStringLiteral("缺少 folder"));
    const QString name = value.toString().trimmed();
    const QString problem =
        name.isEmpty() ? QStringLiteral("是空的") : UserStore::folderNameProblem(name);
    if (problem.isEmpty())
        return name;
    const int line = jsonline::lineOf(json, path);
    throw AppError(QStringLiteral("这个文件%1的收藏夹名字%2，没有导入任何内容。")
                       .arg(line > 0 ? QStringLiteral("第 %1 行").arg(line) : QString(), problem));
}

QJsonArray arrayOf(const QJsonObject &root, const char *key) {
    const QJsonValue value = root.value(QLatin1String(key));
    if (!value.isArray())
        notOurs(QStringLiteral("缺少 %1").arg(QLatin1String(key)));
    return value.toArray();
}

} // namespace

QByteArray toJson(const QList<UserStore::Entry> &entries, const QStringList &folders) {
    QJsonArray favourites, history;
    for (const UserStore::Entry &e : entries) {
        if (e.folder.isEmpty())
            history.append(QJsonObject{{QStringLiteral("opened"), iso(e.when)},
                                       {QStringLiteral("poem"), poemObject(e.poem)}});
        else
            favourites.append(QJsonObject{{QStringLiteral("folder"), e.folder},
                                          {QStringLiteral("added"), iso(e.when)},
                                          {QStringLiteral("poem"), poemObject(e.poem)}});
    }
    const QJsonObject root{{QStringLiteral("format"), QLatin1String(format)},
                           {QStringLiteral("version"), version},
                           {QStringLiteral("folders"), QJsonArray::fromStringList(folders)},
                           {QStringLiteral("favourites"), favourites},
                           {QStringLiteral("history"), history}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

Contents fromJson(const QByteArray &json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        notOurs(QStringLiteral("第 %1 个字节处：%2").arg(error.offset).arg(error.errorString()));
    if (!document.isObject())
        notOurs(QStringLiteral("不是一个 JSON 对象"));
    const QJsonObject root = document.object();
    if (root.value(QLatin1String("format")).toString() != QLatin1String(format))
        notOurs(QStringLiteral("format 不是 %1").arg(QLatin1String(format)));
    const QJsonValue fileVersion = root.value(QLatin1String("version"));
    if (!fileVersion.isDouble())
        notOurs(QStringLiteral("缺少 version"));
    if (fileVersion.toDouble() > version)
        throw AppError(QStringLiteral("这个文件由更新版本的墨澜吟苑导出（格式版本 %1），"
                                      "本版本不能导入它，没有导入任何内容。")
                           .arg(fileVersion.toDouble()));
    QStringEncoder toGbk("GBK", QStringConverter::Flag::Stateless);
    Contents out;
    if (root.contains(QLatin1String("folders"))) {
        const QJsonArray folders = arrayOf(root, "folders");
        for (qsizetype i = 0; i < folders.size(); ++i)
            out.folders.append(folderFrom(folders[i], json, {{"folders"}, {{}, i}}));
    }
    const QJsonArray favourites = arrayOf(root, "favourites");
    for (qsizetype i = 0; i < favourites.size(); ++i) {
        const QJsonObject object = favourites[i].toObject();
        const QString folder = folderFrom(object.value(QLatin1String("folder")), json,
                                          {{"favourites"}, {{}, i}, {"folder"}});
        out.entries.append({poemFrom(object.value(QLatin1String("poem")), toGbk, json,
                                     {{"favourites"}, {{}, i}}, out),
                            folder, timeFrom(object, "added")});
    }
    const QJsonArray history = arrayOf(root, "history");
    for (qsizetype i = 0; i < history.size(); ++i) {
        const QJsonObject object = history[i].toObject();
        out.entries.append({poemFrom(object.value(QLatin1String("poem")), toGbk, json,
                                     {{"history"}, {{}, i}}, out),
                            QString(), timeFrom(object, "opened")});
    }
    return out;
}

} // namespace exchange
