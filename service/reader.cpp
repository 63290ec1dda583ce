/*
 * Carries out what the user asks of the catalogue and answers with signals: lists opened, a poem
 * shown, a count or a problem said. A search goes through the same steps: the typed text becomes a
 * catalogue term, the catalogue runs it, resultsOf announces the list, and sayCount gives the
 * number at once or leaves it to a counter that reports later. Showing a work reads its heading
 * and content, keeps it as the shown poem and hands it to the library for the history. Text is in
 * the catalogue's bytes on the way in and is decoded for the view. Requests run inside attempt
 * turn exceptions into the problem signal; poem, openIndex and openStartLists let them reach the
 * caller.
 */
#include "service/reader.h"

#include "base/apperror.h"
#include "base/gbk.h"
#include "service/catalogue.h"
#include "service/library.h"
#include "service/listmodel.h"
#include "service/resultcounter.h"
#include "service/settings.h"
#include "userdata/userstore.h"

namespace {

const QString noResults = QStringLiteral("没有检索结果,请检查输入内容是否有误?");
// How many other texts a poem lists under it.
constexpr std::size_t otherTextsShown = 5;

// Fills only what the index gives. hasContent stays false, and contentRequest is there for the
// view to show, unless addContent follows.
Poem poemOf(const Catalogue::Heading &heading) {
    Poem poem;
    poem.id = heading.id;
    poem.title = gbk::decode(heading.tm);
    poem.author = gbk::decode(heading.zz);
    poem.dynasty = gbk::decode(heading.nd);
    poem.genre = gbk::decode(heading.tc);
    poem.category = gbk::decode(heading.lb);
    poem.contentRequest = gbk::decode(heading.contentRequest);
    return poem;
}

// hasContent tells that a row was found, not that it has text: a row with an empty text still sets
// it.
void addContent(Poem &poem, const PoemRecord &record) {
    poem.hasContent = true;
    poem.text = gbk::decode(record.nr);
    poem.notes = gbk::decode(record.zs);
    poem.translation = gbk::decode(record.yw);
    poem.appreciation = gbk::decode(record.jx);
    poem.hasPoet = record.hasPoet;
    poem.biography = gbk::decode(record.js);
}

} // namespace

// The library keeps a reference to the catalogue, so the catalogue has to exist first. The
// library's constructor is private with Reader as friend, hence the plain new, which
// std::make_unique could not replace.
Reader::Reader(QObject *parent)
    : QObject(parent), m_catalogue(std::make_unique<Catalogue>()),
      m_library(new Library(*this, *m_catalogue)) {
    m_catalogue->setFameOrder(Settings().fameOrder());
    m_catalogue->openContent();
}

Reader::~Reader() {
    // The destructor's body runs before the members are destroyed, so the catalogue the library
    // refers to is still alive here.
    delete m_library; // its store's lists go before the catalogue's
}

// Runs a request to its end or to its first exception, which becomes a stop box. Nothing is rolled
// back: signals sent and members set before the throw stand.
void Reader::attempt(const std::function<void()> &request) {
    try {
        request();
    } catch (const AppError &error) {
        emit problem(Severity::Stop, error.message());
    } catch (const std::exception &error) {
        emit problem(Severity::Stop, QString::fromLocal8Bit(error.what()));
    }
}

// A failure to open goes to the caller; only a failure to count is swallowed here.
void Reader::openIndex() {
    m_catalogue->openIndex();
    try {
        m_workCount = m_catalogue->workCount();
    } catch (const AppError &) {
        m_workCount = 0; // the caption keeps its words; the lists say what is wrong
    }
}

bool Reader::fameOrder() const {
    return m_catalogue->fameOrder();
}

void Reader::setFameOrder(bool on) {
    attempt([&] {
        // Saved before the lists are reordered, so the choice is kept even where the reordering
        // throws.
        Settings().setFameOrder(on);
        m_catalogue->setFameOrder(on);
        const Catalogue::Reordered done = m_catalogue->reorder();
        if (done.results)
            emit resultsReordered();
        if (done.poetWorks)
            emit poetWorksOpened();
    });
}

// A character the catalogue's encoding cannot express encodes to nothing, and no text of the
// catalogue can contain it.
bool Reader::catalogueCanHold(char32_t c) {
    return !gbk::encodeChar(c).isEmpty();
}

