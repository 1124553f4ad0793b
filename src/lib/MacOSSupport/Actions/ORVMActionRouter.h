#pragma once
// The action router: sends an action name to an explicit target or along the focus chain (the
// controllers of the focus widget and of its ancestors, innermost first, then the window
// controller, its document and the application delegate), and validates menu and toolbar items
// through the same chain. Widgets are tied to their controllers with `setResponderForWidget`.

#include "MacOSSupport/Actions/ORVMResponder.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QList>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QToolBar;
class QWidget;

class ORV_MACOS_SUPPORT_EXPORT ORVMActionRouter {
public:
    // The property of a QAction that holds its action name.
    static const char* const actionPropertyName;

    // Ties a responder to a widget (a view controller to its root view, a window controller to its
    // window); a null responder unties it. The tie ends when the widget goes away.
    static void setResponderForWidget(QWidget* widget, ORVMResponder* responder);
    static ORVMResponder* responderForWidget(const QWidget* widget);
    // Ties a widget to whatever responder `provider` answers when the chain is built (none when it
    // answers null), for responders the widget must not keep (a table's delegate). A responder tied
    // with setResponderForWidget comes first.
    using ResponderProvider = std::function<ORVMResponder*()>;
    static void setResponderProviderForWidget(QWidget* widget, ResponderProvider provider);

    // The responder at the end of every chain (the application delegate); the document is asked
    // through the window controller.
    static void setApplicationDelegate(ORVMResponder* delegate);
    static ORVMResponder* applicationDelegate();

    // The chain that starts at `widget` (the active window's focus widget when null).
    static QList<ORVMResponder*> responderChain(QWidget* widget = nullptr);

    // Sends `action` with its command to `target` when one is given, else to the first responder of
    // the chain (from `from`) that handles it. False when no one handled it, and when the responder
    // that handles it refused the command (arguments of another type than its handler takes).
    static bool sendAction(const QString& action, ORVMResponder* target = nullptr, const ORVMCommand& command = {},
                           QWidget* from = nullptr);
    // Whether `action` is enabled: the validator of the responder that would handle it; false when
    // no one handles it.
    static bool validateAction(const QString& action, QAction* item = nullptr, ORVMResponder* target = nullptr, QWidget* from = nullptr);

    // A menu or toolbar action that sends `action` along the chain when triggered, the item as the
    // command's source.
    static QAction* makeAction(const QString& action, const QString& title, QObject* parent);
    // Validates every action of the menu (and of its submenus) whenever it is about to show.
    static void validateOnShow(QMenu* menu);
    // Validates every action of a toolbar now (call when the window's state changed).
    static void validateToolBar(QToolBar* toolBar);
    // Validates a menu item of the window's menus whose shortcut is pressed just before Qt decides
    // whether the shortcut fires, so a key works by the state of the moment rather than by the
    // state of the last time its menu showed (a disabled item's key goes to the focus widget).
    static void validateShortcutsWhenPressed(QWidget* window);
};
