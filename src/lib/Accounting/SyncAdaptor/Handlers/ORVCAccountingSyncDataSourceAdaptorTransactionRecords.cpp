// Transaction records out: a transaction with its line items, their security parts and opening
// lots, their sources and their tags as one record. Only transactions with a line in a primary
// account travel; a transaction of one line is padded to two (in the model too), as every peer
// expects a transaction to have two sides.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLot.h"
#include "Accounting/SyncAdaptor/Adaptor/ORVCAccountingSyncDataSourceAdaptor.h"
#include "Accounting/SyncAdaptor/Handlers/ORVCAccountingSyncHandlerSupport.h"
#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"
#include "SyncServices/Records/ORVCSyncValue.h"
#include "platform/store/ManagedObjectContext.h"

namespace {

// Looks for one line whose account is of the balance sheet kind; lines without an account are
// passed over. A transaction with no lines gives false, which the padding in transactionRecord
// relies on.
bool transactionHasPrimaryAccountLine(const ORVCAccountingTransaction& transaction)
{
    for (const auto& lineItem : transaction.orderedLineItems()) {
        const auto account = lineItem->account();
        if (account && account->accountKind() == ORVCAccountKindBalanceSheet)
            return true;
    }
    return false;
}

// Copies one source field by field. The caller has already dropped null sources and those with an
// empty type, so neither is checked here.
std::shared_ptr<ORVCSyncAccountingLineItemSource> transactionSourceRecord(const ORVCAccountingLineItemSource& source)
{
    auto record = std::make_shared<ORVCSyncAccountingLineItemSource>();
    record->setSourceType(source.sourceType());
    record->setSourceIdentifier(source.sourceIdentifier());
    record->setSourceTime(source.sourceTime());
    record->setDate(source.date());
    record->setAmount(source.amount());
    record->setDetails(source.details());
    record->setPermanentFlag(source.permanent());
    record->setMatchType(qint64(source.matchType()));
    return record;
}

// Reads the objects the transactions' records name besides their line items, one read per
// relationship, and returns them (to be held while the records are built).
QList<orv::ManagedObjectRef>
transactionRecordsPrefetchNamedObjects(orv::ManagedObjectContext& context,
                                       const QHash<QString, std::shared_ptr<ORVCAccountingTransaction>>& transactions)
{
    QList<orv::ManagedObjectRef> objects;
    objects.reserve(transactions.size());
    for (const auto& transaction : transactions)
        if (transaction)
            objects.append(transaction);
    // The relationships are named by strings, so a renamed one is not caught when compiling. The
    // dotted names lead through the line items, which the caller loads just before this call.
    return context.prefetchRelationships(objects,
                                         {QStringLiteral("pCurrency"), QStringLiteral("pTransactionType"),
                                          QStringLiteral("lineItems.pAccount"), QStringLiteral("lineItems.pStatement"),
                                          QStringLiteral("lineItems.pSecurityLineItem")});
}

} // namespace

std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncTransactionEntityIDsAddedAfterDate(const Document& document,
                                                                                                            const OptionalDate& date,
                                                                                                            ORVCAccountingContext&,
                                                                                                            orv::Error*)
{
    // The ids come from the document's own records of creation, not from the accounting context.
    // No document, or no answer from it, becomes an empty list, so the result is never nullopt.
    return document ? document->uniqueIDsCreatedAfter(ORVCAccountingTransaction::EntityName, date).value_or(QStringList()) : QStringList();
}

std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncTransactionEntityIDsModifiedAfterDate(const Document& document,
                                                                                                               const OptionalDate& date,
                                                                                                               ORVCAccountingContext&,
                                                                                                               orv::Error*)
{
    // Same fallback as for added ids: a missing document or answer reads as nothing modified.
    return document ? document->uniqueIDsModifiedAfter(ORVCAccountingTransaction::EntityName, date).value_or(QStringList()) : QStringList();
}

