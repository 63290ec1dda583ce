#pragma once

#include <QByteArrayView>

// The few ASCII rules that the catalogue's matching, the poem marks and the network replies
// share.
namespace ascii {

// A letter A-Z as its lower case; anything else, a byte or a UTF-16 unit, as it is.
template <typename Char> constexpr Char toLower(Char c) {
    return (c >= Char('A') && c <= Char('Z')) ? Char(c + (Char('a') - Char('A'))) : c;
}

// A letter A-Z or a-z.
template <typename Char> constexpr bool isLetter(Char c) {
    return (c >= Char('A') && c <= Char('Z')) || (c >= Char('a') && c <= Char('z'));
}

// At least one character, and only 0-9.
inline bool isDigits(QByteArrayView text) {
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

} // namespace ascii
