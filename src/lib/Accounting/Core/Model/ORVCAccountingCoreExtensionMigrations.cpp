// The core extension's part of a migration: the migration policies by name, the policies of
// accounts and categories from version 5 and earlier, and the fix-ups of the migrated objects.
// Every step works by key, so it also serves objects whose classes bind fewer keys.

#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "platform/Calendar.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/migration/EntityMigrationPolicy.h"
#include "platform/store/migration/EntityMigrationPolicyRegistry.h"
#include "platform/store/migration/MigrationManager.h"

#include <mutex>

namespace {

// These names must match the entity names of the stores being migrated, since they serve both as
// fetch targets and as the keys by which the policy lookup picks a version.
const QString coreMigrationsPrimaryAccount = QStringLiteral("PrimaryAccount");
const QString coreMigrationsCategory = QStringLiteral("Category");
const QString coreMigrationsLineItemSource = QStringLiteral("LineItemSource");

// An empty optional means that the fetch failed, while an empty list means that nothing matched;
// callers end the migration on the first and carry on with the second. An empty format sets no
// predicate and so fetches every object of the entity.
std::optional<QList<orv::ManagedObjectRef>> coreMigrationsFetch(orv::ManagedObjectContext& context, const QString& entityName,
                                                                const QString& format, const QVariantList& arguments, orv::Error* error)
{
    orv::FetchRequest request(entityName);
    if (!format.isEmpty())
        request.setPredicate(orv::Predicate::predicateWithFormat(format, arguments));
    return context.executeFetchRequest(request, error);
}

// The object at the end of a path of to-one relationships, or null.
orv::ManagedObjectRef coreMigrationsObjectAtPath(const orv::ManagedObject& start, std::initializer_list<const char*> keys)
{
    // `current` is a bare pointer into an object that `object` keeps alive. The next step is read
    // through it before the assignment replaces that object, so the two must advance in this
    // order.
    const orv::ManagedObject* current = &start;
    orv::ManagedObjectRef object;
    for (const char* key : keys) {
        object = current->objectForKey(QString::fromUtf8(key));
        if (!object)
            return nullptr;
        current = object.get();
    }
    // With no keys the result is null, not the start object.
    return object;
}

// One is the neutral factor, filled in below for a missing par value, contract size or price
// multiplier.
QVariant coreMigrationsDecimalOne()
{
    return QVariant::fromValue(orv::Decimal::one());
}

// Account type codes of the older models to account classes; other codes keep the class.
std::optional<qint64> coreMigrationsClassForOldAccountType(qint64 type)
{
    // The codes are stored data of old documents, so a changed number here changes the class of
    // migrated accounts. For example 12 becomes 5002, and both 3 and 7 become 1, so the old code
    // cannot be worked out again from the class.
    switch (type) {
    case 0:
        return 1001;
    case 1:
        return 1002;
    case 2:
        return 5001;
    case 3:
        return 1;
    case 4:
        return 2000;
    case 7:
        return 1;
    case 8:
        return 3000;
    case 9:
        return 1000;
    case 10:
        return 4000;
    case 11:
        return 1003;
    case 12:
        return 5002;
    case 13:
        return 2003;
    case 14:
        return 1004;
    // Codes 5 and 6, negative codes and those above 14 end here, and the account policy then
    // writes no class.
    default:
        return std::nullopt;
    }
}

// The default creation, then the class and a fresh modification date on every object made.
class CoreMigrationsAccountPolicy : public orv::EntityMigrationPolicy {
public:
    // The subclasses differ only in how they find the class through `classFor`; the creation and
    // the date are shared here.
    bool createDestinationInstancesForSourceInstance(const orv::ManagedObjectRef& source, const orv::EntityMapping& mapping,
                                                     orv::MigrationManager& manager, orv::Error* error) override
    {
        // The default creation has to come first, because the loop below looks up the objects it
        // made by the mapping's name and this source.
        if (!EntityMigrationPolicy::createDestinationInstancesForSourceInstance(source, mapping, manager, error))
            return false;
        // The class is read from the source object, which still has the old attributes.
        const std::optional<qint64> accountClass = classFor(*source);
        for (const orv::ManagedObjectRef& destination : manager.destinationInstancesForEntityMappingNamed(mapping.name(), {source})) {
            if (accountClass)
                destination->setValueForKey(*accountClass, QStringLiteral("pAccountClass"));
            // The date is set even when no class was found, so it does not depend on whether the
            // old code was known.
            destination->setValueForKey(QVariant::fromValue(orv::Date::now()), QStringLiteral("pModificationDate"));
        }
        return true;
    }

protected:
    // Returns no value when the source does not tell the class; the class left by the default
    // creation then stands.
    virtual std::optional<qint64> classFor(const orv::ManagedObject& source) const = 0;
    // The policies serve sources of several versions, whose entities do not all have the same
    // attributes, so a key is checked against the source's own entity before its value is read.
    static bool sourceHas(const orv::ManagedObject& source, const QString& key)
    {
        return source.entity() && source.entity()->attributeNamed(key);
    }
};

class CoreMigrationsPrimaryAccountPolicy : public CoreMigrationsAccountPolicy {
protected:
    std::optional<qint64> classFor(const orv::ManagedObject& source) const override
    {
        const QString key = QStringLiteral("type");
        // A null value must be caught before the conversion: it would convert to 0, and code 0 is
        // a real one that gives class 1001.
        if (!sourceHas(source, key) || !source.valueForKey(key).isValid())
            return std::nullopt;
        return coreMigrationsClassForOldAccountType(source.valueForKey(key).toLongLong());
    }
};

class CoreMigrationsCategoryPolicy : public CoreMigrationsAccountPolicy {
protected:
    std::optional<qint64> classFor(const orv::ManagedObject& source) const override
    {
        // Older categories tell expense from income by their debit flag; current ones by class.
        const QString debit = QStringLiteral("pDebit");
        // The debit flag decides whenever the entity has it, even if a class is stored as well.
        // True gives the expense class; false, and a null flag, which converts to false, give the
        // income class.
        if (sourceHas(source, debit))
            return source.valueForKey(debit).toBool() ? qint64(ORVCAccountClassExpenseCategory) : qint64(ORVCAccountClassIncomeCategory);
        const QString accountClass = QStringLiteral("pAccountClass");
        // Without a debit flag the stored class is carried over unchanged, and a null one yields
        // no class rather than 0.
        return sourceHas(source, accountClass) && source.valueForKey(accountClass).isValid()
            ? std::optional(source.valueForKey(accountClass).toLongLong())
            : std::nullopt;
    }
};

// The names registered here end in V5, the version to which the lookup below raises older accounts
// and categories. Name and raised version have to change together.
void coreMigrationsRegisterPolicies()
{
    // The lookup runs for entity after entity, perhaps on several threads; the flag lets the
    // registration happen a single time.
    static std::once_flag once;
    std::call_once(once, [] {
        orv::EntityMigrationPolicyRegistry::registerPolicyClass<CoreMigrationsPrimaryAccountPolicy>(
            QStringLiteral("ORVCAccountingMigrationPolicyForPrimaryAccount_fromV5"));
        orv::EntityMigrationPolicyRegistry::registerPolicyClass<CoreMigrationsCategoryPolicy>(
            QStringLiteral("ORVCAccountingMigrationPolicyForCategory_fromV5"));
    });
}

} // namespace

