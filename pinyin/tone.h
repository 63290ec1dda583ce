#pragma once

#include <QChar>
#include <QHash>
#include <QString>
#include <vector>

// A character's tone in verse, the one vocabulary of the readings, the patterns, the
// catalogue's tones and the reading mode. The rhyme book's four tones (rhymebook::BookTone)
// and a ci pattern's signs (cipu::level …) are what those files hold; they come to this.
namespace tone {

enum class Class : char { Unknown, Level, Oblique, Either }; // 不详, 平, 仄, 可平可仄

inline bool isKnown(Class c) {
    return c == Class::Level || c == Class::Oblique;
}

// A character's class and whether it is of the entering tone (入声: oblique in verse,
// though it may be read level today).
struct Tone {
    Class tone = Class::Unknown;
    bool entering = false;
    bool operator==(const Tone &) const = default;
};

// 平, 仄, 中 or an empty text.
QString nameOf(Class tone);

// What the catalogue knows of a work's tones, a hint beside the rhyme book: the work's own,
// one per Han character of its text (its notes' too), and where it has none the tone each
// character's works agree on. Level, oblique or unknown.
struct CatalogueTones {
    std::vector<Class> work;
    const QHash<QChar, Class> *characters = nullptr;
};

} // namespace tone
