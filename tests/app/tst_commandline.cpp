// molan as a script runs it: --help and --version, an argument no mode takes, the analysis on
// an output that cannot take it, the checking of one's own verse, the card's format and a
// link that names no file.
#include "buildconfig.h"
#include "catalogue/connection.h"
#include "tests/common/fixture.h"
#include "view/sharecard.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    bool finished = false; // on its own: no window waited for the user
    int status = -1;
    QByteArray out;
    QStringList errorLines; // the program's own lines on standard error
};

// Runs molan in the folder; `redirect` is added to its command line in a shell (">&-").
Run molan(const QString &folder, const QStringList &arguments, const QString &redirect = {},
          const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("/bin/sh"),
                  QStringList{QStringLiteral("-c"),
                              QStringLiteral("exec \"$0\" \"$@\" ") + redirect,
                              QStringLiteral(MOLAN_PATH)} +
                      arguments);
    Run run;
    run.finished = process.waitForFinished(30000);
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.errorLines = QString::fromUtf8(process.readAllStandardError())
                         .split(u'\n')
                         .filter(QStringLiteral("molan:"));
    return run;
}

QByteArray bytesOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The folder's entries, a link as its target, a file as its size: what a refused run leaves.
QStringList entries(const QString &folder) {
    QStringList out;
    for (const QFileInfo &entry : QDir(folder).entryInfoList(
             QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        out.append(entry.fileName() + QLatin1Char(' ') +
                   (entry.isSymLink() ? QStringLiteral("-> ") + entry.symLinkTarget()
                                      : QString::number(entry.size())));
    return out;
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void helpListsEveryMode_data();
    void helpListsEveryMode();
    void versionIsTheProgramsOwn();
    void argumentNoModeTakesIsRefused_data();
    void argumentNoModeTakesIsRefused();
    void argumentNoModeTakesIsRefusedWithoutADisplay_data();
    void argumentNoModeTakesIsRefusedWithoutADisplay();
    void earlyVerseHasNoRhymeBookVerdict_data();
    void earlyVerseHasNoRhymeBookVerdict();
    void analysisThatCannotBeWrittenFails_data();
    void analysisThatCannotBeWrittenFails();
    void checkReadsTheVerseOfAFile_data();
    void checkReadsTheVerseOfAFile();
    void checkOfAFileItCannotReadFails_data();
    void checkOfAFileItCannotReadFails();
    void checkTakesAFormOrATune_data();
    void checkTakesAFormOrATune();
    void checkTakesAPatternOfTheTune();
    void checkRefusesAFormOrTuneItLacks_data();
    void checkRefusesAFormOrTuneItLacks();
    void cardIsWrittenInTheFormatItsNameAsks_data();
    void cardIsWrittenInTheFormatItsNameAsks();
    void cardOfAFormatNotWrittenIsRefused_data();
    void cardOfAFormatNotWrittenIsRefused();
    void linkThatNamesNoFileIsKept_data();
    void linkThatNamesNoFileIsKept();
    void linkToAFileIsWrittenThrough();

  private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestCommandLine::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    fixture::copyCatalogue(m_dir->path());
}

void TestCommandLine::helpListsEveryMode_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("--help") << QStringList{"--help"};
    QTest::newRow("-h") << QStringList{"-h"};
    QTest::newRow("after Qt's own options") << QStringList{"-platform", "offscreen", "--help"};
}

void TestCommandLine::helpListsEveryMode() {
    QFETCH(QStringList, arguments);
    const Run run = molan(m_dir->path(), arguments);
    QVERIFY2(run.finished, "a window opened");
    QCOMPARE(run.status, 0);
    QCOMPARE(run.errorLines, QStringList{});
    for (const char *mode :
         {"--pdf ID FILE.pdf", "--card ID FILE.png", "--horizontal", "--analyse ID", "--check FILE",
          "--launcher-error TEXT", "--help", "-h", "--version"})
        QVERIFY2(run.out.contains(mode), mode);
}

void TestCommandLine::versionIsTheProgramsOwn() {
    const Run run = molan(m_dir->path(), {"--version"});
    QVERIFY2(run.finished, "a window opened");
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QByteArray("molan " MOLAN_VERSION "\n"));
    QCOMPARE(run.errorLines, QStringList{});
}

