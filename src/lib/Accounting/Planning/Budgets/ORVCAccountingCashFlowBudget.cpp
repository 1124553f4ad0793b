/*
 * Keeps the envelope data of one budget: lookups and sorted lists of its envelopes and dated
 * transactions, deletions, and the folding of old history into one archive transaction. The stored
 * relations come back unordered, so each list is filtered by type and sorted afresh on the call
 * and is a snapshot that stays intact while objects are deleted. Deletions run in a fixed order:
 * observers hear of it, the object leaves the budget, its line items go, the object itself goes,
 * and observers hear again. Archiving reads the actual spending from a budget report, writes what
 * is left per envelope, and only then deletes the old transactions.
 */
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowBudget.h"

#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextExtension.h"
#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReport.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalExtension.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/store/ManagedObjectContext.h"

#include <algorithm>

namespace {

using cashFlowBudgetSlots = ORVCAccountingCashFlowBudget;
// One row per slot, in the order of the Slot enum. The two to-many relations have no public key
// name. A new slot needs its row at the same position here.
constexpr ORVCAccountingStoredKey cashFlowBudgetKeys[] = {
    {cashFlowBudgetSlots::CreationTimeSlot, u"pCreationTime", orv::BoundKeyKind::Date, u"creationTime"},
    {cashFlowBudgetSlots::ModificationDateSlot, u"pModificationDate", orv::BoundKeyKind::Date, u"modificationDate"},
    {cashFlowBudgetSlots::BudgetSlot, u"pBudget", orv::BoundKeyKind::ToOne, u"budget"},
    {cashFlowBudgetSlots::CategoriesSlot, u"pCashFlowCategories", orv::BoundKeyKind::ToMany, nullptr},
    {cashFlowBudgetSlots::TransactionsSlot, u"pCashFlowTransactions", orv::BoundKeyKind::ToMany, nullptr},
};
// Checks the table at compile time against the slots from the end of the base class's range up to
// SlotCount, so that table and enum cannot drift apart unnoticed.
static_assert(orvcStoredKeysFollowSlots(cashFlowBudgetKeys, ORVCAccountingManagedObject::SlotCount, cashFlowBudgetSlots::SlotCount));

// Sends one deletion notice to the context's extensions. The notice is a pointer to a virtual
// member function, so the call through it reaches the override of the extension's own class. An
// object without an accounting context sends nothing.
void cashFlowBudgetNotify(const orv::ManagedObject& object, void (ORVCAccountingCashFlowDeletionObserver::*notice)(const QString&),
                          const QString& uniqueID)
{
    const auto context = accountingContext(object);
    if (!context)
        return;
    context->contextExtensionsPreformSelector(
        [notice](ORVCAccountingContextExtension& extension, const QString& id) {
            // The observer interface is separate from the extension base class, so a cross-cast
            // finds the extensions that implement it; the others are passed over.
            if (auto* observer = dynamic_cast<ORVCAccountingCashFlowDeletionObserver*>(&extension))
                (observer->*notice)(id);
        },
        uniqueID);
}

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingCashFlowBudget::classEntityKeys()
{
    // Built once, on the first call, and shared by all instances; callers hold a reference to it.
    static const ORVCAccountingEntityKeys keys(nullptr, cashFlowBudgetKeys, {});
    return keys;
}

const ORVCAccountingStampSlots& ORVCAccountingCashFlowBudget::stampSlots() const
{
    // Only the two dates are named, as this entity has no slot for a unique ID. The object is
    // static because a reference to it is returned.
    static constexpr ORVCAccountingStampSlots trio{.creationTime = CreationTimeSlot, .modificationDate = ModificationDateSlot};
    return trio;
}

std::shared_ptr<ORVCAccountingBudget> ORVCAccountingCashFlowBudget::budget() const
{
    return objectAt<ORVCAccountingBudget>(BudgetSlot);
}

// Passing null detaches the object, in which case just the old budget is stamped. Setting the
// budget it already has changes nothing and stamps nothing.
void ORVCAccountingCashFlowBudget::setBudget(const std::shared_ptr<ORVCAccountingBudget>& budget)
{
    const auto previous = this->budget();
    if (previous == budget)
        return;
    // The old budget is stamped through the pointer taken before the relation changes; afterwards
    // budget() would no longer lead to it.
    if (previous)
        previous->markAsModified();
    orv::Error failure;
    if (!setObjectAt(BudgetSlot, budget, &failure))
        ORVFLog("Envelope budget: could not set its budget: %1", failure.debugDescription());
    if (budget)
        budget->markAsModified();
}

std::optional<orv::Date> ORVCAccountingCashFlowBudget::cashFlowStartDate() const
{
    std::optional<orv::Date> earliest;
    // Undated transactions are passed over. They sort first in the list, so taking the first
    // element would not give the earliest date.
    for (const auto& transaction : orderedCashFlowTransactions())
        if (const auto date = transaction->date(); date && (!earliest || *date < *earliest))
            earliest = date;
    if (!earliest)
        return std::nullopt;
    const auto context = accountingContext(*this);
    // The day boundary depends on the calendar: without a context it is taken in UTC, otherwise in
    // the context's calendar.
    const orv::Calendar calendar = context ? context->contextCalendar() : orv::Calendar(QStringLiteral("UTC"));
    return orvfDateByRoundingDateDownToCalendarUnit(calendar, earliest, orv::CalendarUnitDay);
}

ORVCAccountingCashFlowEnvelopeRef ORVCAccountingCashFlowBudget::findOrCreateCashFlowCategory(const QString& accountID, bool create)
{
    // Account and goal envelopes keep their ID in the same stored key, so the type passed here is
    // what tells an account from a goal with an equal ID.
    return ORVCAccountingCashFlowEnvelope::findOrCreateCashFlowEnvelopeForEntityType(
        ORVCAccountingCashFlowEnvelopeTypeAccount, accountID, std::dynamic_pointer_cast<ORVCAccountingCashFlowBudget>(shared_from_this()),
        create, managedObjectContext());
}

ORVCAccountingCashFlowEnvelopeRef ORVCAccountingCashFlowBudget::findOrCreateCashFlowGoal(const QString& goalID, bool create)
{
    return ORVCAccountingCashFlowEnvelope::findOrCreateCashFlowEnvelopeForEntityType(
        ORVCAccountingCashFlowEnvelopeTypeGoal, goalID, std::dynamic_pointer_cast<ORVCAccountingCashFlowBudget>(shared_from_this()), create,
        managedObjectContext());
}

// Both kinds of envelope share one relation; this picks one kind, in no particular order, and the
// callers sort.
QList<ORVCAccountingCashFlowEnvelopeRef> ORVCAccountingCashFlowBudget::envelopesOfType(qint64 type) const
{
    QList<ORVCAccountingCashFlowEnvelopeRef> envelopes;
    for (const auto& object : objectsAt(CategoriesSlot))
        if (auto envelope = std::dynamic_pointer_cast<ORVCAccountingCashFlowEnvelope>(object); envelope && envelope->entityType() == type)
            envelopes.append(envelope);
    return envelopes;
}

QList<ORVCAccountingCashFlowEnvelopeRef> ORVCAccountingCashFlowBudget::orderedCashFlowCategories() const
{
    // Names are looked up once per envelope before sorting, rather than in each comparison. An
    // account that cannot be found gets an empty name and so sorts ahead of the named ones. The
    // comparison is QString's plain one, which is case-sensitive: "Zoo" comes before "apple".
    auto envelopes = envelopesOfType(ORVCAccountingCashFlowEnvelopeTypeAccount);
    const auto context = accountingContext(*this);
    QHash<QString, QString> names;
    for (const auto& envelope : envelopes) {
        const auto account = context ? context->accountBaseForId(envelope->entityID()) : nullptr;
        names.insert(envelope->entityID(), account ? account->fullName() : QString());
    }
    // Ties (and unknown accounts) fall back on the id, so the order is stable.
    std::sort(envelopes.begin(), envelopes.end(), [&](const auto& a, const auto& b) {
        const QString& na = names[a->entityID()];
        const QString& nb = names[b->entityID()];
        return na != nb ? na < nb : a->entityID() < b->entityID();
    });
    return envelopes;
}

QList<ORVCAccountingCashFlowEnvelopeRef> ORVCAccountingCashFlowBudget::orderedCashFlowGoals() const
{
    auto envelopes = envelopesOfType(ORVCAccountingCashFlowEnvelopeTypeGoal);
    const auto context = accountingContext(*this);
    // Goal names come from the goal extension of the context. Without a context or that extension
    // all names are empty and the order is by ID alone.
    const auto goals = context ? goalContextExtension(*context) : nullptr;
    QHash<QString, QString> names;
    for (const auto& envelope : envelopes) {
        const auto goal = goals ? goals->goalForID(envelope->entityID()) : nullptr;
        names.insert(envelope->entityID(), goal ? goal->name() : QString());
    }
    std::sort(envelopes.begin(), envelopes.end(), [&](const auto& a, const auto& b) {
        // Every ID was inserted above, so operator[] only finds entries here. An insertion at this
        // point could rehash the table and leave the first reference dangling.
        const QString& na = names[a->entityID()];
        const QString& nb = names[b->entityID()];
        return na != nb ? na < nb : a->entityID() < b->entityID();
    });
    return envelopes;
}

QList<ORVCAccountingCashFlowTransactionRef> ORVCAccountingCashFlowBudget::orderedCashFlowTransactions() const
{
    QList<ORVCAccountingCashFlowTransactionRef> transactions;
    for (const auto& object : objectsAt(TransactionsSlot))
        if (auto transaction = std::dynamic_pointer_cast<ORVCAccountingCashFlowTransaction>(object))
            transactions.append(transaction);
    // An absent optional compares less than any value, so undated transactions come first, and
    // within one date those without a creation time do. Full ties keep the order of the relation.
    std::stable_sort(transactions.begin(), transactions.end(), [](const auto& a, const auto& b) {
        return a->date() != b->date() ? a->date() < b->date() : a->creationTime() < b->creationTime();
    });
    return transactions;
}

ORVCAccountingCashFlowTransactionRef ORVCAccountingCashFlowBudget::cashFlowTransactionOnDate(const std::optional<orv::Date>& date,
                                                                                             bool create)
{
    ORVCAccountingCashFlowTransactionRef found;
    // The loop runs on after a match, so of several transactions on the date the one created last
    // wins. The comparison is of exact times, not days, and an absent date matches an undated
    // transaction.
    for (const auto& transaction : orderedCashFlowTransactions())
        if (transaction->date() == date)
            found = transaction;
    if (found || !create)
        return found;
    const auto transaction = ORVCAccountingCashFlowTransaction::insertNewCashFlowTransactionForCashFlowBudget(
        std::dynamic_pointer_cast<ORVCAccountingCashFlowBudget>(shared_from_this()), QString(), managedObjectContext());
    if (transaction)
        transaction->setDate(date);
    return transaction;
}

// A null envelope counts as deleted and sends no notice. The result is true in every case; a line
// item that could not be deleted is only logged, and the error argument is not used.
bool ORVCAccountingCashFlowBudget::deleteCashFlowCategory(const ORVCAccountingCashFlowEnvelopeRef& envelope, orv::Error*)
{
    if (!envelope)
        return true;
    // The ID is copied first because the closing notice is sent after the envelope has been
    // deleted.
    const QString id = envelope->uniqueID();
    cashFlowBudgetNotify(*this, &ORVCAccountingCashFlowDeletionObserver::willDeleteCashFlowCategoryWithId, id);
    envelope->setCashFlowBudget(nullptr);
    // Its line items must not outlive it: each leaves its transaction too.
    for (const auto& item : envelope->orderedCashFlowLineItems())
        if (const auto transaction = item->cashFlowTransaction(); transaction && !transaction->deleteCashFlowLineItem(item))
            ORVFLog("Envelope budget: could not delete a line item");
    if (const auto context = managedObjectContext())
        context->deleteObject(envelope);
    cashFlowBudgetNotify(*this, &ORVCAccountingCashFlowDeletionObserver::didDeleteCashFlowCategoryWithId, id);
    return true;
}

// Same sequence as for an envelope, but here the transaction owns the line items and deletes them
// directly. The ID is again kept for the notice that follows the deletion.
bool ORVCAccountingCashFlowBudget::deleteCashFlowTransaction(const ORVCAccountingCashFlowTransactionRef& transaction, orv::Error*)
{
    if (!transaction)
        return true;
    const QString id = transaction->uniqueID();
    cashFlowBudgetNotify(*this, &ORVCAccountingCashFlowDeletionObserver::willDeleteCashFlowTransactionWithId, id);
    transaction->setCashFlowBudget(nullptr);
    for (const auto& item : transaction->orderedCashFlowLineItems())
        if (!transaction->deleteCashFlowLineItem(item))
            ORVFLog("Envelope budget: could not delete a line item");
    if (const auto context = managedObjectContext())
        context->deleteObject(transaction);
    cashFlowBudgetNotify(*this, &ORVCAccountingCashFlowDeletionObserver::didDeleteCashFlowTransactionWithId, id);
    return true;
}

// Worked example: for a `now` of 15 June 2024 the year starts on 1 January 2024 and the cut-off is
// 1 January 2022. An envelope with allocations of 100 and 50 before that day, 120 spent in the
// same span and 30 already allocated on the cut-off day ends with one item of 150 − 120 + 30 = 60.
void ORVCAccountingCashFlowBudget::archiveHistoricalCashFlow(orv::Date now)
{
    const auto context = accountingContext(*this);
    const auto owner = budget();
    const auto moc = managedObjectContext();
    if (!context || !owner || !moc)
        return;
    const orv::Calendar calendar = context->contextCalendar();
    const auto yearStart = orvfDateByRoundingDateDownToCalendarUnit(calendar, now, orv::CalendarUnitYear);
    const auto cutOff = orvfDateByAddingInterval(calendar, -2, orv::CalendarUnitYear, yearStart);
    const auto start = cashFlowStartDate();
    // The comparison is strict: if the earliest transaction falls on the cut-off day itself, there
    // is nothing older to fold. This also ends a second run in the same year, once the older
    // transactions are gone.
    if (!cutOff || !start || !(*start < *cutOff))
        return;
    ORVCAccountingBudgetReport report(owner);
    // The report covers exactly the span being folded, from the first transaction's day to the
    // cut-off, and must be loaded before nodes are asked for their actual amounts.
    report.loadBudgetDataFromDate(*start, *cutOff);
    const auto currency = owner->currency();
    const auto rounding = owner->roundingBehavior();

    QList<ORVCAccountingCashFlowTransactionRef> archived;
    ORVCAccountingCashFlowTransactionRef archive;
    // Goal envelopes and envelopes of accounts without a report node keep their allocations too.
    auto envelopes = orderedCashFlowCategories();
    envelopes.append(orderedCashFlowGoals());
    for (const auto& envelope : envelopes) {
        // Goals have no report node, so nothing is subtracted and their whole allocation is
        // carried over.
        const auto node =
            envelope->entityType() == ORVCAccountingCashFlowEnvelopeTypeAccount ? report.nodeForAccountID(envelope->entityID()) : nullptr;
        orv::Decimal reserved;
        bool hadHistory = false;
        for (const auto& item : envelope->orderedCashFlowLineItems()) {
            const auto date = item->date();
            if (!date || !(*date < *cutOff))
                continue;
            hadHistory = true;
            // One transaction can hold items of several envelopes, so it is noted once and deleted
            // after the loop. Deleting it here would take away amounts that later envelopes still
            // have to add up.
            if (const auto transaction = item->cashFlowTransaction(); !archived.contains(transaction))
                archived.append(transaction);
            if (const auto amount = item->amount())
                reserved = reserved.adding(*amount, rounding.get());
        }
        // An envelope with neither old allocations nor a report node gets no archive item. One
        // with a node but no old allocations gets an item without an amount, unless it already has
        // an item there.
        if (!hadHistory && !node)
            continue;
        // Spending before the cut-off drew the envelope down; the archive keeps what was left.
        const orv::Decimal spent =
            node ? node->totalActualAmountFromStartDate(*start, *cutOff, currency).value_or(orv::Decimal()) : orv::Decimal();
        // The archive transaction is made only when the first envelope needs it and is then shared
        // by all. Dated at the cut-off, it is never among the archived ones, which hold items
        // dated strictly before it.
        if (!archive)
            archive = cashFlowTransactionOnDate(cutOff, true);
        // No amount has been written and nothing deleted at this point, so the history stays as it
        // was.
        if (!archive)
            return;
        // An allocation already on the cut-off day is added to, never overwritten.
        const auto existing = archive->findCashFlowLineItemForCashFlowCategory(envelope, false);
        // When an item exists, `item` and `existing` are the same object. The new amount is worked
        // out in full from the old one before setAmount replaces it.
        const auto item = existing ? existing : archive->insertCashFlowLineItemInCashFlowCategory(envelope, QString());
        if (!item)
            continue;
        if (hadHistory)
            item->setAmount(reserved.subtracting(spent, rounding.get())
                                .adding(existing ? existing->amount().value_or(orv::Decimal()) : orv::Decimal(), rounding.get()));
        else if (!existing)
            item->setAmount(std::nullopt);
    }
    // Runs last, when all envelopes have been summed. Line items go before their transaction, and
    // the observers of deleteCashFlowTransaction are not called on this path.
    for (const auto& transaction : archived) {
        for (const auto& item : transaction->orderedCashFlowLineItems())
            if (!transaction->deleteCashFlowLineItem(item))
                ORVFLog("Envelope budget: could not archive a line item");
        moc->deleteObject(transaction);
    }
}

// Answers null without a budget or context, or when the insertion fails, which is logged. The
// object is stamped as created before it is attached to the budget.
ORVCAccountingCashFlowBudgetRef
ORVCAccountingCashFlowBudget::insertNewCashFlowBudgetForBudget(const std::shared_ptr<ORVCAccountingBudget>& budget,
                                                               const std::shared_ptr<orv::ManagedObjectContext>& context)
{
    if (!budget || !context)
        return nullptr;
    orv::Error failure;
    auto made = std::dynamic_pointer_cast<ORVCAccountingCashFlowBudget>(insertNewObjectForEntityForName(EntityName, context, &failure));
    if (!made) {
        ORVFLog("Envelope budget: could not insert one: %1", failure.debugDescription());
        return nullptr;
    }
    made->markAsCreated();
    made->setBudget(budget);
    budget->markAsModified();
    return made;
}
