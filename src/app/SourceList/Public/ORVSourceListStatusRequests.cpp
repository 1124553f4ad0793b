/*
 * Passes a sidebar request along a responder chain until one responder answers. Both public
 * functions wrap their call in a lambda and leave the walk to ORVSourceListStatusRequestsAsk.
 */
#include "SourceList/Public/ORVSourceListStatusRequests.h"

#include "Foundation/Diagnostics/ORVFLog.h"
#include "MacOSSupport/Actions/ORVMResponder.h"

#include <functional>

ORVSourceListStatusResponder::~ORVSourceListStatusResponder() = default;

// The base answers neither request, so a subclass overrides just those it takes.
std::optional<bool> ORVSourceListStatusResponder::resolveAccountStatusForPrimaryAccountID(const QString&)
{
    return std::nullopt;
}

std::optional<bool> ORVSourceListStatusResponder::expandDisplayableItem(const ORVDisplayableItem&)
{
    return std::nullopt;
}

namespace {

bool ORVSourceListStatusRequestsAsk(const QList<ORVMResponder*>& chain,
                                    const std::function<std::optional<bool>(ORVSourceListStatusResponder&)>& request)
{
    // The cast skips responders without this interface. An answer of false ends the walk too: with
    // nullopt, false and true in turn, the result is false and the third is not asked.
    for (ORVMResponder* responder : chain)
        if (auto* taker = dynamic_cast<ORVSourceListStatusResponder*>(responder))
            if (const std::optional<bool> answer = request(*taker))
                return *answer;
    // The caller gets the same false as from a responder that declined; only the log tells them
    // apart.
    ORVFLog("Can't find responder to handle document status");
    return false;
}

} // namespace

namespace ORVSourceListStatusRequests {

bool resolveAccountStatusForPrimaryAccountID(const QList<ORVMResponder*>& chain, const QString& accountID)
{
    return ORVSourceListStatusRequestsAsk(
        chain, [&](ORVSourceListStatusResponder& responder) { return responder.resolveAccountStatusForPrimaryAccountID(accountID); });
}

bool expandDisplayableItem(const QList<ORVMResponder*>& chain, const ORVDisplayableItem& item)
{
    return ORVSourceListStatusRequestsAsk(chain,
                                          [&](ORVSourceListStatusResponder& responder) { return responder.expandDisplayableItem(item); });
}

} // namespace ORVSourceListStatusRequests
