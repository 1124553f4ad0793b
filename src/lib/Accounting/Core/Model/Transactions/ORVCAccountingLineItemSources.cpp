// A line item's sources (one per kind), merging a duplicate into it, and the attribute bits
// registers draw from sources, reconciliation and the adjustment flag.

#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingModelValues.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "platform/store/ManagedObjectContext.h"

#include <algorithm>

QList<ORVCAccountingLineItem::SourceRef> ORVCAccountingLineItem::sources() const
{
    QList<SourceRef> sources;
    for (const auto& object : objectsAt(SourcesSlot))
        if (auto source = std::dynamic_pointer_cast<ORVCAccountingLineItemSource>(object))
            sources.append(std::move(source));
    return sources;
}

ORVCAccountingLineItem::SourceRef ORVCAccountingLineItem::sourceForType(const QString& type) const
{
    for (const auto& source : sources())
        if (source->sourceType() == type)
            return source;
    return nullptr;
}

ORVCAccountingLineItem::SourceRef ORVCAccountingLineItem::insertNewSourceForType(const QString& type, const QString& identifier,
                                                                                 const std::optional<orv::Date>& date,
                                                                                 const std::optional<orv::Decimal>& amount,
                                                                                 const QString& details, quint64 matchType, bool permanent)
{
    const SourceRef existing = sourceForType(type);
    orvcSoftCheck(!existing, "source == nil", QStringLiteral("You cannot have more than one source of a given type"));
    orvcSoftCheck(!type.isNull(), "type != nil", QStringLiteral("You must have a type for a line item source"));
    orvcSoftCheck(!identifier.isNull(), "identifier != nil", QStringLiteral("You must have an identifier for a line item source"));
    orvcSoftCheck(date.has_value(), "date != nil", QStringLiteral("You must have a date for a line item source"));
    if (existing)
        return nullptr;
    SourceRef source = ORVCAccountingLineItemSource::insertNewSourceForLineItem(self(), type, identifier, date, amount, details, matchType,
                                                                                permanent, managedObjectContext());
    if (source)
        markAsModified();
    return source;
}

ORVCAccountingLineItem::SourceRef ORVCAccountingLineItem::insertNewAdjustmentSourceForDate(const std::optional<orv::Date>& date,
                                                                                           const std::optional<orv::Decimal>& amount,
                                                                                           const QString& details)
{
    const SourceRef existing = sourceForType(kORVCAccountingLineItemSourceAdjustment);
    orvcSoftCheck(!existing, "source == nil", QStringLiteral("You cannot have more than one source of a given type"));
    orvcSoftCheck(date.has_value(), "date != nil", QStringLiteral("You must have a date for a line item source"));
    if (existing)
        return nullptr;
    SourceRef source = ORVCAccountingLineItemSource::insertNewSourceForLineItem(
        self(), kORVCAccountingLineItemSourceAdjustment, orvfGenerateUniqueId(), date, amount, details, 1, false, managedObjectContext());
    if (source)
        markAsModified();
    return source;
}

void ORVCAccountingLineItem::removeSourceForType(const QString& type)
{
    const SourceRef source = sourceForType(type);
    if (!source)
        return;
    orv::Error failure;
    if (!source->setLineItem(nullptr, &failure))
        ORVFLog("Could not detach a line-item source: %1", failure.debugDescription());
    if (const auto context = managedObjectContext())
        context->deleteObject(source);
    markAsModified();
}

QList<ORVCAccountingLineItem::SourceRef> ORVCAccountingLineItem::lineItemSources() const
{
    QList<SourceRef> sorted = sources();
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const SourceRef& a, const SourceRef& b) { return a->sourceType() < b->sourceType(); });
    return sorted;
}

QList<ORVCAccountingLineItem::SourceRef> ORVCAccountingLineItem::importedLineItemSources() const
{
    QList<SourceRef> imported;
    const QList<SourceRef> all = sources();
    for (const QString& type : ORVCAccountingLineItemSource::registeredImportSourceTypes().value_or(QStringList{})) {
        const auto found = std::find_if(all.begin(), all.end(), [&type](const SourceRef& source) { return source->sourceType() == type; });
        if (found != all.end())
            imported.append(*found);
    }
    return imported;
}

