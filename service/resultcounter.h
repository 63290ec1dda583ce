#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>

// Counts the works of a list on a thread of its own, through a connection of its own to the
// catalogue's index: a long list is counted without reading its rows into the grid and
// without holding up the window. Only the latest count is told: a new one, or cancel(),
// drops the one under way, whose statement is interrupted.
class ResultCounter : public QObject {
    Q_OBJECT
  public:
    // The index file, as a path that stays right when the current folder changes, and its key.
    ResultCounter(const QString &indexPath, const QByteArray &key, QObject *parent = nullptr);
    ~ResultCounter() override;

    // Counts with a statement whose one value is the count (indexsql::countOf); counted
    // follows, unless the count fails (a damaged file: nothing is said) or is dropped.
    void count(const QByteArray &countStatement);
    void cancel();

  signals:
    void counted(qint64 works);

  private:
    class Worker;
    QThread m_thread;
    Worker *m_worker;                 // lives on m_thread, deleted as it ends
    std::atomic<quint64> m_wanted{0}; // the ticket of the count still wanted
};
