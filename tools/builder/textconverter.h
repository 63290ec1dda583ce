#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <string>

namespace opencc {
class SimpleConverter;
}

// Turns source text (UTF-8, traditional or simplified) into simplified catalogue text.
// A simplified character that GBK cannot hold keeps its source character; one that
// still cannot be encoded becomes "□", and is counted.
class TextConverter {
  public:
    TextConverter();
    ~TextConverter();

    // Simplified text, still as Unicode (for classifying lines).
    QString simplify(const std::string &utf8);
    // GBK bytes of simplified text; source is the text before simplifying, used for the
    // per-character fallback.
    QByteArray toGbk(const QString &simplified, const QString &source);
    QByteArray convert(const std::string &utf8);

    qint64 replacedCount() const { return m_replaced; }

  private:
    std::unique_ptr<opencc::SimpleConverter> m_t2s;
    qint64 m_replaced = 0;
};
