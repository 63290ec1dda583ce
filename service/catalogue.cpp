#include "service/catalogue.h"

#include "base/apperror.h"
#include "base/gbk.h"
#include "base/standardforms.h"
#include "buildconfig.h"
#include "catalogue/contentstatements.h"
#include "catalogue/indexstatements.h"
#include "catalogue/pairindex.h"
#include "catalogue/poemtexts.h"
#include "catalogue/rhymetables.h"
#include "catalogue/schema.h"
#include "catalogue/tonetables.h"
#include "service/tuneworks.h"

#include <QFileInfo>
#include <QStringEncoder>

namespace {

// A tone as the catalogue keeps it, as the reading aids take it.
tone::Class classOfKept(char kept) {
    return kept == tonetables::level     ? tone::Class::Level
           : kept == tonetables::oblique ? tone::Class::Oblique
                                         : tone::Class::Unknown;
}

// A character GBK cannot hold is in no catalogue text. Encoded as the converter does it,
// it would become '?' and find the texts that hold a '?'; it becomes two 0xFF bytes
// instead, which no GBK text contains (0xFF is neither a single byte nor a lead byte), so
// the search finds nothing, as it must.
QByteArray searchBytes(const QString &text) {
    QStringEncoder whole("GBK", QStringConverter::Flag::Stateless);
    QByteArray out = whole(text);
    if (!whole.hasError())
        return out; // every keystroke of the title filter ends here
    out.clear();
    for (const uint c : text.toUcs4()) {
        const QByteArray bytes = gbk::encodeChar(c);
        out += bytes.isEmpty() ? QByteArray("\xFF\xFF") : bytes;
    }
    return out;
}

void reopen(Query &slot, const QByteArray &sql) {
    slot.close();
    slot.setSql(sql);
    slot.open();
}

} // namespace

Catalogue::Catalogue() {
    m_allWorks.setSql(indexsql::browseAll());
    m_results.setSql(indexsql::firstResultList());
    m_index.setCacheWholeFile(true);
    for (const QByteArray &sql : indexsql::openingStatements())
        m_index.addOpeningStatement(sql);
    // The content database is read into SQLite's own page cache, not through a memory map:
    // a mapped file that shrinks under the reader (a copy over it, a sync tool) kills the
    // process with SIGBUS, where a read only fails with an error. The cache is bounded: a
    // search that reads every text (one the index of characters cannot narrow) finds them
    // all in it at its second run: it holds the full catalogue's table of texts.
    for (const QByteArray &sql : contentsql::openingStatements())
        m_content.addOpeningStatement(sql);
}

QString Catalogue::indexPath() const {
    return QFileInfo(m_index.fileName()).absoluteFilePath();
}

QByteArray Catalogue::indexKey() {
    return QByteArray(buildconfig::catalogueKey);
}

void Catalogue::openContent() {
    m_content.open();
}

void Catalogue::openIndex() {
    m_index.setEncryptionKey(indexKey());
    m_index.open();
    m_results.open();
    m_allWorks.open();
}

void Catalogue::openStartLists() {
    if (hasPoets())
        reopen(m_poets, indexsql::tangPoets());
    m_poetWorksStatement = [](indexsql::WorkOrder order) { return indexsql::liBaiWorks(order); };
    reopen(m_poetWorks, ordered(m_poetWorksStatement));
}

Query &Catalogue::list(List which) {
    switch (which) {
    case List::AllWorks:
        return m_allWorks;
    case List::Poets:
        return m_poets;
    case List::PoetWorks:
        return m_poetWorks;
    case List::Results:
        break;
    }
    return m_results;
}

bool Catalogue::holds(char32_t c) {
    if (!m_characters) {
        m_characters.emplace();
        try {
            m_characters = readCatalogueCharacters(m_index, m_content);
        } catch (const AppError &) {
            // A damaged catalogue says so at the search itself; folding then folds all.
        }
    }
    return m_characters->holds(c);
}

QByteArray Catalogue::searchTerm(const QString &typed) {
    const QString folded = m_simplifiedInput.fold(typed, [this](char32_t c) { return holds(c); });
    if (std::optional<QString> problem = m_simplifiedInput.takeProblem())
        m_foldProblem = std::move(problem);
    return gbk::trimmed(searchBytes(folded));
}

std::optional<QString> Catalogue::takeFoldProblem() {
    return std::exchange(m_foldProblem, std::nullopt);
}