QString ORVCAccountingCoreExtension::entityMigrationPolicyClassNameForSourceEntityName(const QString& entityName, qint64 version) const
{
    // Registering before the name is returned makes sure that the account and category policies
    // exist by the time the migration asks for them by name.
    coreMigrationsRegisterPolicies();
    // Raising the version lets one policy serve all older stores. A Category from version 2 is
    // looked up as version 5 and one from version 6 stays at 6; a LineItemSource from version 1 is
    // looked up as version 3. Other entities keep their version.
    qint64 raised = version;
    if (entityName == coreMigrationsLineItemSource)
        raised = std::max<qint64>(version, 3);
    else if (entityName == coreMigrationsPrimaryAccount || entityName == coreMigrationsCategory)
        raised = std::max<qint64>(version, 5);
    return ORVCAccountingDataStoreExtension::entityMigrationPolicyClassNameForSourceEntityName(entityName, raised);
}

bool ORVCAccountingCoreExtension::updateEntitiesInManagedObjectContext(const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                                       const QUrl& sourcePackageURL, std::optional<qint64> previousVersion,
                                                                       orv::Error* error)
{
    // The base class's work comes first, then the fix-ups on the migrated objects. The first three
    // take no version and choose objects by their stored values alone. The fix-ups do not save,
    // and changes made before a failing one stay in the context.
    return ORVCAccountingDataStoreExtension::updateEntitiesInManagedObjectContext(context, sourcePackageURL, previousVersion, error)
        && updateTransactionTypesAfterMigration(context, error) && updateTransactionTypeNamesAfterMigration(context, error)
        && updateSecuritiesAfterMigration(context, error) && updateStatementsAfterMigrationFromVersion(previousVersion, context, error)
        && updateLineItemSourcesAfterMigrationFromVersion(previousVersion, context, error)
        && updateLineItemAdjustmentSourcesAfterMigrationFromVersion(previousVersion, context, error)
        && updateSecurityLineItemsAfterMigrationFrom(previousVersion, context, error);
}

