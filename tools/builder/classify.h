#pragma once

#include <QString>

// How a work is written, as far as its source tells.
enum class WorkKind { Poem, Ci, Qu };

// The genre name from the kind and the line shape: 五绝, 七律, 四古, 杂言, 词, 散曲...
QString genreOf(WorkKind kind, const QString &title, const QString &text);
// A category name only where the title's keywords point to exactly one; otherwise empty.
QString categoryOf(const QString &title);
