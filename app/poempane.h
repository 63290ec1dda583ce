#pragma once

#include <QByteArray>
#include <QGroupBox>

class Anchors;
class QAction;
class QMenu;
class QTextEdit;

// The poem: its heading in the frame, its text in the view, the search term marked in red,
// and the view's popup menu.
class PoemPane : public QGroupBox {
    Q_OBJECT
  public:
    explicit PoemPane(QWidget *parent);

    // The term marked in every poem shown; content, author and title searches set it.
    const QByteArray &highlightTerm() const { return m_highlightTerm; }
    void setHighlightTerm(const QByteArray &term) { m_highlightTerm = term; }

    void setHeading(const QString &heading);
    // Catalogue text as the view shows it; nothing of the last text's marks carries over.
    void showText(const QByteArray &text);
    // Marks the highlight term, if there is one, in the text shown.
    void markHighlightTerm();
    void clearText();
    void showReadme(const QString &path);
    QList<QWidget *> tabStops() const;

  signals:
    // 查诗词: the selection is to be searched for.
    void lookUpRequested(const QString &text);
    void aboutRequested();

  private:
    QString selectedText() const;
    void copyWholePoem();

    Anchors *m_anchors;
    QTextEdit *m_view;
    QMenu *m_menu;
    QByteArray m_highlightTerm;
};
