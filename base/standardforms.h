#pragma once

#include <QString>

// Variant characters the data set keeps (劒, 棃, 猨, 鞾 …) in the standard forms a reader
// of simplified Chinese knows (剑, 梨, 猿, 靴), from the table scripts/standard-forms.py
// derives from Unihan. The builder writes the catalogue in these forms and the search boxes
// fold typed text the same way, so a variant typed finds the standard form.
namespace standardforms {

// The standard form of a character, or the character itself where it has none (or where
// GBK lacks the standard form, so that catalogue text stays encodable).
char32_t of(char32_t c);
// The text with every character in its standard form; one character for one.
QString apply(const QString &text);

} // namespace standardforms
