// The budget handlers, all unmapped: "Budget" (name, account sets, the cash-flow part; currency
// and fiscal boundary only when a budget is made), "BudgetItem" (an amount of an account from a
// date, kept in place, moved, or replacing an item of the same account and date),
// "BudgetCashFlowCategory" (the envelopes of a budget's cash flow) and
// "BudgetCashFlowTransaction" (movements between envelopes, their lines matched by id).

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingFiscalBoundary.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowEnvelope.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowLineItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowTransaction.h"
#include "Accounting/SyncAdaptor/Adaptor/ORVCAccountingSyncDataSourceAdaptor.h"
#include "Accounting/SyncAdaptor/Handlers/ORVCAccountingSyncHandlerSupport.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"
#include "SyncServices/Records/ORVCSyncValue.h"
#include "platform/DecimalBehavior.h"
#include "platform/predicate/Predicate.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"

#include <algorithm>

namespace {

// The objects of the entity with the ids, in one fetch, by id.
template <typename Object>
QHash<QString, std::shared_ptr<Object>> budgetObjectsForIDs(const QString& entityName, const QStringList& ids,
                                                            orv::ManagedObjectContext& context)
{
    QHash<QString, std::shared_ptr<Object>> found;
    // An empty list returns before a fetch request is built, so callers can pass whatever ids they
    // were given.
    if (ids.isEmpty())
        return found;
    orv::FetchRequest request(entityName);
    // One IN predicate covers the whole batch, so the store is asked once however many ids there
    // are. The hash then lets callers go through their own id list in its order, whatever order
    // the fetch gives.
    request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pUniqueID IN %@"), {QVariant(ids)}));
    orv::Error failure;
    const auto objects = context.executeFetchRequest(request, &failure);
    // A failed fetch is logged and then treated as an empty result. To callers it looks the same
    // as ids that don't exist, since the error isn't passed on to them.
    if (!objects)
        ORVFLog("%1: the objects of a batch were not fetched: %2", entityName, failure.debugDescription());
    // Objects of another class and objects already marked deleted are left out, so callers may use
    // what they find without testing isDeleted() again. If two objects share an id, the one
    // fetched last stays in the hash, because QHash::insert replaces an existing value.
    for (const auto& object : objects.value_or(QList<orv::ManagedObjectRef>()))
        if (auto typed = std::dynamic_pointer_cast<Object>(object); typed && !typed->isDeleted())
            found.insert(typed->uniqueID(), typed);
    return found;
}

// The one-id form: it wraps the id in a list of one and takes the value out of the hash. An empty
// id or an id with no match gives a null pointer, the latter because QHash::value returns a
// default-made pointer for a missing key.
template <typename Object>
std::shared_ptr<Object> budgetObjectForID(const QString& entityName, const QString& id, orv::ManagedObjectContext& context)
{
    return id.isEmpty() ? nullptr : budgetObjectsForIDs<Object>(entityName, {id}, context).value(id);
}

// The behaviour a budget rounds its amounts with (the default one without a currency).
std::shared_ptr<const orv::DecimalBehavior> budgetBehavior(const std::shared_ptr<ORVCAccountingBudget>& budget)
{
    auto behavior = budget ? budget->roundingBehavior() : nullptr;
    // Both a null budget and a budget without a rounding behaviour end here, so the result is not
    // null and callers dereference it without a check. The default behaviour is held by reference
    // elsewhere and not owned here, hence the deleter that does nothing; an ordinary one would try
    // to free it.
    if (!behavior)
        behavior =
            std::shared_ptr<const orv::DecimalBehavior>(&orv::DecimalBehavior::defaultBehavior(), [](const orv::DecimalBehavior*) {});
    return behavior;
}

// Writes the log line and nothing more. The caller still has to leave the record itself, which the
// update methods do with continue, so a skipped record does not fail the batch.
void budgetLogSkip(const QString& type, const QString& id, const QString& why)
{
    ORVFLog("Skipped %1 record %2: %3", type, id, why);
}

} // namespace

// ---- References ----

std::optional<ORVCSyncEntityReference> ORVCAccountingSyncDataSourceAdaptor::budgetEntityReferenceForBudgetID(const QString& id,
                                                                                                             const Document&) const
{
    // An empty id becomes no reference at all, so a record doesn't carry a reference that points
    // at nothing.
    if (id.isEmpty())
        return std::nullopt;
    return ORVCSyncEntityReference(ORVCSyncAccountingBudget::EntityTypeName, id);
}

QString ORVCAccountingSyncDataSourceAdaptor::budgetIDForBudgetEntityReference(const std::optional<ORVCSyncEntityReference>& reference,
                                                                              const Document&) const
{
    // An absent reference and a reference to another entity type both give an empty string.
    // Callers therefore need one isEmpty() test to know they hold a usable budget id.
    if (!reference || reference->entityTypeName() != ORVCSyncAccountingBudget::EntityTypeName)
        return QString();
    return reference->uniqueID();
}

