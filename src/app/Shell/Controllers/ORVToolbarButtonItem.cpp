/*
 * A toolbar action that names its command by a string and leaves both carrying it out and enabling
 * it to the action router. Identifier and command name live in Qt properties, and the accessors
 * read them back from there.
 */
#include "Shell/Controllers/ORVToolbarButtonItem.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"

#include <QWidget>

namespace {
const char* const ORVToolbarButtonItemIdentifierProperty = "toolbarItemIdentifier";
}

ORVToolbarButtonItem::ORVToolbarButtonItem(const QString& identifier, const QString& action, const QString& title, QObject* parent)
    : QAction(title, parent)
{
    setProperty(ORVToolbarButtonItemIdentifierProperty, identifier);
    setProperty(ORVMActionRouter::actionPropertyName, action);
    connect(this, &QAction::triggered, this, [this] {
        QWidget* from = nullptr;
        // The first widget showing this action supplies the window; its focus widget starts the
        // search for a responder, or the widget itself when nothing has focus.
        for (QObject* widget : associatedObjects())
            if (auto* button = qobject_cast<QWidget*>(widget); button && button->window()) {
                from = button->window()->focusWidget() ? button->window()->focusWidget() : button;
                break;
            }
        (void)ORVMActionRouter::sendAction(actionName(), nullptr, ORVMCommand(this), from);
    });
}

QString ORVToolbarButtonItem::itemIdentifier() const
{
    return property(ORVToolbarButtonItemIdentifierProperty).toString();
}

QString ORVToolbarButtonItem::actionName() const
{
    return property(ORVMActionRouter::actionPropertyName).toString();
}

void ORVToolbarButtonItem::validate(QWidget* from)
{
    setEnabled(ORVMActionRouter::validateAction(actionName(), this, nullptr, from));
}
