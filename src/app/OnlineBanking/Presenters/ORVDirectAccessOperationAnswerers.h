#pragma once
// The delegates of the direct-access operations over a login coordinator: the questions (the
// service-account token, new sign-in values, multi-factor answers) and the notices (a service
// about to be searched, an item done, the operation's end, whether to stop) go to the coordinator.
// The operations hold their delegates weakly, so whoever holds the coordinator for an operation
// keeps its answerer until the operation's completion begins. Without a coordinator every
// question is declined and no notice is taken.
#include "Finance/DirectAccess/ORVSDirectAccessAddItemsOperation.h"
#include "Finance/DirectAccess/ORVSDirectAccessRefreshOperation.h"

#include <memory>

class ORVDirectAccessLoginCoordinator;

namespace ORVDirectAccessOperationAnswerers {

std::shared_ptr<ORVSDirectAccessRefreshOperationDelegate> makeRefreshAnswerer(std::shared_ptr<ORVDirectAccessLoginCoordinator> coordinator);
std::shared_ptr<ORVSDirectAccessAddItemsOperationDelegate>
makeAddItemsAnswerer(std::shared_ptr<ORVDirectAccessLoginCoordinator> coordinator);
// The same, with the service-account token asked of `tokenSource` instead of the coordinator (a
// setup step answers it from what its action took of the session); null: the coordinator's.
std::shared_ptr<ORVSDirectAccessAddItemsOperationDelegate>
makeAddItemsAnswerer(std::shared_ptr<ORVDirectAccessLoginCoordinator> coordinator,
                     std::shared_ptr<ORVSDirectAccessOperationDelegate> tokenSource);

} // namespace ORVDirectAccessOperationAnswerers
