#include "online/tickerbody.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray body(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<qint32> value = parseVersion(body);
    // A plain decimal number must read back as itself.
    if (value && !body.isEmpty() && body.front() >= '1' && body.front() <= '9' &&
        body.size() < 10) {
        bool allDigits = true;
        for (const char c : body)
            allDigits = allDigits && c >= '0' && c <= '9';
        if (allDigits && std::to_string(*value) != body.toStdString())
            __builtin_trap();
    }
    return 0;
}
