#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <string>

namespace opencc {
class SimpleConverter;
}

// Turns source text (UTF-8, traditional or simplified) into simplified catalogue text, each
// variant character in its standard form (standardforms: 劒 → 剑). A simplified character
// that GBK cannot hold keeps its source character; one that still cannot be encoded
// becomes "□", and is counted.
class TextConverter {
  public:
    TextConverter();
    ~TextConverter();

    // Simplified text, still as Unicode (for classifying lines); variants as they are, so
    // that the rules that match texts (repeats, fame, genres) see what they always saw.
    QString simplify(const std::string &utf8);
    // Simplified text in standard forms: what the catalogue stores, still as Unicode.
    QString standardise(const std::string &utf8);
    // GBK bytes of simplified text in standard forms; source is the text before
    // simplifying, used for the per-character fallback.
    QByteArray toGbk(const QString &simplified, const QString &source);
    QByteArray convert(const std::string &utf8);
    // The GBK bytes of the simplified text with its variants as they are, counted nowhere:
    // what tells two entries apart as it always did (a repeat is by the same author as
    // its source names them), so that no work and no id moves.
    QByteArray keyOf(const std::string &utf8);

    qint64 replacedCount() const { return m_replaced; }
    // Characters written in their standard form instead of the variant the data set has.
    qint64 standardisedCount() const { return m_standardised; }

  private:
    QByteArray encoded(const QString &simplified, const QString &source, bool standard);

    std::unique_ptr<opencc::SimpleConverter> m_t2s;
    qint64 m_replaced = 0;
    qint64 m_standardised = 0;
};
