#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTextBrowser;
class TuneListModel;

// 词谱: the tunes of ci, filtered as the user types (name, other name, pinyin, initials),
// sorted by name or by length; for the chosen tune its patterns in both books, the signs
// laid out by sentence beside the book's example; and 本调作品, which asks for the
// catalogue's ci of the tune. A tool window of the window that makes it: kept above it, closed
// with Escape; its size and place are kept as it is hidden (windowgeometry::saveToolWindow).
class CipuWindow : public QWidget {
    Q_OBJECT
  public:
    explicit CipuWindow(QWidget *parent = nullptr);

    // Shows a tune (by any of its names): the filter is cleared, its row chosen; and the
    // pattern at that place among the tune's, where one is given (from 0).
    void showTune(const QString &name, int pattern = -1);
    // The tune shown, by its usual name; empty for none.
    QString shownTune() const;

  signals:
    // 本调作品: the names of the tune shown, its usual one first.
    void tuneWorksRequested(const QStringList &names);

  protected:
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    void filterChanged(const QString &typed);
    void chooseRow(int row);
    void showPatterns(int tune);

    QLineEdit *m_filter;
    QTableView *m_list;
    TuneListModel *m_model;
    QLabel *m_count;
    QLabel *m_heading;
    QTextBrowser *m_patterns;
    QPushButton *m_works;
    int m_shown = -1;
};
