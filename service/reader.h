#pragma once

#include "pinyin/tone.h"
#include "service/poem.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Catalogue;
class Library;
class ListModel;
class ResultCounter;

// The reader below the window: it owns the catalogue and the poem shown, and does what the
// window's parts ask of them; the user's favourites and history are its library's. It has
// no widgets; it says what happened through its signals, and the parts show it. A request
// the catalogue cannot do (a damaged file) says so once through problem (the stop box) and
// ends; the start (openIndex, openStartLists) and the command line's reads (poem, tonesOf)
// throw AppError to their caller, which has nothing to show without them.
class Reader : public QObject {
    Q_OBJECT
  public:
    // Opens the content file sici.dbf of the current folder: without it there is nothing to
    // read, and the error is thrown.
    explicit Reader(QObject *parent = nullptr);
    ~Reader() override;

    // The index sici.idb with the catalogue's key, then the first result list and all works.
    void openIndex();
    // The lists the dynasty page starts with: the poets of 唐 and the works of 李白.
    void openStartLists();

    // The lists the window's grids show; each stays open between requests. The model shows
    // the list, owned by owner.
    enum class List { AllWorks, Poets, PoetWorks, Results };
    ListModel *listModel(List which, QObject *owner);

    // Searches. Each fills the result list (resultsOpened) or says why it did not
    // (problem); the quick and advanced searches warn where nothing is found. Each but the
    // title filter says how many works it found (said: 找到 12 首), at once where that is
    // known, else once they are counted beside the list, unless a poem was shown or the
    // list reopened first; the title filter, as the user types, clears what was said.
    enum class SearchBy { Title, Author, Content };
    void quickSearch(SearchBy by, const QString &typed);
    struct Conditions {
        QString dynasty, genre, category, author, title; // empty: no condition
    };
    // A box that still shows its hint (hint, with spaces around it or not) sets no condition.
    void advancedSearch(const Conditions &conditions, const QString &hint);
    // The works whose title starts with the typed text, once it holds a Chinese character.
    void filterTitles(const QString &typed);
    // 本调作品: the catalogue's ci of a tune (by any of its names) in the result list.
    void listTuneWorks(const QString &tune);
    // 同韵的诗: the regulated poems rhymed in a 平水韵 group (1-106) into the result list;
    // says so where there are none, or the catalogue was built before it kept rhymes.
    void rhymeSearch(int group);
    // How many regulated poems of the catalogue rhyme on each character; empty for a
    // catalogue built before it kept rhymes.
    const QHash<char32_t, int> &rhymeUses();
    void listDynastyPoets(const QString &dynasty);
    void listPoetWorks(const QString &poet);

    // 按热度排序, kept in the user's settings, off until the user turns it on: the results
    // of quick and advanced search and a poet's works most famous first, ties by id. Set,
    // the lists open now are listed again in the new order (resultsReordered,
    // poetWorksOpened).
    bool fameOrder() const;
    void setFameOrder(bool on);

    // Whether the catalogue's text can hold a character at all: a rare form outside its
    // storage encoding is in no work of any catalogue.
    static bool catalogueCanHold(char32_t c);
    // Reads the works' rows ahead for about `budget`, in the window's idle time; whether
    // rows are left (service/readerreadahead.cpp). Never throws.
    bool readAhead(std::chrono::nanoseconds budget);
    // How many works the catalogue holds, counted when the index opened.
    qint64 workCount() const { return m_workCount; }

    // The search term every poem shown is marked with: a content search sets it, and so
    // does an advanced search by author or title; a quick title or author search and the
    // title filter clear it. As the catalogue's text reads the term the search sent it.
    const QString &highlightTerm() const { return m_highlightTerm; }
    void setHighlightTerm(const QString &term) { m_highlightTerm = term; }

    // Shows a work: poemOpening with its heading, then poemShown with the rest; it goes into
    // the history. An id the catalogue lacks changes nothing.
    void showWork(qint64 id);
    // A work as the catalogue has it, without showing it.
    std::optional<Poem> poem(qint64 id);
    // The poem shown last; nothing before the first.
    const Poem *shownPoem() const { return m_shown ? &*m_shown : nullptr; }

    // The tones of verse the reading mode shows: the shown work's own, and the tones each
    // character's works agree on; none where the catalogue lacks their tables, so that the
    // rhyme book and the readings alone give the tones. Nothing where no poem with content
    // is shown.
    std::optional<tone::CatalogueTones> shownTones();
    // The same for any work (molan --analyse).
    std::optional<tone::CatalogueTones> tonesOf(const Poem &poem);

    // The user's favourites, folders and history, with their export and import.
    Library &library() { return *m_library; }

    // How a problem is shown: in the box of 提示, 警告 or 错误, or in the stop box (墨澜吟苑)
    // where a request could not be done.
    enum class Severity { Information, Warning, Error, Stop };

  signals:
    void startListsOpened();
    // The result list was reopened; found: it has rows.
    void resultsOpened(bool found);
    // The result list was listed again in another order; its page stays where it is.
    void resultsReordered();
    void poetsOpened();
    void poetWorksOpened();
    // A work's heading was read; its content is read next.
    void poemOpening(const Poem &poem);
    void poemShown(const Poem &poem);
    // Something the user is to be told.
    void problem(Reader::Severity severity, const QString &message);
    // A short word of what a request did, for the status strip: 找到 12 首.
    void said(const QString &message);

  private:
    friend class Library; // its lists' tooltips are the catalogue's
    // A list's tooltip for a work: its first line, after the collections that hold it
    // (sourcedLine); empty where it has no first line or it cannot be read.
    QString rowTip(qint64 id);
    // Runs a request; what it could not do is said (problem, the stop box).
    void attempt(const std::function<void()> &request);
    // The other texts of a work with their first lines, at most a few.
    QList<Poem::OtherText> otherTextsOf(qint64 id, const QByteArray &title,
                                        const QByteArray &author);
    // The search term of typed text; a folding problem is said once, here.
    QByteArray searchTerm(const QString &typed);
    void resultsOf(bool listed, bool found, bool warnWhenEmpty);
    // Says how many works the result list just opened holds: the count where it is known,
    // else once the statement has counted them; with neither, clears the word said before.
    void sayCount(std::optional<qint64> count, const QByteArray &countStatement);
    // Where the catalogue lacks its poets' table, says so once a run.
    void sayIfPoetsMissing();

    std::unique_ptr<Catalogue> m_catalogue;
    std::unique_ptr<ResultCounter> m_counter; // made at the first list too long to count here
    Library *m_library;                       // a child, deleted first
    bool m_noPoetsSaid = false;
    QString m_highlightTerm;
    qint64 m_workCount = 0;
    std::optional<Poem> m_shown;
};
