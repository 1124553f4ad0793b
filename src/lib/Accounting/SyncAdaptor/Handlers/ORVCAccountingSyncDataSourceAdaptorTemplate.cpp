// The "TransactionTemplate" handler: transaction templates with their line items, import rules and
// schedule, an unmapped type (the record's id is the template's). Line items carry no id and are
// matched by position. The schedule is one version of a recurring transaction: one pattern per
// scheduled template selector, each with its pending posts. A recurring transaction unknown here
// is made from the incoming schedule under the record's id and kept from this run's fetch of
// "RecurringTransaction" records until its own record arrives.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/SyncAdaptor/Adaptor/ORVCAccountingSyncDataSourceAdaptor.h"
#include "Accounting/SyncAdaptor/Handlers/ORVCAccountingSyncHandlerSupport.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTemplateModelSupport.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringTransaction.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleDates.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduleVersions.h"
#include "Accounting/Templates/Selectors/ORVCAccountingImportSourceTemplateSelector.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"
#include "SyncServices/Engine/ORVCSyncEngine.h"
#include "SyncServices/Records/ORVCSyncValue.h"

#include <QSet>

namespace {

const QString& templateType()
{
    return ORVCSyncAccountingTransactionTemplate::EntityTypeName;
}

// Unwraps a nested record held in a variant. The result is null when the value holds no object or
// one of another type, so the callers test it and skip the entry instead of failing the whole
// record.
template <typename Record>
std::shared_ptr<Record> templateNested(const QVariant& value)
{
    return std::dynamic_pointer_cast<Record>(ORVCSyncValue::object(value));
}

// Only logs: the result of the apply is not touched here. A failure that must make the apply
// return false goes through the fail lambda in applyTransactionTemplateRecord, which calls this as
// well.
void templateLogFailure(const QString& id, const QString& what, const orv::Error& failure)
{
    ORVFLog("%1 record %2: %3: %4 %5", templateType(), id, what, failure.domain(), QString::number(failure.code()));
}

// Two empty dates count as equal, and one empty against one set counts as different.
bool templateDatesDiffer(const std::optional<orv::Date>& a, const std::optional<orv::Date>& b)
{
    // The has_value comparison comes first: once it finds no difference, a set a means b is set
    // too, so both may be dereferenced.
    return a.has_value() != b.has_value() || (a && *a != *b);
}

} // namespace

// ---- Conversions and references ----

qint64 ORVCAccountingSyncDataSourceAdaptor::syncTransactionTemplateImportMatchAmountTypeForImportSourceAmountType(qint64 type)
{
    // Values 1 and 2 are the same number on both sides and anything else becomes 0, so 2 gives 2
    // and 5 gives 0. The opposite conversion below applies the same rule, which means 0, 1 and 2
    // survive a round trip.
    return type == 1 || type == 2 ? type : 0;
}

// An incoming record may hold a number this side does not use, and it is stored as 0 rather than
// passed through to the rule.
qint64 ORVCAccountingSyncDataSourceAdaptor::importSourceAmountTypeForSyncTransactionTemplateImportMatchAmountType(qint64 type)
{
    return type == 1 || type == 2 ? type : 0;
}

// The id is carried over unchanged, which is what lets the method below turn the reference back
// into the same id.
ORVCSyncEntityReference
ORVCAccountingSyncDataSourceAdaptor::recurringTransactionEntityReferenceForRecurringTransactionID(const QString& id, const Document&) const
{
    return ORVCSyncEntityReference(ORVCSyncAccountingRecurringTransaction::EntityTypeName, id);
}

// Gives a null string both for a missing reference and for one that names another entity type. The
// schedule code tests isEmpty() on the result, so the two cases are handled alike there.
QString ORVCAccountingSyncDataSourceAdaptor::recurringTransactionIDForRecurringTransactionEntityReference(
    const std::optional<ORVCSyncEntityReference>& reference, const Document&) const
{
    if (!reference || reference->entityTypeName() != ORVCSyncAccountingRecurringTransaction::EntityTypeName)
        return QString();
    return reference->uniqueID();
}

// ---- Records out ----

std::optional<QStringList>
ORVCAccountingSyncDataSourceAdaptor::fetchSyncTransactionTemplateEntityIDsAddedAfterDate(const Document& document, const OptionalDate& date,
                                                                                         ORVCAccountingContext&, orv::Error*)
{
    return orvcSyncHandlerIDsAddedAfterDate<ORVCAccountingTransactionTemplate>(document, date);
}

std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncTransactionTemplateEntityIDsModifiedAfterDate(
    const Document& document, const OptionalDate& date, ORVCAccountingContext&, orv::Error*)
{
    return orvcSyncHandlerIDsModifiedAfterDate<ORVCAccountingTransactionTemplate>(document, date);
}

// An id is absent from the map when no template has it or when no record can be built for it.
// Neither case is an error, and without the template extension the map comes back empty rather
// than as nullopt.
std::optional<ORVCSyncEngineDataSource::EntityMap>
ORVCAccountingSyncDataSourceAdaptor::fetchSyncTransactionTemplateEntitiesWithIDs(const QStringList& ids, const Document& document,
                                                                                 ORVCAccountingContext& context, orv::Error*)
{
    const auto templates = templateContextExtension(context);
    EntityMap records;
    if (!templates)
        return records;
    records.reserve(ids.size());
    for (const QString& id : ids) {
        const auto found = templates->transactionTemplateForId(id);
        if (!found)
            continue;
        if (auto record = transactionTemplateRecord(*found, document, context))
            records.insert(id, record);
    }
    return records;
}

