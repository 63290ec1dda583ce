// sici-bench-reading: the reading mode's page of a poem by its length, built and laid out
// as the view lays it out: 长恨歌's length, the longest work of the catalogues, and the
// most the reading mode lays out (readingpage::maxCharacters); longer texts are shown plain.
//   QT_QPA_PLATFORM=offscreen sici-bench-reading [RUNS]
#include "view/readingpage.h"
#include "bench/timing.h"
#include "service/poem.h"
#include "view/poemtext.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextDocument>
#include <cstdio>
#include <cstdlib>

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
        // The reading alone (pinyin/reading and the page's cells), then with the layout.
        const Stats read =
            measure(runs, [&] { const readingpage::Page page(poem, {}, QString()); });
        const Stats filled = measure(runs, [&] {
            const readingpage::Page page(poem, {}, QString());
            QTextDocument document;
            page.fill(document, 600, font);
        });
        const Stats stats = measure(runs, [&] {
            const readingpage::Page page(poem, {}, QString());
            QTextDocument document;
            page.fill(document, 600, font);
            document.setTextWidth(600);
            document.documentLayout()->documentSize();
        });
        std::printf(
            "%6lld characters: median %.1f ms (%.1f to %.1f); read %.1f ms, filled %.1f ms\n",
            static_cast<long long>(poem.title.size() + poem.text.size()), stats.median, stats.min,
            stats.max, read.median, filled.median);
    }
    return 0;
}
