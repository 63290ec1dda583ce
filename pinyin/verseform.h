#pragma once

#include <QString>

// The regulated forms of verse (近体诗), the one list of them.
namespace verseform {

struct Form {
    const char16_t *name; // 五绝 …
    int length;           // characters a line
    int lines;            // 4 or 8; 0 for a 排律, of ten lines or more
};

// The form of that name, nullptr for a genre that is none.
const Form *named(const QString &genre);

// Held to the rhyme of regulated verse: one level group, no change of rhyme.
inline bool isRegulated(const QString &genre) {
    return named(genre) != nullptr;
}

// The regulated form of lines of this length, this many: 4 a 绝, 8 a 律, an even number of
// ten or more a 排律, of five or seven characters; nullptr for any other shape.
const Form *ofShape(int length, int lines);

// What verse of a form's shape is called where it is not held to the patterns: 古绝 for
// four lines, 五古 or 七古 for more.
QString oldStyleName(const Form &shape);

// Held to the patterns as well, which the program checks: 五绝, 七绝, 五律, 七律.
bool keepsPatterns(const QString &genre);

} // namespace verseform