bool ORVCAccountingCoreExtension::updateTransactionTypesAfterMigration(const ContextRef& context, orv::Error* error)
{
    // One missing date is enough for a type to be picked, even when the other is set.
    const auto types = coreMigrationsFetch(*context, QStringLiteral("TransactionType"),
                                           QStringLiteral("pCreationTime == nil OR pModificationDate == nil"), {}, error);
    if (!types)
        return false;
    // Only objects that have the transaction type class can be stamped; others are passed over
    // without failing the step.
    for (const orv::ManagedObjectRef& object : *types)
        if (const auto type = std::dynamic_pointer_cast<ORVCAccountingTransactionType>(object))
            type->markAsCreated();
    return true;
}

bool ORVCAccountingCoreExtension::updateTransactionTypeNamesAfterMigration(const ContextRef& context, orv::Error* error)
{
    const auto types = coreMigrationsFetch(*context, QStringLiteral("TransactionType"), {}, {}, error);
    if (!types)
        return false;
    const QString nameKey = QStringLiteral("pName");
    for (const orv::ManagedObjectRef& type : *types) {
        const qint64 baseType = type->valueForKey(QStringLiteral("pBaseType")).toLongLong();
        const QString name = type->valueForKey(nameKey).toString();
        // Base type and name must both match, and the name exactly, letter case included. A type
        // that the user has named differently, or that has the short name under another base type,
        // keeps its name.
        if (baseType == ORVCAccountingBaseTypeInvestmentIncome && name == QStringLiteral("Investment Inc"))
            type->setValueForKey(kORVCAccountingTransactionTypeNameInvestmentIncome, nameKey);
        else if (baseType == ORVCAccountingBaseTypeInterestIncome && name == QStringLiteral("Interest Inc"))
            type->setValueForKey(kORVCAccountingTransactionTypeNameInterestIncome, nameKey);
    }
    return true;
}

bool ORVCAccountingCoreExtension::updateSecuritiesAfterMigration(const ContextRef& context, orv::Error* error)
{
    // The predicate finds securities that lack either value, so the loop tests each key again
    // before writing. A security with a par value of 100 and no contract size keeps the 100 and
    // gets a contract size of 1.
    const auto securities =
        coreMigrationsFetch(*context, QStringLiteral("Security"), QStringLiteral("pParValue == nil OR pContractSize == nil"), {}, error);
    if (!securities)
        return false;
    for (const orv::ManagedObjectRef& security : *securities)
        for (const QString& key : {QStringLiteral("pParValue"), QStringLiteral("pContractSize")})
            if (!security->valueForKey(key).isValid())
                security->setValueForKey(coreMigrationsDecimalOne(), key);
    return true;
}

bool ORVCAccountingCoreExtension::updateStatementsAfterMigrationFromVersion(std::optional<qint64> version, const ContextRef& context,
                                                                            orv::Error* error)
{
    // An unknown version skips the step, unlike in the two source fix-ups below. The shift cannot
    // be recognised from the data, and applying it twice would move a date by two days.
    if (!version || *version > 3)
        return true;
    const auto statements = coreMigrationsFetch(*context, QStringLiteral("Statement"), {}, {}, error);
    if (!statements)
        return false;
    // The day is added through the calendar, not as a number of seconds. An end date of 30 June in
    // a version 3 store becomes 1 July.
    const orv::Calendar calendar;
    const QString endDateKey = QStringLiteral("pEndDate");
    for (const orv::ManagedObjectRef& statement : *statements) {
        const QVariant endDate = statement->valueForKey(endDateKey);
        // A statement without an end date stays without one.
        if (!endDate.isValid())
            continue;
        // If the calendar yields no date, the old end date is kept and the step still succeeds.
        if (const auto later = calendar.dateByAddingUnit(orv::CalendarUnitDay, 1, endDate.value<orv::Date>()))
            statement->setValueForKey(QVariant::fromValue(*later), endDateKey);
    }
    return true;
}