// Builds the records for the asked ids. An id without a transaction, or whose transaction yields
// no record, is left out of the map, so the result can hold fewer entries than were asked for.
std::optional<ORVCSyncEngineDataSource::EntityMap>
ORVCAccountingSyncDataSourceAdaptor::fetchSyncTransactionEntitiesWithIDs(const QStringList& ids, const Document& document,
                                                                         ORVCAccountingContext& context, orv::Error*)
{
    EntityMap records;
    records.reserve(ids.size());
    const auto transactions = transactionsForIDs(context, ids);
    // Neither this result nor the next one is read again, but both must stay in scope until the
    // loop ends. Dropping them as unused would let go of the objects the loop depends on.
    const auto loaded = orvcSyncHandlerPrefetchLineItems(*context.managedObjectContext(), transactions);
    // The accounts, currencies, types, statements and security parts the records name, read
    // together and held while the records are built: the context keeps objects only weakly, so
    // each line's account (and each transaction's currency) was read again from the store.
    const auto named = transactionRecordsPrefetchNamedObjects(*context.managedObjectContext(), transactions);
    for (const QString& id : ids)
        if (const auto transaction = transactions.value(id))
            if (auto record = transactionRecord(*transaction, document))
                records.insert(id, std::move(record));
    return records;
}

// Builds the record in one of two modes. With toSend, a transaction can be turned down with null
// and its lines may be padded in the model. Without it, the model is not padded and a record
// always comes back, even if the type has no counterpart and the specification is null.
std::shared_ptr<ORVCSyncAccountingTransaction>
ORVCAccountingSyncDataSourceAdaptor::transactionRecord(ORVCAccountingTransaction& transaction, const Document& document, bool toSend) const
{
    if (toSend && !transactionHasPrimaryAccountLine(transaction))
        return nullptr;
    // Must follow the primary account check: a transaction with no lines has already left there,
    // so one line becomes two and no more than one is ever added.
    while (toSend && transaction.orderedLineItems().size() < 2)
        transaction.insertNewLineItem();
    const auto type = transaction.transactionType();
    const auto specification = syncTransactionTypeFromAccountingTransactionType(type, document);
    // A missing type and a base type without a sync counterpart both give a null specification,
    // and such a transaction is not sent.
    if (toSend && !specification)
        return nullptr;
    auto record = std::make_shared<ORVCSyncAccountingTransaction>(transaction.uniqueID());
    const auto currency = transaction.currency();
    record->setCurrency(currency ? currencyEntityReferenceForCurrencyID(currency->uniqueID(), document) : std::nullopt);
    record->setTransactionType(specification);
    record->setTitle(transaction.title());
    record->setNote(transaction.note());
    record->setDate(transaction.date());
    record->setAdjustment(transaction.adjustment());
    const auto checkNumber = transaction.checkNumber();
    // Zero counts as no check number: 0 is written as absent, while 1042 is written as 1042.
    record->setCheckNumber(checkNumber && *checkNumber != 0 ? checkNumber : std::nullopt);
    QVariantList lineItems;
    // Whether the type closes a position is settled here once per transaction and handed down, as
    // the security part needs it to decide about lots. Without a type it counts as not closing.
    for (const auto& lineItem : transaction.orderedLineItems())
        lineItems.append(ORVCSyncValue::fromObject(lineItemRecord(*lineItem, type && type->closesSecurityPosition(), document)));
    record->setLineItems(lineItems);
    return record;
}

