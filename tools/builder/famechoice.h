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
    quint32 editors = 0; // which of the anthologies chose it (anthologyBit), each once

    bool any() const { return anthology || school || themed; }
    // How many editors chose it, each anthology once whether read as a collection or a tag.
    int choosers() const;
    FameChoices &operator|=(const FameChoices &other) {
        anthology = anthology || other.anthology;
        school = school || other.school;
        themed = themed || other.themed;
        editors |= other.editors;
        return *this;
    }
};

// The bit of an anthology among FameChoices::editors, by its name as a collection or a tag
// (千家诗, 唐诗三百首, 水墨唐诗, 宋词三百首, 古诗三百首, 宋词精选; the poet's biography is
// one more); 0 for a name that is none.
quint32 anthologyBit(const QString &name);
// The editors of a biography that names a ci among its poet's works.
inline constexpr quint32 biographyBit = 1u << 31;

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
