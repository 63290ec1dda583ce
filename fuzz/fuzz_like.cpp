// The GBK LIKE, both the character-stepping matcher and the prepared pattern, against the
// reference. Input: pattern, a 0x00 byte, value (no 0x00: neither SQL text nor the
// catalogue holds one).
#include "catalogue/gbklike.h"
#include "catalogue/gbkpattern.h"
#include "tests/common/referencelike.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const qsizetype split = input.indexOf('\0');
    if (split < 0 || input.indexOf('\0', split + 1) >= 0)
        return 0;
    const QByteArray pattern = input.left(split);
    const QByteArray value = input.mid(split + 1);
    const bool stepping = gbkLike(pattern, value);
    const bool prepared = GbkLikePattern(pattern).matches(value);
    // The reference is quadratic in memory and time: it checks what it can afford.
    if (pattern.size() * value.size() <= 4'000'000 && reference::like(pattern, value) != stepping)
        __builtin_trap();
    if (prepared != stepping)
        __builtin_trap();
    return 0;
}
