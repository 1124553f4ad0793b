#pragma once
// Saving and restoring how a window was arranged: its frame, its split views' dividers, its page
// controllers' pages and whatever its identified widgets and controllers record of themselves.
// The record is a keyed map (the caller decides where it is kept; `saveToDefaults` keeps it in
// the user defaults under a key of the caller's, typically one per document and window).
//
// Widgets are identified by their object names and take part by deriving from
// `ORVMUIStateParticipant`; split views (QSplitter) take part by themselves. View controllers and
// the window controller take part the same way.

#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QString>
#include <QVariantMap>

#include <functional>

class ORVMViewController;
class ORVMWindowController;
class QSplitter;
class QWidget;

namespace orv {
class UserDefaults;
}

// A widget or controller whose state is saved with its window. Both hooks do nothing by default.
class ORV_MACOS_SUPPORT_EXPORT ORVMUIStateParticipant {
public:
    virtual ~ORVMUIStateParticipant();
    virtual void orvEncodeUIStateProperties(QVariantMap& properties) const;
    virtual void orvRestoreUIStateProperties(const QVariantMap& properties);
};

namespace ORVMWindowState {

// Keys of a window's record.
inline const QString FrameKey = QStringLiteral("ORVMWindowFrameString");
inline const QString ViewsKey = QStringLiteral("ORVMViewsState");
inline const QString ViewControllersKey = QStringLiteral("ORVMViewControlersState");
inline const QString WindowControllerKey = QStringLiteral("ORVMWindowControlerState");
// Keys of a split view's properties.
inline const QString SplitIsVerticalKey = QStringLiteral("ORVNSIsVeritcal");
inline const QString SplitDividerCountKey = QStringLiteral("ORVNSCountOfDividers");
inline const QString SplitDividerPositionsKey = QStringLiteral("ORVNSDividerPositions");

// Options of the walks (bits).
enum WalkOption : quint64 {
    WalkReverse = 2, // siblings in reverse order
    WalkIncludeSelf = 4, // the receiver too (view controller walk only)
    WalkChildrenFirst = 8, // children before parents (wins over WalkParentsFirst; the default)
    WalkParentsFirst = 16, // each level's children before any of their descendants
};

// Every descendant widget of `view` (not `view` itself); `stop` ends the whole walk at once.
ORV_MACOS_SUPPORT_EXPORT void enumerateSubviews(QWidget* view, quint64 options, const std::function<void(QWidget*, bool* stop)>& block);
// Every descendant controller of `controller`, and the controller itself with WalkIncludeSelf.
ORV_MACOS_SUPPORT_EXPORT void enumerateChildViewControllers(ORVMViewController* controller, quint64 options,
                                                            const std::function<void(ORVMViewController*, bool* stop)>& block);

// The window's frame as "x y width height", and back (false for text that is no frame).
ORV_MACOS_SUPPORT_TESTS_EXPORT QString frameString(const QWidget* window);
ORV_MACOS_SUPPORT_TESTS_EXPORT bool setFrameFromString(QWidget* window, const QString& frame);

// Split views: dividers are the gaps between panes; a divider's position is the far edge of the
// pane before it along the split axis.
int countOfDividers(const QSplitter* splitter);
// NaN for an index that is no divider.
ORV_MACOS_SUPPORT_TESTS_EXPORT double positionOfDivider(const QSplitter* splitter, int index);
ORV_MACOS_SUPPORT_TESTS_EXPORT void encodeSplitterProperties(const QSplitter* splitter, QVariantMap& properties);
// Only when orientation and divider count match the record.
ORV_MACOS_SUPPORT_EXPORT void restoreSplitterProperties(QSplitter* splitter, const QVariantMap& properties);

// The window's record. `controller` (may be null) gives the content view controller and the
// window controller's own properties.
ORV_MACOS_SUPPORT_EXPORT QVariantMap encodeRestorableUIState(QWidget* window, ORVMWindowController* controller = nullptr);
ORV_MACOS_SUPPORT_EXPORT void restoreUIState(QWidget* window, const QVariantMap& record, ORVMWindowController* controller = nullptr);

// The record kept in the user defaults under `key`.
ORV_MACOS_SUPPORT_TESTS_EXPORT void saveToDefaults(QWidget* window, orv::UserDefaults& defaults, const QString& key,
                                                   ORVMWindowController* controller = nullptr);
// False when the defaults hold no record under `key` (nothing changes then).
ORV_MACOS_SUPPORT_TESTS_EXPORT bool restoreFromDefaults(QWidget* window, const orv::UserDefaults& defaults, const QString& key,
                                                        ORVMWindowController* controller = nullptr);

} // namespace ORVMWindowState
