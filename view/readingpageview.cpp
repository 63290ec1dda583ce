#include "view/readingpageview.h"

#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolTip>

namespace readingpage {

namespace {

class ViewWatch : public QObject {
    Q_OBJECT
  public:
    explicit ViewWatch(QTextEdit &view)
        : QObject(&view), m_view(view), m_viewport(view.viewport()) {
        view.installEventFilter(this);
        m_viewport->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // Only the events named are the view's: others come as late as its destruction.
        if (watched == m_viewport && event->type() == QEvent::ToolTip &&
            showsPage(*m_view.document())) {
            const auto *help = static_cast<QHelpEvent *>(event);
            const QString note = cellUnder(m_view, help->pos()).toolTip;
            if (note.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), note, m_viewport);
            return true;
        }
        if (watched == &m_view && event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent *>(event)->matches(QKeySequence::Copy) &&
            showsPage(*m_view.document())) {
            QApplication::clipboard()->setText(selectedText(m_view.textCursor()));
            return true;
        }
        return false;
    }

  private:
    QTextEdit &m_view;
    QWidget *m_viewport; // the view's, which it never changes
};

} // namespace

void watchView(QTextEdit &view) {
    if (!view.findChild<ViewWatch *>(QString(), Qt::FindDirectChildrenOnly))
        new ViewWatch(view);
}

ShownCell cellUnder(const QTextEdit &view, const QPoint &point) {
    const QPointF inDocument(point.x() + view.horizontalScrollBar()->value(),
                             point.y() + view.verticalScrollBar()->value());
    return cellAt(*view.document(), inDocument);
}

QMimeData *selectionData(const QTextEdit &view) {
    if (!showsPage(*view.document()))
        return nullptr;
    const QString text = selectedText(view.textCursor());
    auto *data = new QMimeData;
    data->setText(text);
    // The document's own HTML would carry the cells as object characters; this one carries
    // the characters, a paragraph a line, for programs that take HTML first.
    data->setHtml(QTextDocumentFragment::fromPlainText(text).toHtml());
    return data;
}

QMimeData *PageBrowser::createMimeDataFromSelection() const {
    if (QMimeData *page = selectionData(*this))
        return page;
    return QTextBrowser::createMimeDataFromSelection();
}

} // namespace readingpage

#include "readingpageview.moc"
