// Transaction records in: a record updates the live transaction of its id or makes one, its line
// items found or made by identifier, with their statements (of the same account only), security
// parts, prices, lots, sources (through one source cache per batch) and tags; line items the
// record no longer lists are deleted. Applied transactions keep their dates below the run's, so
// that they never count as local changes. The accounts touched wait with their running balances
// until the adaptor commits.

#include "Accounting/Core/Contexts/NSManagedObjectContext_UniqueBankID.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Import/ORVCAccountingLineItemSourceCache.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "Accounting/SyncAdaptor/Adaptor/ORVCAccountingSyncDataSourceAdaptor.h"
#include "Accounting/SyncAdaptor/Handlers/ORVCAccountingSyncHandlerSupport.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"
#include "SyncServices/Records/ORVCSyncValue.h"

#include <QHash>
#include <QSet>

namespace {

using TransactionRecord = std::shared_ptr<ORVCSyncAccountingTransaction>;
using LineRecord = std::shared_ptr<ORVCSyncAccountingLineItem>;
using SourceRecord = std::shared_ptr<ORVCSyncAccountingLineItemSource>;

// Values that are not line item records are dropped and the rest keep the record's order, which
// later decides the order of the transaction's line items.
QList<LineRecord> transactionUpdateLineRecords(const ORVCSyncAccountingTransaction& record)
{
    QList<LineRecord> lines;
    for (const QVariant& value : record.lineItems())
        if (auto line = std::dynamic_pointer_cast<ORVCSyncAccountingLineItem>(ORVCSyncValue::object(value)))
            lines.append(std::move(line));
    return lines;
}

QList<SourceRecord> transactionUpdateSourceRecords(const ORVCSyncAccountingLineItem& line)
{
    QList<SourceRecord> sources;
    for (const QVariant& value : line.lineItemSources())
        if (auto source = std::dynamic_pointer_cast<ORVCSyncAccountingLineItemSource>(ORVCSyncValue::object(value)))
            sources.append(std::move(source));
    return sources;
}

// A null account counts as not primary, so a line whose account reference cannot be resolved does
// not make a record applicable.
bool transactionUpdateIsPrimary(const std::shared_ptr<ORVCAccountingAccountBase>& account)
{
    return account && account->accountKind() == ORVCAccountKindBalanceSheet;
}

// A pointer alone is not enough: the batch's transactions are looked up once before the first
// record is applied, and an object can be deleted or leave its context while the pointer is still
// held.
bool transactionUpdateIsLive(const std::shared_ptr<ORVCAccountingTransaction>& transaction)
{
    return transaction && !transaction->isDeleted() && transaction->managedObjectContext();
}

// Puts the transaction's line items in the order of the record's lines. The model lists a
// transaction's lines by creation time, and a line a record brings is made at the time it is
// applied, so without this each device kept its own order of one list and sent it on. Lines out of
// order get a creation time a millisecond after the line before them; lines in order keep theirs.
void transactionUpdateOrderLineItems(ORVCAccountingTransaction& transaction, const QStringList& lineIDs)
{
    const QList<std::shared_ptr<ORVCAccountingLineItem>> ordered = transaction.orderedLineItems();
    QHash<QString, std::shared_ptr<ORVCAccountingLineItem>> byID;
    QStringList current;
    for (const auto& lineItem : ordered) {
        current.append(lineItem->uniqueID());
        byID.insert(lineItem->uniqueID(), lineItem);
    }
    QStringList wanted;
    // Ids the transaction does not hold are left out, and an id listed twice counts at its first
    // place, so every id in the list can be looked up in the hash below.
    for (const QString& id : lineIDs)
        if (byID.contains(id) && !wanted.contains(id))
            wanted.append(id);
    // A size difference means the transaction holds line items the record does not name. There is
    // no place to give those, so the order stays as it is.
    if (wanted.size() != current.size() || wanted == current)
        return;
    std::optional<orv::Date> previous;
    for (const QString& id : std::as_const(wanted)) {
        const auto& lineItem = byID[id];
        std::optional<orv::Date> time = lineItem->creationTime();
        // Example: the wanted order is A, B, C with times 10.000, 12.000 and 11.000. A and B stay,
        // and C becomes 12.001. A following D at 12.0005 is then also too early and becomes
        // 12.002. Equal times count as out of order, since they would leave the order open.
        if (previous && (!time || !(*previous < *time))) {
            time = previous->addingTimeInterval(0.001);
            orv::Error failure;
            if (!lineItem->setValueForKey(QVariant::fromValue(*time), QStringLiteral("pCreationTime"), &failure))
                ORVFLog("%1 %2: a line item could not take its place: %3", ORVCSyncAccountingTransaction::EntityTypeName,
                        transaction.uniqueID(), failure.debugDescription());
        }
        // The intended time is carried on even if the model refused it, so the lines that follow
        // are still placed after it.
        previous = time;
    }
}

QHash<QString, std::shared_ptr<ORVCAccountingTransaction>> transactionUpdatesOfObjects(const QHash<QString, orv::ManagedObjectRef>& objects)
{
    QHash<QString, std::shared_ptr<ORVCAccountingTransaction>> transactions;
    transactions.reserve(objects.size());
    for (auto it = objects.constBegin(); it != objects.constEnd(); ++it)
        if (auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(it.value()))
            transactions.insert(it.key(), std::move(transaction));
    return transactions;
}

} // namespace

