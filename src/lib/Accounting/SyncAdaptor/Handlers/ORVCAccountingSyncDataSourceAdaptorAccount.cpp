// The "Account" handler: primary accounts and income and expense categories, an unmapped type (the
// record's id is the account's). The record carries the model's class number, a coarse type
// (asset, liability, income, expense) and a subtype; the class of an incoming record comes from
// its class, else from type and subtype. Equity accounts never come in from records.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextDeletions.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBaseClassTables.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingOrganization.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/SyncAdaptor/Adaptor/ORVCAccountingSyncDataSourceAdaptor.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"

#include <QUrl>

namespace {

// Names the record type in log lines, and is what accountBaseForEntityReference checks a reference
// against before it looks for an account.
const QString& accountType()
{
    return ORVCSyncAccountingAccount::EntityTypeName;
}

// The record's coarse types.
enum : quint64 {
    // For a record without a class, asset and liability both lead to the subtype lookup, so there
    // the subtype alone decides the class; income and expense each fix the class by themselves.
    AccountRecordTypeAsset = 2,
    AccountRecordTypeLiability = 3,
    AccountRecordTypeIncome = 4,
    AccountRecordTypeExpense = 5
};

// One row serves both directions: the subtype is written to outgoing records, while the recognized
// flag is read only when a record comes in.
struct AccountClassRow {
    quint64 accountClass;
    bool recognized; // whether an incoming record's class is taken
    quint64 subtype;
};

// Every class the records know, with its subtype. Student Loan (4002) has no name on the wire.
constexpr AccountClassRow AccountClassRows[] = {
    {1, true, 12},    {2, true, 12},    {3, true, 12},    {4, true, 12},     {5, true, 12},    {1000, true, 4},
    {1001, true, 1},  {1002, true, 2},  {1003, true, 3},  {1004, true, 5},   {1005, true, 4},  {2000, true, 6},
    {2001, true, 6},  {2002, true, 6},  {2003, true, 7},  {2004, true, 6},   {2005, true, 6},  {2006, true, 6},
    {3000, true, 13}, {4000, true, 10}, {4001, true, 11}, {4002, false, 10}, {4003, true, 10}, {5000, true, 8},
    {5001, true, 8},  {5002, true, 9},  {5003, true, 9},  {6000, true, 0},   {7000, true, 0},  {8000, true, 0},
};

// Answers null for a class that is not listed, 0 among them, so callers must test the row before
// they read it.
const AccountClassRow* accountClassRow(quint64 accountClass)
{
    for (const AccountClassRow& row : AccountClassRows)
        if (row.accountClass == accountClass)
            return &row;
    return nullptr;
}

// Asks the document for objects of one entity, created or modified after the date as the flag
// says, and keeps the ids of those that are accounts. No answer from the document counts as an
// empty list.
QStringList accountUniqueIDs(const ORVCAccountingSyncDocumentRef& document, const QString& entityName, const std::optional<orv::Date>& date,
                             bool modified)
{
    QStringList ids;
    const auto objects = modified ? document->modifiedAfter(entityName, date) : document->createdAfter(entityName, date);
    for (const auto& object : objects.value_or(QList<orv::ManagedObjectRef>()))
        if (const auto account = std::dynamic_pointer_cast<ORVCAccountingAccountBase>(object))
            ids.append(account->uniqueId());
    return ids;
}

// A class counts only when the field is set, is not null and is not 0. The update relies on this:
// whenever it answers false, the class is worked out from type and subtype instead.
bool accountRecordHasClass(const ORVCSyncAccountingAccount& record)
{
    const QVariant value = record.fieldValue(QStringLiteral("accountClass"));
    return value.isValid() && !value.isNull() && record.accountClass() != 0;
}

// Logs a field the model refused. The callers then carry on with the next field, so one refused
// value does not cost the record its other values.
void accountLogRefusal(const ORVCAccountingAccountBase& account, const char* what, const orv::Error& failure)
{
    ORVFLog("%1 %2: the record's %3 was not taken: %4 %5", accountType(), account.uniqueId(), QString::fromUtf8(what), failure.domain(),
            QString::number(failure.code()));
}

// Name, note and tax flag, the fields both kinds share; the name as validation leaves it.
void accountApplyCommonFields(ORVCAccountingAccountBase& account, const ORVCSyncAccountingAccount& record)
{
    // The error is shared by the setters and read only straight after one of them has failed.
    orv::Error failure;
    QString name = record.name();
    // Validation works on a local copy, so the record keeps the name it came with. If the name is
    // not valid, the account's own name stays and nothing is logged; the callers later compare the
    // two names and correct the record.
    if (account.validateName(name) && !account.setName(name, &failure))
        accountLogRefusal(account, "name", failure);
    if (!account.setNote(record.note(), &failure))
        accountLogRefusal(account, "note", failure);
    // A record without the flag leaves the account's tax setting as it is.
    if (const auto taxable = record.taxRelatedFlag(); taxable && !account.setTaxable(*taxable, &failure))
        accountLogRefusal(account, "tax flag", failure);
}

} // namespace

