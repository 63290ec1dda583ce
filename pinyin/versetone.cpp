#include "pinyin/versetone.h"
#include "pinyin/tablefile.h"

#include "base/apperror.h"

#include <QFile>

namespace versetone {

using tone::Class;

namespace {

QString keyOf(char32_t c, const QString &reading) {
    return QString::fromUcs4(&c, 1) + QLatin1Char('\t') + reading;
}

// A syllable's class by its tone today: 1 and 2 level, 3 and 4 oblique.
Class classToday(const QString &syllable) {
    const int tone = pinyin::toneNumberOf(syllable);
    if (tone == 1 || tone == 2)
        return Class::Level;
    if (tone == 3 || tone == 4)
        return Class::Oblique;
    return Class::Unknown;
}

// The data set's tone says level or oblique, or nothing.
Class fromData(Class dataTone) {
    return tone::isKnown(dataTone) ? dataTone : Class::Unknown;
}

} // namespace

SenseTable SenseTable::load(const QString &path) {
    SenseTable table;
    tablefile::forEachLine(
        path, QStringLiteral("the tone table"), [&](const QStringList &fields, int number) {
            const QList<char32_t> chars = pinyin::codePoints(fields.value(0));
            const QString mark = fields.value(2);
            tone::Tone tone;
            if (mark == u"平")
                tone.tone = Class::Level;
            else if (mark == u"仄")
                tone.tone = Class::Oblique;
            else if (mark == u"入")
                tone = {Class::Oblique, true};
            else if (mark == u"中")
                tone.tone = Class::Either;
            if (fields.size() != 4 || chars.size() != 1 || tone.tone == Class::Unknown ||
                fields[1].isEmpty() || fields[3].trimmed().isEmpty())
                tablefile::badLine(
                    path, number,
                    QStringLiteral("a character, a reading, 平, 仄, 入 or 中 and the "
                                   "reason expected"));
            table.m_entries.insert(keyOf(chars.first(), fields[1]), tone);
            table.m_listed.insert(chars.first(), true);
            if (tone.tone == Class::Level)
                table.m_levelReadings.insert(chars.first(), fields[1]);
            if (tone.tone == Class::Oblique && !table.m_obliqueReadings.contains(chars.first()))
                table.m_obliqueReadings.insert(chars.first(), fields[1]);
        });
    return table;
}

const SenseTable &SenseTable::standard() {
    static const SenseTable table = load(QStringLiteral(":/pinyin/tonesense.txt"));
    return table;
}

const tone::Tone *SenseTable::find(char32_t c, const QString &reading) const {
    if (!m_listed.contains(c))
        return nullptr;
    const auto it = m_entries.constFind(keyOf(c, reading));
    return it == m_entries.cend() ? nullptr : &*it;
}

tone::Tone toneInVerse(char32_t c, const QString &reading, tone::Class dataTone,
                       const rhymebook::RhymeBook &book, const pinyin::ReadingTables &tables,
                       const SenseTable &senses) {
    const QList<rhymebook::Reading> readings = book.readings(c);
    if (readings.isEmpty())
        return {fromData(dataTone), false};
    if (const tone::Tone *listed = senses.find(c, reading))
        return *listed;
    bool level = false, rising = false, departing = false, entering = false;
    for (const rhymebook::Reading &r : readings) {
        level = level || r.tone == rhymebook::BookTone::Level;
        rising = rising || r.tone == rhymebook::BookTone::Rising;
        departing = departing || r.tone == rhymebook::BookTone::Departing;
        entering = entering || r.tone == rhymebook::BookTone::Entering;
    }
    const Class today = classToday(reading);
    const int toneToday = pinyin::toneNumberOf(reading);
    // An entering-tone character with a departing or rising reading too is entering where
    // its sound cannot be the other one's: a departing reading is the fourth tone today, a
    // rising one the third.
    const bool onlyEntering = entering && !rising && !departing;
    const bool soundsEntering = onlyEntering || (entering && toneToday >= 1 && toneToday <= 3 &&
                                                 !(toneToday == 3 && rising));
    if (!level)
        return {Class::Oblique, soundsEntering};
    if (!rising && !departing && !entering)
        return {Class::Level, false};
    // Both classes in the book. Do the character's readings today part them?
    bool levelToday = false, obliqueToday = false;
    for (const QString &s : tables.readingsOf(c)) {
        levelToday = levelToday || classToday(s) == Class::Level;
        obliqueToday = obliqueToday || classToday(s) == Class::Oblique;
    }
    if (levelToday && obliqueToday && today != Class::Unknown) {
        // A level reading today of a character whose oblique readings are entering only may
        // be either (入声 read level today).
        if (today == Class::Level && onlyEntering)
            return {Class::Either, false};
        return {today, today == Class::Oblique && onlyEntering};
    }
    // Not the data set's tone: where a character's two tones are two words, its marks follow
    // no sense (犹 oblique in a third of its places, 施 in all, 洞庭's 庭 in one copy of a poem
    // and not the other). The sense the reading shows is its commoner one; the table gives
    // the others.
    if (today == Class::Level && entering)
        return {Class::Either, false};
    return {today == Class::Unknown ? Class::Either : today,
            today == Class::Oblique && onlyEntering};
}

QString readingOfClass(char32_t c, Class wanted, const rhymebook::RhymeBook &book,
                       const pinyin::ReadingTables &tables, const SenseTable &senses) {
    if (wanted != Class::Level && wanted != Class::Oblique)
        return {};
    const QString reading =
        wanted == Class::Level ? senses.levelReading(c) : senses.obliqueReading(c);
    if (reading.isEmpty() || classToday(reading) != wanted ||
        !tables.readingsOf(c).contains(reading))
        return {};
    // The book must have the character in that tone: a rising or departing reading for an
    // oblique one (an entering one's sound today tells nothing).
    for (const rhymebook::Reading &r : book.readings(c)) {
        const bool level = r.tone == rhymebook::BookTone::Level;
        if (wanted == Class::Level
                ? level
                : r.tone == rhymebook::BookTone::Rising || r.tone == rhymebook::BookTone::Departing)
            return reading;
    }
    return {};
}

} // namespace versetone