// A first pass collects the ids of all records, lines and sources so that they can be read in
// bulk; a second pass applies the records one by one. A record that cannot be applied counts as
// done, so one bad record does not block the batch. False is returned when the model failed to
// delete something.
bool ORVCAccountingSyncDataSourceAdaptor::updateModelWithSyncTransactionEntities(const Entities& entities, const Document& document, bool,
                                                                                 const orv::Date& effectiveSyncDate,
                                                                                 ORVCAccountingContext& context, Entities* updated,
                                                                                 QStringList* postProcessIDs, orv::Error* error)
{
    QList<TransactionRecord> records;
    QStringList ids;
    QStringList lineIDs;
    QStringList sourceIdentifiers;
    QSet<QString> seenIdentifiers;
    for (const auto& entity : entities) {
        auto record = std::dynamic_pointer_cast<ORVCSyncAccountingTransaction>(entity);
        if (!record)
            continue;
        ids.append(record->uniqueID());
        for (const auto& line : transactionUpdateLineRecords(*record)) {
            lineIDs.append(line->identifier());
            for (const auto& source : transactionUpdateSourceRecords(*line))
                if (const QString identifier = source->sourceIdentifier(); !identifier.isEmpty() && !seenIdentifiers.contains(identifier)) {
                    // The set keeps each identifier once in the list while the list keeps the
                    // order of arrival. Empty identifiers are not looked up.
                    seenIdentifiers.insert(identifier);
                    sourceIdentifiers.append(identifier);
                }
        }
        records.append(std::move(record));
    }

    // One cache serves the whole batch, so a source placed by one record is seen as taken when a
    // later record brings the same one.
    ORVCAccountingLineItemSourceCache sourceCache(m_accountingContext);
    sourceCache.addSroucesWithSourceIdentifiers(sourceIdentifiers);
    // The batch's transactions and line items by id, each in one read: the transactions found are
    // updated, and the ids found free need no read of their own when their objects are made.
    auto& objects = *context.managedObjectContext();
    // Both scopes must live until the last record is applied, because new transactions and line
    // items are made inside the loop below.
    const ORVCFreeUniqueIDsScope transactionIDs(objects, ORVCAccountingTransaction::EntityName, ids);
    const ORVCFreeUniqueIDsScope lineItemIDs(objects, ORVCAccountingLineItem::EntityName, lineIDs);
    // If the bulk lookup did not take place, the transactions are fetched by id instead; the apply
    // step gets the same kind of map either way.
    const auto existing =
        transactionIDs.lookedUp() ? transactionUpdatesOfObjects(transactionIDs.found()) : transactionsForIDs(context, ids);
    const auto loaded = orvcSyncHandlerPrefetchLineItems(*context.managedObjectContext(), existing);

    bool ok = true;
    orv::Error failure;
    QStringList postProcess;
    // A failure does not stop the loop: the remaining records are still applied. If several fail,
    // the error handed back is that of the last one, as each overwrites the one before.
    for (const auto& record : std::as_const(records))
        if (!applyTransactionRecord(*record, existing.value(record->uniqueID()), document, effectiveSyncDate, context, sourceCache,
                                    postProcess, &failure))
            ok = false;
    if (!ok) {
        if (error)
            *error = failure;
        return false;
    }
    // Transactions send no corrected records back, so the list is emptied. Neither output is
    // touched when the batch failed.
    if (updated)
        updated->clear();
    if (postProcessIDs)
        *postProcessIDs = postProcess;
    return true;
}

