/*
 * Carries a request about an item from the place that asks to the first object above it that
 * answers. A caller builds a chain with chainFrom and passes it to one of the request functions,
 * which wraps the matching responder method in a lambda. ORVDisplayableItemRequestsAsk then tries
 * that lambda on the chain in order. The whole walk is synchronous, which is why the lambdas can
 * capture their arguments by reference.
 */
#include "SourceList/Public/ORVDisplayableItemRequests.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Controllers/ORVMViewController.h"

ORVDisplayableItemResponder::~ORVDisplayableItemResponder() = default;

// The default of each request is nullopt, which differs from false: nullopt lets the walk go on,
// while false is an answer and stops it.
std::optional<bool> ORVDisplayableItemResponder::navigateForwardToDisplayableItem(const ORVDisplayableItem&)
{
    return std::nullopt;
}

std::optional<bool> ORVDisplayableItemResponder::openWorkspaceForDisplayableItem(const ORVDisplayableItem&, const ORVDisplayableItem&)
{
    return std::nullopt;
}

std::optional<bool> ORVDisplayableItemResponder::openChildWindowForDisplayableItem(const ORVDisplayableItem&)
{
    return std::nullopt;
}

std::optional<bool> ORVDisplayableItemResponder::presentDisplayableItemModally(const ORVDisplayableItem&, QObject*,
                                                                               const std::function<void(qint64)>&)
{
    return std::nullopt;
}

std::optional<bool> ORVDisplayableItemResponder::removePresenterFromContainer(QObject*)
{
    return std::nullopt;
}

namespace {

// The first answer of a responder of the chain that takes part; false when nobody answers.
bool ORVDisplayableItemRequestsAsk(const QList<ORVMResponder*>& chain,
                                   const std::function<std::optional<bool>(ORVDisplayableItemResponder&)>& request)
{
    for (ORVMResponder* responder : chain) {
        // Responders that do not derive from ORVDisplayableItemResponder fail the cast and are
        // skipped. The inner condition tests whether there is an answer, not its value: if the
        // first responder gives nullopt, the second false and the third would give true, the
        // result is false and the third is not asked. A caller therefore cannot tell a refusal
        // from a chain in which nobody answered.
        if (auto* taker = dynamic_cast<ORVDisplayableItemResponder*>(responder))
            if (const std::optional<bool> answer = request(*taker))
                return *answer;
    }
    return false;
}

} // namespace

namespace ORVDisplayableItemRequests {

QList<ORVMResponder*> chainFrom(ORVMViewController* from)
{
    if (!from)
        return {};
    // Only the asking controller's own view matters here; whether its ancestors have loaded theirs
    // is not checked.
    if (from->isViewLoaded())
        return ORVMActionRouter::responderChain(from->view());
    QList<ORVMResponder*> chain;
    // Without a view to start from, the chain is built by hand, innermost first: a controller
    // inside one parent gives itself, the parent, then the application delegate if there is one.
    // No window controller or document is added on this path.
    for (ORVMViewController* step = from; step; step = step->parentViewController())
        chain.append(step);
    if (ORVMResponder* delegate = ORVMActionRouter::applicationDelegate())
        chain.append(delegate);
    return chain;
}

QList<ORVMResponder*> chainFrom(QWidget* from)
{
    return from ? ORVMActionRouter::responderChain(from) : QList<ORVMResponder*>();
}

void navigateForwardToDisplayableItem(const QList<ORVMResponder*>& chain, const ORVDisplayableItem& item)
{
    (void)ORVDisplayableItemRequestsAsk(chain,
                                        [&](ORVDisplayableItemResponder& taker) { return taker.navigateForwardToDisplayableItem(item); });
}

bool openWorkspaceForDisplayableItem(const QList<ORVMResponder*>& chain, const ORVDisplayableItem& item, const ORVDisplayableItem& after)
{
    return ORVDisplayableItemRequestsAsk(
        chain, [&](ORVDisplayableItemResponder& taker) { return taker.openWorkspaceForDisplayableItem(item, after); });
}

bool openChildWindowForDisplayableItem(const QList<ORVMResponder*>& chain, const ORVDisplayableItem& item)
{
    return ORVDisplayableItemRequestsAsk(chain,
                                         [&](ORVDisplayableItemResponder& taker) { return taker.openChildWindowForDisplayableItem(item); });
}

// The answer is dropped, so the caller does not learn whether anyone took the request. When nobody
// does, the completion is not called.
void presentDisplayableItemModally(const QList<ORVMResponder*>& chain, const ORVDisplayableItem& item, QObject* modalHandler,
                                   const std::function<void(qint64 result)>& completion)
{
    (void)ORVDisplayableItemRequestsAsk(
        chain, [&](ORVDisplayableItemResponder& taker) { return taker.presentDisplayableItemModally(item, modalHandler, completion); });
}

bool removePresenterFromContainer(const QList<ORVMResponder*>& chain, QObject* container)
{
    return ORVDisplayableItemRequestsAsk(chain,
                                         [&](ORVDisplayableItemResponder& taker) { return taker.removePresenterFromContainer(container); });
}

} // namespace ORVDisplayableItemRequests
