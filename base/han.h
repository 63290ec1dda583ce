#pragma once

#include <QChar>
#include <QStringView>

// Whether a character of a text is a Han character, the characters that carry a tone in
// verse: the builder counts them to pair a work's tones with its text and the reading mode
// counts them to read the tones back, so both must count the same ones.
namespace han {

inline bool isHan(QChar c) {
    return c.script() == QChar::Script_Han && c.isLetter();
}

// A character as the reading mode cuts a text (one code point): Han where it is one UTF-16
// unit that is.
inline bool isHan(QStringView character) {
    return character.size() == 1 && isHan(character.front());
}

} // namespace han
