#pragma once

#include <QString>

class DataGrid;
class ListModel;
class QWidget;

// A grid that shows one of the lists (the catalogue's or the user's): its model, made by the
// reader, named sourceName, its fonts, row height and accessible name. A list that fails to
// read shows the error box over the grid's window.
DataGrid *makeListGrid(QWidget *page, const char *name, ListModel *source, const char *sourceName,
                       int dataPx, int titlePx, const QString &accessibleName);
