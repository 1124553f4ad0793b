// Version-5.5 accounts, group accounts and smart accounts: accounts with class, taxable flag and
// institution; groups of the source list; saved transaction reports from smart-account searches.

#include "Accounting/Reports/Migration/ORVCTallora55MigrationPolicies.h"

#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/Core/DataStore/NSMigrationManager_ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingOrganization.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroup.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportConfigurationFactory.h"
#include "Accounting/Reports/Migration/ORVCTallora55MigrationSupport.h"
#include "Accounting/Reports/Migration/ORVCTallora5PredicateArchive.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "platform/Calendar.h"
#include "platform/PropertyList.h"
#include "platform/predicate/Expression.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/migration/EntityMapping.h"
#include "platform/store/migration/MigrationManager.h"

#include <QCoreApplication>
#include <QSet>
#include <QUrl>

namespace {

// Group accounts look up the migrated copy of each child account under this mapping name. The
// primary accounts must therefore have gone through that mapping before the groups are converted;
// a child without a migrated copy is left out of its group's items.
const QString accountPoliciesPrimaryMapping = QStringLiteral("PrimaryAccountToPrimaryAccount");

// Account type codes of version 5 to account classes; other codes keep the mapped class.
std::optional<qint64> accountPoliciesClassForType(qint64 type)
{
    // The table cannot be read backwards: codes 3 and 7 both become class 1. Codes 5 and 6,
    // negative codes and those above 14 reach the default, and the caller then leaves both the
    // class and the taxable flag alone.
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
    default:
        return std::nullopt;
    }
}

// A missing value comes back as an empty string, so callers test with isEmpty() and need no
// separate check for an absent attribute.
QString accountPoliciesString(const orv::ManagedObject& object, const QString& key)
{
    return orvcTallora55Value(object, key).toString();
}

// Gives null for a null object as well as for one of another class, so a single test by the caller
// covers both.
std::shared_ptr<ORVCAccountingGroup> accountPoliciesGroup(const orv::ManagedObjectRef& object)
{
    return std::dynamic_pointer_cast<ORVCAccountingGroup>(object);
}

// The group with the id, made (with its times) when there is none.
std::shared_ptr<ORVCAccountingGroup> accountPoliciesFindOrMakeGroup(const QString& uniqueID, const QString& name,
                                                                    orv::MigrationManager& manager)
{
    // Groups may be converted in any order because of this lookup. A child that is converted first
    // makes its parent here from the old parent's id and name; when the parent's own turn comes,
    // it is found by the same id and not made twice. An empty id gives null, since such a group
    // could never be found again.
    const auto context = manager.destinationContext();
    if (!context || uniqueID.isEmpty())
        return nullptr;
    if (auto group = ORVCAccountingGroup::groupForID(uniqueID, *context))
        return group;
    auto group = ORVCAccountingGroup::insertNewGroupWithID(uniqueID, name, context);
    if (group)
        MigrateCreationTimeAndModificationDate(group);
    return group;
}

// Reads the whole item list, adds one entry at either end and writes the list back. It does not
// look for an entry with the same id, so a caller must not insert the same item twice. A failed
// write is logged and the migration goes on.
void accountPoliciesInsertItem(ORVCAccountingGroup& group, const ORVCAccountingGroupItem& item, bool atEnd)
{
    QList<ORVCAccountingGroupItem> items = group.orderedItems();
    if (atEnd)
        items.append(item);
    else
        items.prepend(item);
    orv::Error failure;
    if (!group.setOrderedItems(items, &failure))
        ORVFLog("The migration could not store the items of group %1: %2", group.uniqueID(), failure.debugDescription());
}

// A refused parent is logged and reported as false, and the group keeps the place it had. The
// callers here ignore the result, so one group that cannot be placed does not stop the rest.
bool accountPoliciesSetParent(ORVCAccountingGroup& group, const std::shared_ptr<ORVCAccountingGroup>& parent)
{
    orv::Error failure;
    if (group.setParentGroup(parent, &failure))
        return true;
    ORVFLog("The migration could not place group %1: %2", group.uniqueID(), failure.debugDescription());
    return false;
}

