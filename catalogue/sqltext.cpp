#include "catalogue/sqltext.h"

namespace sqltext {

namespace {
// In GBK a quote byte (0x22, 0x27) is never part of a double-byte character, so doubling
// byte by byte is exact.
QByteArray quoted(const QByteArray &value, char quote) {
    QByteArray out;
    out.reserve(value.size() + 2);
    out.append(quote);
    for (const char c : value) {
        out.append(c);
        if (c == quote)
            out.append(quote);
    }
    out.append(quote);
    return out;
}
} // namespace

QByteArray literal(const QByteArray &value) {
    return quoted(value, '\'');
}
QByteArray identifier(const QByteArray &value) {
    return quoted(value, '"');
}

} // namespace sqltext
