#pragma once
// Keeps windows on screen and whole: a window (or sheet) goes on the screen that holds its parent, its frame
// (title bar included) within that screen's available geometry, so that no title bar, bottom edge
// or button is ever out of reach. Restored and animated frames go through the same rule.

#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QFont>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

class QScreen;
class QWidget;

// The frame moved, and shrunk where it is larger, so that it lies within `available`; a frame
// that already lies inside is answered as it is. `minimum` is the smallest size the frame may
// take (a window's minimum size with its decorations); an available area smaller than it keeps
// the frame's top-left corner inside.
ORV_MACOS_SUPPORT_EXPORT QRect orvmFrameWithinAvailableGeometry(const QRect& frame, const QRect& available, const QSize& minimum = {});

// The screen a window belongs on: its parent's (a parent widget's window, else the window's
// transient parent), else the screen holding most of the window, else the primary screen.
QScreen* orvmScreenForWindow(const QWidget* window, const QWidget* parent = nullptr);

// The window's decorations around its geometry: the platform's once the window has been shown,
// before that an estimate of a title bar (the style's title-bar height) so that a first placement
// leaves room for it.
ORV_MACOS_SUPPORT_TESTS_EXPORT QMargins orvmWindowFrameMargins(const QWidget* window);

// The geometry (without decorations, as `QWidget::setGeometry` takes it) that puts the window's
// frame for `geometry` within the available geometry of the window's screen.
ORV_MACOS_SUPPORT_EXPORT QRect orvmGeometryOnScreen(const QWidget* window, const QRect& geometry, const QWidget* parent = nullptr);

// Places a top-level window on its screen: a window that was never moved is centred over its
// parent's window (over the screen's available area without one); then its frame is kept within
// the available geometry.
ORV_MACOS_SUPPORT_EXPORT void orvmPlaceWindowOnScreen(QWidget* window, const QWidget* parent = nullptr);

// Places a sheet over its parent's window as a sheet hangs: centred across it, its top at the top
// of the parent's content (just under the title bar), then kept within the available geometry of
// the parent's screen. Without a parent it is centred on its screen.
ORV_MACOS_SUPPORT_EXPORT void orvmPlaceSheetOverParent(QWidget* sheet, const QWidget* parent);

// The room a title bar keeps beside its title, in pixels at 96 dots an inch: four controls of
// about 28 pixels with their spacing (the window menu or icon at one end; minimise, maximise and
// close at the other, as the common desktops' decorations draw them) and 8 pixels of margin either
// side of the title. A desktop that shows fewer buttons leaves the title more room than this.
inline constexpr int orvmTitleBarButtonsAllowance = 4 * 28 + 2 * 8;

// The smallest screen the program's windows are laid out for: the minimum sizes in use (the
// watch list page's 820 pixels beside the sidebar's 180) fit within it. No window's minimum width is
// made wider than it for the window's title.
inline constexpr QSize orvmSmallestSupportedScreenSize(1024, 768);

// Whether the window manager draws a title bar for the widget: a top-level window, dialog or tool
// window (a sheet too, which has one on this platform), not a popup, tool tip, splash screen or
// frameless window.
ORV_MACOS_SUPPORT_TESTS_EXPORT bool orvmWindowHasTitleBar(const QWidget* window);

// The title as the window's title bar shows it: the window title with its "[*]" placeholder
// resolved as the widget set resolves it (a "*" while the window is modified, nothing otherwise;
// "[*][*]" stands for the placeholder itself), then the application's display name after a dash
// unless the title already ends with it, as the platform's windows write it. Empty for a window
// without a title.
ORV_MACOS_SUPPORT_TESTS_EXPORT QString orvmTitleBarText(const QWidget* window);

// The font a title bar writes its title in: the desktop's title font, bold as most desktops draw
// it (where the desktop names no title font, its default font).
ORV_MACOS_SUPPORT_TESTS_EXPORT QFont orvmTitleBarFont();

// The width a window needs for its title bar to show the whole title: the title bar's text in the
// title bar's font, with `orvmTitleBarButtonsAllowance` beside it. 0 for a window without a title
// or without a title bar.
ORV_MACOS_SUPPORT_TESTS_EXPORT int orvmTitleBarWidthForWindow(const QWidget* window);

// The widest a window's minimum width is made for its title: the smallest supported screen's
// width less the window's side decorations.
ORV_MACOS_SUPPORT_TESTS_EXPORT int orvmTitleMinimumWidthLimit(const QWidget* window);

// Makes the window's minimum width wide enough for its whole title where neither
// `ownMinimumWidth` (the window's own minimum, 0 for none) nor its layout's minimum is, but never
// wider for its title than `orvmTitleMinimumWidthLimit`; otherwise the window keeps its own
// minimum (none: its layout's). Called again whenever the title changes (a window named after a
// document or an account): a shorter title lets the minimum go back down.
ORV_MACOS_SUPPORT_EXPORT void orvmFitMinimumWidthToTitle(QWidget* window, int ownMinimumWidth);

// The title shortened, where need be, so that the window titled so needs no wider a title bar
// than `orvmTitleMinimumWidthLimit`: of its part before a "[*]" placeholder (a document's or an
// account's name; what follows, the placeholder and a state such as " — Read-Only", is kept) whole
// words from its start and an ellipsis, else as many letters as fit and an ellipsis. The name
// comes first, as it is what a person reads there; the application's display name stays after
// it. Answered as it is when it fits.
ORV_MACOS_SUPPORT_EXPORT QString orvmTitleFittingSmallestScreen(const QWidget* window, const QString& title);

// Sizes a window (a sheet, a dialog) to its content once its texts are set: the layout's size,
// and at least as wide as its title needs (up to `orvmTitleMinimumWidthLimit`), which also becomes
// its minimum width.
ORV_MACOS_SUPPORT_EXPORT void orvmFitWindowToContent(QWidget* window);
