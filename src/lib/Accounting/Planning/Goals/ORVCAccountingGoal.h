#pragma once
// A goal of the goal store (entity "Goal"): a named savings or payoff plan built from a goal
// configuration, and the accounts that hold its savings (holding accounts) or carry the debt it pays
// down (liability accounts). It answers its planned balance on dates, the part the asset side must
// hold while debts remain, and each holding account's share of the plan when several goals draw on
// the same accounts.
//
// Balance series hold one entry per date, in the order of the dates; an absent entry means there is
// no value on that date. Call everything on the owning context's queue.

#include "Accounting/Core/Contexts/ORVCAccountingStampedObject.h"
#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalAccount.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalConfigurationRoot.h"
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <QVariant>

class ORVCAccountingAccountBase;
class ORVCAccountingCurrency;
class ORVFAmortizationPlan;

using ORVCAccountingGoalBalances = QList<std::optional<orv::Decimal>>;
using ORVCAccountingGoalBalanceSeries = std::optional<ORVCAccountingGoalBalances>;

class ORV_ACCOUNTING_EXPORT ORVCAccountingGoal : public ORVCAccountingStampedObject {
public:
    inline static const QString EntityName = QStringLiteral("Goal");
    using GoalRef = std::shared_ptr<ORVCAccountingGoal>;
    using AccountRef = std::shared_ptr<ORVCAccountingAccountBase>;

    enum Slot : int {
        UniqueIDSlot = ORVCAccountingManagedObject::SlotCount,
        CreationTimeSlot,
        ModificationDateSlot,
        GoalVersionSlot,
        GoalTypeSlot,
        NameSlot,
        AmortizationPlanSlot,
        ConfigurationSlot,
        RankSlot,
        AccountsSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    // ---- Record bookkeeping ----
    void awakeFromInsert() override;
    void awakeFromSnapshotEvents(int events) override;
    void didTurnIntoFault() override;

    unsigned goalVersion() const;
    // The stored type when it is 1 to 5, else 0.
    unsigned goalType() const;
    QString name() const { return stringAt(NameSlot); }
    // A null name is ignored.
    [[nodiscard]] bool setName(const QString& name, orv::Error* error = nullptr);
    // First sort key of goal lists (absent reads 0).
    qint64 rank() const { return integerAt(RankSlot).value_or(0); }
    [[nodiscard]] bool setRank(qint64 rank, orv::Error* error = nullptr);
    // By rank, then account id.
    QList<ORVCAccountingGoalAccountRef> goalAccounts() const;

    // ---- Plan and configuration ----
    // Stores a copy of the plan; false without an error for a null plan.
    [[nodiscard]] bool configureWithAmortizationPlan(const std::shared_ptr<ORVFAmortizationPlan>& plan, orv::Error* error = nullptr);
    // Stores the property list (a null variant clears it) and stamps the goal; false with the
    // error when it has no property-list data, and the previous one stays.
    [[nodiscard]] bool setConfigurationPropertyList(const QVariant& propertyList, orv::Error* error = nullptr);
    // The stored property list; null when none is stored or it cannot be read (logged).
    QVariant configurationPropertyList() const;
    // Stores the configuration's form, type and version and its plan. False with an error when the
    // configuration gives no plan (reserve and education goals) or cannot be stored; false without
    // one for a null configuration. Nothing changes on failure.
    [[nodiscard]] bool configureWithConfiguration(const ORVCAccountingGoalConfigurationRoot* configuration, orv::Error* error = nullptr);
    // The same with the plan given (an assistant's steps build it): the configuration's form, type
    // and version are stored beside that plan. A null plan takes the configuration's own.
    [[nodiscard]] bool configureWithConfiguration(const ORVCAccountingGoalConfigurationRoot* configuration,
                                                  const std::shared_ptr<ORVFAmortizationPlan>& plan, orv::Error* error = nullptr);
    // The stored configuration, decoded and given the goal currency's rounding and the context's
    // calendar; null when none is stored or it is not a goal configuration.
    ORVCAccountingGoalConfigurationRef copyConfiguration() const;

    ORVFOptionalDate startDate() const;
    ORVFOptionalDate endDate() const;
    ORVFOptionalDate lastIntrestingDate() const;
    // A copy the caller owns; null without a plan.
    std::shared_ptr<ORVFAmortizationPlan> copyAmortizationPlan() const;
    // The currency of the first goal account (in goalAccounts order) whose account exists and has one.
    std::shared_ptr<ORVCAccountingCurrency> goalCurrency() const;
    ORVFAmount totalPlannedGoalContributionsFromStartDate(const ORVFOptionalDate& startDate, const ORVFOptionalDate& endDate,
                                                          bool continuous) const;

