// The conversions that transaction records (and transaction templates) share: the record's
// transaction-type specification both ways, the security distribution types and cost-basis
// methods, and references to transactions.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionTypeCache.h"
#include "Accounting/SyncAdaptor/Adaptor/ORVCAccountingSyncDataSourceAdaptor.h"
#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"
#include "SyncServices/Records/ORVCSyncValue.h"

// Converts transaction types, security codes and transaction references between the accounting
// model and sync records. Outgoing, a type becomes a base type plus a reference; incoming, the
// reference is tried first and the base type has the last word. Codes without a counterpart become
// 0 and missing objects become null or nullopt, so callers test for those values.
std::shared_ptr<ORVCSyncAccountingTransactionTypeSpecification>
ORVCAccountingSyncDataSourceAdaptor::syncTransactionTypeFromAccountingTransactionType(
    const std::shared_ptr<ORVCAccountingTransactionType>& type, const Document& document) const
{
    if (!type)
        return nullptr;
    // Zero marks a base type with no sync counterpart. The null returned for it is what makes
    // transactionRecord hold back a transaction that is to be sent.
    const quint64 baseType = syncTransactionBaseTypeFromAccountingTransactionBaseType(type->baseType());
    if (baseType == 0)
        return nullptr;
    auto specification = std::make_shared<ORVCSyncAccountingTransactionTypeSpecification>();
    specification->setBaseType(baseType);
    specification->setTransactionType(transactionTypeEntityReferenceForTransactionTypeID(type->uniqueID(), document));
    return specification;
}

std::shared_ptr<ORVCAccountingTransactionType> ORVCAccountingSyncDataSourceAdaptor::accountingTransactionTypeFromSyncTransactionType(
    const std::shared_ptr<ORVCSyncAccountingTransactionTypeSpecification>& specification, const Document& document)
{
    if (!specification)
        return nullptr;
    const auto reference = specification->transactionType();
    std::shared_ptr<ORVCAccountingTransactionType> type = reference ? transactionTypeForEntityReference(reference, document) : nullptr;
    const qint64 baseType = accountingTransactionBaseTypeFromSyncTransactionBaseType(specification->baseType());
    // The name is tried only when the record has no reference at all. A reference that finds no
    // type goes straight to the base type fallback below.
    if (!type && !reference) {
        // Records of older peers name the type by base type and name only.
        const QVariant name = specification->dataValueForProperty(QStringLiteral("macIdentifier"));
        if (name.typeId() == QMetaType::QString)
            type = transactionTypeForBaseType(*m_accountingContext, baseType, name.toString());
    }
    // The base type overrules what was found: if the record says 5 and the type found has 7, the
    // cached type for 5 is used. If the base type converts to 0, the type found so far is kept,
    // which may be null.
    if (baseType != 0 && (!type || type->baseType() != baseType))
        type = transactionTypeCache().transactionTypeForBaseType(baseType);
    return type;
}

quint64 ORVCAccountingSyncDataSourceAdaptor::syncSecurityDistributionTypeForAccountingSecurityDistributionType(qint64 type)
{
    // The model and the record swap the numbers of transfer and reinvest.
    switch (type) {
    case 1:
        return 1;
    case 2:
        return 3;
    case 3:
        return 2;
    default:
        return 0;
    }
}

qint64 ORVCAccountingSyncDataSourceAdaptor::accountingSecurityDistributionTypeForSyncSecurityDistributionType(quint64 type)
{
    // Swapping 2 and 3 is its own inverse, so one table serves both directions: 2 becomes 3 and 3
    // becomes 2 again. Anything above 3 is made 0 before the cast, which keeps the cast in signed
    // range.
    return qint64(syncSecurityDistributionTypeForAccountingSecurityDistributionType(type > 3 ? 0 : qint64(type)));
}

qint64 ORVCAccountingSyncDataSourceAdaptor::syncSecurityCostBasisMethodForAccountingSecurityCostBasisMethod(qint64 method)
{
    // The methods 1 to 3 have the same numbers on both sides; anything else becomes 0, so 2 stays
    // 2 and 4 gives 0.
    return method >= 1 && method <= 3 ? method : 0;
}

qint64 ORVCAccountingSyncDataSourceAdaptor::accountingSecurityCostBasisMethodForSyncSecurityCostBasisMethod(qint64 method)
{
    // Has to stay the inverse of the method above: if one side's numbers change, both need the new
    // mapping.
    return method >= 1 && method <= 3 ? method : 0;
}

std::optional<ORVCSyncEntityReference>
ORVCAccountingSyncDataSourceAdaptor::transactionEntityReferenceForTransactionID(const QString& id, const Document&) const
{
    // Only the id is tested, without looking the transaction up, so a reference says nothing about
    // whether it exists.
    if (id.isNull())
        return std::nullopt;
    return ORVCSyncEntityReference(ORVCSyncAccountingTransaction::EntityTypeName, id);
}

std::shared_ptr<ORVCAccountingTransaction>
ORVCAccountingSyncDataSourceAdaptor::transactionForEntityReference(const std::optional<ORVCSyncEntityReference>& reference,
                                                                   const Document&) const
{
    // The type name is compared first, so that an id belonging to another kind of entity is not
    // looked up as a transaction.
    if (!reference || reference->entityTypeName() != ORVCSyncAccountingTransaction::EntityTypeName)
        return nullptr;
    return transactionForId(*m_accountingContext, reference->uniqueID());
}