QString Reader::rowTip(qint64 id) {
    try {
        // Without a first line the collection is not looked up, so a tip never consists of a
        // collection alone.
        const QString line = gbk::decode(m_catalogue->firstLine(id));
        return line.isEmpty() ? line
                              : sourcedLine(gbk::decode(m_catalogue->collectionOf(id)), line);
    } catch (const AppError &) {
        return {}; // a tooltip says nothing rather than stop the window
    }
}

// Title and author are the catalogue's bytes, not decoded text. At most the first five are
// described: of seven others, the last two are left out. An error at any of them drops those
// already gathered too.
QList<Poem::OtherText> Reader::otherTextsOf(qint64 id, const QByteArray &title,
                                            const QByteArray &author) {
    QList<Poem::OtherText> out;
    try {
        const std::vector<qint64> others = m_catalogue->otherTexts(title, author, id);
        for (std::size_t i = 0; i < others.size() && i < otherTextsShown; ++i)
            out.append({others[i], gbk::decode(m_catalogue->firstLine(others[i])),
                        gbk::decode(m_catalogue->collectionOf(others[i]))});
    } catch (const AppError &) {
        return {}; // the poem is shown without the line rather than not at all
    }
    return out;
}

void Reader::openStartLists() {
    m_catalogue->openStartLists();
    emit startListsOpened();
    sayIfPoetsMissing();
}

void Reader::sayIfPoetsMissing() {
    // The flag is touched only where the poets are missing. The first such call gets the old value
    // false, sets it to true and goes on to the message; later calls get true and return.
    if (m_catalogue->hasPoets() || std::exchange(m_noPoetsSaid, true))
        return;
    emit problem(
        Severity::Information,
        QStringLiteral("这个诗词库缺少诗人表（可能已损坏）：作品照常显示，但没有作者小传，"
                       "按朝代检索也列不出诗人。用 sici-build 重新生成诗词库后即可恢复。"));
}

ListModel *Reader::listModel(List which, QObject *owner) {
    ListModel *model = nullptr;
    switch (which) {
    case List::AllWorks:
        model = new ListModel(m_catalogue->list(Catalogue::List::AllWorks), owner);
        break;
    case List::Poets:
        // Returns before the tooltip is set: column 0 of this list is a poet's name, not a work's
        // id that rowTip could look up.
        return new ListModel(m_catalogue->list(Catalogue::List::Poets), owner);
    case List::PoetWorks:
        model = new ListModel(m_catalogue->list(Catalogue::List::PoetWorks), owner);
        break;
    case List::Results:
        model = new ListModel(m_catalogue->list(Catalogue::List::Results), owner);
        break;
    }
    // Every list of works: a row's tooltip is its work's first line and collection, which
    // tell apart the texts of one title.
    model->toolTip = [this, model](int row) {
        // The model holds this function itself, so the captured model pointer cannot outlive it. A
        // key that is not a number gives no tip.
        bool isId = false;
        const qint64 id = model->keyAt(row).toLongLong(&isId);
        return isId ? rowTip(id) : QString();
    };
    return model;
}

// A failure to load the conversion data is reported but does not stop the search, which goes on
// with the term returned. The signal is called through this because the local variable problem
// hides its name.
QByteArray Reader::searchTerm(const QString &typed) {
    const QByteArray term = m_catalogue->searchTerm(typed);
    if (const std::optional<QString> problem = m_catalogue->takeFoldProblem()) {
        emit this->problem(
            Severity::Error,
            QStringLiteral("无法加载繁体转简体的数据（%1），繁体字将按原样查找。").arg(*problem));
    }
    return term;
}

// The two flags are independent: the list is announced only where it was replaced, and the warning
// depends on found alone.
void Reader::resultsOf(bool listed, bool found, bool warnWhenEmpty) {
    if (listed)
        emit resultsOpened(found);
    if (!found && warnWhenEmpty)
        emit problem(Severity::Warning, noResults);
}

// Three cases: a known count is said at once (12 gives 找到 12 首, 0 clears the strip); a statement
// is handed to the counter, whose answer comes later; with neither, the strip is only cleared.
void Reader::sayCount(std::optional<qint64> count, const QByteArray &countStatement) {
    if (m_counter)
        m_counter->cancel(); // a count of the list before is of no use now
    if (count) {
        // Nothing found is said in its box.
        emit said(*count > 0 ? QStringLiteral("找到 %1 首").arg(*count) : QString());
        return;
    }
    emit said(QString());
    if (countStatement.isEmpty())
        return;
    // Made at the first list that needs counting and used again after that, so the connection is
    // made once.
    if (!m_counter) {
        m_counter =
            std::make_unique<ResultCounter>(m_catalogue->indexPath(), Catalogue::indexKey());
        connect(m_counter.get(), &ResultCounter::counted, this,
                [this](qint64 works) { emit said(QStringLiteral("找到 %1 首").arg(works)); });
    }
    m_counter->count(countStatement);
}

