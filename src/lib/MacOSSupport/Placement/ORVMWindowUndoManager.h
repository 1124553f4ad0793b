#pragma once
// The undo manager of a window: a document's window carries its document's undo manager, and
// every edit made in a view of that window registers there. A widget finds it through its window.

#include "MacOSSupport/ORVMacOSSupportExport.h"
#include "platform/UndoManager.h"

#include <memory>

class QWidget;

// Gives `window` (a top-level widget) the undo manager; null takes it away.
ORV_MACOS_SUPPORT_EXPORT void orvmSetUndoManagerForWindow(QWidget* window, std::shared_ptr<orv::UndoManager> manager);
// The undo manager of the widget's window, or null when the widget is in no window that has one.
orv::UndoManager* orvmUndoManagerForWidget(const QWidget* widget);
