#include "pinyin/cipuanalysis.h"

#include "pinyin/rhymebook.h"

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

Fields fieldsOf(const analysis::Analysis &work, const QString &genre, const QString &text,
                const cipu::Tables &tables, const cipu::RhymeGroups &groups) {
    Fields fields;
    if (!readsAsCi(genre))
        return fields;
    fields.ci = true;
    std::vector<tone::Class> tones;
    std::vector<std::vector<int>> places;
    const cipu::Verse verse = verseOf(work, text, &tones, &places);
    const cipu::Fit fit = cipu::fit(cipu::tuneOfTitle(work.title, tables), verse, tones, tables);
    fields.tune = fit.tune ? fit.tune->name() : QString();
    fields.legend = cipu::summary(fit, verse, tables);
    const bool matched = fit.kind == cipu::Fit::Kind::Matched;
    // The rhyme places by place in the verse; without a rhyme book each is a place, unjudged.
    std::vector<Fields::RhymePlace> &rhymeAt = fields.verse.rhymes;
    rhymeAt.assign(size_t(verse.length()), Fields::RhymePlace::None);
    fields.verse.characters = verse.characters;
    if (matched) {
        const cipu::Pattern &p = *fit.pattern;
        fields.pattern = Fields::Pattern{
            cipu::bookName(p.book), fit.tune->name() + QLatin1Char(' ') + p.formName(), p.length()};
        fields.departures = fit.departures;
        fields.verse.signs = p.signs;
        fields.verse.departs = fit.departs;
        const int index = int(fit.pattern - tables.patterns.data());
        const std::vector<int> &ofTune = fit.tune->patterns;
        const auto found = std::find(ofTune.begin(), ofTune.end(), index);
        fields.patternIndex = found == ofTune.end() ? -1 : int(found - ofTune.begin());
        if (groups) {
            for (const cipu::RhymePlace &place : cipu::rhymePlaces(fit, verse, groups))
                rhymeAt[size_t(place.position)] = !place.rhymes   ? Fields::RhymePlace::Place
                                                  : *place.rhymes ? Fields::RhymePlace::Rhymes
                                                                  : Fields::RhymePlace::Misses;
        } else {
            for (int i = 0; i < verse.length(); ++i)
                if (p.rhymesAt(i))
                    rhymeAt[size_t(i)] = Fields::RhymePlace::Place;
        }
    }
    for (const std::vector<int> &line : places) {
        fields.signs.emplace_back();
        fields.departs.emplace_back();
        for (int at : line) {
            const bool shown = matched && at >= 0;
            fields.signs.back().push_back(shown ? QString(fit.pattern->signs[at]) : QString());
            fields.departs.back().push_back(shown && fit.departs[size_t(at)]);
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
            .add(QStringLiteral("departs"), known && fields.departs[line][position]);
    };
    return more;
}

} // namespace cipuanalysis
