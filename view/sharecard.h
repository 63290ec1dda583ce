#pragma once

#include "view/cardlayout.h"

#include <QFont>
#include <QImage>

// The share card: a poem on a paper-coloured ground in a thin frame, in a Kai font (LXGW
// WenKai, else Noto Serif CJK), set vertically by default.
namespace card {

inline constexpr int width = 1080; // the card's width, unless a long poem needs more
inline constexpr int cellPixels = 64;
inline constexpr int marginPixels = 96;
inline constexpr int maxRows = 14;    // characters in a column before a clause goes on
inline constexpr int maxColumns = 30; // columns in a band, characters in a row
inline constexpr int maxBands = 5;    // bands of columns before the card shows the opening
inline constexpr int maxHorizontalRows = 80;

// The card's text from a poem: the byline "〔唐〕李白"; its lines are the text's lines
// without the notes inside them (analysis::notesOf), blank ones dropped at the ends and kept
// between stanzas, a line that is all note dropped.
Text textOf(const QString &title, const QString &author, const QString &dynasty,
            const QString &poem);
QImage render(const Text &text, bool horizontal);
// The format a file name asks for: "PNG" for .png or no suffix, "JPEG" for .jpg and .jpeg
// (in either case); empty for a suffix of a format the card is not written in.
QByteArray formatOf(const QString &path);
// Saves a card in the format its name asks for (formatOf), whole or not at all
// (savefile::replace); what failed, or empty.
QString save(const QImage &card, const QString &path);
// The card's font at a size in pixels.
QFont font(int pixels);
// The note a cut card carries at its foot.
QString cutNotice();

} // namespace card
