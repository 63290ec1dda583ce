#include "pinyin/analysis.h"

#include "pinyin/annotator.h"
#include "pinyin/longregulated.h"
#include "pinyin/readings.h"
#include "pinyin/rhymeends.h"
#include "pinyin/tonepattern.h"
#include "pinyin/verseform.h"
#include "pinyin/versetone.h"
#include "pinyin/wordtones.h"

#include "base/han.h"

#include <algorithm>

namespace analysis {

namespace {

using tone::Class;

bool isSentenceEnd(const QString &punctuation) {
    for (const QChar c : punctuation)
        if (c == u'。' || c == u'？' || c == u'！' || c == u'；' || c == u'.' || c == u'?' ||
            c == u'!' || c == u';')
            return true;
    return false;
}

QString ruleName(tonepattern::Fault fault) {
    switch (fault) {
    case tonepattern::Fault::Alternation:
        return QStringLiteral("二四六");
    case tonepattern::Fault::Opposition:
        return QStringLiteral("对");
    case tonepattern::Fault::Adhesion:
        return QStringLiteral("粘");
    case tonepattern::Fault::LoneLevel:
        return QStringLiteral("孤平");
    case tonepattern::Fault::LevelTail:
        break;
    }
    return QStringLiteral("三平尾");
}

char32_t codeOf(const QString &character) {
    const QList<char32_t> c = pinyin::codePoints(character);
    return c.isEmpty() ? 0 : c.first();
}

// A character of either tone at a rhyme takes the rhyme's tone, and the reading of that
// tone where the table gives one (看 kān).
void settleAtRhyme(Char &c, bool levelRhyme) {
    if (c.tone != Class::Either)
        return;
    c.settled = true;
    c.tone = levelRhyme ? Class::Level : Class::Oblique;
    const QString reading =
        levelRhyme ? versetone::SenseTable::standard().levelReading(codeOf(c.character))
                   : versetone::readingOfClass(codeOf(c.character), Class::Oblique);
    if (!reading.isEmpty())
        c.reading = reading;
}

// A character of two senses at a rhyme place of regulated verse, which must rhyme, is read
// in the sense of the rhyme's tone where its other reading is the one shown: 重 chóng, not
// zhòng, at the end of a line rhymed in 二冬. So the group shown never contradicts the reading.
void readInTheRhymesSense(Char &c, bool levelRhyme) {
    const Class wanted = levelRhyme ? Class::Level : Class::Oblique;
    if (c.tone == wanted || (c.tone != Class::Level && c.tone != Class::Oblique))
        return;
    const versetone::SenseTable &senses = versetone::SenseTable::standard();
    const char32_t code = codeOf(c.character);
    const QString shown = levelRhyme ? senses.obliqueReading(code) : senses.levelReading(code);
    const QString other = levelRhyme ? senses.levelReading(code) : senses.obliqueReading(code);
    if (other.isEmpty() || c.reading != shown)
        return;
    c.reading = other;
    c.tone = wanted;
}

// Whether a word's sense sets the tone of the line's last character (秋思).
bool endSetBySense(const Line &line) {
    std::vector<char32_t> codes;
    for (const Char &c : line.chars)
        codes.push_back(codeOf(c.character));
    return !codes.empty() && wordtones::WordTones::standard().inLine(codes).back().has_value();
}

// A character of two tones that rhymes in a group the book holds it in is read in that
// group's tone, and in its reading of that tone where today's readings part them: 几 jī "to
// hope for" where the line rhymes in 五微, never jǐ "how many" under the name of a level
// rhyme. A tone a word's sense set stays.
void readInTheRhymesTone(Char &c, int group, bool bySense) {
    if (bySense || !tone::isKnown(c.tone))
        return;
    const rhymebook::BookTone bookTone = rhymebook::RhymeBook::toneOfGroup(group);
    const Class wanted = rhymebook::isOblique(bookTone) ? Class::Oblique : Class::Level;
    if (c.tone == wanted)
        return;
    const char32_t code = codeOf(c.character);
    const QList<rhymebook::Reading> readings = rhymebook::RhymeBook::standard().readings(code);
    if (std::none_of(readings.cbegin(), readings.cend(),
                     [group](const rhymebook::Reading &r) { return r.group == group; }))
        return;
    const auto classOf = [](const QString &syllable) {
        const int t = pinyin::toneNumberOf(syllable);
        return t == 1 || t == 2 ? Class::Level : t == 3 || t == 4 ? Class::Oblique : Class::Unknown;
    };
    QString reading;
    for (const QString &s : pinyin::builtInTables().readingsOf(code))
        if (classOf(s) == wanted) {
            reading = s;
            break;
        }
    // A reading of that tone the dictionary lacks but the senses give (傍 páng as 旁).
    const versetone::SenseTable &senses = versetone::SenseTable::standard();
    if (reading.isEmpty())
        reading = wanted == Class::Level ? senses.levelReading(code) : senses.obliqueReading(code);
    if (!reading.isEmpty() && classOf(reading) == wanted)
        c.reading = reading;
    c.tone = wanted;
    c.entering = bookTone == rhymebook::BookTone::Entering;
}

std::vector<std::vector<Class>> patternTones(const std::vector<Line> &lines);

// The first line need not rhyme: a character of either tone at its end (思 "thoughts" or
// "to think") rhymes only where the line keeps the patterns better so. Where it would break
// more, it is read in the other tone and the line does not rhyme.
void settleTheFirstLine(Analysis &work, const std::vector<InputLine> &input, bool obliqueRhyme) {
    if (work.lines.empty() || !work.lines[0].rhyme || work.lines[0].chars.empty())
        return;
    Char &end = work.lines[0].chars.back();
    if (!end.settled)
        return;
    const auto marksOfFirstLine = [&] {
        int n = 0;
        for (const tonepattern::Mark &m :
             tonepattern::check(patternTones(work.lines), obliqueRhyme))
            n += m.line == 0;
        return n;
    };
    const int asRhyme = marksOfFirstLine();
    const Char kept = end;
    end.tone = Class::Either;
    if (marksOfFirstLine() < asRhyme) {
        end.reading = input[0].chars.back().reading; // as read before the rhyme set it
        end.settled = false;
        work.lines[0].rhyme.reset();
        work.firstLineRhymes = false;
        return;
    }
    end = kept;
}

std::vector<std::vector<Class>> patternTones(const std::vector<Line> &lines) {
    std::vector<std::vector<Class>> tones;
    for (const Line &line : lines) {
        tones.emplace_back();
        for (const Char &c : line.chars)
            tones.back().push_back(c.tone);
    }
    return tones;
}

// A character of two senses read by itself (no word decides it) takes its other reading,
// and with it its other tone, where that keeps the patterns better: 为 wèi "for" where the
// line wants an oblique tone. The rhyme characters stay as the rhyme has them.
void readAsThePatternsWant(std::vector<Line> &lines, const std::vector<InputLine> &input,
                           bool obliqueRhyme) {
    const versetone::SenseTable &senses = versetone::SenseTable::standard();
    struct Candidate {
        std::size_t line, position;
        QString level, oblique;
    };
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (std::size_t k = 0; k < lines[i].chars.size(); ++k) {
            const Char &c = lines[i].chars[k];
            if (!input[i].chars[k].alone || (k + 1 == lines[i].chars.size() && lines[i].rhyme))
                continue;
            const char32_t code = codeOf(c.character);
            const QString level = senses.levelReading(code);
            const QString oblique = senses.obliqueReading(code);
            if (level.isEmpty() || oblique.isEmpty() ||
                (c.reading != level && c.reading != oblique))
                continue;
            candidates.push_back({i, k, level, oblique});
        }
    if (candidates.empty())
        return;
    std::size_t marks = tonepattern::check(patternTones(lines), obliqueRhyme).size();
    for (bool better = true; better && marks > 0;) {
        better = false;
        for (const Candidate &cand : candidates) {
            Char &c = lines[cand.line].chars[cand.position];
            const Char kept = c;
            const bool level = c.tone == Class::Level;
            c.tone = level ? Class::Oblique : Class::Level;
            c.reading = level ? cand.oblique : cand.level;
            // Taken only where it leaves the character's line clean: a reading that trades
            // one break for another (花间 jiàn for a 孤平 in place of a 三平尾) is no better.
            const std::vector<tonepattern::Mark> after =
                tonepattern::check(patternTones(lines), obliqueRhyme);
            const std::size_t now = after.size();
            const bool lineClean =
                std::none_of(after.cbegin(), after.cend(), [&](const tonepattern::Mark &m) {
                    return std::size_t(m.line) == cand.line;
                });
            if (now < marks && lineClean) {
                marks = now;
                better = true;
            } else {
                c = kept;
            }
        }
    }
}

Class opposite(Class t) {
    if (t == Class::Level)
        return Class::Oblique;
    if (t == Class::Oblique)
        return Class::Level;
    return t;
}

// A character of either tone keeps its mark, 中, and breaks nothing; but at the end of its
// line it is read in the tone the end needs (the rhyme's where the line rhymes or should,
// the other where it does not) where it has a reading of each: 看 kān at a level rhyme, as
// school editions print it. Inside the line it keeps the reading school editions print
// (横看成岭 kàn, 遥看瀑布 kàn, 不教胡马 jiào), whatever tone the pattern has there.
void readLineEndsAsThePatternNeeds(std::vector<Line> &lines, const rhyme::Rhymes &rhymes,
                                   bool obliqueRhyme) {
    if (!rhymes.group)
        return;
    const Class rhymeTone = obliqueRhyme ? Class::Oblique : Class::Level;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].chars.empty())
            continue;
        Char &c = lines[i].chars.back();
        if (c.tone != Class::Either || c.settled)
            continue;
        const Class wanted = lines[i].rhyme || i % 2 == 1 ? rhymeTone : opposite(rhymeTone);
        const QString reading = versetone::readingOfClass(codeOf(c.character), wanted);
        if (!reading.isEmpty())
            c.reading = reading;
    }
}

} // namespace

