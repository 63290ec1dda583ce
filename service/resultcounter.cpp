#include "service/resultcounter.h"

#include "base/apperror.h"
#include "catalogue/connection.h"
#include "catalogue/query.h"

#include <optional>
#include <sqlite3.h>

class ResultCounter::Worker : public QObject {
  public:
    Worker(const QString &indexPath, const QByteArray &key, const std::atomic<quint64> &wanted)
        : m_index(indexPath), m_wanted(wanted) {
        m_index.setEncryptionKey(key);
    }

    // On the counting thread. Nothing where the count is no longer wanted or fails.
    std::optional<qint64> count(quint64 ticket, const QByteArray &sql) {
        if (ticket != m_wanted.load())
            return std::nullopt;
        m_ticket = ticket;
        try {
            m_index.open(); // the key is derived once, here, not on the window's thread
            // Every 1,000 steps of the statement: a count no longer wanted stops at once.
            sqlite3_progress_handler(m_index.handle(), 1000, &Worker::stale, this);
            bool isNumber = false;
            const qint64 works = firstValue(m_index, sql).toLongLong(&isNumber);
            if (isNumber)
                return works;
        } catch (const AppError &) {
            // Interrupted, or the file cannot be read: the list itself says what is wrong.
        }
        return std::nullopt;
    }

  private:
    static int stale(void *self) {
        const auto *worker = static_cast<const Worker *>(self);
        return worker->m_ticket != worker->m_wanted.load() ? 1 : 0;
    }

    Connection m_index;
    const std::atomic<quint64> &m_wanted;
    quint64 m_ticket = 0;
};

ResultCounter::ResultCounter(const QString &indexPath, const QByteArray &key, QObject *parent)
    : QObject(parent), m_worker(new Worker(indexPath, key, m_wanted)) {
    m_thread.setObjectName(QStringLiteral("resultCounter"));
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.start(QThread::LowPriority);
}

ResultCounter::~ResultCounter() {
    cancel(); // a count under way stops at its next check
    m_thread.quit();
    m_thread.wait();
}

void ResultCounter::count(const QByteArray &countStatement) {
    const quint64 ticket = ++m_wanted;
    Worker *worker = m_worker;
    QMetaObject::invokeMethod(
        m_worker,
        [this, worker, ticket, countStatement] {
            const std::optional<qint64> works = worker->count(ticket, countStatement);
            if (!works)
                return;
            // Told on the window's thread, and only while no later count was asked for.
            QMetaObject::invokeMethod(
                this,
                [this, ticket, works] {
                    if (ticket == m_wanted.load())
                        emit counted(*works);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void ResultCounter::cancel() {
    ++m_wanted;
}
