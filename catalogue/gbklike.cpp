#include "catalogue/gbklike.h"

#include "base/ascii.h"
#include "base/gbk.h"
#include "catalogue/gbkpattern.h"

#include <optional>

#include <sqlite3.h>

namespace {

// Compares the characters of length len at p and v; only single bytes fold case.
inline bool sameChar(const char *p, const char *v, qsizetype len) {
    if (len == 1)
        return ascii::toLower(static_cast<unsigned char>(*p)) ==
               ascii::toLower(static_cast<unsigned char>(*v));
    return p[0] == v[0] && p[1] == v[1];
}

void deletePattern(void *pattern) {
    delete static_cast<GbkLikePattern *>(pattern);
}

void likeFunction(sqlite3_context *context, int argc, sqlite3_value **argv) {
    if (argc != 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL ||
        sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // like(X, Y) is "Y LIKE X": the pattern comes first.
    // The statement's pattern is the same for every row: prepared once, kept with it.
    const auto *pattern = static_cast<const GbkLikePattern *>(sqlite3_get_auxdata(context, 0));
    std::optional<GbkLikePattern> local;
    if (!pattern) {
        const QByteArrayView text(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])),
                                  sqlite3_value_bytes(argv[0]));
        sqlite3_set_auxdata(context, 0, new GbkLikePattern(text), deletePattern);
        // The library may have let it go at once; then this row uses a copy of its own.
        pattern = static_cast<const GbkLikePattern *>(sqlite3_get_auxdata(context, 0));
        if (!pattern)
            pattern = &local.emplace(text);
    }
    const auto *value = reinterpret_cast<const char *>(sqlite3_value_text(argv[1]));
    const int valueSize = sqlite3_value_bytes(argv[1]);
    sqlite3_result_int(context, pattern->matches(QByteArrayView(value, valueSize)));
}

} // namespace

// One pass with a single backtrack point, the last '%': on a mismatch that '%' takes one
// more character. A run of '%' matches exactly what one does and is taken as one, so the
// work is at most (pattern length) x (value length) character steps, whatever the pattern.
bool gbkLike(QByteArrayView pattern, QByteArrayView value) {
    const char *p = pattern.data();
    const char *v = value.data();
    const qsizetype pn = pattern.size();
    const qsizetype vn = value.size();
    qsizetype pi = 0;
    qsizetype vi = 0;
    // Position after the last '%' seen and the value position it is tried against;
    // on a mismatch the '%' takes one more character and matching resumes there.
    qsizetype starPattern = -1;
    qsizetype starValue = 0;

    while (vi < vn) {
        if (pi < pn) {
            const qsizetype plen = gbk::charLength(p, pn, pi);
            const qsizetype vlen = gbk::charLength(v, vn, vi);
            if (plen == 1 && p[pi] == '%') {
                while (pi < pn && p[pi] == '%')
                    ++pi;
                starPattern = pi;
                starValue = vi;
                continue;
            }
            if ((plen == 1 && p[pi] == '_') || (plen == vlen && sameChar(p + pi, v + vi, plen))) {
                pi += plen;
                vi += vlen;
                continue;
            }
        }
        if (starPattern < 0)
            return false;
        starValue += gbk::charLength(v, vn, starValue);
        vi = starValue;
        pi = starPattern;
    }
    while (pi < pn && p[pi] == '%')
        ++pi;
    return pi == pn;
}

int registerGbkLike(sqlite3 *db) {
    return sqlite3_create_function_v2(db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                      likeFunction, nullptr, nullptr, nullptr);
}