bool ORVCAccountingCoreExtension::updateLineItemSourcesAfterMigrationFromVersion(std::optional<qint64> version, const ContextRef& context,
                                                                                 orv::Error* error)
{
    // An unknown version counts as an old one here, so its QIF sources are deleted too. From
    // version 3 on they are kept.
    if (!version || *version < 3) {
        const auto qifSources = coreMigrationsFetch(*context, coreMigrationsLineItemSource, QStringLiteral("pSourceType == %@"),
                                                    {kORVCAccountingLineItemSourceQIF}, error);
        if (!qifSources)
            return false;
        for (const orv::ManagedObjectRef& source : *qifSources)
            context->deleteObject(source);
        // The deletions are processed before the next fetch, so that it works on what remains and
        // not on sources just deleted.
        context->processPendingChanges();
    }
    // This part runs for every version. It touches only sources without a time, so a time already
    // stored is never replaced.
    const auto untimed = coreMigrationsFetch(*context, coreMigrationsLineItemSource, QStringLiteral("pSourceTime == nil"), {}, error);
    if (!untimed)
        return false;
    for (const orv::ManagedObjectRef& source : *untimed) {
        const orv::ManagedObjectRef lineItem = source->objectForKey(QStringLiteral("pLineItem"));
        // A source without a line item is given a null value and so stays untimed; the same
        // happens when the line item has no creation time.
        source->setValueForKey(lineItem ? lineItem->valueForKey(QStringLiteral("pCreationTime")) : QVariant(),
                               QStringLiteral("pSourceTime"));
    }
    return true;
}

bool ORVCAccountingCoreExtension::updateLineItemAdjustmentSourcesAfterMigrationFromVersion(std::optional<qint64> version,
                                                                                           const ContextRef& context, orv::Error* error)
{
    // Versions up to 4 and an unknown version go on. A repeated run does no harm, since a source
    // that has received its own identifier no longer matches the fetch below.
    if (version && *version > 4)
        return true;
    const auto sources =
        coreMigrationsFetch(*context, coreMigrationsLineItemSource, QStringLiteral("pSourceType == %@ AND pSourceIdentifier == %@"),
                            {kORVCAccountingLineItemSourceAdjustment, QStringLiteral("adjustment")}, error);
    if (!sources)
        return false;
    for (const orv::ManagedObjectRef& source : *sources) {
        // All the sources found share the identifier "adjustment"; a fresh id for each makes them
        // distinguishable.
        source->setValueForKey(orvfGenerateUniqueId(), QStringLiteral("pSourceIdentifier"));
        // The transaction is marked because one of its sources changed. When the path breaks off
        // at a missing line item or transaction, the source still keeps its new identifier.
        if (const auto transaction =
                std::dynamic_pointer_cast<ORVCAccountingTransaction>(coreMigrationsObjectAtPath(*source, {"pLineItem", "pTransaction"})))
            transaction->markAsModified();
    }
    context->processPendingChanges();
    return true;
}

// The version is left unnamed because it plays no part: the missing values alone decide which
// items are changed.
bool ORVCAccountingCoreExtension::updateSecurityLineItemsAfterMigrationFrom(std::optional<qint64>, const ContextRef& context,
                                                                            orv::Error* error)
{
    const auto items = coreMigrationsFetch(*context, QStringLiteral("SecurityLineItem"),
                                           QStringLiteral("pPriceMultiplier == nil  || pCostBasisMethod == nil"), {}, error);
    if (!items)
        return false;
    for (const orv::ManagedObjectRef& item : *items) {
        // An item is fetched when either value is missing, so each is tested separately and a
        // stored one is left alone.
        if (!item->valueForKey(QStringLiteral("pPriceMultiplier")).isValid())
            item->setValueForKey(coreMigrationsDecimalOne(), QStringLiteral("pPriceMultiplier"));
        if (!item->valueForKey(QStringLiteral("pCostBasisMethod")).isValid()) {
            // The type is three relationships away from the security line item. A gap anywhere on
            // the way gives null, which the next line treats like a type that does not close a
            // position.
            const auto typed = std::dynamic_pointer_cast<ORVCAccountingTransactionType>(
                coreMigrationsObjectAtPath(*item, {"pLineItem", "pTransaction", "pTransactionType"}));
            // The `&&` binds before the `?:`, so 1 is stored only for a known type that closes a
            // position, and 0 for any other or missing type.
            item->setValueForKey(qint64(typed && typed->closesSecurityPosition() ? 1 : 0), QStringLiteral("pCostBasisMethod"));
        }
    }
    return true;
}
