#include "base/gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace gbk {

bool codecAvailable() {
    return QStringDecoder("GBK").isValid() && QStringEncoder("GBK").isValid();
}

QString codecMissingMessage() {
    return QStringLiteral("this Qt has no GBK text codec (it was built without ICU), so the "
                          "catalogue's text cannot be read or written");
}

// Making a converter looks the codec up by name (a lock and string compares): a list read
// to its end decodes every row, so each thread keeps one. Stateless, each call stands alone.
QString decode(const QByteArray &bytes) {
    thread_local QStringDecoder decoder("GBK", QStringConverter::Flag::Stateless);
    return decoder(bytes);
}

QByteArray encode(const QString &text) {
    QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    return encoder(text);
}

QByteArray encodeChar(char32_t c) {
    QStringEncoder encoder("GBK", QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder(QString::fromUcs4(&c, 1));
    return encoder.hasError() ? QByteArray() : bytes;
}

QByteArray trimmed(const QByteArray &bytes) {
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && static_cast<unsigned char>(bytes[begin]) <= 0x20)
        ++begin;
    while (end > begin && static_cast<unsigned char>(bytes[end - 1]) <= 0x20)
        --end;
    return bytes.mid(begin, end - begin);
}

bool hasDoubleByteChar(const QByteArray &bytes) {
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (charLength(bytes.constData(), size, i) == 2)
            return true;
    }
    return false;
}

} // namespace gbk
