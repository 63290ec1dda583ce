#pragma once

#include <QHash>
#include <QRect>
#include <QSettings>
#include <QString>
#include <optional>

// The reader's own settings, per user: ~/.config/io.github.molanyinyuan.Reader.conf. Only
// what the user chose is kept there; a user who chose nothing has an empty file. Every key
// the program keeps is read and written here, each value as it changes (another copy of the
// reader, or a crash, keeps what was chosen); a value a hand-edited file makes senseless
// reads as not kept.
class Settings {
  public:
    // 按热度排序 and the reading mode (显示拼音): kept only while on.
    bool fameOrder() const;
    void setFameOrder(bool on);
    bool readingMode() const;
    void setReadingMode(bool on);

    // The poem's text size in pixels, within its range; kept only where not the default.
    static constexpr int defaultTextPixels = 16;
    static constexpr int leastTextPixels = 10;
    static constexpr int mostTextPixels = 40;
    int textPixels() const;
    void setTextPixels(int pixels);

    // Set once the user first used the 收藏 page: from then on it is there at every start.
    bool favouritesPageUsed() const;
    void setFavouritesPageUsed();

    // Where the first-run marker could not be written (a read-only catalogue folder): the
    // offer of a desktop launcher was answered, and is not made at every start.
    bool firstRunOfferAnswered() const;
    void setFirstRunOfferAnswered();

    // The verse the 检测格律 window was left with.
    QString checkerText() const;
    void setCheckerText(const QString &text);

    // The main window's size and place as it closed (none where not kept or not sensible),
    // and whether it was maximized.
    std::optional<QRect> windowPlace() const;
    bool windowMaximized() const;
    void setWindowPlace(const QRect &place, bool maximized);
    // A tool window's place (词谱, 检测格律), by its object name.
    std::optional<QRect> toolWindowPlace(const QString &window) const;
    void setToolWindowPlace(const QString &window, const QRect &place);
    // A splitter's place as the user left it, by its object name.
    std::optional<int> splitterPlace(const QString &splitter) const;
    void setSplitterPlace(const QString &splitter, int place);
    // The widths the user gave a grid's columns, by the grid's object name.
    QHash<int, int> columnWidths(const QString &grid) const;
    void setColumnWidths(const QString &grid, const QHash<int, int> &widths);
};

// The settings file itself, for Settings and for tests that look at what it holds.
QSettings userSettings();