std::shared_ptr<ORVCAccountingBudget>
ORVCAccountingSyncDataSourceAdaptor::budgetForEntityReference(const std::optional<ORVCSyncEntityReference>& reference,
                                                              const Document& document)
{
    // This check has to come first: a non-empty id proves that the reference is present and of the
    // budget type, which is what allows *reference to be dereferenced for the cache below.
    const QString id = budgetIDForBudgetEntityReference(reference, document);
    if (id.isEmpty())
        return nullptr;
    // A cached budget that was deleted in the meantime is passed over and looked up again by id,
    // so a stale entry isn't handed out.
    if (auto cached = std::dynamic_pointer_cast<ORVCAccountingBudget>(cachedManagedObject(*reference)); cached && !cached->isDeleted())
        return cached;
    // The method takes no context argument, so the lookup goes through the adaptor's own
    // m_accountingContext. Without a budget extension the result is null, as for an unknown id.
    const auto budgets = budgetContextExtension(*m_accountingContext);
    auto budget = budgets ? budgets->budgetWithId(id) : nullptr;
    // A miss is not cached. A budget that is made later in the same sync is thus found the next
    // time a record refers to it.
    if (budget)
        setCachedManagedObject(budget, *reference);
    return budget;
}

std::optional<ORVCSyncEntityReference> ORVCAccountingSyncDataSourceAdaptor::cashFlowCategoryEntityReferenceForID(const QString& id,
                                                                                                                 const Document&) const
{
    if (id.isEmpty())
        return std::nullopt;
    return ORVCSyncEntityReference(ORVCSyncAccountingBudgetCashFlowCategory::EntityTypeName, id);
}

QString ORVCAccountingSyncDataSourceAdaptor::cashFlowCategoryIDForEntityReference(const std::optional<ORVCSyncEntityReference>& reference,
                                                                                  const Document&) const
{
    // The type test keeps an id of, say, a budget from being used to look up an envelope. As with
    // budgets, the empty string stands for both no reference and a wrong one.
    if (!reference || reference->entityTypeName() != ORVCSyncAccountingBudgetCashFlowCategory::EntityTypeName)
        return QString();
    return reference->uniqueID();
}

std::shared_ptr<ORVCAccountingCashFlowEnvelope>
ORVCAccountingSyncDataSourceAdaptor::cashFlowCategoryForEntityReference(const std::optional<ORVCSyncEntityReference>& reference,
                                                                        const Document& document)
{
    // The same steps as for a budget: the id test guards the dereference of the reference, the
    // cache is asked next and a deleted entry is ignored. The difference is the last step, where
    // the envelope is fetched by entity name, not through the budget extension.
    const QString id = cashFlowCategoryIDForEntityReference(reference, document);
    if (id.isEmpty())
        return nullptr;
    if (auto cached = std::dynamic_pointer_cast<ORVCAccountingCashFlowEnvelope>(cachedManagedObject(*reference));
        cached && !cached->isDeleted())
        return cached;
    auto envelope = budgetObjectForID<ORVCAccountingCashFlowEnvelope>(ORVCAccountingCashFlowEnvelope::EntityName, id,
                                                                      *m_accountingContext->managedObjectContext());
    // Found envelopes are cached because the lines of many transactions can name the same
    // envelope, and each miss costs a fetch of its own.
    if (envelope)
        setCachedManagedObject(envelope, *reference);
    return envelope;
}

std::optional<ORVCSyncEntityReference> ORVCAccountingSyncDataSourceAdaptor::cashFlowTransactionEntityReferenceForID(const QString& id,
                                                                                                                    const Document&) const
{
    if (id.isEmpty())
        return std::nullopt;
    return ORVCSyncEntityReference(ORVCSyncAccountingBudgetCashFlowTransaction::EntityTypeName, id);
}

QString
ORVCAccountingSyncDataSourceAdaptor::cashFlowTransactionIDForEntityReference(const std::optional<ORVCSyncEntityReference>& reference,
                                                                             const Document&) const
{
    if (!reference || reference->entityTypeName() != ORVCSyncAccountingBudgetCashFlowTransaction::EntityTypeName)
        return QString();
    return reference->uniqueID();
}

ORVCSyncSet ORVCAccountingSyncDataSourceAdaptor::syncAccountEntityRefsFromAccountIDs(const QSet<QString>& accountIDs) const
{
    // A QSet has no fixed order, and it can differ from run to run. Sorting first means the
    // references go in the same way each time: the ids {b, a} and {a, b} are both inserted as a,
    // b.
    QStringList sorted(accountIDs.begin(), accountIDs.end());
    sorted.sort();
    ORVCSyncSet references;
    for (const QString& id : sorted)
        references.insert(QVariant::fromValue(ORVCSyncEntityReference(ORVCSyncAccountingAccount::EntityTypeName, id)));
    return references;
}

// The reverse of syncAccountEntityRefsFromAccountIDs. Members that are not references, refer to
// something other than an account or have an empty id are dropped without a log line, so the
// result can be smaller than the set that came in.
QSet<QString> ORVCAccountingSyncDataSourceAdaptor::accountIDsFromSyncAccountEntityRefs(const ORVCSyncSet& references) const
{
    QSet<QString> ids;
    for (const QVariant& value : references.members())
        if (const auto reference = orvcSyncOptionalValue<ORVCSyncEntityReference>(value);
            reference && reference->entityTypeName() == ORVCSyncAccountingAccount::EntityTypeName && !reference->uniqueID().isEmpty())
            ids.insert(reference->uniqueID());
    return ids;
}

// ---- "Budget" ----

std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncBudgetEntityIDsAddedAfterDate(const Document& document,
                                                                                                       const OptionalDate& date,
                                                                                                       ORVCAccountingContext&, orv::Error*)
{
    // The shared helper needs the document and the date alone, which is why the context and the
    // error have no names here. The budget item version below does its own loop instead, because
    // it has to report items without an id.
    return orvcSyncHandlerIDsAddedAfterDate<ORVCAccountingBudget>(document, date);
}