Catalogue::Outcome Catalogue::showResults(const QByteArray &sql) {
    m_listResults = nullptr; // the title filter's results keep the order of the ids
    reopen(m_results, sql);
    Outcome outcome;
    outcome.listed = true;
    outcome.found = m_results.recordCount() > 0;
    return outcome;
}

// Whether the table is there, without reading it: the figures are read at the first
// content search in fame order.
bool Catalogue::hasFame() {
    if (!m_hasFame) {
        Query table(m_index);
        table.setSql(indexsql::tableExists(schema::index::fame.name));
        table.open();
        m_hasFame = table.recordCount() > 0;
    }
    return *m_hasFame;
}

bool Catalogue::hasFameRanked() {
    if (!m_hasFameRanked) {
        Query table(m_index);
        table.setSql(indexsql::tableExists(schema::index::ranked.name));
        table.open();
        m_hasFameRanked = table.recordCount() > 0;
    }
    return *m_hasFameRanked;
}

QByteArray Catalogue::ordered(const Statement &statement) {
    if (!m_fameOrder || !hasFame())
        return statement(indexsql::WorkOrder::byId);
    if (hasFameRanked())
        return statement(indexsql::WorkOrder::byFame);
    return indexsql::inFameOrder(statement(indexsql::WorkOrder::byId));
}

Catalogue::Outcome Catalogue::showOrderedResults(const Statement &statement) {
    reopen(m_results, ordered(statement));
    m_listResults = [this, statement] { return showOrderedResults(statement); };
    Outcome outcome;
    outcome.listed = true;
    outcome.found = m_results.recordCount() > 0;
    if (m_results.allRowsRead())
        outcome.count = m_results.recordCount();
    else // counted in the order of the ids: the same works, with no sort
        outcome.countStatement = indexsql::countOf(statement(indexsql::WorkOrder::byId));
    return outcome;
}

Catalogue::Outcome Catalogue::titleSearch(const QByteArray &term) {
    return showOrderedResults(
        [term](indexsql::WorkOrder order) { return indexsql::titleSearch(term, order); });
}

Catalogue::Outcome Catalogue::authorSearch(const QByteArray &term) {
    return showOrderedResults(
        [term](indexsql::WorkOrder order) { return indexsql::authorSearch(term, order); });
}

Catalogue::Outcome Catalogue::contentSearch(const QByteArray &term) {
    // Through the index of characters and their pairs where the term holds a double-byte
    // character (the same ids in the same order); else every text is read.
    // A term that is one character or one pair: its works as the index stores them.
    if (std::optional<QByteArray> stored = pairindex::storedHits(m_content, term)) {
        if (stored->isEmpty())
            return {};
        m_contentHits.clear();
        m_storedHits = std::move(*stored);
        return showHits();
    }
    std::optional<std::vector<qint64>> found = pairindex::hits(m_content, term);
    if (!found) {
        Query hits(m_content);
        hits.setForwardOnly(true); // every work may be a hit; only the block read is kept
        hits.setSql(contentsql::contentHits(term));
        hits.open();
        found.emplace();
        for (; !hits.eof(); hits.next())
            found->push_back(hits.fieldByName(schema::id).toLongLong());
    }
    if (found->empty())
        return {};
    m_storedHits.clear();
    m_contentHits = std::move(*found);
    return showHits();
}

// The hits go to the list whole, not a statement a hit: the grid's first rows are read at
// once, however many hits there are. In fame order the ids are sorted, never the rows.
Catalogue::Outcome Catalogue::showHits() {
    m_results.close(); // a statement still reading the last hits ends before they go
    if (!m_storedHits.isEmpty() && !m_fameOrder) {
        m_hits.setStored(m_storedHits); // decoded as the rows are read
    } else {
        std::vector<qint64> hits =
            m_storedHits.isEmpty() ? m_contentHits : pairindex::decodeIds(m_storedHits);
        if (m_fameOrder)
            m_fame.sort(hits);
        m_hits.set(std::move(hits));
    }
    reopen(m_results, indexsql::hitsResult());
    m_listResults = [this] { return showHits(); };
    Outcome outcome;
    outcome.listed = true;
    outcome.found = m_results.recordCount() > 0;
    outcome.count = qint64(m_hits.size());
    return outcome;
}

Catalogue::Outcome Catalogue::rhymeSearch(int group) {
    if (!hasRhymes())
        return {};
    const std::vector<qint64> found = rhymetables::worksRhymedIn(m_content, group);
    if (found.empty())
        return {};
    m_storedHits.clear();
    m_contentHits = found;
    return showHits();
}

bool Catalogue::hasRhymes() {
    if (!m_hasRhymes)
        m_hasRhymes = rhymetables::present(m_content);
    return *m_hasRhymes;
}