void TestCommandLine::argumentNoModeTakesIsRefused_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("line");
    QTest::newRow("an unknown option") << QStringList{"--bogus"} << "molan: unknown option --bogus";
    QTest::newRow("a short one") << QStringList{"-x"} << "molan: unknown option -x";
    QTest::newRow("a file name") << QStringList{"poem.txt"}
                                 << "molan: unexpected argument poem.txt";
    QTest::newRow("after Qt's own options")
        << QStringList{"-platform", "offscreen", "--bogus"} << "molan: unknown option --bogus";
    QTest::newRow("the launcher's mode without its text")
        << QStringList{"--launcher-error"} << "molan: unknown option --launcher-error";
}

void TestCommandLine::argumentNoModeTakesIsRefused() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, line);
    const Run run = molan(m_dir->path(), arguments);
    QVERIFY2(run.finished, "a window opened");
    QCOMPARE(run.status, 2);
    QCOMPARE(run.errorLines.size(), 1);
    QVERIFY2(run.errorLines[0].startsWith(line), qPrintable(run.errorLines[0]));
    QCOMPARE(run.out, QByteArray());
}

// As from a terminal with no display (a login over ssh): Qt, which cannot open one, is not
// what answers. Qt's own options alone ask for the window, which has nowhere to open.
void TestCommandLine::argumentNoModeTakesIsRefusedWithoutADisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("line");
    QTest::newRow("an unknown option")
        << QStringList{"--bogus"} << 2 << "molan: unknown option --bogus";
    QTest::newRow("a file name") << QStringList{"poem.txt"} << 2
                                 << "molan: unexpected argument poem.txt";
    QTest::newRow("after Qt's own options")
        << QStringList{"-style", "fusion", "-x"} << 2 << "molan: unknown option -x";
    QTest::newRow("Qt's own options only")
        << QStringList{"-style", "fusion"} << 1 << "molan: no display to open the window on";
}

void TestCommandLine::argumentNoModeTakesIsRefusedWithoutADisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, line);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name :
         {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_SESSION_TYPE"})
        environment.remove(QLatin1String(name));
    const Run run = molan(m_dir->path(), arguments, {}, environment);
    QVERIFY2(run.finished, "a window opened");
    QCOMPARE(run.status, status);
    QCOMPARE(run.errorLines.size(), 1);
    QVERIFY2(run.errorLines[0].startsWith(line), qPrintable(run.errorLines.join(u'\n')));
    QCOMPARE(run.out, QByteArray());
}

// Outputs of about 2, 4, 6 and 13 KB: below the stream's buffer, the full device fails only
// at the flush; above it, in a write.
// 诗经, 楚辞 and 曹操 rhyme by the sounds of their own age: --analyse gives their readings and
// tones, and no 平水韵 group, 出韵 or 换韵.
void TestCommandLine::earlyVerseHasNoRhymeBookVerdict_data() {
    QTest::addColumn<QString>("title");
    QTest::newRow("诗经") << QStringLiteral("关雎");
    QTest::newRow("楚辞") << QStringLiteral("山鬼");
    QTest::newRow("曹操") << QStringLiteral("短歌行");
}

void TestCommandLine::earlyVerseHasNoRhymeBookVerdict() {
    QFETCH(QString, title);
    Connection index(m_dir->filePath(QStringLiteral("sici.idb")));
    index.setEncryptionKey(buildconfig::catalogueKey);
    const QString id =
        fixture::rows(index, "select id from sici where tm = '" + fixture::gbk(title) + "'")
            .value(0);
    QVERIFY(!id.isEmpty());
    const Run run = molan(m_dir->path(), {"--analyse", id});
    QCOMPARE(run.status, 0);
    const QJsonObject work = QJsonDocument::fromJson(run.out).object();
    QCOMPARE(work.value("title").toString(), title);
    QCOMPARE(work.value("before_tang").toBool(), true);
    QVERIFY(work.value("rhyme_group").isNull());
    QVERIFY2(work.value("summary").toString().contains(QStringLiteral("不以平水韵论")),
             run.out.constData());
    const QJsonArray lines = work.value("lines").toArray();
    QVERIFY(!lines.isEmpty());
    for (const QJsonValue &line : lines) {
        QVERIFY(line.toObject().value("rhyme").isNull());
        for (const QJsonValue &c : line.toObject().value("chars").toArray()) {
            QVERIFY(!c.toObject().value("pinyin").toString().isEmpty());
            QVERIFY(!c.toObject().value("tone").toString().isEmpty());
        }
    }
}

void TestCommandLine::analysisThatCannotBeWrittenFails_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("redirect");
    QTest::addColumn<QString>("reason");
    for (const char *id : {"1", "2", "24", "8"}) {
        QTest::addRow("work %s to a full device", id) << id << ">/dev/full"
                                                      << "No space left on device";
        QTest::addRow("work %s, standard output closed", id) << id << ">&-"
                                                             << "Bad file descriptor";
    }
}

