#pragma once

#include "view/readingpage.h"

#include <QTextBrowser>

class QMimeData;
class QPoint;
class QTextEdit;

// A text view that may show the reading mode's page. Its cells are objects of the document,
// which the view's own tooltip and copy would take for the characters beside them or copy
// as object characters: over a page, the note of the cell under the pointer is its tooltip,
// and the copy key, a drag to another program and the view's own copy take what 复制 copies.
namespace readingpage {

// Watches the view for as long as it lives; the same view again is watched once.
void watchView(QTextEdit &view);

// The cell of the page under a point of the view's viewport; position -1 for none.
ShownCell cellUnder(const QTextEdit &view, const QPoint &point);

// The selection of a view over a page as it leaves the view, dragged to another program or
// put on the clipboard: what 复制 copies, as text and as HTML. Null where the view shows no
// page, for the view's own data.
QMimeData *selectionData(const QTextEdit &view);

// A browser that may show a page: its selection leaves it as selectionData gives it.
class PageBrowser : public QTextBrowser {
    Q_OBJECT
  public:
    using QTextBrowser::QTextBrowser;

  protected:
    QMimeData *createMimeDataFromSelection() const override;
};

} // namespace readingpage