// Applies one record in a fixed order: the transaction's own fields, its lines, removal of surplus
// lines, line order, then the end of editing. If the model refuses amounts, the method calls
// itself once with the state saved beforehand, and restoringFloor marks that second call. True
// covers applied, skipped and restored records alike; false means that a deletion failed.
bool ORVCAccountingSyncDataSourceAdaptor::applyTransactionRecord(
    const ORVCSyncAccountingTransaction& record, std::shared_ptr<ORVCAccountingTransaction> transaction, const Document& document,
    const orv::Date& effectiveSyncDate, ORVCAccountingContext& context, ORVCAccountingLineItemSourceCache& sourceCache,
    QStringList& postProcessIDs, orv::Error* error, const std::optional<orv::Date>& restoringFloor)
{
    const auto lines = transactionUpdateLineRecords(record);
    // A transaction that is no longer live is treated as absent, so the record makes a new one
    // under the same id.
    if (!transactionUpdateIsLive(transaction))
        transaction = nullptr;
    const auto type = accountingTransactionTypeFromSyncTransactionType(record.transactionType(), document);
    const auto currency = currencyForEntityReference(record.currency(), document);

    // The accounts of the record's lines; a record without a line in an account of this document
    // never applies: the model would not make such a transaction, and would delete an existing
    // one (a deletion every device would then take).
    QList<orv::ManagedObjectRef> accounts;
    QStringList lineIDs;
    bool hasPrimary = false;
    for (const auto& line : lines) {
        const auto account = accountBaseForEntityReference(line->account(), document);
        hasPrimary = hasPrimary || transactionUpdateIsPrimary(account);
        // An unresolved account is appended as null, so that accounts and lineIDs keep matching
        // index for index when both go to the insert.
        accounts.append(account);
        lineIDs.append(line->identifier());
    }
    if (!hasPrimary) {
        ORVFLog("Skipped %1 record %2: no line in an account of the document", ORVCSyncAccountingTransaction::EntityTypeName,
                record.uniqueID());
        return true;
    }

    std::optional<orv::Date> floor;
    // The transaction's own state, put back should the model refuse the record's amounts.
    std::shared_ptr<ORVCSyncAccountingTransaction> previous;
    const bool existed = transaction != nullptr;
    if (transaction) {
        // The date is read before editing starts, as the changes below may move it. On a restoring
        // call the floor comes from the first call, because by then the transaction's own date may
        // already have been moved by the refused record.
        floor = restoringFloor ? *restoringFloor : transaction->modificationDate().value_or(effectiveSyncDate);
        // The saved state is taken on the first call only. A restoring call has none to fall back
        // on, which limits the recursion to one level.
        if (!restoringFloor)
            previous = transactionRecord(*transaction, document, false);
        // Line items may leave these accounts; their balances wait for the commit too.
        for (const auto& lineItem : transaction->lineItems())
            registerAccountForEditingLineItems(lineItem->account());
    } else {
        // Only a new transaction needs both. An existing one keeps its own type or currency when
        // the record's reference cannot be resolved.
        if (!type || !currency) {
            ORVFLog("Skipped %1 record %2: its type or currency is not in the document", ORVCSyncAccountingTransaction::EntityTypeName,
                    record.uniqueID());
            return true;
        }
        for (const auto& account : std::as_const(accounts))
            registerAccountForEditingLineItems(account);
        orv::Error refused;
        transaction = insertNewTransactionOfType(context, type, record.date(), currency, record.uniqueID(), accounts, lineIDs, &refused);
        if (!transaction) {
            ORVFLog("Skipped %1 record %2: the model refused it: %3 %4", ORVCSyncAccountingTransaction::EntityTypeName, record.uniqueID(),
                    refused.domain(), refused.code());
            return true;
        }
        floor = effectiveSyncDate;
    }

    // From here to endEditing the transaction may be out of balance, as its lines change one at a
    // time. There must be no return in between, which is why a failed deletion below breaks out of
    // its loop instead.
    transaction->beginEditing();
    orv::Error refused;
    const auto logRefused = [&](const char* field) {
        ORVFLog("%1 %2: the record's %3 was not taken: %4 %5", ORVCSyncAccountingTransaction::EntityTypeName, record.uniqueID(),
                QString::fromUtf8(field), refused.domain(), refused.code());
    };
    // Each field stands alone: a refusal is logged and the next field is still tried. Type and
    // date have to be set before the lines, because the security parts read both from the
    // transaction.
    if (type && !transaction->setTransactionType(type, &refused))
        logRefused("type");
    if (currency && !transaction->setCurrency(currency, &refused))
        logRefused("currency");
    if (!transaction->setTitle(record.title(), &refused))
        logRefused("title");
    // A missing date leaves the present one, whereas the title and note are set as they come, so
    // empty values replace what was there.
    if (record.date() && !transaction->setDate(record.date(), &refused))
        logRefused("date");
    if (!transaction->setNote(record.note(), &refused))
        logRefused("note");
    if (!transaction->setAdjustment(record.adjustment(), &refused))
        logRefused("adjustment");
    const auto checkNumber = record.checkNumber();
    // Without a check number an invalid QVariant is passed, so the setter is called in both cases
    // and an old number is not silently kept.
    if (!transaction->setCheckNumber(checkNumber ? QVariant(qlonglong(*checkNumber)) : QVariant(), &refused))
        logRefused("check number");

    // Remembers where this record's entries begin, so that they can be cut off again if its
    // amounts are refused.
    const qsizetype postProcessCount = postProcessIDs.size();
    bool amountsTaken = true;
    QSet<ORVCAccountingLineItem*> surplus;
    // The list is copied before any line is made, so surplus can hold earlier lines only. It also
    // keeps the line items alive while the set refers to them by plain pointer.
    QList<std::shared_ptr<ORVCAccountingLineItem>> held = transaction->lineItems();
    for (const auto& lineItem : std::as_const(held))
        surplus.insert(lineItem.get());
    for (const auto& line : lines) {
        // The true lets a missing line item be made. With lines A and B held and a record listing
        // B and C, B is updated, C is made, and A stays in surplus and is deleted below.
        const auto lineItem = transaction->findLineItemWithID(line->identifier(), true);
        if (!lineItem)
            continue;
        surplus.remove(lineItem.get());
        if (!applyLineItemRecord(record, *line, lineItem, *transaction, document, context, sourceCache, postProcessIDs))
            amountsTaken = false;
    }

    bool ok = true;
    // Surplus lines go after the record's lines are in place, so the transaction is not stripped
    // of its old lines before it has the new ones.
    for (const auto& lineItem : std::as_const(held)) {
        if (!surplus.contains(lineItem.get()))
            continue;
        orv::Error failure;
        // The first refused deletion ends the loop and makes the record fail. Ordering is then
        // skipped, but editing is still ended below.
        if (!transaction->deleteLineItem(lineItem, &failure)) {
            if (error)
                *error = failure;
            ok = false;
            break;
        }
    }

    if (ok)
        transactionUpdateOrderLineItems(*transaction, lineIDs);

    // A transaction that does not balance keeps its attachment file: the transaction and its
    // attachment entry stay, so the file must too.
    if (transaction->endEditing())
        transaction->floorModifiedDateTo(floor);
    else
        ORVFLog("%1 %2: the applied transaction did not balance", ORVCSyncAccountingTransaction::EntityTypeName, record.uniqueID());
    // A restoring call ends here even if amounts were refused again, which stops the recursion. A
    // failed deletion also returns here, so that its error reaches the caller and is not hidden by
    // a restore.
    if (amountsTaken || restoringFloor || !ok)
        return ok;

    // The model refused amounts of the record: the transaction keeps its previous state (a new
    // one goes again), and the record is skipped.
    ORVFLog("Skipped %1 record %2: the model refused its amounts", ORVCSyncAccountingTransaction::EntityTypeName, record.uniqueID());
    // Drops the entries that the refused record's lots added; the restoring call adds those of the
    // saved state itself. If the list had 4 entries and the record added 2, it goes back to 4.
    postProcessIDs.resize(postProcessCount);
    // The saved record runs through the same path with the original floor, so that lines, sources
    // and tags are put back by the rules that changed them and the date does not move.
    if (previous)
        return applyTransactionRecord(*previous, transaction, document, effectiveSyncDate, context, sourceCache, postProcessIDs, error,
                                      floor);
    // Only a transaction made by this call is taken away again, and only if it is still there to
    // delete.
    if (existed || !transactionUpdateIsLive(transaction))
        return true;
    orv::Error failure;
    if (!deleteTransaction(context, transaction, &failure)) {
        if (error)
            *error = failure;
        return false;
    }
    return true;
}

