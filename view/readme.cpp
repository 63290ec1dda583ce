#include "view/readme.h"

#include "catalogue/dberror.h"
#include "catalogue/gbk.h"
#include "view/rtfreader.h"

#include <QFile>
#include <QTextEdit>

void loadReadme(QTextEdit &view, const QString &path)
{
    if (!QFile::exists(path))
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
