// The "Statement" handler: an unmapped type (the record's id is the statement's). The wire's end
// date is the last day the statement covers; the model's is the day after, so the two are one
// calendar day apart in the document's calendar. A statement keeps the account it was made on.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextDeletions.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "Accounting/SyncAdaptor/Adaptor/ORVCAccountingSyncDataSourceAdaptor.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"

namespace {

const QString& statementType()
{
    return ORVCSyncAccountingStatement::EntityTypeName;
}

// Takes a missing list as an empty one and leaves out objects that are not statements.
QStringList statementUniqueIDs(const std::optional<QList<orv::ManagedObjectRef>>& objects)
{
    QStringList ids;
    for (const auto& object : objects.value_or(QList<orv::ManagedObjectRef>()))
        if (const auto statement = std::dynamic_pointer_cast<ORVCAccountingStatement>(object))
            ids.append(statement->uniqueID());
    return ids;
}

// Moves a date by whole days in the context's calendar. Incoming end dates pass 1 and outgoing
// ones -1: a wire date of 31 January is stored as 1 February and goes out as 31 January again.
// Both directions must keep opposite signs, or each round trip would move the statement's end.
std::optional<orv::Date> statementEndDateShifted(ORVCAccountingContext& context, const std::optional<orv::Date>& date, int days)
{
    if (!date)
        return date;
    // Calendar days are added, not 24-hour spans, because a day on which the clocks change is
    // shorter or longer than that.
    const auto shifted = context.contextCalendar().dateByAddingUnit(orv::CalendarUnitDay, days, *date);
    // If the calendar gives no result, the date is passed on unshifted rather than dropped.
    return shifted ? shifted : date;
}

// Serves both existing and newly inserted statements. The insert takes the dates but not the
// balances, so a new statement gets its balances here.
void statementApplyRecord(ORVCAccountingContext& context, ORVCAccountingStatement& statement, const ORVCSyncAccountingStatement& record)
{
    orv::Error failure;
    // The setters run in this order and the chain stops at the first refusal: if the end date is
    // refused, neither balance is set. The failure logged is therefore the one that ended the
    // chain. The caller is not told, and the sync goes on.
    if (!statement.setStartDate(record.startDate(), &failure)
        || !statement.setEndDate(statementEndDateShifted(context, record.endDate(), 1), &failure)
        || !statement.setBeginningBalance(record.startBalance(), &failure) || !statement.setEndingBalance(record.endBalance(), &failure))
        ORVFLog("%1 %2: a field of the record was not taken: %3 %4", statementType(), statement.uniqueID(), failure.domain(),
                QString::number(failure.code()));
}

} // namespace

std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncStatementEntityIDsAddedAfterDate(const Document& document,
                                                                                                          const OptionalDate& date,
                                                                                                          ORVCAccountingContext&,
                                                                                                          orv::Error*)
{
    // No document means an empty list, which is a valid answer, and not nullopt.
    return document ? statementUniqueIDs(document->createdAfter(ORVCAccountingStatement::EntityName, date)) : QStringList();
}

std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncStatementEntityIDsModifiedAfterDate(const Document& document,
                                                                                                             const OptionalDate& date,
                                                                                                             ORVCAccountingContext&,
                                                                                                             orv::Error*)
{
    return document ? statementUniqueIDs(document->modifiedAfter(ORVCAccountingStatement::EntityName, date)) : QStringList();
}

// No identifier map is involved: the same id finds the statement, names the record and keys the
// result. Ids that find no statement are left out.
std::optional<ORVCSyncEngineDataSource::EntityMap>
ORVCAccountingSyncDataSourceAdaptor::fetchSyncStatementEntitiesWithIDs(const QStringList& ids, const Document& document,
                                                                       ORVCAccountingContext& context, orv::Error*)
{
    EntityMap records;
    for (const QString& id : ids) {
        const auto statement = statementForID(context, id);
        // A statement without an account is passed over too. The receiving side needs the account
        // reference to create the statement, so such a record could not be placed there.
        const auto account = statement ? statement->account() : nullptr;
        if (!account)
            continue;
        auto record = std::make_shared<ORVCSyncAccountingStatement>(id);
        record->setAccount(accountEntityReferenceForAccountBaseID(account->uniqueID(), document));
        record->setStartDate(statement->startDate());
        // One day back, from the model's day after the end to the last day covered.
        record->setEndDate(statementEndDateShifted(context, statement->endDate(), -1));
        record->setStartBalance(statement->beginningBalance());
        record->setEndBalance(statement->endingBalance());
        records.insert(id, record);
    }
    return records;
}

