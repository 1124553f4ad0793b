#pragma once
// The document changes behind a register's clipboard commands, for the pages that answer the
// register's deletion and insertion requests: deleting rows' line items or their transactions,
// and inserting copies of described line items into an account. Both hold the running balances
// of every account they touch for the whole change (one recompute per account, not one per row).
// Call on the context's queue; the caller commits the context.

#include "TransactionEntry/Public/ORVLineItemTablePrimitiveDataSource.h"

#include "platform/Error.h"

#include <QList>
#include <QStringList>

#include <memory>

class ORVCAccountingAccountBase;
class ORVCAccountingContext;
class ORVLineItemDescriptor;

class ORVCAccountingPrimaryAccount;

// Holds the running balances of the accounts it is given (real accounts; others are passed
// over) until it goes: one recompute per account after a change of many rows.
class ORVLineItemTableBalanceHold {
public:
    ORVLineItemTableBalanceHold() = default;
    ORVLineItemTableBalanceHold(const ORVLineItemTableBalanceHold&) = delete;
    ORVLineItemTableBalanceHold& operator=(const ORVLineItemTableBalanceHold&) = delete;
    ~ORVLineItemTableBalanceHold();
    void hold(const std::shared_ptr<ORVCAccountingAccountBase>& account);

private:
    QList<std::shared_ptr<ORVCAccountingPrimaryAccount>> m_held;
};

namespace ORVLineItemTableEdits {
// Deletes the line items with those ids (ids not found are skipped): their whole transactions
// with `wholeTransactions`, else only the line items from their transactions. False with the
// model's error when a deletion is refused (what was deleted before stays in the context).
[[nodiscard]] bool deleteLineItems(ORVCAccountingContext& context, const QStringList& lineItemIDs, bool wholeTransactions,
                                   orv::Error* error = nullptr);
// Inserts a copy of each described transaction into the account (in the account's context) and
// answers the account's new line items; descriptors that cannot be inserted are skipped.
ORVLineItemTableLineItems insertLineItemsFromDescriptors(const QList<std::shared_ptr<ORVLineItemDescriptor>>& descriptors,
                                                         const std::shared_ptr<ORVCAccountingAccountBase>& account);
} // namespace ORVLineItemTableEdits
