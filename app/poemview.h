#pragma once

#include "service/poem.h"

#include <QTextEdit>

class QLabel;

// The poem view: the read-only text, and under it, inside the view's frame, the line 另见
// with a link to each other text of the poem shown, each named by its collection and first
// line, where the catalogue has one. Without other texts the line is not there and the text takes
// the whole view.
class PoemView : public QTextEdit {
    Q_OBJECT
  public:
    explicit PoemView(QWidget *parent = nullptr);

    // Links to these texts, by their collections and first lines; none hides the line.
    void showOtherTexts(const QList<Poem::OtherText> &others);

  signals:
    // A link of the line was clicked (or activated with the keyboard).
    void otherTextChosen(qint64 id);

  protected:
    void resizeEvent(QResizeEvent *event) override;
    // Over the reading mode's page, the selection dragged out or copied is what 复制 copies.
    QMimeData *createMimeDataFromSelection() const override;

  private:
    void placeLine();

    QLabel *m_line;
};