// ---- Class conversions ----

quint64 ORVCAccountingSyncDataSourceAdaptor::accountClassForSyncClass(quint64 syncClass, quint64 unrecognizedDefault, bool* unrecognized)
{
    // Class 0 means that no class was given: it yields the default but is not reported as
    // unrecognized. So 1002 gives 1002, 0 gives the default with the flag false, and 4002 gives
    // the default with the flag true, because its row is listed but not recognized.
    const AccountClassRow* row = syncClass == 0 ? nullptr : accountClassRow(syncClass);
    const bool known = syncClass == 0 || (row && row->recognized);
    if (unrecognized)
        *unrecognized = !known;
    return syncClass != 0 && known ? syncClass : unrecognizedDefault;
}

// Gives one class for each subtype, though several classes can share a subtype, so a trip out and
// back through the subtype can change the class: 2004 goes out with subtype 6, which comes back as
// 2000, while 2003 goes out as 7 and returns as 2003. A subtype without a case, such as 1, gives
// 1001.
quint64 ORVCAccountingSyncDataSourceAdaptor::accountClassForSyncSubtype(quint64 subtype, quint64)
{
    switch (subtype) {
    case 2:
        return 1002;
    case 3:
        return 1003;
    case 4:
        return 1000;
    case 5:
        return 1004;
    case 6:
        return 2000;
    case 7:
        return 2003;
    case 8:
        return 5001;
    case 9:
        return 5002;
    case 10:
        return 4000;
    case 11:
        return 4001;
    case 12:
        return 1;
    case 13:
        return 3000;
    default:
        return 1001;
    }
}

// Looks only at whether the class is listed, not at the recognized flag, so 4002 is passed through
// here although accountClassForSyncClass does not take it. An unlisted class becomes 0.
quint64 ORVCAccountingSyncDataSourceAdaptor::syncClassForAccountClass(quint64 accountClass)
{
    return accountClassRow(accountClass) ? accountClass : 0;
}

// An unlisted class gives 0, the same value that the listed classes 6000, 7000 and 8000 carry.
quint64 ORVCAccountingSyncDataSourceAdaptor::syncSubtypeForAccountClass(quint64 accountClass)
{
    const AccountClassRow* row = accountClassRow(accountClass);
    return row ? row->subtype : 0;
}

// ---- Records out ----

std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncAccountEntityIDsAddedAfterDate(const Document& document,
                                                                                                        const OptionalDate& date,
                                                                                                        ORVCAccountingContext&, orv::Error*)
{
    // Without a document the answer is an empty list, not null, so it reads as no accounts to
    // send.
    if (!document)
        return QStringList();
    // The document is asked by entity name, so each kind needs its own fetch. The ids of primary
    // accounts come before those of categories.
    return accountUniqueIDs(document, ORVCAccountingPrimaryAccount::EntityName, date, false)
        + accountUniqueIDs(document, ORVCAccountingCategory::EntityName, date, false);
}

// Works as the fetch of added ids does, but by modification date.
std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptor::fetchSyncAccountEntityIDsModifiedAfterDate(const Document& document,
                                                                                                           const OptionalDate& date,
                                                                                                           ORVCAccountingContext&,
                                                                                                           orv::Error*)
{
    if (!document)
        return QStringList();
    return accountUniqueIDs(document, ORVCAccountingPrimaryAccount::EntityName, date, true)
        + accountUniqueIDs(document, ORVCAccountingCategory::EntityName, date, true);
}

