#include "userdata/storetext.h"

#include "base/gbk.h"

#include <QString>
#include <QStringEncoder>
#include <sqlite3.h>

namespace storetext {

QByteArray stored(const QByteArray &catalogueText) {
    return gbk::decode(catalogueText).toUtf8();
}

QByteArray catalogue(QByteArrayView storedText) {
    // One encoder for every value a list reads: opening the codec costs more than a title.
    // Characters GBK lacks become '?', as gbk::encode makes them.
    thread_local QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    return encoder(QString::fromUtf8(storedText));
}

namespace {

template <QByteArray (*convert)(const QByteArray &)>
void converted(sqlite3_context *context, int, sqlite3_value **values) {
    if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = static_cast<const char *>(sqlite3_value_blob(values[0]));
    const QByteArray out = convert(QByteArray(text, text ? sqlite3_value_bytes(values[0]) : 0));
    sqlite3_result_text(context, out.constData(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

QByteArray asCatalogue(const QByteArray &text) {
    return catalogue(text);
}

} // namespace

int registerFunctions(sqlite3 *db) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    int rc = sqlite3_create_function_v2(db, "as_catalogue", 1, flags, nullptr,
                                        converted<asCatalogue>, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "from_catalogue", 1, flags, nullptr, converted<stored>,
                                        nullptr, nullptr, nullptr);
    return rc;
}

} // namespace storetext
