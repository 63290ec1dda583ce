// The result list, the quick search and the advanced search.
#include "app/datagrid.h"
#include "app/messages.h"
#include "app/sici.h"
#include "catalogue/gbk.h"
#include "search/searchstatements.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

const QString noResults = QStringLiteral("没有检索结果,请检查输入内容是否有误?");

QByteArray placeholder() { return gbk::encode(QStringLiteral("包含字")); }

// The trimmed text of a box as catalogue text.
QByteArray boxText(const QLineEdit *box) { return gbk::trimmed(gbk::encode(box->text())); }

// The picked item of a drop-down list, or empty for item 0 (no condition).
QByteArray picked(const QComboBox *list)
{
    return list->currentIndex() > 0 ? gbk::encode(list->currentText()) : QByteArray();
}

} // namespace

void Tfsici::showxx(const QByteArray &sql, int mode)
{
    uq4.close();
    uq4.setSql(sql);
    uq4.open();
    DBGridEh4->setColumnWidth(1, 155);
    DBGridEh4->setColumnWidth(2, 55);
    DBGridEh4->setColumnHidden(0, true);
    if (uq4.recordCount() > 0)
        showPage(0);
    else if (mode == 1)
        messages::warning(this, noResults);
}

void Tfsici::Button1Click()
{
    const QByteArray text = boxText(eso);
    if (text.isEmpty()) {
        messages::warning(this, QStringLiteral("请输入要查询的内容?"));
        return;
    }
    if (r1->isChecked()) {
        highlightTerm.clear();
        showxx(searchsql::titleSearch(text), 1);
    } else if (r3->isChecked()) {
        highlightTerm.clear();
        showxx(searchsql::authorSearch(text), 1);
    } else if (r2->isChecked()) {
        if (text.size() < 4) {
            messages::warning(this, QStringLiteral("查内容至少要输入两个汉字！"));
            return;
        }
        highlightTerm = text;
        Query hits(c2);
        hits.setForwardOnly(true); // every work may be a hit; only the block being staged is kept
        hits.setSql(searchsql::contentHits(text));
        hits.open();
        if (hits.recordCount() <= 0) {
            messages::warning(this, noResults);
            return;
        }
        stageContentHits(hits);
        hits.close();
        uq5.close();
        showxx(searchsql::contentResult(), 1);
    }
}

// Rewrites the staging table with the hits, in the order the content database gave them.
// One transaction for all of them: one commit instead of one per id. If a step fails,
// what was staged so far is still committed; either way the connection ends outside
// any transaction, so the next search starts clean.
void Tfsici::stageContentHits(Query &hits)
{
    uq5.close();
    c1.execute("BEGIN");
    try {
        uq5.setSql(searchsql::emptyStaging());
        uq5.execute();
        for (; !hits.eof(); hits.next()) {
            uq5.setSql(searchsql::stageHit(hits.fieldByName("id")));
            uq5.execute();
        }
    } catch (...) {
        try {
            c1.commit();
        } catch (...) {
        }
        uq5.close();
        throw;
    }
    c1.commit();
}

void Tfsici::SpeedButton1Click()
{
    searchsql::AdvancedConditions conditions;
    conditions.dynasty = picked(cd);
    conditions.genre = picked(tc);
    conditions.category = picked(lb);
    const QByteArray author = boxText(zz);
    if (!author.isEmpty() && author != placeholder()) {
        highlightTerm = author;
        conditions.author = author;
    }
    const QByteArray title = boxText(bt);
    if (!title.isEmpty() && title != placeholder()) {
        highlightTerm = title;
        conditions.title = title;
    }
    if (conditions.dynasty.isEmpty() && conditions.genre.isEmpty() && conditions.category.isEmpty()
        && conditions.author.isEmpty() && conditions.title.isEmpty()) {
        messages::warning(this, QStringLiteral("请设置要搜索的内容?"));
        return;
    }
    showxx(searchsql::advancedSearch(conditions), 1);
}

void Tfsici::zzClick()
{
    if (zz->text() == QStringLiteral("包含字"))
        zz->clear();
}

void Tfsici::btClick()
{
    if (bt->text() == QStringLiteral("包含字"))
        bt->clear();
}

void Tfsici::showWorkOfRow(DataGrid *grid)
{
    const QByteArray id = grid->currentKey();
    if (!id.isEmpty())
        shownr(searchsql::displayRequest(id));
}

void Tfsici::DBGridEh1CellClick() { showWorkOfRow(DBGridEh1); }
void Tfsici::DBGridEh3CellClick() { showWorkOfRow(DBGridEh3); }
void Tfsici::DBGridEh4CellClick() { showWorkOfRow(DBGridEh4); }
