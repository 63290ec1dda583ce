/*
 * Turns the works and poets held in memory into two SQLite databases and a readme in one folder. A
 * work has no id of its own: its position in the vector plus one becomes its id in both databases
 * and their side tables, so the vector must not change order between the writers. Each database is
 * filled inside one transaction through a small connection wrapper that turns SQLite errors into
 * exceptions. All files are built under temporary names, synced to disk, and only then renamed
 * over the final ones.
 */
#include "tools/builder/catalogwriter.h"

#include "base/apperror.h"
#include "catalogue/opendatabase.h"
#include "catalogue/pairindex.h"
#include "catalogue/schema.h"
#include "catalogue/statement.h"
#include "catalogue/tonetables.h"
#include "tools/builder/fameranked.h"
#include "tools/builder/rhymetable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <stdexcept>
#include <unistd.h>

namespace {

// Owns one SQLite connection for as long as a file is being filled. Copying is forbidden because
// two owners would close the same handle twice.
class Database {
  public:
    // A file left from an earlier run is removed first, since the CREATE statements that follow
    // expect an empty database.
    Database(const QString &path, const QByteArray &key) {
        QFile::remove(path);
        m_db = openDatabase(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, key);
        // With the journal off SQLite cannot roll back, so a failed build is not repaired but
        // thrown away: writeCatalogue deletes the file. With synchronous off nothing is forced to
        // disk here, which is why syncFile must follow.
        exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;");
    }
    // Runs when writeIndex or writeContent returns, so the file is closed before it is synced and
    // renamed. sqlite3_close_v2 accepts a null handle.
    ~Database() { sqlite3_close_v2(m_db); }
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Takes several statements separated by semicolons and stops at the first that fails. Those
    // before it stay executed.
    void exec(const char *sql) {
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail();
    }

    // Inserts rows through one prepared statement; bind(i, statement) binds row i.
    template <typename Bind> void insert(const char *sql, std::size_t rows, Bind bind) {
        // Prepared even when rows is 0, so the table has to exist before insert is called.
        Statement statement(m_db, sql);
        for (std::size_t i = 0; i < rows; ++i) {
            // The order bind, run, reset is needed: SQLite rejects new bindings on a statement
            // that has been stepped and not yet reset.
            bind(i, statement);
            statement.run();
            statement.reset();
        }
    }

    // sqlite3_errmsg describes the latest call on the connection, so this must come straight after
    // the failing one.
    [[noreturn]] void fail() { throw AppError(QString::fromUtf8(sqlite3_errmsg(m_db))); }

