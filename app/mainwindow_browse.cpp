// Browsing by dynasty and poet, and the title filter.
#include "app/datagrid.h"
#include "app/mainwindow.h"
#include "catalogue/gbk.h"
#include "search/searchstatements.h"

#include <QLineEdit>
#include <QListWidget>

void MainWindow::listDynastyPoets() {
    const QListWidgetItem *item = dynastyList->currentItem();
    if (!item)
        return;
    reopen(poetsQuery, searchsql::dynastyPoets(gbk::encode(item->text())));
    poetGrid->setColumnWidth(0, 155);
}

void MainWindow::listPoetWorks() {
    if (!poetGrid->currentIndex().isValid())
        return;
    reopen(poetWorksQuery, searchsql::poetWorks(poetGrid->currentKey()));
    poetWorksGrid->setColumnHidden(0, true);
}

void MainWindow::filterTitles() {
    const QByteArray text = searchTerm(titleFilterBox->text());
    highlightTerm.clear();
    if (!gbk::hasDoubleByteChar(text))
        return;
    showResults(searchsql::titleFilter(text), 2);
}

void MainWindow::clearFilterPlaceholder() {
    if (titleFilterBox->text() == QStringLiteral("请输入作品名称"))
        titleFilterBox->clear();
}