// True when following the old parents from the account comes back to it.
bool accountPoliciesParentChainIsCyclic(const orv::ManagedObjectRef& account)
{
    // Every object passed on the way is remembered, not just the starting account. With C inside
    // A, A inside B and B inside A, the walk from C never returns to C, but it meets A a second
    // time and ends with true. Comparing with the start alone would loop forever there.
    QSet<const orv::ManagedObject*> seen{account.get()};
    orv::ManagedObjectRef current = account->objectForKey(QStringLiteral("parentAccount"));
    while (current) {
        if (seen.contains(current.get()))
            return true;
        seen.insert(current.get());
        current = current->objectForKey(QStringLiteral("parentAccount"));
    }
    return false;
}

// Turns a predicate's constant into a decimal, or nothing when it is not a number. The conversion
// to double serves first as a test, so text such as "abc" is turned down before any decimal is
// built.
std::optional<orv::Decimal> accountPoliciesDecimal(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<orv::Decimal>())
        return value.value<orv::Decimal>();
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // The decimal is parsed from the value's text, so a constant held as the string "0.1" keeps
    // its written digits and does not pick up binary rounding. The double is used only when the
    // decimal parser cannot read the text.
    const orv::Decimal decimal = orv::Decimal::fromString(value.toString());
    return decimal.isNaN() ? orv::Decimal::fromDouble(number) : decimal;
}

// Accepts the store's own date type and QDateTime. Any other type, text included, gives nothing
// and is not parsed.
std::optional<orv::Date> accountPoliciesDate(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<orv::Date>())
        return value.value<orv::Date>();
    if (value.metaType() == QMetaType::fromType<QDateTime>())
        return orv::Date::fromQDateTime(value.toDateTime());
    return std::nullopt;
}

// Splits a predicate one level deep. "a AND (b OR c)" gives two parts, a and the still compound (b
// OR c), which the smart-account loop later drops with a recorded issue. A lone comparison becomes
// a list of one, and other kinds give an empty list. matchAny is written only for compound
// predicates, so the caller has to initialise it.
QList<orv::Predicate> accountPoliciesParts(const orv::Predicate& predicate, bool* matchAny)
{
    switch (predicate.predicateType()) {
    case orv::PredicateType::And:
    case orv::PredicateType::Or:
    case orv::PredicateType::Not:
        *matchAny = predicate.predicateType() == orv::PredicateType::Or;
        return predicate.subpredicates();
    case orv::PredicateType::Comparison:
        return {predicate};
    default:
        return {};
    }
}

bool accountPoliciesIsCompound(const orv::Predicate& predicate)
{
    const auto type = predicate.predicateType();
    return type == orv::PredicateType::And || type == orv::PredicateType::Or || type == orv::PredicateType::Not;
}

} // namespace

// ---- The common shape ----

bool ORVCTallora55MigrationPolicy::createDestinationInstancesForSourceInstance(const orv::ManagedObjectRef& source,
                                                                               const orv::EntityMapping& mapping,
                                                                               orv::MigrationManager& manager, orv::Error* error)
{
    // A skipped source counts as success: nothing is created for it, convert is not called, and
    // the migration continues with the next one.
    if (skipsSource(source, manager))
        return true;
    // The base class has to run first, because the destination object handed to convert is looked
    // up afterwards by mapping name and source.
    const bool created = EntityMigrationPolicy::createDestinationInstancesForSourceInstance(source, mapping, manager, error);
    // Unless the policy asks to stop, convert still runs after a failed creation and the failure
    // is returned at the end. An implementation of convert must therefore be ready for a null
    // destination object.
    if (!created && stopsWhenCreationFails())
        return false;
    convert(source, orvcTallora55DestinationInstance(manager, entityMappingName(), source), manager);
    return created;
}

std::optional<orv::Predicate> orvcTallora55PredicateFromArchive(orv::MigrationManager& manager, const QByteArray& data, const QString& what)
{
    // Nothing is returned both when the archive cannot be decoded and when the decoded object does
    // not make a predicate; the caller cannot tell the two apart. The text in what names the item
    // being decoded.
    const auto root =
        orvcTallora55DecodeArchive(manager, data, orvcTallora5PredicateRootClasses(), orvcTallora5RegisterPredicateClasses, what);
    return root ? orvcTallora5PredicateFromDecodedObject(*root) : std::nullopt;
}

