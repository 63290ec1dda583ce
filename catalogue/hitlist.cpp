#include "catalogue/hitlist.h"

#include "base/apperror.h"
#include "catalogue/connection.h"
#include "catalogue/statement.h"

#include <algorithm>
#include <sqlite3.h>

// The list, or the ids as the index of characters stores them (ascending, each the
// difference to the one before as a base-128 varint), decoded as they are read: the first
// rows of a character held by every other work come without decoding all its ids.
struct HitList::Ids {
    std::vector<qint64> list;
    QByteArray stored;
    std::size_t count = 0;
};

struct HitList::State {
    std::shared_ptr<const Ids> ids = std::make_shared<Ids>();
};

namespace {

constexpr const char *moduleName = "molan_hitlist";

struct Table : sqlite3_vtab {
    std::shared_ptr<HitList::State> state;
};

struct Cursor : sqlite3_vtab_cursor {
    std::shared_ptr<const HitList::Ids> ids; // the list as it was when read began
    std::size_t at = 0;
    qsizetype storedAt = 0; // of the stored ids: the byte after the current id's
    qint64 current = 0;

    // Makes the id at `at` current.
    void decode() {
        if (at >= ids->count)
            return;
        if (ids->stored.isEmpty()) {
            current = ids->list[at];
            return;
        }
        quint64 delta = 0;
        for (int shift = 0; storedAt < ids->stored.size(); shift += 7) {
            const auto byte = static_cast<unsigned char>(ids->stored[storedAt++]);
            if (shift < 64)
                delta |= static_cast<quint64>(byte & 0x7F) << shift;
            if (!(byte & 0x80))
                break;
        }
        current += static_cast<qint64>(delta);
    }
};

int connect(sqlite3 *db, void *clientData, int, const char *const *, sqlite3_vtab **out, char **) {
    const int rc = sqlite3_declare_vtab(db, "CREATE TABLE x(id INTEGER)");
    if (rc != SQLITE_OK)
        return rc;
    auto *table = new Table{};
    table->state = *static_cast<std::shared_ptr<HitList::State> *>(clientData);
    *out = table;
    return SQLITE_OK;
}

int disconnect(sqlite3_vtab *vtab) {
    delete static_cast<Table *>(vtab);
    return SQLITE_OK;
}

// The list is read from its start to its end, nothing else: constraints are left to
// SQLite, which probes the other table of a join by id for each hit.
int bestIndex(sqlite3_vtab *vtab, sqlite3_index_info *info) {
    const auto rows = static_cast<sqlite3_int64>(static_cast<Table *>(vtab)->state->ids->count);
    info->estimatedRows = std::max<sqlite3_int64>(rows, 1);
    info->estimatedCost = static_cast<double>(info->estimatedRows);
    return SQLITE_OK;
}

int open(sqlite3_vtab *, sqlite3_vtab_cursor **out) {
    *out = new Cursor{};
    return SQLITE_OK;
}

int close(sqlite3_vtab_cursor *cursor) {
    delete static_cast<Cursor *>(cursor);
    return SQLITE_OK;
}

int filter(sqlite3_vtab_cursor *base, int, const char *, int, sqlite3_value **) {
    auto *cursor = static_cast<Cursor *>(base);
    cursor->ids = static_cast<Table *>(base->pVtab)->state->ids;
    cursor->at = 0;
    cursor->storedAt = 0;
    cursor->current = 0;
    cursor->decode();
    return SQLITE_OK;
}

int next(sqlite3_vtab_cursor *base) {
    auto *cursor = static_cast<Cursor *>(base);
    ++cursor->at;
    cursor->decode();
    return SQLITE_OK;
}

int eof(sqlite3_vtab_cursor *base) {
    const auto *cursor = static_cast<Cursor *>(base);
    return cursor->at >= cursor->ids->count;
}

int column(sqlite3_vtab_cursor *base, sqlite3_context *context, int) {
    const auto *cursor = static_cast<Cursor *>(base);
    sqlite3_result_int64(context, cursor->current);
    return SQLITE_OK;
}

int rowid(sqlite3_vtab_cursor *base, sqlite3_int64 *out) {
    *out = static_cast<sqlite3_int64>(static_cast<Cursor *>(base)->at) + 1;
    return SQLITE_OK;
}

sqlite3_module makeModule() {
    sqlite3_module module{};
    module.xCreate = connect;
    module.xConnect = connect;
    module.xBestIndex = bestIndex;
    module.xDisconnect = disconnect;
    module.xDestroy = disconnect;
    module.xOpen = open;
    module.xClose = close;
    module.xFilter = filter;
    module.xNext = next;
    module.xEof = eof;
    module.xColumn = column;
    module.xRowid = rowid;
    return module;
}

const sqlite3_module hitListModule = makeModule();

void forgetState(void *clientData) {
    delete static_cast<std::shared_ptr<HitList::State> *>(clientData);
}

// Whether temp.hits is the list's own table on this handle. Anything else of that name
// stays, and making the list's table fails with the library's reason.
bool hasOwnTable(sqlite3 *db) {
    try {
        Statement table(db, "select sql from sqlite_temp_master where name = 'hits'");
        return table.step() &&
               table.view(0).endsWith(QByteArray(QByteArray("USING ") + moduleName));
    } catch (const AppError &) {
        return false; // not known to be: made anew, or refused with the library's reason
    }
}

} // namespace

HitList::HitList(Connection &connection)
    : m_connection(connection), m_state(std::make_shared<State>()) {}

HitList::~HitList() = default;

// The module keeps its own reference to the list, so statements still open when this
// object goes read what they began with.
void HitList::install() {
    m_connection.open();
    sqlite3 *db = m_connection.handle();
    if (hasOwnTable(db))
        return;
    if (sqlite3_create_module_v2(db, moduleName, &hitListModule,
                                 new std::shared_ptr<State>(m_state), forgetState) != SQLITE_OK)
        throw m_connection.failure(db);
    m_connection.execute(QByteArray("CREATE VIRTUAL TABLE temp.") + table + " USING " + moduleName);
}

void HitList::set(std::vector<qint64> ids) {
    install();
    auto list = std::make_shared<Ids>();
    list->list = std::move(ids);
    list->count = list->list.size();
    m_state->ids = std::move(list);
}

void HitList::setStored(const QByteArray &stored) {
    install();
    auto list = std::make_shared<Ids>();
    list->stored = stored;
    list->count = static_cast<std::size_t>(std::count_if(
        stored.begin(), stored.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    m_state->ids = std::move(list);
}

qsizetype HitList::size() const {
    return static_cast<qsizetype>(m_state->ids->count);
}