  private:
    sqlite3 *m_db = nullptr;
};

using Writing = std::function<void(const QString &)>;

// Calling an empty std::function throws, and the callback is optional in writeCatalogue, hence the
// test.
void announce(const Writing &writing, const char *table) {
    if (writing)
        writing(QString::fromUtf8(table));
}

// How well known each work is, for the lists' order by fame: a row for every work (0 where
// nothing is known).
void writeFame(Database &db, const std::vector<CatalogueWork> &works) {
    db.exec(schema::create(schema::index::fame).constData());
    db.insert(schema::insert(schema::index::fame).constData(), works.size(),
              [&works](std::size_t i, Statement &stmt) {
                  // The first work (i = 0) gets id 1, the same id that writeIndex gives it in the
                  // works table.
                  stmt.bind(1, static_cast<qint64>(i + 1));
                  stmt.bind(2, qint64(works[i].fame));
              });
}

// Each work's collections, and the texts of the poems held in several.
void writePoemTexts(Database &db, const std::vector<CatalogueWork> &works) {
    // The outer QByteArray makes one array of the sum, also where Qt joins strings lazily, and the
    // temporary lives until exec has returned, so the pointer stays valid for the call.
    db.exec(QByteArray(schema::create(schema::index::sources) +
                       schema::create(schema::index::poemTexts))
                .constData());
    db.insert(schema::insert(schema::index::sources).constData(), works.size(),
              [&works](std::size_t i, Statement &stmt) {
                  stmt.bind(1, static_cast<qint64>(i + 1));
                  stmt.bind(2, works[i].source);
              });
    // insert needs the number of rows beforehand, so the positions of the works that get a row are
    // gathered first. With mainText 0, 7, 0, 7 joined holds 1 and 3, and the rows get the ids 2
    // and 4.
    std::vector<std::size_t> joined;
    for (std::size_t i = 0; i < works.size(); ++i) {
        if (works[i].mainText > 0)
            joined.push_back(i);
    }
    db.insert(schema::insert(schema::index::poemTexts).constData(), joined.size(),
              [&](std::size_t k, Statement &stmt) {
                  // k counts rows and joined[k] is the position in works; binding k + 1 would name
                  // the wrong work.
                  stmt.bind(1, static_cast<qint64>(joined[k] + 1));
                  stmt.bind(2, qint64(works[joined[k]].mainText));
              });
    // Built after the rows are in, which costs less than updating the index on each insert.
    db.exec(QByteArray(QByteArray("CREATE INDEX ") + schema::index::poemTextIndex + " ON " +
                       schema::index::poemTexts.name + '(' + schema::mainText + ");")
                .constData());
}

void writeIndex(const QString &path, const QByteArray &key, const std::vector<CatalogueWork> &works,
                const std::vector<CataloguePoet> &poets, const Writing &writing) {
    Database db(path, key);
    announce(writing, "sici.idb: sici");
    // Without an open transaction SQLite would commit after every single row.
    db.exec(QByteArray("BEGIN;" + schema::create(schema::index::works) +
                       schema::create(schema::index::poets) +
                       schema::create(schema::index::staging))
                .constData());
    db.insert(schema::insert(schema::index::works).constData(), works.size(),
              [&works](std::size_t i, Statement &stmt) {
                  const CatalogueWork &w = works[i];
                  // Parameters count from 1 and must stay in step with the columns that
                  // schema::insert names.
                  stmt.bind(1, static_cast<qint64>(i + 1));
                  stmt.bind(2, w.tm);
                  stmt.bind(3, w.zz);
                  stmt.bind(4, w.nd);
                  stmt.bind(5, w.tc);
                  stmt.bind(6, w.lb);
              });
    announce(writing, "sici.idb: poet");
    db.insert(schema::insert(schema::index::poets).constData(), poets.size(),
              [&poets](std::size_t i, Statement &stmt) {
                  // Unlike the works, poets are bound without an id.
                  stmt.bind(1, poets[i].zz);
                  stmt.bind(2, poets[i].nd);
                  stmt.bind(3, poets[i].js);
              });
    // Side structures for the reader's lookups; the tables stay as they are. The title
    // filter finds the titles that start with what is typed through sici_tm, the display
    // finds a work's poet through poet_zz.
    announce(writing, "sici.idb: indexes sici_tm, poet_zz");
    // The sum starts from a QByteArray because C++ cannot add two plain C strings.
    db.exec(QByteArray(QByteArray("CREATE INDEX ") + schema::index::titleIndex + " ON " +
                       schema::index::works.name + '(' + schema::title + ");" + "CREATE INDEX " +
                       schema::index::poetIndex + " ON " + schema::index::poets.name + '(' +
                       schema::author + ");")
                .constData());
    announce(writing, "sici.idb: fame");
    writeFame(db, works);
    announce(writing, "sici.idb: sici_rd, index sici_rd_zz");
    // Runs after the works, poets and fame tables are filled, so its statements can draw on all of
    // them.
    db.exec(fameRankedStatements().constData());
    // One row with the number of works, for 3 works "VALUES (3);", so that the total can be read
    // without walking the whole table.
    db.exec(QByteArray(schema::create(schema::index::count) + "INSERT INTO " +
                       schema::index::count.name + " VALUES (" +
                       QByteArray::number(static_cast<qint64>(works.size())) + ");")
                .constData());
    announce(writing, "sici.idb: sici_jj, sici_zb");
    writePoemTexts(db, works);
    // Comes last, so that all tables and indexes belong to the one transaction. When an exception
    // skips it, the caller deletes the file.
    db.exec("COMMIT;");
}

// For every pair of neighbouring double-byte characters in the texts, the works that hold
// it (see catalogue/pairindex.h), in pair order.
void writePairIndex(Database &db, const std::vector<CatalogueWork> &works) {
    // Pointers spare a copy of every text. A work with an empty text keeps its entry, so position
    // i still stands for work i.
    std::vector<const QByteArray *> texts;
    texts.reserve(works.size());
    for (const CatalogueWork &work : works)
        texts.push_back(&work.nr);
    const std::vector<std::pair<quint32, QByteArray>> rows = pairindex::tableRows(texts);
    db.exec(schema::create(schema::content::pairs).constData());
    db.insert(schema::insert(schema::content::pairs).constData(), rows.size(),
              [&rows](std::size_t i, Statement &stmt) {
                  // A quint32 always fits into qint64, so large keys do not turn negative.
                  stmt.bind(1, qint64(rows[i].first));
                  stmt.bindBlob(2, rows[i].second);
              });
}

// The tones of the works that have them, and of each character the tones agree on.
void writeTones(Database &db, const std::vector<CatalogueWork> &works) {
    db.exec(QByteArray(schema::create(schema::content::tones) +
                       schema::create(schema::content::characterTones))
                .constData());
    std::vector<std::size_t> marked;
    std::vector<std::pair<const QByteArray *, const QByteArray *>> pairs;
    for (std::size_t i = 0; i < works.size(); ++i) {
        // A work without tones gets no row at all rather than an empty one, and takes no part in
        // the agreed tones.
        if (works[i].sl.isEmpty())
            continue;
        marked.push_back(i);
        // Points into works, which is const here, so the addresses hold until agreedTones has used
        // them.
        pairs.emplace_back(&works[i].nr, &works[i].sl);
    }
    db.insert(schema::insert(schema::content::tones).constData(), marked.size(),
              [&](std::size_t k, Statement &stmt) {
                  stmt.bind(1, static_cast<qint64>(marked[k] + 1));
                  stmt.bind(2, works[marked[k]].sl);
              });
    const auto agreed = tonetables::agreedTones(pairs);
    db.insert(schema::insert(schema::content::characterTones).constData(), agreed.size(),
              [&agreed](std::size_t k, Statement &stmt) {
                  stmt.bind(1, agreed[k].first);
                  // QByteArray(1, c) is a single byte with the value c, not the digits of a
                  // number.
                  stmt.bind(2, QByteArray(1, agreed[k].second));
              });
}

// The rhyme group of each regulated poem, and how often each character rhymes.
void writeRhymes(Database &db, const std::vector<CatalogueWork> &works) {
    const rhymetable::Rows rows = rhymetable::rowsOf(works);
    db.exec(QByteArray(schema::create(schema::content::workRhymes) +
                       schema::create(schema::content::rhymeUses))
                .constData());
    db.insert(schema::insert(schema::content::workRhymes).constData(), rows.groups.size(),
              [&rows](std::size_t k, Statement &stmt) {
                  // Bound as it comes, without the + 1 of the other writers, so rowsOf has to
                  // deliver ids that already count from 1.
                  stmt.bind(1, qint64(rows.groups[k].first));
                  stmt.bind(2, qint64(rows.groups[k].second));
              });
    db.insert(schema::insert(schema::content::rhymeUses).constData(), rows.uses.size(),
              [&rows](std::size_t k, Statement &stmt) {
                  stmt.bind(1, rows.uses[k].first);
                  stmt.bind(2, qint64(rows.uses[k].second));
              });
}

void writeContent(const QString &path, const std::vector<CatalogueWork> &works,
                  const Writing &writing) {
    Database db(path, {});
    announce(writing, "sici.dbf: sici");
    db.exec(QByteArray("BEGIN;" + schema::create(schema::content::works)).constData());
    db.insert(schema::insert(schema::content::works).constData(), works.size(),
              [&works](std::size_t i, Statement &stmt) {
                  const CatalogueWork &w = works[i];
                  // The same numbering as in writeIndex: this id is what joins a work's text here
                  // to its title there.
                  stmt.bind(1, static_cast<qint64>(i + 1));
                  stmt.bind(2, w.nr);
                  stmt.bind(3, w.zs);
                  stmt.bind(4, w.yw);
                  stmt.bind(5, w.jx);
              });
    announce(writing, "sici.dbf: nr_pairs");
    writePairIndex(db, works);
    announce(writing, "sici.dbf: strains, tone");
    writeTones(db, works);
    announce(writing, "sici.dbf: rhymes");
    writeRhymes(db, works);
    db.exec("COMMIT;");
}

// Marked noreturn, so callers need no return or else after it.
[[noreturn]] void failPath(const QString &path, const QString &reason) {
    throw AppError(path + QStringLiteral(": ") + reason);
}

// Writes bytes to path and waits until they are on disk.
void writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    // The tests run from left to right and stop at the first failure, so errorString describes
    // that step. A short write counts as a failure. flush hands Qt's buffer to the system, without
    // which fsync could miss the last bytes.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.flush())
        failPath(path, file.errorString());
    if (::fsync(file.handle()) != 0)
        failPath(path, QString::fromLocal8Bit(std::strerror(errno)));
}