// ---- Primary accounts ----

QString ORVCTallora55PrimaryAccountMigrationPolicy::institutionNameForWebAddress(const QString& webAddress)
{
    const QUrl url(webAddress);
    if (!url.isValid())
        return {};
    QString name = url.host().isEmpty() ? webAddress : url.host();
    name.remove(QStringLiteral("http://"));
    name.remove(QStringLiteral("https://"));
    return name;
}

void ORVCTallora55PrimaryAccountMigrationPolicy::convert(const orv::ManagedObjectRef& source, const orv::ManagedObjectRef& account,
                                                         orv::MigrationManager& manager)
{
    // The common policy calls this even when creation failed, so there may be no account to fill.
    if (!account)
        return;
    const QVariant type = orvcTallora55Value(*source, QStringLiteral("type"));
    // The class and the taxable flag are set together or not at all. Code 13 gives class 2003 and
    // not taxable; code 0 gives class 1001 and taxable. A missing type must not be read as 0,
    // which is a real code, hence the isValid test.
    if (const auto accountClass = type.isValid() ? accountPoliciesClassForType(type.toLongLong()) : std::nullopt) {
        orvcTallora55Set(*account, *accountClass, QStringLiteral("pAccountClass"));
        orvcTallora55Set(*account, type.toLongLong() != 13, QStringLiteral("pTaxable"));
    }
    const QString webAddress = accountPoliciesString(*source, QStringLiteral("webAddress"));
    QString name = accountPoliciesString(*source, QStringLiteral("bankName"));
    // The bank name wins; the web address supplies a name only when there is none. With neither,
    // the account gets no institution.
    if (name.isEmpty() && !webAddress.isEmpty())
        name = institutionNameForWebAddress(webAddress);
    const auto context = manager.destinationContext();
    if (!name.isEmpty() && context) {
        // Looking up by name first lets accounts of the same bank share one institution. Two
        // accounts named "First Bank" end up linked to a single Organization object, made by
        // whichever is converted first.
        orv::ManagedObjectRef organization = ORVCAccountingOrganization::organizationForName(name, *context);
        if (!organization) {
            organization = ORVCAccountingManagedObject::insertNewObjectForEntityForName(QStringLiteral("Organization"), context);
            if (organization)
                orvcTallora55Set(*organization, name, QStringLiteral("pName"));
        }
        if (organization) {
            // An address already on the institution is kept, so for a shared institution the first
            // account with a web address decides and later ones do not overwrite it.
            if (!webAddress.isEmpty() && organization->valueForKey(QStringLiteral("pHomeSite")).toString().isEmpty())
                orvcTallora55Set(*organization, webAddress, QStringLiteral("pHomeSite"));
            orv::Error failure;
            if (!account->setObjectForKey(organization, QStringLiteral("organization"), &failure))
                ORVFLog("The migration could not link an account to its institution: %1", failure.debugDescription());
        }
    }
    MigrateUniqueID(account);
    MigrateCreationTimeAndModificationDate(account);
    // This has to follow the call above, so that the time of the migration is what remains as the
    // modification date, whatever that call stored.
    orvcTallora55Set(*account, QVariant::fromValue(orvcTallora55Now()), QStringLiteral("pModificationDate"));
    const QVariant index = orvcTallora55Value(*source, QStringLiteral("index"));
    // Records the new id under the old index for later steps to look up. It is read from the
    // account only after MigrateUniqueID has run, so the recorded id is the one the account
    // finally carries.
    if (index.isValid())
        setMigrationObject(manager, index, account->valueForKey(QStringLiteral("pUniqueID")).toString());
}

// ---- Group accounts ----

