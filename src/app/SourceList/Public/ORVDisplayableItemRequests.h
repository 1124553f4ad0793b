#pragma once
// The five requests by which any view or view controller asks the objects above it to show,
// place, present or remove an item. A request walks the action router's chain from the asking
// widget (its controllers innermost first, the window controller, the document, the application
// delegate); the first responder that answers it ends the walk. A responder takes part by deriving
// from ORVDisplayableItemResponder and overriding the requests it answers; the others pass up.
// Nobody answering does nothing and answers false.
#include "SourceList/Public/ORVDisplayableItem.h"

#include <QtGlobal>

#include <functional>
#include <optional>

class ORVMResponder;
class ORVMViewController;
class QObject;
class QWidget;

class ORVDisplayableItemResponder {
public:
    virtual ~ORVDisplayableItemResponder();

    // Each answers nullopt to pass the request up, else its answer (true when it was handled
    // for the requests without an answer of their own).
    virtual std::optional<bool> navigateForwardToDisplayableItem(const ORVDisplayableItem& item);
    // `after`: the item shown in the asking pane, or null.
    virtual std::optional<bool> openWorkspaceForDisplayableItem(const ORVDisplayableItem& item, const ORVDisplayableItem& after);
    virtual std::optional<bool> openChildWindowForDisplayableItem(const ORVDisplayableItem& item);
    virtual std::optional<bool> presentDisplayableItemModally(const ORVDisplayableItem& item, QObject* modalHandler,
                                                              const std::function<void(qint64 result)>& completion);
    virtual std::optional<bool> removePresenterFromContainer(QObject* container);
};

namespace ORVDisplayableItemRequests {

// The chain a request from `from` walks: the chain of its view when loaded, else the controller
// and its ancestors.
QList<ORVMResponder*> chainFrom(ORVMViewController* from);
QList<ORVMResponder*> chainFrom(QWidget* from);

void navigateForwardToDisplayableItem(const QList<ORVMResponder*>& chain, const ORVDisplayableItem& item);
bool openWorkspaceForDisplayableItem(const QList<ORVMResponder*>& chain, const ORVDisplayableItem& item, const ORVDisplayableItem& after);
bool openChildWindowForDisplayableItem(const QList<ORVMResponder*>& chain, const ORVDisplayableItem& item);
void presentDisplayableItemModally(const QList<ORVMResponder*>& chain, const ORVDisplayableItem& item, QObject* modalHandler,
                                   const std::function<void(qint64 result)>& completion);
bool removePresenterFromContainer(const QList<ORVMResponder*>& chain, QObject* container);

} // namespace ORVDisplayableItemRequests