void ORVCAccountingLineItem::moveSourcesToLineItem(const LineItemRef& target)
{
    if (!target || target.get() == this)
        return;
    bool moved = false;
    for (const auto& source : sources()) {
        if (target->sourceForType(source->sourceType()))
            continue; // the target keeps its own source of that kind
        orv::Error failure;
        if (source->setLineItem(target, &failure))
            moved = true;
        else
            ORVFLog("Could not move a line-item source: %1", failure.debugDescription());
    }
    // Sources travel with sync: both sides changed.
    if (moved) {
        markAsModified();
        target->markAsModified();
    }
}

bool ORVCAccountingLineItem::mergeDataFrom(const LineItemRef& duplicate, bool moveSources, bool deleteDuplicate, orv::Error* error)
{
    if (!duplicate || duplicate.get() == this)
        return true;
    if (moveSources)
        duplicate->moveSourcesToLineItem(self());
    const auto owner = transaction();
    const auto duplicateOwner = duplicate->transaction();
    orv::Error failure;
    bool copied = true;
    if (memo().isEmpty())
        copied = setMemo(duplicate->memo(), &failure) && copied;
    if (owner && duplicateOwner && owner->note().isEmpty())
        copied = owner->setNote(duplicateOwner->note(), &failure) && copied;
    if (account() == duplicate->account()) {
        if (owner && duplicateOwner && !owner->checkNumber())
            copied = owner->setCheckNumber(orvcVariant(duplicateOwner->checkNumber()), &failure) && copied;
        if (accountAmount() == duplicate->accountAmount()) {
            if (!storedValueAt(ClearedSlot).isValid() && duplicate->storedValueAt(ClearedSlot).isValid())
                copied = setCleared(duplicate->cleared(), &failure) && copied;
            if (!statement() && duplicate->statement())
                copied = setStatement(duplicate->statement(), &failure) && copied;
        }
    }
    if (!copied)
        ORVFLog("Could not copy every value of a duplicate line item: %1", failure.debugDescription());
    markAsModified();

    if (!deleteDuplicate) {
        duplicate->markAsModified();
        return true;
    }
    // The survivor is never deleted: a duplicate in the same transaction goes alone.
    if (duplicateOwner && duplicateOwner == owner)
        return owner->deleteLineItem(duplicate, error);
    const auto context = managedObjectContext();
    const auto accountingContext = context ? ORVCAccountingContext::findAccountingContextForManagedObjectContext(*context) : nullptr;
    if (!accountingContext || !duplicateOwner) {
        if (context)
            context->deleteObject(duplicate);
        return true;
    }
    return deleteTransaction(*accountingContext, duplicateOwner, error);
}

quint64 ORVCAccountingLineItem::attributesUsingMarkDate(const std::optional<orv::Date>& markDate) const
{
    const auto owner = transaction();
    quint64 bits = owner && owner->adjustment() ? quint64(ORVCLineItemAttributeAdjustment) : 0;
    switch (reconciledState()) {
    case Cleared:
        bits |= ORVCLineItemAttributeCleared;
        break;
    case Reconciled:
        bits |= ORVCLineItemAttributeReconciled;
        break;
    default:
        break;
    }
    for (const auto& source : importedLineItemSources()) {
        bits |= source->permanent() ? (ORVCLineItemAttributeImported | ORVCLineItemAttributeImportedPermanent)
                                    : (ORVCLineItemAttributeImported | ORVCLineItemAttributeImportedPending);
        const auto recorded = source->sourceTime();
        if (!markDate || !recorded || !(*markDate < *recorded))
            continue;
        switch (source->matchType()) {
        case 1:
            bits |= ORVCLineItemAttributeMatchType1SinceMark;
            break;
        case 2:
            bits |= ORVCLineItemAttributeMatchType2SinceMark;
            break;
        case 3:
            bits |= ORVCLineItemAttributeMatchType3SinceMark;
            break;
        default:
            break;
        }
    }
    return bits;
}
