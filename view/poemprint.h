#pragma once

#include "service/poem.h"

#include <QString>
#include <memory>

class QPagedPaintDevice;
class QTextDocument;

// A poem on paper: the title, the author and dynasty as a heading, the poem, then the
// sections the view shows (notes, translation, appreciation, biography).
namespace poemprint {

std::unique_ptr<QTextDocument> document(const Poem &poem);
// Lays the document out on the device's pages, with margins and the page numbers at the
// foot; a line is never cut between two pages.
void print(QTextDocument &document, QPagedPaintDevice *device);
// An A4 PDF with its fonts embedded and its text real text. Returns an empty string, or
// why it could not be written; then a file that was at the path is as it was.
QString writePdf(const Poem &poem, const QString &path);

} // namespace poemprint
