#pragma once

#include <QByteArray>

// Building statement text from catalogue text.
namespace sqltext {

// 'value' with every single quote doubled. A LIKE pattern goes in whole, wildcards included.
QByteArray literal(const QByteArray &value);
// "value" with every double quote doubled, for a column alias.
QByteArray identifier(const QByteArray &value);

} // namespace sqltext
