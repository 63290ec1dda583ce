#include "view/readme.h"

#include "catalogue/dberror.h"
#include "catalogue/gbk.h"
#include "view/rtfreader.h"

#include <QFile>
#include <QFileInfo>
#include <QTextEdit>

void loadReadme(QTextEdit &view, const QString &path)
{
    // Only a regular file is a readme: a folder, a pipe or a device of that name is as good
    // as none (opening a pipe would wait for a writer and hold up the start).
    const QFileInfo info(path);
    if (!info.isFile())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (looksLikeRtf(bytes))
        readRtf(bytes, *view.document());
    else
        view.setPlainText(gbk::decode(bytes));
}
