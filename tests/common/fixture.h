#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class QAbstractItemView;
class QTemporaryDir;

namespace fixture {

// Folder of the fixture catalogue built from tests/data.
QString catalogueDir();
// Copies sici.idb and sici.dbf of the fixture catalogue into dir, with the first-run marker.
void copyCatalogue(const QString &dir);
// GBK bytes of a text, for comparing with catalogue values.
QByteArray gbk(const QString &text);
// SHA-256 of a file's bytes, to show it unchanged; "folder" or "none" where there is no file.
QByteArray fileHash(const QString &path);
// Runs SQL on a catalogue file (the key applies to sici.idb).
void execSql(const QString &file, const QByteArray &key, const QByteArray &sql);

// Answers every modal message box that appears while `action` runs by pressing its
// default (or only) button, and returns the texts of the boxes in order, each as
// "caption|text".
QStringList answerBoxes(const std::function<void()> &action);
// The same, pressing the given button (QMessageBox::StandardButton) where the box has it.
QStringList answerBoxes(const std::function<void()> &action, int button);

// The texts of one column of a view, and the titles of its columns.
QStringList column(const QAbstractItemView *view, int c);
QStringList titles(const QAbstractItemView *view);

} // namespace fixture