// Builds the whole outgoing record, nested line items, schedule and import rules included. Null
// means that the transaction type or the currency has no counterpart on the record side. This is
// not a pure read: a template with an empty title is given the placeholder title in the model as
// well.
std::shared_ptr<ORVCSyncAccountingTransactionTemplate>
ORVCAccountingSyncDataSourceAdaptor::transactionTemplateRecord(ORVCAccountingTransactionTemplate& transactionTemplate,
                                                               const Document& document, ORVCAccountingContext& context)
{
    const auto specification = syncTransactionTypeFromAccountingTransactionType(transactionTemplate.transactionType(), document);
    const auto currency = transactionTemplate.currency();
    const auto currencyReference = currency ? currencyEntityReferenceForCurrencyID(currency->uniqueID(), document) : std::nullopt;
    // Tested before the title is touched, so a template that yields no record is not changed
    // either.
    if (!specification || !currencyReference)
        return nullptr;
    if (transactionTemplate.title().isEmpty()) {
        // The record and the model say the same from now on, so the change is not a local edit.
        const auto before = transactionTemplate.modificationDate();
        // The date was read before setTitle and is handed back after it, because the set may stamp
        // a new one. Without that the template could show up as modified merely because it was
        // fetched.
        orv::Error failure;
        if (transactionTemplate.setTitle(orvcTemplateUntitled(), &failure))
            transactionTemplate.floorModifiedDateTo(before);
        else
            templateLogFailure(transactionTemplate.uniqueID(), QStringLiteral("the title was not set"), failure);
    }
    auto record = std::make_shared<ORVCSyncAccountingTransactionTemplate>(transactionTemplate.uniqueID());
    record->setTransactionType(specification);
    // The title can still be empty here if the set above failed. The record then carries the
    // placeholder although the model does not.
    record->setTitle(transactionTemplate.title().isEmpty() ? orvcTemplateUntitled() : transactionTemplate.title());
    record->setNote(transactionTemplate.note());
    record->setCurrency(currencyReference);
    record->setTransactionAmount(transactionTemplate.amount());
    const auto recurring = transactionTemplate.recurringTransaction();
    // A template with no recurring transaction counts as active. For the others the question is
    // asked for the start of today in the context's calendar, so the answer does not depend on the
    // hour at which the sync runs.
    record->setActive(
        recurring ? ORVCAccountingRecurringEvents(recurring).isActiveOnDate(context.contextCalendar().startOfDay(orv::Date::now())) : true);

    // The order of this list is significant. The receiving code pairs the first line record with
    // the first line item, the second with the second and so on, so a different order here would
    // write one line's amount and account onto another.
    QVariantList lines;
    for (const auto& line : transactionTemplate.orderedLineItems()) {
        auto lineRecord = std::make_shared<ORVCSyncAccountingLineItemTemplate>();
        lineRecord->setTransactionAmount(line->transactionAmount());
        lineRecord->setMemo(line->memo());
        lineRecord->setFixedAmountFlag(line->fixedAmount());
        // A line without an account sends no reference at all, instead of a reference built from
        // an empty id.
        lineRecord->setAccount(line->accountID().isEmpty() ? std::nullopt
                                                           : accountEntityReferenceForAccountBaseID(line->accountID(), document));
        lines.append(ORVCSyncValue::fromObject(lineRecord));
    }
    record->setLineItems(lines);

    // One schedule: the first selector fixes its effective start, account and recurring
    // transaction; every selector gives a pattern.
    std::optional<orv::Date> effectiveStart;
    std::shared_ptr<ORVCAccountingPrimaryAccount> scheduleAccount;
    std::shared_ptr<ORVCAccountingRecurringTransaction> scheduleRecurring;
    // A separate flag is needed because the values taken from the first selector may themselves be
    // empty. Testing effectiveStart instead would let a later selector overwrite an empty start
    // and hide the disagreement that is logged below.
    bool fixed = false;
    QVariantList patterns;
    for (const auto& selector : transactionTemplate.orderedScheduledTemplateSelectors()) {
        if (!fixed) {
            effectiveStart = selector->effectiveDateStart();
            scheduleAccount = selector->account();
            scheduleRecurring = selector->recurringTransaction();
            fixed = true;
        } else {
            // Disagreement between selectors is logged and nothing more. The first selector's
            // start, account and recurring transaction still go into the schedule, and the
            // differing selector still adds its pattern.
            if (templateDatesDiffer(effectiveStart, selector->effectiveDateStart()))
                ORVFLog("Condition Failed: %1 %2",
                        QStringLiteral("[scheduledEffectiveDateStart isEqualToDate:scheduleTemplateSelector.effectiveDateStart]"),
                        QStringLiteral("All schedules for a template should have the same effectiveDateStart"));
            if (scheduleAccount != selector->account())
                ORVFLog("Condition Failed: %1 %2", QStringLiteral("scheduledAccount == scheduleTemplateSelector.account"),
                        QStringLiteral("All schedules for a template should have the same primary account"));
            if (scheduleRecurring != selector->recurringTransaction())
                ORVFLog("Condition Failed: %1 %2", QStringLiteral("recurringTransaction == scheduleTemplateSelector.recurringTransaction"),
                        QStringLiteral("All schedules for a template should have the same recurring transaction"));
        }
        auto pattern = std::make_shared<ORVCSyncAccountingTransactionTemplateSchedulePattern>();
        // The pattern travels under the selector's own id. The receiving side looks the selector
        // up by this identifier, so it updates the same selector instead of adding a second one.
        pattern->setIdentifier(selector->uniqueID());
        pattern->setNumberOfPosts(selector->numberOfPosts());
        // The clamp has to come before the cast to an unsigned type: a stored -1 would otherwise
        // go out as 18446744073709551615. It goes out as 0.
        pattern->setRepeatInterval(quint64(std::max<qint64>(0, selector->repeatInterval())));
        pattern->setRepeatMultiplier(quint64(std::max<qint64>(0, selector->repeatMultiplier())));
        pattern->setStartDate(selector->startDate());
        QVariantList pending;
        std::optional<orv::Date> first;
        if (const auto own = selector->recurringTransaction()) {
            // The pending events belong to the recurring transaction and may cover several
            // selectors, so only those carrying this selector's id go into its pattern. If they
            // cannot be read, the pattern is sent with no pending dates. value_or returns the list
            // by value, so it outlives the temporary objects it came from for the length of the
            // loop.
            for (const auto& event : ORVCAccountingRecurringEvents(own).unprocessedEvents().value_or(ORVCAccountingScheduledEvents()))
                if (event.scheduleID() == selector->uniqueID())
                    pending.append(QVariant::fromValue(event.date()));
            // This date is kept per recurring transaction, not per selector, so the patterns of
            // one recurring transaction all carry the same one.
            first = own->firstUnprocessedEventDate();
        }
        pattern->setUnprocessedDates(pending);
        pattern->setFirstUnprocessedEventDate(first);
        patterns.append(ORVCSyncValue::fromObject(pattern));
    }
    // A schedule is written only when it is complete. If the first selector has no account, for
    // example, the record gets no schedule although patterns were collected. Scheduled selectors
    // are therefore not enough to guarantee a schedule in the record.
    if (scheduleRecurring && scheduleAccount && effectiveStart && !patterns.isEmpty()) {
        auto schedule = std::make_shared<ORVCSyncAccountingTransactionTemplateSchedule>();
        // The schedule has no id of its own: it goes under the id of the recurring transaction,
        // the same id the reference just below carries.
        schedule->setIdentifier(scheduleRecurring->uniqueID());
        schedule->setEffectiveDateStart(effectiveStart);
        schedule->setRecuringTransaction(
            recurringTransactionEntityReferenceForRecurringTransactionID(scheduleRecurring->uniqueID(), document));
        schedule->setAccount(accountEntityReferenceForAccountBaseID(scheduleAccount->uniqueID(), document));
        schedule->setPatterns(patterns);
        record->setSchedules({ORVCSyncValue::fromObject(schedule)});
    }

    // Import rules are sent without an id. The receiving side finds or makes a rule from its
    // expression and account, so those two fields are what identifies it across the sync.
    QVariantList matches;
    for (const auto& rule : transactionTemplate.orderedImportSourceTemplateSelectors()) {
        auto match = std::make_shared<ORVCSyncAccountingTransactionTemplateImportMatch>();
        if (!rule->accountID().isEmpty())
            match->setAccount(accountEntityReferenceForAccountBaseID(rule->accountID(), document));
        match->setDetailsExpression(rule->detailsExpression());
        match->setAmountType(syncTransactionTemplateImportMatchAmountTypeForImportSourceAmountType(rule->amountType()));
        matches.append(ORVCSyncValue::fromObject(match));
    }
    record->setImportMatches(matches);
    return record;
}