namespace {

// A line end as the rhymes are found from: its character, the sentence punctuation after
// its line, and the tone of its reading.
rhyme::LineEnd endOf(const Char &c, bool sentenceEnd) {
    return {codeOf(c.character), sentenceEnd, c.tone, pinyin::toneNumberOf(c.reading)};
}

std::vector<std::size_t> lastPlaces(const std::vector<Line> &lines) {
    std::vector<std::size_t> places;
    for (const Line &l : lines)
        places.push_back(l.chars.empty() ? 0 : l.chars.size() - 1);
    return places;
}

std::vector<std::vector<QString>> charactersOf(const std::vector<Line> &lines) {
    std::vector<std::vector<QString>> out;
    for (const Line &l : lines) {
        out.emplace_back();
        for (const Char &c : l.chars)
            out.back().push_back(c.character);
    }
    return out;
}

// The line ends at the rhyme places: the character before a closing particle where the
// rhyme falls there.
std::vector<rhyme::LineEnd> endsAt(const std::vector<Line> &lines,
                                   const std::vector<std::size_t> &places,
                                   const std::vector<rhyme::LineEnd> &lastCharacters) {
    std::vector<rhyme::LineEnd> ends = lastCharacters;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (!lines[i].chars.empty() && places[i] + 1 != lines[i].chars.size())
            ends[i] = endOf(lines[i].chars[places[i]], ends[i].sentenceEnd);
    return ends;
}

// Old-style verse: a line end of two readings that rhymes with its neighbours only in the
// tone of its other one is read so (苗长 zhǎng among 上 in 二十二养, not cháng; 大难 nán among
// 安), so the group shown agrees with the reading; taken only where more line ends rhyme so.
void readEndsAsTheyRhyme(std::vector<Line> &lines, const std::vector<std::size_t> &places,
                         std::vector<rhyme::LineEnd> &ends, rhyme::Rhymes &rhymes) {
    const auto rhymed = [](const rhyme::Rhymes &r) {
        return std::count_if(r.lines.cbegin(), r.lines.cend(),
                             [](const auto &l) { return l.has_value(); });
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (rhymes.lines[i] || lines[i].chars.empty() || !ends[i].sentenceEnd)
            continue;
        Char &c = lines[i].chars[places[i]];
        if (c.tone != Class::Level && c.tone != Class::Oblique)
            continue;
        const char32_t code = codeOf(c.character);
        for (const QString &other : pinyin::builtInTables().readingsOf(code)) {
            const tone::Tone heard = versetone::toneInVerse(code, other, Class::Unknown);
            if (heard.tone != opposite(c.tone))
                continue;
            const rhyme::LineEnd kept = ends[i];
            ends[i].tone = heard.tone;
            ends[i].spokenTone = pinyin::toneNumberOf(other);
            rhyme::Rhymes trial = rhyme::unregulated(ends, false);
            if (trial.lines[i] && rhymed(trial) > rhymed(rhymes)) {
                c.reading = other;
                c.tone = heard.tone;
                c.entering = heard.entering;
                rhymes = std::move(trial);
                break;
            }
            ends[i] = kept;
        }
    }
}

// Reads the lines, their characters' tones set, as a work of this form: held to the rhyme
// of regulated verse and, for 绝 and 律, to the patterns; else old-style verse or, for ci, by
// 词林正韵. Returns whether the work rhymes in one level group.
bool readAs(Analysis &out, const QString &form, bool ci, const std::vector<InputLine> &input,
            const std::vector<rhyme::LineEnd> &lastCharacters) {
    const bool regulated = verseform::isRegulated(form);
    out.form = regulated ? form : QString();
    // Old-style verse may close a line with a particle after its rhyme (虚字脚).
    const std::vector<std::size_t> places =
        regulated || ci ? lastPlaces(out.lines) : rhymeends::rhymePlaces(charactersOf(out.lines));
    std::vector<rhyme::LineEnd> ends =
        regulated || ci ? lastCharacters : endsAt(out.lines, places, lastCharacters);
    rhyme::Rhymes rhymes = regulated ? rhyme::regulated(ends) : rhyme::unregulated(ends, ci);
    if (!regulated && !ci)
        readEndsAsTheyRhyme(out.lines, places, ends, rhymes);
    out.firstLineRhymes = rhymes.firstLineRhymes;
    if (ci && rhymes.section)
        out.rhymeGroup = rhymebook::RhymeBook::sectionName(rhymes.section);
    else if (rhymes.group)
        out.rhymeGroup = rhymebook::RhymeBook::groupName(rhymes.group);
    for (std::size_t i = 0; i < out.lines.size(); ++i) {
        const std::optional<rhyme::LineRhyme> &r = rhymes.lines[i];
        Line &line = out.lines[i];
        if (!r || line.chars.empty())
            continue;
        Char &at = line.chars[places[i]];
        line.rhyme = LineRhyme{at.character, places[i],
                               ci ? rhymebook::RhymeBook::sectionName(r->section)
                                  : rhymebook::RhymeBook::groupName(r->group),
                               r->status, r->change};
        out.changes += r->change;
        if (r->status != rhyme::Status::OutOfGroup && r->group) {
            const bool level =
                rhymebook::RhymeBook::toneOfGroup(r->group) == rhymebook::BookTone::Level;
            if (!ci && !(regulated && i == 0))
                readInTheRhymesTone(at, r->group, endSetBySense(line));
            settleAtRhyme(at, level);
            if (regulated && i % 2 == 1)
                readInTheRhymesSense(at, level);
        }
    }
    const bool obliqueRhyme =
        rhymes.group && rhymebook::isOblique(rhymebook::RhymeBook::toneOfGroup(rhymes.group));
    // The first line of regulated verse need not rhyme: one whose last character is read in
    // the other tone rhymes only where the rhyme's reading keeps the line's patterns as well
    // (梅雪争春未肯降: 降 xiáng, 三江). Else it does not (鹦鹉含愁思: 思 "thoughts", 去声 by
    // its word; 纱帽乌皮几: 几 jǐ "armrest", not 五微's jī, which would end in 三平尾).
    if (!out.lines.empty() && out.lines[0].rhyme && (regulated || endSetBySense(out.lines[0])) &&
        tone::isKnown(out.lines[0].chars.back().tone) &&
        (out.lines[0].chars.back().tone == Class::Oblique) != obliqueRhyme) {
        Char &end = out.lines[0].chars.back();
        const Char kept = end;
        const auto marksOfFirstLine = [&] {
            int n = 0;
            for (const tonepattern::Mark &m :
                 tonepattern::check(patternTones(out.lines), obliqueRhyme))
                n += m.line == 0;
            return n;
        };
        const int before = marksOfFirstLine();
        if (const std::optional<rhyme::LineRhyme> &r = rhymes.lines[0];
            regulated && r && r->group && !endSetBySense(out.lines[0]))
            readInTheRhymesTone(end, r->group, false);
        if (end.tone == kept.tone || marksOfFirstLine() > before) {
            end = kept;
            out.lines[0].rhyme.reset();
            out.firstLineRhymes = false;
        }
    }

    // The patterns, where the form is one that keeps them.
    if (verseform::keepsPatterns(form)) {
        settleTheFirstLine(out, input, obliqueRhyme);
        readAsThePatternsWant(out.lines, input, obliqueRhyme);
        const std::vector<std::vector<Class>> tones = patternTones(out.lines);
        const std::size_t count = tones.size();
        const std::size_t length = count ? tones.front().size() : 0;
        out.checked = (count == 4 || count == 8) && (length == 5 || length == 7) &&
                      std::all_of(tones.cbegin(), tones.cend(),
                                  [length](const auto &l) { return l.size() == length; });
        if (out.checked)
            readLineEndsAsThePatternNeeds(out.lines, rhymes, obliqueRhyme);
        const tonepattern::Judgement judged = tonepattern::judge(tones, obliqueRhyme);
        for (const tonepattern::Mark &m : judged.marks) {
            out.lines[size_t(m.line)].chars[size_t(m.position)].breaks = ruleName(m.fault);
            ++out.breaks;
        }
        if (out.checked) {
            for (const tonepattern::RescueMark &r : judged.rescues)
                out.lines[size_t(r.line)].chars[size_t(r.position)].rescue =
                    tonepattern::nameOf(r.kind);
            out.rescues = judged.rescueCount;
        }
    }
    return rhymes.group && !obliqueRhyme;
}

// The regulated form of the lines' shape: four, eight, or ten or more (an even number) lines,
// all of five or all of seven characters; nullptr for any other shape.
const verseform::Form *shapedForm(const std::vector<Line> &lines) {
    if (lines.empty())
        return nullptr;
    const std::size_t length = lines.front().chars.size();
    if (!std::all_of(lines.cbegin(), lines.cend(),
                     [length](const Line &l) { return l.chars.size() == length; }))
        return nullptr;
    return verseform::ofShape(int(length), int(lines.size()));
}

// The even lines of a long poem read as regulated verse that leave its rhyme: those that
// rhyme in no level group of its 词林正韵 section, where a neighbour (青 beside 庚, which
// Song poets rhymed together in 排律) stays within it.
int linesOffTheRhyme(const Analysis &work) {
    const rhymebook::RhymeBook &book = rhymebook::RhymeBook::standard();
    const int group = rhymebook::RhymeBook::groupNamed(work.rhymeGroup);
    int section = 0;
    for (const Line &line : work.lines)
        if (line.rhyme && line.rhyme->status == rhyme::Status::Rhyme)
            for (const rhymebook::Reading &r : book.readings(codeOf(line.rhyme->character)))
                section = r.group == group ? r.section : section;
    int off = 0;
    for (std::size_t i = 1; i < work.lines.size(); i += 2) {
        const std::optional<LineRhyme> &end = work.lines[i].rhyme;
        if (end && end->status != rhyme::Status::OutOfGroup)
            continue;
        bool neighbour = false;
        if (end && section > 0)
            for (const rhymebook::Reading &r : book.readings(codeOf(end->character)))
                neighbour =
                    neighbour || (r.tone == rhymebook::BookTone::Level && r.section == section);
        off += neighbour ? 0 : 1;
    }
    return off;
}

// Whether a work read as regulated verse keeps its patterns closely enough to be one: a
// 绝 or a 律 where at least half its lines break no rule, a 排律 as longregulated judges it.
bool keepsThePatterns(const Analysis &work) {
    if (!verseform::keepsPatterns(work.form)) {
        longregulated::Keeping keeping = longregulated::measure(patternTones(work.lines), false);
        keeping.offRhyme = linesOffTheRhyme(work);
        return longregulated::keepsThePatterns(keeping);
    }
    const auto clean = std::count_if(work.lines.cbegin(), work.lines.cend(), [](const Line &l) {
        return std::all_of(l.chars.cbegin(), l.chars.cend(),
                           [](const Char &c) { return c.breaks.isEmpty(); });
    });
    return std::size_t(clean) * 2 >= work.lines.size();
}

} // namespace

