#pragma once

#include "catalogue/connection.h"
#include "catalogue/fameorder.h"
#include "catalogue/hitlist.h"
#include "catalogue/indexstatements.h"
#include "catalogue/poemrecord.h"
#include "catalogue/query.h"
#include "catalogue/readahead.h"
#include "pinyin/tone.h"
#include "search/cataloguecharacters.h"
#include "search/simplifiedinput.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

// The catalogue as the window uses it: both databases, the four lists the window shows and
// the staging slot, and every search, list and display as a request. Statement text is made
// and run here and below; the window hands over what the user chose and gets back an open
// list or a record. Errors are thrown as AppError.
class Catalogue {
  public:
    // The files sici.idb and sici.dbf in the current folder.
    Catalogue();
    Catalogue(const Catalogue &) = delete;
    Catalogue &operator=(const Catalogue &) = delete;

    // The index file, as a path that stays right when the current folder changes, and its
    // key: for a connection of another thread (ResultCounter).
    QString indexPath() const;
    static QByteArray indexKey();

    // The content database; without it there is no window.
    void openContent();
    // The index with the catalogue's key, then the first result list and all works.
    void openIndex();
    // The lists the dynasty page starts with: the poets of 唐 and the works of 李白.
    void openStartLists();

    // The lists the window's grids show; each stays open between requests.
    enum class List { AllWorks, Poets, PoetWorks, Results };
    Query &list(List which);

    // What typed text is searched as: folded to simplified characters where the catalogue
    // does not hold the typed one, then catalogue text, trimmed. A character GBK cannot hold
    // becomes bytes no catalogue text contains.
    QByteArray searchTerm(const QString &typed);
    // Why folding could not be done, once, after the search term that met the problem.
    std::optional<QString> takeFoldProblem();
    // Whether the catalogue holds a character as it is: read at the first fold that would
    // change a character, then kept.
    bool holds(char32_t c);

    // What a search did to the result list: reopened with its rows, or left as it was.
    struct Outcome {
        bool listed = false; // the result list was reopened with this search
        bool found = false;  // and holds at least one work
        // How many: where it is known without reading further rows (the hits of a content
        // search, a list read whole in its first block); else the statement that counts
        // them (indexsql::countOf), to be run beside the list.
        std::optional<qint64> count;
        QByteArray countStatement;
    };
    Outcome titleSearch(const QByteArray &term);
    Outcome authorSearch(const QByteArray &term);
    // The works whose text holds the term, in id order. Where nothing matches, the result
    // list is left as it was.
    Outcome contentSearch(const QByteArray &term);
    Outcome advancedSearch(const indexsql::AdvancedConditions &conditions);
    // The works whose title starts with the prefix.
    Outcome filterTitles(const QByteArray &prefix);
    // The regulated poems rhymed in a 平水韵 group (1-106), in id order; where the catalogue
    // has none (or no rhyme tables), the result list is left as it was.
    Outcome rhymeSearch(int group);

    // The ci of a tune (tuneworks::find), as the content search lists its hits: by id, or
    // most famous first.
    Outcome tuneWorks(const QString &tune);

    void listDynastyPoets(const QString &dynasty);
    void listPoetWorks(const QByteArray &poet);

    // 按热度排序: quick and advanced search results and a poet's works most famous first,
    // ties by id; off, every list in the order of the ids. Only catalogues with fame
    // figures are ordered by them.
    bool fameOrder() const { return m_fameOrder; }
    void setFameOrder(bool on) { m_fameOrder = on; }
    bool hasFame();
    // Whether it also has the works' copy in fame order, which its lists in fame order read
    // (indexsql::WorkOrder); without it they sort their matches.
    bool hasFameRanked();
    // Opens the search results and the poet's works again in the order now chosen. Says
    // which were reopened; the title filter's results keep theirs.
    struct Reordered {
        bool results = false, poetWorks = false;
    };
    Reordered reorder();

    // Reads the works' rows ahead on the index's own connection for about `budget`, so
    // that a list read to its end finds their pages in its cache; whether rows are left.
    bool readAhead(std::chrono::nanoseconds budget) { return m_readAhead.readSlice(budget); }

    // How many works the catalogue holds.
    qint64 workCount();
    // The first line of a work's text (see firstLineOf); empty where it has none.
    QByteArray firstLine(qint64 id);
    // The other texts of this work's poem (静夜思 in 全唐诗 and in 唐诗三百首), main text
    // first, then by id. A catalogue built before it knew a poem's texts gives the other works
    // with the same title and author, by id, as it always did.
    std::vector<qint64> otherTexts(const QByteArray &title, const QByteArray &author, qint64 id);
    // Whether the catalogue knows each poem's texts and their collections (catalogue/poemtexts.h).
    bool hasPoemTexts();
    // The other texts of the work's poem; none on a catalogue that does not know them.
    std::vector<qint64> textsOfPoem(qint64 id);
    // The collections that hold the work's text (catalogue text, joined with 、); empty on a
    // catalogue that does not know them.
    QByteArray collectionOf(qint64 id);