// Builds a new record from the model for each id. An id that names neither a primary account nor a
// category is left out of the map, so the result can hold fewer entries than were asked for.
std::optional<ORVCSyncEngineDataSource::EntityMap>
ORVCAccountingSyncDataSourceAdaptor::fetchSyncAccountEntitiesWithIDs(const QStringList& ids, const Document& document,
                                                                     ORVCAccountingContext& context, orv::Error*)
{
    EntityMap records;
    for (const QString& id : ids) {
        const auto base = context.accountBaseForId(id);
        auto record = std::make_shared<ORVCSyncAccountingAccount>(id);
        if (const auto account = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(base)) {
            const auto currency = account->currency();
            record->setCurrency(currency ? currencyEntityReferenceForCurrencyID(currency->uniqueID(), document) : std::nullopt);
            // A primary account has no parent, and a category further down has no currency; each
            // is set to nothing explicitly.
            record->setParentAccount(std::nullopt);
            record->setName(account->name());
            record->setNote(account->note());
            // Class, coarse type and subtype are all written, so a reader that lacks the class can
            // still fall back on the other two. An asset account of class 1002 goes out as class
            // 1002, type 2, subtype 2.
            record->setAccountClass(syncClassForAccountClass(account->accountClass()));
            record->setType(account->liability() ? AccountRecordTypeLiability : AccountRecordTypeAsset);
            record->setSubtype(syncSubtypeForAccountClass(account->accountClass()));
            const auto organization = account->organization();
            // An account without an organization sends an empty name and an empty URL. On the way
            // in, an empty institution name takes the organization off the account.
            record->setInstitutionName(organization ? organization->name() : QString());
            record->setInstitutionSite(organization ? organization->homeSiteURL().value_or(QUrl()) : QUrl());
            record->setThresholdBalance(account->thresholdBalance());
            record->setTaxRelatedFlag(account->taxable());
            record->setInterestRate(account->interestRate());
            record->setBankAccountNumber(account->bankAccountNumber());
            record->setBankRoutingNumber(account->bankRoutingNumber());
            record->setHidden(account->hidden());
        } else if (const auto category = std::dynamic_pointer_cast<ORVCAccountingCategory>(base)) {
            record->setCurrency(std::nullopt);
            const auto parent = category->parentCategory();
            record->setParentAccount(parent ? accountEntityReferenceForAccountBaseID(parent->uniqueId(), document) : std::nullopt);
            record->setName(category->name());
            record->setNote(category->note());
            record->setAccountClass(syncClassForAccountClass(category->accountClass()));
            // No subtype is set for a category: on the way in, the coarse type alone is enough to
            // tell 6000 from 7000.
            record->setType(category->expense() ? AccountRecordTypeExpense : AccountRecordTypeIncome);
            record->setTaxRelatedFlag(category->taxable());
            record->setTaxCode(category->taxCode());
        } else {
            continue;
        }
        records.insert(id, record);
    }
    return records;
}

// ---- Records in ----

