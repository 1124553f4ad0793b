#include "Accounting/Planning/Goals/ORVCAccountingGoal.h"

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportConfigurationFactory.h"
#include "Foundation/Amortization/ORVFAmortizationPlan.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/PropertyList.h"
#include "platform/predicate/Predicate.h"
#include "platform/store/ManagedObjectContext.h"

#include <algorithm>
#include <limits>

namespace {

using goalSlots = ORVCAccountingGoal;
constexpr ORVCAccountingStoredKey goalKeys[] = {
    {goalSlots::UniqueIDSlot, u"pUniqueID", orv::BoundKeyKind::String, u"uniqueID"},
    {goalSlots::CreationTimeSlot, u"pCreationTime", orv::BoundKeyKind::Date, u"creationTime"},
    {goalSlots::ModificationDateSlot, u"pModificationDate", orv::BoundKeyKind::Date, u"modificationDate"},
    {goalSlots::GoalVersionSlot, u"pGoalVversion", orv::BoundKeyKind::Integer, nullptr},
    {goalSlots::GoalTypeSlot, u"pGoalType", orv::BoundKeyKind::Integer, nullptr},
    {goalSlots::NameSlot, u"pName", orv::BoundKeyKind::String, u"name"},
    {goalSlots::AmortizationPlanSlot, u"pAmortizationPlan", orv::BoundKeyKind::Binary, nullptr},
    {goalSlots::ConfigurationSlot, u"pConfiguration", orv::BoundKeyKind::Binary, nullptr},
    {goalSlots::RankSlot, u"pRank", orv::BoundKeyKind::Integer, nullptr},
    {goalSlots::AccountsSlot, u"pAccounts", orv::BoundKeyKind::ToMany, nullptr},
};
static_assert(orvcStoredKeysFollowSlots(goalKeys, ORVCAccountingManagedObject::SlotCount, goalSlots::SlotCount));

// The plan is stored as a keyed archive, so its key paths are followed through the attribute.
constexpr ORVCAccountingDependentKey goalDependentKeys[] = {
    {u"startDate", u"pAmortizationPlan"}, {u"endDate", u"pAmortizationPlan"}, {u"lastIntrestingDate", u"pAmortizationPlan"},
    {u"goalVersion", u"pGoalVversion"},   {u"goalType", u"pGoalType"},        {u"rank", u"pRank"},
};

void goalLogFailure(const char* what, const orv::Error& failure)
{
    ORVFLog("Goal: could not %1: %2", QString::fromUtf8(what), failure.debugDescription());
}

unsigned goalUnsigned(const std::optional<qint64>& stored)
{
    return stored && *stored >= 0 && *stored <= qint64(std::numeric_limits<unsigned>::max()) ? unsigned(*stored) : 0;
}

QList<ORVCAccountingGoalRef> goalFetch(orv::ManagedObjectContext& context, const std::optional<orv::Predicate>& predicate,
                                       const char* caller)
{
    orv::FetchRequest request(ORVCAccountingGoal::EntityName);
    request.setPredicate(predicate);
    // The unique id only breaks ties, so every list orders the goals alike.
    request.setSortDescriptors({orv::SortDescriptor(QStringLiteral("pRank"), true), orv::SortDescriptor(QStringLiteral("pName"), true),
                                orv::SortDescriptor(QStringLiteral("pUniqueID"), true)});
    orv::Error failure;
    const auto objects = orvcExecuteFetchRequest(context, request, &failure);
    QList<ORVCAccountingGoalRef> goals;
    if (!objects) {
        ORVFLog("%1 recieved an error: %2", QString::fromUtf8(caller), failure.debugDescription());
        return goals;
    }
    for (const auto& object : *objects)
        if (auto goal = std::dynamic_pointer_cast<ORVCAccountingGoal>(object))
            goals.append(std::move(goal));
    return goals;
}

ORVCAccountingGoalBalanceSeries goalCombine(const ORVCAccountingGoalBalanceSeries& a, const ORVCAccountingGoalBalanceSeries& b,
                                            const orv::DecimalBehavior* behavior, bool preserveNull, bool subtract)
{
    if (!a)
        return b;
    if (!b)
        return a;
    ORVCAccountingGoalBalances result;
    result.reserve(a->size());
    for (qsizetype i = 0; i < a->size(); ++i) {
        const auto& left = a->at(i);
        const std::optional<orv::Decimal> right = i < b->size() ? b->at(i) : std::nullopt;
        if (left && right)
            result.append(subtract ? left->subtracting(*right, behavior) : left->adding(*right, behavior));
        else if (!left && !right)
            result.append(std::nullopt);
        else if (preserveNull)
            result.append(std::nullopt);
        else if (left)
            result.append(left);
        else
            result.append(subtract ? right->negated() : *right);
    }
    return result;
}

} // namespace

