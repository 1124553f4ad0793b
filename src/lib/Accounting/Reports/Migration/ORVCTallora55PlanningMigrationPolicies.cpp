// Version-5.5 loans, security prices, sync bookkeeping, exchange rates, budget plans with their
// envelope budgets, and the document attributes; and the registration of every policy of the
// folder, done when the library loads.

#include "Accounting/Reports/Migration/ORVCTallora55MigrationPolicies.h"

#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/Core/DataStore/NSMigrationManager_ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingFiscalBoundary.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanAccountInfo.h"
#include "Accounting/Investments/Prices/NSCalendar_ORVCAccountingSecurityPrice.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Reports/Migration/ORVCAccountingDataStore_MacMigration.h"
#include "Accounting/Reports/Migration/ORVCTallora55MigrationSupport.h"
#include "Accounting/Reports/Migration/ORVLoanDetailsFee.h"
#include "Accounting/SyncAdaptor/Adaptor/ORVCAccountingSyncDataSourceAdaptor.h"
#include "Foundation/Amortization/ORVFDateRecurrenceRule_ORVFAmortizationCalculator.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/Calendar.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/migration/EntityMapping.h"
#include "platform/store/migration/EntityMigrationPolicyRegistry.h"
#include "platform/store/migration/MigrationManager.h"

#include <QDateTime>
#include <QSet>

#include <mutex>

namespace {

// Keys under which policies leave values with the migration manager. A later policy call of the
// same migration finds them there, so no policy object has to hold state itself.
const QString planningPoliciesPriceItemsKey = QStringLiteral("destinationSecurityPriceItems");
const QString planningPoliciesDocumentIDKey = QStringLiteral("ORVTallora5DocumentID");

// Accepts the two date types an attribute may arrive in. Anything else, including an unset
// attribute or a date written as text, gives nothing, and callers treat that as "no date".
std::optional<orv::Date> planningPoliciesDate(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<orv::Date>())
        return value.value<orv::Date>();
    if (value.metaType() == QMetaType::fromType<QDateTime>())
        return orv::Date::fromQDateTime(value.toDateTime());
    return std::nullopt;
}

// The price items a migration made so far, by old security id (kept across passes by id).
using PlanningPoliciesPriceItems = std::shared_ptr<QHash<QString, orv::ManagedObjectID>>;

} // namespace

// The macro has to stand at global scope, which is why the unnamed namespace is closed before it
// and opened again after it. It lets the shared table travel inside a QVariant.
Q_DECLARE_METATYPE(PlanningPoliciesPriceItems)