bool ORVCTallora55GroupAccountMigrationPolicy::createDestinationInstancesForSourceInstance(const orv::ManagedObjectRef& source,
                                                                                           const orv::EntityMapping&,
                                                                                           orv::MigrationManager& manager, orv::Error*)
{
    const auto context = manager.destinationContext();
    const QString uniqueID = accountPoliciesString(*source, QStringLiteral("uniqueID"));
    const QString name = accountPoliciesString(*source, QStringLiteral("name"));
    // The group may already be there, made while one of its children was converted. The base class
    // is not called in this policy, which makes and places its groups itself.
    const auto group = accountPoliciesFindOrMakeGroup(uniqueID, name, manager);
    const QVariant index = orvcTallora55Value(*source, QStringLiteral("index"));
    // The index is recorded before the early return below, so it is known even when the group
    // itself could not be made.
    if (!uniqueID.isEmpty() && index.isValid())
        setMigrationObject(manager, index, uniqueID);
    if (!group || !context)
        return true;
    const ORVCAccountingGroupItem item = ORVCAccountingGroupItem::groupItemWithID(group->uniqueID(), ORVCAccountingGroupGroupingType);
    const orv::ManagedObjectRef parent = source->objectForKey(QStringLiteral("parentAccount"));
    // Placing a looped group under its old parent would carry the loop into the new tree. If A is
    // inside B and B inside A, both are found cyclic, and each is moved to the top level with an
    // issue of its own.
    const bool cyclic = parent && accountPoliciesParentChainIsCyclic(source);
    if (cyclic)
        orvcTallora55RecordIssue(
            manager, 2, QT_TRANSLATE_NOOP("text", "The account group \"%1\" was inside itself. It has been moved to the top level."),
            {name});
    // Items are put at the front of the parent's list, so groups converted in the order A, B
    // appear as B, A.
    if (!parent || cyclic) {
        if (const auto top = ORVCAccountingGroup::topLevelAccountsGroupCreate(true, context)) {
            MigrateCreationTimeAndModificationDate(top);
            accountPoliciesInsertItem(*top, item, false);
            accountPoliciesSetParent(*group, top);
        }
    } else if (parent->entity() && parent->entity()->name() == QLatin1String("GroupAccount")) {
        // The parent may not have been converted yet. It is made here with its own id and name,
        // and its own conversion later finds it and gives it a place. A parent that is not a
        // GroupAccount gets no group, and this group is then left without a place in the tree.
        const auto parentGroup = accountPoliciesFindOrMakeGroup(accountPoliciesString(*parent, QStringLiteral("uniqueID")),
                                                                accountPoliciesString(*parent, QStringLiteral("name")), manager);
        if (parentGroup) {
            accountPoliciesSetParent(*group, parentGroup);
            accountPoliciesInsertItem(*parentGroup, item, false);
        }
    }
    // Only primary accounts are added by this call. Child groups add themselves to this group when
    // their own turn comes, so listing them here as well would enter them twice.
    insertSourceChildren(source->objectsForKey(QStringLiteral("childAccounts")), group, manager);
    return true;
}

void ORVCTallora55GroupAccountMigrationPolicy::insertSourceChildren(const QList<orv::ManagedObjectRef>& children,
                                                                    const orv::ManagedObjectRef& destinationGroup,
                                                                    orv::MigrationManager& manager)
{
    const auto group = accountPoliciesGroup(destinationGroup);
    if (!group)
        return;
    // The list is read once, extended in memory and stored once after the loop. Each account goes
    // to the front, so children A, B added to a list holding G give B, A, G.
    QList<ORVCAccountingGroupItem> items = group->orderedItems();
    for (const orv::ManagedObjectRef& child : children) {
        if (!child->entity() || child->entity()->name() != QLatin1String("PrimaryAccount"))
            continue;
        if (const auto account = orvcTallora55DestinationInstance(manager, accountPoliciesPrimaryMapping, child))
            items.prepend(ORVCAccountingGroupItem::groupItemWithID(account->valueForKey(QStringLiteral("pUniqueID")).toString(),
                                                                   ORVCAccountingPrimaryAccountGroupingType));
    }
    orv::Error failure;
    if (!group->setOrderedItems(items, &failure))
        ORVFLog("The migration could not store the items of group %1: %2", group->uniqueID(), failure.debugDescription());
}

// ---- Smart accounts ----

