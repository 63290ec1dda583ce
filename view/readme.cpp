#include "view/readme.h"

#include "base/apperror.h"
#include "base/gbk.h"
#include "view/rtfreader.h"
#include "view/shownlines.h"

#include <QFile>
#include <QFileInfo>
#include <QTextEdit>

QString readmeCutNotice() {
    return QStringLiteral("……（说明文件超过 1 MB，以下部分未显示）");
}

namespace {

// Where a cut of at most `limit` bytes may end: after the last line break (LF is never the
// second byte of a GBK character), else at the last whole character.
qsizetype cutPoint(const QByteArray &bytes, qsizetype limit) {
    const qsizetype lf = bytes.lastIndexOf('\n', limit - 1);
    if (lf >= 0)
        return lf + 1;
    qsizetype at = 0;
    while (at < limit) {
        const qsizetype length = gbk::charLength(bytes.constData(), bytes.size(), at);
        if (at + length > limit)
            break;
        at += length;
    }
    return at;
}

} // namespace

void loadReadme(QTextEdit &view, const QString &path) {
    // Only a regular file is a readme: a folder, a pipe or a device of that name is as good
    // as none (opening a pipe would wait for a writer and hold up the start).
    const QFileInfo info(path);
    if (!info.isFile())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    QByteArray bytes = file.read(maxReadmeBytes + 1);
    const bool cut = bytes.size() > maxReadmeBytes;
    if (cut) {
        bytes.truncate(cutPoint(bytes, maxReadmeBytes));
        while (bytes.endsWith('\n') || bytes.endsWith('\r'))
            bytes.chop(1); // the notice starts a line of its own
    }
    if (looksLikeRtf(bytes))
        readRtf(bytes, *view.document());
    else {
        qsizetype column = 0;
        view.setPlainText(
            withLongLinesBroken(withoutControlCharacters(gbk::decode(bytes)), column));
    }
    if (cut)
        view.append(readmeCutNotice());
}
