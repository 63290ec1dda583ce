#include "pinyin/cipuanalysis.h"

#include <QJsonValue>

namespace cipuanalysis {

namespace {

bool isVerseCharacter(const analysis::Char &c) {
    return c.character.size() == 1;
}

QJsonValue orNull(const QString &text) {
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

} // namespace

cipu::Verse verseOf(const analysis::Analysis &work, std::vector<tonepattern::Tone> *tones) {
    cipu::Verse verse;
    for (const analysis::Line &line : work.lines) {
        for (const analysis::Char &c : line.chars) {
            if (!isVerseCharacter(c))
                continue;
            verse.characters += c.character.front();
            verse.cutAfter.push_back(false);
            if (tones)
                tones->push_back(c.tone == versetone::Class::Level ? tonepattern::Tone::Level
                                 : c.tone == versetone::Class::Oblique
                                     ? tonepattern::Tone::Oblique
                                     : tonepattern::Tone::Unmarked);
        }
        if (!verse.cutAfter.empty())
            verse.cutAfter.back() = true;
    }
    return verse;
}

Fields fieldsOf(const analysis::Analysis &work, const QString &genre, const cipu::Tables &tables) {
    Fields fields;
    if (genre.trimmed() != u"词")
        return fields;
    fields.ci = true;
    std::vector<tonepattern::Tone> tones;
    const cipu::Verse verse = verseOf(work, &tones);
    const cipu::Fit fit = cipu::fit(cipu::tuneOfTitle(work.title, tables), verse, tones, tables);
    fields.tune = fit.tune ? fit.tune->name() : QString();
    const bool matched = fit.kind == cipu::Fit::Kind::Matched;
    if (matched) {
        const cipu::Pattern &p = *fit.pattern;
        fields.pattern = Fields::Pattern{
            cipu::bookName(p.book), fit.tune->name() + QLatin1Char(' ') + p.formName(), p.length()};
        fields.departures = fit.departures;
    }
    int i = 0;
    for (const analysis::Line &line : work.lines) {
        fields.signs.emplace_back();
        fields.departs.emplace_back();
        for (const analysis::Char &c : line.chars) {
            const bool verseCharacter = isVerseCharacter(c);
            fields.signs.back().push_back(matched && verseCharacter ? QString(fit.pattern->signs[i])
                                                                    : QString());
            fields.departs.back().push_back(matched && verseCharacter && fit.departs[size_t(i)]);
            i += verseCharacter ? 1 : 0;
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
