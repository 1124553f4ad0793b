/*
 * Ties an undo manager to a window through a hidden child object, so that Qt's parent ownership
 * releases it with the window.
 */
#include "MacOSSupport/Placement/ORVMWindowUndoManager.h"

#include <QObject>
#include <QWidget>

namespace {
// Keeps the manager alive as long as the window (or until replaced).
class ORVMWindowUndoManagerHolder : public QObject {
public:
    ORVMWindowUndoManagerHolder(QObject* parent, std::shared_ptr<orv::UndoManager> manager) : QObject(parent), manager(std::move(manager))
    {
        setObjectName(QStringLiteral("ORVMWindowUndoManagerHolder"));
    }
    std::shared_ptr<orv::UndoManager> manager;
};

ORVMWindowUndoManagerHolder* ORVMWindowUndoManagerFind(const QWidget* window)
{
    // Only direct children are searched. The holder has no Q_OBJECT, so dynamic_cast identifies
    // it.
    for (QObject* child : window->children())
        if (auto* holder = dynamic_cast<ORVMWindowUndoManagerHolder*>(child))
            return holder;
    return nullptr;
}
} // namespace

void orvmSetUndoManagerForWindow(QWidget* window, std::shared_ptr<orv::UndoManager> manager)
{
    if (!window)
        return;
    // The old holder goes first, which keeps at most one per window.
    delete ORVMWindowUndoManagerFind(window);
    if (manager)
        new ORVMWindowUndoManagerHolder(window, std::move(manager));
}

orv::UndoManager* orvmUndoManagerForWidget(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    // window() returns the widget itself when it has no parent window. The caller gets a borrowed
    // pointer.
    ORVMWindowUndoManagerHolder* holder = ORVMWindowUndoManagerFind(widget->window());
    return holder ? holder->manager.get() : nullptr;
}
