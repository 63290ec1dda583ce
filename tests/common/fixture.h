#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Connection;
class QAbstractItemView;
class QTemporaryDir;

namespace fixture {

// Folder of the fixture catalogue built from tests/data (SICI_FIXTURE_DIR in the
// environment names another, as for a child run as a plain user).
QString catalogueDir();

// Permissions deny root nothing. Run as root, this runs one test function of this test
// program ("function" or "function:row") again as the unprivileged user nobody, in a child
// process, with its own copy of the program and of the fixture catalogue, and returns
// whether it passed and what it printed. Not root: returns nothing (run the case in place).
// Where no child can be run that way, says why instead.
struct ChildRun {
    bool passed = false;
    QByteArray output;
    QString cannotRun;
};
std::optional<ChildRun> rerunAsPlainUser(const QString &testFunction);
// Copies sici.idb and sici.dbf of the fixture catalogue into dir, with the first-run marker.
void copyCatalogue(const QString &dir);
// GBK bytes of a text, for comparing with catalogue values.
QByteArray gbk(const QString &text);
// SHA-256 of a file's bytes, to show it unchanged; "folder" or "none" where there is no file.
QByteArray fileHash(const QString &path);

// Every row of a statement on a catalogue file, each row's values decoded from GBK and
// joined with '|'.
QStringList rows(Connection &connection, const QByteArray &sql);
// Runs SQL on a catalogue file (the key applies to sici.idb).
void execSql(const QString &file, const QByteArray &key, const QByteArray &sql);

// Answers every modal message box that appears while `action` runs by pressing its
// default (or only) button, and returns the texts of the boxes in order, each as
// "caption|text".
QStringList answerBoxes(const std::function<void()> &action);
// The same, pressing the given button (QMessageBox::StandardButton) where the box has it.
QStringList answerBoxes(const std::function<void()> &action, int button);
// Runs an action that opens a file dialog; `path` is typed into its name box, as a user
// would, and the dialog accepted.
void answerFileDialog(const QString &path, const std::function<void()> &action);

// The texts of one column of a view, and the titles of its columns.
QStringList column(const QAbstractItemView *view, int c);
QStringList titles(const QAbstractItemView *view);

} // namespace fixture

// At the top of a test whose case needs permissions to deny something: run as root, the
// case runs as a plain user in a child and the test ends with its result.
#define RUN_AS_PLAIN_USER(testFunction)                                                            \
    if (const std::optional<fixture::ChildRun> child_ = fixture::rerunAsPlainUser(testFunction)) { \
        if (!child_->cannotRun.isEmpty())                                                          \
            QSKIP(qPrintable(child_->cannotRun));                                                  \
        QVERIFY2(child_->passed, child_->output.constData());                                      \
        return;                                                                                    \
    }
