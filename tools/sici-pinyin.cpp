// sici-pinyin: reads lines of text on standard input and prints each with the readings
// the reader shows over a poem: syllables separated by spaces, punctuation passed
// through. Needs no file beside it: the reading tables are built into the program.
#include "base/apperror.h"
#include "pinyin/annotator.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char **argv) {
    if (argc > 1) {
        const bool help = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0;
        std::fputs("usage: sici-pinyin < TEXT\n"
                   "Prints each line of TEXT (UTF-8) as pinyin with tone marks, the way the\n"
                   "reader shows it over a poem.\n",
                   help ? stdout : stderr);
        return help ? 0 : 2;
    }
    try {
        const pinyin::Annotator &annotator = pinyin::Annotator::standard();
        std::string line;
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, stdin)) {
            line += buffer;
            if (line.back() != '\n' && !std::feof(stdin))
                continue;
            if (line.back() == '\n')
                line.pop_back();
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const QByteArray out = annotator.line(QString::fromUtf8(line)).toUtf8() + '\n';
            std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
            line.clear();
        }
        if (!line.empty()) {
            const QByteArray out = annotator.line(QString::fromUtf8(line)).toUtf8() + '\n';
            std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
        }
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::perror("sici-pinyin: writing the readings failed");
            return 1;
        }
    } catch (const AppError &e) {
        std::fprintf(stderr, "sici-pinyin: %s\n", e.what());
        return 1;
    }
    return 0;
}