// The result speaks of the amounts alone: they decide whether the whole record is rolled back. Any
// other refused value is logged and the line goes on with what the model kept. The account is set
// first because the statement and source steps below depend on it.
bool ORVCAccountingSyncDataSourceAdaptor::applyLineItemRecord(const ORVCSyncAccountingTransaction& record,
                                                              const ORVCSyncAccountingLineItem& line,
                                                              const std::shared_ptr<ORVCAccountingLineItem>& lineItem,
                                                              ORVCAccountingTransaction& transaction, const Document& document,
                                                              ORVCAccountingContext& context,
                                                              ORVCAccountingLineItemSourceCache& sourceCache, QStringList& postProcessIDs)
{
    orv::Error refused;
    const auto logRefused = [&](const char* field) {
        ORVFLog("%1 %2: a line item's %3 was not taken: %4 %5", ORVCSyncAccountingTransaction::EntityTypeName, record.uniqueID(),
                QString::fromUtf8(field), refused.domain(), refused.code());
    };

    const auto account = accountBaseForEntityReference(line.account(), document);
    // The new account is registered here; the accounts the transaction had before were registered
    // by the caller before its lines changed.
    registerAccountForEditingLineItems(account);
    lineItem->setAccount(account);
    if (!lineItem->setCleared(line.cleared(), &refused))
        logRefused("cleared flag");

    // There are three outcomes. A statement of the line's own account is set; a reference that
    // cannot be resolved, or that belongs to another account, leaves the present statement; and no
    // reference at all clears it.
    if (const auto reference = line.statement()) {
        const auto statement = statementForID(context, statementIDForStatementEntityReference(reference, document));
        if (statement && account && statement->account().get() == account.get() && !lineItem->setStatement(statement, &refused))
            logRefused("statement");
    } else if (!lineItem->setStatement(nullptr, &refused)) {
        logRefused("statement");
    }

    // A record without a security part leaves the one the line item has; nothing is removed here.
    if (const auto securityRecord = line.securityLineItem())
        applySecurityLineItemRecord(record, *securityRecord, *lineItem, transaction, document, context, postProcessIDs);

    // Amounts the line already has are not set again: the model would still mark its account for a
    // running-balance pass from the line's date, and a record that changes a memo or a title would
    // then cost a pass over the account's later line items at the commit.
    const bool amountsHeld = line.transacitonAmount() && line.accountAmount() && lineItem->transactionAmount() == line.transacitonAmount()
        && lineItem->accountAmount() == *line.accountAmount();
    // Example: the line holds -25 in both amounts and the record brings -25 twice with a new memo.
    // The amounts count as held and the setter is not called. If either amount is missing from the
    // record, the comparison fails and the model decides.
    const bool amountsTaken =
        amountsHeld || lineItem->setTransactionAmount(line.transacitonAmount(), std::nullopt, line.accountAmount(), &refused);
    if (!amountsTaken)
        ORVFLog("%1 %2: the model refused a line item's amounts: %3 %4", ORVCSyncAccountingTransaction::EntityTypeName, record.uniqueID(),
                refused.domain(), refused.code());

    // Sources are looked up per account, so they apply to lines in a balance sheet account only.
    // This step may take the line out of its account, after which its tags and memo are still
    // applied.
    if (transactionUpdateIsPrimary(lineItem->account()))
        applyLineItemSourceRecords(record, line, lineItem, sourceCache);

    // Tags arrive under the pair's remote id; the tag handler translates.
    QList<orv::ManagedObjectRef> unlisted = lineItem->tags();
    const ORVCSyncSet references = line.tags();
    for (const QVariant& value : references.members()) {
        if (!value.canConvert<ORVCSyncEntityReference>())
            continue;
        const auto tag = tagForEntityReference(value.value<ORVCSyncEntityReference>(), document);
        if (!tag)
            continue;
        if (!lineItem->addTag(tag, &refused))
            logRefused("tag");
        unlisted.removeIf([&](const orv::ManagedObjectRef& held) { return held.get() == tag.get(); });
    }
    for (const auto& tag : std::as_const(unlisted))
        if (!lineItem->removeTag(tag, &refused))
            logRefused("tag");

    if (!lineItem->setMemo(line.memo(), &refused))
        logRefused("memo");
    return amountsTaken;
}

