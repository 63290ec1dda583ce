#include "app/commandline.h"

#include "base/apperror.h"
#include "base/ascii.h"
#include "pinyin/analysisjson.h"
#include "pinyin/cipuanalysis.h"
#include "service/reader.h"
#include "view/poemprint.h"
#include "view/sharecard.h"

#include <QDir>
#include <cstdio>
#include <functional>

namespace commandline {

namespace {

int fail(const QString &message) {
    std::fprintf(stderr, "molan: %s\n", message.toLocal8Bit().constData());
    return 1;
}

// Runs use on the work the id argument names, in the catalogue of this folder. A bad id,
// an unknown one or a catalogue that cannot be read is said in one line, status 1.
int withWork(const QString &idArgument, const std::function<int(Reader &, const Poem &)> &use) {
    const QByteArray id = idArgument.toLatin1();
    if (!ascii::isDigits(id) || id.size() > 18)
        return fail(
            QStringLiteral("\"%1\" is not the id of a work (a whole number)").arg(idArgument));
    try {
        Reader reader;
        reader.openIndex();
        const std::optional<Poem> poem = reader.poem(id.toLongLong());
        if (!poem)
            return fail(QStringLiteral("no work with id %1 in the catalogue in %2")
                            .arg(idArgument, QDir::currentPath()));
        return use(reader, *poem);
    } catch (const AppError &error) {
        return fail(QStringLiteral("%1 (run it in a catalogue folder)").arg(error.message()));
    }
}

} // namespace

bool isExport(int argc, char **argv) {
    return argc >= 2 && (qstrcmp(argv[1], "--pdf") == 0 || qstrcmp(argv[1], "--card") == 0 ||
                         qstrcmp(argv[1], "--analyse") == 0);
}

namespace {

// molan --analyse ID: the reading mode's analysis of the work as one JSON object.
int runAnalyse(const QStringList &arguments) {
    if (arguments.size() != 2)
        return fail(QStringLiteral("usage: molan --analyse ID"));
    return withWork(arguments[1], [](Reader &reader, const Poem &poem) {
        const std::optional<Reader::Tones> tones = reader.tonesOf(poem);
        const std::vector<analysis::InputLine> lines =
            analysis::linesOf(poem.text, tones ? tones->work : std::vector<tonepattern::Tone>(),
                              tones ? tones->characters : nullptr);
        const analysis::Analysis result =
            analysis::analyse({poem.id, poem.title, poem.author, poem.genre}, lines);
        // A ci adds its tune, the pattern that fits it and each character's sign.
        const cipuanalysis::Fields ci = cipuanalysis::fieldsOf(result, poem.genre, poem.text);
        const QByteArray json =
            analysisjson::ofWork(result, cipuanalysis::extensions(ci)).text() + '\n';
        std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
        if (std::fflush(stdout) != 0)
            return fail(QStringLiteral("cannot write the analysis"));
        return 0;
    });
}

} // namespace

int runExport(const QStringList &arguments) {
    if (arguments.value(0) == QLatin1String("--analyse"))
        return runAnalyse(arguments);
    const bool pdf = arguments.value(0) == QLatin1String("--pdf");
    const bool horizontal = arguments.size() == 4 && arguments[3] == QLatin1String("--horizontal");
    if (arguments.size() != 3 && !(!pdf && horizontal))
        return fail(QStringLiteral("usage: molan --pdf ID FILE.pdf | molan --card ID FILE.png "
                                   "[--horizontal]"));
    const QString file = arguments[2];
    return withWork(arguments[1], [&](Reader &, const Poem &poem) {
        if (pdf) {
            const QString error = poemprint::writePdf(poem, file);
            if (!error.isEmpty())
                return fail(QStringLiteral("cannot write %1: %2").arg(file, error));
            return 0;
        }
        const card::Text text = card::textOf(poem.title, poem.author, poem.dynasty, poem.text);
        const QString error = card::savePng(card::render(text, horizontal), file);
        if (!error.isEmpty())
            return fail(QStringLiteral("cannot write %1: %2").arg(file, error));
        return 0;
    });
}

} // namespace commandline