bool ORVCAccountingSyncDataSourceAdaptor::updateModelWithSyncAccountEntities(const Entities& entities, const Document& document, bool,
                                                                             const orv::Date& effectiveSyncDate,
                                                                             ORVCAccountingContext& context, Entities* updated,
                                                                             QStringList*, orv::Error* error)
{
    // Each record is given a class, the class gives the kind, and the kind picks the method that
    // applies it. Whether an account is inserted or changed depends on finding the record's id in
    // the model, not on the create flag. Records that had to be altered to match the model are
    // gathered here.
    Entities corrected;
    for (const auto& entity : entities) {
        const auto record = std::dynamic_pointer_cast<ORVCSyncAccountingAccount>(entity);
        if (!record)
            continue;
        bool unrecognized = false;
        // The default 1 can come back only for class 0 once unrecognized classes are passed over,
        // and it is then replaced below, since class 0 never counts as having a class.
        const quint64 recordClass = accountClassForSyncClass(record->accountClass(), 1, &unrecognized);
        if (unrecognized) {
            ORVFLog("%1 record %2 passed over: class %3 is not taken from records", accountType(), record->uniqueID(),
                    QString::number(record->accountClass()));
            continue;
        }
        const bool hasClass = accountRecordHasClass(*record);
        quint64 accountClass = recordClass;
        // The fallback for a record without a class: type 3 with subtype 11 gives 4001, type 5
        // gives 7000 whatever the subtype, and an unknown type gives 0.
        if (!hasClass) {
            switch (record->type()) {
            case AccountRecordTypeAsset:
            case AccountRecordTypeLiability:
                accountClass = accountClassForSyncSubtype(record->subtype(), 1001);
                break;
            case AccountRecordTypeIncome:
                accountClass = 6000;
                break;
            case AccountRecordTypeExpense:
                accountClass = 7000;
                break;
            default:
                accountClass = 0;
                break;
            }
        }
        const ORVCAccountKind kind = ORVCAccountingAccountBaseClassTables::accountKindForClass(ORVCAccountClass(accountClass));
        bool isCorrected = false;
        if (kind == ORVCAccountKindBalanceSheet) {
            // hasClass goes along so that a class worked out from the subtype is used only to make
            // an account, not to change one. An existing account of class 2004 would otherwise
            // turn into 2000 when its record carries only type 3 and subtype 6.
            if (!applyPrimaryAccountRecord(*record, ORVCAccountClass(accountClass), hasClass, document, effectiveSyncDate, context,
                                           &isCorrected, error))
                return false;
        } else if (kind == ORVCAccountKindCategory) {
            if (!applyCategoryRecord(*record, ORVCAccountClass(accountClass), hasClass, document, effectiveSyncDate, context, &isCorrected,
                                     error))
                return false;
        } else {
            // The record is logged and passed over; the rest of the batch still goes through.
            ORVFLog("Skipped %1 record %2: %3", accountType(), record->uniqueID(),
                    kind == ORVCAccountKindEquity ? QStringLiteral("equity accounts do not come in from records")
                                                  : QStringLiteral("no account class (type %1)").arg(record->type()));
            continue;
        }
        // The same record object is gathered, not a copy, so the caller's entities show the
        // corrections too.
        if (isCorrected)
            corrected.append(record);
    }
    // The caller's list is replaced, not added to, and is left alone if an apply method has failed
    // before this point.
    if (updated)
        *updated = corrected;
    return true;
}