// ---- Records in ----

bool ORVCAccountingSyncDataSourceAdaptor::updateModelWithSyncTransactionTemplateEntities(const Entities& entities, const Document& document,
                                                                                         bool, const orv::Date& effectiveSyncDate,
                                                                                         ORVCAccountingContext& context, Entities* updated,
                                                                                         QStringList*, orv::Error* error)
{
    // Collects the recurring transactions touched by the records. Their pending posts are
    // validated only after the last record is applied, since several templates may share one
    // recurring transaction and its posts are not settled until all of them are in.
    QList<std::shared_ptr<ORVCAccountingRecurringTransaction>> fixups;
    for (const auto& entity : entities) {
        const auto record = std::dynamic_pointer_cast<ORVCSyncAccountingTransactionTemplate>(entity);
        if (!record)
            continue;
        // False stops the run at this record, and the later ones are not applied. Records that are
        // merely skipped, such as one whose currency is unknown, return true and do not stop the
        // others.
        if (!applyTransactionTemplateRecord(*record, document, effectiveSyncDate, context, fixups, error))
            return false;
    }
    for (const auto& recurring : fixups)
        fixupRecuringTransaction(recurring, nullptr);
    if (updated)
        updated->clear();
    return true;
}

// Applies one record in a fixed order: plain fields, line items, import rules, then the schedule.
// A setter that refuses a value is logged and the rest goes on. A failed deletion is what makes
// the result false, and even then the remaining steps still run. Recurring transactions that were
// touched are added to fixups for the caller.
bool ORVCAccountingSyncDataSourceAdaptor::applyTransactionTemplateRecord(const ORVCSyncAccountingTransactionTemplate& record,
                                                                         const Document& document, const orv::Date& effectiveSyncDate,
                                                                         ORVCAccountingContext& context,
                                                                         QList<std::shared_ptr<ORVCAccountingRecurringTransaction>>& fixups,
                                                                         orv::Error* error)
{
    const auto templates = templateContextExtension(context);
    if (!templates)
        return true;
    const QString id = record.uniqueID();
    auto found = templates->transactionTemplateForId(id);
    const auto currency = context.currencyForId(currencyIDForCurrencyEntityReference(record.currency(), document));
    const auto type = accountingTransactionTypeFromSyncTransactionType(record.transactionType(), document);
    // The modification date the template is to end up with. An existing template keeps the one it
    // had before the record was applied, and a new one gets the effective sync date. It must be
    // read before the first setter runs, because the setters may change it.
    std::optional<orv::Date> floor;
    orv::Error failure;
    if (found) {
        floor = found->modificationDate();
    } else {
        // A currency is needed only to make a template. An existing one whose record names an
        // unknown currency is still updated and keeps the currency it has.
        if (!currency) {
            ORVFLog("Skipped %1 record %2: its currency is not in the document", templateType(), id);
            return true;
        }
        // The template is made under the record's id, so the lookup above finds it the next time
        // this record arrives.
        found = templates->insertNewTransactionTemplateWithTitle(record.title(), type, currency, id, &failure);
        if (!found) {
            templateLogFailure(id, QStringLiteral("skipped, the template was not made"), failure);
            return true;
        }
        floor = effectiveSyncDate;
    }
    bool ok = true;
    // Marks the apply as failed without leaving it. Only the first failure goes to the caller's
    // error: if a line item and then an import rule cannot be deleted, the caller sees the line
    // item's error and the log has both.
    auto fail = [&](const QString& what) {
        templateLogFailure(id, what, failure);
        if (ok)
            orv::setError(error, failure);
        ok = false;
    };

    // Opens the edit that endEditingAndRecalculateTransactionAmount closes after the line items.
    // Nothing in between returns, and a new early return there would leave the edit open.
    found->beginEditing();
    // An unknown type leaves the template's present type in place instead of clearing it.
    if (type && !found->setTransactionType(type, &failure))
        templateLogFailure(id, QStringLiteral("the type was not taken"), failure);
    if (currency && !found->setCurrency(currency, &failure))
        templateLogFailure(id, QStringLiteral("the currency was not taken"), failure);
    if (!found->setTitle(record.title(), &failure))
        templateLogFailure(id, QStringLiteral("the title was not taken"), failure);
    if (!found->setNote(record.note(), &failure))
        templateLogFailure(id, QStringLiteral("the note was not taken"), failure);
    if (!found->setAmount(record.transactionAmount(), &failure))
        templateLogFailure(id, QStringLiteral("the amount was not taken"), failure);

    // Line items by position.
    const auto existing = found->orderedLineItems();
    const QVariantList lineRecords = record.lineItems();
    // Counts the usable line records, not the raw entries, so an entry of another type takes up no
    // position. The list of existing lines was taken beforehand and does not grow as lines are
    // inserted, which keeps the comparison with its size valid throughout the loop.
    qsizetype index = 0;
    for (const QVariant& value : lineRecords) {
        const auto line = templateNested<ORVCSyncAccountingLineItemTemplate>(value);
        if (!line)
            continue;
        // With two existing lines and three records, the first two records overwrite the lines at
        // 0 and 1, and the third, at index 2, gets a new line.
        const auto lineItem = index < existing.size() ? existing.at(index) : found->insertNewLineItemTemplate();
        // Advanced before the null check, so a line that could not be inserted still uses up its
        // position and the records after it keep theirs.
        ++index;
        if (!lineItem)
            continue;
        if (!lineItem->setTransactionAmount(line->transactionAmount(), &failure))
            templateLogFailure(id, QStringLiteral("a line's amount was not taken"), failure);
        if (!lineItem->setMemo(line->memo(), &failure))
            templateLogFailure(id, QStringLiteral("a line's memo was not taken"), failure);
        if (!lineItem->setAccount(accountBaseForEntityReference(line->account(), document), &failure))
            templateLogFailure(id, QStringLiteral("a line's account was not taken"), failure);
        if (!lineItem->setFixedAmount(line->fixedAmountFlag(), &failure))
            templateLogFailure(id, QStringLiteral("a line's fixed flag was not taken"), failure);
    }
    // Existing lines beyond the last record are deleted. With three existing lines and two
    // records, index is 2 and the line at position 2 goes. A record without line items empties the
    // template.
    for (qsizetype surplus = index; surplus < existing.size(); ++surplus)
        if (!found->deleteLineItemTemplate(existing.at(surplus), &failure)) {
            fail(QStringLiteral("a surplus line item was not deleted"));
            break;
        }
    found->endEditingAndRecalculateTransactionAmount(false);

    // Import rules.
    QList<std::shared_ptr<ORVCAccountingImportSourceTemplateSelector>> leftover = found->orderedImportSourceTemplateSelectors();
    // Starting from the template's present rules, each rule the record names is struck off the
    // leftover list, and what remains is deleted afterwards. With rules A and C here and A and B
    // in the record, A is kept, B is assigned and C is deleted.
    for (const QVariant& value : record.importMatches()) {
        const auto match = templateNested<ORVCSyncAccountingTransactionTemplateImportMatch>(value);
        if (!match)
            continue;
        const auto accountReference = match->account();
        // A match without an account passes an empty id. The returned rule may be one the template
        // already had, which is why it has to be taken off the leftover list below.
        const auto rule = templates->assignImportSourceTemplateSelectorExpression(
            match->detailsExpression(), std::nullopt, accountReference ? accountReference->uniqueID() : QString(), found);
        if (!rule)
            continue;
        if (!rule->setAmountType(importSourceAmountTypeForSyncTransactionTemplateImportMatchAmountType(match->amountType()), &failure))
            templateLogFailure(id, QStringLiteral("a rule's amount type was not taken"), failure);
        leftover.removeAll(rule);
    }
    for (const auto& rule : leftover)
        if (!templates->deleteTemplateSelector(rule, false, &failure)) {
            fail(QStringLiteral("an import rule was not deleted"));
            break;
        }

    // The schedule.
    ORVCAccountingScheduleVersions versions(*templates);
    for (const QVariant& value : record.schedules()) {
        const auto schedule = templateNested<ORVCSyncAccountingTransactionTemplateSchedule>(value);
        if (!schedule)
            continue;
        // Entries that are not patterns are dropped first, so the empty test and constLast()
        // further down see usable patterns only.
        QList<std::shared_ptr<ORVCSyncAccountingTransactionTemplateSchedulePattern>> patterns;
        for (const QVariant& patternValue : schedule->patterns())
            if (auto pattern = templateNested<ORVCSyncAccountingTransactionTemplateSchedulePattern>(patternValue))
                patterns.append(pattern);
        // Read before anything is deleted or made, so it is the recurring transaction the template
        // had when the record arrived. It is compared with the target below to tell whether the
        // template is moving to another one.
        const auto current = found->recurringTransaction();
        const QString targetID = recurringTransactionIDForRecurringTransactionEntityReference(schedule->recuringTransaction(), document);
        // Null has two causes: the schedule names no recurring transaction, or it names one that
        // is not here. They are told apart later by targetID, since only the second can be made
        // from the schedule.
        auto target = targetID.isEmpty() ? nullptr : templates->recurringTransactionForId(targetID);
        // A selector of another recurring transaction: this schedule stays as it is.
        bool foreignSelector = false;
        // All patterns are checked before anything is changed. If pattern P belongs to recurring
        // transaction R1 here and the record says R2, the whole schedule is passed over, not just
        // P. An existing selector also blocks the schedule when the target is unknown, because it
        // cannot belong to a recurring transaction still to be made.
        for (const auto& pattern : patterns) {
            const auto selector = templates->scheduledTemplateSelectorForId(pattern->identifier());
            if (selector && (!target || selector->recurringTransaction() != target))
                foreignSelector = true;
        }
        if (foreignSelector) {
            ORVFLog("%1 record %2: schedule %3 left as it is: a pattern names a selector of another recurring transaction", templateType(),
                    id, targetID);
            continue;
        }
        // The template is moving to another recurring transaction, or to one not made yet, so its
        // old selectors go first. The check above has already established that no pattern names a
        // selector outside the target.
        if (current && current != target) {
            for (const auto& selector : found->orderedScheduledTemplateSelectors())
                if (!templates->deleteTemplateSelector(selector, false, &failure)) {
                    fail(QStringLiteral("a schedule was not deleted"));
                    break;
                }
        }
        const auto account = context.primaryAccountForId(accountBaseIDForAccountEntityReference(schedule->account(), document));
        if (!account) {
            ORVFLog("%1 record %2: schedule %3 passed over: its account is not in the document", templateType(), id, targetID);
            continue;
        }
        // Plays the same part for the recurring transaction as floor does for the template: an
        // existing one gets its earlier date back, a new one the effective sync date.
        std::optional<orv::Date> recurringFloor;
        if (!target) {
            // Making a recurring transaction takes the identifier of a pattern, so a schedule
            // without patterns cannot make one. For a target that exists, an empty list is allowed
            // and means that all of the template's selectors are stale.
            if (patterns.isEmpty())
                continue;
            if (targetID.isEmpty()) {
                ORVFLog("%1 record %2: schedule passed over: it names no recurring transaction", templateType(), id);
                continue;
            }
            // Made under the id the record names, so the "RecurringTransaction" record with that
            // id will find it. The identifier passed is that of the last pattern.
            target = versions.insertNewRecurringTransaction(found, account, schedule->effectiveDateStart(), targetID,
                                                            patterns.constLast()->identifier(), &failure);
            if (!target) {
                templateLogFailure(id, QStringLiteral("schedule %1 skipped, the recurring transaction was not made").arg(targetID),
                                   failure);
                continue;
            }
            // Marked as soon as it exists, so that a fetch of "RecurringTransaction" records
            // leaves it out while its reminder settings have not yet come in from its own record.
            forienSyncEntityDidCreateRecuringTransaction(target->uniqueID());
            recurringFloor = effectiveSyncDate;
        } else {
            recurringFloor = target->modificationDate();
        }
        // Two templates of one recurring transaction reach this line with the same target, and it
        // is to be validated once.
        if (!fixups.contains(target))
            fixups.append(target);
        // Starts with the ids of all selectors the template has now, after any creation above, and
        // loses each one that a pattern names. With selectors S1 and S2 and a pattern only for S1,
        // S2 is left and is deleted at the end.
        QSet<QString> stale;
        for (const auto& selector : found->orderedScheduledTemplateSelectors())
            stale.insert(selector->uniqueID());
        // The same reference looked up in the form setAccount takes. It is null if the account
        // found is not a primary one, and the selectors then keep the account they have.
        const auto primary =
            std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(accountBaseForEntityReference(schedule->account(), document));
        for (const auto& pattern : patterns) {
            auto selector = templates->scheduledTemplateSelectorForId(pattern->identifier());
            // Only a selector missing here is made, under the pattern's identifier, so the next
            // sync finds it by that id. When that fails the other patterns still go on.
            if (!selector) {
                selector = versions.insertNewScheduledTemplateSelector(target, found, account, pattern->startDate(), pattern->identifier(),
                                                                       &failure);
                if (!selector) {
                    templateLogFailure(id, QStringLiteral("pattern %1 skipped, the selector was not made").arg(pattern->identifier()),
                                       failure);
                    continue;
                }
            }
            // The chain stops at the first setter that fails and the ones after it are not called,
            // so the order decides what a partly applied pattern holds. The selector is kept and
            // its pending posts are still updated.
            if (!selector->setTransactionTemplate(found, &failure)
                || !selector->setEffectiveDateStart(schedule->effectiveDateStart(), &failure)
                || !selector->setStartDate(pattern->startDate(), &failure)
                || !selector->setRepeatInterval(qint64(pattern->repeatInterval()), &failure)
                || !selector->setRepeatMultiplier(qint64(pattern->repeatMultiplier()), &failure)
                || !selector->setNumberOfPosts(pattern->numberOfPosts(), &failure))
                templateLogFailure(id, QStringLiteral("pattern %1 was not taken in full").arg(pattern->identifier()), failure);
            if (primary && !selector->setAccount(primary, &failure))
                templateLogFailure(id, QStringLiteral("pattern %1 kept its account").arg(pattern->identifier()), failure);

            // The new pending list is put together in steps: the dates in the record, the posts
            // only this side has passed, and then the events held for other selectors. Events held
            // here for this selector are not carried over on their own, so a post the other side
            // has already dealt with drops out.
            ORVCAccountingScheduledEvents events;
            for (const QVariant& date : pattern->unprocessedDates())
                if (const auto day = orvcSyncOptionalValue<orv::Date>(date))
                    events.append(ORVCAccountingScheduledEvent(selector->uniqueID(), *day, target->priority()));
            // The posts this side has passed and the record's side has not become pending again.
            // Both dates are needed: an open end would make every post up to now pending beside
            // the regular events still due.
            const auto remoteFirst = pattern->firstUnprocessedEventDate();
            // Say the record's first unprocessed date is 1 March and the one here is 1 April. This
            // side has moved past the March posts and the record's side has not, so those posts
            // are added as pending. The date here stays at 1 April, because the condition below
            // does not hold.
            const auto localFirst = target->firstUnprocessedEventDate();
            if (remoteFirst && localFirst && *remoteFirst < *localFirst)
                for (const auto& day :
                     ORVCAccountingScheduleDates::of(*selector).postsFromDate(remoteFirst, localFirst, false).value_or(QList<orv::Date>()))
                    events.append(ORVCAccountingScheduledEvent(selector->uniqueID(), day, target->priority()));
            // The first unprocessed date only moves forward or takes over an open end. With 1
            // March here and 1 April in the record it becomes 1 April. If the record has none it
            // is cleared, and if there is none here the record's is taken. Equal dates need no
            // write. The date belongs to the target, so the next pattern compares with the result.
            if (!remoteFirst || !localFirst || *localFirst < *remoteFirst)
                if (!target->setPFirstUnprocessedEventDate(remoteFirst, &failure))
                    templateLogFailure(id, QStringLiteral("the first unprocessed date was not taken"), failure);
            ORVCAccountingRecurringEvents recurringEvents(target);
            // The list is written back for the whole recurring transaction, so it has to include
            // the events of its other selectors. If those cannot be read nothing is written, since
            // a write would lose them.
            if (const auto held = recurringEvents.unprocessedEvents(&failure)) {
                for (const auto& event : *held)
                    if (event.scheduleID() != selector->uniqueID() && !events.contains(event))
                        events.append(event);
                // One day can come in twice, from the record's pending dates and from the posts
                // added between the two first dates. Both events are built from the same selector
                // id, day and priority, so the second is dropped. The list beside the set keeps
                // the events in the order they were added.
                QSet<ORVCAccountingScheduledEvent> seen;
                ORVCAccountingScheduledEvents unique;
                for (const auto& event : events)
                    if (!seen.contains(event)) {
                        seen.insert(event);
                        unique.append(event);
                    }
                if (!recurringEvents.setUnprocessedEvents(unique, &failure))
                    templateLogFailure(id, QStringLiteral("the pending posts were not taken"), failure);
            } else {
                templateLogFailure(id, QStringLiteral("the pending posts were not read"), failure);
            }
            // Reached only by patterns that have a selector. One whose selector could not be made
            // has nothing in the set to remove.
            stale.remove(selector->uniqueID());
        }
        // Selectors the schedule no longer names go; the template stays whatever is left.
        for (const QString& staleID : stale)
            if (const auto selector = templates->scheduledTemplateSelectorForId(staleID);
                selector && !templates->deleteTemplateSelector(selector, false, &failure)) {
                fail(QStringLiteral("a stale schedule was not deleted"));
                break;
            }
        // Deleting stale selectors may have taken the recurring transaction with it, so it is
        // looked up again before its date is set. This comes after the last change to it in this
        // block, because an earlier call could be undone by the setters.
        if (templates->recurringTransactionForId(target->uniqueID()))
            target->floorModifiedDateTo(recurringFloor);
    }
    // Last, after the fields, rules and schedule, any of which may have stamped the template.
    // Otherwise the values just received could look like a local edit and be sent out again.
    found->floorModifiedDateTo(floor);
    return ok;
}

