#pragma once

#include "service/poem.h"
#include "service/settings.h"
#include "view/readingpage.h"

#include <QGroupBox>
#include <optional>

class Anchors;
class QAction;
class QMenu;
class PoemView;
class QTextEdit;
class Library;
class Reader;
class CheckerWindow;
class RhymeDictionary;

// The poem: its heading in the frame, its text in the view, the search term marked in red,
// and the view's popup menu. It shows the poems the reader shows, and prints, exports and
// shares the one shown.
class PoemPane : public QGroupBox {
    Q_OBJECT
  public:
    PoemPane(QWidget *parent, Reader &reader, Library &library);

    // The term marked in every poem shown, the reader's; content, author and title searches
    // set it.
    const QString &highlightTerm() const;
    void setHighlightTerm(const QString &term);

    void setHeading(const QString &heading);
    // Text as the view shows it (one line break for CR LF and lone CRs); nothing of the last
    // text's marks carries over.
    void showText(const QString &text);
    // Marks the highlight term, if there is one, in the text shown.
    void markHighlightTerm();
    void clearText();
    void showReadme(const QString &path);
    // Whether a poem is shown and is among the favourites: the menu offers 收藏本诗 or
    // 取消收藏, or neither without a poem; printing and sharing need a poem too.
    void setFavouriteState(bool poemShown, bool favourite);

    // The text size of the view, in pixels; 16 until the user changes it. Kept in the user's
    // settings once changed, and read back at the next start.
    static constexpr int defaultTextPixels = Settings::defaultTextPixels;
    int textPixels() const;
    void setTextPixels(int pixels);
    QList<QWidget *> tabStops() const;

    // The reading mode (显示拼音, Ctrl+Shift+P): pinyin over the title and the text, and the
    // tones of verse under them. The choice is kept in the user's settings.
    bool readingMode() const;
    // Shows the poem in the reading mode over the plain text the view holds now.
    void showReading(const Poem &poem, const tone::CatalogueTones &tones);
    // A poem was shown: in the reading mode where it is on and the poem has its text. The
    // window calls it after the status strip has shown the work, so that a word about the
    // mode comes after the work is shown everywhere.
    void followReadingMode(const Poem &poem);

  signals:
    // 查诗词: the selection is to be searched for.
    void lookUpRequested(const QString &text);
    void aboutRequested();
    // 收藏本诗 or 取消收藏, from the menu.
    void favouriteToggleRequested();
    // 收藏与阅读记录: the 收藏 page is to be shown.
    void favouritesPageRequested();
    // 打印… (Ctrl+P), 导出PDF…, 分享图片…: the shown poem on paper, as PDF, as a card.
    void printRequested();
    void pdfRequested();
    void cardRequested();
    // The reading mode is on, but the poem shown is too long for it and is shown as plain
    // text; why, in a few words for the status strip.
    void readingModeDeclined(const QString &why);
    // The reading mode was turned on or off by the user.
    void readingModeChanged(bool on);
    // 词谱…, or a click on a ci's legend: the 词谱 window, at the tune (none: empty).
    void cipuRequested(const QString &tune, int pattern);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    QString selectedText() const;
    // The tune of the ci shown, as its reading found it or else its title names it.
    QString shownTune() const;
    void copyWholePoem();
    void lookUpRhyme();
    void openChecker();
    QString characterAt(const QPoint &pos) const;
    int readingWidth() const;
    void buildReading();
    void leaveReading();
    void showPoem(const Poem &poem);
    // The shown poem in the reading mode, or back in the plain view, as the mode now is.
    void showReadingMode();

    Reader &m_reader;
    Library &m_library; // the favourites the menu adds to
    Anchors *m_anchors;
    QTextEdit *m_view;
    PoemView *m_poemView; // the same view, with its 另见 line
    QMenu *m_menu;
    QAction *m_favouriteAction;
    QAction *m_favouriteFolders;    // the folders that hold the shown poem
    QList<QAction *> m_poemActions; // they act on the poem shown
    QAction *m_readingAction;
    // What the reading mode shows, kept so that a new width or size can lay it out again.
    struct Reading {
        readingpage::Page page;
        std::vector<int> rowBreaks;
    };
    std::optional<Reading> m_reading;
    // 查韵: the character the popup menu was opened on, and the window, made at its first use.
    QString m_menuCharacter;
    RhymeDictionary *m_rhymeDictionary = nullptr;
    CheckerWindow *m_checker = nullptr; // 检测格律, made at its first use
};