namespace {

// Completes a loan after the default creation: payoff count, payment rule, fees, then id and
// times. A refused value is logged and the remaining steps still run, so one bad attribute does
// not cost the whole loan.
class PlanningPoliciesLoan final : public ORVCTallora55MigrationPolicy {
public:
    // The payment rule of an old payments-per-year count and payment date.
    static std::optional<ORVFDateRecurrenceRule> paymentRule(qint64 paymentsPerYear, const std::optional<orv::Date>& paymentDate)
    {
        // The date is split in the calendar's current time zone, so a payment close to midnight
        // can fall on a different day in another zone. Without a date all three parts stay empty
        // and are handed on like that.
        const orv::Calendar calendar = orvcTallora55Calendar();
        ORVFOptionalNumber day, month, weekday;
        if (paymentDate) {
            day = calendar.component(orv::CalendarUnitDay, *paymentDate);
            month = calendar.component(orv::CalendarUnitMonth, *paymentDate);
            weekday = calendar.component(orv::CalendarUnitWeekday, *paymentDate);
        }
        // Watch the argument order: the annual rule takes month then day, the semi-annual one day
        // then month. A payment date of 15 March is passed as March, 15 for a count of 1 and as
        // 15, March for a count of 2. The quarterly rule uses no part of the date.
        switch (paymentsPerYear) {
        case 1:
            return scheduleForAnnualPayments(month, day);
        case 2:
            return scheduleForSemiAnnualPaymentsMonth1Month2(day, month, std::nullopt);
        case 4:
            return scheduleForQuarterlyPayments();
        case 12:
            return scheduleForMonthlyPayments(day);
        case 24:
            return scheduleForSemiMonthlyPayments(day, std::nullopt);
        case 26:
            // A two-week rhythm is fixed by one real payment date, not by a day number, so a count
            // of 26 without a date gives no rule. The other counts can do without the date.
            if (!paymentDate)
                return std::nullopt;
            return absoluteScheduleForBiweeklyPaymentsIncludingDate(*paymentDate, calendar);
        case 52:
            return scheduleForWeeklyPayments(weekday);
        // An unset count is read as 0 by the caller and ends here too.
        default:
            return std::nullopt;
        }
    }

protected:
    QString entityMappingName() const override { return QStringLiteral("LoanDetailsToLoanAccountInfo"); }
    void convert(const orv::ManagedObjectRef& source, const orv::ManagedObjectRef& destination, orv::MigrationManager& manager) override
    {
        // The cast also yields null for a null destination, so this one test covers both "nothing
        // was made" and "an object of another class".
        const auto loan = std::dynamic_pointer_cast<ORVCAccountingLoanAccountInfo>(destination);
        if (!loan)
            return;
        orv::Error failure;
        // The setter sits behind the flag test and therefore runs only for loans that are not
        // balloon loans. A missing flag reads as false and clears the payoff count as well.
        if (!orvcTallora55Value(*source, QStringLiteral("pBalloonLoanFlag")).toBool()
            && !loan->setNumberOfPaymentsForPayoff(std::nullopt, &failure))
            ORVFLog("The migration could not clear a loan's payoff count: %1", failure.debugDescription());
        const auto rule = paymentRule(orvcTallora55Value(*source, QStringLiteral("pPaymentsPerYear")).toLongLong(),
                                      planningPoliciesDate(orvcTallora55Value(*source, QStringLiteral("pPaymentDate"))));
        // An empty rule is passed on too, so a loan with an unsupported count, say 3 payments a
        // year, has its interval set to nothing.
        if (!loan->setPaymentInterval(rule, &failure))
            ORVFLog("The migration could not set a loan's payments: %1", failure.debugDescription());
        // The registrar makes the old fee class known to the unarchiver before decoding starts.
        // Empty data and a failed decode both leave no root, and the loop below then has nothing
        // to walk through. Only the failure is recorded as an issue.
        const auto root = orvcTallora55DecodeArchive(
            manager, orvcTallora55Value(*source, QStringLiteral("pFeeDetails")).toByteArray(),
            {QStringLiteral("NSArray"), ORVLoanDetailsFee::ArchivedClassName}, ORVLoanDetailsFee::registerWithUnarchiver,
            QStringLiteral("the loan of account %1").arg(orvcTallora55Value(*source, QStringLiteral("accountID")).toString()));
        ORVCAccountingLoanFeeList fees;
        for (const QVariant& element : root ? root->toList() : QVariantList()) {
            // Becomes null when the element holds no coded object or one of another class.
            const auto legacy = std::dynamic_pointer_cast<ORVLoanDetailsFee>(element.value<orv::CodingRef>());
            if (!legacy) {
                orvcTallora55RecordIssue(
                    manager, 2, QT_TRANSLATE_NOOP("text", "Some data of %1 could not be read and was not migrated."),
                    {QStringLiteral("the loan of account %1").arg(orvcTallora55Value(*source, QStringLiteral("accountID")).toString())});
                // Fees are taken over completely or not at all. If the second of three elements is
                // unreadable, the first, already collected, is dropped too and the issue is
                // recorded once, because the loop ends here.
                fees.clear();
                break;
            }
            fees.append(ORVCAccountingLoanFee{legacy->categoryID(), legacy->amount()});
        }
        // An empty list is not written, so the loan then keeps the fee details it had after the
        // default creation.
        if (!fees.isEmpty() && !loan->setFeeDetails(fees, &failure))
            ORVFLog("The migration could not set a loan's fees: %1", failure.debugDescription());
        MigrateUniqueID(loan);
        MigrateCreationTimeAndModificationDate(loan);
    }
};

// Turns an old price into a current one and files it under the price item of its security. The
// skip test and the conversion belong together: the conversion relies on conditions that only the
// skip test checks.
class PlanningPoliciesPrice final : public ORVCTallora55MigrationPolicy {
protected:
    QString entityMappingName() const override { return QStringLiteral("PriceToSecurityPrice"); }
    bool skipsSource(const orv::ManagedObjectRef& source, orv::MigrationManager&) const override
    {
        const auto date = planningPoliciesDate(orvcTallora55Value(*source, QStringLiteral("date")));
        // The date gives the price its place and the security id its item, so a price lacking
        // either cannot be filed.
        if (!date || orvcTallora55Value(*source, QStringLiteral("securityID")).toString().isEmpty())
            return true;
        // One present price of the four is enough. Presence is tested, not size, so a closing
        // price of 0 still counts.
        bool anyPrice = false;
        for (const char* key : {"closingPrice", "openingPrice", "highPrice", "lowPrice"})
            anyPrice = anyPrice || orvcTallora55Value(*source, QLatin1String(key)).isValid();
        if (!anyPrice)
            return true;
        const auto [from, to] = orvcTallora55PriceWindow();
        // The window includes its start and excludes its end. With the clock at noon on 1 June
        // 2020, a price dated noon on 1 June 2021 is skipped and one dated a second earlier is
        // kept.
        return *date < from || !(*date < to);
    }
    void convert(const orv::ManagedObjectRef& source, const orv::ManagedObjectRef& price, orv::MigrationManager& manager) override
    {
        const auto context = manager.destinationContext();
        if (!price || !context)
            return;
        // Dereferenced below without a test, because skipsSource has already turned away sources
        // without a readable date. Loosening that check means adding one here.
        const auto date = planningPoliciesDate(orvcTallora55Value(*source, QStringLiteral("date")));
        // What is stored is a calendar index computed from the date, not the date itself. It
        // depends on the migration's calendar and so on the current time zone.
        orvcTallora55Set(*price, orvcIndexForPriceDate(orvcTallora55Calendar(), *date), QStringLiteral("pDate"));
        PlanningPoliciesPriceItems items =
            migrationObjectForKey(manager, planningPoliciesPriceItemsKey).value<PlanningPoliciesPriceItems>();
        // The first price of a migration creates the table and leaves it with the manager. Later
        // calls receive a pointer to the same table, so their inserts are shared without storing
        // it again.
        if (!items) {
            items = std::make_shared<QHash<QString, orv::ManagedObjectID>>();
            setMigrationObject(manager, QVariant::fromValue(items), planningPoliciesPriceItemsKey);
        }
        const QString securityID = orvcTallora55Value(*source, QStringLiteral("securityID")).toString();
        orv::ManagedObjectRef item;
        // An id whose object can no longer be found gives null here. A new item is then made below
        // and its id replaces the old entry. In the usual case three prices of one security make
        // one item with the first price and reuse it for the other two.
        if (const auto known = items->constFind(securityID); known != items->cend())
            item = context->existingObjectWithID(*known, nullptr);
        if (!item) {
            item = ORVCAccountingManagedObject::insertNewObjectForEntityForName(QStringLiteral("SecurityPriceItem"), context);
            if (!item)
                return;
            orvcTallora55Set(*item, securityID, QStringLiteral("pSecurityID"));
            items->insert(securityID, item->objectID());
        }
        orv::Error failure;
        if (!price->setObjectForKey(item, QStringLiteral("pSecurityPriceItem"), &failure))
            ORVFLog("The migration could not file a price: %1", failure.debugDescription());
        orvcTallora55Set(*price, qint64(2), QStringLiteral("pDataSource"));
    }
};

// Kinds of synced objects whose bookkeeping is not carried over. The names are compared exactly,
// case included.
const QSet<QString>& planningPoliciesDeprecatedSyncTypes()
{
    static const QSet<QString> types{QStringLiteral("Report"), QStringLiteral("AccountSmart"), QStringLiteral("AccountGroup")};
    return types;
}

// Inserts the destination object itself instead of using the default creation, because some
// sources must produce nothing. Skipping still answers true, so it is not reported as a failure.
class PlanningPoliciesSyncEntity final : public orv::EntityMigrationPolicy {
public:
    bool createDestinationInstancesForSourceInstance(const orv::ManagedObjectRef& source, const orv::EntityMapping&,
                                                     orv::MigrationManager& manager, orv::Error*) override
    {
        // The old document is needed below to find its migrated counterpart, so an entry without
        // one is skipped, just like one without a type.
        const orv::ManagedObjectRef document = source->objectForKey(QStringLiteral("pDocument"));
        const QString type = orvcTallora55Value(*source, QStringLiteral("pEntityType")).toString();
        if (!document || type.isEmpty() || planningPoliciesDeprecatedSyncTypes().contains(type))
            return true;
        const auto entity = ORVCAccountingManagedObject::insertNewObjectForEntityForName(QStringLiteral("SyncedHostedEntity"),
                                                                                         manager.destinationContext());
        if (!entity)
            return true;
        // Keys the current entity does not keep (the old creation time) are left behind.
        for (const char* key : {"pLocalID", "pCreationTime", "pRemoteID", "pSyncedModificationDate", "pRemoteEntityData", "pSyncedState"})
            if (orvcTallora55Has(*entity, QLatin1String(key)))
                orvcTallora55Set(*entity, orvcTallora55Value(*source, QLatin1String(key)), QLatin1String(key));
        orv::Error failure;
        // This works only if the document mapping has already run for the same old document.
        // Otherwise the lookup gives null, and null is what gets set as the document.
        if (!entity->setObjectForKey(orvcTallora55DestinationInstance(manager, QStringLiteral("SyncedDocumentToSyncedDocument"), document),
                                     QStringLiteral("pDocument"), &failure))
            ORVFLog("The migration could not attach a synced entity: %1", failure.debugDescription());
        // Set apart from the copied keys because the attribute has another name here: the old
        // "pEntityType" becomes "pHostedEntityType".
        orvcTallora55Set(*entity, type, QStringLiteral("pHostedEntityType"));
        return true;
    }
};

// Ignores the source and writes a new version table into the migrated document, with the adaptor's
// current sync version for each listed type.
class PlanningPoliciesSyncedDocument final : public ORVCTallora55MigrationPolicy {
public:
    // The types entered in the version table. The deprecated types whose entries are dropped by
    // the sync entity policy are absent here as well, so keep the two lists apart when adding a
    // type.
    static QStringList resetTypes()
    {
        return {QStringLiteral("Currency"),
                QStringLiteral("Account"),
                QStringLiteral("AccountConnectionInfo"),
                QStringLiteral("Statement"),
                QStringLiteral("Security"),
                QStringLiteral("Transaction"),
                QStringLiteral("TransactionTemplate"),
                QStringLiteral("RecurringTransaction"),
                QStringLiteral("TransactionTemplateImportMatchExclusionList"),
                QStringLiteral("Budget"),
                QStringLiteral("BudgetItem"),
                QStringLiteral("BudgetCashFlowCategory"),
                QStringLiteral("BudgetCashFlowTransaction"),
                QStringLiteral("LoanInfo")};
    }

protected:
    QString entityMappingName() const override { return QStringLiteral("SyncedDocumentToSyncedDocument"); }
    void convert(const orv::ManagedObjectRef&, const orv::ManagedObjectRef& document, orv::MigrationManager&) override
    {
        if (!document)
            return;
        // Built from nothing and stored as a whole, so versions the document may have held for
        // other types do not survive. The numbers are stored as unsigned 64-bit values.
        QVariantMap versions;
        for (const QString& type : resetTypes())
            versions.insert(type, QVariant::fromValue(quint64(ORVCAccountingSyncDataSourceAdaptor::currentSyncVersion())));
        orvcTallora55Set(*document, versions, QStringLiteral("pLastSyncedVersions"));
    }
};

class PlanningPoliciesExchangeRate final : public ORVCTallora55MigrationPolicy {
protected:
    QString entityMappingName() const override { return QStringLiteral("CurrencyExchangeRateToExchangeRate"); }
    // A rate needs both currency codes and a value. The value is only tested for presence, so a
    // rate of 0 is kept.
    bool skipsSource(const orv::ManagedObjectRef& source, orv::MigrationManager&) const override
    {
        return orvcTallora55Value(*source, QStringLiteral("toCode")).toString().isEmpty()
            || orvcTallora55Value(*source, QStringLiteral("fromCode")).toString().isEmpty()
            || !orvcTallora55Value(*source, QStringLiteral("exchangeRate")).isValid();
    }
    void convert(const orv::ManagedObjectRef& source, const orv::ManagedObjectRef& rate, orv::MigrationManager& manager) override
    {
        if (!rate)
            return;
        // Translates an old currency code into the unique id of the migrated currency. The
        // currencies must therefore be in the destination context before any rate is converted. An
        // unknown code gives an invalid value, and of several matches the last one is taken.
        const auto currencyID = [&](const char* key) {
            const auto found = orvcTallora55FetchDestination(manager, QStringLiteral("Currency"), QStringLiteral("pCode == %@"),
                                                             {orvcTallora55Value(*source, QLatin1String(key))});
            return found.isEmpty() ? QVariant() : found.last()->valueForKey(QStringLiteral("pUniqueID"));
        };
        // "to" becomes the destination and "from" the source, and the rate is copied unchanged. An
        // old rate of 0.9 from USD to EUR gets the id of USD as source, the id of EUR as
        // destination, and 0.9.
        orvcTallora55Set(*rate, currencyID("toCode"), QStringLiteral("pDestinationCurrencyID"));
        orvcTallora55Set(*rate, currencyID("fromCode"), QStringLiteral("pSourceCurrencyID"));
        orvcTallora55Set(*rate, orvcTallora55Value(*source, QStringLiteral("exchangeRate")), QStringLiteral("pExchangeRate"));
    }
};

// Converts the four archived account lists of an old plan and gives the budget its fixed settings.
// Each list stands alone: one that cannot be read is reported and left out, and the others are
// still set.
class PlanningPoliciesBudgetPlan final : public ORVCTallora55MigrationPolicy {
protected:
    QString entityMappingName() const override { return QStringLiteral("BudgetPlanToBudget"); }
    void convert(const orv::ManagedObjectRef& source, const orv::ManagedObjectRef& destination, orv::MigrationManager& manager) override
    {
        const auto budget = std::dynamic_pointer_cast<ORVCAccountingBudget>(destination);
        if (!budget)
            return;
        const QString name = orvcTallora55Value(*source, QStringLiteral("name")).toString();
        // Pairs each old attribute with the setter of its list, so one loop handles all four. The
        // order has no effect, but a wrong pairing would swap included and excluded accounts
        // without any error.
        const std::array<std::pair<const char*, void (ORVCAccountingBudget::*)(const QSet<QString>&)>, 4> lists{{
            {"pExcludedDestinationAccountIds", &ORVCAccountingBudget::setExcludedDestinationAccountIDs},
            {"pIncludedDestinationAccountIds", &ORVCAccountingBudget::setIncludedDestinationAccountIDs},
            {"pIncludedSourceAccountIds", &ORVCAccountingBudget::setIncludedSourceAccountIDs},
            {"pExcludedSourceAccountIds", &ORVCAccountingBudget::setExcludedSourceAccountIDs},
        }};
        for (const auto& [key, setter] : lists) {
            const QByteArray data = orvcTallora55Value(*source, QLatin1String(key)).toByteArray();
            // A plan without this list is normal, so it is passed over without an issue and the
            // setter is not called.
            if (data.isEmpty())
                continue;
            const auto root =
                orvcTallora55DecodeArchive(manager, data, {QStringLiteral("NSArray"), QStringLiteral("NSSet"), QStringLiteral("NSString")},
                                           {}, QStringLiteral("budget \"%1\"").arg(name));
            // The decoder has already recorded the issue, so nothing is added here.
            if (!root)
                continue;
            QSet<QString> ids;
            bool strings = true;
            for (const QVariant& element : root->toList()) {
                // Once an element is not a string this stays false. Its text may still enter the
                // set, but the set is thrown away below. Duplicate ids merge into one.
                strings = strings && element.typeId() == QMetaType::QString;
                ids.insert(element.toString());
            }
            // The type test is needed besides the flag: a root that is no list, such as a lone
            // string, gives an empty loop and leaves the flag true. Without the test the budget
            // would be given an empty list. A list of two ids and a number fails on the flag and
            // is dropped as a whole.
            if (!strings || root->typeId() != QMetaType::QVariantList) {
                orvcTallora55RecordIssue(
                    manager, 2,
                    QT_TRANSLATE_NOOP("text", "An account list of budget \"%1\" was not migrated because it could not be read."), {name});
                continue;
            }
            (budget.get()->*setter)(ids);
        }
        // These two settings are the same for every migrated plan and do not depend on the old
        // data.
        budget->setIncludeUncategorizedLineItems(true);
        budget->setFiscalBoundary(ORVCAccountingFiscalBoundary(1, 1));
        MigrateUniqueID(budget);
        MigrateCreationTimeAndModificationDate(budget);
    }
};

// One class for the mappings that need nothing beyond the default creation and stamping. The
// mapping name and the choice of a new id come in through the constructor, so a further mapping of
// this kind needs only a registration line. A null destination is fine, as both steps return at
// once for it.
class PlanningPoliciesStamping final : public ORVCTallora55MigrationPolicy {
public:
    PlanningPoliciesStamping(QString mapping, bool withID) : m_mapping(std::move(mapping)), m_withID(withID) {}

protected:
    QString entityMappingName() const override { return m_mapping; }
    void convert(const orv::ManagedObjectRef&, const orv::ManagedObjectRef& destination, orv::MigrationManager&) override
    {
        if (m_withID)
            MigrateUniqueID(destination);
        MigrateCreationTimeAndModificationDate(destination);
    }

private:
    QString m_mapping;
    bool m_withID;
};

// Makes no destination object. It only hands the old document's id to the migration manager, where
// it stays available under its key after this policy has finished. An empty id is not stored, so a
// missing entry means the old document had none.
class PlanningPoliciesDocumentAttributes final : public orv::EntityMigrationPolicy {
public:
    bool createDestinationInstancesForSourceInstance(const orv::ManagedObjectRef& source, const orv::EntityMapping&,
                                                     orv::MigrationManager& manager, orv::Error*) override
    {
        const QString uniqueID = orvcTallora55Value(*source, QStringLiteral("uniqueID")).toString();
        if (!uniqueID.isEmpty())
            setMigrationObject(manager, uniqueID, planningPoliciesDocumentIDKey);
        return true;
    }
};

// Budgets of budget-extension version 2 start their fiscal year on 1 January.
class PlanningPoliciesBudgetFromV2 final : public orv::EntityMigrationPolicy {
public:
    bool createDestinationInstancesForSourceInstance(const orv::ManagedObjectRef& source, const orv::EntityMapping& mapping,
                                                     orv::MigrationManager& manager, orv::Error* error) override
    {
        // The default creation has to come first, since the loop finds the budgets through what
        // this mapping has made for the source. Its answer is returned unchanged, whatever the
        // loop does.
        const bool created = EntityMigrationPolicy::createDestinationInstancesForSourceInstance(source, mapping, manager, error);
        // Uses the name of the mapping being run and not a fixed one, so the policy works under
        // any mapping name. Destinations that are not budgets are left alone.
        for (const orv::ManagedObjectRef& destination : manager.destinationInstancesForEntityMappingNamed(mapping.name(), {source})) {
            if (const auto budget = std::dynamic_pointer_cast<ORVCAccountingBudget>(destination))
                budget->setFiscalBoundary(ORVCAccountingFiscalBoundary(1, 1));
        }
        return created;
    }
};

} // namespace