Analysis analyse(const Work &work, const std::vector<InputLine> &given) {
    Analysis out;
    out.id = work.id;
    out.title = work.title;
    out.author = work.author;
    const bool ci = work.genre == u"词";
    out.book = ci ? QStringLiteral("词林正韵") : QStringLiteral("平水韵");
    std::vector<rhyme::LineEnd> ends;
    // A character whose tone a word's sense sets is no longer read by itself: the patterns
    // do not read it in its other tone.
    std::vector<InputLine> input = given;
    for (InputLine &in : input) {
        Line line;
        std::vector<char32_t> codes;
        for (const InputChar &c : in.chars)
            codes.push_back(codeOf(c.character));
        const std::vector<std::optional<tone::Tone>> bySense =
            wordtones::WordTones::standard().inLine(codes);
        for (std::size_t k = 0; k < in.chars.size(); ++k) {
            InputChar &c = in.chars[k];
            const tone::Tone tone =
                bySense[k] ? *bySense[k] : versetone::toneInVerse(codes[k], c.reading, c.dataTone);
            c.alone = c.alone && !bySense[k];
            line.chars.push_back({c.character, c.reading, tone.tone, tone.entering, {}});
            line.text += c.character;
        }
        line.text += in.punctuation;
        ends.push_back(line.chars.empty()
                           ? rhyme::LineEnd{0, isSentenceEnd(in.punctuation)}
                           : endOf(line.chars.back(), isSentenceEnd(in.punctuation)));
        out.lines.push_back(std::move(line));
    }
    if (!ends.empty())
        ends.back().sentenceEnd = true;

    // The form from the text's shape; the data set's label only where the shape tells none
    // (songs, lines of other lengths).
    // A song to a tune (ci, 散曲) is not held to the forms of verse, whatever its shape.
    const bool sung = ci || work.genre == u"散曲";
    const verseform::Form *shaped = sung ? nullptr : shapedForm(out.lines);
    // Verse before the Tang is read and toned but not judged by a rhyme book of later sounds;
    // of a regulated form's shape it is old-style verse, the patterns not yet made.
    if (!sung && rhymeends::isBeforeTang(work.dynasty)) {
        out.beforeTang = true;
        if (shaped)
            out.oldStyleForm = verseform::oldStyleName(*shaped);
        return out;
    }
    if (!shaped) {
        readAs(out, work.genre, ci, input, ends);
        return out;
    }
    const QString name = QString::fromUtf16(shaped->name);
    Analysis regulated = out;
    const bool levelRhyme = readAs(regulated, name, ci, input, ends);
    // Regulated verse rhymes in one level group and keeps the patterns in most of its lines,
    // whatever the data set's label says: editors file 古绝 such as 静夜思 as 五绝. A form the
    // reader chose is checked as asked.
    if (levelRhyme && ((work.genreChosen && work.genre == name) || keepsThePatterns(regulated)))
        return regulated;
    readAs(out, QString(), ci, input, ends);
    out.oldStyleForm = verseform::oldStyleName(*shaped);
    return out;
}

