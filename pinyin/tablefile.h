#pragma once

#include "base/apperror.h"

#include <QFile>
#include <QString>
#include <QStringList>

// The tables built into the reader (readings, the senses of verse tones) are UTF-8 text:
// one entry a line, fields parted by tabs, '#' starting a comment.
namespace tablefile {

// Hands take each line's fields and its number, comments and blank lines left out; a
// file that cannot be read is an AppError naming it as what (e.g. "the tone table").
template <typename Take> void forEachLine(const QString &path, const QString &what, Take take) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("cannot read %1 %2: %3").arg(what, path, file.errorString()));
    int number = 0;
    while (!file.atEnd()) {
        ++number;
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        take(line.split(QLatin1Char('\t')), number);
    }
}

// A line that does not say what it should.
[[noreturn]] inline void badLine(const QString &path, int number, const QString &why) {
    throw AppError(QStringLiteral("%1, line %2: %3").arg(path).arg(number).arg(why));
}

} // namespace tablefile