bool ORVCTallora55SmartAccountMigrationPolicy::createDestinationInstancesForSourceInstance(const orv::ManagedObjectRef& source,
                                                                                           const orv::EntityMapping&,
                                                                                           orv::MigrationManager& manager,
                                                                                           orv::Error* error)
{
    // Without predicate data there is nothing to turn into a report. Returning true passes over
    // the smart account without stopping the migration.
    const QByteArray data = orvcTallora55Value(*source, QStringLiteral("predicateData")).toByteArray();
    const auto context = manager.destinationContext();
    if (data.isEmpty() || !context)
        return true;
    const QString name = accountPoliciesString(*source, QStringLiteral("name"));
    const auto report = ORVCAccountingManagedObject::insertNewObjectForEntityForName(QStringLiteral("Report"), context);
    if (!report)
        return true;
    MigrateCreationTimeAndModificationDate(report);
    // The report gets a fresh id and does not take over one from the smart account. The same id is
    // read back at the end to list the report in its group.
    orvcTallora55Set(*report, orvfGenerateUniqueId(), QStringLiteral("pUniqueID"));
    orvcTallora55Set(*report, name, QStringLiteral("pName"));
    orvcTallora55Set(*report, ORVCAccountingTransactionReportType, QStringLiteral("pType"));

    auto configuration = std::make_shared<ORVCAccountingReportTransactionSpendingConfiguration>();
    QList<orv::Predicate> list;
    // If the predicate cannot be decoded, the list stays empty and the report is still made, with
    // its name, no rules and the entire date range.
    if (const auto predicate = orvcTallora55PredicateFromArchive(manager, data, QStringLiteral("smart account \"%1\"").arg(name))) {
        bool matchAny = false;
        if (accountPoliciesIsCompound(*predicate) || predicate->predicateType() == orv::PredicateType::Comparison)
            list = accountPoliciesParts(*predicate, &matchAny);
        if (accountPoliciesIsCompound(*predicate) && configuration->transactionPredicateConfiguration())
            configuration->transactionPredicateConfiguration()->setMatchAny(matchAny);
    }
    ORVCAccountingReportDateRangeConfigurationRef dateRange;
    ORVCAccountingReportDatePeriodIndexConfigurationRef periodIndex;
    // Date conditions are gathered from the whole list before the loop below, since a fixed range
    // needs two comparisons, a lower and an upper bound, seen together.
    fillDateRangeConfiguration(&dateRange, &periodIndex, list);
    if (dateRange)
        configuration->setReportDateRange(dateRange);
    // Both objects stay null when there is no usable date condition. The report must then cover
    // all dates explicitly; a list with only a lower bound, for example, also ends here.
    if (periodIndex)
        configuration->setDatePeriodIndexConfiguration(periodIndex);
    else if (!dateRange)
        configuration->setReportAcrossEntireDateRange(true);

    const auto& rule = configuration->transactionPredicateConfiguration();
    // Each comparison is matched by the key path on its left side and copied into the matching
    // part of the configuration. Rules that a transaction report cannot hold are recorded as
    // issues for the user, while unknown ones only go to the log.
    for (const orv::Predicate& predicate : list) {
        if (accountPoliciesIsCompound(predicate)) {
            orvcTallora55RecordIssue(manager, 2,
                                     QT_TRANSLATE_NOOP("text",
                                                       "Smart account \"%1\" had nested compound predicates. They have been removed as "
                                                       "they are no longer supported."),
                                     {name});
            // Only the nested part is dropped. The plain comparisons beside it are still migrated,
            // so the report may show other transactions than the smart account did.
            continue;
        }
        if (predicate.predicateType() != orv::PredicateType::Comparison) {
            ORVFLog("SMART ACCOUNT predicate not handled %1", predicate.predicateFormat());
            continue;
        }
        // A left side that is not a key path gives an empty one, which matches no branch, so the
        // predicate is logged as not handled.
        const QString keyPath =
            predicate.leftExpression().expressionType() == orv::ExpressionType::KeyPath ? predicate.leftExpression().keyPath() : QString();
        const bool constant = predicate.rightExpression().expressionType() == orv::ExpressionType::ConstantValue;
        const QVariant c = constant ? predicate.rightExpression().constantValue() : QVariant();
        // Branches that need a value test this flag. "accountAmount" compared with something other
        // than a constant fails its branch, runs through the remaining ones and ends in the log.
        const bool hasConstant = c.isValid() && !c.isNull();
        bool handled = true;
        // This is a substring test, so a longer path around it, such as
        // "transaction.lineItems.account.uniqueID", also matches. Accounts of the line items
        // become destination accounts, while the plain "account.uniqueID" further down fills the
        // source accounts. Ids are added to the set already there, so several comparisons widen
        // the choice.
        if (keyPath.contains(QLatin1String("lineItems.account.uniqueID"))) {
            auto accounts = configuration->destinationAccounts();
            if (accounts) {
                QSet<QString> ids = accounts->includedAccountIDs().value_or(QSet<QString>());
                ids.insert(c.toString());
                accounts->setIncludedAccountIDs(ids);
            }
        } else if (keyPath == QLatin1String("accountAmount") && hasConstant && rule) {
            // Amount comparisons share one configuration, so two of them form a range: ">= 100"
            // and "< 500" give a minimum of 100 that may be equalled and a maximum of 500 whose
            // equal flag is not touched. A new configuration would lose the bound set by the
            // earlier comparison.
            auto amount = rule->amountConfiguration();
            if (!amount) {
                rule->setAmountConfiguration(std::make_shared<ORVCAccountingReportAmountRuleConfiguration>());
                amount = rule->amountConfiguration();
            }
            const auto value = accountPoliciesDecimal(c);
            switch (predicate.predicateOperatorType()) {
            case orv::PredicateOperatorType::LessThan:
                amount->setMaximumValue(value);
                break;
            case orv::PredicateOperatorType::LessThanOrEqualTo:
                amount->setMaximumValue(value);
                amount->setMaximumValueCanBeEqual(true);
                break;
            case orv::PredicateOperatorType::GreaterThan:
                amount->setMinimumValue(value);
                break;
            case orv::PredicateOperatorType::GreaterThanOrEqualTo:
                amount->setMinimumValue(value);
                amount->setMinimumValueCanBeEqual(true);
                break;
            case orv::PredicateOperatorType::EqualTo:
                // Equality is written as a closed range: "== 25" becomes minimum 25 and maximum
                // 25. Both flags are needed, because a range from 25 to 25 that excludes its ends
                // would match nothing.
                amount->setMinimumValueCanBeEqual(true);
                amount->setMaximumValueCanBeEqual(true);
                amount->setMinimumValue(value);
                amount->setMaximumValue(value);
                break;
            // Other operators set no bound, yet the predicate still counts as handled and is not
            // logged.
            default:
                break;
            }
        } else if (keyPath == QLatin1String("transaction.title")) {
            orvcTallora55RecordIssue(manager, 2,
                                     QT_TRANSLATE_NOOP("text",
                                                       "Smart account \"%1\" had a payee rule. This was not migrated as it is not "
                                                       "supported. Consider using a payee report."),
                                     {name});
        } else if (keyPath == QLatin1String("transaction.note") && rule) {
            rule->setTransactionNote(c.toString());
        } else if (keyPath == QLatin1String("securityLineItem.security.uniqueID") && hasConstant) {
            orvcTallora55RecordIssue(manager, 2,
                                     QT_TRANSLATE_NOOP("text",
                                                       "Smart account \"%1\" had a security rule. This was not migrated as it is not "
                                                       "supported. Consider using an investment report."),
                                     {name});
        } else if (keyPath == QLatin1String("transaction.transactionType.name") && hasConstant && rule) {
            // The old rule names the transaction type, while the report stores ids, so the type is
            // looked up by name in the destination store. The transaction types must already be
            // there; otherwise the rule is dropped and an issue recorded.
            const auto types =
                orvcTallora55FetchDestination(manager, QStringLiteral("TransactionType"), QStringLiteral("pName == %@"), {c}, 1);
            if (types.isEmpty()) {
                orvcTallora55RecordIssue(
                    manager, 2, QT_TRANSLATE_NOOP("text", "Smart account \"%1\" had a transaction type rule that we could not create."),
                    {name});
            } else {
                QSet<QString> ids = rule->transactionTypeIDs().value_or(QSet<QString>());
                ids.insert(types.last()->valueForKey(QStringLiteral("pUniqueID")).toString());
                rule->setTransactionTypeIDs(ids);
            }
        } else if (keyPath == QLatin1String("account.uniqueID") && hasConstant) {
            auto accounts = configuration->sourceAccounts();
            if (accounts) {
                QSet<QString> ids = accounts->includedAccountIDs().value_or(QSet<QString>());
                ids.insert(c.toString());
                accounts->setIncludedAccountIDs(ids);
            }
        } else {
            handled = false;
        }
        if (!handled)
            ORVFLog("SMART ACCOUNT comparison predicate not handled %1", predicate.predicateFormat());
    }

    // The configuration is turned into a property list only now, after all rules are in it;
    // changes made to the object later would not reach the report.
    const QVariant plist = ORVCAccountingReportConfigurationFactory::sharedFactory().propertyListDataForRootObject(
        QVariant::fromValue(ORVCAccountingReportConfigurationRef(configuration)));
    QByteArray bytes;
    if (plist.isValid())
        bytes = orv::PropertyList::toData(plist, orv::PropertyListFormat::Binary, error);
    // When no bytes result, the attribute is set to null and not to empty data. The report stays
    // in the store and is still listed below.
    orvcTallora55Set(*report, bytes.isEmpty() ? QVariant() : QVariant(bytes), QStringLiteral("pConfiguration"));

    if (const auto top = ORVCAccountingGroup::topLevelReportsGroupCreate(true, context)) {
        // All converted smart accounts share one group with a fixed id. The first makes it and
        // enters it in the top-level reports group; the others find it, so the top level lists it
        // once.
        auto group = ORVCAccountingGroup::groupForID(OldSmartAccountsGroupID, *context);
        if (!group) {
            group = ORVCAccountingGroup::insertNewGroupWithID(OldSmartAccountsGroupID,
                                                              QCoreApplication::translate("text", "Old Smart Accounts"), context);
            if (group) {
                accountPoliciesInsertItem(
                    *top, ORVCAccountingGroupItem::groupItemWithID(OldSmartAccountsGroupID, ORVCAccountingGroupGroupingType), true);
                accountPoliciesSetParent(*group, top);
            }
        }
        // Reports are appended, unlike the account groups above, so they keep the order in which
        // the smart accounts were converted.
        if (group)
            accountPoliciesInsertItem(*group,
                                      ORVCAccountingGroupItem::groupItemWithID(report->valueForKey(QStringLiteral("pUniqueID")).toString(),
                                                                               ORVCAccountingReportGroupingType),
                                      true);
    }
    return true;
}

