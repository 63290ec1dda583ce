/*
 * Turns an analysed work into JSON text whose names stay in the order they were added. An Object
 * holds each value already rendered as JSON, so nesting is joining bytes, and text() puts the
 * braces and separators around them. ofWork builds on ofLine, and ofLine on ofChar; the callbacks
 * of Extensions add their names to an object before it is rendered into its parent.
 */
#include "pinyin/analysisjson.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace analysisjson {

namespace {

QByteArray textOf(const QJsonValue &value) {
    // QJsonDocument writes arrays and objects only: a value goes in an array of one.
    QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Cuts the brackets off again: 5 is written as [5], three bytes, and the middle one is kept.
    // This relies on the compact format, which puts no spaces or line breaks around the value.
    return array.sliced(1, array.size() - 2);
}

QJsonValue orNull(const QString &text) {
    return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text);
}

} // namespace

// Names are not checked for duplicates: one added twice is written twice.
Object &Object::add(const QString &name, const QJsonValue &value) {
    m_fields.emplace_back(name, textOf(value));
    return *this;
}

// The value is rendered here, so changes made to it afterwards do not reach this object.
Object &Object::add(const QString &name, const Object &value) {
    m_fields.emplace_back(name, value.text());
    return *this;
}

Object &Object::add(const QString &name, const std::vector<Object> &values) {
    QByteArray array = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            array += ", ";
        array += values[i].text();
    }
    m_fields.emplace_back(name, array + ']');
    return *this;
}

// Renders the list through add in a scratch object, so both give the same format. A name that was
// not added before changes nothing.
Object &Object::replace(const QString &name, const std::vector<Object> &values) {
    Object array;
    array.add(name, values);
    for (auto &field : m_fields)
        if (field.first == name)
            field.second = array.m_fields.front().second;
    return *this;
}

QByteArray Object::text() const {
    QByteArray out = "{";
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (i > 0)
            out += ", ";
        // The name goes through textOf as well, which quotes and escapes it.
        out += textOf(m_fields[i].first) + ": " + m_fields[i].second;
    }
    return out + '}';
}

Object ofChar(const analysis::Char &c) {
    Object o;
    o.add(QStringLiteral("char"), c.character)
        .add(QStringLiteral("pinyin"), c.reading)
        .add(QStringLiteral("tone"), tone::nameOf(c.tone))
        .add(QStringLiteral("entering"), c.entering)
        .add(QStringLiteral("break"), c.breaks)
        .add(QStringLiteral("rescue"), c.rescue);
    return o;
}

Object ofLine(const analysis::Line &line) {
    std::vector<Object> chars;
    for (const analysis::Char &c : line.chars)
        chars.push_back(ofChar(c));
    Object o;
    o.add(QStringLiteral("text"), line.text).add(QStringLiteral("chars"), chars);
    // A line without a rhyme still carries the name, with null.
    if (!line.rhyme) {
        o.add(QStringLiteral("rhyme"), QJsonValue(QJsonValue::Null));
        return o;
    }
    Object r;
    r.add(QStringLiteral("char"), line.rhyme->character)
        .add(QStringLiteral("group"), line.rhyme->group)
        .add(QStringLiteral("status"), rhyme::nameOf(line.rhyme->status))
        .add(QStringLiteral("change"), line.rhyme->change);
    o.add(QStringLiteral("rhyme"), r);
    return o;
}

Object ofWork(const analysis::Analysis &work, const Extensions &more) {
    std::vector<Object> lines;
    for (std::size_t i = 0; i < work.lines.size(); ++i) {
        const analysis::Line &line = work.lines[i];
        if (!more.line && !more.character) {
            lines.push_back(ofLine(line));
            continue;
        }
        std::vector<Object> chars;
        for (std::size_t k = 0; k < line.chars.size(); ++k) {
            chars.push_back(ofChar(line.chars[k]));
            // The reference holds only during the call, since the next push_back may move the
            // characters.
            if (more.character)
                more.character(chars.back(), i, k);
        }
        Object o = ofLine(line);
        // Puts the extended characters where ofLine had the plain ones, before the line's own
        // callback runs.
        o.replace(QStringLiteral("chars"), chars);
        if (more.line)
            more.line(o, i);
        lines.push_back(std::move(o));
    }
    Object o;
    o.add(QStringLiteral("id"), QJsonValue(work.id))
        .add(QStringLiteral("title"), work.title)
        .add(QStringLiteral("author"), work.author)
        .add(QStringLiteral("form"), work.form)
        .add(QStringLiteral("old_style_form"), work.oldStyleForm)
        .add(QStringLiteral("book"), work.book)
        .add(QStringLiteral("before_tang"), work.beforeTang)
        .add(QStringLiteral("rhyme_group"), orNull(work.rhymeGroup))
        .add(QStringLiteral("first_line_rhymes"), work.firstLineRhymes)
        .add(QStringLiteral("breaks"), work.breaks)
        .add(QStringLiteral("rescues"), work.rescues)
        .add(QStringLiteral("summary"), work.summary())
        .add(QStringLiteral("lines"), lines);
    if (more.work)
        more.work(o, work);
    return o;
}

} // namespace analysisjson