const ORVCAccountingEntityKeys& ORVCAccountingGoal::classEntityKeys()
{
    static const ORVCAccountingEntityKeys keys(nullptr, goalKeys, goalDependentKeys);
    return keys;
}

// ---- Record bookkeeping ----

const ORVCAccountingStampSlots& ORVCAccountingGoal::stampSlots() const
{
    static constexpr ORVCAccountingStampSlots trio{
        .uniqueID = UniqueIDSlot,
        .creationTime = CreationTimeSlot,
        .modificationDate = ModificationDateSlot,
        .newModificationDate = ORVCAccountingStampSlots::NewModificationDate::CreationTimeWhenNew,
    };
    return trio;
}

void ORVCAccountingGoal::awakeFromInsert()
{
    ORVCAccountingManagedObject::awakeFromInsert();
    markAsCreated();
}

void ORVCAccountingGoal::awakeFromSnapshotEvents(int events)
{
    ORVCAccountingManagedObject::awakeFromSnapshotEvents(events);
    m_plan.reset();
}

void ORVCAccountingGoal::didTurnIntoFault()
{
    m_plan.reset();
    ORVCAccountingManagedObject::didTurnIntoFault();
}

// ---- Fields ----

unsigned ORVCAccountingGoal::goalVersion() const
{
    return goalUnsigned(integerAt(GoalVersionSlot));
}

unsigned ORVCAccountingGoal::goalType() const
{
    const unsigned stored = goalUnsigned(integerAt(GoalTypeSlot));
    return stored >= 1 && stored <= 5 ? stored : 0;
}

bool ORVCAccountingGoal::setName(const QString& name, orv::Error* error)
{
    if (name.isNull())
        return true;
    return setStoredValueAt(NameSlot, name, error);
}

bool ORVCAccountingGoal::setRank(qint64 rank, orv::Error* error)
{
    return setStoredValueAt(RankSlot, rank, error);
}

QList<ORVCAccountingGoalAccountRef> ORVCAccountingGoal::goalAccounts() const
{
    QList<ORVCAccountingGoalAccountRef> records;
    for (const auto& object : objectsAt(AccountsSlot))
        if (auto record = std::dynamic_pointer_cast<ORVCAccountingGoalAccount>(object))
            records.append(std::move(record));
    // Ranks order the records of a role. The relationship is a set whose order changes from one
    // read to the next, so records of one rank follow their account ids: lists and the goal
    // currency then come out the same every time.
    std::sort(records.begin(), records.end(), [](const auto& a, const auto& b) {
        return a->rank() != b->rank() ? a->rank() < b->rank() : a->accountID() < b->accountID();
    });
    return records;
}

QVariant ORVCAccountingGoal::valueForKey(const QString& key) const
{
    if (key == u"goalVersion")
        return goalVersion();
    if (key == u"goalType")
        return goalType();
    if (key == u"rank")
        return rank();
    if (key == u"startDate" || key == u"endDate" || key == u"lastIntrestingDate") {
        const ORVFOptionalDate date = key == u"startDate" ? startDate() : key == u"endDate" ? endDate() : lastIntrestingDate();
        return date ? QVariant::fromValue(*date) : QVariant();
    }
    return ORVCAccountingManagedObject::valueForKey(key);
}

