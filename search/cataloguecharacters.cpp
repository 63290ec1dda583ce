#include "search/cataloguecharacters.h"

#include "catalogue/connection.h"
#include "catalogue/dberror.h"
#include "catalogue/gbk.h"

#include <QStringEncoder>
#include <sqlite3.h>

namespace {

// Every value of every column of a statement, handed to add. The rows are read straight
// from the library: this walks the whole catalogue once.
void addAll(Connection &connection, const char *sql, CatalogueCharacters &characters) {
    connection.open();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(connection.handle(), sql, -1, &stmt, nullptr) != SQLITE_OK)
        throw connection.failure(connection.handle());
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int column = 0; column < sqlite3_column_count(stmt); ++column) {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, column));
            characters.add(
                QByteArray::fromRawData(text ? text : "", sqlite3_column_bytes(stmt, column)));
        }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw connection.failure(connection.handle());
}

} // namespace

void CatalogueCharacters::add(const QByteArray &text) {
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        const qsizetype length = gbk::charLength(text.constData(), size, i);
        const auto first = static_cast<unsigned char>(text[i]);
        m_codes[length == 2 ? (first << 8) | static_cast<unsigned char>(text[i + 1]) : first] =
            true;
        i += length;
    }
}

bool CatalogueCharacters::holds(char32_t c) const {
    QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder(QString::fromUcs4(&c, 1));
    if (encoder.hasError() || bytes.isEmpty() || bytes.size() > 2)
        return false;
    const auto first = static_cast<unsigned char>(bytes[0]);
    return m_codes[bytes.size() == 2 ? (first << 8) | static_cast<unsigned char>(bytes[1]) : first];
}

CatalogueCharacters readCatalogueCharacters(Connection &index, Connection &content) {
    CatalogueCharacters characters;
    addAll(index, "select tm, zz from sici", characters);
    addAll(content, "select nr from sici", characters);
    return characters;
}
