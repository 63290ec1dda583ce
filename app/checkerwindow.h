#pragma once

#include "service/poem.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTextBrowser;
class QTimer;
class TuneListModel;

// 检测格律: the user's own verse, typed or pasted, read as the reading mode reads a
// catalogue poem (pinyin/reading) and laid out as it lays one out (view/readingpage): its
// form from its shape or the one chosen, or a ci against the tune chosen from the 词谱
// window's list and the pattern that fits, or the one of its patterns chosen. Read again a moment
// after each change; the text is kept between runs. A tool window of the window that makes it,
// closed with Escape, its size and place kept.
class CheckerWindow : public QWidget {
    Q_OBJECT
  public:
    explicit CheckerWindow(QWidget *parent = nullptr);
    ~CheckerWindow() override;

    // The most characters read: as many as the reading mode lays out.
    static qsizetype maxCharacters();
    // The forms offered, 自动 first and 词 last.
    static QStringList forms();

    // The result as text: the verse with its readings and tones, and the summary.
    QString resultText() const;

  protected:
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    void check();
    void keepText(const QString &text);
    void formChanged();
    QString chosenTune() const;
    // The place of the pattern chosen among the tune's (from 0), -1 for 自动.
    int chosenPattern() const;
    void listPatterns();

    QPlainTextEdit *m_text;
    QComboBox *m_form;
    QLineEdit *m_tuneFilter;
    QTableView *m_tunes;
    TuneListModel *m_tuneModel;
    QComboBox *m_pattern; // 自动, then the chosen tune's patterns as the 词谱 window lists them
    QLabel *m_message;
    QTextBrowser *m_result;
    QPushButton *m_copy;
    QTimer *m_wait;
    QString m_accessible; // the last result's lines with their readings
    Poem m_checked;       // the text and form of the last result
    int m_checkedPattern = -1;
    QString m_kept; // the text as the settings keep it
};
