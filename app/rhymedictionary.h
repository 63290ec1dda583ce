#pragma once

#include <QDialog>
#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class Reader;

// 查韵: a small window where any character can be typed (or one of the poem chosen with 查韵
// in the poem view's popup menu): its readings in 平水韵 and 词林正韵 with their pinyin, the
// characters of its group, those the catalogue's regulated poems rhyme on most first, and
// 同韵的诗, the regulated poems rhymed in that group, in the result list.
class RhymeDictionary : public QDialog {
    Q_OBJECT
  public:
    RhymeDictionary(QWidget *parent, Reader &reader);

    // Shows the window with the character looked up (the first Han character of text).
    void lookUp(const QString &text);

    // The text of a character's readings as the window shows them: one line for each group
    // of 平水韵 it is in, with the pinyin of that tone, and its sections of 词林正韵.
    static QString readingsText(char32_t c);

  private:
    void showCharacter();
    void showGroup();

    Reader &m_reader;
    QLineEdit *m_box;
    QLabel *m_readings;
    QComboBox *m_groups;
    QListWidget *m_characters;
    QPushButton *m_samePoems;
};