void Reader::quickSearch(SearchBy by, const QString &typed) {
    attempt([&] {
        const QByteArray text = searchTerm(typed);
        if (text.isEmpty()) {
            emit problem(Severity::Warning, QStringLiteral("请输入要查询的内容?"));
            return;
        }
        Catalogue::Outcome outcome;
        switch (by) {
        case SearchBy::Title:
            m_highlightTerm.clear();
            outcome = m_catalogue->titleSearch(text);
            break;
        case SearchBy::Author:
            m_highlightTerm.clear();
            outcome = m_catalogue->authorSearch(text);
            break;
        case SearchBy::Content:
            // Two characters at least: two bytes each in catalogue text.
            if (text.size() < 4) {
                emit problem(Severity::Warning, QStringLiteral("查内容至少要输入两个汉字！"));
                return;
            }
            // The term as searched, not as typed: after the conversion to simplified characters it
            // is what the poem's text holds. A term that is too short returns earlier and leaves
            // the former highlight.
            m_highlightTerm = gbk::decode(text);
            outcome = m_catalogue->contentSearch(text);
            break;
        }
        resultsOf(outcome.listed, outcome.found, true);
        if (outcome.listed)
            sayCount(outcome.count, outcome.countStatement);
    });
}

// Conditions left empty are not set; at least one of the five has to be. Genre, dynasty and
// category are encoded as chosen, while author and title go through searchTerm like other typed
// text.
void Reader::advancedSearch(const Conditions &choices, const QString &hintText) {
    attempt([&] {
        indexsql::AdvancedConditions conditions;
        conditions.dynasty = gbk::encode(choices.dynasty);
        conditions.genre = gbk::encode(choices.genre);
        conditions.category = gbk::encode(choices.category);
        // A box that still shows its hint, even with spaces around it, sets no condition.
        const QByteArray hint = gbk::encode(hintText);
        const QByteArray author = searchTerm(choices.author);
        if (!author.isEmpty() && author != hint) {
            m_highlightTerm = gbk::decode(author);
            conditions.author = author;
        }
        const QByteArray title = searchTerm(choices.title);
        if (!title.isEmpty() && title != hint) {
            // Where both author and title are given, this replaces the author set above, so the
            // title is what gets highlighted.
            m_highlightTerm = gbk::decode(title);
            conditions.title = title;
        }
        if (conditions.dynasty.isEmpty() && conditions.genre.isEmpty() &&
            conditions.category.isEmpty() && conditions.author.isEmpty() &&
            conditions.title.isEmpty()) {
            emit problem(Severity::Warning, QStringLiteral("请设置要搜索的内容?"));
            return;
        }
        const Catalogue::Outcome outcome = m_catalogue->advancedSearch(conditions);
        resultsOf(outcome.listed, outcome.found, true);
        if (outcome.listed)
            sayCount(outcome.count, outcome.countStatement);
    });
}

void Reader::filterTitles(const QString &typed) {
    attempt([&] {
        const QByteArray text = searchTerm(typed);
        m_highlightTerm.clear();
        // Typing a letter or a digit alone lists nothing: the filter waits for a character.
        if (!gbk::hasDoubleByteChar(text))
            return;
        const Catalogue::Outcome outcome = m_catalogue->filterTitles(text);
        // An empty result gives no warning box, which would interrupt the typing.
        resultsOf(outcome.listed, outcome.found, false);
        // Not counted as the user types: the word said of the list before goes.
        if (outcome.listed)
            sayCount(std::nullopt, {});
    });
}

