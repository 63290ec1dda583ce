#pragma once

#include <QObject>
#include <QTimer>

class Reader;
class QWidget;

// Reads the works' rows of the index ahead in the window's idle time after start-up, on the
// window's own connection (SQLite keeps a page cache a connection), so that the first list
// read to its end (浏览全部 with Ctrl+End, a title typed that no work has) finds their pages
// decrypted. It begins a while after the window is first shown and reads in slices of a few
// ms, each a statement of its own, going back to the event loop between them: the start,
// the first keystroke and every action cost what they cost without it. Input of any kind
// puts the next slice off until the user has paused; quitting ends it.
class IdleReading : public QObject {
    Q_OBJECT
  public:
    IdleReading(QWidget *window, Reader &reader);
    ~IdleReading() override;

    bool isFinished() const { return m_finished; }

  signals:
    // Every row read, or the reading given up (no catalogue, a damaged page, quitting).
    void finished();

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void readSlice();
    void finish();

    QWidget *m_window;
    Reader &m_reader;
    QTimer m_next;
    bool m_exposed = false;
    bool m_finished = false;
};
