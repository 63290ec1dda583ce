// sici-pinyin: reads lines of text on standard input and prints each with the readings
// the reader shows over a poem: syllables separated by spaces, punctuation passed
// through. Needs no file beside it: the reading tables are built into the program.
#include "base/apperror.h"
#include "pinyin/annotator.h"
#include "tools/readinglines.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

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
        ReadingLines lines(pinyin::Annotator::standard(), [](QByteArrayView out) {
            std::fwrite(out.data(), 1, size_t(out.size()), stdout);
        });
        // read() rather than fread(): typed lines are answered as they are typed.
        static char buffer[ReadingLines::defaultPieceSize];
        for (;;) {
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                std::perror("sici-pinyin: reading the text failed");
                return 1;
            }
            if (n == 0 || std::ferror(stdout))
                break;
            lines.feed(QByteArrayView(buffer, n));
        }
        lines.finish();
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
