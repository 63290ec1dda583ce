// sici-bench-like: the GBK LIKE on the patterns a user can make, worst cases included.
//   sici-bench-like [RUNS]
#include "catalogue/gbk.h"
#include "catalogue/gbklike.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double medianMs(int runs, const QByteArray &pattern, const QByteArray &value, bool &result)
{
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

void report(int runs, const char *name, const QByteArray &pattern, const QByteArray &value)
{
    bool result = false;
    const double ms = medianMs(runs, pattern, value, result);
    std::printf("%-44s pattern %7lld B  value %7lld B  %9.3f ms  %s\n", name, static_cast<long long>(pattern.size()),
                static_cast<long long>(value.size()), ms, result ? "match" : "no match");
}

} // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const QByteArray moon = gbk::encode(QStringLiteral("明月"));
    const QByteArray poem = gbk::encode(QStringLiteral("床前明月光，疑是地上霜。举头望明月，低头思故乡。")).repeated(40);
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
        const QByteArray name = "'%a' x " + QByteArray::number(k) + " then '%b', against 'a' x " + QByteArray::number(10 * k);
        report(runs, name.constData(), pattern, value);
    }
    // The worst case of that bound: a long literal after '%' that nearly matches everywhere.
    for (const int k : {10, 100, 1000}) {
        const QByteArray pattern = '%' + QByteArray(k, 'a') + 'b';
        const QByteArray value(10 * k, 'a');
        const QByteArray name = "'%' 'a' x " + QByteArray::number(k) + " 'b', against 'a' x " + QByteArray::number(10 * k);
        report(runs, name.constData(), pattern, value);
    }
    return 0;
}
