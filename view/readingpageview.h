#pragma once

#include "view/readingpage.h"

class QPoint;
class QTextEdit;

// A text view that may show the reading mode's page. Its cells are objects of the document,
// which the view's own tooltip and copy would take for the characters beside them or copy
// as object characters: over a page, the note of the cell under the pointer is its tooltip
// and the copy key copies what 复制 copies.
namespace readingpage {

// Watches the view for as long as it lives; the same view again is watched once.
void watchView(QTextEdit &view);

// The cell of the page under a point of the view's viewport; position -1 for none.
ShownCell cellUnder(const QTextEdit &view, const QPoint &point);

} // namespace readingpage