std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncBudgetEntityIDsModifiedAfterDate(const Document& document,
                                                                                                          const OptionalDate& date,
                                                                                                          ORVCAccountingContext&,
                                                                                                          orv::Error*)
{
    return orvcSyncHandlerIDsModifiedAfterDate<ORVCAccountingBudget>(document, date);
}

std::optional<ORVCSyncEngineDataSource::EntityMap>
ORVCAccountingSyncDataSourceAdaptor::fetchSyncBudgetEntitiesWithIDs(const QStringList& ids, const Document& document,
                                                                    ORVCAccountingContext& context, orv::Error*)
{
    const auto budgets = budgetContextExtension(context);
    EntityMap records;
    // Without a budget extension the answer is an empty map and not nullopt, so the caller sees no
    // records instead of a failed fetch.
    if (!budgets)
        return records;
    for (const QString& id : ids) {
        // An id without a budget is simply missing from the map. Callers must look ids up and not
        // expect one record for each id they passed.
        const auto budget = budgets->budgetWithId(id);
        if (!budget)
            continue;
        auto record = std::make_shared<ORVCSyncAccountingBudget>(id);
        record->setName(budget->name());
        const auto currency = budget->currency();
        record->setCurrency(currency ? currencyEntityReferenceForCurrencyID(currency->uniqueID(), document) : std::nullopt);
        record->setIncludedSourceAccountEntityReferences(syncAccountEntityRefsFromAccountIDs(budget->includedSourceAccountIDs()));
        record->setExcludedSourceAccountEntityReferences(syncAccountEntityRefsFromAccountIDs(budget->excludedSourceAccountIDs()));
        record->setIncludedDestinationAccountEntityReferences(syncAccountEntityRefsFromAccountIDs(budget->includedDestinationAccountIDs()));
        record->setExcludedDestinationAccountEntityReferences(syncAccountEntityRefsFromAccountIDs(budget->excludedDestinationAccountIDs()));
        // The cash-flow part is an empty object that serves as a flag: being there says that the
        // budget has a cash flow, and null says that it has none. Its envelopes and movements
        // travel as records of their own.
        record->setCashFlowBudget(budget->cashFlowBudget() ? std::make_shared<ORVCSyncAccountingBudgetCashFlow>() : nullptr);
        // A budget without a boundary leaves the field of the record unset. On the receiving side
        // that reads as month 1 and day 1 when the budget has to be made.
        if (const auto boundary = budget->fiscalBoundary()) {
            auto fiscal = std::make_shared<ORVCSyncAccountingFiscalBoundary>();
            fiscal->setMonth(qint64(boundary->month()));
            fiscal->setDay(qint64(boundary->day()));
            record->setFiscalBoundary(fiscal);
        }
        records.insert(id, record);
    }
    return records;
}

bool ORVCAccountingSyncDataSourceAdaptor::updateModelWithSyncBudgetEntities(const Entities& entities, const Document& document, bool,
                                                                            const orv::Date& effectiveSyncDate,
                                                                            ORVCAccountingContext& context, Entities* updated, QStringList*,
                                                                            orv::Error*)
{
    const auto budgets = budgetContextExtension(context);
    // Collects the records whose name had to be changed to match the budget. They go back through
    // updated, so the caller learns which records no longer say what they said when they came in.
    Entities corrected;
    for (const auto& entity : entities) {
        const auto record = std::dynamic_pointer_cast<ORVCSyncAccountingBudget>(entity);
        if (!record || !budgets)
            continue;
        const QString id = record->uniqueID();
        auto budget = budgets->budgetWithId(id);
        // The date handed to floorModifiedDateTo once the record is applied. It must be read
        // before the setters run, since they may change the modification date: an existing budget
        // gives its own date, a new one the effective date of the sync.
        std::optional<orv::Date> floor;
        orv::Error failure;
        if (budget) {
            floor = budget->modificationDate();
        } else {
            // Currency and fiscal boundary are read in this branch alone. For a budget that
            // already exists, a record with another currency or boundary changes neither of them.
            const auto currency = context.currencyForId(currencyIDForCurrencyEntityReference(record->currency(), document));
            ORVCAccountingFiscalBoundary boundary(1, 1);
            // Month and day fall back to 1 separately: a boundary with month 4 and no day becomes
            // (4, 1), and a record without a boundary keeps (1, 1).
            if (const auto fiscal = record->fiscalBoundary())
                boundary = ORVCAccountingFiscalBoundary(unsigned(fiscal->month().value_or(1)), unsigned(fiscal->day().value_or(1)));
            // The new budget takes the id of the record, not one of its own. Items, categories and
            // transactions refer to their budget by that id and could not find it otherwise.
            budget = budgets->insertNewBudgetWithName(record->name(), true, currency, boundary, id, &failure);
            if (!budget) {
                // A budget that can't be made is logged and left out, and the loop goes on with
                // the next record. The method still returns true, so the log is where this shows.
                budgetLogSkip(record->entityTypeName(), id,
                              QStringLiteral("the budget was not made: %1 %2").arg(failure.domain(), QString::number(failure.code())));
                continue;
            }
            floor = effectiveSyncDate;
        }
        // Read after a new budget has been made, so that a cash-flow part it may have been made
        // with counts as present, and before the part is added or removed further down.
        const bool hadCashFlow = budget->cashFlowBudget() != nullptr;
        const QString name = record->name();
        // An unchanged name goes through neither validation nor the setter. A changed one is
        // validated first, and a refusal by either step is logged without stopping the rest of the
        // record: the account sets and the cash flow are still applied.
        if (name != budget->name()) {
            if (budget->validateName(name, &failure)) {
                if (!budget->setName(name, &failure))
                    ORVFLog("Budget %1: the record's name was not taken: %2 %3", id, failure.domain(), QString::number(failure.code()));
            } else {
                ORVFLog("Budget %1: the record's name was refused (%2 %3); the budget keeps its own", id, failure.domain(),
                        QString::number(failure.code()));
            }
        }
        // The four sets are taken over from the record as they are, not merged with what the
        // budget holds. An account that is missing from the record's set is thus also gone from
        // the budget's, and an empty set clears it.
        budget->setIncludedSourceAccountIDs(accountIDsFromSyncAccountEntityRefs(record->includedSourceAccountEntityReferences()));
        budget->setExcludedSourceAccountIDs(accountIDsFromSyncAccountEntityRefs(record->excludedSourceAccountEntityReferences()));
        budget->setIncludedDestinationAccountIDs(accountIDsFromSyncAccountEntityRefs(record->includedDestinationAccountEntityReferences()));
        budget->setExcludedDestinationAccountIDs(accountIDsFromSyncAccountEntityRefs(record->excludedDestinationAccountEntityReferences()));
        // Acts only when record and budget disagree. A record with the part and a budget without
        // it adds one; the reverse deletes the existing one. If both or neither have it nothing
        // happens, so a repeated sync doesn't replace an existing cash flow.
        if (record->cashFlowBudget() && !hadCashFlow)
            budget->findOrCreateCashFlowBudget(true);
        else if (!record->cashFlowBudget() && hadCashFlow)
            budgets->deleteCashFlowBudget(budget->cashFlowBudget());
        // The names still differ here if the new one was not taken. If the record says "Home" and
        // the budget had to stay "House", the record is changed to "House" and reported as
        // corrected, which brings both sides back to one name.
        if (record->name() != budget->name()) {
            record->setName(budget->name());
            corrected.append(record);
        }
        budget->floorModifiedDateTo(floor);
    }
    // The caller may pass null if it doesn't want the corrections. Otherwise its list is
    // overwritten, also when there is nothing to report, so no entries of an earlier call remain.
    if (updated)
        *updated = corrected;
    return true;
}

