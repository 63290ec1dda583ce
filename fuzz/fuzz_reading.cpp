// The reading mode's page. Input: title, text, genre, search term and the work's tones,
// separated by 0x00 (made valid GBK first, as catalogue text is). The annotator gives each
// character once, in order; the page shows every character of the plain view text once, so
// that selecting all of it copies exactly the plain text; every line of the poem with a
// Han character is a line of readings, and one without parentheses that the annotator
// reads has readings over it.
#include "base/gbk.h"
#include "pinyin/annotator.h"
#include "view/poemtext.h"
#include "view/readingpage.h"

#include <QFont>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdlib>

namespace {

struct ShownLine {
    QString characters;
    bool read = false; // a reading over any of them
};

// The lines the page shows with readings, read back from its rows: the title first.
QList<ShownLine> shownLines(QTextDocument &document) {
    QList<ShownLine> lines;
    for (const readingpage::ShownRow &row : readingpage::shownRows(document)) {
        if (lines.isEmpty() || !row.goesOn)
            lines.append(ShownLine());
        for (const readingpage::ShownCell &cell : row.cells) {
            if (cell.label)
                continue; // the title's label
            lines.last().characters += cell.character;
            if (!cell.reading.trimmed().isEmpty())
                lines.last().read = true;
        }
    }
    return lines;
}

// A line without the blanks and control characters at its ends, which the view's trimming
// of the whole text may take.
QString bare(const QString &line) {
    const auto blank = [](QChar c) { return c.unicode() <= 0x20 || c.isSpace(); };
    qsizetype from = 0, to = line.size();
    while (from < to && blank(line[from]))
        ++from;
    while (to > from && blank(line[to - 1]))
        --to;
    return line.sliced(from, to - from);
}

bool hasHan(const QString &text) {
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.script() == QChar::Script_Han; });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    QList<QByteArray> fields =
        QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)).split('\0');
    while (fields.size() < 5)
        fields.append(QByteArray());
    for (int i = 0; i < 4; ++i)
        fields[i] = gbk::encode(gbk::decode(fields[i]));

    QString joined;
    const QString text = gbk::decode(fields[1]);
    for (const pinyin::Syllable &s : pinyin::Annotator::standard().annotate(text))
        joined += s.character;
    if (joined != text)
        __builtin_trap();

    Poem poem;
    poem.title = gbk::decode(fields[0]);
    poem.author = QStringLiteral("zz");
    poem.dynasty = QStringLiteral("nd");
    poem.genre = gbk::decode(fields[2]);
    poem.text = text;
    poem.hasContent = true;
    const QString plain = poemtext::forView(poemtext::normalise(poemtext::compose(poem)));
    constexpr tone::Class kinds[] = {tone::Class::Unknown, tone::Class::Level,
                                     tone::Class::Oblique};
    std::vector<tone::Class> tones;
    for (const char t : fields[4])
        tones.push_back(kinds[static_cast<unsigned char>(t) % 3]);
    const QHash<QChar, tone::Class> characters{{QChar(u'月'), tone::Class::Oblique},
                                               {QChar(u'明'), tone::Class::Level}};
    const readingpage::Page page(poem, {tones, &characters}, gbk::decode(fields[3]));
    QTextDocument document;
    QFont font;
    font.setPixelSize(16);
    page.fill(document, 200, font);
    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    if (readingpage::selectedText(all) != plain)
        __builtin_trap();

    // The poem's lines as the view shows them, those with a Han character: each is shown
    // with readings.
    QStringList poemLines;
    for (const QString &line : poemtext::forView(poemtext::normalise(poem.text)).split(u'\n')) {
        if (hasHan(line))
            poemLines.append(bare(line));
    }
    QList<ShownLine> shown = shownLines(document);
    if (shown.isEmpty())
        __builtin_trap(); // the title
    shown.removeFirst();
    shown.removeIf([](const ShownLine &line) { return !hasHan(line.characters); });
    if (shown.size() != poemLines.size())
        __builtin_trap();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const QString &line = poemLines[i];
        if (bare(shown[i].characters) != line)
            __builtin_trap();
        // Parentheses may hold notes, which are not read.
        const bool mayHoldNotes = line.contains(u'（') || line.contains(u'(');
        bool readable = false;
        for (const pinyin::Syllable &s : pinyin::Annotator::standard().annotate(line))
            readable = readable || !s.reading.isEmpty();
        if (readable && !mayHoldNotes && !shown[i].read)
            __builtin_trap();
    }
    return 0;
}