QString Analysis::summary() const {
    QStringList parts;
    if (!form.isEmpty())
        parts.append(form);
    else if (!oldStyleForm.isEmpty())
        parts.append(oldStyleForm);
    if (beforeTang)
        parts.append(QStringLiteral("唐以前作品，不以平水韵论"));
    if (!rhymeGroup.isEmpty())
        parts.append(book == u"词林正韵" ? book + rhymeGroup : rhymeGroup + QStringLiteral("韵"));
    if (!form.isEmpty() && !rhymeGroup.isEmpty())
        parts.append(firstLineRhymes ? QStringLiteral("首句入韵") : QStringLiteral("首句不入韵"));
    if (changes > 0)
        parts.append(QStringLiteral("换韵%1次").arg(changes));
    if (checked)
        parts.append(breaks == 0 ? QStringLiteral("合律")
                                 : QStringLiteral("不合律处%1").arg(breaks));
    if (checked && rescues > 0)
        parts.append(QStringLiteral("拗救%1处").arg(rescues));
    return parts.join(QStringLiteral(" · "));
}

std::vector<std::pair<qsizetype, qsizetype>> notesOf(QStringView line) {
    const auto opens = [](QChar c) { return c == u'（' || c == u'('; };
    const auto closes = [](QChar c) { return c == u'）' || c == u')'; };
    std::vector<std::pair<qsizetype, qsizetype>> matched;
    std::vector<qsizetype> open;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (opens(line[i])) {
            open.push_back(i);
        } else if (closes(line[i]) && !open.empty()) {
            matched.emplace_back(open.back(), i + 1);
            open.pop_back();
        }
    }
    std::sort(matched.begin(), matched.end());
    std::vector<std::pair<qsizetype, qsizetype>> notes;
    for (const auto &pair : matched)
        if (notes.empty() || pair.first >= notes.back().second)
            notes.push_back(pair);
    return notes;
}