bool ORVCAccountingSyncDataSourceAdaptor::deleteModelForSyncBudgetEntityIDs(const QStringList& ids, const Document&, const orv::Date&,
                                                                            ORVCAccountingContext& context, QStringList* rejectedIDs,
                                                                            orv::Error*)
{
    const auto budgets = budgetContextExtension(context);
    if (!budgets)
        return true;
    for (const QString& id : ids) {
        const auto budget = budgets->budgetWithId(id);
        // The order of the tests matters: an id without a budget counts as done, since there is
        // nothing left to delete, and an id is reported as rejected only if its budget exists and
        // deleteBudget refuses.
        if (budget && !budgets->deleteBudget(budget) && rejectedIDs)
            rejectedIDs->append(id);
    }
    return true;
}

// ---- "BudgetItem" ----

std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncBudgetItemEntityIDsAddedAfterDate(const Document& document,
                                                                                                           const OptionalDate& date,
                                                                                                           ORVCAccountingContext&,
                                                                                                           orv::Error* error)
{
    // No document means no items, which is answered with an empty list and not with an error.
    if (!document)
        return QStringList();
    QStringList ids;
    bool missing = false;
    for (const auto& object : document->createdAfter(ORVCAccountingBudgetItem::EntityName, date).value_or(QList<orv::ManagedObjectRef>())) {
        const auto item = std::dynamic_pointer_cast<ORVCAccountingBudgetItem>(object);
        if (!item)
            continue;
        if (item->uniqueID().isEmpty()) {
            ORVFLog("ORVCAccountingBudgetItem has nil uniqueID, data: account %1", item->accountID());
            // The loop doesn't stop at the first item without an id. It goes on so that each such
            // item gets its own log line, and the failure is raised once at the end.
            missing = true;
            continue;
        }
        ids.append(item->uniqueID());
    }
    // One item without an id fails the whole call, even if other ids were found: a partial list
    // would look complete to the caller, and the item would silently stay behind.
    if (missing) {
        orv::setError(error, orv::Error(QStringLiteral("ORVAccountModelErrorsDomain"), 1027));
        return std::nullopt;
    }
    return ids;
}

std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncBudgetItemEntityIDsModifiedAfterDate(const Document& document,
                                                                                                              const OptionalDate& date,
                                                                                                              ORVCAccountingContext&,
                                                                                                              orv::Error*)
{
    return orvcSyncHandlerIDsModifiedAfterDate<ORVCAccountingBudgetItem>(document, date);
}