// Fills the line's security part, then the price history, then the opening lots. The last two read
// the transaction's date and type, so the caller must have set these from the record first.
void ORVCAccountingSyncDataSourceAdaptor::applySecurityLineItemRecord(const ORVCSyncAccountingTransaction& record,
                                                                      const ORVCSyncAccountingSecurityLineItem& securityRecord,
                                                                      ORVCAccountingLineItem& lineItem,
                                                                      ORVCAccountingTransaction& transaction, const Document& document,
                                                                      ORVCAccountingContext& context, QStringList& postProcessIDs)
{
    const auto item = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem.findSecurityLineItemCreate(true));
    if (!item)
        return;
    const auto security = securityForId(context, securityIDForSecurityEntityReference(securityRecord.security(), document));
    item->setSecurity(security);
    item->setDistributionType(accountingSecurityDistributionTypeForSyncSecurityDistributionType(securityRecord.distributionType()));
    item->setIncome(securityRecord.income());
    item->setShares(securityRecord.shares(), std::nullopt, securityRecord.valueMultiplier(), securityRecord.commission(),
                    securityRecord.cost());

    // The price is read back after shares, commission and cost are set, so it reflects the values
    // of this record. It is entered only when there is a security to file it under and a date to
    // file it at.
    const auto price = item->pricePerShare();
    if (price && security && transaction.date()) {
        const auto extension = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(context);
        if (const auto history = extension ? extension->findSecurityPriceItemForId(security->uniqueID(), true) : nullptr)
            history->setSecurityPrice(0, std::nullopt, ORVCAccountingPriceValue(price), std::nullopt, std::nullopt, std::nullopt,
                                      std::nullopt, std::nullopt, *transaction.date());
    }

    const auto type = transaction.transactionType();
    // Only types that close a position have opening lots. For the others the method is reset to 0
    // and any lots in the record are ignored.
    if (!type || !type->closesSecurityPosition()) {
        item->setCostBasisMethod(0);
        return;
    }
    const qint64 method = accountingSecurityCostBasisMethodForSyncSecurityCostBasisMethod(securityRecord.costBasisMethod());
    // A method that converts to 0 leaves the item's present method and lots alone; it does not
    // clear them.
    if (method == 0)
        return;
    // The two lists run in parallel: entry i of shareCounts belongs to entry i of openings. A lot
    // without an opening item must therefore be skipped in both.
    QList<std::shared_ptr<ORVCAccountingSecurityLineItem>> openings;
    QList<orv::Decimal> shareCounts;
    for (const QVariant& value : securityRecord.openingLots()) {
        const auto lot = std::dynamic_pointer_cast<ORVCSyncAccountingSecurityLot>(ORVCSyncValue::object(value));
        if (!lot)
            continue;
        // Every lot, found or not, names the transaction for post-processing: its opening
        // transaction may arrive later in the same pull.
        postProcessIDs.append(record.uniqueID());
        const auto opening = transactionForEntityReference(lot->openingTransaction(), document);
        const auto main = opening ? opening->mainLineItem() : nullptr;
        const auto openingItem = main ? std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(main->securityLineItem()) : nullptr;
        if (!openingItem)
            continue;
        openings.append(openingItem);
        shareCounts.append(lot->shareCount().value_or(orv::Decimal()));
    }
    item->setCostBasisMethod(method);
    // The lots found so far are set now. If others were missing, the post-processing pass builds
    // the full list again and replaces this one.
    item->setSecurityOpeningLotsSecuirtyLineItmes(openings, shareCounts);
}

