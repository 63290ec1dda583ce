// The reading mode's page. Input: title, text, genre, search term and the work's tones,
// separated by 0x00 (made valid GBK first, as catalogue text is). The annotator gives each
// character once, in order; the page shows every character of the plain view text once, so
// that selecting all of it copies exactly the plain text.
#include "base/gbk.h"
#include "pinyin/annotator.h"
#include "view/poemtext.h"
#include "view/readingpage.h"

#include <QFont>
#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdlib>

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

    PoemRecord record;
    record.tm = fields[0];
    record.zz = "zz";
    record.nd = "nd";
    record.tc = fields[2];
    record.nr = fields[1];
    const QString plain = poemtext::forView(poemtext::normalise(poemtext::compose(record)));
    QByteArray tones = fields[4];
    for (char &t : tones)
        t = char('0' + static_cast<unsigned char>(t) % 3);
    const QHash<QChar, char> characters{{QChar(u'月'), '2'}, {QChar(u'明'), '1'}};
    const readingpage::Page page(record, plain, {tones, &characters}, gbk::decode(fields[3]));
    QTextDocument document;
    QFont font;
    font.setPixelSize(16);
    page.fill(document, 200, font);
    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    if (readingpage::selectedText(all) != plain)
        __builtin_trap();
    return 0;
}