// Finds the account by the record's id or makes it, applies the fields, then compares the result
// with the record and writes the model's values back where they differ. Every path answers true: a
// record that cannot be applied is logged and passed over, so it does not stop the others.
bool ORVCAccountingSyncDataSourceAdaptor::applyPrimaryAccountRecord(ORVCSyncAccountingAccount& record, ORVCAccountClass accountClass,
                                                                    bool recordHasClass, const Document& document,
                                                                    const orv::Date& effectiveSyncDate, ORVCAccountingContext& context,
                                                                    bool* corrected, orv::Error*)
{
    auto account = context.primaryAccountForId(record.uniqueID());
    std::optional<orv::Date> floor;
    orv::Error failure;
    if (account) {
        // Taken before any setter runs; read later, it would be whatever date the changes below
        // had left on the account. A new account uses the effective sync date instead.
        floor = account->modificationDate();
    } else {
        // The currency is needed only to make the account; an existing account's currency is
        // neither checked nor changed here.
        const auto currency = currencyForEntityReference(record.currency(), document);
        if (!currency) {
            ORVFLog("Skipped %1 record %2: its currency is not in the document", accountType(), record.uniqueID());
            return true;
        }
        // The new account takes the record's id as its own, which is how the next record with this
        // id finds it.
        account = context.insertNewPrimaryAccountOfClass(accountClass, record.name(), currency, true, record.uniqueID(), &failure);
        if (!account) {
            ORVFLog("Skipped %1 record %2: the account was not made: %3 %4", accountType(), record.uniqueID(), failure.domain(),
                    QString::number(failure.code()));
            return true;
        }
        // The hidden flag is taken only when the account is made. A later record with another
        // value leaves the account's own setting in place.
        if (!account->setHidden(record.hidden(), &failure))
            accountLogRefusal(*account, "hidden flag", failure);
        floor = effectiveSyncDate;
    }
    // Without a class on the record (Student Loan travels so) an existing account keeps its own.
    if (recordHasClass && !account->changeAccountClassTo(accountClass)) {
        // The model refused the class, so the record is given the one the account really has and
        // is marked as corrected.
        record.setAccountClass(syncClassForAccountClass(account->accountClass()));
        *corrected = true;
    }
    accountApplyCommonFields(*account, record);
    if (!account->setThresholdBalance(record.thresholdBalance(), &failure))
        accountLogRefusal(*account, "threshold balance", failure);
    if (!account->setInterestRate(record.interestRate(), &failure))
        accountLogRefusal(*account, "interest rate", failure);
    if (!account->setBankRoutingNumber(record.bankRoutingNumber(), &failure))
        accountLogRefusal(*account, "routing number", failure);
    if (!account->setBankAccountNumber(record.bankAccountNumber(), &failure))
        accountLogRefusal(*account, "account number", failure);

    const QString institution = record.institutionName();
    // A named institution is looked up by name and made only if there is none; an empty name takes
    // the organization off the account.
    if (!institution.isEmpty()) {
        auto organization = context.organizationForName(institution);
        if (!organization) {
            const QUrl site = record.institutionSite();
            // The site is used only when the organization is made, and an empty one is passed as
            // no site. An organization that already exists keeps its own site, which is written
            // back to the record below.
            organization = ORVCAccountingOrganization::insertNewOrganization(
                institution, site.isEmpty() ? std::nullopt : std::optional<QUrl>(site), context.managedObjectContext());
        }
        if (organization) {
            if (!account->setOrganization(organization, &failure))
                accountLogRefusal(*account, "institution", failure);
        } else {
            // The account keeps the organization it had, if any, and the comparison below then
            // puts that one's name on the record.
            ORVFLog("Could not create organization %1 (%2)", institution, record.institutionSite().toString());
        }
    } else if (!account->setOrganization(nullptr, &failure)) {
        accountLogRefusal(*account, "institution", failure);
    }

    // From here on the account is the authority: where validation changed the name or the model
    // refused it, the record takes the name the account ended up with.
    if (record.name() != account->name()) {
        record.setName(account->name());
        *corrected = true;
    }
    // Read again from the account, because the organization set above may have been refused.
    const auto organization = account->organization();
    const QString organizationName = organization ? organization->name() : QString();
    if (record.institutionName() != organizationName && !(record.institutionName().isEmpty() && organizationName.isEmpty())) {
        record.setInstitutionName(organizationName);
        *corrected = true;
    }
    // If the record names an existing organization but gives another site, the record is corrected
    // to that organization's site.
    const QUrl organizationSite = organization ? organization->homeSiteURL().value_or(QUrl()) : QUrl();
    if (record.institutionSite() != organizationSite) {
        record.setInstitutionSite(organizationSite);
        *corrected = true;
    }
    // Has to come after all the setters, as it is what brings in the date kept from before them.
    account->floorModifiedDateTo(floor);
    return true;
}