namespace {

// Each row of the text cut into its verse and its notes (in brackets), in order; startRow is
// called as each row begins.
template <typename StartRow, typename Take>
void forEachPiece(const QString &text, StartRow startRow, Take take) {
    for (QStringView row : QStringView(text).tokenize(u'\n')) {
        startRow();
        qsizetype at = 0;
        for (const auto &[from, to] : notesOf(row)) {
            take(row.sliced(at, from - at), false);
            take(row.sliced(from, to - from), true);
            at = to;
        }
        take(row.sliced(at), false);
    }
}

} // namespace

std::vector<rhyme::LineEnd> lineEndsOf(const QString &text) {
    // The verse lines as linesOf cuts them: any character that is not Han ends one, and the
    // punctuation up to the next Han character goes with it.
    std::vector<rhyme::LineEnd> ends;
    std::vector<QString> punctuation;
    bool open = false, attach = false;
    const auto take = [&](QStringView piece, bool note) {
        for (const char32_t c : pinyin::codePoints(piece)) {
            if (note)
                continue;
            const QString character = QString::fromUcs4(&c, 1);
            if (!han::isHan(character)) {
                if (attach && !character.trimmed().isEmpty())
                    punctuation.back() += character;
                open = false;
                continue;
            }
            if (!open) {
                ends.push_back({});
                punctuation.emplace_back();
                open = true;
            }
            ends.back().character = c;
            attach = true;
        }
    };
    forEachPiece(
        text, [&] { open = attach = false; }, take);
    for (std::size_t i = 0; i < ends.size(); ++i)
        ends[i].sentenceEnd = isSentenceEnd(punctuation[i]) || i + 1 == ends.size();
    return ends;
}