// Validates the pending posts of one recurring transaction while keeping its modification date and
// those of its templates. A failed validation is only logged and the result is true in any case,
// so it cannot undo an apply that went well.
bool ORVCAccountingSyncDataSourceAdaptor::fixupRecuringTransaction(const std::shared_ptr<ORVCAccountingRecurringTransaction>& recurring,
                                                                   orv::Error*)
{
    // The pointer was collected while records were being applied, and a later record may have
    // deleted the object since. Such an object has nothing left to validate.
    if (!recurring || recurring->isDeleted() || !recurring->managedObjectContext())
        return true;
    ORVCAccountingRecurringEvents events(recurring);
    const auto templates = events.allTransactionTemplates();
    // Dates are saved before the validation and put back after it, because the validation may
    // change the recurring transaction and its templates. Those changes follow from data just
    // received and are not local edits.
    const auto saved = recurring->modificationDate();
    QHash<QString, orv::Date> dates;
    // A template without a modification date is not entered in the map, and the loop after the
    // validation leaves it alone.
    for (const auto& transactionTemplate : templates)
        if (const auto date = transactionTemplate->modificationDate())
            dates.insert(transactionTemplate->uniqueID(), *date);
    orv::Error failure;
    if (!events.validateAllUnprocessedEvents(&failure))
        ORVFLog("RecurringTransaction %1: the pending posts were not validated: %2 %3", recurring->uniqueID(), failure.domain(),
                QString::number(failure.code()));
    for (const auto& transactionTemplate : templates)
        if (dates.contains(transactionTemplate->uniqueID()))
            transactionTemplate->floorModifiedDateTo(dates.value(transactionTemplate->uniqueID()));
    recurring->floorModifiedDateTo(saved);
    return true;
}

