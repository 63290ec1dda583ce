#pragma once

#include <QString>
#include <QStringList>

// How a work is written, as far as its collection tells.
enum class WorkKind { Poem, Ci, Qu, Prose };

// What the genre and category rules look at, all in simplified characters.
struct WorkFacts {
    WorkKind kind = WorkKind::Poem;
    QString title;
    QString text;
    QStringList tags; // the data set's tags and an anthology's form heading ("五言绝句")
    QString strains;  // the text's tones as 平, 仄, ○ (either) and ？ (unknown), if known
};

// Whether a character ends a clause: a mark of punctuation (Chinese or ASCII) or a line
// break. Untitled works are named by their first clause; the line shape counts clauses.
bool endsClause(QChar c);

// The genre: 词, 散曲 or 古文 by collection; 乐府 by tag or title heading; a form the
// tags name; else the line shape (五绝, 七律, 五排, 五古, 五言, 四古, 六古, 杂言...), the
// regulated forms only where the text keeps them as the reading mode reads it: `stored`,
// the text as the catalogue keeps it (standard forms, □ for what GBK lacks), or else `text`.
QString genreOf(const WorkFacts &work, const QString &stored = {});
// One category from the data set's tags, else from the title's keywords, by a fixed
// precedence; empty where neither points to one. The tune a ci or qu is sung to says
// nothing of its theme, so only the part of its title after "·" counts.
QString categoryOf(const WorkFacts &work);
// Whether the tones follow regulated verse: the 2nd, 4th (and 6th) characters alternate
// within a line, the two lines of a couplet are opposed and each couplet sticks to the
// one before. `lines` is the number of lines of `length` characters the text has.
bool tonesRegulated(const QString &strains, qsizetype lines, int length);