// Works in two passes. The first only looks for a source held by another line item that may not be
// displaced, and changes nothing but the incoming line's account if it finds one. The second
// moves, updates or adds the sources, so a line that has to give way has not taken some of them
// already.
void ORVCAccountingSyncDataSourceAdaptor::applyLineItemSourceRecords(const ORVCSyncAccountingTransaction& record,
                                                                     const ORVCSyncAccountingLineItem& line,
                                                                     const std::shared_ptr<ORVCAccountingLineItem>& lineItem,
                                                                     ORVCAccountingLineItemSourceCache& sourceCache)
{
    const auto sources = transactionUpdateSourceRecords(line);
    const auto account = lineItem->account();
    for (const auto& source : sources) {
        const auto held = sourceCache.lineItemSourceOfType(source->sourceType(), source->sourceIdentifier(), account);
        if (held && held->lineItem().get() != lineItem.get()
            && !shouldClearExistingLineItemWithSourceWhenSyncingWithDuplicateSource(held, *source, line, record)) {
            // The incoming line gives way: it leaves its account and takes none of the record's
            // sources.
            lineItem->setAccount(nullptr);
            return;
        }
    }

    QSet<QString> unlisted;
    // A line item is treated as having one source per type, so the type alone identifies what it
    // holds. Types still in the set at the end are not in the record and are removed.
    for (const auto& source : lineItem->lineItemSources())
        unlisted.insert(source->sourceType());
    for (const auto& source : sources) {
        const QString type = source->sourceType();
        unlisted.remove(type);
        if (const auto held = sourceCache.lineItemSourceOfType(type, source->sourceIdentifier(), account);
            held && held->lineItem().get() != lineItem.get()) {
            // The duplicate's line item leaves its account; the incoming line item takes the source.
            sourceCache.removeLineItemSource(held);
            if (const auto other = held->lineItem()) {
                // The other line's account has to be registered before it is cleared, since
                // afterwards the line no longer tells which balance is affected.
                registerAccountForEditingLineItems(other->account());
                other->setAccount(nullptr);
            }
        }
        orv::Error refused;
        auto kept = lineItem->sourceForType(type);
        // An existing source of this type is updated in place and keeps its match type, which is
        // passed only when a source is made. If the update is refused, the permanent flag is not
        // tried.
        if (kept) {
            if (!kept->updateSourceWithIdentifier(source->sourceIdentifier(), source->date(), source->amount(), source->details(), &refused)
                || !kept->setPermanent(source->permanentFlag().value_or(false), &refused))
                ORVFLog("%1 %2: a source was not updated: %3 %4", ORVCSyncAccountingTransaction::EntityTypeName, record.uniqueID(),
                        refused.domain(), refused.code());
        } else {
            kept = lineItem->insertNewSourceForType(type, source->sourceIdentifier(), source->date(), source->amount(), source->details(),
                                                    quint64(source->matchType().value_or(0)), source->permanentFlag().value_or(false));
            if (!kept)
                continue;
        }
        if (!kept->setSourceTime(source->sourceTime(), &refused))
            ORVFLog("%1 %2: a source time was not taken: %3 %4", ORVCSyncAccountingTransaction::EntityTypeName, record.uniqueID(),
                    refused.domain(), refused.code());
        // Entering the source in the cache lets the next record with the same identifier find this
        // line item as its holder.
        sourceCache.addLineItemSource(kept);
    }
    for (const QString& type : std::as_const(unlisted))
        lineItem->removeSourceForType(type);
}

