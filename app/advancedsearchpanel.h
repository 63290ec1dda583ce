#pragma once

#include <QGroupBox>

class Anchors;
class PlaceholderBox;
class QComboBox;
class QToolButton;
class Reader;

// 高级搜索: dynasty, genre and category lists, the author and title boxes, the search button.
class AdvancedSearchPanel : public QGroupBox {
    Q_OBJECT
  public:
    AdvancedSearchPanel(QWidget *parent, Reader &reader);

    // What the user chose: a list at its first item gives an empty word; a box gives what
    // was typed in it.
    struct Choices {
        QString dynasty, genre, category, author, title;
    };
    Choices choices() const;
    // The hint both boxes start with; searched for, it is no condition.
    static QString hint();
    QList<QWidget *> tabStops() const;

  signals:
    // The search button was clicked, or Enter pressed in either box: the search needs no
    // mouse.
    void searchRequested();

  private:
    Reader &m_reader;
    Anchors *m_anchors;
    QComboBox *m_dynasty, *m_genre, *m_category;
    PlaceholderBox *m_author, *m_title;
    QToolButton *m_search;
};