bool ORVCAccountingSyncDataSourceAdaptor::deleteModelForSyncTransactionTemplateEntityIDs(const QStringList& ids, const Document&,
                                                                                         const orv::Date&, ORVCAccountingContext& context,
                                                                                         QStringList* rejectedIDs, orv::Error*)
{
    const auto templates = templateContextExtension(context);
    if (!templates)
        return true;
    for (const QString& id : ids) {
        const auto found = templates->transactionTemplateForId(id);
        // An id that is not here counts as done and is not rejected, so a repeated deletion has no
        // further effect. Only a template that exists and could not be deleted is reported, and
        // the method still returns true.
        if (found && !templates->deleteTransactionTemplate(found) && rejectedIDs)
            rejectedIDs->append(id);
    }
    return true;
}

// ---- "RecurringTransaction" ----

void ORVCAccountingSyncDataSourceAdaptor::forienSyncEntityDidCreateRecuringTransaction(const QString& recurringTransactionID)
{
    // The ids are held by the adaptor, not by the document. Creation in
    // applyTransactionTemplateRecord adds one, the arrival of the recurring transaction's own
    // record removes it, and the fetch below tests for it.
    m_forienCreatedRecuringTransactionIDs.insert(recurringTransactionID);
}

void ORVCAccountingSyncDataSourceAdaptor::removeForienSyncEntityDidCreateMarkerForRecuringTransactionWithID(
    const QString& recurringTransactionID)
{
    m_forienCreatedRecuringTransactionIDs.remove(recurringTransactionID);
}

