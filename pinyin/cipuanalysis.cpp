#include "pinyin/cipuanalysis.h"

#include <QJsonValue>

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

Fields fieldsOf(const analysis::Analysis &work, const QString &genre, const QString &text,
                const cipu::Tables &tables) {
    Fields fields;
    if (genre.trimmed() != u"词")
        return fields;
    fields.ci = true;
    std::vector<tone::Class> tones;
    std::vector<std::vector<int>> places;
    const cipu::Verse verse = verseOf(work, text, &tones, &places);
    const cipu::Fit fit = cipu::fit(cipu::tuneOfTitle(work.title, tables), verse, tones, tables);
    fields.tune = fit.tune ? fit.tune->name() : QString();
    const bool matched = fit.kind == cipu::Fit::Kind::Matched;
    if (matched) {
        const cipu::Pattern &p = *fit.pattern;
        fields.pattern = Fields::Pattern{
            cipu::bookName(p.book), fit.tune->name() + QLatin1Char(' ') + p.formName(), p.length()};
        fields.departures = fit.departures;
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
