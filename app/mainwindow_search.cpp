// The result list, the quick search and the advanced search.
#include "app/datagrid.h"
#include "app/mainwindow.h"
#include "app/messages.h"
#include "catalogue/dberror.h"
#include "catalogue/gbk.h"
#include "catalogue/pairindex.h"
#include "search/searchstatements.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringEncoder>

namespace {

const QString noResults = QStringLiteral("没有检索结果,请检查输入内容是否有误?");

QByteArray placeholder() {
    return gbk::encode(QStringLiteral("包含字"));
}

// The picked item of a drop-down list, or empty for item 0 (no condition).
QByteArray picked(const QComboBox *list) {
    return list->currentIndex() > 0 ? gbk::encode(list->currentText()) : QByteArray();
}

// A character GBK cannot hold is in no catalogue text. Encoded as the converter does it,
// it would become '?' and find the texts that hold a '?'; it becomes two 0xFF bytes
// instead, which no GBK text contains (0xFF is neither a single byte nor a lead byte), so
// the search finds nothing, as it must.
QByteArray searchBytes(const QString &text) {
    QStringEncoder whole("GBK", QStringConverter::Flag::Stateless);
    QByteArray out = whole(text);
    if (!whole.hasError())
        return out; // every keystroke of the title filter ends here
    out.clear();
    for (const uint c : text.toUcs4()) {
        const QByteArray bytes = gbk::encodeChar(c);
        out += bytes.isEmpty() ? QByteArray("\xFF\xFF") : bytes;
    }
    return out;
}

} // namespace

bool MainWindow::catalogueHolds(char32_t c) {
    if (!catalogueCharacters) {
        catalogueCharacters.emplace();
        try {
            catalogueCharacters = readCatalogueCharacters(indexDb, contentDb);
        } catch (const AppError &) {
            // A damaged catalogue says so at the search itself; folding then folds all.
        }
    }
    return catalogueCharacters->holds(c);
}

QByteArray MainWindow::searchTerm(const QString &typed) {
    const QString folded =
        simplifiedInput->fold(typed, [this](char32_t c) { return catalogueHolds(c); });
    if (const std::optional<QString> problem = simplifiedInput->takeProblem()) {
        messages::error(
            this,
            QStringLiteral("无法加载繁体转简体的数据（%1），繁体字将按原样查找。").arg(*problem));
    }
    return gbk::trimmed(searchBytes(folded));
}

void MainWindow::showResults(const QByteArray &sql, int mode) {
    resultQuery.close();
    resultQuery.setSql(sql);
    resultQuery.open();
    resultGrid->setColumnWidth(1, 155);
    resultGrid->setColumnWidth(2, 55);
    resultGrid->setColumnHidden(0, true);
    if (resultQuery.recordCount() > 0)
        showPage(0);
    else if (mode == 1)
        messages::warning(this, noResults);
}

void MainWindow::runQuickSearch() {
    const QByteArray text = searchTerm(quickSearchBox->text());
    if (text.isEmpty()) {
        messages::warning(this, QStringLiteral("请输入要查询的内容?"));
        return;
    }
    if (byTitle->isChecked()) {
        highlightTerm.clear();
        showResults(searchsql::titleSearch(text), 1);
    } else if (byAuthor->isChecked()) {
        highlightTerm.clear();
        showResults(searchsql::authorSearch(text), 1);
    } else if (byContent->isChecked()) {
        if (text.size() < 4) {
            messages::warning(this, QStringLiteral("查内容至少要输入两个汉字！"));
            return;
        }
        highlightTerm = text;
        // Through the index of character pairs where it can answer (the same ids in the
        // same order); else every text is read.
        if (const std::optional<std::vector<qint64>> found = pairindex::hits(contentDb, text)) {
            if (found->empty()) {
                messages::warning(this, noResults);
                return;
            }
            stageContentHits([&] { indexDb.executeForEach(searchsql::stageHitById(), *found); });
        } else {
            Query hits(contentDb);
            hits.setForwardOnly(
                true); // every work may be a hit; only the block being staged is kept
            hits.setSql(searchsql::contentHits(text));
            hits.open();
            if (hits.recordCount() <= 0) {
                messages::warning(this, noResults);
                return;
            }
            stageContentHits([&] {
                for (; !hits.eof(); hits.next()) {
                    stagingQuery.setSql(searchsql::stageHit(hits.fieldByName("id")));
                    stagingQuery.execute();
                }
            });
            hits.close();
        }
        stagingQuery.close();
        showResults(searchsql::contentResult(), 1);
    }
}

// Rewrites the staging table with the hits, in the order the content database gave them.
// One transaction for all of them: one commit instead of one per id. If a step fails,
// what was staged so far is still committed; either way the connection ends outside
// any transaction, so the next search starts clean.
void MainWindow::stageContentHits(const std::function<void()> &stageEach) {
    stagingQuery.close();
    indexDb.execute("BEGIN");
    try {
        stagingQuery.setSql(searchsql::emptyStaging());
        stagingQuery.execute();
        stageEach();
    } catch (...) {
        try {
            indexDb.commit();
        } catch (...) {
        }
        stagingQuery.close();
        throw;
    }
    indexDb.commit();
}

void MainWindow::runAdvancedSearch() {
    searchsql::AdvancedConditions conditions;
    conditions.dynasty = picked(dynastyChoice);
    conditions.genre = picked(genreChoice);
    conditions.category = picked(categoryChoice);
    const QByteArray author = searchTerm(authorBox->text());
    if (!author.isEmpty() && author != placeholder()) {
        highlightTerm = author;
        conditions.author = author;
    }
    const QByteArray title = searchTerm(titleBox->text());
    if (!title.isEmpty() && title != placeholder()) {
        highlightTerm = title;
        conditions.title = title;
    }
    if (conditions.dynasty.isEmpty() && conditions.genre.isEmpty() &&
        conditions.category.isEmpty() && conditions.author.isEmpty() &&
        conditions.title.isEmpty()) {
        messages::warning(this, QStringLiteral("请设置要搜索的内容?"));
        return;
    }
    showResults(searchsql::advancedSearch(conditions), 1);
}

void MainWindow::clearAuthorPlaceholder() {
    if (authorBox->text() == QStringLiteral("包含字"))
        authorBox->clear();
}

void MainWindow::clearTitlePlaceholder() {
    if (titleBox->text() == QStringLiteral("包含字"))
        titleBox->clear();
}

void MainWindow::showWorkOfRow(DataGrid *grid) {
    const QByteArray id = grid->currentKey();
    if (!id.isEmpty())
        showWork(searchsql::displayRequest(id));
}

void MainWindow::showWorkFromAllWorks() {
    showWorkOfRow(allWorksGrid);
}
void MainWindow::showWorkFromPoetWorks() {
    showWorkOfRow(poetWorksGrid);
}
void MainWindow::showWorkFromResults() {
    showWorkOfRow(resultGrid);
}
