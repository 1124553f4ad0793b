#pragma once
// The accounting context that wraps a managed-object context, reached from the context or from
// one of its objects. Null when there is none (or the object has no context).

#include "Accounting/ORVAccountingExport.h"

#include <memory>

namespace orv {
class ManagedObject;
class ManagedObjectContext;
} // namespace orv
class ORVCAccountingContext;

ORV_ACCOUNTING_EXPORT std::shared_ptr<ORVCAccountingContext> accountingContext(const orv::ManagedObjectContext& context);
ORV_ACCOUNTING_EXPORT std::shared_ptr<ORVCAccountingContext> accountingContext(const orv::ManagedObject& object);
