#pragma once
// Keeps windows on screen and whole: a window (or sheet) goes on the screen that holds its parent, its frame
// (title bar included) within that screen's available geometry, so that no title bar, bottom edge
// or button is ever out of reach. Restored and animated frames go through the same rule.

#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QMargins>
#include <QRect>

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

// The width a window needs for its title bar to show the whole title: the title as window
// managers show it (with the application's display name after a dash) in the bold application
// font, with room for the title bar's buttons. 0 for a window without a title.
ORV_MACOS_SUPPORT_TESTS_EXPORT int orvmTitleBarWidthForWindow(const QWidget* window);

// Sizes a window (a sheet, a dialog) to its content once its texts are set: the layout's size,
// and at least as wide as its title needs, which also becomes its minimum width.
ORV_MACOS_SUPPORT_EXPORT void orvmFitWindowToContent(QWidget* window);
