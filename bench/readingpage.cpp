// sici-bench-reading: the reading mode's page of a poem by its length, built and laid out
// as the view lays it out: 长恨歌's length, the longest work of the catalogues, and the
// most the reading mode lays out (readingpage::maxCharacters); longer texts are shown plain.
// Given a catalogue folder, 白居易's 长恨歌 of that catalogue too, with its tones.
//   QT_QPA_PLATFORM=offscreen sici-bench-reading [RUNS] [CATALOGUE_DIR]
#include "view/readingpage.h"
#include "base/gbk.h"
#include "bench/timing.h"
#include "bench/workcopy.h"
#include "buildconfig.h"
#include "catalogue/connection.h"
#include "catalogue/indexstatements.h"
#include "catalogue/query.h"
#include "service/poem.h"
#include "service/reader.h"
#include "view/poemtext.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextDocument>
#include <cstdio>
#include <cstdlib>

namespace {

void report(const QString &what, const Poem &poem, const tone::CatalogueTones &tones, int runs,
            const QFont &font) {
    // The reading alone (pinyin/reading and the page's cells), then with the document filled,
    // then laid out.
    const Stats read = measure(runs, [&] { const readingpage::Page page(poem, tones, QString()); });
    const Stats filled = measure(runs, [&] {
        const readingpage::Page page(poem, tones, QString());
        QTextDocument document;
        page.fill(document, 600, font);
    });
    const Stats stats = measure(runs, [&] {
        const readingpage::Page page(poem, tones, QString());
        QTextDocument document;
        page.fill(document, 600, font);
        document.setTextWidth(600);
        document.documentLayout()->documentSize();
    });
    std::printf("%s, %6lld characters: median %.1f ms (%.1f to %.1f); read %.1f ms, filled %.1f "
                "ms\n",
                qPrintable(what), static_cast<long long>(poem.title.size() + poem.text.size()),
                stats.median, stats.min, stats.max, read.median, filled.median);
}

// 白居易's 长恨歌 in the catalogue of the current folder, each text of it the catalogue holds.
std::vector<Poem> changHenGe(Reader &reader) {
    std::vector<Poem> found;
    Connection index(QStringLiteral("sici.idb"));
    index.setEncryptionKey(QByteArray(buildconfig::catalogueKey));
    index.open();
    Query titles(index);
    titles.setSql(indexsql::titleFilter(gbk::encode(u"长恨歌")));
    titles.open();
    for (; !titles.eof(); titles.next()) {
        std::optional<Poem> poem = reader.poem(titles.fieldByName("id").toLongLong());
        if (poem && poem->title == u"长恨歌" && poem->author == u"白居易")
            found.push_back(std::move(*poem));
    }
    return found;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QFont font;
    font.setPixelSize(16);
    const QString line = QStringLiteral("汉皇重色思倾国，御宇多年求不得。\n");
    for (const qsizetype characters :
         {qsizetype(840), qsizetype(6930), readingpage::maxCharacters}) {
        Poem poem;
        poem.title = QStringLiteral("长恨歌");
        poem.author = QStringLiteral("白居易");
        poem.dynasty = QStringLiteral("唐");
        poem.hasContent = true;
        while (poem.title.size() + poem.text.size() + line.size() <= characters)
            poem.text += line;
        report(QStringLiteral("one line over and over"), poem, {}, runs, font);
    }
    if (argc > 2) {
        const QTemporaryDir work;
        if (!enterWorkCopy(QString::fromLocal8Bit(argv[2]), work))
            return 1;
        Reader reader;
        reader.openIndex();
        const std::vector<Poem> poems = changHenGe(reader);
        if (poems.empty()) {
            std::fprintf(stderr, "no 长恨歌 of 白居易 in %s\n", argv[2]);
            return 1;
        }
        for (const Poem &poem : poems) {
            const tone::CatalogueTones tones =
                reader.tonesOf(poem).value_or(tone::CatalogueTones{});
            report(QStringLiteral("长恨歌 (work %1)").arg(poem.id), poem, tones, runs, font);
        }
    }
    return 0;
}
