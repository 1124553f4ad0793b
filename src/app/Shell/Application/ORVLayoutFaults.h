#pragma once
// The check that keeps screens readable and reachable: text wider than the control that shows it,
// texts drawn over each other, an amount drawn shortened or cut, a child widget reaching outside
// its parent, a shown window reaching outside its screen's available geometry, and a control that
// Tab passes by. The tests' picture harness runs it on every picture it writes, and the program's
// window snapshots on every picture they write when asked to
// (ORVWindowSnapshotLayoutCheckEnvironmentVariable), at the window's size, at its minimum size and
// at a large size.
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// Set to true on a control whose text is elided on purpose (a long name in a narrow column that
// shows the rest in its tool tip); its elided text then does not count as clipped.
inline constexpr const char* ORVLayoutElidesByDesignProperty = "orvElidesByDesign";
// Set to true on a control the keyboard reaches another way on purpose (arrows within a group
// that Tab enters once); Tab passing it by then does not count.
inline constexpr const char* ORVLayoutOutOfTabOrderByDesignProperty = "orvOutOfTabOrderByDesign";
// Set to true on a widget drawn over others on purpose (a countdown over a camera's picture); its
// texts running into theirs do not count.
inline constexpr const char* ORVLayoutDrawsOverByDesignProperty = "orvDrawsOverByDesign";

// The faults of the widget and everything inside it, a line each, naming the widget by class,
// object name and text; empty when there are none. The widget is laid out at its size first, as
// a picture of it would be.
QStringList orvLayoutFaults(QWidget* widget);

// The faults at each of the sizes the check looks at: the widget's size, its minimum (the
// minimum size, else the minimum size hint) and `large` bounded by the maximum size, each line
// prefixed with the size. The widget is laid out at each and given its size back. A shown window
// is checked at its size only.
QStringList orvLayoutFaultsAtCheckedSizes(QWidget* widget, const QSize& large = QSize(1440, 900));

// The faults of a shown window (a document window, a sheet, a menu) at each of the sizes the
// check looks at, as orvLayoutFaultsAtCheckedSizes does for one not shown: it is resized to each (a
// pop-up is not: it takes the size of what it holds), the events that brings are let in, it is laid
// out and checked, and it is given its size back. `checkedAtSize`, when given, is called at each size
// but its own once the window is checked there (to picture it so).
QStringList orvLayoutFaultsOfShownWindow(QWidget* window, const QSize& large = QSize(1440, 900),
                                         const std::function<void(QWidget*)>& checkedAtSize = {});

// The text as drawn where "&" marks a mnemonic (a button, a label with a buddy): "&New" shows
// "New" underlined, "&&" one "&".
QString orvLayoutMnemonicDrawnText(const QString& text);

// A text the widget draws by painting (a layout view's label, a cell, a chart's caption) and
// where it shows in the widget, before clipping.
struct ORVLayoutDrawnText {
    QString text;
    QRectF rect;
};

// The texts the widget and everything inside it draw, in the order drawn, once laid out at its
// size as a picture of it would be.
QList<ORVLayoutDrawnText> orvLayoutDrawnTexts(QWidget* widget);
