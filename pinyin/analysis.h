#pragma once

#include "pinyin/rhyme.h"
#include "pinyin/tone.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

// The reading of a work as the reading mode shows it and `molan --analyse` prints it: its
// verse lines, each character's reading, tone class, entering tone and the pattern rule it
// breaks, the rhyme of each line end, and a summary. Pure values: built from the text and
// the catalogue's tones, used by the page and the command line alike.
namespace analysis {

// One Han character of a verse line as it comes in: its reading, and the data set's tone
// (unmarked where there is none).
struct InputChar {
    QString character;
    QString reading;
    tone::Class dataTone = tone::Class::Unknown;
    bool alone = false; // its reading is the character's own, no word's
};

// A verse line: the Han characters between two pieces of punctuation (notes left out), and
// the punctuation that follows them.
struct InputLine {
    std::vector<InputChar> chars;
    QString punctuation;
};

struct Char {
    QString character;
    QString reading;
    tone::Class tone = tone::Class::Unknown;
    bool entering = false;
    QString breaks; // the rule it breaks: 二四六, 对, 粘, 孤平, 三平尾; empty for none
    bool settled = false; // of either tone, its tone set by the rhyme it ends
    QString rescue = {};  // the 拗救 it takes part in: 孤平拗救, 对句相救; empty for none
};

struct LineRhyme {
    QString character;
    std::size_t at = 0; // its place in the line: the last, or before a particle (流之)
    QString group;      // 七阳; for ci 第二部
    rhyme::Status status = rhyme::Status::Rhyme;
    bool change = false; // 换韵
};

struct Line {
    QString text; // the characters and the punctuation after them
    std::vector<Char> chars;
    std::optional<LineRhyme> rhyme;
};

struct Work {
    qint64 id = 0;
    QString title, author, genre;
    // The reader chose the genre (检测格律, --check --form): the text is held to that form's
    // patterns, where the catalogue's label is only a hint the text's shape overrules.
    bool genreChosen = false;
    QString dynasty = {}; // the catalogue's (先秦, 唐 …); verse before the Tang gets no group
};

struct Analysis {
    qint64 id = 0;
    QString title, author;
    QString form;         // 五绝, 七律 …; empty when not regulated
    QString oldStyleForm; // 古绝, 五古 or 七古: a work of that shape not held to the patterns
    QString book;         // 平水韵 or 词林正韵
    bool beforeTang = false; // rhymed by the sounds of its age: no group, no verdict
    QString rhymeGroup;      // empty where none is found
    bool checked = false;    // the patterns were checked (four or eight lines of five or seven)
    bool firstLineRhymes = false;
    int breaks = 0;  // the characters with a break
    int rescues = 0; // the 拗救: one a line for 孤平拗救, one a couplet for 对句相救
    int changes = 0; // 换韵
    std::vector<Line> lines;

    // A line for under the poem: 七律 · 十灰韵 · 首句入韵 · 合律 (or 不合律处 3), and the
    // 拗救 apart (拗救1处).
    QString summary() const;
};

// The work read from its lines. Its form comes from its shape (verseform::ofShape): of
// that shape it is regulated verse where it rhymes in one level group and, unless the data
// set labels it with that form, at least half its lines break no rule of the patterns;
// else old-style verse (古绝, 五古, 七古), without pattern marks. The label decides only where
// the shape does not (ci, lines of other lengths).
Analysis analyse(const Work &work, const std::vector<InputLine> &lines);

// The verse lines of a poem's text: notes in parentheses left out, the readings the
// annotator gives, the tones from the work's own (one per Han character of the text, notes
// included) or else the characters' agreed ones.
std::vector<InputLine> linesOf(const QString &text, const std::vector<tone::Class> &workTones,
                               const QHash<QChar, tone::Class> *characterTones);

// The last character of each verse line of a poem's text (notes left out), and whether
// sentence punctuation follows it: what the rhymes are found from, without readings.
std::vector<rhyme::LineEnd> lineEndsOf(const QString &text);

// The notes inside a line of text, each [from, to): a text in parentheses, full-width or
// half-width, from an opening one to the closing one that matches it, any notes inside it
// included; an opening one left open to the line's end starts no note.
std::vector<std::pair<qsizetype, qsizetype>> notesOf(QStringView line);

} // namespace analysis
