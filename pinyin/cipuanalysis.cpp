#include "pinyin/cipuanalysis.h"

#include "pinyin/rhymebook.h"
#include "pinyin/versetone.h"

#include <QJsonValue>
#include <algorithm>

namespace cipuanalysis {

namespace {

QJsonValue orNull(const QString &text) {
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

// The verse of the work's text (cipu::verseOf: a □ for a lost character is one), its
// characters' tones from the analysis, and each analysed character's place in the verse (by
// line and character). The analysis reads the same Han characters in the same order.
cipu::Verse verseOf(const analysis::Analysis &work, const QString &text,
                    std::vector<tone::Class> *tones, std::vector<std::vector<int>> *places) {
    const cipu::Verse verse = cipu::verseOf(text);
    if (tones)
        tones->assign(size_t(verse.length()), tone::Class::Unknown);
    int at = 0;
    for (const analysis::Line &line : work.lines) {
        std::vector<int> placesOfLine;
        for (const analysis::Char &c : line.chars) {
            // A character the verse has not (none should be) takes no place and moves
            // nothing on.
            const int from = at;
            while (at < verse.length() && verse.characters.mid(at, 1) != c.character)
                ++at;
            if (at >= verse.length()) {
                at = from;
                placesOfLine.push_back(-1);
                continue;
            }
            placesOfLine.push_back(at);
            if (tones)
                (*tones)[size_t(at)] = c.tone;
            ++at;
        }
        if (places)
            places->push_back(std::move(placesOfLine));
    }
    return verse;
}

} // namespace

cipu::Verse verseOf(const analysis::Analysis &work, const QString &text,
                    std::vector<tone::Class> *tones) {
    return verseOf(work, text, tones, nullptr);
}

cipu::RhymeGroups rhymeBookGroups() {
    return [](QChar c, QChar sign) {
        QList<int> sections;
        for (const rhymebook::Reading &r : rhymebook::RhymeBook::standard().readings(c.unicode())) {
            // A level place rhymes in a level reading, an oblique one in an oblique reading.
            const bool level = r.tone == rhymebook::BookTone::Level;
            if ((sign == cipu::level && !level) || (sign == cipu::oblique && level))
                continue;
            if (!sections.contains(r.section))
                sections.append(r.section);
        }
        return sections;
    };
}

bool readsAsCi(const QString &genre) {
    return genre.trimmed() == u"词";
}

namespace {

// The tones the rhyme book has each character of the verse in, as the groups tell them.
std::vector<tone::Class> rhymeTonesOf(const cipu::Verse &verse, const cipu::RhymeGroups &groups) {
    std::vector<tone::Class> out(size_t(verse.length()), tone::Class::Unknown);
    if (!groups)
        return out;
    for (int i = 0; i < verse.length(); ++i) {
        const bool level = !groups(verse.characters[i], cipu::level).isEmpty();
        const bool oblique = !groups(verse.characters[i], cipu::oblique).isEmpty();
        out[size_t(i)] = level && oblique ? tone::Class::Either
                         : level          ? tone::Class::Level
                         : oblique        ? tone::Class::Oblique
                                          : tone::Class::Unknown;
    }
    return out;
}

// A character at a rhyme place that rhymes there (or may: its set's 部 unknown) in the tone
// the place asks for is read in that tone, as school editions read 凝 nìng in an oblique
// rhyme: its tone, its reading of that tone where the readings hold one, and the entering
// tone where the book's reading of that 部 is one.
void readInTheRhymesTone(analysis::Char &c, QChar sign, int section) {
    const tone::Class wanted = sign == cipu::level ? tone::Class::Level : tone::Class::Oblique;
    const char32_t code = c.character.isEmpty() ? 0 : c.character.toUcs4().value(0);
    c.tone = wanted;
    c.settled = true;
    const QString reading = versetone::readingOfClass(code, wanted);
    if (!reading.isEmpty())
        c.reading = reading;
    bool entering = false;
    for (const rhymebook::Reading &r : rhymebook::RhymeBook::standard().readings(code))
        if (rhymebook::isOblique(r.tone) && (section == 0 || r.section == section))
            entering = entering || r.tone == rhymebook::BookTone::Entering;
    c.entering = wanted == tone::Class::Oblique && entering;
}

// The lines' rhymes as the pattern's rhyme places say: a line ending at a place rhymes in
// its set's 部 (出韵 where the character is not of it), 换韵 where a set begins after all
// those before have ended; a line ending elsewhere does not rhyme.
void rhymeAsThePatternSays(analysis::Analysis &work, const std::vector<std::vector<int>> &places,
                           const std::vector<cipu::RhymePlace> &rhymes) {
    std::vector<const cipu::RhymePlace *> at;
    int last = -1;
    for (const cipu::RhymePlace &r : rhymes)
        last = std::max(last, r.position);
    at.assign(size_t(last + 1), nullptr);
    for (const cipu::RhymePlace &r : rhymes)
        at[size_t(r.position)] = &r;
    // The sets in the order they begin, and where each ends.
    std::vector<std::pair<int, int>> spans; // first and last position, by set
    for (const cipu::RhymePlace &r : rhymes) {
        if (r.set >= int(spans.size()))
            spans.resize(size_t(r.set + 1), {-1, -1});
        std::pair<int, int> &span = spans[size_t(r.set)];
        span.first = span.first < 0 ? r.position : std::min(span.first, r.position);
        span.second = std::max(span.second, r.position);
    }
    const auto changesAt = [&](const cipu::RhymePlace &r) {
        if (spans[size_t(r.set)].first != r.position)
            return false;
        bool earlier = false;
        for (const auto &[first, end] : spans) {
            if (first < 0 || first >= r.position)
                continue;
            earlier = true;
            if (end > r.position)
                return false; // a rhyme held beside another (间押), no change
        }
        return earlier;
    };
    work.changes = 0;
    work.rhymeGroup.clear();
    for (const cipu::RhymePlace &r : rhymes) {
        work.changes += changesAt(r) ? 1 : 0;
        if (work.rhymeGroup.isEmpty() && r.group > 0)
            work.rhymeGroup = rhymebook::RhymeBook::sectionName(r.group);
    }
    for (size_t l = 0; l < work.lines.size(); ++l) {
        analysis::Line &line = work.lines[l];
        line.rhyme.reset();
        if (line.chars.empty() || l >= places.size() || places[l].empty())
            continue;
        const int end = places[l].back();
        if (end < 0 || end >= int(at.size()) || !at[size_t(end)])
            continue;
        const cipu::RhymePlace &r = *at[size_t(end)];
        line.rhyme =
            analysis::LineRhyme{line.chars.back().character, line.chars.size() - 1,
                                rhymebook::RhymeBook::sectionName(r.group),
                                r.rhymes == std::optional<bool>(false) ? rhyme::Status::OutOfGroup
                                                                       : rhyme::Status::Rhyme,
                                changesAt(r)};
    }
}

} // namespace

Fields fieldsOf(analysis::Analysis &work, const QString &genre, const QString &text,
                const cipu::Tables &tables, const cipu::RhymeGroups &groups) {
    return fieldsOf(work, genre, text, -1, tables, groups);
}

Fields fieldsOf(analysis::Analysis &work, const QString &genre, const QString &text,
                int chosenPattern, const cipu::Tables &tables, const cipu::RhymeGroups &groups) {
    Fields fields;
    if (!readsAsCi(genre))
        return fields;
    fields.ci = true;
    std::vector<tone::Class> tones;
    std::vector<std::vector<int>> places;
    const cipu::Verse verse = verseOf(work, text, &tones, &places);
    const cipu::Tune *tune = cipu::tuneOfTitle(work.title, tables);
    const cipu::Pattern *chosen =
        tune && chosenPattern >= 0 && chosenPattern < int(tune->patterns.size())
            ? &tables.patterns[size_t(tune->patterns[size_t(chosenPattern)])]
            : nullptr;
    cipu::Fit fit = cipu::fitWith(tune, verse, cipu::ToneHints{tones, rhymeTonesOf(verse, groups)},
                                  tables, chosen);
    fields.tune = fit.tune ? fit.tune->name() : QString();
    const bool matched = fit.kind == cipu::Fit::Kind::Matched;
    // The rhyme places by place in the verse; without a rhyme book each is a place, unjudged.
    std::vector<Fields::RhymePlace> &rhymeAt = fields.verse.rhymes;
    rhymeAt.assign(size_t(verse.length()), Fields::RhymePlace::None);
    fields.verse.rhymeGroups.assign(size_t(verse.length()), 0);
    fields.verse.characters = verse.characters;
    if (fit.pattern && (matched || fit.kind == cipu::Fit::Kind::Near)) {
        const cipu::Pattern &p = *fit.pattern;
        const std::vector<cipu::RhymePlace> rhymes = cipu::rhymePlaces(fit, verse, groups);
        // Where the analysis has each place of the verse.
        std::vector<analysis::Char *> charAt(size_t(verse.length()), nullptr);
        for (size_t l = 0; l < places.size(); ++l)
            for (size_t k = 0; k < places[l].size(); ++k)
                if (places[l][k] >= 0)
                    charAt[size_t(places[l][k])] = &work.lines[l].chars[k];
        for (const cipu::RhymePlace &r : rhymes) {
            const QChar sign = p.signs[fit.placeInPattern[size_t(r.position)]];
            analysis::Char *c = charAt[size_t(r.position)];
            const tone::Class heard = tones[size_t(r.position)];
            if (!c || sign == cipu::either || r.rhymes == std::optional<bool>(false) ||
                (!cipu::departsFrom(sign, heard) && heard != tone::Class::Either) ||
                (groups && groups(verse.characters[r.position], sign).isEmpty()))
                continue;
            readInTheRhymesTone(*c, sign, r.group);
            tones[size_t(r.position)] = c->tone;
        }
        if (matched) {
            fit.departures = 0;
            for (int i = 0; i < verse.length(); ++i) {
                fit.departs[size_t(i)] = cipu::departsFrom(p.judgedSigns[i], tones[size_t(i)]);
                fit.departures += fit.departs[size_t(i)] ? 1 : 0;
            }
        }
        if (groups)
            rhymeAsThePatternSays(work, places, rhymes);
        const int stanzaEnd = tables.stanzaEndOf(p);
        for (int i = 0; i < verse.length() && stanzaEnd >= 0; ++i)
            if (fit.placeInPattern[size_t(i)] >= 0 && fit.placeInPattern[size_t(i)] <= stanzaEnd)
                fields.verse.stanzaEnd = i;
        if (matched) {
            fields.pattern =
                Fields::Pattern{cipu::bookName(p.book),
                                fit.tune->name() + QLatin1Char(' ') + p.formName(), p.length()};
            fields.departures = fit.departures;
            fields.verse.signs = p.judgedSigns;
            fields.verse.departs = fit.departs;
            const int index = int(fit.pattern - tables.patterns.data());
            const std::vector<int> &ofTune = fit.tune->patterns;
            const auto found = std::find(ofTune.begin(), ofTune.end(), index);
            fields.patternIndex = found == ofTune.end() ? -1 : int(found - ofTune.begin());
            if (groups) {
                for (const cipu::RhymePlace &place : rhymes) {
                    rhymeAt[size_t(place.position)] = !place.rhymes   ? Fields::RhymePlace::Place
                                                      : *place.rhymes ? Fields::RhymePlace::Rhymes
                                                                      : Fields::RhymePlace::Misses;
                    fields.verse.rhymeGroups[size_t(place.position)] = place.group;
                }
            } else {
                for (int i = 0; i < verse.length(); ++i)
                    if (p.rhymesAt(i))
                        rhymeAt[size_t(i)] = Fields::RhymePlace::Place;
            }
        }
    }
    fields.legend = cipu::summary(fit, verse, tables);
    for (size_t l = 0; l < places.size(); ++l) {
        fields.signs.emplace_back();
        fields.departs.emplace_back();
        fields.stanzaEnds.emplace_back();
        for (size_t k = 0; k < places[l].size(); ++k) {
            const int at = places[l][k];
            const bool shown = matched && at >= 0;
            fields.signs.back().push_back(shown ? QString(fit.pattern->judgedSigns[at])
                                                : QString());
            fields.departs.back().push_back(shown && fit.departs[size_t(at)]);
            fields.stanzaEnds.back().push_back(at >= 0 && at == fields.verse.stanzaEnd);
        }
    }
    return fields;
}

analysisjson::Extensions extensions(const Fields &fields) {
    analysisjson::Extensions more;
    if (!fields.ci)
        return more;
    more.work = [&fields](analysisjson::Object &o, const analysis::Analysis &) {
        o.add(QStringLiteral("tune"), orNull(fields.tune));
        if (fields.pattern) {
            analysisjson::Object pattern;
            pattern.add(QStringLiteral("book"), fields.pattern->book)
                .add(QStringLiteral("name"), fields.pattern->name)
                .add(QStringLiteral("length"), fields.pattern->length);
            o.add(QStringLiteral("pattern"), pattern);
        } else {
            o.add(QStringLiteral("pattern"), QJsonValue(QJsonValue::Null));
        }
        o.add(QStringLiteral("departures"), fields.departures);
    };
    more.character = [&fields](analysisjson::Object &o, std::size_t line, std::size_t position) {
        const bool known = line < fields.signs.size() && position < fields.signs[line].size();
        o.add(QStringLiteral("sign"), orNull(known ? fields.signs[line][position] : QString()))
            .add(QStringLiteral("departs"), known && fields.departs[line][position])
            .add(QStringLiteral("stanza_end"), line < fields.stanzaEnds.size() &&
                                                   position < fields.stanzaEnds[line].size() &&
                                                   fields.stanzaEnds[line][position]);
    };
    return more;
}

} // namespace cipuanalysis
