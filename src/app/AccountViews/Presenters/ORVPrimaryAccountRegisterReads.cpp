/*
 * Serves register tables with model reads and makes the copies of a paste, each as one block on
 * the context's queue that the caller waits for. Inside a block, a return leaves only the block;
 * the result declared outside it then keeps its starting value, which is how a missing account or
 * a failed copy is reported. Line items are addressed either by pointer or by unique id, and ids
 * that no longer resolve are skipped. Drops use several of these reads: what is dragged, whether a
 * merge is offered, which neighbouring rows share a day, and what was moved.
 */
#include "AccountViews/Presenters/ORVPrimaryAccountRegisterReads.h"

#include "AccountViews/Presenters/ORVAccountAmounts.h"

#include "Settings/Public/ORVCAccountingLineItem_Export.h"
#include "TransactionEntry/Public/ORVLineItemDescriptor.h"
#include "TransactionEntry/Public/ORVLineItemTableEdits.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingRegisterFetch.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "platform/store/ManagedObjectContext.h"

namespace ORVPrimaryAccountRegisterReads {

namespace {

// Runs `read` on the context's queue, in place without a context.
template <typename Read>
void readIn(const std::shared_ptr<ORVCAccountingContext>& context, Read&& read)
{
    // The in-place branch serves reads that need nothing from the context itself, only the line
    // items they are given.
    if (context)
        context->performBlockAndWait(read);
    else
        read();
}

std::optional<orv::Date> dayOf(const std::shared_ptr<ORVCAccountingLineItem>& lineItem)
{
    // None for a null line item, for one without a transaction and for a transaction without a
    // date. It touches the model, so it is called from within the blocks below.
    return lineItem && lineItem->transaction() ? lineItem->transaction()->date() : std::nullopt;
}

} // namespace

QStringList uniqueIDs(const std::shared_ptr<ORVCAccountingContext>& context, const LineItems& lineItems)
{
    QStringList ids;
    readIn(context, [&] {
        for (const auto& lineItem : lineItems)
            if (lineItem)
                ids << lineItem->uniqueID();
    });
    return ids;
}

QString uniqueID(const std::shared_ptr<ORVCAccountingContext>& context, const std::shared_ptr<ORVCAccountingLineItem>& lineItem)
{
    QString id;
    readIn(context, [&] { id = lineItem ? lineItem->uniqueID() : QString(); });
    return id;
}

std::optional<orv::Date> transactionDay(const std::shared_ptr<ORVCAccountingContext>& context,
                                        const std::shared_ptr<ORVCAccountingLineItem>& lineItem)
{
    std::optional<orv::Date> day;
    readIn(context, [&] { day = dayOf(lineItem); });
    return day;
}

LineItems lineItemsWithIDs(const std::shared_ptr<ORVCAccountingContext>& context, const QStringList& ids)
{
    LineItems found;
    if (!context)
        return found;
    context->performBlockAndWait([&] {
        for (const QString& id : ids)
            if (const auto lineItem = lineItemForId(*context, id))
                found << lineItem;
    });
    return found;
}

orv::Calendar calendar(const std::shared_ptr<ORVCAccountingContext>& context)
{
    orv::Calendar read;
    if (context)
        context->performBlockAndWait([&] { read = context->contextCalendar(); });
    return read;
}

std::optional<Selection> readSelection(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID,
                                       const LineItems& selection, std::optional<qint64> shownCount, bool deletedIsGone)
{
    std::optional<Selection> read;
    if (!context)
        return read;
    context->performBlockAndWait([&] {
        const auto account = context->primaryAccountForId(accountID);
        // With deletedIsGone false, a deleted account that is still found is read like any other.
        if (!account || (deletedIsGone && account->isDeleted()))
            return;
        // From here on a result exists, so an empty selection returns empty ids and an empty text,
        // which differs from the none returned for a missing account.
        read.emplace();
        for (const auto& lineItem : selection)
            if (lineItem)
                read->ids << lineItem->uniqueID();
        if (!selection.isEmpty())
            read->totalText = orvSelectedLineItemsTotalText(selection, *account, shownCount);
    });
    return read;
}

// ---- The asset register ----

AssetRows readAssetRegister(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID,
                            const std::optional<QStringList>& idsToSelect)
{
    AssetRows read;
    if (!context)
        return read;
    context->performBlockAndWait([&] {
        const auto account = accountID.isEmpty() ? nullptr : context->primaryAccountForId(accountID);
        // The register fetch: the rows hold their transactions and currencies while shown.
        std::optional<ORVCAccountingRegisterRows> fetched;
        // For a missing or deleted account nothing is fetched and held stays null. An account that
        // is there but has no rows has held set and an empty list, so held tells the two apart.
        if (account && !account->isDeleted())
            fetched = orvcFetchRegisterRows(*account, *context->managedObjectContext(), {});
        if (fetched) {
            // The list is copied before the fetched rows are moved into held; in the other order
            // it would be read from a moved-from object.
            read.lineItems = fetched->lineItems;
            read.held = std::make_shared<const ORVCAccountingRegisterRows>(std::move(*fetched));
        }
        if (idsToSelect)
            for (const QString& id : *idsToSelect)
                if (const auto lineItem = lineItemForId(*context, id))
                    read.toSelect.append(lineItem);
    });
    return read;
}

std::optional<QStringList> insertCopies(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID,
                                        const QList<std::shared_ptr<ORVLineItemDescriptor>>& descriptors)
{
    std::optional<QStringList> ids;
    if (!context)
        return ids;
    context->performBlockAndWait([&] {
        const auto account = context->primaryAccountForId(accountID);
        if (!account || account->isDeleted())
            return;
        // One recompute of the running balances for every copy.
        ORVLineItemTableBalanceHold hold;
        hold.hold(account);
        // Ids are collected here and handed over only after the last copy succeeded. With three
        // descriptors of which the second fails, the caller gets none, not a list of one id. An
        // empty list of descriptors gives an empty list, not none.
        QStringList made;
        for (const auto& descriptor : descriptors) {
            const auto copy = descriptor ? descriptor->duplicateLineItemInAccount(account) : nullptr;
            if (!copy)
                return; // the first copy that cannot be made ends the paste
            made << copy->uniqueID();
        }
        ids = made;
    });
    return ids;
}

Drag readDrag(const std::shared_ptr<ORVCAccountingContext>& context, const QList<std::shared_ptr<ORVLineItemDescriptor>>& descriptors)
{
    Drag drag;
    // Also guards the call to first() below. The drag returned here still says oneDay, so that
    // flag means something only together with a line item.
    if (!context || descriptors.isEmpty())
        return drag;
    context->performBlockAndWait([&] {
        drag.calendar = context->contextCalendar();
        for (const auto& descriptor : descriptors) {
            // Resolving stops at the first line item found, but the loop runs on because every
            // description's day has to be compared.
            if (!drag.lineItem)
                drag.lineItem = descriptor->resolveLineItemInContext(*context, false);
            // A result of 0 means the same day. Comparing each one with the first is enough: days
            // 3, 3, 4 clear the flag at the third, and nothing sets it again. The days come from
            // the descriptions, so those that do not resolve count too.
            if (orvfDateOnSameDayAsDate(drag.calendar, descriptor->transactionDate(), descriptors.first()->transactionDate()) != 0)
                drag.oneDay = false;
        }
    });
    return drag;
}

bool offersMerge(const std::shared_ptr<ORVCAccountingContext>& context, const std::shared_ptr<ORVCAccountingLineItem>& dragged,
                 const std::shared_ptr<ORVCAccountingLineItem>& target)
{
    bool offers = false;
    if (!context || !dragged || !target)
        return offers;
    context->performBlockAndWait([&] {
        for (const QString& type : ORVCAccountingLineItemSource::registeredImportSourceTypes().value_or(QStringList())) {
            // Differs when one side has a source of this type and the other has none. If the
            // dragged item has only type A and the target only type B, they already differ at A
            // and a merge is offered; if both have A and neither has B, it is not. Without
            // registered types the answer is no.
            if (bool(dragged->sourceForType(type)) != bool(target->sourceForType(type))) {
                offers = true;
                return;
            }
        }
    });
    return offers;
}

DayRun dayRunAround(const std::shared_ptr<ORVCAccountingContext>& context, const LineItems& section,
                    const std::shared_ptr<ORVCAccountingLineItem>& lineItem, const orv::Calendar& calendar)
{
    DayRun run;
    // Matches by pointer, so the very same object must be in the section; another object with the
    // same id is not found, and the run stays at -1, -1.
    const qsizetype at = section.indexOf(lineItem);
    if (!context || at < 0)
        return run;
    context->performBlockAndWait([&] {
        const auto day = dayOf(lineItem);
        const auto sameDay = [&](qsizetype index) { return orvfDateOnSameDayAsDate(calendar, dayOf(section.at(index)), day) == 0; };
        run.first = at;
        // The index is tested before sameDay, which reads the section at that position. For days
        // 5, 6, 6, 6, 7 and the line item at index 2, first moves to 1 and pastLast to 4, giving
        // the three rows [1, 4). Only adjacent rows count: the same day further off, behind
        // another day, is not reached.
        while (run.first > 0 && sameDay(run.first - 1))
            --run.first;
        run.pastLast = at + 1;
        while (run.pastLast < section.size() && sameDay(run.pastLast))
            ++run.pastLast;
    });
    return run;
}

Moved readMoved(const std::shared_ptr<ORVCAccountingContext>& context, const QList<std::shared_ptr<ORVLineItemDescriptor>>& descriptors)
{
    Moved moved;
    if (!context)
        return moved;
    context->performBlockAndWait([&] {
        moved.calendar = context->contextCalendar();
        for (const auto& descriptor : descriptors) {
            if (const auto lineItem = descriptor->resolveLineItemInContext(*context, false)) {
                // Tested before the id is appended, which is what marks the first line item found.
                // If the first description does not resolve, the day comes from the next one that
                // does.
                if (moved.ids.isEmpty())
                    moved.firstDay = dayOf(lineItem);
                moved.ids << lineItem->uniqueID();
            }
        }
    });
    return moved;
}

QString mergeTitle(const std::shared_ptr<ORVCAccountingContext>& context, const QString& lineItemID)
{
    QString title;
    if (!context)
        return title;
    context->performBlockAndWait([&] {
        if (const auto lineItem = lineItemForId(*context, lineItemID))
            title = displayTitle(*lineItem).value_or(QString());
    });
    return title;
}

} // namespace ORVPrimaryAccountRegisterReads
