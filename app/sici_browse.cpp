// Browsing by dynasty and poet, and the title filter.
#include "app/datagrid.h"
#include "app/sici.h"
#include "catalogue/gbk.h"
#include "search/searchstatements.h"

#include <QLineEdit>
#include <QListWidget>

void Tfsici::ListBox1Click()
{
    const QListWidgetItem *item = ListBox1->currentItem();
    if (!item)
        return;
    reopen(uq2, searchsql::dynastyPoets(gbk::encode(item->text())));
    DBGridEh2->setColumnWidth(0, 155);
}

void Tfsici::DBGridEh2CellClick()
{
    if (!DBGridEh2->currentIndex().isValid())
        return;
    reopen(uq3, searchsql::poetWorks(DBGridEh2->currentKey()));
    DBGridEh3->setColumnHidden(0, true);
}

void Tfsici::Edit1Change()
{
    const QByteArray text = gbk::trimmed(gbk::encode(Edit1->text()));
    highlightTerm.clear();
    if (!gbk::hasDoubleByteChar(text))
        return;
    showxx(searchsql::titleFilter(text), 2);
}

void Tfsici::Edit1Click()
{
    if (Edit1->text() == QStringLiteral("请输入作品名称"))
        Edit1->clear();
}