std::optional<ORVCSyncEngineDataSource::EntityMap>
ORVCAccountingSyncDataSourceAdaptor::fetchSyncBudgetItemEntitiesWithIDs(const QStringList& ids, const Document& document,
                                                                        ORVCAccountingContext& context, orv::Error*)
{
    const auto budgets = budgetContextExtension(context);
    EntityMap records;
    if (!budgets)
        return records;
    for (const QString& id : ids) {
        const auto item = budgets->budgetItemForId(id);
        if (!item)
            continue;
        auto record = std::make_shared<ORVCSyncAccountingBudgetItem>(id);
        // An item may have no account, in which case the record carries no account reference.
        record->setAccount(item->accountID().isEmpty() ? std::nullopt
                                                       : accountEntityReferenceForAccountBaseID(item->accountID(), document));
        record->setEffectiveDate(item->effectiveDate());
        const auto budget = item->budget();
        // Taken from the item's own budget, so the amounts of the record are rounded as that
        // budget rounds them. An item without a budget gets the default behaviour.
        const auto behavior = budgetBehavior(budget);
        const auto stored = item->storedIrregularAmounts();
        // An item is sent in one of three forms. Irregular items send their list of amounts. Items
        // that hold stored amounts but are not irregular send a single average. The rest send
        // their one amount. The interval goes along in each case.
        if (item->isIrregular()) {
            record->setIrregularAmounts(item->irregularAmounts().value_or(QList<orv::Decimal>()), qint64(item->amountInterval()),
                                        *behavior);
        } else if (stored && !stored->isEmpty()) {
            // Yearly, quarterly or weekly amounts: their rounded average keeps the year's total.
            orv::Decimal sum;
            // The sum uses the default behaviour and the budget's own rounding is applied once, in
            // the division, so rounding errors don't add up. Amounts of 100, 100, 100 and 101 give
            // 401 / 4 = 100.25. The test for an empty list above also keeps the divisor from being
            // zero.
            for (const orv::Decimal& amount : *stored)
                sum = sum.adding(amount, &orv::DecimalBehavior::defaultBehavior());
            record->setAmount(sum.dividing(orv::Decimal(qint64(stored->size())), behavior.get()), qint64(item->amountInterval()));
        } else {
            // An item without an amount is sent as a default Decimal, the same value the sum above
            // starts from, so the record has an amount in this case too.
            record->setAmount(item->amount().value_or(orv::Decimal()), qint64(item->amountInterval()));
        }
        record->setBudget(budget ? budgetEntityReferenceForBudgetID(budget->uniqueID(), document) : std::nullopt);
        records.insert(id, record);
    }
    return records;
}

bool ORVCAccountingSyncDataSourceAdaptor::updateModelWithSyncBudgetItemEntities(const Entities& entities, const Document& document, bool,
                                                                                const orv::Date& effectiveSyncDate,
                                                                                ORVCAccountingContext& context, Entities* updated,
                                                                                QStringList*, orv::Error* error)
{
    const auto budgets = budgetContextExtension(context);
    const QString type = ORVCSyncAccountingBudgetItem::EntityTypeName;
    // Two kinds of trouble are kept apart in this loop. A record that lacks an id, a date or a
    // known budget is logged and skipped. A move, deletion or insertion that fails ends the batch
    // with false and the error; records handled before it stay applied, as nothing is undone here.
    for (const auto& entity : entities) {
        const auto record = std::dynamic_pointer_cast<ORVCSyncAccountingBudgetItem>(entity);
        if (!record || !budgets)
            continue;
        const QString id = record->uniqueID();
        // Tested before the lookup, because the id is used both to find the item and to name a new
        // one.
        if (id.isEmpty()) {
            budgetLogSkip(type, id, QStringLiteral("it has no id"));
            continue;
        }
        const QString budgetID = budgetIDForBudgetEntityReference(record->budget(), document);
        const QString accountID = accountBaseIDForAccountEntityReference(record->account(), document);
        const auto date = record->effectiveDate();
        // The budget must already be there: an item doesn't bring its budget into being. Budget
        // records therefore have to be applied before the items that refer to them.
        const auto target = budgets->budgetWithId(budgetID);
        auto item = budgets->budgetItemForId(id);
        if (!target) {
            budgetLogSkip(type, id, QStringLiteral("its budget is not in the document"));
            continue;
        }
        if (!date) {
            budgetLogSkip(type, id, QStringLiteral("it has no date"));
            continue;
        }
        std::optional<orv::Date> floor;
        orv::Error failure;
        if (item) {
            // The date from before the move and the setters, handed back to floorModifiedDateTo at
            // the end of the loop.
            floor = item->modificationDate();
            const auto current = item->budget();
            // Budget, account and date must all agree for the item to stay where it is. If one
            // differs, for example when the date goes from 1 March to 1 April, the item is moved
            // and keeps its id. A record that changes just the amount doesn't cause a move.
            const bool inPlace =
                current && current->uniqueID() == budgetID && item->accountID() == accountID && item->compareWithEffectiveDate(*date) == 0;
            if (!inPlace && !item->moveToBudget(target, accountID, *date, &failure)) {
                ORVFLog("%1 record %2: the item was not moved: %3 %4", type, id, failure.domain(), QString::number(failure.code()));
                orv::setError(error, failure);
                return false;
            }
        } else {
            // A new item over an item of the same account and date replaces it.
            if (const auto held = target->budgetItemWithAccount(accountID, *date, true);
                held && !target->deleteBudgetItem(held, &failure)) {
                orv::setError(error, failure);
                return false;
            }
            item = target->insertNewBudgetItemForAccount(accountID, *date, id, &failure);
            if (!item) {
                ORVFLog("%1 record %2: the item was not made: %3 %4", type, id, failure.domain(), QString::number(failure.code()));
                orv::setError(error, failure);
                return false;
            }
            floor = effectiveSyncDate;
        }
        // Asked of the item after it was moved or made, so the rounding is that of the budget it
        // belongs to now and not of the one it came from.
        const auto behavior = budgetBehavior(item->budget());
        // The record itself decides, with the budget's rounding, whether its amounts count as
        // irregular. The result chooses between storing a list and storing one amount with its
        // interval.
        if (record->hasIrregularAmountsUsingBehavior(*behavior)) {
            QList<orv::Decimal> amounts;
            for (const QVariant& value : record->irregularAmounts())
                if (const auto amount = orvcSyncOptionalValue<orv::Decimal>(value))
                    amounts.append(*amount);
            item->setIrregularAmounts(amounts);
        } else {
            // The interval is signed in the record and unsigned in the item. Negative values are
            // raised to 0 first: without that, -1 would wrap around to 4294967295 with a 32-bit
            // unsigned.
            item->setAmountAndInterval(record->amount(), unsigned(std::max<qint64>(0, record->amountInterval())));
        }
        item->floorModifiedDateTo(floor);
    }
    // This handler doesn't change the records it is given, so the list of corrected ones is
    // emptied.
    if (updated)
        updated->clear();
    return true;
}