std::pair<orv::Date, orv::Date> orvcTallora55PriceWindow()
{
    const orv::Calendar calendar = orvcTallora55Calendar();
    const orv::Date now = orvcTallora55Now();
    // If the calendar cannot compute a bound, the window stays open on that side instead of
    // shutting every price out. The window follows the clock and is worked out again for each
    // call, so a long migration without a fixed clock sees it move slightly.
    return {calendar.dateByAddingUnit(orv::CalendarUnitYear, -200, now).value_or(orv::Date::distantPast()),
            calendar.dateByAddingUnit(orv::CalendarUnitYear, 1, now).value_or(orv::Date::distantFuture())};
}

// Makes the rule reachable from outside, as the loan policy itself lives in an unnamed namespace.
std::optional<ORVFDateRecurrenceRule> orvcTallora55LoanPaymentRule(qint64 paymentsPerYear, const std::optional<orv::Date>& paymentDate)
{
    return PlanningPoliciesLoan::paymentRule(paymentsPerYear, paymentDate);
}

void orvcRegisterTallora55PlanningPolicies()
{
    using Registry = orv::EntityMigrationPolicyRegistry;
    // These policies need constructor arguments, so they are registered with a factory instead of
    // by type. The factory is called after this function has returned, hence the capture by value
    // of a name already turned into a QString.
    const auto stamping = [](const char* name, const char* mapping, bool withID) {
        const QString mappingName = QLatin1String(mapping);
        Registry::registerPolicyClass(QLatin1String(name), [=] { return std::make_unique<PlanningPoliciesStamping>(mappingName, withID); });
    };
    Registry::registerPolicyClass<PlanningPoliciesLoan>(QStringLiteral("ORVCTallora55LoanDetailsMigrationPolicy"));
    Registry::registerPolicyClass<PlanningPoliciesPrice>(QStringLiteral("ORVCTallora55SecurityPriceMigrationPolicy"));
    Registry::registerPolicyClass<PlanningPoliciesSyncEntity>(QStringLiteral("ORVCTallora55SyncEntityMigrationPolicy"));
    Registry::registerPolicyClass<PlanningPoliciesSyncedDocument>(QStringLiteral("ORVCTallora55SyncedDocumentMigrationPolicy"));
    Registry::registerPolicyClass<PlanningPoliciesExchangeRate>(QStringLiteral("ORVCTallora55ExchangeRateMigrationPolicy"));
    Registry::registerPolicyClass<PlanningPoliciesBudgetPlan>(QStringLiteral("ORVCTallora55BudgetPlanMigrationPolicy"));
    // The only one of the four registered without a new unique id; it gets its times only.
    stamping("ORVCTallora55CashFlowBudgetMigrationPolicy", "CashFlowBudgetToCashFlowBudget", false);
    stamping("ORVCTallora55CashFlowCategoryMigrationPolicy", "CashFlowCategoryToCashFlowCategory", true);
    stamping("ORVCTallora55CashFlowTransactionMigrationPolicy", "CashFlowTransactionToCashFlowTransaction", true);
    stamping("ORVCTallora55CashFlowLineItemMigrationPolicy", "CashFlowLineItemToCashFlowLineItem", true);
    Registry::registerPolicyClass<PlanningPoliciesDocumentAttributes>(QStringLiteral("ORVCTallora55DocumentAttributesMigrationPolicy"));
    Registry::registerPolicyClass<PlanningPoliciesBudgetFromV2>(QStringLiteral("ORVCAccountingMigrationPolicyForBudget_fromV2"));
}