bool ORVCAccountingSyncDataSourceAdaptor::forienSyncEntityCreatedRecuringTransactionWithID(const QString& recurringTransactionID) const
{
    return m_forienCreatedRecuringTransactionIDs.contains(recurringTransactionID);
}

std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncRecurringTransactionEntityIDsAddedAfterDate(
    const Document& document, const OptionalDate& date, ORVCAccountingContext&, orv::Error*)
{
    return orvcSyncHandlerIDsAddedAfterDate<ORVCAccountingRecurringTransaction>(document, date);
}

std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncRecurringTransactionEntityIDsModifiedAfterDate(
    const Document& document, const OptionalDate& date, ORVCAccountingContext&, orv::Error*)
{
    return orvcSyncHandlerIDsModifiedAfterDate<ORVCAccountingRecurringTransaction>(document, date);
}

std::optional<ORVCSyncEngineDataSource::EntityMap>
ORVCAccountingSyncDataSourceAdaptor::fetchSyncRecurringTransactionEntitiesWithIDs(const QStringList& ids, const Document&,
                                                                                  ORVCAccountingContext& context, orv::Error*)
{
    const auto templates = templateContextExtension(context);
    EntityMap records;
    if (!templates)
        return records;
    for (const QString& id : ids) {
        // A marked id is left out of the map just as an unknown id is. The object exists, but its
        // reminder settings are not yet those of its record, and sending them could overwrite the
        // real ones.
        if (forienSyncEntityCreatedRecuringTransactionWithID(id))
            continue;
        const auto recurring = templates->recurringTransactionForId(id);
        if (!recurring)
            continue;
        auto record = std::make_shared<ORVCSyncAccountingRecurringTransaction>(recurring->uniqueID());
        // The record carries reminder settings only. The schedule itself travels inside the
        // "TransactionTemplate" record.
        record->setRemindDaysInAdvance(recurring->remindDaysInAdvance());
        record->setIncludeInReminders(recurring->includeInReminders());
        records.insert(id, record);
    }
    return records;
}