void TestCommandLine::analysisThatCannotBeWrittenFails() {
    QFETCH(QString, id);
    QFETCH(QString, redirect);
    QFETCH(QString, reason);
    // The output's size as written where it can be.
    const Run whole = molan(m_dir->path(), {"--analyse", id});
    QCOMPARE(whole.status, 0);
    QVERIFY(whole.out.size() > 1000);
    const Run run = molan(m_dir->path(), {"--analyse", id}, redirect);
    QCOMPARE(run.status, 1);
    QCOMPARE(run.errorLines.size(), 1);
    QCOMPARE(run.errorLines[0], "molan: cannot write the analysis: " + reason);
}

void TestCommandLine::cardIsWrittenInTheFormatItsNameAsks_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow(".png") << "card.png" << QByteArray("png");
    QTest::newRow(".jpg") << "card.jpg" << QByteArray("jpeg");
    QTest::newRow(".JPEG") << "card.JPEG" << QByteArray("jpeg");
    QTest::newRow("no suffix") << "card" << QByteArray("png");
}

void TestCommandLine::cardIsWrittenInTheFormatItsNameAsks() {
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    const QString path = m_dir->filePath(name);
    const Run run = molan(m_dir->path(), {"--card", "1", path});
    QCOMPARE(run.status, 0);
    // Told by the bytes, not the name: a PNG starts with its signature, a JPEG with SOI.
    const QByteArray bytes = bytesOf(path);
    QCOMPARE(bytes.startsWith("\x89PNG\r\n\x1a\n"), format == "png");
    QCOMPARE(bytes.startsWith("\xff\xd8\xff"), format == "jpeg");
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QCOMPARE(reader.format(), format);
    const QImage card = reader.read();
    const QImage expected =
        card::render(card::textOf("静夜思", "李白", "唐",
                                  "床前明月光，疑是地上霜。\r\n举头望明月，低头思故乡。"),
                     false);
    QCOMPARE(card.size(), expected.size());
}

void TestCommandLine::cardOfAFormatNotWrittenIsRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow(".gif") << "card.gif";
    QTest::newRow(".webp") << "card.webp";
    QTest::newRow(".pdf") << "card.pdf";
}

void TestCommandLine::cardOfAFormatNotWrittenIsRefused() {
    QFETCH(QString, name);
    const QStringList before = entries(m_dir->path());
    const Run run = molan(m_dir->path(), {"--card", "1", name});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.errorLines.size(), 1);
    QVERIFY2(run.errorLines[0].startsWith("molan: cannot write " + name + ": "),
             qPrintable(run.errorLines[0]));
    QCOMPARE(entries(m_dir->path()), before);
}

void TestCommandLine::linkThatNamesNoFileIsKept_data() {
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("links"); // name → target, each
    for (const char *option : {"--pdf", "--card"}) {
        const QString suffix = option == QByteArray("--pdf") ? ".pdf" : ".png";
        QTest::addRow("%s: a link to itself", option)
            << option << "a" + suffix << QStringList{"a" + suffix, "a" + suffix};
        QTest::addRow("%s: two links to each other", option)
            << option << "a" + suffix
            << QStringList{"a" + suffix, "b" + suffix, "b" + suffix, "a" + suffix};
    }
}

void TestCommandLine::linkThatNamesNoFileIsKept() {
    QFETCH(QString, option);
    QFETCH(QString, name);
    QFETCH(QStringList, links);
    for (qsizetype i = 0; i < links.size(); i += 2)
        QVERIFY(QFile::link(links[i + 1], m_dir->filePath(links[i])));
    const QStringList before = entries(m_dir->path());
    const Run run = molan(m_dir->path(), {option, "1", name});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.errorLines,
             QStringList{"molan: cannot write " + name + ": Too many levels of symbolic links"});
    QCOMPARE(entries(m_dir->path()), before); // the links as they were, no file beside them
}

// A link that names a file is written through: the link stays, the file gets the PDF.
void TestCommandLine::linkToAFileIsWrittenThrough() {
    QDir(m_dir->path()).mkdir(QStringLiteral("out"));
    QVERIFY(
        QFile::link(QStringLiteral("out/poem.pdf"), m_dir->filePath(QStringLiteral("poem.pdf"))));
    const Run run = molan(m_dir->path(), {"--pdf", "1", "poem.pdf"});
    QCOMPARE(run.status, 0);
    QVERIFY(QFileInfo(m_dir->filePath(QStringLiteral("poem.pdf"))).isSymLink());
    QVERIFY(bytesOf(m_dir->filePath(QStringLiteral("out/poem.pdf"))).startsWith("%PDF-"));
}

