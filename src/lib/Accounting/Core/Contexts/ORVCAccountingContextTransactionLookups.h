#pragma once
// The accounting context's lookups and inserts of transactions, line items and transaction
// types, and its deletion of a transaction. Free functions over the context (its category);
// call on the context's queue.

#include "Accounting/ORVAccountingExport.h"
#include "platform/Date.h"
#include "platform/Error.h"
#include "platform/store/ManagedObject.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingTransaction;
class ORVCAccountingLineItem;
class ORVCAccountingTransactionType;

ORV_ACCOUNTING_TESTS_EXPORT std::shared_ptr<ORVCAccountingTransaction> transactionForId(ORVCAccountingContext& context,
                                                                                        const QString& uniqueId);
ORV_ACCOUNTING_EXPORT std::shared_ptr<ORVCAccountingLineItem> lineItemForId(ORVCAccountingContext& context, const QString& uniqueId);
// Unique id → transaction for the ids found; empty for no ids.
ORV_ACCOUNTING_TESTS_EXPORT QHash<QString, std::shared_ptr<ORVCAccountingTransaction>> transactionsForIDs(ORVCAccountingContext& context,
                                                                                                          const QStringList& uniqueIds);

// The first type of the base type (built-in types first), or null.
ORV_ACCOUNTING_EXPORT std::shared_ptr<ORVCAccountingTransactionType> transactionTypeForBaseType(ORVCAccountingContext& context,
                                                                                                qint64 baseType);
ORV_ACCOUNTING_EXPORT std::shared_ptr<ORVCAccountingTransactionType> transactionTypeForBaseType(ORVCAccountingContext& context,
                                                                                                qint64 baseType, const QString& name);
ORV_ACCOUNTING_EXPORT QList<std::shared_ptr<ORVCAccountingTransactionType>> transactionTypesForBaseTypes(ORVCAccountingContext& context,
                                                                                                         const QList<qint64>& baseTypes);
ORV_ACCOUNTING_EXPORT std::shared_ptr<ORVCAccountingTransactionType>
insertNewTransactionTypeWithBaseType(ORVCAccountingContext& context, qint64 baseType, const QString& name, const QString& shortName,
                                     bool fixupNames, const QString& uniqueID);

// A whole transaction (see ORVCAccountingTransaction::insertNewTransactionOfType).
[[nodiscard]] ORV_ACCOUNTING_EXPORT std::shared_ptr<ORVCAccountingTransaction>
insertNewTransactionOfType(ORVCAccountingContext& context, const std::shared_ptr<ORVCAccountingTransactionType>& type,
                           const std::optional<orv::Date>& date, const orv::ManagedObjectRef& currency, const QString& uniqueID,
                           const QList<orv::ManagedObjectRef>& lineItemAccounts, const std::optional<QStringList>& lineItemIDs,
                           orv::Error* error = nullptr);

// Tells the extensions, detaches every line item from its account, deletes the line items with
// their security line items and the transaction, and tells the extensions again.
[[nodiscard]] ORV_ACCOUNTING_EXPORT bool deleteTransaction(ORVCAccountingContext& context,
                                                           const std::shared_ptr<ORVCAccountingTransaction>& transaction,
                                                           orv::Error* error = nullptr);