// ---- Plan and configuration ----

std::shared_ptr<ORVFAmortizationPlan> ORVCAccountingGoal::storedPlan() const
{
    if (m_plan)
        return m_plan;
    const QByteArray data = dataAt(AmortizationPlanSlot);
    if (data.isEmpty())
        return nullptr;
    orv::KeyedUnarchiver unarchiver;
    ORVFAmortizationPlan::registerArchivedClasses(unarchiver);
    orv::Error failure;
    const QVariant read = unarchiver.decodeRootObject(data, {QStringLiteral("ORVFAmortizationPlan")}, &failure);
    m_plan = std::dynamic_pointer_cast<ORVFAmortizationPlan>(orv::objectFromVariant(read));
    if (!m_plan)
        ORVFLog("Could not read the plan of the goal %1: %2", uniqueID(), failure.debugDescription());
    return m_plan;
}

bool ORVCAccountingGoal::configureWithAmortizationPlan(const std::shared_ptr<ORVFAmortizationPlan>& plan, orv::Error* error)
{
    if (!plan)
        return false;
    auto copy = plan->copy();
    const QByteArray data = orv::KeyedArchiver::archivedData(orv::variantFromObject(copy), orv::PropertyListFormat::Binary, error);
    if (data.isEmpty() || !setStoredValueAt(AmortizationPlanSlot, data, error))
        return false;
    m_plan = std::move(copy);
    return true;
}

bool ORVCAccountingGoal::setConfigurationPropertyList(const QVariant& propertyList, orv::Error* error)
{
    QByteArray data;
    if (propertyList.isValid()) {
        data = orv::PropertyList::toData(propertyList, orv::PropertyListFormat::Binary, error);
        if (data.isEmpty())
            return false;
    }
    return setStampedValueAt(ConfigurationSlot, data.isEmpty() ? QVariant() : QVariant(data), error);
}

QVariant ORVCAccountingGoal::configurationPropertyList() const
{
    const QByteArray data = dataAt(ConfigurationSlot);
    if (data.isEmpty())
        return {};
    orv::Error failure;
    const QVariant propertyList = orv::PropertyList::fromData(data, nullptr, &failure);
    if (!propertyList.isValid())
        ORVFLog("Error deserializing report configuration: %1", failure.debugDescription());
    return propertyList;
}

bool ORVCAccountingGoal::configureWithConfiguration(const ORVCAccountingGoalConfigurationRoot* configuration, orv::Error* error)
{
    return configureWithConfiguration(configuration, nullptr, error);
}

bool ORVCAccountingGoal::configureWithConfiguration(const ORVCAccountingGoalConfigurationRoot* configuration,
                                                    const std::shared_ptr<ORVFAmortizationPlan>& givenPlan, orv::Error* error)
{
    if (!configuration)
        return false;
    // The plan is computed with the context's calendar when the caller gave none.
    ORVCAccountingGoalConfigurationRef working = configuration->copyGoalConfiguration();
    if (!working->calendar())
        working->setCalendar(calendar());
    if (!working->currencyBehavior())
        working->setCurrencyBehavior(currencyBehavior());
    const auto plan = givenPlan ? givenPlan : working->amortizationPlan(error);
    if (!plan)
        return false;
    const QVariant previous = storedValueAt(ConfigurationSlot);
    const QVariant propertyList = ORVCAccountingReportConfigurationFactory::sharedFactory().propertyListForConfiguration(working);
    if (!setConfigurationPropertyList(propertyList, error))
        return false;
    if (!configureWithAmortizationPlan(plan, error)) {
        orv::Error failure;
        if (!setStoredValueAt(ConfigurationSlot, previous, &failure))
            goalLogFailure("restore the goal's configuration", failure);
        return false;
    }
    orv::Error failure;
    if (!setStoredValueAt(GoalTypeSlot, qint64(configuration->goalType()), &failure)
        || !setStoredValueAt(GoalVersionSlot, qint64(configuration->version()), &failure))
        goalLogFailure("store the goal's type", failure);
    return true;
}

