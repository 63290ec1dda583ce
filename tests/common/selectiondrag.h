#pragma once

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTextEdit>

// What a drag of a text view's selection carried, as another program would be handed it.
struct DraggedSelection {
    bool started = false; // the view began a drag
    QStringList formats;
    QString text, html;
};

// Drags the view's selection away as the user does: the button pressed over the selection's
// first character and the pointer moved off with it held. Qt's offscreen platform ends the
// drag at once, with no drop; the drag's data is read before it is deleted.
inline DraggedSelection dragSelection(QTextEdit &view) {
    QWidget *viewport = view.viewport();
    const QList<QDrag *> before = view.findChildren<QDrag *>();
    QTextCursor at(view.document());
    at.setPosition(view.textCursor().selectionStart());
    const QRect left = view.cursorRect(at);
    at.movePosition(QTextCursor::NextCharacter);
    const QRect right = view.cursorRect(at);
    const QPoint press((left.left() + right.left()) / 2, left.center().y());
    const QPoint away = press + QPoint(0, 4 * QApplication::startDragDistance());
    QTest::mousePress(viewport, Qt::LeftButton, {}, press);
    QTest::mouseMove(viewport, (press + away) / 2);
    QTest::mouseMove(viewport, away);
    DraggedSelection dragged;
    for (QDrag *drag : view.findChildren<QDrag *>()) {
        if (before.contains(drag) || !drag->mimeData())
            continue;
        const QMimeData *data = drag->mimeData();
        dragged.started = true;
        dragged.formats = data->formats();
        dragged.text = data->text();
        dragged.html = data->html();
    }
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, away);
    return dragged;
}