void orvcRegisterTallora55MigrationPolicies()
{
    static std::once_flag once;
    // Runs the registration a single time, however often and from whichever thread it is asked
    // for. A caller arriving during the first run waits until all policies are registered. The
    // call at library load normally does the work, and later calls do nothing.
    std::call_once(once, [] {
        using Registry = orv::EntityMigrationPolicyRegistry;
        Registry::registerPolicyClass<ORVCTallora55PrimaryAccountMigrationPolicy>(
            QStringLiteral("ORVCTallora55PrimaryAccountMigrationPolicy"));
        Registry::registerPolicyClass<ORVCTallora55GroupAccountMigrationPolicy>(QStringLiteral("ORVCTallora55GroupAccountMigrationPolicy"));
        Registry::registerPolicyClass<ORVCTallora55SmartAccountMigrationPolicy>(QStringLiteral("ORVCTallora55SmartAccountMigrationPolicy"));
        Registry::registerPolicyClass<ORVCTallora55ReportMigrationPolicy>(QStringLiteral("ORVCTallora55ReportMigrationPolicy"));
        orvcRegisterTallora55TransactionPolicies();
        orvcRegisterTallora55PlanningPolicies();
    });
}

namespace {
// The policies are there from the start, also for the version policies of older budget stores.
[[maybe_unused]] const bool planningPoliciesRegistered = (orvcRegisterTallora55MigrationPolicies(), true);
} // namespace
