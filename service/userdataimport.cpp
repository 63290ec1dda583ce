#include "service/userdataimport.h"

#include "base/apperror.h"
#include "service/catalogue.h"
#include "userdata/exchange.h"
#include "userdata/resolve.h"
#include "userdata/userstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

namespace {

// Each poem looked for in the catalogue, the progress told now and then.
importing::Resolved findPoems(Catalogue &catalogue, const QList<UserStore::Entry> &entries,
                              const userdataimport::Progress &progress) {
    if (progress.start)
        progress.start(static_cast<int>(entries.size()));
    int looked = 0;
    importing::Resolved resolved = importing::resolve(entries, [&](const KeptPoem &poem) {
        if (looked++ % 256 == 0 && progress.step)
            progress.step(looked);
        return catalogue.find(poem.title, poem.author, poem.firstLine, poem.id);
    });
    if (progress.finish)
        progress.finish();
    // Kept with the catalogue's own texts: the file's dynasty and first line may be anything,
    // of any length, and the lists show the dynasty.
    for (UserStore::Entry &entry : resolved.entries) {
        if (const std::optional<Catalogue::Heading> heading = catalogue.heading(entry.poem.id))
            entry.poem = {heading->id, heading->tm, heading->zz, heading->nd,
                          catalogue.firstLine(heading->id)};
    }
    return resolved;
}

// How many poems not found a report names; the others are counted. How much of a title or
// an author it names: laying out a long one holds up the window.
constexpr qsizetype missingShown = 20;
constexpr int nameShown = 40;

// A name as a line of the box shows it: cut, its control characters (a line break, a NUL)
// made visible.
QString shownName(const QString &name) {
    qsizetype end = 0;
    for (int characters = 0; end < name.size() && characters < nameShown; ++characters)
        end += name[end].isHighSurrogate() && end + 1 < name.size() ? 2 : 1;
    QString shown = end < name.size() ? name.first(end) + u'…' : name;
    for (QChar &c : shown) {
        if (c.category() == QChar::Other_Control)
            c = QChar::ReplacementCharacter;
    }
    return shown;
}

QString reportOf(const exchange::Contents &contents, const importing::Resolved &resolved,
                 const UserStore::Merged &merged) {
    QString report = QStringLiteral("新增 %1 条收藏、%2 条阅读记录")
                         .arg(merged.favouritesAdded)
                         .arg(merged.historyAdded);
    if (merged.favouritesPresent + merged.historyPresent > 0)
        report += QStringLiteral("，另有 %1 条收藏、%2 条阅读记录原已存在")
                      .arg(merged.favouritesPresent)
                      .arg(merged.historyPresent);
    report += u'。';
    if (const int older = merged.historyTooOld + resolved.olderThanKept; older > 0)
        report += QStringLiteral("\n%1 条阅读记录早于保留的最近 %2 条，没有保留。")
                      .arg(older)
                      .arg(UserStore::historySize);
    // The poems the catalogue lacks, each once, by the names the file gives them.
    QStringList missing;
    QSet<QString> named;
    for (const qsizetype place : resolved.missing) {
        const QString name = shownName(contents.authors[place]) + QStringLiteral(" : ") +
                             shownName(contents.titles[place]);
        if (!named.contains(name)) {
            named.insert(name);
            missing.append(name);
        }
    }
    if (!missing.isEmpty()) {
        const qsizetype shown = std::min(missing.size(), missingShown);
        report += QStringLiteral("\n诗库中找不到以下 %1 首作品，没有导入：\n").arg(missing.size()) +
                  missing.first(shown).join(u'\n');
        if (missing.size() > shown)
            report += QStringLiteral("\n…及另外 %1 首").arg(missing.size() - shown);
    }
    return report;
}

// The file's bytes, at most the cap. Only a regular file is an export: opening a FIFO waits
// for a writer, and a device (/dev/zero) has no size to check and no end to read to.
QByteArray readExport(const QString &path) {
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        throw AppError(QStringLiteral("%1 不是普通文件，不是墨澜吟苑导出的文件，没有导入任何内容。")
                           .arg(shown));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(
            QStringLiteral("无法读取 %1：%2，没有导入任何内容。").arg(shown, file.errorString()));
    // In blocks, whatever size() says: it is 0 for a device and for some files that have
    // content.
    QByteArray bytes;
    while (bytes.size() <= exchange::maxFileBytes) {
        const QByteArray block = file.read(1 << 20);
        if (block.isEmpty())
            break;
        bytes += block;
    }
    if (bytes.size() > exchange::maxFileBytes)
        throw AppError(
            QStringLiteral("%1 太大，不是墨澜吟苑导出的文件，没有导入任何内容。").arg(shown));
    if (file.error() != QFileDevice::NoError)
        throw AppError(
            QStringLiteral("无法读取 %1：%2，没有导入任何内容。").arg(shown, file.errorString()));
    return bytes;
}

} // namespace

namespace userdataimport {

QString run(Catalogue &catalogue, UserStore &store, const QString &path, const Progress &progress) {
    const exchange::Contents contents = exchange::fromJson(readExport(path));
    const importing::Resolved resolved = findPoems(catalogue, contents.entries, progress);
    UserStore::Merged merged;
    try {
        merged = store.merge(resolved.entries, contents.folders);
    } catch (const AppError &error) {
        throw AppError(QStringLiteral("未能保存到收藏与阅读记录：%1\n之前保存的内容没有改变，"
                                      "没有导入任何内容。")
                           .arg(error.message()));
    }
    return reportOf(contents, resolved, merged);
}

} // namespace userdataimport
