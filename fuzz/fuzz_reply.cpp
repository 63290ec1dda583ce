#include "online/httpreply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // The first byte chooses how the input is cut into arrivals.
    if (size == 0)
        return 0;
    const size_t step = 1 + data[0] % 64;
    HttpReplyReader reader;
    size_t at = 1;
    while (at < size && !reader.isComplete() && !reader.hasError()) {
        const size_t n = std::min(step, size - at);
        reader.feed(reinterpret_cast<const char *>(data + at), static_cast<qsizetype>(n));
        at += n;
    }
    reader.closed();
    if (reader.isComplete() && reader.body().size() > static_cast<qsizetype>(size))
        __builtin_trap();
    return 0;
}