const QHash<char32_t, int> &Catalogue::rhymeUses() {
    if (!m_rhymeUses)
        m_rhymeUses = hasRhymes() ? rhymetables::uses(m_content) : QHash<char32_t, int>();
    return *m_rhymeUses;
}

Catalogue::Outcome Catalogue::advancedSearch(const indexsql::AdvancedConditions &conditions) {
    return showOrderedResults([conditions](indexsql::WorkOrder order) {
        return indexsql::advancedSearch(conditions, order);
    });
}

Catalogue::Outcome Catalogue::filterTitles(const QByteArray &prefix) {
    return showResults(indexsql::titleFilter(prefix));
}

Catalogue::Outcome Catalogue::tuneWorks(const QString &tune) {
    const cipu::Tune *found = cipu::builtIn().tuneNamed(tune);
    const std::vector<qint64> ids =
        found ? tuneworks::find(m_index, m_content, *found) : std::vector<qint64>();
    if (ids.empty())
        return {};
    // Listed as the content search lists its hits, in the order chosen (按热度排序).
    m_storedHits.clear();
    m_contentHits = ids;
    return showHits();
}

void Catalogue::listDynastyPoets(const QString &dynasty) {
    if (hasPoets())
        reopen(m_poets, indexsql::dynastyPoets(gbk::encode(dynasty)));
}

void Catalogue::listPoetWorks(const QByteArray &poet) {
    m_poetWorksStatement = [poet](indexsql::WorkOrder order) {
        return indexsql::poetWorks(poet, order);
    };
    reopen(m_poetWorks, ordered(m_poetWorksStatement));
}

Catalogue::Reordered Catalogue::reorder() {
    Reordered done;
    if (m_listResults) {
        const std::function<Outcome()> again = m_listResults; // it sets m_listResults anew
        again();
        done.results = true;
    }
    if (m_poetWorksStatement) {
        reopen(m_poetWorks, ordered(m_poetWorksStatement));
        done.poetWorks = true;
    }
    return done;
}

qint64 Catalogue::workCount() {
    // Counting decrypts every page of the table counted; the builder stores the figure. It
    // numbers the works from 1, so the last id agrees with it unless the table was changed
    // after the build: then the works are counted.
    if (hasTable(m_index, schema::index::count.name)) {
        const QByteArray stored = firstValue(m_index, indexsql::storedWorkCount());
        if (!stored.isEmpty() && stored == firstValue(m_index, indexsql::lastWorkId()))
            return stored.toLongLong();
    }
    Query count(m_index);
    count.setSql(indexsql::workCount(hasFame()));
    count.open();
    return count.recordCount() > 0 ? count.value(0, 0).toLongLong() : 0;
}

QByteArray Catalogue::firstLine(qint64 id) {
    Query content(m_content);
    content.setSql(contentsql::displayRequest(QByteArray::number(id)));
    content.open();
    return content.recordCount() > 0 ? firstLineOf(content.fieldByName(schema::text))
                                     : QByteArray();
}

std::vector<qint64> Catalogue::otherTexts(const QByteArray &title, const QByteArray &author,
                                          qint64 id) {
    if (hasPoemTexts())
        return poemtexts::otherTextsOf(m_index, id);
    Query same(m_index);
    same.setSql(indexsql::otherTexts(title, author, id));
    same.open();
    std::vector<qint64> ids;
    for (; !same.eof(); same.next())
        ids.push_back(same.fieldByName(schema::id).toLongLong());
    return ids;
}

bool Catalogue::hasPoemTexts() {
    if (!m_hasPoemTexts)
        m_hasPoemTexts = poemtexts::present(m_index);
    return *m_hasPoemTexts;
}

std::vector<qint64> Catalogue::textsOfPoem(qint64 id) {
    return hasPoemTexts() ? poemtexts::otherTextsOf(m_index, id) : std::vector<qint64>();
}

QByteArray Catalogue::collectionOf(qint64 id) {
    return hasPoemTexts() ? poemtexts::collectionOf(m_index, id) : QByteArray();
}

std::optional<Catalogue::Heading> Catalogue::heading(qint64 id) {
    Query index(m_index);
    index.setSql(indexsql::displayRequest(QByteArray::number(id)));
    index.open();
    if (index.recordCount() <= 0)
        return std::nullopt;
    Heading heading;
    heading.id = index.fieldByName(schema::id).toLongLong();
    heading.tm = index.fieldByName(schema::title);
    heading.zz = index.fieldByName(schema::author);
    heading.nd = index.fieldByName(schema::dynasty);
    heading.tc = index.fieldByName(schema::genre);
    heading.lb = index.fieldByName(schema::category);
    heading.contentRequest = contentsql::displayRequest(QByteArray::number(heading.id));
    return heading;
}

