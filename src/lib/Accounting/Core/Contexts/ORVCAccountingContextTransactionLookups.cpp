#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_UniqueBankID.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "platform/store/ManagedObjectContext.h"

std::shared_ptr<ORVCAccountingTransaction> transactionForId(ORVCAccountingContext& context, const QString& uniqueId)
{
    return std::dynamic_pointer_cast<ORVCAccountingTransaction>(
        context.managedObjectForId(uniqueId, ORVCAccountingTransaction::EntityName));
}

std::shared_ptr<ORVCAccountingLineItem> lineItemForId(ORVCAccountingContext& context, const QString& uniqueId)
{
    return std::dynamic_pointer_cast<ORVCAccountingLineItem>(context.managedObjectForId(uniqueId, ORVCAccountingLineItem::EntityName));
}

QHash<QString, std::shared_ptr<ORVCAccountingTransaction>> transactionsForIDs(ORVCAccountingContext& context, const QStringList& uniqueIds)
{
    QHash<QString, std::shared_ptr<ORVCAccountingTransaction>> found;
    if (uniqueIds.isEmpty())
        return found;
    const auto objects = context.managedObjectsForIds(uniqueIds, ORVCAccountingTransaction::EntityName);
    for (auto it = objects.constBegin(); it != objects.constEnd(); ++it)
        if (auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(it.value()))
            found.insert(it.key(), std::move(transaction));
    return found;
}

std::shared_ptr<ORVCAccountingTransactionType> transactionTypeForBaseType(ORVCAccountingContext& context, qint64 baseType)
{
    return ORVCAccountingTransactionType::transactionTypeForBaseType(baseType, QString(), *context.managedObjectContext());
}

std::shared_ptr<ORVCAccountingTransactionType> transactionTypeForBaseType(ORVCAccountingContext& context, qint64 baseType,
                                                                          const QString& name)
{
    return ORVCAccountingTransactionType::transactionTypeForBaseType(baseType, name, *context.managedObjectContext());
}

QList<std::shared_ptr<ORVCAccountingTransactionType>> transactionTypesForBaseTypes(ORVCAccountingContext& context,
                                                                                   const QList<qint64>& baseTypes)
{
    return ORVCAccountingTransactionType::transactionTypesForBaseTypes(baseTypes, *context.managedObjectContext());
}

std::shared_ptr<ORVCAccountingTransactionType> insertNewTransactionTypeWithBaseType(ORVCAccountingContext& context, qint64 baseType,
                                                                                    const QString& name, const QString& shortName,
                                                                                    bool fixupNames, const QString& uniqueID)
{
    return ORVCAccountingTransactionType::insertNewTransactionTypeWithBaseType(baseType, name, shortName, fixupNames, uniqueID,
                                                                               context.managedObjectContext());
}

std::shared_ptr<ORVCAccountingTransaction> insertNewTransactionOfType(ORVCAccountingContext& context,
                                                                      const std::shared_ptr<ORVCAccountingTransactionType>& type,
                                                                      const std::optional<orv::Date>& date,
                                                                      const orv::ManagedObjectRef& currency, const QString& uniqueID,
                                                                      const QList<orv::ManagedObjectRef>& lineItemAccounts,
                                                                      const std::optional<QStringList>& lineItemIDs, orv::Error* error)
{
    QList<ORVCAccountingTransaction::AccountRef> accounts;
    for (const auto& account : lineItemAccounts)
        accounts.append(std::dynamic_pointer_cast<ORVCAccountingAccountBase>(account));
    return ORVCAccountingTransaction::insertNewTransactionOfType(type, date, std::dynamic_pointer_cast<ORVCAccountingCurrency>(currency),
                                                                 uniqueID, accounts, lineItemIDs, context.managedObjectContext(), error);
}

bool deleteTransaction(ORVCAccountingContext& context, const std::shared_ptr<ORVCAccountingTransaction>& transaction, orv::Error*)
{
    if (!transaction || transaction->isDeleted())
        return true;
    const QString uniqueId = transaction->uniqueID();
    context.contextExtensionsPreformSelector(&ORVCAccountingContextExtension::willDeleteTransactionWithId, uniqueId);
    const auto& managedObjectContext = context.managedObjectContext();
    transaction->beginEditing();
    for (const auto& item : transaction->lineItems()) {
        item->setAccount(nullptr);
        if (const auto security = item->securityLineItem())
            managedObjectContext->deleteObject(security);
        managedObjectContext->deleteObject(item);
    }
    managedObjectContext->deleteObject(transaction);
    context.contextExtensionsPreformSelector(&ORVCAccountingContextExtension::didDeleteTransactionWithId, uniqueId);
    (void)transaction->endEditing(); // the transaction is gone: the session ends without balancing
    return true;
}