bool ORVCAccountingSyncDataSourceAdaptor::updateModelWithSyncRecurringTransactionEntities(const Entities& entities, const Document&, bool,
                                                                                          const orv::Date& effectiveSyncDate,
                                                                                          ORVCAccountingContext& context, Entities* updated,
                                                                                          QStringList*, orv::Error*)
{
    const auto templates = templateContextExtension(context);
    for (const auto& entity : entities) {
        const auto record = std::dynamic_pointer_cast<ORVCSyncAccountingRecurringTransaction>(entity);
        // Null for a record of another type, without the extension, and for an id not in the
        // document. Nothing is made in the last case: the record has no schedule, account or
        // patterns, which making a recurring transaction takes.
        const auto recurring = record && templates ? templates->recurringTransactionForId(record->uniqueID()) : nullptr;
        if (!recurring)
            continue;
        // Removed before the setters run, so a refused reminder value does not keep the recurring
        // transaction out of later fetches.
        removeForienSyncEntityDidCreateMarkerForRecuringTransactionWithID(recurring->uniqueID());
        orv::Error failure;
        // If the days in advance are refused, the second setter is not called and both settings
        // stay as they were. The failure is logged and the other records go on.
        if (!recurring->setRemindDaysInAdvance(record->remindDaysInAdvance(), &failure)
            || !recurring->setIncludeInReminders(record->includeInReminders(), &failure))
            ORVFLog("RecurringTransaction record %1: the reminders were not taken: %2 %3", record->uniqueID(), failure.domain(),
                    QString::number(failure.code()));
        // Existing and newly made recurring transactions alike are given the effective sync date
        // here, unlike in the template code, where an existing one gets its earlier date back.
        recurring->floorModifiedDateTo(effectiveSyncDate);
    }
    if (updated)
        updated->clear();
    return true;
}

bool ORVCAccountingSyncDataSourceAdaptor::deleteModelForSyncRecurringTransactionEntityIDs(const QStringList& ids, const Document&,
                                                                                          const orv::Date&, ORVCAccountingContext& context,
                                                                                          QStringList* rejectedIDs, orv::Error*)
{
    const auto templates = templateContextExtension(context);
    if (!templates)
        return true;
    for (const QString& id : ids) {
        const auto recurring = templates->recurringTransactionForId(id);
        // As with templates, an id not found is passed over silently, and only a deletion that was
        // tried and failed is reported as rejected.
        if (recurring && !templates->deleteRecurringTransaction(recurring, true) && rejectedIDs)
            rejectedIDs->append(id);
    }
    return true;
}

