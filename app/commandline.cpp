#include "app/commandline.h"

#include "base/apperror.h"
#include "base/ascii.h"
#include "base/gbk.h"
#include "pinyin/analysisjson.h"
#include "pinyin/cipuanalysis.h"
#include "pinyin/reading.h"
#include "service/reader.h"
#include "view/poemprint.h"
#include "view/readingpage.h"
#include "view/sharecard.h"

#include "buildconfig.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace commandline {

namespace {

bool standardOutputClosed = false;

int fail(const QString &message) {
    std::fprintf(stderr, "molan: %s\n", message.toLocal8Bit().constData());
    return 1;
}

// Writes the bytes to standard output, then flushes and closes it, each step checked: a
// full disk shows in the write of a large output, in the flush of a small one or only in
// the close, and a closed standard output in the first write. What failed, or empty.
QString writeStandardOutput(const QByteArray &bytes) {
    if (standardOutputClosed)
        return QString::fromLocal8Bit(std::strerror(EBADF));
    errno = 0;
    const bool written =
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size()) &&
        std::fflush(stdout) == 0;
    const int writeError = errno;
    // Closed even after a failure: nothing is written to it again at the exit.
    const bool closed = std::fclose(stdout) == 0;
    if (written && closed)
        return {};
    const int error = written ? errno : writeError;
    return QString::fromLocal8Bit(std::strerror(error != 0 ? error : EIO));
}

// Runs use on the work the id argument names, in the catalogue of this folder. A bad id,
// an unknown one or a catalogue that cannot be read is said in one line, status 1.
int withWork(const QString &idArgument, const std::function<int(Reader &, const Poem &)> &use) {
    const QByteArray id = idArgument.toLatin1();
    if (!ascii::isDigits(id))
        return fail(
            QStringLiteral("\"%1\" is not the id of a work (a whole number)").arg(idArgument));
    // A whole number too large for an id (past 2^63) is one no work has.
    bool fits = false;
    const qint64 number = id.toLongLong(&fits);
    try {
        Reader reader;
        reader.openIndex();
        const std::optional<Poem> poem = fits ? reader.poem(number) : std::nullopt;
        if (!poem)
            return fail(QStringLiteral("no work with id %1 in the catalogue in %2")
                            .arg(idArgument, QDir::currentPath()));
        return use(reader, *poem);
    } catch (const AppError &error) {
        return fail(QStringLiteral("%1 (run it in a catalogue folder)").arg(error.message()));
    }
}

} // namespace

void holdClosedStandardStreams() {
#ifdef Q_OS_UNIX
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free number is the stream's own: the ones below it are open.
        const int held = ::open("/dev/null", O_RDWR);
        if (held != stream && held >= 0)
            ::close(held);
        if (stream == STDOUT_FILENO)
            standardOutputClosed = true;
    }
#endif
}

Mode modeOf(const QStringList &arguments) {
    if (arguments.isEmpty())
        return Mode::Window;
    const QString &first = arguments.first();
    if (first == QLatin1String("--help") || first == QLatin1String("-h"))
        return Mode::Help;
    if (first == QLatin1String("--version"))
        return Mode::Version;
    if (first == QLatin1String("--pdf") || first == QLatin1String("--card") ||
        first == QLatin1String("--analyse") || first == QLatin1String("--check"))
        return Mode::Export;
    if (first == QLatin1String("--launcher-error") && arguments.size() == 2)
        return Mode::LauncherError;
    return Mode::Unknown;
}

Mode modeOf(int argc, char **argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return modeOf(arguments);
}

int printUsage() {
    const QByteArray usage =
        "usage: molan                     the reader's window on the catalogue in this folder\n"
        "       molan --pdf ID FILE.pdf   writes the work with that id as a PDF file\n"
        "       molan --card ID FILE.png [--horizontal]\n"
        "                                 writes its card as a picture: FILE.png or FILE.jpg;\n"
        "                                 set in rows with --horizontal, else in columns\n"
        "       molan --analyse ID        prints its reading (readings, tones, rhymes, the\n"
        "                                 pattern of its form) as one JSON object\n"
        "       molan --check FILE [--form F | --tune T [--pattern N]]\n"
        "                                 prints the reading of the verse in FILE (UTF-8\n"
        "                                 text, - for standard input, no catalogue needed) as\n"
        "                                 --analyse does; its form from its shape, or F (五绝,\n"
        "                                 七绝, 五律, 七律 or 排律); or a ci of the tune T,\n"
        "                                 held to the pattern that fits it or to the tune's\n"
        "                                 pattern N (1 for the first, as the 词谱 window\n"
        "                                 lists them)\n"
        "       molan --launcher-error TEXT\n"
        "                                 shows TEXT in an error box (the launcher's failures)\n"
        "       molan --help, -h          prints this text\n"
        "       molan --version           prints the version\n"
        "ID is the number of a work in the catalogue (sici.idb, sici.dbf) of the current\n"
        "folder. The window also takes Qt's own options, such as -platform and -style.\n"
        "Exit status: 0 done, 1 failed (said in one line on standard error), 2 an argument\n"
        "no mode takes.\n";
    const QString error = writeStandardOutput(usage);
    return error.isEmpty() ? 0 : fail(QStringLiteral("cannot write the usage: %1").arg(error));
}

int printVersion() {
    const QString error =
        writeStandardOutput(QByteArray("molan ") + buildconfig::programVersion + '\n');
    return error.isEmpty() ? 0 : fail(QStringLiteral("cannot write the version: %1").arg(error));
}

int refuse(const QStringList &arguments) {
    const QString &first = arguments.value(0);
    std::fprintf(stderr, "molan: %s %s (molan --help lists what it takes)\n",
                 first.startsWith(u'-') ? "unknown option" : "unexpected argument",
                 first.toLocal8Bit().constData());
    return 2;
}

