#pragma once

#include "tools/builder/sources.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

class TextConverter;

// What singles a work out beside the engines' counts: the choices made of the poems every
// reader learns. docs/CATALOGUE.md ("Fame") says how each raises the figure.
struct FameChoices {
    bool anthology = false; // an anthology holds it: a collection read, or its tag
    bool school = false; // a school book's tag (小学古诗, 初中古诗, 八年级上册(课内)…)
    bool themed = false; // tags of its themes, not only the landmark it names

    bool any() const { return anthology || school || themed; }
    FameChoices &operator|=(const FameChoices &other) {
        anthology = anthology || other.anthology;
        school = school || other.school;
        themed = themed || other.themed;
        return *this;
    }
};

// The choices that a work's tags (simplified) record.
FameChoices choicesOfTags(const QStringList &tags);

// The ci a poet's biography names among the poet's works: by tune and opening, as in
// "主要作品有：雨霖铃（寒蝉凄切）…", or by the tune alone, as in "《念奴娇・赤壁怀古》".
class NamedCi {
  public:
    NamedCi(const std::vector<SourcePoet> &poets, TextConverter &converter);

    // The opening in brackets: the characters the ci's text (simplified) begins with.
    bool byOpening(const QString &author, const QString &text) const;
    // The tune named in 《》, the part before "・" of a name of several parts.
    bool byTune(const QString &author, const QString &tune) const;

  private:
    QHash<QString, QStringList> m_openings; // by author: characters only
    QSet<QString> m_tunes;                  // author, U+0000, tune
};
