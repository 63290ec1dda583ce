#pragma once

#include "view/cardlayout.h"

#include <QImage>

// The share card: a poem on a paper-coloured ground in a thin frame, in a Kai font (LXGW
// WenKai, else Noto Serif CJK), set vertically by default.
namespace card {

inline constexpr int width = 1080; // the card's width, unless a long poem needs more
inline constexpr int cellPixels = 64;
inline constexpr int marginPixels = 96;
inline constexpr int maxRows = 14;    // characters in a column before it wraps
inline constexpr int maxColumns = 30; // columns before the card says it shows the opening
inline constexpr int maxHorizontalRows = 40;

// The card's text from a poem: its lines are the text's lines, blank ones dropped at the
// ends and kept between stanzas.
Text textOf(const QString &title, const QString &author, const QString &dynasty,
            const QString &poem);
QImage render(const Text &text, bool horizontal);
// The note a cut card carries at its foot.
QString cutNotice();

} // namespace card