bool ORVCAccountingSyncDataSourceAdaptor::deleteModelForSyncBudgetItemEntityIDs(const QStringList& ids, const Document&, const orv::Date&,
                                                                                ORVCAccountingContext& context, QStringList* rejectedIDs,
                                                                                orv::Error*)
{
    const auto budgets = budgetContextExtension(context);
    if (!budgets)
        return true;
    // The first function finds the item for an id, the second deletes it through the budget that
    // owns it. An item without a budget has no owner to ask, which nullopt tells the helper, as
    // opposed to false for an owner that refused. The helper also gets the object context and the
    // list for rejected ids.
    orvcSyncHandlerDeleteOwnedObjects(
        ids, [&](const QString& id) { return budgets->budgetItemForId(id); },
        [](const auto& item) -> std::optional<bool> {
            const auto budget = item->budget();
            return budget ? std::optional<bool>(budget->deleteBudgetItem(item)) : std::nullopt;
        },
        *context.managedObjectContext(), rejectedIDs);
    return true;
}

// ---- "BudgetCashFlowCategory" ----

std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncBudgetCashFlowCategoryEntityIDsAddedAfterDate(
    const Document& document, const OptionalDate& date, ORVCAccountingContext&, orv::Error*)
{
    return orvcSyncHandlerIDsAddedAfterDate<ORVCAccountingCashFlowEnvelope>(document, date);
}

std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncBudgetCashFlowCategoryEntityIDsModifiedAfterDate(
    const Document& document, const OptionalDate& date, ORVCAccountingContext&, orv::Error*)
{
    return orvcSyncHandlerIDsModifiedAfterDate<ORVCAccountingCashFlowEnvelope>(document, date);
}

std::optional<ORVCSyncEngineDataSource::EntityMap>
ORVCAccountingSyncDataSourceAdaptor::fetchSyncBudgetCashFlowCategoryEntitiesWithIDs(const QStringList& ids, const Document& document,
                                                                                    ORVCAccountingContext& context, orv::Error*)
{
    EntityMap records;
    // The envelopes are fetched once for the batch and then picked by id, so records are built in
    // the order of the ids that were asked for.
    const auto envelopes = budgetObjectsForIDs<ORVCAccountingCashFlowEnvelope>(ORVCAccountingCashFlowEnvelope::EntityName, ids,
                                                                               *context.managedObjectContext());
    for (const QString& id : ids) {
        const auto envelope = envelopes.value(id);
        // An envelope's entityID is the id of its account. If the context doesn't know that
        // account, the envelope is left out, so no record goes out with a reference to an account
        // that isn't there.
        if (!envelope || !context.accountBaseForId(envelope->entityID()))
            continue;
        auto record = std::make_shared<ORVCSyncAccountingBudgetCashFlowCategory>(id);
        // The budget is reached by way of the cash flow. If either link is missing, the record is
        // still made, but without a budget.
        const auto cashFlow = envelope->cashFlowBudget();
        const auto budget = cashFlow ? cashFlow->budget() : nullptr;
        record->setBudget(budget ? budgetEntityReferenceForBudgetID(budget->uniqueID(), document) : std::nullopt);
        record->setAccount(accountEntityReferenceForAccountBaseID(envelope->entityID(), document));
        record->setFillPriority(envelope->fillPriority());
        records.insert(id, record);
    }
    return records;
}

bool ORVCAccountingSyncDataSourceAdaptor::updateModelWithSyncBudgetCashFlowCategoryEntities(const Entities& entities,
                                                                                            const Document& document, bool create,
                                                                                            const orv::Date& effectiveSyncDate,
                                                                                            ORVCAccountingContext& context,
                                                                                            Entities* updated, QStringList*, orv::Error*)
{
    const QString type = ORVCSyncAccountingBudgetCashFlowCategory::EntityTypeName;
    const auto& moc = context.managedObjectContext();
    for (const auto& entity : entities) {
        const auto record = std::dynamic_pointer_cast<ORVCSyncAccountingBudgetCashFlowCategory>(entity);
        if (!record)
            continue;
        const QString id = record->uniqueID();
        auto envelope = budgetObjectForID<ORVCAccountingCashFlowEnvelope>(ORVCAccountingCashFlowEnvelope::EntityName, id, *moc);
        std::optional<orv::Date> floor;
        // For an envelope that exists, the record's budget and account are not read at all: it
        // stays with its cash flow and account, and the fill priority is the one thing that can
        // change.
        if (envelope) {
            floor = envelope->modificationDate();
        } else {
            floor = effectiveSyncDate;
            const auto budget = budgetForEntityReference(record->budget(), document);
            // A category can arrive for a budget that has no cash flow yet. With create set, the
            // part is made on the spot, and the budget is given the sync's date as its floor;
            // without it, the record is skipped below.
            if (budget && create && !budget->cashFlowBudget()) {
                budget->findOrCreateCashFlowBudget(true);
                budget->floorModifiedDateTo(effectiveSyncDate);
            }
            // Read again after the step above, since the cash flow may have been made just now.
            const auto cashFlow = budget ? budget->cashFlowBudget() : nullptr;
            const QString accountID = accountBaseIDForAccountEntityReference(record->account(), document);
            // A new envelope needs a cash flow to belong to and an account known to the context.
            // The account test matches the one in the fetch method, which would leave out an
            // envelope without its account. The logged reason is the first that applies: budget,
            // then cash flow, then account.
            if (!cashFlow || accountID.isEmpty() || !context.accountBaseForId(accountID)) {
                budgetLogSkip(type, id,
                              !budget         ? QStringLiteral("its budget is not in the document")
                                  : !cashFlow ? QStringLiteral("its budget has no cash flow")
                                              : QStringLiteral("its account is not in the document"));
                continue;
            }
            envelope = ORVCAccountingCashFlowEnvelope::insertNewCashFlowEnvelopeForCashFlowBudget(cashFlow, 0, accountID, id, moc);
            if (!envelope) {
                budgetLogSkip(type, id, QStringLiteral("the envelope was not made"));
                continue;
            }
        }
        // A record without a priority leaves the one the envelope has.
        if (const auto priority = record->fillPriority())
            envelope->setFillPriority(*priority);
        envelope->floorModifiedDateTo(floor);
    }
    if (updated)
        updated->clear();
    return true;
}