void TestCommandLine::checkReadsTheVerseOfAFile_data() {
    QTest::addColumn<QByteArray>("verse");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("oldStyle");
    QTest::addColumn<QString>("broken"); // the characters with a break, and the rule
    // 春望 typed with 花 for 木: 城春草花深 has its 2nd and 4th characters both level.
    QTest::newRow("a 五律 with one wrong character")
        << QByteArray("国破山河在，城春草花深。\n感时花溅泪，恨别鸟惊心。\n"
                      "烽火连三月，家书抵万金。\n白头搔更短，浑欲不胜簪。\n")
        << "五律"
        << ""
        << "花二四六";
    // 静夜思 keeps the patterns in one line of four: a 古绝, no marks.
    QTest::newRow("a 古绝") << QByteArray("床前明月光，疑是地上霜。\n举头望明月，低头思故乡。")
                            << ""
                            << "古绝"
                            << "";
    // The byte order mark some editors write is no character of the verse.
    QTest::newRow("a byte order mark")
        << QByteArray("\xEF\xBB\xBF床前明月光，疑是地上霜。\n举头望明月，低头思故乡。") << ""
        << "古绝"
        << "";
}

// molan --check FILE reads one's own verse without a catalogue: the form from its shape,
// the breaks and the rules they break.
void TestCommandLine::checkReadsTheVerseOfAFile() {
    QFETCH(QByteArray, verse);
    QFETCH(QString, form);
    QFETCH(QString, oldStyle);
    QFETCH(QString, broken);
    QTemporaryDir folder; // no catalogue
    QFile file(folder.filePath("verse.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(verse) == verse.size());
    file.close();
    const Run run = molan(folder.path(), {"--check", file.fileName()});
    QVERIFY2(run.finished, "a window opened");
    QCOMPARE(run.status, 0);
    QCOMPARE(run.errorLines, QStringList{});
    const QJsonObject work = QJsonDocument::fromJson(run.out).object();
    QCOMPARE(work.value("form").toString(), form);
    QCOMPARE(work.value("old_style_form").toString(), oldStyle);
    QString breaks;
    for (const QJsonValue &line : work.value("lines").toArray())
        for (const QJsonValue &c : line.toObject().value("chars").toArray())
            if (!c.toObject().value("break").toString().isEmpty())
                breaks +=
                    c.toObject().value("char").toString() + c.toObject().value("break").toString();
    QCOMPARE(breaks, broken);
    const QString first = QString::fromUtf8(verse).remove(QChar(0xFEFF)).left(1);
    QCOMPARE(work.value("lines").toArray().first()["chars"].toArray().first()["char"].toString(),
             first);
}

void TestCommandLine::checkOfAFileItCannotReadFails_data() {
    QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
    QTest::addColumn<QString>("line");
    QTest::newRow("no such file") << QByteArray() << "cannot read";
    QTest::newRow("not UTF-8") << QByteArray("\xB4\xB2\xC7\xB0\xC3\xF7\xD4\xC2\xB9\xE2")
                               << "is not UTF-8 text";
    QTest::newRow("longer than the reading mode reads")
        << QByteArray("床前明月光，疑是地上霜。\n").repeated(2000) << "is longer than";
}

// A file it cannot read, or not as verse, fails with one line that says why.
void TestCommandLine::checkOfAFileItCannotReadFails() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, line);
    QTemporaryDir folder;
    const QString path = folder.filePath("verse.txt");
    if (!bytes.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
    const Run run = molan(folder.path(), {"--check", path});
    QVERIFY2(run.finished, "a window opened");
    QCOMPARE(run.status, 1);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.errorLines.size(), 1);
    QVERIFY2(run.errorLines[0].contains(line), qPrintable(run.errorLines[0]));
}

namespace {

const QByteArray quietNight = "床前明月光，疑是地上霜。\n举头望明月，低头思故乡。\n";
const QByteArray redCliff =
    "大江东去，浪淘尽，千古风流人物。故垒西边，人道是，三国周郎赤壁。乱石穿空，惊涛拍岸，"
    "卷起千堆雪。江山如画，一时多少豪杰。\n遥想公瑾当年，小乔初嫁了，雄姿英发。羽扇纶巾，"
    "谈笑间，樯橹灰飞烟灭。故国神游，多情应笑我，早生华发。人生如梦，一尊还酹江月。\n";

} // namespace

