#pragma once
// Reading what a budget report counts: the line items of a range whose transaction touches one of
// the source accounts (adjustments left out), for every account at once. One read of the range's
// transactions and one of their line items, whatever the number of nodes: a read per account
// would walk each account's whole history through its account index to find the range.

#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReportDestinationAccount.h"

#include <optional>

namespace orv {
class ManagedObjectContext;
}

// The line items of the accounts (and, when asked, those without an account), grouped by account,
// each group in register order; null when a read fails. Read from the stored values where they
// alone decide the answer (no unsaved changes), else from the line items as objects.
ORV_ACCOUNTING_EXPORT std::shared_ptr<const ORVCAccountingBudgetReportDestinationAccount::LoadedLineItems>
orvcLoadBudgetReportLineItems(orv::ManagedObjectContext& context, const std::optional<orv::Date>& start,
                              const std::optional<orv::Date>& end, const QList<std::shared_ptr<ORVCAccountingAccountBase>>& sourceAccounts,
                              const QList<std::shared_ptr<ORVCAccountingAccountBase>>& accounts, bool withoutAccount);

// The same read from the store's values, making no line item but those whose amounts security
// data may lock (their groups hold ids, dates, amounts and currencies; the line items are made
// when a node is asked for them). None where the stored values cannot answer (unsaved changes
// in the context or its parents); null when a read fails.
ORV_ACCOUNTING_EXPORT std::optional<std::shared_ptr<const ORVCAccountingBudgetReportDestinationAccount::LoadedLineItems>>
orvcReadBudgetReportStoredLineItems(orv::ManagedObjectContext& context, const std::optional<orv::Date>& start,
                                    const std::optional<orv::Date>& end,
                                    const QList<std::shared_ptr<ORVCAccountingAccountBase>>& sourceAccounts,
                                    const QList<std::shared_ptr<ORVCAccountingAccountBase>>& accounts, bool withoutAccount);

// The same read through fetched objects, which see the context's unsaved changes.
ORV_ACCOUNTING_EXPORT std::shared_ptr<const ORVCAccountingBudgetReportDestinationAccount::LoadedLineItems>
orvcLoadBudgetReportLineItemObjects(orv::ManagedObjectContext& context, const std::optional<orv::Date>& start,
                                    const std::optional<orv::Date>& end,
                                    const QList<std::shared_ptr<ORVCAccountingAccountBase>>& sourceAccounts,
                                    const QList<std::shared_ptr<ORVCAccountingAccountBase>>& accounts, bool withoutAccount);

// Converts an amount between two currencies only at a stored rate: the exchange service answers 1
// for a pair without one, which would pass one currency off as another. The amount itself for the
// same currency or no target; none otherwise.
std::optional<orv::Decimal> orvcBudgetReportConvertedAmount(const std::optional<orv::Decimal>& amount,
                                                            const std::shared_ptr<ORVCAccountingCurrency>& from,
                                                            const std::shared_ptr<ORVCAccountingCurrency>& to);
// The exchange-rate handler of the report's totals: 1 between equal currencies, else the stored rate
// or none (the total is then none rather than a mixed figure).
ORVCAccountingExchangeRateHandler orvcBudgetReportExchangeRateHandler();
