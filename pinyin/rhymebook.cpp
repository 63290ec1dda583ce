/*
 * Looks up a character's rhyme groups, tones and sections in a tab-separated table, and names the
 * groups and sections. A character lookup parses just that character's lines and keeps the result,
 * while load, or a question about a group's members, parses the whole table once. Both paths put
 * each line through readingOf, which throws on a bad one, and share the tables in m_read. A mutex
 * guards those tables until complete is set; after that they no longer change and need no lock.
 */
#include "pinyin/rhymebook.h"

#include "base/apperror.h"
#include "pinyin/keyedlines.h"

#include <QFile>
#include <algorithm>
#include <array>

namespace rhymebook {

namespace {

// The groups' names in the book's order, 1-106.
constexpr std::array<const char16_t *, 106> names = {
    u"一东",     u"二冬",     u"三江",     u"四支",     u"五微",     u"六鱼",     u"七虞",
    u"八齐",     u"九佳",     u"十灰",     u"十一真",   u"十二文",   u"十三元",   u"十四寒",
    u"十五删",   u"一先",     u"二萧",     u"三肴",     u"四豪",     u"五歌",     u"六麻",
    u"七阳",     u"八庚",     u"九青",     u"十蒸",     u"十一尤",   u"十二侵",   u"十三覃",
    u"十四盐",   u"十五咸",   u"一董",     u"二肿",     u"三讲",     u"四纸",     u"五尾",
    u"六语",     u"七麌",     u"八荠",     u"九蟹",     u"十贿",     u"十一轸",   u"十二吻",
    u"十三阮",   u"十四旱",   u"十五潸",   u"十六铣",   u"十七筱",   u"十八巧",   u"十九皓",
    u"二十哿",   u"二十一马", u"二十二养", u"二十三梗", u"二十四迥", u"二十五有", u"二十六寝",
    u"二十七感", u"二十八琰", u"二十九豏", u"一送",     u"二宋",     u"三绛",     u"四寘",
    u"五未",     u"六御",     u"七遇",     u"八霁",     u"九泰",     u"十卦",     u"十一队",
    u"十二震",   u"十三问",   u"十四愿",   u"十五翰",   u"十六谏",   u"十七霰",   u"十八啸",
    u"十九效",   u"二十号",   u"二十一个", u"二十二祃", u"二十三漾", u"二十四敬", u"二十五径",
    u"二十六宥", u"二十七沁", u"二十八勘", u"二十九艳", u"三十陷",   u"一屋",     u"二沃",
    u"三觉",     u"四质",     u"五物",     u"六月",     u"七曷",     u"八黠",     u"九屑",
    u"十药",     u"十一陌",   u"十二锡",   u"十三职",   u"十四缉",   u"十五合",   u"十六叶",
    u"十七洽"};

// Index 0 is a filler, so a section number is its own index here, unlike names, where group 1 sits
// at 0.
constexpr std::array<const char16_t *, 20> numerals = {
    u"",   u"一",   u"二",   u"三",   u"四",   u"五",   u"六",   u"七",   u"八",   u"九",
    u"十", u"十一", u"十二", u"十三", u"十四", u"十五", u"十六", u"十七", u"十八", u"十九"};

[[noreturn]] void badLine(const QString &path, int number, const char *why) {
    throw AppError(QStringLiteral("%1, line %2: %3").arg(path).arg(number).arg(QLatin1String(why)));
}

// An unknown name returns Level as well, so the result means nothing until ok has been checked.
BookTone toneNamed(QStringView name, bool *ok) {
    *ok = true;
    if (name == u"平")
        return BookTone::Level;
    if (name == u"上")
        return BookTone::Rising;
    if (name == u"去")
        return BookTone::Departing;
    if (name == u"入")
        return BookTone::Entering;
    *ok = false;
    return BookTone::Level;
}

// A line's reading, checked: its character in c.
Reading readingOf(const QStringList &fields, const QString &path, int number, char32_t *c) {
    if (fields.size() != 5)
        badLine(path, number, "five fields expected");
    // Counted in code points, since a character outside the basic plane takes two QChars and would
    // fail a plain size check.
    const QList<uint> chars = fields[0].toUcs4();
    if (chars.size() != 1)
        badLine(path, number, "one character expected");
    bool toneOk = false, groupOk = false, sectionOk = false;
    Reading r;
    r.tone = toneNamed(fields[1], &toneOk);
    r.group = fields[2].toShort(&groupOk);
    r.section = fields[4].toShort(&sectionOk);
    // The range must be settled before the next check indexes names with group - 1; badLine
    // throws, so a bad number never gets there.
    if (!toneOk || !groupOk || !sectionOk || r.group < 1 || r.group > int(names.size()) ||
        r.section < 1 || r.section > 19)
        badLine(path, number, "a tone, a group of 1-106 and a section of 1-19 expected");
    // The tone and name fields repeat what the group number implies: group 31 passes only with 上
    // and 一董.
    if (RhymeBook::toneOfGroup(r.group) != r.tone ||
        fields[3] != QStringView(names[size_t(r.group - 1)]))
        badLine(path, number, "the tone or the name does not match the group");
    *c = chars.first();
    return r;
}

// Adds a reading to a character's, once for each group; whether it was new.
bool addReading(QList<Reading> &readings, const Reading &r) {
    if (std::any_of(readings.cbegin(), readings.cend(),
                    [&](const Reading &old) { return old.group == r.group; }))
        return false;
    readings.append(r);
    return true;
}

} // namespace

RhymeBook::RhymeBook(const QString &path)
    : m_path(path),
      m_lines(std::make_unique<keyedlines::KeyedLines>(path, QStringLiteral("the rhyme book"), 0)),
      m_read(std::make_unique<Read>()) {}

// Defined here, where KeyedLines is a complete type, because the header only declares it and
// unique_ptr needs the full type to delete it. The mutex and the atomic cannot be moved
// themselves, but the pointer holding them can.
RhymeBook::RhymeBook(RhymeBook &&) noexcept = default;
RhymeBook::~RhymeBook() = default;

RhymeBook RhymeBook::load(const QString &path) {
    RhymeBook book(path);
    // Reading everything now makes a bad line throw from load instead of from some later lookup.
    book.readAll();
    return book;
}

const RhymeBook &RhymeBook::standard() {
    // Never freed, as the reading tables are not: it would only delay the program's exit.
    static const RhymeBook *book = new RhymeBook(QStringLiteral(":/pinyin/rhymebook.tsv"));
    return *book;
}

// Every line, in the book's order: the members of the groups, and every line checked.
void RhymeBook::readAll() const {
    if (m_read->complete.load(std::memory_order_acquire))
        return;
    const QMutexLocker lock(&m_read->mutex);
    // Another thread may have finished while this one waited for the lock. Once read, members has
    // 107 slots, so it is not empty even for a table without entries.
    if (!m_read->members.empty())
        return;
    // Both tables are built locally and moved in only after the last line has parsed, so an
    // exception leaves m_read as it was and a later call starts again.
    std::vector<std::vector<char32_t>> members(names.size() + 1);
    QHash<char32_t, QList<Reading>> readings;
    readings.reserve(40000);
    m_lines->forEach([&](const QStringList &fields, int number) {
        char32_t c = 0;
        const Reading r = readingOf(fields, m_path, number, &c);
        if (addReading(readings[c], r))
            members[size_t(r.group)].push_back(c);
    });
    m_read->members = std::move(members);
    m_read->readings = std::move(readings);
    // Set last: the release store pairs with the acquire loads, so a thread that sees true also
    // sees both filled tables.
    m_read->complete.store(true, std::memory_order_release);
}

QList<Reading> RhymeBook::readings(char32_t c) const {
    if (m_read->complete.load(std::memory_order_acquire))
        return m_read->readings.value(c); // every character of the book is there
    // Held while the lines are parsed and stored. readAll takes this same non-recursive mutex, so
    // calling it from here would deadlock.
    const QMutexLocker lock(&m_read->mutex);
    const auto known = m_read->readings.constFind(c);
    if (known != m_read->readings.cend())
        return *known;
    QList<Reading> readings;
    m_lines->forEachOf(c, [&](const QStringList &fields, int number) {
        char32_t of = 0;
        addReading(readings, readingOf(fields, m_path, number, &of));
    });
    // Once all is read, every character of the book is there already.
    if (m_read->members.empty())
        m_read->readings.insert(c, readings);
    return readings;
}

// Asks for the key alone without parsing, so true does not mean that the character's lines would
// pass readingOf.
bool RhymeBook::contains(char32_t c) const {
    return m_lines->contains(c);
}

int RhymeBook::characterCount() const {
    return int(m_lines->keys().size());
}

// The reference stays good as long as the tables live, since members is filled once and not
// touched again. A number out of range gets a shared empty list and reads nothing.
const std::vector<char32_t> &RhymeBook::members(int group) const {
    static const std::vector<char32_t> none;
    if (group < 1 || group > int(names.size()))
        return none;
    readAll();
    return m_read->members[size_t(group)];
}

QString RhymeBook::groupName(int group) {
    if (group < 1 || group > int(names.size()))
        return {};
    return QString::fromUtf16(names[size_t(group - 1)]);
}

// Numerals start again in each tone, so the whole name is compared: 一东 gives 1, 一先 16 and 一董 31.
int RhymeBook::groupNamed(const QString &name) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (name == QStringView(names[i]))
            return int(i + 1);
    return 0;
}

QString RhymeBook::sectionName(int section) {
    if (section < 1 || section > 19)
        return {};
    return QStringLiteral("第") + QString::fromUtf16(numerals[size_t(section)]) +
           QStringLiteral("部");
}

// The range is not checked: 0 or less comes out as Level, and anything above 89 as Entering.
BookTone RhymeBook::toneOfGroup(int group) {
    if (group <= 30)
        return BookTone::Level;
    if (group <= 59)
        return BookTone::Rising;
    if (group <= 89)
        return BookTone::Departing;
    return BookTone::Entering;
}

// Splits the level groups after 15, so 十五咸 (30) is 下平声 while 十五删 (15) is 上平声. As in toneOfGroup,
// the range is not checked.
QString RhymeBook::partOfGroup(int group) {
    if (group <= 15)
        return QStringLiteral("上平声");
    if (group <= 30)
        return QStringLiteral("下平声");
    if (group <= 59)
        return QStringLiteral("上声");
    if (group <= 89)
        return QStringLiteral("去声");
    return QStringLiteral("入声");
}

} // namespace rhymebook