ORVCAccountingGoalConfigurationRef ORVCAccountingGoal::copyConfiguration() const
{
    const QByteArray data = dataAt(ConfigurationSlot);
    if (data.isEmpty())
        return nullptr;
    orv::Error failure;
    // Goals stored before the shared form (decimals as reals) read through the same reader.
    auto configuration = orvcGoalConfigurationFromData(data, &failure);
    if (!configuration) {
        ORVFLog("Error deserializing report configuration: %1", failure.debugDescription());
        return nullptr;
    }
    configuration->setCurrencyBehavior(currencyBehavior());
    configuration->setCalendar(calendar());
    return configuration;
}

ORVFOptionalDate ORVCAccountingGoal::startDate() const
{
    const auto plan = storedPlan();
    return plan ? plan->planStartDate() : std::nullopt;
}

ORVFOptionalDate ORVCAccountingGoal::endDate() const
{
    const auto plan = storedPlan();
    return plan ? plan->planEndDate() : std::nullopt;
}

ORVFOptionalDate ORVCAccountingGoal::lastIntrestingDate() const
{
    const auto plan = storedPlan();
    return plan ? plan->lastIntrestingDate() : std::nullopt;
}

std::shared_ptr<ORVFAmortizationPlan> ORVCAccountingGoal::copyAmortizationPlan() const
{
    const auto plan = storedPlan();
    return plan ? plan->copy() : nullptr;
}

std::shared_ptr<ORVCAccountingCurrency> ORVCAccountingGoal::goalCurrency() const
{
    const auto context = ::accountingContext(*this);
    if (!context)
        return nullptr;
    for (const auto& record : goalAccounts())
        if (const auto account = context->accountBaseForId(record->accountID()))
            if (auto currency = account->currency())
                return currency;
    return nullptr;
}

std::shared_ptr<const orv::DecimalBehavior> ORVCAccountingGoal::currencyBehavior() const
{
    return orvcRoundingBehavior(goalCurrency());
}

std::shared_ptr<const orv::Calendar> ORVCAccountingGoal::calendar() const
{
    const auto context = ::accountingContext(*this);
    return std::make_shared<const orv::Calendar>(context ? context->contextCalendar() : orv::Calendar());
}

ORVFAmount ORVCAccountingGoal::totalPlannedGoalContributionsFromStartDate(const ORVFOptionalDate& startDate,
                                                                          const ORVFOptionalDate& endDate, bool continuous) const
{
    const auto plan = storedPlan();
    if (!plan)
        return std::nullopt;
    const auto behavior = currencyBehavior();
    return plan->plannedContributionsFromStartDate(startDate, endDate, *calendar(), continuous, behavior.get());
}

// ---- Accounts ----

bool ORVCAccountingGoal::congifureWithHoldingAccountIDs(const QStringList& holdingIDs, const QStringList& liabilityIDs, orv::Error* error)
{
    const auto context = managedObjectContext();
    if (!context)
        return false;
    QList<ORVCAccountingGoalAccountRef> pool = goalAccounts();
    const auto self = std::dynamic_pointer_cast<ORVCAccountingGoal>(shared_from_this());
    const auto place = [&](const QString& accountID, unsigned role) {
        ORVCAccountingGoalAccountRef record;
        if (!pool.isEmpty()) {
            record = pool.takeFirst();
        } else {
            record = std::dynamic_pointer_cast<ORVCAccountingGoalAccount>(
                insertNewObjectForEntityForName(ORVCAccountingGoalAccount::EntityName, context, error));
            if (!record || !record->setGoal(self, error))
                return false;
        }
        return record->setAccountID(accountID, error) && record->setRole(role, error);
    };
    for (const QString& accountID : holdingIDs)
        if (!place(accountID, ORVCAccountingGoalAccountRoleHolding))
            return false;
    for (const QString& accountID : liabilityIDs)
        if (!place(accountID, ORVCAccountingGoalAccountRoleLiability))
            return false;
    for (const auto& record : pool)
        context->deleteObject(record);
    return true;
}