    // One work's heading, from the index: its title and author. The id is the work's number,
    // the one the user's data keeps.
    struct Heading {
        qint64 id = 0;
        QByteArray tm, zz, nd, tc, lb;
        // The request the content database is asked; the view shows its text until the
        // content arrives, and keeps it where there is no content.
        QByteArray contentRequest;
    };
    std::optional<Heading> heading(qint64 id);
    // The rest of the work: its content and, where there is one, its poet's biography.
    // Nothing where the content database has no row for the work.
    std::optional<PoemRecord> record(const Heading &heading);

    // The first line of a poem's text: up to its first line break, trimmed.
    static QByteArray firstLineOf(const QByteArray &text);
    // Where a poem kept by the user is in this catalogue: at its id if the title, author and
    // first line (where one is kept) there are its own, else the work with its title, author
    // and first line, else at its id if the title and author there are its own, else the
    // first work with its title and author; each as kept or in standard forms (a catalogue
    // built before them kept 登髙). Nothing where none has.
    std::optional<qint64> find(const QByteArray &title, const QByteArray &author,
                               const QByteArray &firstLine, qint64 id);

    // Whether the index holds the poets' table: a damaged catalogue may lack it, and its
    // works are then shown without a biography and the dynasty page lists no poets.
    bool hasPoets();

    // The tones of verse the catalogue keeps (catalogue/tonetables.h), as the reading aids
    // take them: a work's own (one per Han character of its text, empty where the data set
    // gave none) and the tones each character's works agree on (read once). A catalogue
    // built before them has none.
    bool hasTones();
    std::vector<tone::Class> workTones(qint64 id);
    const QHash<QChar, tone::Class> &characterTones();
    // The rhyme tables (catalogue/rhymetables.h): whether the catalogue has them, and how
    // many regulated poems rhyme on each character, read once.
    bool hasRhymes();
    const QHash<char32_t, int> &rhymeUses();

  private:
    // The work find() looks for, with the names and first line as given: where all agree
    // (`exact`), and the first with the title and author (`any`).
    struct Match {
        std::optional<qint64> exact, any;
    };
    Match match(const QByteArray &title, const QByteArray &author, const QByteArray &firstLine,
                qint64 id);
    Outcome showResults(const QByteArray &sql);
    // A list of works as read from the works or from their copy in fame order.
    using Statement = std::function<QByteArray(indexsql::WorkOrder)>;
    // A search's results in the order chosen: by id, or by fame.
    Outcome showOrderedResults(const Statement &statement);
    // The content search's hits (ascending), in the order chosen, handed to temp.hits.
    Outcome showHits();
    // The statement for the order chosen: by id; by fame from the copy in fame order, or
    // sorted where the catalogue has none.
    QByteArray ordered(const Statement &statement);

    Connection m_index{QStringLiteral("sici.idb")};
    Connection m_content{QStringLiteral("sici.dbf")};
    Query m_allWorks{m_index, QStringLiteral("uq1")};
    Query m_poets{m_index, QStringLiteral("uq2")};
    Query m_poetWorks{m_index, QStringLiteral("uq3")};
    Query m_results{m_index, QStringLiteral("uq4")};
    HitList m_hits{m_index};
    FameOrder m_fame{m_index};
    ReadAhead m_readAhead{m_index, indexsql::worksAfter()};
    bool m_fameOrder = false;
    std::optional<bool> m_hasFame;
    std::optional<bool> m_hasFameRanked;
    // How to list the results and the poet's works again in another order.
    std::function<Outcome()> m_listResults;
    Statement m_poetWorksStatement; // the poet's works listed now
    std::vector<qint64> m_contentHits;
    // Where not empty, the hits instead, as the index stores them (a term of one key).
    QByteArray m_storedHits;
    SimplifiedInput m_simplifiedInput; // every search box's, made at the first fold
    std::optional<CatalogueCharacters> m_characters;
    std::optional<QString> m_foldProblem;
    std::optional<bool> m_hasTones;
    std::optional<bool> m_hasPoets;
    std::optional<QHash<QChar, tone::Class>> m_characterTones;
    std::optional<bool> m_hasRhymes;
    std::optional<bool> m_hasPoemTexts;
    std::optional<QHash<char32_t, int>> m_rhymeUses;
};
