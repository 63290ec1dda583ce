#include "app/listgrid.h"

#include "app/datagrid.h"
#include "app/errorguard.h"
#include "app/widgetmaker.h"
#include "app/windowgeometry.h"
#include "service/listmodel.h"
#include "view/look.h"

#include <QHeaderView>

DataGrid *makeListGrid(QWidget *page, const char *name, ListModel *source, const char *sourceName,
                       int dataPx, int titlePx, const QString &accessibleName) {
    auto *grid = makeNamed<DataGrid>(page, name);
    source->setObjectName(QLatin1String(sourceName));
    source->errorSink = [grid](const QString &message) { showErrorBox(grid->window(), message); };
    grid->setListModel(source);
    grid->setFont(look::sansSerif(dataPx));
    grid->horizontalHeader()->setFont(look::sansSerif(titlePx));
    grid->verticalHeader()->setDefaultSectionSize(QFontMetrics(grid->font()).height() + 4);
    grid->setAccessibleName(accessibleName);
    windowgeometry::keepColumnWidths(*grid);
    return grid;
}
