#pragma once
// A retirement goal: a household of one person or of a person and a spouse saving for retirement.
// From the incomes, the income needed in retirement, the savings, the balance on hand and three
// annual rates (inflation, growth before and after retirement) it computes the household's
// income figures, the date the savings start to pay out, the assets available at retirement and
// those needed to pay what benefits and earnings leave uncovered until the last death, the
// earliest retirement age the savings carry, and the goal's plan: saving, then withdrawing.
//
// Amounts are rounded by the currency's behaviour; growth over time uses the plan segments'
// formulas (ORVFAmortizationPlanSegment) with a monthly period and the configuration's calendar.
// "Months from a to b" is the calendar's count of months between them rounded up.

#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalConfigurationRoot.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalRetirementPersonConfiguration.h"

class ORV_ACCOUNTING_EXPORT ORVCAccountingGoalRetirementConfiguration : public ORVCAccountingGoalConfigurationRoot,
                                                                        public orv::KeyValueCoding {
public:
    static QString classConfigurationType() { return QStringLiteral("GoalRetirementConfiguration"); }
    static constexpr unsigned GoalType = ORVCAccountingGoalTypeRetirement;
    static constexpr unsigned Version = 1;
    // The ages, in months, between which the estimate searches: 55 and 70 years.
    static constexpr qint64 EarliestEstimatedAgeInMonths = 660;
    static constexpr qint64 LatestEstimatedAgeInMonths = 840;

    // A configuration with no person or values at all.
    static std::shared_ptr<ORVCAccountingGoalRetirementConfiguration> make();
    // What the goal assistant starts from: an empty person, no spouse, the income need as a
    // fraction of the income, the savings as a monthly amount.
    static std::shared_ptr<ORVCAccountingGoalRetirementConfiguration>
    initWithCurrencyInfo(std::shared_ptr<const orv::DecimalBehavior> currencyBehavior, std::shared_ptr<const orv::Calendar> calendar);
    static std::shared_ptr<ORVCAccountingGoalRetirementConfiguration>
    initWithReportConfigurationReader(ORVCAccountingReportConfigurationReader& reader);
    QString configurationType() const override { return classConfigurationType(); }
    void encodeDataWithReportConfigurationWriter(ORVCAccountingReportConfigurationWriter& writer) const override;
    // The same values with copies of the persons; the currency behaviour and calendar are shared.
    std::shared_ptr<ORVCAccountingGoalRetirementConfiguration> copy() const;
    std::shared_ptr<ORVCAccountingGoalConfigurationRoot> copyGoalConfiguration() const override { return copy(); }
    unsigned goalType() const override { return GoalType; }
    unsigned version() const override { return Version; }

    // ---- Stored values ----
    bool usePrecentNeedEstimation() const { return m_usePrecentNeedEstimation; }
    void setUsePrecentNeedEstimation(bool use);
    bool usePrecentToSave() const { return m_usePrecentToSave; }
    void setUsePrecentToSave(bool use);
    const ORVCAccountingGoalRetirementPersonRef& person() const { return m_person; }
    // Stores a copy bound to this configuration (null removes the person).
    void setPerson(const ORVCAccountingGoalRetirementPersonRef& person);
    const ORVCAccountingGoalRetirementPersonRef& spouse() const { return m_spouse; }
    void setSpouse(const ORVCAccountingGoalRetirementPersonRef& spouse);
    bool hasSpouse() const { return m_spouse != nullptr; }
    // Yes adds an empty spouse when there is none; no removes the spouse with its benefits.
    void setHasSpouse(bool has);
    const ORVFAmount& monthlyIncomeNeed() const { return m_monthlyIncomeNeed; }
    void setMonthlyIncomeNeed(const ORVFAmount& amount);
    const ORVFAmount& precentIncomeNeed() const { return m_precentIncomeNeed; }
    void setPrecentIncomeNeed(const ORVFAmount& fraction);
    const ORVFAmount& monthlyIncomeToSave() const { return m_monthlyIncomeToSave; }
    void setMonthlyIncomeToSave(const ORVFAmount& amount);
    const ORVFAmount& precentIncomeToSave() const { return m_precentIncomeToSave; }
    void setPrecentIncomeToSave(const ORVFAmount& fraction);
    const ORVFAmount& retirementCurrentBalance() const { return m_retirementCurrentBalance; }
    void setRetirementCurrentBalance(const ORVFAmount& amount);
    const ORVFOptionalDate& retirementCurrentBalanceDate() const { return m_retirementCurrentBalanceDate; }
    void setRetirementCurrentBalanceDate(const ORVFOptionalDate& date);
    const ORVFAmount& inflationRate() const { return m_inflationRate; }
    void setInflationRate(const ORVFAmount& rate);
    const ORVFAmount& preRetirementGrowthRate() const { return m_preRetirementGrowthRate; }
    void setPreRetirementGrowthRate(const ORVFAmount& rate);
    const ORVFAmount& postRetirementGrowthRate() const { return m_postRetirementGrowthRate; }
    void setPostRetirementGrowthRate(const ORVFAmount& rate);

    // ---- Household figures ----
    // Both incomes, an absent one counting as 0.
    orv::Decimal yearlyPreTaxIncome() const;
    orv::Decimal monthlyPreTaxIncome() const;
    ORVFAmount yearlyPreTaxIncomeNeed() const;
    ORVFAmount monthlyPreTaxIncomeNeed() const;
    ORVFAmount yearlyRetirementSavings() const;
    ORVFAmount monthlyRetirementSavings() const;
    ORVFOptionalDate earliestRetirementDate() const;
    ORVFOptionalDate latestRetirementDate() const;
    // The later date of death of the two; absent when a person's is.
    ORVFOptionalDate lastDateOfRetirement() const;
    // Both persons' benefit dates, each once, ascending.
    QList<orv::Date> benefitInflecionDates() const;

    ORVFAmount yearlyRetirementBenefitForRetirementDate(const ORVFOptionalDate& date) const;
    ORVFAmount monthlyRetirementBenefitForRetirementDate(const ORVFOptionalDate& date) const;
    ORVFAmount monthlyRetirementBenefitForDate(const ORVFOptionalDate& date) const;
    // The earnings of whoever still works on the date, monthly; absent when nobody does.
    ORVFAmount monthlyIncomeForDate(const ORVFOptionalDate& date, const ORVFOptionalDate& retirementDate,
                                    const ORVFOptionalDate& spouseRetirementDate) const;
    // What the savings must pay that month (today's money), never below 0; absent before the
    // first distribution.
    ORVFAmount monthlyRetirementIncomeNeedForDate(const ORVFOptionalDate& date, const ORVFOptionalDate& retirementDate,
                                                  const ORVFOptionalDate& spouseRetirementDate) const;
    // The first retirement, unless the partner still working earns at least the yearly need:
    // then the second.
    ORVFOptionalDate firstDistributionDateForRetirementDate(const ORVFOptionalDate& retirementDate,
                                                            const ORVFOptionalDate& spouseRetirementDate) const;
    // The balance at the first distribution date from the starting assets and the monthly
    // contribution (only the working partner's share of it while one partner is retired).
    ORVFAmount retirementAssetsAvalibleOnRetirementDate(const ORVFOptionalDate& retirementDate,
                                                        const ORVFOptionalDate& spouseRetirementDate, const ORVFAmount& startingAssets,
                                                        const ORVFOptionalDate& onDate, const ORVFAmount& monthlyContribution,
                                                        const ORVFAmount& compoundingRate, const ORVFAmount& inflationRate) const;
    // The assets needed at the first distribution date to pay the monthly income need (today's
    // money) net of benefits and earnings until the last death, in money of the valuation date
    // grown by inflation to the first distribution. Absent without a retirement date; absent with
    // ORVCAccountingGoalErrorUnboundedRetirement without the person's date of death.
    [[nodiscard]] ORVFAmount retirementAssetesNeededToGenerateIncome(
        const ORVFAmount& monthlyIncome, const ORVFOptionalDate& retirementDate, const ORVFOptionalDate& spouseRetirementDate,
        const ORVFAmount& compoundingRate, const ORVFAmount& inflationRate, const ORVFOptionalDate& personDeathDate,
        const ORVFOptionalDate& spouseDeathDate, const ORVFOptionalDate& valuationDate, orv::Error* error = nullptr) const;
    // The earliest age (in whole months, the same for both partners, 55 to 70 years) at which the
    // savings cover the need, by bisection; 70 is tried first. A candidate whose figures cannot be
    // computed is not covered. False with an error without the person's date of birth or date of
    // death, when values are missing, and when not even 70 is covered; the dates are left alone then.
    [[nodiscard]] bool estimateRetirementDate(ORVFOptionalDate* retirementDate, ORVFOptionalDate* spouseRetirementDate,
                                              orv::Error* error) const;
    // The savings at retirement with the persons' retirement dates, or with the estimated ones
    // when neither has one (nothing is stored: see applyEstimatedRetirementDates).
    ORVFAmount savingsAvalibleAtRetirement() const;
    // Stores the estimated retirement dates in the persons.
    [[nodiscard]] bool applyEstimatedRetirementDates(orv::Error* error);
    ORVFAmount savingsNeededForRetirement() const;

    // Saving from the balance date at the pre-retirement growth until the first distribution
    // (the full savings go on while one partner still works), then one withdrawal segment per
    // benefit date up to the last date of retirement. Needs the calendar, the balance date and a
    // retirement date.
    [[nodiscard]] std::shared_ptr<ORVFAmortizationPlan> amortizationPlan(orv::Error* error) const override;

    // ---- Key-value coding: the fields, the household figures and the derived dates; the plain
    // fields and "hasSpouse" are settable; derived values announce the changes of their inputs ----
    QString className() const override { return classConfigurationType(); }
    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;
    bool automaticallyNotifiesObserversForKey(const QString&) const override { return false; }
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;

private:
    ORVCAccountingGoalRetirementConfiguration() = default;
    std::shared_ptr<ORVCAccountingGoalRetirementConfiguration> self();
    // Shared by the getters: the assets needed with the persons' own dates.
    ORVFAmount assetsNeeded(const ORVFOptionalDate& retirementDate, const ORVFOptionalDate& spouseRetirementDate, orv::Error* error) const;
    ORVFAmount assetsAvailable(const ORVFOptionalDate& retirementDate, const ORVFOptionalDate& spouseRetirementDate) const;
    qint64 monthsFrom(orv::Date from, orv::Date to) const;
    ORVFAmount grownByInflation(const ORVFAmount& amount, qint64 months, const ORVFAmount& inflationRate) const;
    void bind(const ORVCAccountingGoalRetirementPersonRef& person);

    bool m_usePrecentNeedEstimation = false;
    bool m_usePrecentToSave = false;
    ORVCAccountingGoalRetirementPersonRef m_person;
    ORVCAccountingGoalRetirementPersonRef m_spouse;
    ORVFAmount m_monthlyIncomeNeed;
    ORVFAmount m_precentIncomeNeed;
    ORVFAmount m_monthlyIncomeToSave;
    ORVFAmount m_precentIncomeToSave;
    ORVFAmount m_retirementCurrentBalance;
    ORVFOptionalDate m_retirementCurrentBalanceDate;
    ORVFAmount m_inflationRate;
    ORVFAmount m_preRetirementGrowthRate;
    ORVFAmount m_postRetirementGrowthRate;
};

using ORVCAccountingGoalRetirementRef = std::shared_ptr<ORVCAccountingGoalRetirementConfiguration>;
