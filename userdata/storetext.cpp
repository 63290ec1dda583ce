#include "userdata/storetext.h"

#include "base/gbk.h"

#include <QString>
#include <QStringEncoder>
#include <algorithm>
#include <array>
#include <sqlite3.h>

namespace storetext {

QByteArray stored(const QByteArray &catalogueText) {
    return gbk::decode(catalogueText).toUtf8();
}

namespace {

constexpr quint16 notInTable = 0xFFFF; // no GBK code starts with 0xFF

QByteArray encoded(QByteArrayView storedText) {
    // Characters GBK lacks become '?', as gbk::encode makes them.
    thread_local QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    return encoder(QString::fromUtf8(storedText));
}

// Every character of the Basic Multilingual Plane as the codec writes it: below 0x100 one
// byte, else two; made by one call of the codec, each character followed by a line break
// (a byte no GBK code holds).
const std::array<quint16, 0x10000> &bmpCodes() {
    static std::array<quint16, 0x10000> codes;
    static const bool made = [] {
        codes.fill(notInTable);
        QString all;
        all.reserve(2 * 0x10000);
        for (char32_t c = 0; c < 0x10000; ++c) {
            if (c != u'\n' && !QChar::isSurrogate(c))
                all.append(QChar(char16_t(c))).append(u'\n');
        }
        QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
        const QByteArray out = encoder(all);
        qsizetype at = 0;
        for (char32_t c = 0; c < 0x10000; ++c) {
            if (c == u'\n' || QChar::isSurrogate(c))
                continue;
            const qsizetype end = out.indexOf('\n', at);
            if (end < 0)
                break;
            const auto first = static_cast<uchar>(out[at]);
            if (end - at == 1)
                codes[c] = first;
            else if (end - at == 2)
                codes[c] = quint16(first << 8 | static_cast<uchar>(out[at + 1]));
            at = end + 1;
        }
        codes[u'\n'] = u'\n';
        return true;
    }();
    Q_UNUSED(made);
    return codes;
}

bool continuation(uchar b) {
    return (b & 0xC0) == 0x80;
}

} // namespace

namespace {

// Writes the text as GBK to out (room for its size: GBK is never longer than UTF-8) and
// returns the length; -1 where the codec must do it.
qsizetype writeCatalogue(QByteArrayView storedText, char *out) {
    // The lists convert every value they read, a thousand rows of history at a time: a
    // table, not the codec, for the characters of the Basic Multilingual Plane in
    // well-formed UTF-8; anything else goes to the codec, which gives the same bytes.
    const std::array<quint16, 0x10000> &codes = bmpCodes();
    const auto *in = reinterpret_cast<const uchar *>(storedText.data());
    const qsizetype size = storedText.size();
    char *o = out;
    for (qsizetype i = 0; i < size;) {
        const uchar b = in[i];
        char32_t c = b;
        if (b < 0x80) {
            i += 1;
        } else if ((b & 0xE0) == 0xC0 && i + 1 < size && continuation(in[i + 1])) {
            c = char32_t(b & 0x1F) << 6 | (in[i + 1] & 0x3F);
            if (c < 0x80)
                return -1;
            i += 2;
        } else if ((b & 0xF0) == 0xE0 && i + 2 < size && continuation(in[i + 1]) &&
                   continuation(in[i + 2])) {
            c = char32_t(b & 0x0F) << 12 | char32_t(in[i + 1] & 0x3F) << 6 | (in[i + 2] & 0x3F);
            if (c < 0x800)
                return -1;
            i += 3;
        } else {
            return -1;
        }
        const quint16 code = codes[c];
        if (code == notInTable)
            return -1;
        if (code >= 0x100)
            *o++ = static_cast<char>(code >> 8);
        *o++ = static_cast<char>(code & 0xFF);
    }
    return o - out;
}

} // namespace

QByteArray catalogue(QByteArrayView storedText) {
    QByteArray out(storedText.size(), Qt::Uninitialized);
    const qsizetype length = writeCatalogue(storedText, out.data());
    if (length < 0)
        return encoded(storedText);
    out.truncate(length);
    return out;
}

namespace {

QByteArrayView argument(sqlite3_value *value) {
    const auto *text = static_cast<const char *>(sqlite3_value_blob(value));
    return QByteArrayView(text, text ? sqlite3_value_bytes(value) : 0);
}

void result(sqlite3_context *context, const QByteArray &text) {
    sqlite3_result_text(context, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void asCatalogue(sqlite3_context *context, int, sqlite3_value **values) {
    if (sqlite3_value_type(values[0]) == SQLITE_NULL)
        return sqlite3_result_null(context);
    const QByteArrayView text = argument(values[0]);
    // Written into a buffer kept from value to value, which the library copies into memory
    // of its own connection's: no allocation of the program's a value.
    thread_local QByteArray buffer;
    if (buffer.size() < text.size())
        buffer.resize(std::max<qsizetype>(text.size(), 256));
    const qsizetype length = writeCatalogue(text, buffer.data());
    if (length < 0)
        return result(context, encoded(text));
    sqlite3_result_text(context, buffer.constData(), static_cast<int>(length), SQLITE_TRANSIENT);
}

void fromCatalogue(sqlite3_context *context, int, sqlite3_value **values) {
    if (sqlite3_value_type(values[0]) == SQLITE_NULL)
        return sqlite3_result_null(context);
    result(context, stored(argument(values[0]).toByteArray()));
}

} // namespace

int registerFunctions(sqlite3 *db) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    int rc = sqlite3_create_function_v2(db, "as_catalogue", 1, flags, nullptr, asCatalogue, nullptr,
                                        nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "from_catalogue", 1, flags, nullptr, fromCatalogue,
                                        nullptr, nullptr, nullptr);
    return rc;
}

} // namespace storetext
