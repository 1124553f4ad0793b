/*
 * Reads an account's rows on the context's queue, either through a paged register or as one whole
 * fetch. A reload decides between the two: it opens the paged register and leaves the rows to be
 * asked for by place, or closes it and passes all rows through filter, search and grouping in that
 * order. The caller's paged register is the state that lasts between calls, so the functions that
 * read by place, or read its whole account, depend on an earlier reload having opened it. The
 * remaining functions look up, copy or export line items under the same queue rule.
 */
#include "AccountViews/Presenters/ORVPrimaryAccountTransactionListReads.h"

#include "AccountViews/Presenters/ORVPagedAccountRegister.h"
#include "AccountViews/Presenters/ORVPrimaryAccountFilters.h"
#include "Shell/Public/ORVApplicationLogCategory.h"
#include "TransactionEntry/Public/ORVLineItemDescriptor.h"
#include "TransactionEntry/Public/ORVLineItemTableEdits.h"
#include "TransactionEntry/Public/ORVLineItemTabularRows.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingRegisterFetch.h"
#include "Accounting/Core/Model/Search/ORVCAccountingTransactionSearchTerms.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "platform/store/ManagedObjectContext.h"

#include <QSet>

#include <algorithm>

namespace ORVPrimaryAccountRegisterGrouping {

// Subtracts exactly 24 hours, not a calendar day: Tuesday 15:00 gives Monday 15:00, and across a
// daylight saving change the clock time differs by an hour.
orv::Date dateForImportBadging(orv::Date now)
{
    return now.addingTimeInterval(-86400);
}

bool isEmphasized(quint64 attributes, bool inStatement, bool cleared)
{
    // One of the three bits is enough. They are relative to the mark date the attributes were
    // computed with, so the caller has to pass attributes made with the mark from
    // dateForImportBadging.
    const bool recentMatch = attributes
        & (ORVCLineItemAttributeMatchType1SinceMark | ORVCLineItemAttributeMatchType2SinceMark | ORVCLineItemAttributeMatchType3SinceMark);
    // Both halves are needed. A cleared row with the imported bit and the type 2 bit is new; the
    // same row with only the imported bit was matched before the mark and is not.
    const bool isNew = (attributes & ORVCLineItemAttributeImported) && recentMatch;
    if (!inStatement && !cleared)
        return true;
    return isNew;
}

} // namespace ORVPrimaryAccountRegisterGrouping

