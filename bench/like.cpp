// sici-bench-like: the GBK LIKE on the patterns a user can make, worst cases included;
// with a catalogue folder, the scan of every poem text against a plain byte search.
//   sici-bench-like [RUNS] [CATALOGUE_DIR]
#include "base/gbk.h"
#include "catalogue/gbklike.h"
#include "catalogue/gbkpattern.h"
#include "catalogue/statement.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace {

double medianMs(int runs, const QByteArray &pattern, const QByteArray &value, bool &result) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        result = gbkLike(pattern, value);
        ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void report(int runs, const char *name, const QByteArray &pattern, const QByteArray &value) {
    bool result = false;
    const double ms = medianMs(runs, pattern, value, result);
    std::printf("%-44s pattern %7lld B  value %7lld B  %9.3f ms  %s\n", name,
                static_cast<long long>(pattern.size()), static_cast<long long>(value.size()), ms,
                result ? "match" : "no match");
}

double medianOf(int runs, const std::function<void()> &scan) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        scan();
        ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// Every poem text of the content database, read once into memory (opened read-only).
std::vector<QByteArray> poemTexts(const QByteArray &folder) {
    std::vector<QByteArray> texts;
    sqlite3 *db = nullptr;
    const QByteArray path = folder + "/sici.dbf";
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        Statement all(db, "select nr from sici");
        while (all.step())
            texts.push_back(all.bytes(0));
    }
    sqlite3_close(db);
    return texts;
}

void contentScan(int runs, const QByteArray &folder) {
    const std::vector<QByteArray> texts = poemTexts(folder);
    qint64 bytes = 0;
    for (const QByteArray &t : texts)
        bytes += t.size();
    std::printf("\nscan of %zu poem texts (%.1f MB) in memory, median of %d runs\n", texts.size(),
                bytes / 1e6, runs);
    for (const char16_t *term : {u"春风", u"明月", u"琵琶行"}) {
        const QByteArray needle = gbk::encode(QString::fromUtf16(term));
        const QByteArray pattern = '%' + needle + '%';
        int byteHits = 0, hits = 0, generalHits = 0;
        const double plain = medianOf(runs, [&] {
            byteHits = 0;
            for (const QByteArray &t : texts)
                byteHits += memmem(t.constData(), static_cast<size_t>(t.size()), needle.constData(),
                                   static_cast<size_t>(needle.size())) != nullptr;
        });
        const GbkLikePattern prepared(pattern);
        const double fast = medianOf(runs, [&] {
            hits = 0;
            for (const QByteArray &t : texts)
                hits += prepared.matches(t);
        });
        const double general = medianOf(runs, [&] {
            generalHits = 0;
            for (const QByteArray &t : texts)
                generalHits += gbkLike(pattern, t);
        });
        std::printf("%-8s memmem %6.2f ms (%d texts)  like %6.2f ms (%d hits, %.2f x memmem)  "
                    "character stepping %6.2f ms (%d hits)\n",
                    QString::fromUtf16(term).toUtf8().constData(), plain, byteHits, fast, hits,
                    fast / plain, general, generalHits);
    }
}

} // namespace

int main(int argc, char **argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const QByteArray moon = gbk::encode(QStringLiteral("明月"));
    const QByteArray poem =
        gbk::encode(QStringLiteral("床前明月光，疑是地上霜。举头望明月，低头思故乡。"))
            .repeated(40);
    const QByteArray title = gbk::encode(QStringLiteral("静夜思")).repeated(10);

    std::printf("median of %d runs\n", runs);
    report(runs, "a typical content search, %明月%", '%' + moon + '%', poem);
    report(runs, "20,000 '%' then a letter, against a title", QByteArray(20000, '%') + 'x', title);
    report(runs, "20,000 '%' then a letter, against a poem", QByteArray(20000, '%') + 'x', poem);
    // The bound: every '%' but the last is passed once; the last one retries each value
    // position against the rest of the pattern, so pattern x value character steps.
    for (const int k : {10, 100, 1000}) {
        QByteArray pattern;
        for (int i = 0; i < k; ++i)
            pattern += "%a";
        pattern += "%b";
        const QByteArray value(10 * k, 'a');
        const QByteArray name = "'%a' x " + QByteArray::number(k) + " then '%b', against 'a' x " +
                                QByteArray::number(10 * k);
        report(runs, name.constData(), pattern, value);
    }
    // The worst case of that bound: a long literal after '%' that nearly matches everywhere.
    for (const int k : {10, 100, 1000}) {
        const QByteArray pattern = '%' + QByteArray(k, 'a') + 'b';
        const QByteArray value(10 * k, 'a');
        const QByteArray name = "'%' 'a' x " + QByteArray::number(k) + " 'b', against 'a' x " +
                                QByteArray::number(10 * k);
        report(runs, name.constData(), pattern, value);
    }
    if (argc > 2)
        contentScan(runs, QByteArray(argv[2]));
    return 0;
}