bool ORVCAccountingSyncDataSourceAdaptor::updateModelWithSyncStatementEntities(const Entities& entities, const Document& document, bool,
                                                                               const orv::Date& effectiveSyncDate,
                                                                               ORVCAccountingContext& context, Entities* updated,
                                                                               QStringList*, orv::Error* error)
{
    // A failed insert turns this false, but the loop goes on and the later records are still
    // applied. If several inserts fail, the caller gets the error of the last one.
    bool ok = true;
    for (const auto& entity : entities) {
        const auto record = std::dynamic_pointer_cast<ORVCSyncAccountingStatement>(entity);
        if (!record)
            continue;
        auto statement = statementForID(context, record->uniqueID());
        std::optional<orv::Date> floor;
        // For a statement already present, the record's account is not looked at. Its date is read
        // before the edits, so the floor is the one from before this sync touched it.
        if (statement) {
            floor = statement->modificationDate();
        } else {
            // A reference of another entity type yields a null id here, so the lookup is made
            // without a usable account id.
            const auto account = context.primaryAccountForId(accountBaseIDForAccountEntityReference(record->account(), document));
            if (!account) {
                // Its account may come later in this sync (a first download pulls statements
                // before accounts): left for the next pass, never turned into a deletion.
                ORVFLog("Skipped %1 record %2: its account is not in the document", statementType(), record->uniqueID());
                continue;
            }
            orv::Error failure;
            // The record's id becomes the statement's id. Since nothing maps the two, the next
            // sync finds the statement through that id alone.
            statement = insertNewStatementWithStartDate(
                *account, record->startDate(), statementEndDateShifted(context, record->endDate(), 1), record->uniqueID(), &failure);
            if (!statement) {
                ORVFLog("%1 record %2 was not applied: %3 %4", statementType(), record->uniqueID(), failure.domain(),
                        QString::number(failure.code()));
                if (error)
                    *error = failure;
                ok = false;
                continue;
            }
            // A statement made by this sync has no earlier date of its own to keep, so the sync's
            // date serves as its floor.
            floor = effectiveSyncDate;
        }
        statementApplyRecord(context, *statement, *record);
        // Set after the record's fields are applied, so that no later edit in this loop follows
        // the floor.
        statement->floorModifiedDateTo(floor);
    }
    // No record is handed back as corrected, not even when a setter refused a value; the list is
    // emptied so that the caller does not read old entries.
    if (ok && updated)
        updated->clear();
    return ok;
}

bool ORVCAccountingSyncDataSourceAdaptor::deleteModelForSyncStatementEntityIDs(const QStringList& ids, const Document&, const orv::Date&,
                                                                               ORVCAccountingContext& context, QStringList* rejectedIDs,
                                                                               orv::Error*)
{
    // Ids without a statement are passed over as already gone. A refused deletion lands in
    // rejectedIDs, and the call itself still reports success.
    for (const QString& id : ids) {
        const auto statement = statementForID(context, id);
        if (statement && !orvcDeleteStatement(context, statement) && rejectedIDs)
            rejectedIDs->append(id);
    }
    return true;
}

QString ORVCAccountingSyncDataSourceAdaptor::statementIDForStatementEntityReference(const std::optional<ORVCSyncEntityReference>& reference,
                                                                                    const Document&) const
{
    // The ids are the same on both sides, so no row is looked up; a missing reference gives a null
    // string.
    return reference ? reference->uniqueID() : QString();
}

// ---- Account references (accounts are unmapped: the reference carries the account's own id) ----

std::optional<ORVCSyncEntityReference> ORVCAccountingSyncDataSourceAdaptor::accountEntityReferenceForAccountBaseID(const QString& localID,
                                                                                                                   const Document&) const
{
    // A null id stands for no account and gives no reference, while an empty string that is not
    // null would still give one.
    if (localID.isNull())
        return std::nullopt;
    return ORVCSyncEntityReference(ORVCSyncAccountingAccount::EntityTypeName, localID);
}

QString ORVCAccountingSyncDataSourceAdaptor::accountBaseIDForAccountEntityReference(const std::optional<ORVCSyncEntityReference>& reference,
                                                                                    const Document&) const
{
    // The type is tested because the id is returned as it stands: without the test, the id of some
    // other entity would be taken for an account's.
    if (!reference || reference->entityTypeName() != ORVCSyncAccountingAccount::EntityTypeName)
        return QString();
    return reference->uniqueID();
}