std::vector<InputLine> linesOf(const QString &text, const std::vector<Class> &workTones,
                               const QHash<QChar, Class> *characterTones) {
    std::vector<InputLine> lines;
    qsizetype hanIndex = 0; // the work's tones count the characters of its notes too
    bool open = false;      // a verse line is being read
    bool attach = false;    // punctuation goes with the line before
    const auto dataToneOf = [&](const QString &character, bool note) {
        const qsizetype k = hanIndex++;
        if (note)
            return Class::Unknown;
        if (!workTones.empty())
            return std::size_t(k) < workTones.size() ? workTones[std::size_t(k)] : Class::Unknown;
        if (characterTones)
            return characterTones->value(character.front(), Class::Unknown);
        return Class::Unknown;
    };
    const auto take = [&](QStringView piece, bool note) {
        for (pinyin::Syllable &s : pinyin::Annotator::standard().annotate(piece)) {
            const bool hanCharacter = han::isHan(s.character);
            const Class tone = hanCharacter ? dataToneOf(s.character, note) : Class::Unknown;
            if (note)
                continue;
            if (!hanCharacter) {
                if (attach && !s.character.trimmed().isEmpty())
                    lines.back().punctuation += s.character;
                open = false;
                continue;
            }
            if (!open) {
                lines.emplace_back();
                open = true;
            }
            lines.back().chars.push_back({s.character, s.reading, tone, s.alone});
            attach = true;
        }
    };
    forEachPiece(
        text, [&] { open = attach = false; }, take);
    return lines;
}

} // namespace analysis