void ORVCTallora55SmartAccountMigrationPolicy::fillDateRangeConfiguration(ORVCAccountingReportDateRangeConfigurationRef* dateRange,
                                                                          ORVCAccountingReportDatePeriodIndexConfigurationRef* periodIndex,
                                                                          const QList<orv::Predicate>& predicates)
{
    // The results are built in local objects and handed over at the end. The range and the period
    // index are always made as a pair, so a caller that passes two empty references gets both or
    // neither.
    ORVCAccountingReportDateRangeConfigurationRef madeRange;
    ORVCAccountingReportDatePeriodIndexConfigurationRef madeIndex;
    std::optional<orv::Date> lower;
    std::optional<orv::Date> upper;
    for (const orv::Predicate& predicate : predicates) {
        if (predicate.predicateType() != orv::PredicateType::Comparison
            || predicate.leftExpression().expressionType() != orv::ExpressionType::KeyPath
            || predicate.leftExpression().keyPath() != QLatin1String("transaction.date"))
            continue;
        const orv::Expression& right = predicate.rightExpression();
        // A variable stands for a moving period and ends the search, so later date conditions are
        // not read. Bounds found before it still count: if both were already set, the fixed range
        // below replaces what is made here.
        if (right.expressionType() == orv::ExpressionType::Variable) {
            madeRange = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
            madeIndex = std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>();
            const QString variable = right.variable();
            std::optional<ORVFDateRecurrenceRule> rule;
            if (variable == QLatin1String("LAST_MONTH"))
                rule = ORVFDateRecurrenceRule(8, 1, 1, false, {}, {1}, {}, {}, {}, {});
            else if (variable == QLatin1String("MONTH_TO_DATE"))
                rule = ORVFDateRecurrenceRule(8, 1, 1, false, {}, {}, {}, {}, {}, {});
            else if (variable == QLatin1String("LAST_4_WEEKS"))
                rule = ORVFDateRecurrenceRule(8192, 4, 1, false, {}, {}, {}, {}, {}, {});
            else if (variable == QLatin1String("LAST_2_WEEKS"))
                rule = ORVFDateRecurrenceRule(8192, 2, 1, false, {}, {}, {}, {}, {}, {});
            else if (variable == QLatin1String("LAST_1_WEEKS"))
                rule = ORVFDateRecurrenceRule(8192, 1, 1, false, {}, {}, {}, {}, {}, {});
            // An unknown variable leaves both objects made but without a rule or an index. The
            // caller then sees a date range and does not switch to the entire range.
            if (rule) {
                madeRange->setRecurrenceRule(rule);
                madeIndex->setPeriodIndex(-1);
            }
            break;
        }
        if (right.expressionType() != orv::ExpressionType::ConstantValue)
            continue;
        const auto date = accountPoliciesDate(right.constantValue());
        switch (predicate.predicateOperatorType()) {
        case orv::PredicateOperatorType::GreaterThan:
        case orv::PredicateOperatorType::GreaterThanOrEqualTo:
            // A repeated bound replaces the earlier one, even with nothing when its constant is
            // not a date. Of two lower bounds, 1 March and then 5 March, 5 March is used.
            lower = date;
            break;
        // An upper bound written with <= counts as one written with <: both end after the day.
        case orv::PredicateOperatorType::LessThan:
        case orv::PredicateOperatorType::LessThanOrEqualTo:
            upper = date;
            break;
        default:
            break;
        }
    }
    // One bound alone makes no range, because the rule below needs a length in days and an end to
    // count from.
    if (lower && upper) {
        const orv::Calendar calendar = orvcTallora55Calendar();
        const orv::Date start = calendar.startOfDay(*lower);
        // The end is the start of the day after the upper bound, so that the last day is included.
        // For 3 March to 10 March the end is 11 March at the start of the day, and days is 8.
        // Should adding the day fail, the start of the upper day itself is used.
        const orv::Date end =
            calendar.dateByAddingUnit(orv::CalendarUnitDay, 1, calendar.startOfDay(*upper)).value_or(calendar.startOfDay(*upper));
        // At least one day is kept when the bounds are the wrong way round. A lower bound of 10
        // March with an upper bound of 3 March would give -6 days and becomes 1.
        const qint64 days = std::max<qint64>(1, calendar.components(orv::CalendarUnitDay, start, end).value(orv::CalendarUnitDay));
        madeRange = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
        madeRange->setUseFixedStartEndDates(true);
        madeRange->setRecurrenceRule(ORVFDateRecurrenceRule(16, days, 0, false, {}, {}, {}, {}, {}, {}));
        // The rule carries only the length, so the range is fixed in time by this date: 8 days
        // together with the reference date 11 March in the example above.
        madeRange->setReferenceDate(end);
        madeIndex = std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>();
        madeIndex->setPeriodIndex(-1);
    }
    // Either pointer may be null when the caller does not want that result, and an object the
    // caller has already set is not replaced.
    if (dateRange && !*dateRange)
        *dateRange = madeRange;
    if (periodIndex && !*periodIndex)
        *periodIndex = madeIndex;
}

std::optional<orv::Date> ORVCTallora55SmartAccountMigrationPolicy::boundaryTransactionDateInContext(orv::ManagedObjectContext& context,
                                                                                                    bool earliestDate)
{
    orv::FetchRequest request(QStringLiteral("Transaction"));
    request.setFetchLimit(1);
    // The flag doubles as the sort direction: true sorts ascending and puts the earliest date
    // first, false puts the latest first. With the limit of 1, only that one transaction is
    // fetched.
    request.setSortDescriptors({orv::SortDescriptor(QStringLiteral("pDate"), earliestDate)});
    const auto found = context.executeFetchRequest(request, nullptr);
    // A failed fetch and a store without transactions give the same empty result; the error is not
    // passed on.
    if (!found || found->isEmpty())
        return std::nullopt;
    return accountPoliciesDate(found->first()->valueForKey(QStringLiteral("pDate")));
}
