#include "tools/builder/textconverter.h"

#include "base/gbk.h"
#include "base/standardforms.h"

#include <QList>
#include <QStringEncoder>
#include <opencc/opencc.h>

namespace {

// Look-alikes the data set uses that GBK lacks, mapped to the character GBK has.
char32_t normalised(char32_t c) {
    switch (c) {
    case 0x30FB: // katakana middle dot, used between a work's name and its part
    case 0x2027:
        return 0x00B7;
    default:
        return c;
    }
}

bool encodeOne(char32_t c, QByteArray &out) {
    const QByteArray bytes = gbk::encodeChar(c);
    out.append(bytes);
    return !bytes.isEmpty();
}

} // namespace

TextConverter::TextConverter() : m_t2s(std::make_unique<opencc::SimpleConverter>("t2s.json")) {}

TextConverter::~TextConverter() = default;

QString TextConverter::simplify(const std::string &utf8) {
    return QString::fromStdString(m_t2s->Convert(utf8));
}

QString TextConverter::standardise(const std::string &utf8) {
    return standardforms::apply(simplify(utf8));
}

QByteArray TextConverter::toGbk(const QString &simplified, const QString &source) {
    return encoded(simplified, source, true);
}

QByteArray TextConverter::keyOf(const std::string &utf8) {
    return encoded(simplify(utf8), QString::fromStdString(utf8), false);
}

QByteArray TextConverter::encoded(const QString &simplified, const QString &source, bool standard) {
    const QString stored = standard ? standardforms::apply(simplified) : simplified;
    const QList<uint> simple = simplified.toUcs4();
    const QList<uint> forms = stored.toUcs4();
    // Counted only for what the catalogue stores.
    qint64 standardised = 0, replaced = 0;
    const auto counted = [&](QByteArray bytes) {
        if (standard) {
            m_standardised += standardised;
            m_replaced += replaced;
        }
        return bytes;
    };
    {
        QStringEncoder whole("GBK", QStringConverter::Flag::Stateless);
        QByteArray bytes = whole(stored);
        if (!whole.hasError()) {
            for (qsizetype i = 0; i < simple.size(); ++i)
                standardised += simple[i] != forms[i] ? 1 : 0;
            return counted(std::move(bytes));
        }
    }
    const QList<uint> original = source.toUcs4();
    // t2s maps almost always one character to one; only then are the two aligned.
    const bool aligned = forms.size() == original.size();
    QByteArray out;
    for (qsizetype i = 0; i < forms.size(); ++i) {
        if (encodeOne(normalised(forms[i]), out)) {
            standardised += simple[i] != forms[i] ? 1 : 0;
            continue;
        }
        // The source character, in its standard form where it has one: t2s gives 鞾 a
        // simplified form GBK lacks, where GBK has the standard 靴.
        if (aligned) {
            const char32_t form = standard ? standardforms::of(original[i]) : original[i];
            if (encodeOne(normalised(form), out)) {
                standardised += form != original[i] ? 1 : 0;
                continue;
            }
        }
        ++replaced;
        out.append("\xA1\xF5"); // □
    }
    return counted(std::move(out));
}

QByteArray TextConverter::convert(const std::string &utf8) {
    return toGbk(simplify(utf8), QString::fromStdString(utf8));
}
