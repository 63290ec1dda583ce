#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <optional>

class DataGrid;
class PaneSplitter;
class QWidget;

// What the user made of the window's layout, kept in the user's settings (service/settings.h)
// and brought back at the next start: the window's size, place and maximized state (kept
// when it closes), the splitters' places and the grids' column widths (kept as the user
// changes them). Nothing is kept until the user changes it: the first start is the window's
// own 807×585 layout.
namespace windowgeometry {

// A usual title bar and border, for a window that has none yet.
inline constexpr QMargins usualFrame{8, 31, 8, 8};

// The client rect of a window wanted at `wanted`, on a screen's free area: as wanted where
// it fits whole with its frame; else no larger than the area and moved into it, as near to
// where it was wanted as it can be.
QRect fitInto(const QRect &wanted, const QRect &available, const QMargins &frame);
// The free area of the screen that holds most of the window at `wanted` (with its frame),
// of the screens' free areas; none where no screen holds any of it.
std::optional<QRect> screenOf(const QRect &wanted, const QList<QRect> &screens,
                              const QMargins &frame);
// Where a window saved at `saved` opens: fitted into the screen that holds most of it, or,
// where the place is off every screen, the same size centred on the primary screen's free
// area and fitted there.
QRect placeOnScreens(const QRect &saved, const QList<QRect> &screens, const QRect &primary,
                     const QMargins &frame);

// The window's size, place and whether it is maximized, as it closes.
void saveWindow(const QWidget &window);
// Gives the window the size and place it was closed with, on a screen it fits, maximized if
// it was; without a saved place, it keeps its own, fitted into the primary screen. Where
// the screen is smaller than the window's least size, the window takes the room there is
// (its canvas scrolls). Before the window is shown.
void restoreWindow(QWidget &window);

// A window of the main window's own, such as 词谱: its size and place as it is hidden, kept
// under its object name.
void saveToolWindow(const QWidget &window);
// Before it is first shown: the size and place it was hidden with, on a screen it fits; the
// first time, its own size centred on `owner`, fitted into the screen that holds the owner.
void placeToolWindow(QWidget &window, const QWidget &owner);

// Brings back the splitter's saved place, and saves each place the user drags it to.
void keepSplitter(PaneSplitter &splitter);
// Brings back the column widths the user gave the grid, and saves each new one.
void keepColumnWidths(DataGrid &grid);

} // namespace windowgeometry