void TestCommandLine::checkTakesAFormOrATune_data() {
    QTest::addColumn<QByteArray>("verse");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("tune");
    // 静夜思 by its shape is a 古绝; held to the 五绝's patterns where the user asks.
    QTest::newRow("--form 五绝") << quietNight << QStringList{"--form", "五绝"} << "五绝"
                                 << "";
    QTest::newRow("from standard input")
        << quietNight << QStringList{"--form", "五绝", "<"} << "五绝"
        << "";
    // 赤壁怀古 against 念奴娇, by its other name.
    QTest::newRow("--tune by another name") << redCliff << QStringList{"--tune", "酹江月"} << ""
                                            << "念奴娇";
}

// --form holds the verse to the form given, --tune reads it as a ci of that tune; - reads
// the verse from standard input.
void TestCommandLine::checkTakesAFormOrATune() {
    QFETCH(QByteArray, verse);
    QFETCH(QStringList, options);
    QFETCH(QString, form);
    QFETCH(QString, tune);
    QTemporaryDir folder;
    QFile file(folder.filePath("verse.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(verse) == verse.size());
    file.close();
    const bool input = options.endsWith(QStringLiteral("<"));
    if (input)
        options.removeLast();
    const Run run = input ? molan(folder.path(), QStringList{"--check", "-"} + options,
                                  QStringLiteral("< verse.txt"))
                          : molan(folder.path(), QStringList{"--check", file.fileName()} + options);
    QVERIFY2(run.finished, "a window opened");
    QCOMPARE(run.errorLines, QStringList{});
    QCOMPARE(run.status, 0);
    const QJsonObject work = QJsonDocument::fromJson(run.out).object();
    QCOMPARE(work.value("form").toString(), form);
    if (!form.isEmpty())
        QCOMPARE(work.value("old_style_form").toString(), QString());
    QCOMPARE(work.value("tune").toString(), tune);
    if (!tune.isEmpty())
        QVERIFY(work.value("pattern").isObject());
}

// --pattern N holds the ci to the tune's pattern N, as the 词谱 window lists them: 赤壁怀古
// fits a 又一体 of 念奴娇, and is held to the first form of 钦定词谱 when asked.
void TestCommandLine::checkTakesAPatternOfTheTune() {
    QTemporaryDir folder;
    QFile file(folder.filePath("verse.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(redCliff) == redCliff.size());
    file.close();
    const auto patternOf = [&](const QStringList &options) {
        const Run run = molan(
            folder.path(), QStringList{"--check", file.fileName(), "--tune", "念奴娇"} + options);
        return QJsonDocument::fromJson(run.out).object().value("pattern").toObject();
    };
    const QJsonObject fitting = patternOf({});
    QCOMPARE(fitting.value("name").toString(), QStringLiteral("念奴娇 又一体"));
    const QJsonObject first = patternOf({"--pattern", "1"});
    QCOMPARE(first.value("book").toString(), QStringLiteral("钦定词谱"));
    QCOMPARE(first.value("name").toString(), QStringLiteral("念奴娇 正体"));
    QCOMPARE(first.value("length").toInt(), 100);
}

void TestCommandLine::checkRefusesAFormOrTuneItLacks_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("line");
    QTest::newRow("a form with no patterns") << QStringList{"--form", "七古"} << "no form 七古";
    QTest::newRow("a tune the books lack") << QStringList{"--tune", "无此调"} << "no tune 无此调";
    QTest::newRow("an option it lacks") << QStringList{"--pattern", "1"} << "usage";
    QTest::newRow("an option without its value") << QStringList{"--form"} << "usage";
    QTest::newRow("a pattern the tune lacks")
        << QStringList{"--tune", "念奴娇", "--pattern", "99"} << "no pattern 99 of 念奴娇";
    QTest::newRow("a pattern that is no number")
        << QStringList{"--tune", "念奴娇", "--pattern", "正体"} << "no pattern 正体 of 念奴娇";
    QTest::newRow("a pattern without a tune")
        << QStringList{"--form", "五绝", "--pattern", "1"} << "usage";
}

// A form or tune it cannot hold the verse to fails with one line that says so.
void TestCommandLine::checkRefusesAFormOrTuneItLacks() {
    QFETCH(QStringList, options);
    QFETCH(QString, line);
    QTemporaryDir folder;
    QFile file(folder.filePath("verse.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(quietNight) == quietNight.size());
    file.close();
    const Run run = molan(folder.path(), QStringList{"--check", file.fileName()} + options);
    QVERIFY2(run.finished, "a window opened");
    QCOMPARE(run.status, 1);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.errorLines.size(), 1);
    QVERIFY2(run.errorLines[0].contains(line), qPrintable(run.errorLines[0]));
}

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