void Reader::rhymeSearch(int group) {
    attempt([&] {
        m_highlightTerm.clear();
        // Asked before the search, so a catalogue without rhyme data gets an explanation rather
        // than a message that nothing was found.
        if (!m_catalogue->hasRhymes()) {
            emit problem(
                Severity::Information,
                QStringLiteral("这个诗词库没有韵部数据（由较早的程序生成），不能列出同韵的诗。"
                               "用新版的 sici-build 重新生成诗词库后即可。"));
            return;
        }
        const Catalogue::Outcome outcome = m_catalogue->rhymeSearch(group);
        resultsOf(outcome.listed, outcome.found, true);
        if (outcome.listed)
            sayCount(outcome.count, outcome.countStatement);
    });
}

// Returns a reference in every case: the pointer leaves the static empty table only once the
// catalogue's call has succeeded. A failure is therefore said in a box and reads as no uses. On
// success the table is the catalogue's own, so the reference must not be kept beyond the reader.
const QHash<char32_t, int> &Reader::rhymeUses() {
    static const QHash<char32_t, int> none;
    const QHash<char32_t, int> *uses = &none;
    attempt([&] { uses = &m_catalogue->rhymeUses(); });
    return *uses;
}

void Reader::listTuneWorks(const QString &tune) {
    attempt([&] {
        m_highlightTerm.clear();
        const Catalogue::Outcome outcome = m_catalogue->tuneWorks(tune);
        resultsOf(outcome.listed, outcome.found, true);
        if (outcome.listed)
            sayCount(outcome.count, outcome.countStatement);
    });
}

void Reader::listDynastyPoets(const QString &dynasty) {
    attempt([&] {
        m_catalogue->listDynastyPoets(dynasty);
        emit poetsOpened();
    });
}

void Reader::listPoetWorks(const QString &poet) {
    attempt([&] {
        m_catalogue->listPoetWorks(gbk::encode(poet));
        emit poetWorksOpened();
    });
}

// Reads a work without showing it: the shown poem, the history and the highlight stay untouched,
// and otherTexts is left empty. An unknown id gives nothing; errors are thrown to the caller.
std::optional<Poem> Reader::poem(qint64 id) {
    const std::optional<Catalogue::Heading> heading = m_catalogue->heading(id);
    if (!heading)
        return std::nullopt;
    Poem poem = poemOf(*heading);
    if (const std::optional<PoemRecord> record = m_catalogue->record(*heading))
        addContent(poem, *record);
    return poem;
}

void Reader::showWork(qint64 id) {
    attempt([&] {
        const std::optional<Catalogue::Heading> heading = m_catalogue->heading(id);
        if (!heading)
            return;
        Poem poem = poemOf(*heading);
        // Sent with the heading alone, before the content is read. If that read throws, poemShown
        // does not follow and the former poem remains the shown one.
        emit poemOpening(poem);
        const std::optional<PoemRecord> record = m_catalogue->record(*heading);
        if (record)
            addContent(poem, *record);
        poem.otherTexts = otherTextsOf(poem.id, heading->tm, heading->zz);
        // Set before the signal, so that a receiver asking for shownTones gets the tones of this
        // poem.
        m_shown = poem;
        // The strip's word lasts until the next poem: a count still under way is not said.
        if (m_counter)
            m_counter->cancel();
        emit poemShown(*m_shown);
        QList<qint64> otherTexts;
        try {
            for (const qint64 other : m_catalogue->textsOfPoem(poem.id))
                otherTexts.append(other);
        } catch (const AppError &) {
            // the poem still goes into the history, as a text of its own
        }
        // The library gets the catalogue's own bytes from the heading, not the decoded text. It is
        // told after poemShown, so its word on whether the poem is a favourite reaches a view that
        // already has the poem. Without a content row the first line is empty.
        m_library->poemShown(KeptPoem{heading->id, heading->tm, heading->zz, heading->nd,
                                      record ? Catalogue::firstLineOf(record->nr) : QByteArray()},
                             otherTexts);
        sayIfPoetsMissing();
    });
}

// Empty where no poem is shown, where the poem has no content, or where reading failed; only the
// failure is also said in a box.
std::optional<tone::CatalogueTones> Reader::shownTones() {
    std::optional<tone::CatalogueTones> tones;
    if (m_shown)
        attempt([&] { tones = tonesOf(*m_shown); });
    return tones;
}

std::optional<tone::CatalogueTones> Reader::tonesOf(const Poem &poem) {
    if (!poem.hasContent)
        return std::nullopt;
    // The character table is passed as a pointer, not copied, so the result must not be used once
    // the catalogue is gone.
    return tone::CatalogueTones{m_catalogue->workTones(poem.id), &m_catalogue->characterTones()};
}
