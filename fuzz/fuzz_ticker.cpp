#include "online/tickerbody.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray body(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QList<QByteArray> items = parseTickerBody(body);
    for (const QByteArray &item : items) {
        if (item.size() > body.size())
            __builtin_trap(); // an item is never longer than the body
    }
    return 0;
}
