#pragma once
// The deletions of the core objects through the deletion protocol (ORVCAccountingContext.h):
// the extensions may refuse (currencies, tags, statements), and are told before and after by the
// object's unique id. Free functions over the context; call on its queue. None commits. The
// deletion of a transaction is deleteTransaction (ORVCAccountingContextTransactionLookups.h).

#include "Accounting/ORVAccountingExport.h"
#include "platform/Error.h"

#include <memory>

class ORVCAccountingCategory;
class ORVCAccountingContext;
class ORVCAccountingCurrency;
class ORVCAccountingOrganization;
class ORVCAccountingPrimaryAccount;
class ORVCAccountingStatement;
class ORVCAccountingTag;

// The account's line items leave their transactions first (balances recomputed once); an
// organization left without accounts goes with it. Cannot fail.
ORV_ACCOUNTING_EXPORT bool orvcDeletePrimaryAccount(ORVCAccountingContext& context,
                                                    const std::shared_ptr<ORVCAccountingPrimaryAccount>& account,
                                                    orv::Error* error = nullptr);
// Children (by name) are deleted with it, or move up one level under a valid name; its line items
// become uncategorized. Cannot fail.
ORV_ACCOUNTING_EXPORT bool orvcDeleteCategory(ORVCAccountingContext& context, const std::shared_ptr<ORVCAccountingCategory>& category,
                                              bool deleteChildren, orv::Error* error = nullptr);
// The currency's own check (in use by accounts, transactions, securities), then the extensions'.
[[nodiscard]] ORV_ACCOUNTING_TESTS_EXPORT bool orvcCanDeleteCurrency(ORVCAccountingContext& context, const ORVCAccountingCurrency& currency,
                                                                     orv::Error* error = nullptr);
[[nodiscard]] ORV_ACCOUNTING_EXPORT bool
orvcDeleteCurrency(ORVCAccountingContext& context, const std::shared_ptr<ORVCAccountingCurrency>& currency, orv::Error* error = nullptr);
[[nodiscard]] ORV_ACCOUNTING_EXPORT bool orvcDeleteTag(ORVCAccountingContext& context, const std::shared_ptr<ORVCAccountingTag>& tag,
                                                       orv::Error* error = nullptr);
// No extension is asked or told; null does nothing.
ORV_ACCOUNTING_EXPORT bool orvcDeleteOrganization(ORVCAccountingContext& context,
                                                  const std::shared_ptr<ORVCAccountingOrganization>& organization,
                                                  orv::Error* error = nullptr);
// Its line items belong to no statement afterwards.
[[nodiscard]] ORV_ACCOUNTING_EXPORT bool
orvcDeleteStatement(ORVCAccountingContext& context, const std::shared_ptr<ORVCAccountingStatement>& statement, orv::Error* error = nullptr);