// The database files are written with the journal and syncing off for speed; this puts
// them on disk before they replace the old catalogue.
void syncFile(const QString &path) {
    // A descriptor opened for reading is enough: fsync writes out the file's pending data
    // whichever descriptor wrote it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        // Read before close, which may overwrite errno.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        if (fd >= 0)
            ::close(fd);
        failPath(path, reason);
    }
    ::close(fd);
}

} // namespace

void writeCatalogue(const QString &dir, const QByteArray &key,
                    const std::vector<CatalogueWork> &works,
                    const std::vector<CataloguePoet> &poets, const QByteArray &readme,
                    const Writing &writing) {
    if (!QDir().mkpath(dir))
        failPath(dir, QStringLiteral("cannot create the folder"));
    // The order matters: the code below takes index 0 for the index database, 1 for the content
    // database and 2 for the readme.
    const QStringList names = {QStringLiteral("sici.idb"), QStringLiteral("sici.dbf"),
                               QStringLiteral("readme.txt")};
    QStringList finals, parts;
    for (const QString &name : names) {
        finals.append(dir + u'/' + name);
        // "out/sici.idb" is built as "out/sici.idb.part". Being in the same folder keeps both on
        // one file system, where rename replaces a file in a single step.
        parts.append(finals.last() + QStringLiteral(".part"));
        // rename(2) cannot put a file over a folder: found now, the old catalogue stays whole.
        if (QFileInfo(finals.last()).isDir() && !QFileInfo(finals.last()).isSymLink())
            failPath(finals.last(), QStringLiteral("is a folder; move it away and build again"));
    }
    try {
        writeIndex(parts[0], key, works, poets, writing);
        syncFile(parts[0]);
        writeContent(parts[1], works, writing);
        syncFile(parts[1]);
        writeFile(parts[2], readme);
    } catch (...) {
        // Some of the files may not exist yet. remove then just returns false, which is ignored,
        // and the first error is passed on.
        for (const QString &part : std::as_const(parts))
            QFile::remove(part);
        throw;
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
        // rename(2) replaces an existing file, while QFile::rename refuses to. A failure stops the
        // loop, so the names after it keep their old files.
        if (::rename(QFile::encodeName(parts[i]).constData(),
                     QFile::encodeName(finals[i]).constData()) != 0)
            failPath(finals[i], QStringLiteral("cannot replace it: ") +
                                    QString::fromLocal8Bit(std::strerror(errno)));
    }
}
