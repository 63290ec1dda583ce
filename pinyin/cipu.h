#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

// The tunes of ci (词牌) and their patterns of level and oblique tones in two books,
// 钦定词谱 and 唐宋词格律, as the program carries them (pinyin/data/cipu.txt).
namespace cipu {

enum class Book { QinDing, LongYuSheng };
// "钦定词谱" or "唐宋词格律".
QString bookName(Book book);

// What a pattern asks of a character: 平, 仄, or 中 (either).
inline constexpr char16_t level = u'平';
inline constexpr char16_t oblique = u'仄';
inline constexpr char16_t either = u'中';

// What follows a character of a pattern: nothing, a pause (读), the end of a sentence (句)
// or a full stop (the book's 。, most often at a rhyme).
enum class Cut : char { None, Pause, Sentence, Stop };

struct Pattern {
    int tune = 0; // index in Tables::tunes
    Book book = Book::QinDing;
    int number = 1; // 1 for the book's first form of the tune, 2 for the next …
    QString signs;  // one of 平 仄 中 per character
    // The signs a ci is held to: the book's, and for a form of 钦定词谱 beside the first,
    // which the book gives the tones of its example without marking what may be either, 中
    // where the first form has it at the same place of a sentence of the same length
    // (钦定词谱: 可平可仄参前词).
    QString judgedSigns;
    std::vector<Cut> cuts; // after each character
    // The positions (from 0) that rhyme, in sets that rhyme together, in the order their
    // first rhymes come; a tune that changes its rhyme has several.
    std::vector<std::vector<int>> rhymeSets;
    std::vector<int> otherToneRhymes; // positions that rhyme in the other tone (叶)
    QString example;                  // the book's example ci, with its punctuation

    int length() const { return int(signs.size()); }
    bool rhymesAt(int position) const;
    // Its sentences, each [from, to): cut at each 句, 。 and rhyme; a pause (读) cuts nothing,
    // as editions mark it or not.
    struct Span {
        int from, to;
        int length() const { return to - from; }
    };
    std::vector<Span> sentences() const;
    // "正体" for the book's first form, else "又一体".
    QString formName() const;
};

struct Tune {
    int id = 0;                // the tables' own number
    QString kind;              // 单调, 双调, 三段, 四段
    QStringList names;         // the usual name first, then the others it goes by
    QStringList pinyin;        // full and initials, lower case, for each name
    std::vector<int> patterns; // indices in Tables::patterns: 钦定词谱's first
    int length = 0;            // the characters of its first pattern
    QString name() const { return names.value(0); }
};

struct Tables {
    std::vector<Tune> tunes;
    std::vector<Pattern> patterns;

    // The tune of a name: one of the books' names of it, else another name the data set's
    // ci give it. Null for none.
    const Tune *tuneNamed(const QString &name) const;
    // Whether the name is one of the books' own (not only another name of the data set).
    bool isBookName(const QString &name) const { return m_names.contains(name); }
    // The kind of a pattern's form: its tune's, except that a pattern of a 单调 tune twice
    // the length of another of its patterns is 双调 (江城子 of 35 and of 70 characters).
    QString kindOf(const Pattern &pattern) const;
    // Where a 双调 pattern's first stanza (上阕) ends: the position of its last character,
    // or -1 where the pattern is of another kind or the break cannot be told (cipustanza).
    int stanzaEndOf(const Pattern &pattern) const;

    // Reads the tables' file. Throws AppError naming the file and line of a bad entry.
    static Tables load(const QString &path);

  private:
    QHash<QString, int> m_names;   // the books' names
    QHash<QString, int> m_aliases; // the data set's other names
};

// The tables built into the program, read once.
const Tables &builtIn();

// A number in Chinese numerals, as lengths are written: 一百字, 五十五字.
QString chineseNumber(int n);

} // namespace cipu
