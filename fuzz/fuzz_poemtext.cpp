// Composing a poem for the view. Input: the ten values of a poem separated by 0x00, as GBK.
// Decoded as the reader decodes catalogue text, the normalised text must equal what the
// replacements give done one character at a time, and the view never grows it.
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
    QList<QString> values;
    for (const QByteArray &field : fields)
        values.append(gbk::decode(field));
    while (values.size() < 10)
        values.append(QString());
    Poem poem;
    poem.title = values[0];
    poem.author = values[1];
    poem.dynasty = values[2];
    poem.genre = values[3];
    poem.category = values[4];
    poem.text = values[5];
    poem.notes = values[6];
    poem.translation = values[7];
    poem.appreciation = values[8];
    poem.biography = values[9];
    poem.hasContent = true;
    poem.hasPoet = !values[9].isEmpty();
    const QString composed = poemtext::compose(poem);
    const QString normalised = poemtext::normalise(composed);
    if (normalised != normalisedOnCharacters(composed))
        __builtin_trap();
    // The view splits lines at CR LF, CR runs and lone CRs; it never grows the text.
    if (poemtext::forView(normalised).size() > normalised.size())
        __builtin_trap();
    return 0;
}