bool ORVCAccountingSyncDataSourceAdaptor::deleteModelForSyncBudgetCashFlowCategoryEntityIDs(const QStringList& ids, const Document&,
                                                                                            const orv::Date&,
                                                                                            ORVCAccountingContext& context,
                                                                                            QStringList* rejectedIDs, orv::Error*)
{
    const auto envelopes = budgetObjectsForIDs<ORVCAccountingCashFlowEnvelope>(ORVCAccountingCashFlowEnvelope::EntityName, ids,
                                                                               *context.managedObjectContext());
    // The envelopes were fetched beforehand, so finding one is a hash lookup and an unknown id
    // gives null. The deletion goes through the owning cash flow; nullopt marks an envelope that
    // has none.
    orvcSyncHandlerDeleteOwnedObjects(
        ids, [&](const QString& id) { return envelopes.value(id); },
        [](const auto& envelope) -> std::optional<bool> {
            const auto cashFlow = envelope->cashFlowBudget();
            return cashFlow ? std::optional<bool>(cashFlow->deleteCashFlowCategory(envelope)) : std::nullopt;
        },
        *context.managedObjectContext(), rejectedIDs);
    return true;
}

// ---- "BudgetCashFlowTransaction" ----

std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncBudgetCashFlowTransactionEntityIDsAddedAfterDate(
    const Document& document, const OptionalDate& date, ORVCAccountingContext&, orv::Error*)
{
    return orvcSyncHandlerIDsAddedAfterDate<ORVCAccountingCashFlowTransaction>(document, date);
}

std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncBudgetCashFlowTransactionEntityIDsModifiedAfterDate(
    const Document& document, const OptionalDate& date, ORVCAccountingContext&, orv::Error*)
{
    return orvcSyncHandlerIDsModifiedAfterDate<ORVCAccountingCashFlowTransaction>(document, date);
}

std::optional<ORVCSyncEngineDataSource::EntityMap>
ORVCAccountingSyncDataSourceAdaptor::fetchSyncBudgetCashFlowTransactionEntitiesWithIDs(const QStringList& ids, const Document& document,
                                                                                       ORVCAccountingContext& context, orv::Error*)
{
    EntityMap records;
    // As with the envelopes, one fetch serves the batch, and ids without a movement get no record.
    const auto movements = budgetObjectsForIDs<ORVCAccountingCashFlowTransaction>(ORVCAccountingCashFlowTransaction::EntityName, ids,
                                                                                  *context.managedObjectContext());
    for (const QString& id : ids) {
        const auto movement = movements.value(id);
        if (!movement)
            continue;
        auto record = std::make_shared<ORVCSyncAccountingBudgetCashFlowTransaction>(id);
        const auto cashFlow = movement->cashFlowBudget();
        const auto budget = cashFlow ? cashFlow->budget() : nullptr;
        record->setBudget(budget ? budgetEntityReferenceForBudgetID(budget->uniqueID(), document) : std::nullopt);
        record->setDate(movement->date());
        // Lines made in the same millisecond tie on their creation time; their ids settle the
        // order, so that every device lists them alike.
        auto ordered = movement->orderedCashFlowLineItems();
        // Sorts a copy, so the movement's own order isn't touched. Creation time comes first and
        // the id breaks ties: two lines made at the same time with the ids B and A are listed as
        // A, B.
        std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) {
            if (a->creationTime() != b->creationTime())
                return a->creationTime() < b->creationTime();
            return a->uniqueID() < b->uniqueID();
        });
        QVariantList lines;
        // The lines are nested in the record of their movement and have no records of their own.
        // Their ids go along because the update method matches lines by them.
        for (const auto& line : ordered) {
            auto lineRecord = std::make_shared<ORVCSyncAccountingBudgetCashFlowLineItem>();
            lineRecord->setIdentifier(line->uniqueID());
            lineRecord->setAmount(line->amount());
            const auto envelope = line->cashFlowCategory();
            // A line may belong to no envelope; its record then has no category, and the receiving
            // side sets none.
            lineRecord->setBudgetCashFlowCategory(envelope ? cashFlowCategoryEntityReferenceForID(envelope->uniqueID(), document)
                                                           : std::nullopt);
            lines.append(ORVCSyncValue::fromObject(lineRecord));
        }
        record->setCashFlowLineItems(lines);
        records.insert(id, record);
    }
    return records;
}

