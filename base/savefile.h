#pragma once

#include <QByteArray>
#include <QString>

namespace savefile {

// Puts `bytes` in the file at `path` whole or not at all: written beside it and renamed over it
// once every write has succeeded, so that a full disk or a failed write leaves the file that
// was there as it was. A device or a pipe (/dev/stdout, a FIFO), which a rename would replace,
// is written straight, every step checked; a FIFO that no program reads is refused, not
// waited for. A symbolic link is followed to the file it names; a link in a loop names none
// and is refused. Returns what failed ("磁盘已满" where the file
// system had no room for it), or an empty string.
QString replace(const QString &path, const QByteArray &bytes);

} // namespace savefile