// ---- "TransactionTemplateImportMatchExclusionList" ----

std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncTransactionTemplateImportMatchExclusionListEntityIDsAddedAfterDate(
    const Document&, const OptionalDate& date, ORVCAccountingContext& context, orv::Error*)
{
    // The list is a single entity with a fixed id. It counts as added only in a fetch without a
    // date, and only if the list has a modification date. Fetches with a date are answered by the
    // method below, so the same date cannot yield it from both.
    const auto templates = templateContextExtension(context);
    if (!date && templates && templates->excludedImportSourceMatchExpressionsModificationDate())
        return QStringList{kORVCSyncEngineSingletonEntityID};
    return QStringList();
}

std::optional<QStringList>
ORVCAccountingSyncDataSourceAdaptor::fetchSyncTransactionTemplateImportMatchExclusionListEntityIDsModifiedAfterDate(
    const Document&, const OptionalDate& date, ORVCAccountingContext& context, orv::Error*)
{
    const auto templates = templateContextExtension(context);
    if (!date || !templates)
        return QStringList();
    const auto modified = templates->excludedImportSourceMatchExpressionsModificationDate();
    // The comparison is strict. A list changed at 10:00 is not reported for a fetch date of 10:00,
    // but it is for 9:59.
    if (modified && *date < *modified)
        return QStringList{kORVCSyncEngineSingletonEntityID};
    return QStringList();
}

std::optional<ORVCSyncEngineDataSource::EntityMap>
ORVCAccountingSyncDataSourceAdaptor::fetchSyncTransactionTemplateImportMatchExclusionListEntitiesWithIDs(const QStringList& ids,
                                                                                                         const Document&,
                                                                                                         ORVCAccountingContext& context,
                                                                                                         orv::Error*)
{
    const auto templates = templateContextExtension(context);
    EntityMap records;
    for (const QString& id : ids) {
        // Only the fixed id has a record. An empty list still gives one, with no expressions in
        // it, so that a cleared list can reach the other side.
        if (id != kORVCSyncEngineSingletonEntityID || !templates)
            continue;
        auto record = std::make_shared<ORVCSyncAccountingTransactionTemplateImportMatchExclusionList>(id);
        QVariantList expressions;
        for (const QString& expression : templates->excludedImportSourceMatchExpressions())
            expressions.append(expression);
        record->setMatchExpressions(expressions);
        records.insert(id, record);
    }
    return records;
}

// Replaces the excluded expressions and then deletes the import rules that use them. A rule that
// cannot be deleted makes the result false, but the new list stays in place and the rest of the
// work goes on.
bool ORVCAccountingSyncDataSourceAdaptor::updateModelWithSyncTransactionTemplateImportMatchExclusionListEntities(
    const Entities& entities, const Document&, bool, const orv::Date& effectiveSyncDate, ORVCAccountingContext& context, Entities* updated,
    QStringList*, orv::Error* error)
{
    const auto templates = templateContextExtension(context);
    bool ok = true;
    for (const auto& entity : entities) {
        const auto record = std::dynamic_pointer_cast<ORVCSyncAccountingTransactionTemplateImportMatchExclusionList>(entity);
        if (!record || record->uniqueID() != kORVCSyncEngineSingletonEntityID || !templates)
            continue;
        QStringList expressions;
        // Values that are not strings are dropped, since toString() would turn a number, for
        // example, into an expression nobody entered.
        for (const QVariant& value : record->matchExpressions())
            if (value.typeId() == QMetaType::QString)
                expressions.append(value.toString());
        // The incoming list replaces the present one and is not merged with it. An expression that
        // is only here stops being excluded, and a record with no usable expression empties the
        // list.
        templates->setExcludedImportSourceMatchExpressions(expressions);
        for (const QString& expression : expressions) {
            // An expression that is now excluded may still have rules from before. They are looked
            // up across the document rather than in one template.
            for (const auto& rule : templates->importSourceTemplateSelectorsForExpression(expression)) {
                orv::Error failure;
                if (!templates->deleteTemplateSelector(rule, false, &failure)) {
                    ORVFLog("TransactionTemplateImportMatchExclusionList: an excluded rule was not deleted: %1 %2", failure.domain(),
                            QString::number(failure.code()));
                    // Only the first failure is passed to the caller, and later ones are just
                    // logged. The break leaves the rules of this expression, while the next
                    // expression is still handled.
                    if (ok)
                        orv::setError(error, failure);
                    ok = false;
                    break;
                }
            }
        }
        // Comes after the list was set, because the set may stamp the current time. The effective
        // sync date keeps the received list from passing for a local change in the next modified
        // fetch.
        templates->floorExcludedImportSourceMatchExpressionsModificationDate(effectiveSyncDate);
    }
    // The list of updated entities is emptied only on success. After a failed deletion it is left
    // as the caller passed it.
    if (ok && updated)
        updated->clear();
    return ok;
}

bool ORVCAccountingSyncDataSourceAdaptor::deleteModelForSyncTransactionTemplateImportMatchExclusionListEntityIDs(
    const QStringList& ids, const Document&, const orv::Date&, ORVCAccountingContext& context, QStringList*, orv::Error*)
{
    const auto templates = templateContextExtension(context);
    // The entity stands for the list itself, so deleting it means emptying the list. Import rules
    // deleted earlier because of it are not brought back, and other ids are ignored without being
    // reported.
    for (const QString& id : ids)
        if (id == kORVCSyncEngineSingletonEntityID && templates)
            templates->setExcludedImportSourceMatchExpressions({});
    return true;
}
