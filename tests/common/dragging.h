#pragma once

#include "app/datagrid.h"
#include "app/panesplitter.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTest>

// Drags a handle by a distance along its axis, as the user does with the mouse. The handle
// follows the pointer: each step is placed from where the handle is once the last arrived.
inline void dragHandle(PaneSplitter *handle, int by) {
    const QPoint from = handle->mapToGlobal(handle->rect().center());
    const auto along = [handle](int d) {
        return handle->orientation() == Qt::Horizontal ? QPoint(d, 0) : QPoint(0, d);
    };
    QTest::mousePress(handle, Qt::LeftButton, {}, handle->mapFromGlobal(from));
    for (const int d : {by / 2, by}) {
        QTest::mouseMove(handle, handle->mapFromGlobal(from + along(d)));
        QCoreApplication::processEvents();
    }
    QTest::mouseRelease(handle, Qt::LeftButton, {}, handle->mapFromGlobal(from + along(by)));
}

// Drags the right edge of a grid's column by a distance, as the user does.
inline void dragColumnEdge(DataGrid *grid, int column, int by) {
    QHeaderView *header = grid->horizontalHeader();
    const int edge = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
    const QPoint from(edge, header->height() / 2);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(header->viewport(), from + QPoint(by / 2, 0));
    QTest::mouseMove(header->viewport(), from + QPoint(by, 0));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, from + QPoint(by, 0));
}