// The rule for duplicates: with true the incoming line takes the source and the line that held it
// leaves its account. Returning false would reverse this and make the incoming line give way.
bool ORVCAccountingSyncDataSourceAdaptor::shouldClearExistingLineItemWithSourceWhenSyncingWithDuplicateSource(
    const std::shared_ptr<ORVCAccountingLineItemSource>&, const ORVCSyncAccountingLineItemSource&, const ORVCSyncAccountingLineItem&,
    const ORVCSyncAccountingTransaction&) const
{
    return true;
}

// Sets the opening lots once more, when opening transactions that came after their closing
// transaction can be found. The whole list is handed over again, so a repeated run does not add
// lots twice. Whatever cannot be found is skipped, and the call reports success.
bool ORVCAccountingSyncDataSourceAdaptor::postProcessModelWithSyncTransactionEntities(const Entities& entities, const Document& document,
                                                                                      const orv::Date&, ORVCAccountingContext& context,
                                                                                      orv::Error*)
{
    QStringList ids;
    for (const auto& entity : entities)
        ids.append(entity->uniqueID());
    const auto transactions = transactionsForIDs(context, ids);
    for (const auto& entity : entities) {
        const auto record = std::dynamic_pointer_cast<ORVCSyncAccountingTransaction>(entity);
        const auto transaction = record ? transactions.value(record->uniqueID()) : nullptr;
        // A record may have been skipped or its transaction removed since, so there may be nothing
        // left to process.
        if (!transactionUpdateIsLive(transaction))
            continue;
        const auto type = transaction->transactionType();
        if (!type || !type->closesSecurityPosition())
            continue;
        // Read before the lots are set, so that this pass can put the date back and the
        // transaction does not look locally changed.
        const auto floor = transaction->modificationDate();
        for (const auto& line : transactionUpdateLineRecords(*record)) {
            const auto securityRecord = line->securityLineItem();
            const qint64 method =
                securityRecord ? accountingSecurityCostBasisMethodForSyncSecurityCostBasisMethod(securityRecord->costBasisMethod()) : 0;
            // With false nothing is made in this pass: a line item or security part that the first
            // pass did not leave behind is passed over.
            const auto lineItem = method != 0 ? transaction->findLineItemWithID(line->identifier(), false) : nullptr;
            const auto item =
                lineItem ? std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->findSecurityLineItemCreate(false)) : nullptr;
            if (!item)
                continue;
            QList<std::shared_ptr<ORVCAccountingSecurityLineItem>> openings;
            QList<orv::Decimal> shareCounts;
            for (const QVariant& value : securityRecord->openingLots()) {
                const auto lot = std::dynamic_pointer_cast<ORVCSyncAccountingSecurityLot>(ORVCSyncValue::object(value));
                const auto opening = lot ? transactionForEntityReference(lot->openingTransaction(), document) : nullptr;
                const auto main = opening ? opening->mainLineItem() : nullptr;
                const auto openingItem =
                    main ? std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(main->securityLineItem()) : nullptr;
                // An opening that is still missing is left out together with its share count,
                // which keeps the two lists in step.
                if (!openingItem)
                    continue;
                openings.append(openingItem);
                shareCounts.append(lot->shareCount().value_or(orv::Decimal()));
            }
            // Registered before the lots change, so that the account's balance waits for the
            // commit here too.
            registerAccountForEditingLineItems(lineItem->account());
            item->setCostBasisMethod(method);
            item->setSecurityOpeningLotsSecuirtyLineItmes(openings, shareCounts);
        }
        transaction->floorModifiedDateTo(floor);
    }
    return true;
}
