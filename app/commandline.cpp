#include "app/commandline.h"

#include "base/apperror.h"
#include "base/ascii.h"
#include "service/reader.h"
#include "view/poemprint.h"
#include "view/sharecard.h"

#include <QDir>
#include <cstdio>

namespace commandline {

namespace {

int fail(const QString &message) {
    std::fprintf(stderr, "molan: %s\n", message.toLocal8Bit().constData());
    return 1;
}

} // namespace

bool isExport(int argc, char **argv) {
    return argc >= 2 && (qstrcmp(argv[1], "--pdf") == 0 || qstrcmp(argv[1], "--card") == 0);
}

int runExport(const QStringList &arguments) {
    const bool pdf = arguments.value(0) == QLatin1String("--pdf");
    const bool horizontal = arguments.size() == 4 && arguments[3] == QLatin1String("--horizontal");
    if (arguments.size() != 3 && !(!pdf && horizontal))
        return fail(QStringLiteral("usage: molan --pdf ID FILE.pdf | molan --card ID FILE.png "
                                   "[--horizontal]"));
    const QByteArray id = arguments[1].toLatin1();
    if (!ascii::isDigits(id) || id.size() > 18)
        return fail(
            QStringLiteral("\"%1\" is not the id of a work (a whole number)").arg(arguments[1]));
    const QString file = arguments[2];
    try {
        Reader reader;
        reader.openIndex();
        const std::optional<Poem> poem = reader.poem(id.toLongLong());
        if (!poem)
            return fail(QStringLiteral("no work with id %1 in the catalogue in %2")
                            .arg(arguments[1], QDir::currentPath()));
        if (pdf) {
            const QString error = poemprint::writePdf(*poem, file);
            if (!error.isEmpty())
                return fail(QStringLiteral("cannot write %1: %2").arg(file, error));
            return 0;
        }
        const card::Text text = card::textOf(poem->title, poem->author, poem->dynasty, poem->text);
        const QString error = card::savePng(card::render(text, horizontal), file);
        if (!error.isEmpty())
            return fail(QStringLiteral("cannot write %1: %2").arg(file, error));
        return 0;
    } catch (const AppError &error) {
        return fail(QStringLiteral("%1 (run it in a catalogue folder)").arg(error.message()));
    }
}

} // namespace commandline
