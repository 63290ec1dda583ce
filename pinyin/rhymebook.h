#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <atomic>
#include <memory>
#include <vector>

namespace keyedlines {
class KeyedLines;
}

// The rhyme books of verse and ci: 平水韵, the 106 groups of regulated verse, with each
// character's section (部) of 词林正韵, the 19 sections of ci. A character has one reading
// for each group it is found in (看: 平 in 十四寒 and 去 in 十五翰).
namespace rhymebook {

enum class BookTone : char { Level, Rising, Departing, Entering }; // 平 上 去 入

struct Reading {
    BookTone tone = BookTone::Level;
    short group = 0;   // 1-106 in the book's order: 1-30 level, 31-59 上, 60-89 去, 90-106 入
    short section = 0; // 词林正韵 1-19; 15-19 hold only entering-tone characters
};

inline bool isOblique(BookTone t) {
    return t != BookTone::Level;
}

class RhymeBook {
  public:
    // Reads the table: lines "字 TAB 声 TAB group TAB its name TAB section", '#' comments.
    // Throws AppError naming the file and line of the first line it cannot read.
    static RhymeBook load(const QString &path);
    // The book built into the program (its every line checked by the tests): a character's
    // lines are read at the first question about it, the groups' members at the first
    // question about a group.
    static const RhymeBook &standard();

    RhymeBook(RhymeBook &&) noexcept;
    ~RhymeBook();

    // The character's readings in the book's order of groups; empty when it is not there.
    QList<Reading> readings(char32_t c) const;
    bool contains(char32_t c) const;
    // The characters of a group, in the book's order.
    const std::vector<char32_t> &members(int group) const;
    int characterCount() const;

    // A group's name (一东 … 十七洽); empty for a number out of range.
    static QString groupName(int group);
    // The group of a name, 0 when none is called so.
    static int groupNamed(const QString &name);
    // A section's name: 第一部 … 第十九部.
    static QString sectionName(int section);
    // The tone of a group.
    static BookTone toneOfGroup(int group);
    // 上平 一东 … 下平 十五咸, 上声 一董 …: the part of the book a group is in.
    static QString partOfGroup(int group);

  private:
    explicit RhymeBook(const QString &path);
    void readAll() const;

    QString m_path;
    std::unique_ptr<const keyedlines::KeyedLines> m_lines;
    // What has been read, as it is asked for.
    struct Read {
        QMutex mutex;
        QHash<char32_t, QList<Reading>> readings;
        std::vector<std::vector<char32_t>> members; // by group, 0 unused; empty until asked
        // Every line read (readAll): nothing changes any more, and the readings are looked up
        // unlocked by as many threads as ask (the builder's rhymes).
        std::atomic<bool> complete{false};
    };
    std::unique_ptr<Read> m_read;
};

} // namespace rhymebook
