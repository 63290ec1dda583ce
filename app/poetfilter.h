#pragma once

#include <QLineEdit>

class Anchors;
class DataGrid;

// The box that narrows the poet list to the names holding what was typed. It is out of
// sight, and out of the layout, until the user types in the list: then it opens above the
// list (which moves down to make room) with the text typed, takes the keys, and the list
// shows only the matching names, the first that starts with the text chosen. Enter or Down
// goes back to the list (Enter choosing the name, as in the list); Escape, or emptying
// the box, closes it and shows every name again, as does the list being opened anew.
class PoetFilter : public QLineEdit {
    Q_OBJECT
  public:
    PoetFilter(QWidget *page, DataGrid *poets, Anchors &anchors);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

  private:
    void open(const QString &typed);
    void close();
    void narrow();

    DataGrid *m_poets;
    Anchors &m_anchors;
};