std::optional<PoemRecord> Catalogue::record(const Heading &heading) {
    Query content(m_content);
    content.setSql(heading.contentRequest);
    content.open();
    if (content.recordCount() <= 0)
        return std::nullopt;
    PoemRecord record;
    if (hasPoets()) {
        Query poet(m_index);
        poet.setSql(indexsql::poetRow(heading.zz));
        poet.open();
        if (poet.recordCount() > 0) {
            record.hasPoet = true;
            record.js = poet.fieldByName(schema::biography);
        }
    }
    record.nr = content.fieldByName(schema::text);
    record.zs = content.fieldByName(schema::notes);
    record.yw = content.fieldByName(schema::translation);
    record.jx = content.fieldByName(schema::appreciation);
    return record;
}

bool Catalogue::hasPoets() {
    if (!m_hasPoets)
        m_hasPoets = hasTable(m_index, schema::index::poets.name);
    return *m_hasPoets;
}

bool Catalogue::hasTones() {
    if (!m_hasTones)
        m_hasTones = tonetables::present(m_content);
    return *m_hasTones;
}

std::vector<tone::Class> Catalogue::workTones(qint64 id) {
    std::vector<tone::Class> tones;
    if (!hasTones())
        return tones;
    const QByteArray kept = tonetables::workTones(m_content, id);
    tones.reserve(std::size_t(kept.size()));
    for (const char t : kept)
        tones.push_back(classOfKept(t));
    return tones;
}

const QHash<QChar, tone::Class> &Catalogue::characterTones() {
    if (!m_characterTones) {
        QHash<QChar, tone::Class> tones;
        if (hasTones()) {
            const QHash<QChar, char> kept = tonetables::characterTones(m_content);
            tones.reserve(kept.size());
            for (auto it = kept.cbegin(); it != kept.cend(); ++it)
                tones.insert(it.key(), classOfKept(it.value()));
        }
        m_characterTones = std::move(tones);
    }
    return *m_characterTones;
}

QByteArray Catalogue::firstLineOf(const QByteArray &text) {
    const qsizetype end = text.indexOf('\n');
    QByteArray line = end < 0 ? text : text.left(end);
    line.replace('\r', QByteArray());
    return gbk::trimmed(line);
}

Catalogue::Match Catalogue::match(const QByteArray &title, const QByteArray &author,
                                  const QByteArray &firstLine, qint64 id) {
    // A rebuilt catalogue may hold another text of the poem at the id (its main text takes
    // the poem's first id): the id counts where the first line is the kept one's too, and
    // else only where no work has the title, author and first line.
    const std::optional<Heading> atId = heading(id);
    const bool headingAtId = atId && atId->tm == title && atId->zz == author;
    if (headingAtId && (firstLine.isEmpty() || this->firstLine(id) == firstLine))
        return {id, id};
    Match found;
    if (headingAtId)
        found.any = id;
    for (const qint64 candidate : m_index.selectIds(indexsql::worksTitled(), {title, author})) {
        if (!found.any)
            found.any = candidate;
        Query content(m_content);
        content.setSql(contentsql::displayRequest(QByteArray::number(candidate)));
        content.open();
        if (content.recordCount() > 0 &&
            firstLineOf(content.fieldByName(schema::text)) == firstLine) {
            found.exact = candidate;
            break;
        }
    }
    return found;
}

std::optional<qint64> Catalogue::find(const QByteArray &title, const QByteArray &author,
                                      const QByteArray &firstLine, qint64 id) {
    const Match asKept = match(title, author, firstLine, id);
    if (asKept.exact)
        return asKept.exact;
    // Kept from a catalogue that wrote variants (登髙, 白水遶东城): as this one writes them.
    const auto standard = [](const QByteArray &text) {
        return gbk::encode(standardforms::apply(gbk::decode(text)));
    };
    const QByteArray standardTitle = standard(title), standardAuthor = standard(author),
                     standardFirstLine = standard(firstLine);
    if (standardTitle == title && standardAuthor == author && standardFirstLine == firstLine)
        return asKept.any;
    const Match asWritten = match(standardTitle, standardAuthor, standardFirstLine, id);
    if (asWritten.exact)
        return asWritten.exact;
    return asKept.any ? asKept.any : asWritten.any;
}
