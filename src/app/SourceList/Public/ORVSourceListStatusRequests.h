#pragma once
// What a sidebar row's badge asks of the objects above it: an account's badge asks to resolve the
// account's status (its failed import, its running update), a group's badge asks to expand the
// group so that the member carrying the badge shows. The request walks the action router's chain
// from the row's view, innermost first; the first responder that answers ends the walk. Nobody
// answering is logged and answers false.
#include "SourceList/Public/ORVDisplayableItem.h"

#include <QList>
#include <QString>

#include <optional>

class ORVMResponder;

class ORVSourceListStatusResponder {
public:
    virtual ~ORVSourceListStatusResponder();
    // nullopt passes the request up; otherwise whether it was handled.
    virtual std::optional<bool> resolveAccountStatusForPrimaryAccountID(const QString& accountID);
    virtual std::optional<bool> expandDisplayableItem(const ORVDisplayableItem& item);
};

namespace ORVSourceListStatusRequests {
bool resolveAccountStatusForPrimaryAccountID(const QList<ORVMResponder*>& chain, const QString& accountID);
bool expandDisplayableItem(const QList<ORVMResponder*>& chain, const ORVDisplayableItem& item);
} // namespace ORVSourceListStatusRequests