namespace {

// molan --analyse ID: the reading mode's analysis of the work as one JSON object.
int runAnalyse(const QStringList &arguments) {
    if (arguments.size() != 2)
        return fail(QStringLiteral("usage: molan --analyse ID"));
    return withWork(arguments[1], [](Reader &reader, const Poem &poem) {
        // The reading the reading mode shows; a ci adds its tune, the pattern that fits it
        // and each character's sign.
        const reading::Reading work =
            reading::read(poem.text, {poem.id, poem.title, poem.author, poem.genre,
                                      reader.tonesOf(poem).value_or(tone::CatalogueTones{}), false,
                                      -1, poem.dynasty});
        const QByteArray json =
            analysisjson::ofWork(work.verse, cipuanalysis::extensions(work.ci)).text() + '\n';
        const QString error = writeStandardOutput(json);
        if (!error.isEmpty())
            return fail(QStringLiteral("cannot write the analysis: %1").arg(error));
        return 0;
    });
}

// The most bytes of verse --check reads: as many characters as the reading mode lays out,
// four bytes each at most in UTF-8.
constexpr qint64 maxCheckedBytes = readingpage::maxCharacters * 4;

// The forms --check --form takes: those whose patterns the reading holds a text to.
const QStringList checkedForms = {QStringLiteral("五绝"), QStringLiteral("七绝"),
                                  QStringLiteral("五律"), QStringLiteral("七律"),
                                  QStringLiteral("排律")};

// molan --check FILE [--form F | --tune T [--pattern N]]: the reading of the user's own
// verse, its form from its shape (or the one given), or a ci against the tune given (and
// its pattern N, from 1), as one JSON object as --analyse prints a work's. FILE - is
// standard input.
int runCheck(const QStringList &arguments) {
    const QString usage =
        QStringLiteral("usage: molan --check FILE [--form F | --tune T [--pattern N]]");
    if (arguments.size() != 2 && arguments.size() != 4 && arguments.size() != 6)
        return fail(usage);
    const QString &path = arguments[1];
    QString genre, title;
    int pattern = -1;
    if (arguments.size() >= 4) {
        const QString &option = arguments[2], &value = arguments[3];
        if (option == QLatin1String("--form") && arguments.size() == 4) {
            if (!checkedForms.contains(value))
                return fail(QStringLiteral("no form %1: --form takes %2")
                                .arg(value, checkedForms.join(QStringLiteral(", "))));
            genre = value;
        } else if (option == QLatin1String("--tune")) {
            const cipu::Tune *tune = cipu::builtIn().tuneNamed(value);
            if (!tune)
                return fail(QStringLiteral("no tune %1 in the books of ci patterns").arg(value));
            genre = QStringLiteral("词");
            title = tune->name();
            if (arguments.size() == 6) {
                if (arguments[4] != QLatin1String("--pattern"))
                    return fail(usage);
                bool number = false;
                const int n = arguments[5].toInt(&number);
                if (!number || n < 1 || n > int(tune->patterns.size()))
                    return fail(QStringLiteral("no pattern %1 of %2: it has %3")
                                    .arg(arguments[5], tune->name())
                                    .arg(tune->patterns.size()));
                pattern = n - 1;
            }
        } else {
            return fail(usage);
        }
    }
    QFile file;
    const bool opened = path == QLatin1String("-")
                            ? file.open(stdin, QIODevice::ReadOnly)
                            : (file.setFileName(path), file.open(QIODevice::ReadOnly));
    if (!opened)
        return fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.read(maxCheckedBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (bytes.size() > maxCheckedBytes || text.size() > readingpage::maxCharacters)
        return fail(QStringLiteral("%1 is longer than the %2 characters the reading mode reads")
                        .arg(path)
                        .arg(readingpage::maxCharacters));
    if (utf8.hasError())
        return fail(QStringLiteral("%1 is not UTF-8 text").arg(path));
    const reading::Reading work = reading::read(text, {0, title, {}, genre, {}, true, pattern});
    const QString error = writeStandardOutput(
        analysisjson::ofWork(work.verse, cipuanalysis::extensions(work.ci)).text() + '\n');
    if (!error.isEmpty())
        return fail(QStringLiteral("cannot write the reading: %1").arg(error));
    return 0;
}

} // namespace

int runExport(const QStringList &arguments) {
    if (!gbk::codecAvailable())
        return fail(gbk::codecMissingMessage());
    if (arguments.value(0) == QLatin1String("--analyse"))
        return runAnalyse(arguments);
    if (arguments.value(0) == QLatin1String("--check"))
        return runCheck(arguments);
    const bool pdf = arguments.value(0) == QLatin1String("--pdf");
    const bool horizontal = arguments.size() == 4 && arguments[3] == QLatin1String("--horizontal");
    if (arguments.size() != 3 && !(!pdf && horizontal))
        return fail(QStringLiteral("usage: molan --pdf ID FILE.pdf | molan --card ID FILE.png "
                                   "[--horizontal] (or FILE.jpg)"));
    const QString file = arguments[2];
    return withWork(arguments[1], [&](Reader &, const Poem &poem) {
        if (pdf) {
            const QString error = poemprint::writePdf(poem, file);
            if (!error.isEmpty())
                return fail(QStringLiteral("cannot write %1: %2").arg(file, error));
            return 0;
        }
        const card::Text text = card::textOf(poem.title, poem.author, poem.dynasty, poem.text);
        const QString error = card::save(card::render(text, horizontal), file);
        if (!error.isEmpty())
            return fail(QStringLiteral("cannot write %1: %2").arg(file, error));
        return 0;
    });
}

} // namespace commandline
