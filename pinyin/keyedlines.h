#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// A table built into the reader (pinyin/tablefile's format: UTF-8, one entry a line, fields
// parted by tabs, '#' starting a comment) kept as its bytes, its lines found by the first
// character of one field. Finding them takes one pass over the bytes; an entry is taken
// apart only when it is asked for, so that reading one poem does not cost reading all of a
// table of tens of thousands of entries.
namespace keyedlines {

class KeyedLines {
  public:
    // Reads the file; throws AppError naming it as what where it cannot be read. A key field
    // may begin with one of the ASCII markers, which say how the entry is read: its line is
    // found by the character after it.
    KeyedLines(const QString &path, const QString &what, int keyField, const char *markers = "");

    using Take = std::function<void(const QStringList &fields, int number)>;
    // The lines whose key field begins with c, in the file's order: their fields and numbers.
    void forEachOf(char32_t c, const Take &take) const;
    bool contains(char32_t c) const;
    // Every line, in the file's order.
    void forEach(const Take &take) const;
    // The characters that begin a key field, each once, in the order of their code points.
    std::vector<char32_t> keys() const;
    // The most characters (code points) a key field holds.
    int longestKey() const { return m_longestKey; }

  private:
    struct Entry {
        char32_t key;
        int from, to; // the line's bytes, without its line break
        int number;
    };
    void take(const Entry &entry, const Take &take) const;

    QByteArray m_bytes;
    std::vector<Entry> m_entries; // by key, then in the file's order
    int m_longestKey = 0;
};

} // namespace keyedlines
