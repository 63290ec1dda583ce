// Composing a poem for the view. Input: the nine values of a record separated by 0x00.
// Made valid GBK first (as catalogue text is), the view text must equal what the same
// replacements give on the decoded text: no byte of a double-byte character is changed.
#include "base/gbk.h"
#include "view/poemtext.h"

#include <QList>
#include <QString>

namespace {

// The normalisation done on characters instead of bytes.
QString normalisedOnCharacters(const QString &composed) {
    QString text = composed;
    text.replace(QChar(0x201C), QLatin1Char('"')).replace(QChar(0x201D), QLatin1Char('"'));
    text.replace(QChar(0x2014), QStringLiteral("- "));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 0x20)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QList<QByteArray> fields =
        QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)).split('\0');
    QList<QByteArray> values;
    for (const QByteArray &field : fields)
        values.append(gbk::encode(gbk::decode(field))); // valid GBK, as the catalogue holds
    while (values.size() < 10)
        values.append(QByteArray());
    PoemRecord record{values[0], values[1], values[2], values[3], values[4],           values[5],
                      values[6], values[7], values[8], values[9], !values[9].isEmpty()};
    const QByteArray composed = poemtext::compose(record);
    const QByteArray normalised = poemtext::normalise(composed);
    if (gbk::decode(normalised) != normalisedOnCharacters(gbk::decode(composed)))
        __builtin_trap();
    // The view splits lines at CR LF, CR runs and lone CRs; it never grows the text.
    if (poemtext::forView(normalised).size() > gbk::decode(normalised).size())
        __builtin_trap();
    return 0;
}
