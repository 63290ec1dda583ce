#pragma once

#include <QGroupBox>

class Anchors;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Reader;

// 快速检索: a box, the find button and the choice of title, author or content; the reader
// runs the search.
class QuickSearchPanel : public QGroupBox {
    Q_OBJECT
  public:
    enum class By { Title, Author, Content };

    QuickSearchPanel(QWidget *parent, Reader &reader);
    // Puts a text into the box, as 查诗词 does with the poem view's selection.
    void setText(const QString &text);
    // Ctrl+F: the focus in the box, its text selected.
    void focusBox();
    // The controls in the order Tab visits them.
    QList<QWidget *> tabStops() const;

  signals:
    // The find button was clicked, or Enter pressed in the box.
    void searchRequested(QuickSearchPanel::By by, const QString &typed);

  private:
    By chosen() const;
    void search(By by, const QString &typed);

    Reader &m_reader;

    Anchors *m_anchors;
    QLineEdit *m_box;
    QPushButton *m_find;
    QRadioButton *m_byTitle, *m_byAuthor, *m_byContent;
};
