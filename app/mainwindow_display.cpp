// Showing one work in the poem view, and marking the highlight term in it.
#include "app/mainwindow.h"
#include "catalogue/gbk.h"
#include "search/searchstatements.h"
#include "view/highlight.h"
#include "view/look.h"
#include "view/poemtext.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTextEdit>

namespace {

void showText(QTextEdit *view, const QByteArray &text) {
    // Nothing of the last display's marks carries over.
    view->clear();
    view->setCurrentCharFormat(QTextCharFormat());
    view->setPlainText(poemtext::forView(text));
}

// Shows the hourglass for as long as it lives.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

void MainWindow::showWork(const QByteArray &request) {
    Query index(indexDb);
    Query poet(indexDb);
    index.setSql(request);
    index.open();
    if (index.recordCount() <= 0)
        return;

    PoemRecord record;
    record.tm = index.fieldByName("tm");
    record.zz = index.fieldByName("zz");
    const QByteArray status = record.zz + " : " + record.tm;
    poemGroup->setTitle(gbk::decode(status));

    Query content(contentDb);
    const QByteArray contentSql = searchsql::displayRequest(index.fieldByName("id"));
    showText(poemView, contentSql);
    content.setSql(contentSql);
    content.open();
    if (content.recordCount() > 0) {
        poet.setSql(searchsql::poetRow(record.zz));
        poet.open();
        if (poet.recordCount() > 0) {
            record.hasPoet = true;
            record.js = poet.fieldByName("js");
        }
        record.nd = index.fieldByName("nd");
        record.tc = index.fieldByName("tc");
        record.lb = index.fieldByName("lb");
        record.nr = content.fieldByName("nr");
        record.zs = content.fieldByName("zs");
        record.yw = content.fieldByName("yw");
        record.jx = content.fieldByName("jx");
        showText(poemView, poemtext::normalise(poemtext::compose(record)));
    }

    statusLabel->setVisible(true);
    const bool wasNavy = statusLabel->palette().color(QPalette::WindowText) == look::navy;
    look::setTextColour(statusLabel, wasNavy ? QColor(255, 0, 0) : look::navy);
    statusLabel->setText(gbk::decode(status));

    if (!highlightTerm.isEmpty())
        markTerm(highlightTerm, highlightTerm);
}

void MainWindow::markTerm(const QByteArray &find, const QByteArray &replacement) {
    const WaitCursor wait;
    markOccurrences(*poemView, gbk::decode(find), gbk::decode(replacement));
}