    // ---- Planned balances ----
    // The plan's balance (not inclusive) on each date.
    ORVCAccountingGoalBalances plannedGoalBalancesOnDates(const QList<orv::Date>& dates) const;
    ORVFAmount plannedGoalBalanceOnDate(const ORVFOptionalDate& date) const;

    // ---- Accounts ----
    // Reuses the goal's records for the holding ids (role 0), then the liability ids (role 1),
    // inserting records when they run out and deleting those left over. Ranks stay.
    [[nodiscard]] bool congifureWithHoldingAccountIDs(const QStringList& holdingIDs, const QStringList& liabilityIDs,
                                                      orv::Error* error = nullptr);
    QStringList orederedHoldingAccountIDs() const;
    QStringList orederedLiabilityAccountIDs() const;

    // ---- Series arithmetic ----
    // Entries below the value become the value; absent entries stay absent.
    static ORVCAccountingGoalBalanceSeries decimalArrayByFlooringArray(const ORVCAccountingGoalBalanceSeries& series,
                                                                       const ORVFAmount& value);
    // Element-wise a + b over a's entries (b at least as long); an absent series gives the other.
    static ORVCAccountingGoalBalanceSeries decimalArrayFromArrayByAddingArray(const ORVCAccountingGoalBalanceSeries& a,
                                                                              const ORVCAccountingGoalBalanceSeries& b,
                                                                              const orv::DecimalBehavior* behavior, bool preserveNull);
    static ORVCAccountingGoalBalanceSeries decimalArrayFromArrayBySubtractingArray(const ORVCAccountingGoalBalanceSeries& a,
                                                                                   const ORVCAccountingGoalBalanceSeries& b,
                                                                                   const orv::DecimalBehavior* behavior, bool preserveNull);

    // The plan plus what the liability accounts still owe, floored at zero.
    ORVCAccountingGoalBalanceSeries plannedAssetBalancesOnDates(const QList<orv::Date>& dates) const;
    // The plan when the goal has a liability account, else absent.
    ORVCAccountingGoalBalanceSeries plannedLibilityBalancesOnDates(const QList<orv::Date>& dates) const;
    // The share of the plan attributed to one of the goal's accounts; absent for another account.
    ORVCAccountingGoalBalanceSeries plannedBalancesForAccount(const AccountRef& account, const QList<orv::Date>& dates) const;
    ORVFAmount plannedAssetBalanceOnDate(const ORVFOptionalDate& date) const;
    ORVFAmount plannedLibilityBalanceOnDate(const ORVFOptionalDate& date) const;
    ORVFAmount plannedBalanceForAccount(const AccountRef& account, const ORVFOptionalDate& date) const;

    QVariant valueForKey(const QString& key) const override;

    // ---- Lookups ----
    static GoalRef goalForID(const QString& uniqueID, orv::ManagedObjectContext& context);
    // Every goal by rank, then name; the date does not narrow the list.
    static QList<GoalRef> orderedActiveGoalsOnDate(const ORVFOptionalDate& date, orv::ManagedObjectContext& context);
    static QList<GoalRef> orderedAllGoalsInManagedObjectContext(orv::ManagedObjectContext& context);
    // The goals with a goal account of the id (any role), by rank, then name.
    static QList<GoalRef> orderedGoalsForAccountID(const QString& accountID, orv::ManagedObjectContext& context);

private:
    const ORVCAccountingStampSlots& stampSlots() const override;
    // The goal currency's rounding; null rounds with the default behaviour.
    std::shared_ptr<const orv::DecimalBehavior> currencyBehavior() const;
    std::shared_ptr<const orv::Calendar> calendar() const;
    std::shared_ptr<ORVFAmortizationPlan> storedPlan() const;
    QStringList accountIDsWithRole(unsigned role) const;
    ORVCAccountingGoalBalanceSeries plannedBalancesForAccount(const AccountRef& account, const QList<orv::Date>& dates,
                                                              QSet<const ORVCAccountingGoal*>& visiting) const;
    ORVCAccountingGoalBalanceSeries sharedHoldingBalances(const AccountRef& account, const ORVCAccountingGoalBalances& planned,
                                                          const QList<orv::Date>& dates, QSet<const ORVCAccountingGoal*>& visiting) const;

    mutable std::shared_ptr<ORVFAmortizationPlan> m_plan; // decoded from pAmortizationPlan on first use
};

using ORVCAccountingGoalRef = std::shared_ptr<ORVCAccountingGoal>;
