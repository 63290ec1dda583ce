#pragma once

#include <QString>

class DataGrid;
class Query;
class QObject;
class QWidget;

// A grid that shows one of the lists (the catalogue's or the user's): its model on the
// list's query named sourceName and owned by owner, its fonts, row height and accessible
// name. A list that fails to read shows the error box over the grid's window.
DataGrid *makeListGrid(QWidget *page, const char *name, Query &list, const char *sourceName,
                       QObject *owner, int dataPx, int titlePx, const QString &accessibleName);