bool ORVCAccountingSyncDataSourceAdaptor::updateModelWithSyncBudgetCashFlowTransactionEntities(const Entities& entities,
                                                                                               const Document& document, bool create,
                                                                                               const orv::Date& effectiveSyncDate,
                                                                                               ORVCAccountingContext& context,
                                                                                               Entities* updated, QStringList*, orv::Error*)
{
    const QString type = ORVCSyncAccountingBudgetCashFlowTransaction::EntityTypeName;
    const auto& moc = context.managedObjectContext();
    // The ids are gathered first so that the movements can be fetched in one go, and the loop
    // below then works from the hash.
    QStringList ids;
    for (const auto& entity : entities)
        ids.append(entity->uniqueID());
    auto movements = budgetObjectsForIDs<ORVCAccountingCashFlowTransaction>(ORVCAccountingCashFlowTransaction::EntityName, ids, *moc);
    for (const auto& entity : entities) {
        const auto record = std::dynamic_pointer_cast<ORVCSyncAccountingBudgetCashFlowTransaction>(entity);
        if (!record)
            continue;
        const QString id = record->uniqueID();
        auto movement = movements.value(id);
        // An existing movement's budget comes from its own cash flow, and the record's budget is
        // consulted only if that gives none. A record that names another budget doesn't move the
        // movement there.
        auto cashFlow = movement ? movement->cashFlowBudget() : nullptr;
        auto budget = cashFlow ? cashFlow->budget() : nullptr;
        if (!budget) {
            budget = budgetForEntityReference(record->budget(), document);
            // The same step as for categories: with create set, a budget without a cash flow gets
            // one now, so that transactions don't depend on the budget's record having added it.
            if (budget && create && !budget->cashFlowBudget()) {
                budget->findOrCreateCashFlowBudget(true);
                budget->floorModifiedDateTo(effectiveSyncDate);
            }
        }
        std::optional<orv::Date> floor;
        if (movement) {
            floor = movement->modificationDate();
        } else {
            cashFlow = budget ? budget->cashFlowBudget() : nullptr;
            movement =
                cashFlow ? ORVCAccountingCashFlowTransaction::insertNewCashFlowTransactionForCashFlowBudget(cashFlow, id, moc) : nullptr;
            if (!movement) {
                budgetLogSkip(type, id,
                              budget ? QStringLiteral("its budget has no cash flow") : QStringLiteral("its budget is not in the document"));
                continue;
            }
            // Added to the hash because the batch was fetched before this movement existed. A
            // second record with the same id in the batch then updates it and doesn't make
            // another.
            movements.insert(id, movement);
            floor = effectiveSyncDate;
        }
        // Starts with the lines the movement has now; those the record names are taken out, and
        // what remains is deleted. With lines a, b and c and a record listing b and d, b is
        // updated, d is added, and a and c are deleted. A new movement normally starts with
        // nothing to delete.
        QList<ORVCAccountingCashFlowLineItemRef> leftover = movement->orderedCashFlowLineItems();
        for (const QVariant& value : record->cashFlowLineItems()) {
            const auto lineRecord = std::dynamic_pointer_cast<ORVCSyncAccountingBudgetCashFlowLineItem>(ORVCSyncValue::object(value));
            // Without an id a line can't be matched to an existing one, so such an entry is passed
            // over.
            if (!lineRecord || lineRecord->identifier().isEmpty())
                continue;
            const auto line = movement->findCashFlowLineItemWithId(lineRecord->identifier(), true);
            if (!line)
                continue;
            line->setAmount(lineRecord->amount());
            // A reference that is absent or can't be resolved gives null, and the line is left
            // without an envelope. Categories should therefore be applied before the transactions
            // that name them.
            line->setCashFlowCategory(cashFlowCategoryForEntityReference(lineRecord->budgetCashFlowCategory(), document));
            // Does nothing for a line that was just made, as it isn't in the list taken
            // beforehand.
            leftover.removeAll(line);
        }
        // Deleted after the loop, when it is certain which lines the record doesn't name. The loop
        // runs over the separate list, so deleting from the movement doesn't disturb it.
        for (const auto& line : leftover)
            movement->deleteCashFlowLineItem(line);
        movement->setDate(record->date());
        // Comes last, after the lines and the date have been changed, so that the floor applies to
        // the date those changes leave behind.
        movement->floorModifiedDateTo(floor);
    }
    if (updated)
        updated->clear();
    return true;
}

bool ORVCAccountingSyncDataSourceAdaptor::deleteModelForSyncBudgetCashFlowTransactionEntityIDs(const QStringList& ids, const Document&,
                                                                                               const orv::Date&,
                                                                                               ORVCAccountingContext& context,
                                                                                               QStringList* rejectedIDs, orv::Error*)
{
    const auto movements = budgetObjectsForIDs<ORVCAccountingCashFlowTransaction>(ORVCAccountingCashFlowTransaction::EntityName, ids,
                                                                                  *context.managedObjectContext());
    // Follows the pattern of the other two deletions: look up in the fetched hash, delete through
    // the owning cash flow, and return nullopt if there is no owner. Ids that can't be deleted are
    // reported through rejectedIDs, not through the return value, which is true regardless.
    orvcSyncHandlerDeleteOwnedObjects(
        ids, [&](const QString& id) { return movements.value(id); },
        [](const auto& movement) -> std::optional<bool> {
            const auto cashFlow = movement->cashFlowBudget();
            return cashFlow ? std::optional<bool>(cashFlow->deleteCashFlowTransaction(movement)) : std::nullopt;
        },
        *context.managedObjectContext(), rejectedIDs);
    return true;
}
