#include "base/gbkprefix.h"

#include "base/gbk.h"

#include <QList>
#include <QStringView>
#include <array>

namespace gbk {

namespace {

constexpr int firstTrail = 0x40;
constexpr int trails = 0xFF - firstTrail; // 0x40 to 0xFE

// Every lead and trail byte pair, decoded alone and case folded: 0 where the pair is no
// character of its own (a trail byte out of range, the start of a four-byte sequence) or
// decodes to more than one UTF-16 unit.
struct FoldTable {
    std::array<char16_t, (0xFE - 0x81 + 1) * trails> folded{};
    FoldTable() {
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = firstTrail; trail <= 0xFE; ++trail) {
                const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                const QString c = decode(QByteArray(pair, 2));
                if (c.size() == 1 && !c[0].isSurrogate() && c[0] != QChar::ReplacementCharacter)
                    folded[(lead - 0x81) * trails + trail - firstTrail] =
                        c[0].toCaseFolded().unicode();
            }
        }
    }
};

const FoldTable &foldTable() {
    static const FoldTable table;
    return table;
}

} // namespace

PrefixMatcher::PrefixMatcher(const QString &typed) : m_typed(typed) {
    for (const char32_t c : QStringView(typed).toUcs4())
        m_folded.push_back(QChar::toCaseFolded(c));
}

bool PrefixMatcher::matches(QByteArrayView text) const {
    const auto &folded = foldTable().folded;
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    const qsizetype size = text.size();
    qsizetype at = 0;
    for (const char32_t wanted : m_folded) {
        if (at >= size)
            return false; // the text is shorter than what was typed
        const unsigned char first = bytes[at];
        char32_t c = 0;
        if (first < 0x80) {
            c = QChar::toCaseFolded(char32_t(first));
            ++at;
        } else if (isLeadByte(first) && at + 1 < size && bytes[at + 1] >= firstTrail &&
                   bytes[at + 1] != 0xFF) {
            c = folded[(first - 0x81) * trails + bytes[at + 1] - firstTrail];
            at += 2;
        }
        if (c == 0) // a byte sequence the table does not know: the decoder decides
            return decode(text.toByteArray()).startsWith(m_typed, Qt::CaseInsensitive);
        if (c != wanted)
            return false;
    }
    return true;
}

} // namespace gbk