// Builds the record of one line. A missing account or statement is written as an explicit nullopt,
// while the security part, sources and tags are set only if the line has them.
std::shared_ptr<ORVCSyncAccountingLineItem> ORVCAccountingSyncDataSourceAdaptor::lineItemRecord(const ORVCAccountingLineItem& lineItem,
                                                                                                bool closesPosition,
                                                                                                const Document& document) const
{
    auto record = std::make_shared<ORVCSyncAccountingLineItem>();
    // Reprocessing finds the stored line again by this identifier, so it has to be the line's own
    // unique id.
    record->setIdentifier(lineItem.uniqueID());
    const auto account = lineItem.account();
    record->setAccount(account ? accountEntityReferenceForAccountBaseID(account->uniqueId(), document) : std::nullopt);
    record->setTransacitonAmount(lineItem.transactionAmount());
    record->setAccountAmount(lineItem.accountAmount());
    record->setMemo(lineItem.memo());
    record->setCleared(lineItem.cleared());
    const auto statement = std::dynamic_pointer_cast<ORVCAccountingStatement>(lineItem.statement());
    record->setStatement(statement
                             ? std::optional(ORVCSyncEntityReference(ORVCSyncAccountingStatement::EntityTypeName, statement->uniqueID()))
                             : std::nullopt);

    // The lookup is called through a const_cast because the line is const here. It passes false
    // for creation, so that building a record does not add a security part; a null result leaves
    // that part of the record unset.
    const auto security = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(
        const_cast<ORVCAccountingLineItem&>(lineItem).findSecurityLineItemCreate(false));
    if (security)
        record->setSecurityLineItem(securityLineItemRecord(*security, closesPosition, document));

    const auto sources = lineItem.lineItemSources();
    // A line without sources leaves the property unset, but one whose sources are all filtered out
    // gets an empty list. With two sources, one of them with an empty type, the list holds one.
    if (!sources.isEmpty()) {
        QVariantList list;
        for (const auto& source : sources)
            if (source && !source->sourceType().isEmpty())
                list.append(ORVCSyncValue::fromObject(transactionSourceRecord(*source)));
        record->setLineItemSources(list);
    }

    const auto tags = lineItem.tags();
    if (!tags.isEmpty()) {
        ORVCSyncSet references;
        // Tags travel as references, not as full records, and a tag with an empty name is left
        // out. As with sources, the set can end up empty but is still written.
        for (const auto& object : tags) {
            const auto tag = std::dynamic_pointer_cast<ORVCAccountingTag>(object);
            if (tag && !tag->name().isEmpty())
                references.insert(QVariant::fromValue(*tagEntityReferenceForTagID(tag->uniqueID(), document)));
        }
        record->setTags(references);
    }
    return record;
}

// Writes the security part of a line, with three outcomes for cost basis. A line that does not
// close a position gets method 0 and no lots; a closing one with method 0 leaves both unset; any
// other closing line gets its method and its list of opening lots.
std::shared_ptr<ORVCSyncAccountingSecurityLineItem>
ORVCAccountingSyncDataSourceAdaptor::securityLineItemRecord(const ORVCAccountingSecurityLineItem& security, bool closesPosition,
                                                            const Document& document) const
{
    auto record = std::make_shared<ORVCSyncAccountingSecurityLineItem>();
    const auto held = security.security();
    record->setSecurity(held ? securityEntityReferenceForSecurityID(held->uniqueID(), document) : std::nullopt);
    record->setValueMultiplier(security.priceMultiplier());
    record->setShares(security.shares());
    record->setCost(security.amountValue());
    record->setCommission(security.commission());
    record->setIncome(security.income());
    // Zero means the model's distribution type has no counterpart, and the property then stays
    // unset. The numbers are converted, not copied: a model type 2 is written as 3.
    if (const quint64 distribution = syncSecurityDistributionTypeForAccountingSecurityDistributionType(security.distributionType()))
        record->setDistributionType(distribution);
    if (!closesPosition) {
        record->setCostBasisMethod(0);
        return record;
    }
    if (security.costBasisMethod() == 0)
        return record;
    QVariantList lots;
    for (const auto& lot : security.securityOpeningLots()) {
        // A lot is traced back to its opening transaction through the security part and its line.
        // If a link is missing the lot is dropped, so three lots with one broken chain give two
        // lot records, each with its own share count unchanged.
        const auto opening = lot ? lot->openSecurityLineItem() : nullptr;
        const auto openingLine = opening ? opening->lineItem() : nullptr;
        const auto openingTransaction = openingLine ? openingLine->transaction() : nullptr;
        if (!openingTransaction)
            continue;
        auto lotRecord = std::make_shared<ORVCSyncAccountingSecurityLot>();
        lotRecord->setShareCount(lot->shareCount());
        // The reference names the whole opening transaction, not the line in it that opened the
        // lot.
        lotRecord->setOpeningTransaction(transactionEntityReferenceForTransactionID(openingTransaction->uniqueID(), document));
        lots.append(ORVCSyncValue::fromObject(lotRecord));
    }
    // The conversion lets 1 to 3 through and turns other numbers into 0; the lots are written in
    // either case.
    record->setCostBasisMethod(syncSecurityCostBasisMethodForAccountingSecurityCostBasisMethod(security.costBasisMethod()));
    record->setOpeningLots(lots);
    return record;
}
