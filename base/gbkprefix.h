#pragma once

#include <QByteArrayView>
#include <QString>
#include <vector>

namespace gbk {

// Whether catalogue text starts with a typed text, letters in either case: exactly what
// decode(text).startsWith(typed, Qt::CaseInsensitive) says, without decoding the text. The
// typed text is folded once; each character of the text is folded through a table of every
// double-byte code, so a list read to its end is looked through at the speed of its bytes.
// A text with a byte sequence the table has no character for is decoded as before.
class PrefixMatcher {
  public:
    explicit PrefixMatcher(const QString &typed);
    bool matches(QByteArrayView text) const;

  private:
    QString m_typed;
    std::vector<char32_t> m_folded; // the typed text's characters, case folded
};

} // namespace gbk
