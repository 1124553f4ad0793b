#pragma once
// A memo of the transaction type of each base type for one batch of work in one accounting
// context (the sync adaptor keeps one per batch). A base type without a type is remembered as
// such. Used on the context's queue only.
//
// The memo empties itself whenever the context reports a change of any transaction type
// (inserted, changed, deleted, refreshed, or a reset), so a type added or removed during the
// batch is seen at the next question once the context has processed its pending changes.

#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/ORVAccountingExport.h"

#include <QHash>

#include <memory>

class ORVCAccountingContext;

class ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingTransactionTypeCache {
public:
    explicit ORVCAccountingTransactionTypeCache(std::shared_ptr<ORVCAccountingContext> accountingContext);
    ~ORVCAccountingTransactionTypeCache();
    ORVCAccountingTransactionTypeCache(const ORVCAccountingTransactionTypeCache&) = delete;
    ORVCAccountingTransactionTypeCache& operator=(const ORVCAccountingTransactionTypeCache&) = delete;

    const std::shared_ptr<ORVCAccountingContext>& accountingContext() const { return m_accountingContext; }
    void setAccountingContext(std::shared_ptr<ORVCAccountingContext> accountingContext);

    // The first type of the base type (built-in types first), or null; asks the context once
    // per base type until a change of the types empties the memo.
    ORVCAccountingTransactionTypeRef transactionTypeForBaseType(qint64 baseType);
    void invalidate();

private:
    void observeContext();
    void stopObserving();

    std::shared_ptr<ORVCAccountingContext> m_accountingContext;
    // A null entry: no type of that base type. Shared with the change observer.
    std::shared_ptr<QHash<qint64, ORVCAccountingTransactionTypeRef>> m_cache;
    int m_observerToken = 0;
};