QStringList ORVCAccountingGoal::accountIDsWithRole(unsigned role) const
{
    QStringList ids;
    for (const auto& record : goalAccounts())
        if (record->role() == role)
            ids.append(record->accountID());
    return ids;
}

QStringList ORVCAccountingGoal::orederedHoldingAccountIDs() const
{
    return accountIDsWithRole(ORVCAccountingGoalAccountRoleHolding);
}

QStringList ORVCAccountingGoal::orederedLiabilityAccountIDs() const
{
    return accountIDsWithRole(ORVCAccountingGoalAccountRoleLiability);
}

// ---- Series arithmetic ----

ORVCAccountingGoalBalanceSeries ORVCAccountingGoal::decimalArrayByFlooringArray(const ORVCAccountingGoalBalanceSeries& series,
                                                                                const ORVFAmount& value)
{
    if (!series || !value)
        return series;
    ORVCAccountingGoalBalances floored = *series;
    for (auto& entry : floored)
        if (entry && *entry < *value)
            entry = *value;
    return floored;
}

ORVCAccountingGoalBalanceSeries ORVCAccountingGoal::decimalArrayFromArrayByAddingArray(const ORVCAccountingGoalBalanceSeries& a,
                                                                                       const ORVCAccountingGoalBalanceSeries& b,
                                                                                       const orv::DecimalBehavior* behavior,
                                                                                       bool preserveNull)
{
    return goalCombine(a, b, behavior, preserveNull, false);
}

ORVCAccountingGoalBalanceSeries ORVCAccountingGoal::decimalArrayFromArrayBySubtractingArray(const ORVCAccountingGoalBalanceSeries& a,
                                                                                            const ORVCAccountingGoalBalanceSeries& b,
                                                                                            const orv::DecimalBehavior* behavior,
                                                                                            bool preserveNull)
{
    return goalCombine(a, b, behavior, preserveNull, true);
}

// ---- Lookups ----

ORVCAccountingGoalRef ORVCAccountingGoal::goalForID(const QString& uniqueID, orv::ManagedObjectContext& context)
{
    orv::FetchRequest request(EntityName);
    request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pUniqueID == %@"), {uniqueID}));
    orv::Error failure;
    const auto objects = orvcExecuteFetchRequest(context, request, &failure);
    const bool fetched = objects.has_value();
    ORVFSoftAssert(fetched, "Unexpected error fetching goal: %1", failure.debugDescription());
    if (!objects || objects->isEmpty())
        return nullptr;
    const qsizetype matches = objects->size();
    ORVFSoftAssert(matches <= 1, "We should have at most one match");
    return std::dynamic_pointer_cast<ORVCAccountingGoal>(objects->last());
}

QList<ORVCAccountingGoalRef> ORVCAccountingGoal::orderedActiveGoalsOnDate(const ORVFOptionalDate&, orv::ManagedObjectContext& context)
{
    return goalFetch(context, std::nullopt, "orderedActiveGoalsOnDate:inManagedObjectContext:");
}

QList<ORVCAccountingGoalRef> ORVCAccountingGoal::orderedAllGoalsInManagedObjectContext(orv::ManagedObjectContext& context)
{
    return goalFetch(context, std::nullopt, "orderedAllGoalsInManagedObjectContext:");
}

QList<ORVCAccountingGoalRef> ORVCAccountingGoal::orderedGoalsForAccountID(const QString& accountID, orv::ManagedObjectContext& context)
{
    const auto predicate = orv::Predicate::predicateWithFormat(
        QStringLiteral("SUBQUERY(pAccounts, $ACCOUNT, $ACCOUNT.pAccountID IN %@).@count > 0"), {QVariant(QStringList{accountID})});
    return goalFetch(context, predicate, "orderedGoalsForAccountID:inManagedObjectContext:");
}
