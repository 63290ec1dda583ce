// The GBK helpers against plain restatements of their rules.
#include "base/gbk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // trimmed: the bytes with every leading and trailing 0x00-0x20 gone, nothing else.
    const QByteArray trimmed = gbk::trimmed(bytes);
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    if (!trimmed.isEmpty() && (blank(trimmed.front()) || blank(trimmed.back())))
        __builtin_trap();
    qsizetype at = 0;
    while (at < bytes.size() && blank(bytes[at]))
        ++at;
    if (!trimmed.isEmpty() && bytes.mid(at, trimmed.size()) != trimmed)
        __builtin_trap();
    for (qsizetype i = at + trimmed.size(); !trimmed.isEmpty() && i < bytes.size(); ++i)
        if (!blank(bytes[i]))
            __builtin_trap();
    if (trimmed.isEmpty())
        for (const char c : bytes)
            if (!blank(c))
                __builtin_trap();
    // hasDoubleByteChar: some character, stepping from the start, is two bytes long.
    bool twoBytes = false;
    for (qsizetype i = 0; i < bytes.size();) {
        const qsizetype n = gbk::charLength(bytes.constData(), bytes.size(), i);
        twoBytes = twoBytes || n == 2;
        i += n;
    }
    if (gbk::hasDoubleByteChar(bytes) != twoBytes)
        __builtin_trap();
    // encode(decode(x)) is stable after one round.
    const QByteArray once = gbk::encode(gbk::decode(bytes));
    if (gbk::encode(gbk::decode(once)) != once)
        __builtin_trap();
    return 0;
}
