/*
 * Gathers the set of characters found in the catalogue's texts as flags indexed by GBK code.
 * readCatalogueCharacters runs one statement on each database and addAll passes every column of
 * every row to add, which sets the flags that holds later reads.
 */
#include "search/cataloguecharacters.h"

#include "base/gbk.h"
#include "catalogue/connection.h"
#include "catalogue/contentstatements.h"
#include "catalogue/indexstatements.h"
#include "catalogue/query.h"

namespace {

// Every value of every column of a statement, handed to add: this walks the whole
// catalogue once, a block of rows at a time.
void addAll(Connection &connection, const QByteArray &sql, CatalogueCharacters &characters) {
    Query query(connection);
    query.setForwardOnly(true);
    query.setSql(sql);
    query.open();
    for (; !query.eof(); query.next()) {
        for (const QByteArray &column : query.columnNames())
            characters.add(query.fieldByName(column));
    }
}

} // namespace

void CatalogueCharacters::add(const QByteArray &text) {
    const qsizetype size = text.size();
    // Steps by whole characters, so a trail byte is not taken for a character of its own.
    for (qsizetype i = 0; i < size;) {
        const qsizetype length = gbk::charLength(text.constData(), size, i);
        m_codes[gbk::charCode(text, i, length)] = true;
        i += length;
    }
}

bool CatalogueCharacters::holds(char32_t c) const {
    const QByteArray bytes = gbk::encodeChar(c);
    // The size is tested first, so a character with no GBK bytes, or more than two, never reaches
    // the flags.
    return !bytes.isEmpty() && bytes.size() <= 2 && m_codes[gbk::charCode(bytes, 0, bytes.size())];
}

CatalogueCharacters readCatalogueCharacters(Connection &index, Connection &content) {
    CatalogueCharacters characters;
    addAll(index, indexsql::titlesAndAuthors(), characters);
    addAll(content, contentsql::texts(), characters);
    return characters;
}