namespace ORVPrimaryAccountTransactionListReads {

namespace {

// The rows whose transactions match the search text in the account.
LineItems searched(const LineItems& shown, const QString& account, const QString& search)
{
    // The account is part of the specification as well as the text, so the predicate tests a
    // transaction against both.
    ORVCAccountingTransactionSearchSpecification specification;
    specification.setAccountIDs({account});
    specification.setText(search);
    const auto predicate = specification.predicate();
    // No predicate means there is nothing to test by, so the rows stay as they are instead of all
    // vanishing.
    if (!predicate)
        return shown;
    // The test is made on the transaction and not on the row. Two rows of one matching transaction
    // are therefore both kept, and a row without a transaction is dropped. The order of the input
    // is preserved.
    LineItems found;
    for (const auto& lineItem : shown)
        if (lineItem->transaction()
            && predicate->evaluateWithObject(
                orv::variantFromObject(std::static_pointer_cast<orv::KeyValueCoding>(lineItem->transaction()))))
            found.append(lineItem);
    return found;
}

// The rows the resolve grouping emphasizes (newly imported or unresolved), in order; the others go
// to `other`.
LineItems emphasizedRows(const LineItems& shown, const orv::Date& now, LineItems* other)
{
    // Computed once, so all rows of a reload are judged against the same moment.
    const orv::Date mark = ORVPrimaryAccountRegisterGrouping::dateForImportBadging(now);
    LineItems newer;
    for (const auto& lineItem : shown) {
        // An uncleared row outside statements is emphasized whatever its imports say.
        const bool inStatement = bool(lineItem->statement());
        const bool cleared = lineItem->cleared();
        // The first test repeats the rule inside isEmphasized so that the attributes, which depend
        // on the row's imports, are not worked out for rows whose answer is already known. The two
        // places must stay in step.
        const bool emphasize = (!inStatement && !cleared)
            || ORVPrimaryAccountRegisterGrouping::isEmphasized(lineItem->attributesUsingMarkDate(mark), inStatement, cleared);
        (emphasize ? newer : *other).append(lineItem);
    }
    return newer;
}

// The line items of the remembered selection and of the splits to expand. Those among the rows
// just read (`read`) are taken from them; only the others are looked up one by one (a bulk edit
// remembers thousands, each a read of its own).
void lookUpRemembered(const ReloadRequest& request, Reloaded& reloaded, const LineItems& read = {})
{
    // Stays empty when nothing is remembered, which spares indexing a large register for no
    // lookups. A missing list and an empty list both count as zero.
    QHash<QString, std::shared_ptr<ORVCAccountingLineItem>> byId;
    const qsizetype remembered =
        (request.idsToSelect ? request.idsToSelect->size() : 0) + (request.idsToExpand ? request.idsToExpand->size() : 0);
    if (remembered > 0) {
        byId.reserve(read.size());
        for (const auto& lineItem : read)
            byId.insert(lineItem->uniqueID(), lineItem);
    }
    // An id absent from the index yields a null pointer, and only then is the context asked. Ids
    // that neither knows are skipped, so the result can be shorter than the list; otherwise it
    // follows the order of the ids. This has to run on the context's queue.
    const auto lookUp = [&](const QStringList& ids, LineItems& into) {
        for (const QString& id : ids)
            if (auto lineItem = byId.value(id); lineItem || (lineItem = lineItemForId(*request.context, id)))
                into.append(std::move(lineItem));
    };
    if (request.idsToSelect)
        lookUp(*request.idsToSelect, reloaded.toSelect);
    if (request.idsToExpand)
        lookUp(*request.idsToExpand, reloaded.toExpand);
}

// Every row of the account: the rows hold their transactions and currencies while the register
// shows them, so no row faults its transaction back on its own.
std::optional<ORVCAccountingRegisterRows> fetchWhole(ORVCAccountingContext& context, const ORVCAccountingAccountBase& account)
{
    // Both callers are already inside performBlockAndWait, which this relies on. The result has to
    // be kept along with the line items, because it is what holds their transactions and
    // currencies in memory.
    return orvcFetchRegisterRows(account, *context.managedObjectContext(), {});
}

// The rows the filter keeps; when the filter would hide every remembered row that must be
// visible, `clearFilters` is set and all rows are kept.
LineItems filtered(const ReloadRequest& request, const LineItems& all, bool* clearFilters)
{
    LineItems kept;
    for (const auto& lineItem : all)
        if (request.filter->matches(lineItem))
            kept.append(lineItem);
    // The check for an empty list matters: with no wanted ids none_of would be true for any rows,
    // and the filter would be dropped without cause. With A and B remembered, a filter that keeps
    // only B stays; one that keeps neither is cleared.
    if (request.makeVisible && request.idsToSelect && !request.idsToSelect->isEmpty()) {
        const QSet<QString> wanted(request.idsToSelect->begin(), request.idsToSelect->end());
        *clearFilters = std::none_of(kept.begin(), kept.end(), [&](const auto& lineItem) { return wanted.contains(lineItem->uniqueID()); });
    }
    // The flag is written only in the branch above, so it must be false on entry. Reloaded starts
    // it that way.
    return *clearFilters ? all : kept;
}

// A reload that reads every row once (the register is not paged).
void reloadWhole(const ReloadRequest& request, const std::shared_ptr<ORVCAccountingPrimaryAccount>& primary, Reloaded& reloaded)
{
    ORVCAccountingContext& context = *request.context;
    LineItems all;
    std::optional<ORVCAccountingRegisterRows> rows;
    if (primary) {
        // Counts the attempt, before it is known whether the fetch gives any rows.
        ++reloaded.wholeReads;
        rows = fetchWhole(context, *primary);
    }
    if (rows) {
        // The list is copied out before the rows are moved into the held object; the other way
        // round it would be read from a moved-from value.
        all = rows->lineItems;
        reloaded.heldRows = std::make_shared<const ORVCAccountingRegisterRows>(std::move(*rows));
    }
    // Taken before filter and search, so that a search without hits does not pass for an account
    // without rows.
    reloaded.accountEmpty = all.isEmpty();
    LineItems shown = all;
    if (primary && request.filter)
        shown = filtered(request, all, &reloaded.clearFilters);
    // Searches what the filter left. When the filter is being cleared that is every row, and the
    // search still applies.
    if (!request.search.isEmpty())
        shown = searched(shown, request.accountID, request.search);
    if (request.grouping) {
        // The sources of every shown row in one read (the grouping asks each row for its imports),
        // held with the rows.
        reloaded.heldSources = context.managedObjectContext()->prefetchRelationships(
            QList<orv::ManagedObjectRef>(shown.begin(), shown.end()), {QStringLiteral("pSources")});
        // Emphasized rows leave the shown list, so a row is in one of the two groups and never in
        // both. The emphasized list is set even when it is empty, which tells a grouped reload
        // from an ungrouped one.
        LineItems other;
        reloaded.emphasized = emphasizedRows(shown, request.now, &other);
        shown = other;
    }
    reloaded.shown = shown;
    // Passes all the rows and not just the shown ones, so a remembered row hidden by filter or
    // search is still found without a read of its own.
    lookUpRemembered(request, reloaded, all);
}

} // namespace

Reloaded reload(const ReloadRequest& request, ORVPagedAccountRegister& pagedRows)
{
    Reloaded reloaded;
    // Without a context the default result goes back, an empty account with no rows, and the
    // register is closed so that it does not keep pages of an earlier one.
    if (!request.context) {
        pagedRows.close();
        return reloaded;
    }
    request.context->performBlockAndWait([&] {
        const auto primary = request.accountID.isEmpty() ? nullptr : request.context->primaryAccountForId(request.accountID);
        orv::Error countFailure;
        // Pages are read through the store: while the context holds unsaved changes every page read
        // would lay them over its rows again, and one read of the whole register is cheaper.
        const bool unsaved = request.context->managedObjectContext()->hasChanges();
        // Opening comes last in the chain, so it is tried only when paging is allowed. If it
        // fails, control falls through to the whole read, and the page still gets its rows.
        if (primary && request.wholeAccount && !unsaved && pagedRows.open(request.context, primary, &countFailure)) {
            reloaded.paged = true;
            // An empty list differs from no list here: it replaces the sources held from an
            // earlier grouped reload, while no list would keep them.
            reloaded.heldSources = QList<orv::ManagedObjectRef>();
            reloaded.accountEmpty = pagedRows.rows() == 0;
            // No rows have been read at this point, so each remembered id is looked up on its own.
            lookUpRemembered(request, reloaded);
            // Leaves only the block; the outer function then returns the paged result.
            return;
        }
        // The same conditions as above, without the opening: reaching this with all of them true
        // means that the opening failed, so ordinary whole reads log nothing.
        if (primary && request.wholeAccount && !unsaved)
            qCWarning(orvApplicationLog, "The register could not be counted: %s", qPrintable(countFailure.localizedDescription()));
        // Closed before the whole read, so the register is never paged and whole at once.
        pagedRows.close();
        reloadWhole(request, primary, reloaded);
    });
    return reloaded;
}

std::optional<WholeRegister> readWholeRegister(const std::shared_ptr<ORVCAccountingContext>& context, ORVPagedAccountRegister& pagedRows)
{
    std::optional<ORVCAccountingRegisterRows> rows;
    if (context)
        context->performBlockAndWait([&] {
            // The account comes from the register itself, so the rows belong to the account being
            // paged. Without one, nothing is fetched and the result is none.
            if (const auto account = pagedRows.account())
                rows = fetchWhole(*context, *account);
        });
    if (!rows)
        return std::nullopt;
    WholeRegister whole;
    whole.lineItems = rows->lineItems;
    whole.held = std::make_shared<const ORVCAccountingRegisterRows>(std::move(*rows));
    return whole;
}

std::shared_ptr<ORVCAccountingLineItem> lineItemAt(const std::shared_ptr<ORVCAccountingContext>& context,
                                                   ORVPagedAccountRegister& pagedRows, qint64 place)
{
    std::shared_ptr<ORVCAccountingLineItem> lineItem;
    if (context)
        context->performBlockAndWait([&] { lineItem = pagedRows.lineItemAt(place); });
    return lineItem;
}

std::optional<qint64> placeOf(const std::shared_ptr<ORVCAccountingContext>& context, ORVPagedAccountRegister& pagedRows,
                              const std::shared_ptr<ORVCAccountingLineItem>& lineItem)
{
    std::optional<qint64> place;
    if (context)
        context->performBlockAndWait([&] { place = pagedRows.placeOf(lineItem); });
    return place;
}

// The result follows the order of the ids, not the register's. An id that resolves to a line item
// outside the register is left out, as is one that resolves to nothing.
LineItems pagedLineItemsWithIDs(const std::shared_ptr<ORVCAccountingContext>& context, const ORVPagedAccountRegister& pagedRows,
                                const QStringList& ids)
{
    LineItems found;
    if (context)
        context->performBlockAndWait([&] {
            for (const QString& id : ids)
                if (const auto lineItem = lineItemForId(*context, id); lineItem && pagedRows.belongs(*lineItem))
                    found << lineItem;
        });
    return found;
}

LineItems lineItemsWithIDsAmong(const std::shared_ptr<ORVCAccountingContext>& context, const LineItems& lineItems, const QStringList& ids)
{
    LineItems found;
    // Shared by both paths below: without a context there is no queue to wait for, and the rows
    // are read directly. With rows A, B, C and ids C, A the result is A, C; null entries are
    // passed over.
    const auto read = [&] {
        for (const auto& lineItem : lineItems)
            if (lineItem && ids.contains(lineItem->uniqueID()))
                found << lineItem;
    };
    if (context)
        context->performBlockAndWait(read);
    else
        read();
    return found;
}

bool isDescribedInAccount(const std::shared_ptr<ORVCAccountingContext>& context, const ORVLineItemDescriptor& descriptor,
                          const QString& accountID)
{
    bool here = false;
    if (context)
        context->performBlockAndWait([&] {
            const auto existing = descriptor.resolveLineItemInContext(*context, false);
            // A deleted line item can still resolve, so it is ruled out before its account is
            // asked for. Each missing link, be it line item or account, ends in false.
            const auto account = existing && !existing->isDeleted() ? existing->account() : nullptr;
            here = account && account->uniqueID() == accountID;
        });
    return here;
}

QStringList insertCopies(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID,
                         const QList<std::shared_ptr<ORVLineItemDescriptor>>& descriptors)
{
    QStringList ids;
    if (context)
        context->performBlockAndWait([&] {
            const auto account = context->primaryAccountForId(accountID);
            // The ids are read inside the block, as the new line items belong to the context, and
            // what leaves it is plain strings.
            for (const auto& lineItem : ORVLineItemTableEdits::insertLineItemsFromDescriptors(descriptors, account))
                ids << lineItem->uniqueID();
        });
    return ids;
}

void readTransferAccount(const std::shared_ptr<ORVCAccountingContext>& context, const std::shared_ptr<ORVCAccountingLineItem>& transfer,
                         const std::function<void(ORVCAccountingPrimaryAccount* account, const QString& transferID)>& show)
{
    if (!context || !transfer || !show)
        return;
    context->performBlockAndWait([&] {
        // The cast leaves out accounts of other kinds, and a transfer without an account. The
        // local pointer keeps the account alive only while show runs, so a callback must not store
        // the raw pointer. The call has finished when this function returns.
        if (const auto account = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(transfer->account()))
            show(account.get(), transfer->uniqueID());
    });
}

void writeRows(const std::shared_ptr<ORVCAccountingContext>& context, const LineItems& lineItems, ORVFTabularDataWriter& writer)
{
    // Captures by reference, which holds because both paths below finish writing before the
    // function returns. The rows go out in the order of the list given.
    const auto write = [&] { ORVLineItemTabularRows::writeLineItems(lineItems, true, writer); };
    if (context)
        context->performBlockAndWait(write);
    else
        write();
}

} // namespace ORVPrimaryAccountTransactionListReads