// Settles the parent first, then finds or makes the category, then applies the fields. As with
// primary accounts, every path answers true and a record that cannot be applied is only logged.
bool ORVCAccountingSyncDataSourceAdaptor::applyCategoryRecord(ORVCSyncAccountingAccount& record, ORVCAccountClass accountClass,
                                                              bool recordHasClass, const Document& document,
                                                              const orv::Date& effectiveSyncDate, ORVCAccountingContext& context,
                                                              bool* corrected, orv::Error*)
{
    // Only class 7000 makes an expense category; 6000 and any other class that reaches this method
    // make an income one. The flag is used for new categories, a placeholder parent included.
    const bool expense = accountClass == ORVCAccountClass(7000);
    auto category = context.categoryForId(record.uniqueID());
    orv::Error failure;
    std::shared_ptr<ORVCAccountingCategory> parent;
    // With an empty parent id the parent stays null, and the comparison further down then moves an
    // existing category to the top level.
    if (const QString parentID = accountBaseIDForAccountEntityReference(record.parentAccount(), document); !parentID.isEmpty()) {
        parent = context.categoryForId(parentID);
        if (!parent) {
            // The parent's own record may come later: a placeholder under its id, named by it.
            parent = context.insertNewCategoryWithName(parentID, expense, nullptr, true, parentID, &failure);
            // When the parent's own record arrives, categoryForId finds the placeholder and the
            // record is applied to it as to any existing category, which gives it its real name
            // and its own parent.
            if (!parent) {
                ORVFLog("Skipped %1 record %2: its parent %3 could not be made: %4 %5", accountType(), record.uniqueID(), parentID,
                        failure.domain(), QString::number(failure.code()));
                // Nothing of this record has been applied yet, because the parent is settled
                // before the category is made or changed.
                return true;
            }
            // The placeholder is dated like any category made by this sync.
            parent->floorModifiedDateTo(effectiveSyncDate);
        }
    }
    std::optional<orv::Date> floor;
    if (category) {
        // Kept from before the setters, for the same reason as with primary accounts.
        floor = category->modificationDate();
    } else {
        category = context.insertNewCategoryWithName(record.name(), expense, parent, true, record.uniqueID(), &failure);
        if (!category) {
            ORVFLog("Skipped %1 record %2: the category was not made: %3 %4", accountType(), record.uniqueID(), failure.domain(),
                    QString::number(failure.code()));
            return true;
        }
        floor = effectiveSyncDate;
    }
    if (recordHasClass && !category->changeAccountClassTo(accountClass))
        ORVFLog("%1 %2: the record's class was not taken", accountType(), category->uniqueId());
    // The parent is set only when it differs, so a record that repeats the present parent causes
    // no change here.
    if (category->parentCategory() != parent && !category->setParentAccount(parent, &failure))
        accountLogRefusal(*category, "parent", failure);
    accountApplyCommonFields(*category, record);
    if (!category->setTaxCode(record.taxCode(), &failure))
        accountLogRefusal(*category, "tax code", failure);
    // The name is the one field that is written back to a category's record.
    if (record.name() != category->name()) {
        record.setName(category->name());
        *corrected = true;
    }
    category->floorModifiedDateTo(floor);
    return true;
}

// Deletes what it can and lists the rest: an id whose deletion is refused goes to rejectedIDs, and
// the loop carries on with the next one.
bool ORVCAccountingSyncDataSourceAdaptor::deleteModelForSyncAccountEntityIDs(const QStringList& ids, const Document&, const orv::Date&,
                                                                             ORVCAccountingContext& context, QStringList* rejectedIDs,
                                                                             orv::Error*)
{
    for (const QString& id : ids) {
        const auto base = context.accountBaseForId(id);
        // Starts as true so that an id with no primary account or category behind it counts as
        // already deleted and is not rejected.
        bool deleted = true;
        if (const auto account = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(base))
            deleted = orvcDeletePrimaryAccount(context, account);
        else if (const auto category = std::dynamic_pointer_cast<ORVCAccountingCategory>(base))
            deleted = orvcDeleteCategory(context, category, false);
        if (!deleted && rejectedIDs)
            rejectedIDs->append(id);
    }
    // Rejections do not make the call fail; the caller learns of them only through rejectedIDs.
    return true;
}

// Resolves a reference to its account, first from the cache of managed objects, then by id in the
// adaptor's own context. A missing reference, or one to another entity type, gives null before
// either is tried.
std::shared_ptr<ORVCAccountingAccountBase>
ORVCAccountingSyncDataSourceAdaptor::accountBaseForEntityReference(const std::optional<ORVCSyncEntityReference>& reference,
                                                                   const Document& document)
{
    if (!reference || reference->entityTypeName() != accountType())
        return nullptr;
    const auto cached = cachedManagedObject(*reference);
    if (auto account = std::dynamic_pointer_cast<ORVCAccountingAccountBase>(cached))
        return account;
    // Reached when the cache held nothing or held something that is not an account; the assertion
    // tells the second case from the first.
    const orv::ManagedObject* object = cached.get();
    ORVFSoftAssert(object == nullptr, "We should never get a non account object here");
    auto account = m_accountingContext->accountBaseForId(accountBaseIDForAccountEntityReference(reference, document));
    // Only an account that was found is cached. A reference that leads nowhere now is looked up
    // again next time, when its account may have come in.
    if (account)
        setCachedManagedObject(account, *reference);
    return account;
}
