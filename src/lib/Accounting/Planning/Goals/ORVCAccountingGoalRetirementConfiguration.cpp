/*
 * Holds a household's retirement assumptions and derives from them the savings available, the
 * savings needed, an estimated retirement age and an amortization plan. The date payouts start,
 * found by firstDistributionDateForRetirementDate, ties these together: savings are projected
 * forward to it, and withdrawals are valued back to it from the end of the plan.
 * estimateRetirementDate compares the two amounts for trial ages by bisection. These projections
 * need a calendar and give no result without one. Partners are linked back to the configuration
 * through self(), so the object has to be owned by a shared_ptr.
 */
#include "Accounting/Planning/Goals/ORVCAccountingGoalRetirementConfiguration.h"

#include "Accounting/Planning/Goals/ORVCAccountingGoalErrors.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalKeyValue.h"
#include "Foundation/Amortization/ORVFAmortizationPlan.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

using Segment = ORVFAmortizationPlanSegment;

namespace goalretirement {

// These strings, spelling included, serve the saved format, key-value access and change notices
// alike. keyPathsForValuesAffectingValueForKey repeats several of them as literals, so a renamed
// key must be changed there too, and reports saved under the old name would no longer be read.
const QString PersonKey = QStringLiteral("person");
const QString SpouseKey = QStringLiteral("spouse");
const QString UseNeedFractionKey = QStringLiteral("usePrecentNeedEstimation");
const QString MonthlyNeedKey = QStringLiteral("monthlyIncomeNeed");
const QString NeedFractionKey = QStringLiteral("precentIncomeNeed");
const QString UseSavingsFractionKey = QStringLiteral("usePrecentToSave");
const QString MonthlySavingsKey = QStringLiteral("monthlyIncomeToSave");
const QString SavingsFractionKey = QStringLiteral("precentIncomeToSave");
const QString BalanceKey = QStringLiteral("retirementCurrentBalance");
const QString BalanceDateKey = QStringLiteral("retirementCurrentBalanceDate");
const QString InflationKey = QStringLiteral("inflationRate");
const QString PreGrowthKey = QStringLiteral("preRetirementGrowthRate");
const QString PostGrowthKey = QStringLiteral("postRetirementGrowthRate");

const ORVFDateRecurrencePeriod Monthly(orv::CalendarUnitMonth, 1);
// The bisection over 180 months needs 9 steps; the cap only guards against a loop.
constexpr int MaximumEstimateSteps = 64;

// A missing date drops out instead of counting as the earliest, so a household with one known date
// behaves like a single person. Two missing dates give an empty result.
ORVFOptionalDate earlier(const ORVFOptionalDate& a, const ORVFOptionalDate& b)
{
    if (!a || !b)
        return a ? a : b;
    return a->earlierDate(*b);
}

// A missing date drops out here too. Where it means an open end, as in lastDateOfRetirement, the
// caller has to test for it beforehand.
ORVFOptionalDate later(const ORVFOptionalDate& a, const ORVFOptionalDate& b)
{
    if (!a || !b)
        return a ? a : b;
    return a->laterDate(*b);
}

// Keeps unknown apart from zero: two missing amounts give a missing sum, while 500 and a missing
// amount give 500.
ORVFAmount sumOfPresent(const ORVFAmount& a, const ORVFAmount& b, const orv::DecimalBehavior* behavior)
{
    if (!a || !b)
        return a ? a : b;
    return a->adding(*b, behavior);
}

orv::Decimal flooredAtZero(const orv::Decimal& amount)
{
    return amount.isNegative() ? orv::Decimal() : amount;
}

// A negative contribution makes the segment a withdrawal, and the principal is left empty for
// segments that follow another in the plan. The four parameters share one type, so swapping
// compounding and inflation would still compile.
Segment monthlySegment(const ORVFAmount& principal, const ORVFAmount& contribution, const ORVFAmount& compounding,
                       const ORVFAmount& inflation)
{
    Segment segment;
    segment.setCurrentPrincipal(principal);
    segment.setContribution(contribution);
    segment.setAnualCompoundingRate(compounding);
    segment.setAnualInflationRate(inflation);
    segment.setContributionFrequncy(Monthly);
    return segment;
}

orv::Error missingValuesError()
{
    return orvcMakeGoalError(ORVCAccountingGoalErrorMissingValue,
                             QCoreApplication::translate("text",
                                                         "The retirement plan is missing an amount, a rate or "
                                                         "a date it needs."));
}

// Used where the person has no date of death, because the withdrawals then have no last month.
orv::Error unboundedError()
{
    return orvcMakeGoalError(ORVCAccountingGoalErrorUnboundedRetirement,
                             QCoreApplication::translate("text",
                                                         "The retirement savings cannot be estimated without a "
                                                         "life expectancy."));
}

} // namespace goalretirement

// ---- Making, coding, copying ----

ORVCAccountingGoalRetirementRef ORVCAccountingGoalRetirementConfiguration::make()
{
    // The object must belong to a shared_ptr from the start, since self() relies on
    // shared_from_this() and the partner setters go through it.
    return ORVCAccountingGoalRetirementRef(new ORVCAccountingGoalRetirementConfiguration());
}

// Starts with one blank person and no spouse, the need taken as a fraction of income and the
// savings as a monthly amount.
ORVCAccountingGoalRetirementRef
ORVCAccountingGoalRetirementConfiguration::initWithCurrencyInfo(std::shared_ptr<const orv::DecimalBehavior> currencyBehavior,
                                                                std::shared_ptr<const orv::Calendar> calendar)
{
    auto configuration = make();
    configuration->setCurrencyBehavior(std::move(currencyBehavior));
    configuration->setCalendar(std::move(calendar));
    configuration->m_person = ORVCAccountingGoalRetirementPersonConfiguration::initWithConfiguration(configuration);
    configuration->m_usePrecentNeedEstimation = true;
    configuration->m_usePrecentToSave = false;
    return configuration;
}

// Reads the fields under the keys the encoder writes; a new field has to be added to both and to
// copy(). Neither the currency behavior nor the calendar is read here.
ORVCAccountingGoalRetirementRef
ORVCAccountingGoalRetirementConfiguration::initWithReportConfigurationReader(ORVCAccountingReportConfigurationReader& reader)
{
    auto configuration = make();
    configuration->m_person =
        orvcGoalDecodeConfiguration<ORVCAccountingGoalRetirementPersonConfiguration>(reader, goalretirement::PersonKey);
    configuration->m_spouse =
        orvcGoalDecodeConfiguration<ORVCAccountingGoalRetirementPersonConfiguration>(reader, goalretirement::SpouseKey);
    configuration->m_usePrecentNeedEstimation = orvcGoalDecodeBool(reader, goalretirement::UseNeedFractionKey);
    configuration->m_monthlyIncomeNeed = orvcGoalDecodeAmount(reader, goalretirement::MonthlyNeedKey);
    configuration->m_precentIncomeNeed = orvcGoalDecodeAmount(reader, goalretirement::NeedFractionKey);
    configuration->m_usePrecentToSave = orvcGoalDecodeBool(reader, goalretirement::UseSavingsFractionKey);
    configuration->m_monthlyIncomeToSave = orvcGoalDecodeAmount(reader, goalretirement::MonthlySavingsKey);
    configuration->m_precentIncomeToSave = orvcGoalDecodeAmount(reader, goalretirement::SavingsFractionKey);
    configuration->m_retirementCurrentBalance = orvcGoalDecodeAmount(reader, goalretirement::BalanceKey);
    configuration->m_retirementCurrentBalanceDate = orvcGoalDecodeDate(reader, goalretirement::BalanceDateKey);
    configuration->m_inflationRate = orvcGoalDecodeAmount(reader, goalretirement::InflationKey);
    configuration->m_preRetirementGrowthRate = orvcGoalDecodeAmount(reader, goalretirement::PreGrowthKey);
    configuration->m_postRetirementGrowthRate = orvcGoalDecodeAmount(reader, goalretirement::PostGrowthKey);
    // The decode calls above are not given this configuration, so the link back is set here.
    // bind() skips a spouse that is null.
    configuration->bind(configuration->m_person);
    configuration->bind(configuration->m_spouse);
    return configuration;
}

// Writes the inputs and none of the derived figures. Fraction and monthly amount are both written
// whichever is in use, so switching the flag after reading brings the other value back.
void ORVCAccountingGoalRetirementConfiguration::encodeDataWithReportConfigurationWriter(
    ORVCAccountingReportConfigurationWriter& writer) const
{
    writer.encodeObjectForKey(orvcGoalPropertyValue(ORVCAccountingReportConfigurationRef(m_person)), goalretirement::PersonKey);
    writer.encodeObjectForKey(orvcGoalPropertyValue(ORVCAccountingReportConfigurationRef(m_spouse)), goalretirement::SpouseKey);
    writer.encodeBoolForKey(m_usePrecentNeedEstimation, goalretirement::UseNeedFractionKey);
    writer.encodeObjectForKey(orvcGoalPropertyValue(m_monthlyIncomeNeed), goalretirement::MonthlyNeedKey);
    writer.encodeObjectForKey(orvcGoalPropertyValue(m_precentIncomeNeed), goalretirement::NeedFractionKey);
    writer.encodeBoolForKey(m_usePrecentToSave, goalretirement::UseSavingsFractionKey);
    writer.encodeObjectForKey(orvcGoalPropertyValue(m_monthlyIncomeToSave), goalretirement::MonthlySavingsKey);
    writer.encodeObjectForKey(orvcGoalPropertyValue(m_precentIncomeToSave), goalretirement::SavingsFractionKey);
    writer.encodeObjectForKey(orvcGoalPropertyValue(m_retirementCurrentBalance), goalretirement::BalanceKey);
    writer.encodeObjectForKey(orvcGoalPropertyValue(m_retirementCurrentBalanceDate), goalretirement::BalanceDateKey);
    writer.encodeObjectForKey(orvcGoalPropertyValue(m_inflationRate), goalretirement::InflationKey);
    writer.encodeObjectForKey(orvcGoalPropertyValue(m_preRetirementGrowthRate), goalretirement::PreGrowthKey);
    writer.encodeObjectForKey(orvcGoalPropertyValue(m_postRetirementGrowthRate), goalretirement::PostGrowthKey);
}

ORVCAccountingGoalRetirementRef ORVCAccountingGoalRetirementConfiguration::copy() const
{
    auto configuration = make();
    configuration->copyTermsFrom(*this);
    configuration->m_usePrecentNeedEstimation = m_usePrecentNeedEstimation;
    configuration->m_usePrecentToSave = m_usePrecentToSave;
    // The partners go through their setters because these copy them and bind the copies to the new
    // configuration. Assigning the pointers would let two configurations share one person, and an
    // edit in one would show up in the other.
    configuration->setPerson(m_person);
    configuration->setSpouse(m_spouse);
    configuration->m_monthlyIncomeNeed = m_monthlyIncomeNeed;
    configuration->m_precentIncomeNeed = m_precentIncomeNeed;
    configuration->m_monthlyIncomeToSave = m_monthlyIncomeToSave;
    configuration->m_precentIncomeToSave = m_precentIncomeToSave;
    configuration->m_retirementCurrentBalance = m_retirementCurrentBalance;
    configuration->m_retirementCurrentBalanceDate = m_retirementCurrentBalanceDate;
    configuration->m_inflationRate = m_inflationRate;
    configuration->m_preRetirementGrowthRate = m_preRetirementGrowthRate;
    configuration->m_postRetirementGrowthRate = m_postRetirementGrowthRate;
    return configuration;
}

// shared_from_this() throws std::bad_weak_ptr when no shared_ptr owns the object, so this must not
// be reached from the constructor.
std::shared_ptr<ORVCAccountingGoalRetirementConfiguration> ORVCAccountingGoalRetirementConfiguration::self()
{
    return std::static_pointer_cast<ORVCAccountingGoalRetirementConfiguration>(shared_from_this());
}

void ORVCAccountingGoalRetirementConfiguration::bind(const ORVCAccountingGoalRetirementPersonRef& person)
{
    if (person)
        person->setConfiguration(self());
}

// Keeps a copy, so the object passed in stays the caller's. Binding comes before the notifying
// set, so an observer that reacts at once finds the person already linked. Null clears the person,
// after which no estimate can be made.
void ORVCAccountingGoalRetirementConfiguration::setPerson(const ORVCAccountingGoalRetirementPersonRef& person)
{
    const ORVCAccountingGoalRetirementPersonRef copy = person ? person->copy() : nullptr;
    bind(copy);
    orvcGoalSetNotifying(*this, m_person, copy, goalretirement::PersonKey);
}

void ORVCAccountingGoalRetirementConfiguration::setSpouse(const ORVCAccountingGoalRetirementPersonRef& spouse)
{
    const ORVCAccountingGoalRetirementPersonRef copy = spouse ? spouse->copy() : nullptr;
    bind(copy);
    orvcGoalSetNotifying(*this, m_spouse, copy, goalretirement::SpouseKey);
}

// Switching on leaves an existing spouse and its data untouched and creates a blank one when there
// is none. Switching off drops the spouse, so switching on again starts from a new one.
void ORVCAccountingGoalRetirementConfiguration::setHasSpouse(bool has)
{
    if (has && !m_spouse)
        orvcGoalSetNotifying(*this, m_spouse, ORVCAccountingGoalRetirementPersonConfiguration::initWithConfiguration(self()),
                             goalretirement::SpouseKey);
    else if (!has)
        orvcGoalSetNotifying(*this, m_spouse, ORVCAccountingGoalRetirementPersonRef(), goalretirement::SpouseKey);
}

// Changes which input yearlyPreTaxIncomeNeed reads, the fraction or the monthly amount; neither is
// cleared.
void ORVCAccountingGoalRetirementConfiguration::setUsePrecentNeedEstimation(bool use)
{
    orvcGoalSetNotifying(*this, m_usePrecentNeedEstimation, use, goalretirement::UseNeedFractionKey);
}

void ORVCAccountingGoalRetirementConfiguration::setUsePrecentToSave(bool use)
{
    orvcGoalSetNotifying(*this, m_usePrecentToSave, use, goalretirement::UseSavingsFractionKey);
}

void ORVCAccountingGoalRetirementConfiguration::setMonthlyIncomeNeed(const ORVFAmount& amount)
{
    orvcGoalSetNotifying(*this, m_monthlyIncomeNeed, amount, goalretirement::MonthlyNeedKey);
}

void ORVCAccountingGoalRetirementConfiguration::setPrecentIncomeNeed(const ORVFAmount& fraction)
{
    orvcGoalSetNotifying(*this, m_precentIncomeNeed, fraction, goalretirement::NeedFractionKey);
}

void ORVCAccountingGoalRetirementConfiguration::setMonthlyIncomeToSave(const ORVFAmount& amount)
{
    orvcGoalSetNotifying(*this, m_monthlyIncomeToSave, amount, goalretirement::MonthlySavingsKey);
}

void ORVCAccountingGoalRetirementConfiguration::setPrecentIncomeToSave(const ORVFAmount& fraction)
{
    orvcGoalSetNotifying(*this, m_precentIncomeToSave, fraction, goalretirement::SavingsFractionKey);
}

void ORVCAccountingGoalRetirementConfiguration::setRetirementCurrentBalance(const ORVFAmount& amount)
{
    orvcGoalSetNotifying(*this, m_retirementCurrentBalance, amount, goalretirement::BalanceKey);
}

// The savings projection starts on this date, and the income need is taken as money of this date
// and grown by inflation from here, so moving it shifts both sides of the comparison.
void ORVCAccountingGoalRetirementConfiguration::setRetirementCurrentBalanceDate(const ORVFOptionalDate& date)
{
    orvcGoalSetNotifying(*this, m_retirementCurrentBalanceDate, date, goalretirement::BalanceDateKey);
}

void ORVCAccountingGoalRetirementConfiguration::setInflationRate(const ORVFAmount& rate)
{
    orvcGoalSetNotifying(*this, m_inflationRate, rate, goalretirement::InflationKey);
}

// Applies up to the first payout; from there on the post-retirement rate takes over.
void ORVCAccountingGoalRetirementConfiguration::setPreRetirementGrowthRate(const ORVFAmount& rate)
{
    orvcGoalSetNotifying(*this, m_preRetirementGrowthRate, rate, goalretirement::PreGrowthKey);
}

void ORVCAccountingGoalRetirementConfiguration::setPostRetirementGrowthRate(const ORVFAmount& rate)
{
    orvcGoalSetNotifying(*this, m_postRetirementGrowthRate, rate, goalretirement::PostGrowthKey);
}

// ---- Key-value coding ----

QVariant ORVCAccountingGoalRetirementConfiguration::valueForKey(const QString& key) const
{
    using namespace goalretirement;
    const auto objectValue = [](const ORVCAccountingGoalRetirementPersonRef& person) { return orv::variantFromObject(person); };
    if (key == PersonKey)
        return objectValue(m_person);
    if (key == SpouseKey)
        return objectValue(m_spouse);
    if (key == UseNeedFractionKey)
        return m_usePrecentNeedEstimation;
    if (key == UseSavingsFractionKey)
        return m_usePrecentToSave;
    // Holds pointers to the fields under the same keys as the table in setValueForKey; a new
    // amount belongs in both.
    const QList<std::pair<QString, const ORVFAmount*>> amounts{
        {MonthlyNeedKey, &m_monthlyIncomeNeed},      {NeedFractionKey, &m_precentIncomeNeed},
        {MonthlySavingsKey, &m_monthlyIncomeToSave}, {SavingsFractionKey, &m_precentIncomeToSave},
        {BalanceKey, &m_retirementCurrentBalance},   {InflationKey, &m_inflationRate},
        {PreGrowthKey, &m_preRetirementGrowthRate},  {PostGrowthKey, &m_postRetirementGrowthRate},
    };
    for (const auto& [amountKey, amount] : amounts)
        if (key == amountKey)
            return orvcGoalPropertyValue(*amount);
    if (key == BalanceDateKey)
        return orvcGoalPropertyValue(m_retirementCurrentBalanceDate);
    // From here on the figures are derived and computed anew at a read, with nothing cached.
    // Reading savingsAvalibleAtRetirement can therefore run the whole age estimate when neither
    // partner has a retirement date.
    if (key == u"hasSpouse")
        return hasSpouse();
    if (key == u"yearlyPreTaxIncome")
        return QVariant::fromValue(yearlyPreTaxIncome());
    if (key == u"monthlyPreTaxIncome")
        return QVariant::fromValue(monthlyPreTaxIncome());
    if (key == u"yearlyPreTaxIncomeNeed")
        return orvcGoalPropertyValue(yearlyPreTaxIncomeNeed());
    if (key == u"monthlyPreTaxIncomeNeed")
        return orvcGoalPropertyValue(monthlyPreTaxIncomeNeed());
    if (key == u"yearlyRetirementSavings")
        return orvcGoalPropertyValue(yearlyRetirementSavings());
    if (key == u"monthlyRetirementSavings")
        return orvcGoalPropertyValue(monthlyRetirementSavings());
    if (key == u"savingsAvalibleAtRetirement")
        return orvcGoalPropertyValue(savingsAvalibleAtRetirement());
    if (key == u"savingsNeededForRetirement")
        return orvcGoalPropertyValue(savingsNeededForRetirement());
    if (key == u"earliestRetirementDate")
        return orvcGoalPropertyValue(earliestRetirementDate());
    if (key == u"latestRetirementDate")
        return orvcGoalPropertyValue(latestRetirementDate());
    if (key == u"lastDateOfRetirement")
        return orvcGoalPropertyValue(lastDateOfRetirement());
    return KeyValueCoding::valueForKey(key);
}

bool ORVCAccountingGoalRetirementConfiguration::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    using namespace goalretirement;
    using Self = ORVCAccountingGoalRetirementConfiguration;
    // Member pointers send a value arriving by key through the same setter as a direct call.
    // hasSpouse has no stored flag here: writing it creates or removes the spouse.
    const QList<std::pair<QString, void (Self::*)(bool)>> flags{
        {UseNeedFractionKey, &Self::setUsePrecentNeedEstimation},
        {UseSavingsFractionKey, &Self::setUsePrecentToSave},
        {QStringLiteral("hasSpouse"), &Self::setHasSpouse},
    };
    for (const auto& [flagKey, setter] : flags) {
        if (key != flagKey)
            continue;
        bool flag = false;
        if (!orvcGoalBoolFromBoundValue(value, key, &flag, error))
            return false;
        (this->*setter)(flag);
        return true;
    }
    const QList<std::pair<QString, void (Self::*)(const ORVFAmount&)>> amounts{
        {MonthlyNeedKey, &Self::setMonthlyIncomeNeed},      {NeedFractionKey, &Self::setPrecentIncomeNeed},
        {MonthlySavingsKey, &Self::setMonthlyIncomeToSave}, {SavingsFractionKey, &Self::setPrecentIncomeToSave},
        {BalanceKey, &Self::setRetirementCurrentBalance},   {InflationKey, &Self::setInflationRate},
        {PreGrowthKey, &Self::setPreRetirementGrowthRate},  {PostGrowthKey, &Self::setPostRetirementGrowthRate},
    };
    for (const auto& [amountKey, setter] : amounts) {
        if (key != amountKey)
            continue;
        ORVFAmount amount;
        // A failed conversion returns before the setter runs, so the plan keeps its old amount.
        if (!orvcGoalAmountFromBoundValue(value, key, &amount, error))
            return false;
        (this->*setter)(amount);
        return true;
    }
    if (key == BalanceDateKey) {
        ORVFOptionalDate date;
        if (!orvcGoalDateFromBoundValue(value, key, &date, error))
            return false;
        setRetirementCurrentBalanceDate(date);
        return true;
    }
    return KeyValueCoding::setValueForKey(value, key, error);
}

QStringList ORVCAccountingGoalRetirementConfiguration::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    // Built once, on the first call. Changes travel along a chain: person.anualPreTaxIncome
    // affects yearlyPreTaxIncome, which affects yearlyPreTaxIncomeNeed, which affects
    // monthlyPreTaxIncomeNeed. When a formula takes in another input, its entry has to grow with
    // it, or observers keep showing the old figure.
    static const QHash<QString, QStringList> dependencies{
        {QStringLiteral("yearlyPreTaxIncome"), {"person.anualPreTaxIncome", "spouse.anualPreTaxIncome"}},
        {QStringLiteral("monthlyPreTaxIncome"), {"yearlyPreTaxIncome"}},
        {QStringLiteral("yearlyPreTaxIncomeNeed"),
         {"usePrecentNeedEstimation", "precentIncomeNeed", "yearlyPreTaxIncome", "monthlyIncomeNeed"}},
        {QStringLiteral("monthlyPreTaxIncomeNeed"), {"yearlyPreTaxIncomeNeed"}},
        {QStringLiteral("yearlyRetirementSavings"),
         {"usePrecentToSave", "precentIncomeToSave", "yearlyPreTaxIncome", "monthlyIncomeToSave"}},
        {QStringLiteral("monthlyRetirementSavings"), {"yearlyRetirementSavings"}},
        {QStringLiteral("savingsAvalibleAtRetirement"),
         {"person.dateOfRetirement", "spouse.dateOfRetirement", "retirementCurrentBalance", "monthlyRetirementSavings",
          "preRetirementGrowthRate", "inflationRate", "retirementCurrentBalanceDate"}},
        {QStringLiteral("savingsNeededForRetirement"),
         {"yearlyPreTaxIncomeNeed", "person.dateOfDeath", "spouse.dateOfDeath", "person.dateOfRetirement", "spouse.dateOfRetirement",
          "inflationRate", "postRetirementGrowthRate"}},
        {QStringLiteral("hasSpouse"), {"spouse"}},
        {QStringLiteral("earliestRetirementDate"), {"person.dateOfRetirement", "spouse.dateOfRetirement"}},
        {QStringLiteral("latestRetirementDate"), {"person.dateOfRetirement", "spouse.dateOfRetirement"}},
        {QStringLiteral("lastDateOfRetirement"), {"person.dateOfDeath", "spouse.dateOfDeath", "spouse"}},
    };
    const auto it = dependencies.constFind(key);
    return it != dependencies.constEnd() ? *it : KeyValueCoding::keyPathsForValuesAffectingValueForKey(key);
}

// ---- Household figures ----

orv::Decimal ORVCAccountingGoalRetirementConfiguration::yearlyPreTaxIncome() const
{
    // Missing partners and missing incomes are passed over, so the sum is zero when nothing is
    // known. Incomes of 60000 and 40000 give 100000.
    orv::Decimal total;
    for (const auto& partner : {m_person, m_spouse})
        if (partner && partner->anualPreTaxIncome())
            total = total.adding(*partner->anualPreTaxIncome(), behavior());
    return total;
}

orv::Decimal ORVCAccountingGoalRetirementConfiguration::monthlyPreTaxIncome() const
{
    return yearlyPreTaxIncome().dividing(orv::Decimal(12), behavior());
}

ORVFAmount ORVCAccountingGoalRetirementConfiguration::yearlyPreTaxIncomeNeed() const
{
    // The fraction is multiplied as it stands: an income of 100000 and a fraction of 0.8 give
    // 80000. By amount, 3000 a month gives 36000, whatever the income is.
    if (m_usePrecentNeedEstimation)
        return orvfDecimalNumberByMultiplyingBy(ORVFAmount(yearlyPreTaxIncome()), m_precentIncomeNeed, behavior());
    return orvfDecimalNumberByMultiplyingBy(m_monthlyIncomeNeed, orv::Decimal(12), behavior());
}

// Goes through the yearly figure so that both ways of stating the need are resolved in one place.
ORVFAmount ORVCAccountingGoalRetirementConfiguration::monthlyPreTaxIncomeNeed() const
{
    return orvfDecimalNumberByDividingBy(yearlyPreTaxIncomeNeed(), orv::Decimal(12), behavior());
}

// Works like the need but with its own flag: 0.1 of 100000 gives 10000, while 500 a month gives
// 6000.
ORVFAmount ORVCAccountingGoalRetirementConfiguration::yearlyRetirementSavings() const
{
    if (m_usePrecentToSave)
        return orvfDecimalNumberByMultiplyingBy(ORVFAmount(yearlyPreTaxIncome()), m_precentIncomeToSave, behavior());
    return orvfDecimalNumberByMultiplyingBy(m_monthlyIncomeToSave, orv::Decimal(12), behavior());
}

ORVFAmount ORVCAccountingGoalRetirementConfiguration::monthlyRetirementSavings() const
{
    return orvfDecimalNumberByDividingBy(yearlyRetirementSavings(), orv::Decimal(12), behavior());
}

ORVFOptionalDate ORVCAccountingGoalRetirementConfiguration::earliestRetirementDate() const
{
    return goalretirement::earlier(m_person ? m_person->dateOfRetirement() : std::nullopt,
                                   m_spouse ? m_spouse->dateOfRetirement() : std::nullopt);
}

ORVFOptionalDate ORVCAccountingGoalRetirementConfiguration::latestRetirementDate() const
{
    return goalretirement::later(m_person ? m_person->dateOfRetirement() : std::nullopt,
                                 m_spouse ? m_spouse->dateOfRetirement() : std::nullopt);
}

// An empty result means the end is open. One partner without a date of death is enough for that,
// even when the other date is known, because payouts last as long as the survivor.
ORVFOptionalDate ORVCAccountingGoalRetirementConfiguration::lastDateOfRetirement() const
{
    const ORVFOptionalDate personDeath = m_person ? m_person->dateOfDeath() : std::nullopt;
    if (!personDeath || !m_spouse)
        return personDeath;
    const ORVFOptionalDate spouseDeath = m_spouse->dateOfDeath();
    return spouseDeath ? goalretirement::later(personDeath, spouseDeath) : std::nullopt;
}

QList<orv::Date> ORVCAccountingGoalRetirementConfiguration::benefitInflecionDates() const
{
    QList<orv::Date> dates = m_person ? m_person->benefitInflecionDates() : QList<orv::Date>();
    if (m_spouse)
        dates.append(m_spouse->benefitInflecionDates());
    // Sorting has to come first, as std::unique drops just neighbouring duplicates. Callers insert
    // further dates with lower_bound and rely on the ascending order too.
    std::sort(dates.begin(), dates.end());
    dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
    return dates;
}

ORVFAmount ORVCAccountingGoalRetirementConfiguration::yearlyRetirementBenefitForRetirementDate(const ORVFOptionalDate& date) const
{
    if (!m_person)
        return std::nullopt;
    const orv::Decimal own = m_person->yearlyRetirementBenefitForRetirementDate(date);
    return m_spouse ? own.adding(m_spouse->yearlyRetirementBenefitForRetirementDate(date), behavior()) : own;
}

// Asks the partners for the benefit on the given date, as monthlyRetirementBenefitForDate does.
// The two differ when the person is missing: this one is then empty, the other still counts the
// spouse.
ORVFAmount ORVCAccountingGoalRetirementConfiguration::monthlyRetirementBenefitForRetirementDate(const ORVFOptionalDate& date) const
{
    if (!m_person)
        return std::nullopt;
    const orv::Decimal own = m_person->monthlyRetirementBenefitForDate(date);
    return m_spouse ? own.adding(m_spouse->monthlyRetirementBenefitForDate(date), behavior()) : own;
}

ORVFAmount ORVCAccountingGoalRetirementConfiguration::monthlyRetirementBenefitForDate(const ORVFOptionalDate& date) const
{
    return goalretirement::sumOfPresent(m_person ? ORVFAmount(m_person->monthlyRetirementBenefitForDate(date)) : std::nullopt,
                                        m_spouse ? ORVFAmount(m_spouse->monthlyRetirementBenefitForDate(date)) : std::nullopt, behavior());
}

ORVFAmount ORVCAccountingGoalRetirementConfiguration::monthlyIncomeForDate(const ORVFOptionalDate& date,
                                                                           const ORVFOptionalDate& retirementDate,
                                                                           const ORVFOptionalDate& spouseRetirementDate) const
{
    if (!date)
        return std::nullopt;
    // The comparison is strict, so earnings stop on the retirement date itself. A partner without
    // a retirement date counts as working for good, which is why savingsNeededForRetirement
    // insists on a date for anyone with earnings.
    const auto stillWorking = [&](const ORVFOptionalDate& retirement) { return !retirement || *date < *retirement; };
    ORVFAmount earnings;
    if (m_person && stillWorking(retirementDate))
        earnings = goalretirement::sumOfPresent(earnings, m_person->anualPreTaxIncome(), behavior());
    if (m_spouse && stillWorking(spouseRetirementDate))
        earnings = goalretirement::sumOfPresent(earnings, m_spouse->anualPreTaxIncome(), behavior());
    // The sums above are yearly: incomes of 60000 and 36000 give 8000 while both work and 3000
    // once the first has retired.
    return orvfDecimalNumberByDividingBy(earnings, orv::Decimal(12), behavior());
}

// Gives what the savings must supply per month on a date, before inflation. An empty result means
// that payouts have not begun or an input is unknown, whereas zero means that benefits and
// earnings cover the need.
ORVFAmount ORVCAccountingGoalRetirementConfiguration::monthlyRetirementIncomeNeedForDate(const ORVFOptionalDate& date,
                                                                                         const ORVFOptionalDate& retirementDate,
                                                                                         const ORVFOptionalDate& spouseRetirementDate) const
{
    const ORVFOptionalDate firstDistribution = firstDistributionDateForRetirementDate(retirementDate, spouseRetirementDate);
    const ORVFAmount need = monthlyPreTaxIncomeNeed();
    if (!date || !firstDistribution || *date < *firstDistribution || !need)
        return std::nullopt;
    // A need of 5000 with benefits of 1800 and earnings of 3000 leaves 200; with earnings of 4000
    // it is floored to 0.
    orv::Decimal net = *need;
    if (const ORVFAmount benefits = monthlyRetirementBenefitForDate(date))
        net = net.subtracting(*benefits, behavior());
    if (const ORVFAmount earnings = monthlyIncomeForDate(date, retirementDate, spouseRetirementDate))
        net = net.subtracting(*earnings, behavior());
    return goalretirement::flooredAtZero(net);
}

ORVFOptionalDate
ORVCAccountingGoalRetirementConfiguration::firstDistributionDateForRetirementDate(const ORVFOptionalDate& retirementDate,
                                                                                  const ORVFOptionalDate& spouseRetirementDate) const
{
    // One missing date leaves the other as the start; two missing dates give an empty result,
    // which callers use as the test for whether a retirement date is known at all.
    if (!retirementDate || !spouseRetirementDate)
        return retirementDate ? retirementDate : spouseRetirementDate;
    if (*retirementDate == *spouseRetirementDate)
        return retirementDate;
    // Payouts wait for the second retirement when the partner still working earns the yearly need.
    const bool personRetiresFirst = *retirementDate < *spouseRetirementDate;
    // The partner with the later date is the one still working. With a yearly need of 60000, an
    // income of 60000 postpones payouts to the second retirement, while 59000 does not. An unknown
    // income or need also lets payouts begin at the first retirement.
    const auto& working = personRetiresFirst ? m_spouse : m_person;
    const ORVFAmount income = working ? working->anualPreTaxIncome() : std::nullopt;
    const ORVFAmount need = yearlyPreTaxIncomeNeed();
    const bool earnsTheNeed = income && need && !(*income < *need);
    if (personRetiresFirst)
        return earnsTheNeed ? spouseRetirementDate : retirementDate;
    return earnsTheNeed ? retirementDate : spouseRetirementDate;
}

// Rounds up, so a started month counts as a whole one: 3.2 months become 4. The calendar must not
// be null here; the projections and the plan check it before they call.
qint64 ORVCAccountingGoalRetirementConfiguration::monthsFrom(orv::Date from, orv::Date to) const
{
    return qint64(std::ceil(orvfCountOfCalendarUnit(*calendar(), orv::CalendarUnitMonth, from, to)));
}

ORVFAmount ORVCAccountingGoalRetirementConfiguration::grownByInflation(const ORVFAmount& amount, qint64 months,
                                                                       const ORVFAmount& inflationRate) const
{
    return Segment::furureValueForPresentValue(amount, months, goalretirement::Monthly, inflationRate, *calendar(), behavior());
}

// Projects the savings to the day payouts start, in up to two stages: the full contribution until
// the first retirement, then the working partner's share until the first distribution. A missing
// input makes the result empty rather than zero, so the estimate can tell unknown figures from low
// ones.
ORVFAmount ORVCAccountingGoalRetirementConfiguration::retirementAssetsAvalibleOnRetirementDate(
    const ORVFOptionalDate& retirementDate, const ORVFOptionalDate& spouseRetirementDate, const ORVFAmount& startingAssets,
    const ORVFOptionalDate& onDate, const ORVFAmount& monthlyContribution, const ORVFAmount& compoundingRate,
    const ORVFAmount& inflationRate) const
{
    if (!calendar() || !startingAssets || !monthlyContribution || !compoundingRate || !inflationRate || !onDate
        || (!retirementDate && !spouseRetirementDate))
        return std::nullopt;
    const orv::Calendar& calendar = *this->calendar();
    // At least one retirement date is known at this point, so this date and the next both hold a
    // value and can be dereferenced.
    const ORVFOptionalDate firstDistribution = firstDistributionDateForRetirementDate(retirementDate, spouseRetirementDate);
    const ORVFOptionalDate firstRetirement = goalretirement::earlier(retirementDate, spouseRetirementDate);
    const ORVFAmount atFirstRetirement =
        Segment::plannedPrincipalOnDate(firstRetirement, startingAssets, onDate, monthlyContribution, goalretirement::Monthly,
                                        compoundingRate, inflationRate, calendar, behavior());
    if (!(*firstRetirement < *firstDistribution))
        return atFirstRetirement;

    // One partner is retired and the other works on: only the working partner's share is saved.
    const bool spouseWorks = spouseRetirementDate && *firstRetirement < *spouseRetirementDate;
    // firstRetirement is the earlier date, so a spouse's date after it means the spouse is the one
    // still working.
    const auto& working = spouseWorks ? m_spouse : m_person;
    if (!working)
        return std::nullopt;
    // A contribution of 1000 and a share of 0.4 leave 400. That is then grown to the first
    // retirement, because the second stage starts there and would otherwise begin with a
    // contribution at the price level of onDate.
    const ORVFAmount share = orvfDecimalNumberByMultiplyingBy(monthlyContribution, ORVFAmount(working->contributionPercent()), behavior());
    const ORVFAmount contribution = grownByInflation(share, monthsFrom(*onDate, *firstRetirement), inflationRate);
    return Segment::plannedPrincipalOnDate(firstDistribution, atFirstRetirement, firstRetirement, contribution, goalretirement::Monthly,
                                           compoundingRate, inflationRate, calendar, behavior());
}

// Cuts retirement at the dates where benefits or earnings change, values each stretch on its own
// and adds the results up at the first distribution. Death and retirement dates come from the
// arguments, while benefits and incomes come from the partners held here.
ORVFAmount ORVCAccountingGoalRetirementConfiguration::retirementAssetesNeededToGenerateIncome(
    const ORVFAmount& monthlyIncome, const ORVFOptionalDate& retirementDate, const ORVFOptionalDate& spouseRetirementDate,
    const ORVFAmount& compoundingRate, const ORVFAmount& inflationRate, const ORVFOptionalDate& personDeathDate,
    const ORVFOptionalDate& spouseDeathDate, const ORVFOptionalDate& valuationDate, orv::Error* error) const
{
    const ORVFOptionalDate spouseRetirement = hasSpouse() ? spouseRetirementDate : std::nullopt;
    const ORVFOptionalDate spouseDeath = hasSpouse() ? spouseDeathDate : std::nullopt;
    const ORVFOptionalDate first = firstDistributionDateForRetirementDate(retirementDate, spouseRetirement);
    if (!first || !calendar() || !valuationDate || !monthlyIncome)
        return std::nullopt;
    if (!personDeathDate) {
        // Withdrawals without an end have no finite present value.
        orv::setError(error, goalretirement::unboundedError());
        return std::nullopt;
    }
    const orv::Calendar& calendar = *this->calendar();
    const ORVFOptionalDate lastRetirement = goalretirement::later(retirementDate, spouseRetirement);
    // Payouts last until the later death. A spouse without a date of death does not extend the
    // end; savingsNeededForRetirement returns empty for that case before it gets here.
    orv::Date end = spouseDeath ? personDeathDate->laterDate(*spouseDeath) : *personDeathDate;

    // The dates at which benefits or earnings change, from the first distribution on, ascending.
    QList<orv::Date> dates = benefitInflecionDates();
    dates.erase(dates.begin(), std::find_if(dates.begin(), dates.end(), [&](orv::Date d) { return !(d < *first); }));
    // The two dates may equal each other or a benefit date, hence the test for duplicates.
    // lower_bound keeps the order, and the first distribution ends up in front, so the backward
    // walk reaches it last.
    for (const orv::Date& date : {lastRetirement.value_or(*first), *first})
        if (!dates.contains(date))
            dates.insert(std::lower_bound(dates.begin(), dates.end(), date), date);

    // From the last date backwards: each stretch up to the next change pays the net need of its
    // start, valued in money of the first distribution.
    orv::Decimal total;
    // Valuing a stretch does not remove its date. It moves end back to that date, so the next pass
    // finds the date no longer before end and removes it; a pass thus shortens the list or moves
    // end earlier, which ends the loop. With payouts from month 0, a new benefit at month 60 and
    // death at month 240, it values 60 to 240 and then 0 to 60.
    while (!dates.isEmpty()) {
        const orv::Date date = dates.last();
        orv::Date start = date;
        if (!(date < end)) {
            // A date not before end is tried once more as a whole number of months from the first
            // distribution. monthsFrom rounds up, so that point normally falls on or after the
            // date and the date is dropped, as are dates past the last death.
            const ORVFOptionalDate onGrid = orvfDateByAddingInterval(calendar, monthsFrom(*first, date), orv::CalendarUnitMonth, first);
            if (!onGrid || !(*onGrid < end)) {
                dates.removeLast();
                continue;
            }
            start = *onGrid;
        }
        // The need at the start stands for the whole stretch, so a new kind of change in benefits
        // or earnings has to get its date into the list above.
        orv::Decimal net = *monthlyIncome;
        if (const ORVFAmount benefits = monthlyRetirementBenefitForRetirementDate(start))
            net = net.subtracting(*benefits, behavior());
        if (const ORVFAmount earnings = monthlyIncomeForDate(start, retirementDate, spouseRetirement))
            net = net.subtracting(*earnings, behavior());
        const qint64 monthsToStart = monthsFrom(*first, start);
        // Inflation is applied here from the first distribution to the start of the stretch; the
        // growth from the valuation date is put once on the whole sum at the end. Flooring per
        // stretch keeps a surplus in one from reducing another.
        const ORVFAmount needAtStart = grownByInflation(goalretirement::flooredAtZero(net), monthsToStart, inflationRate);
        // The payment is negated because money leaves the savings. The result is the capital that
        // has to be there at the start to pay until end.
        const ORVFAmount principal = Segment::startingPrincipalForRecuringPayment(
            orvfDecimalNumberByNegatingNumber(needAtStart), goalretirement::Monthly, monthsFrom(start, end), compoundingRate,
            goalretirement::Monthly, inflationRate, calendar, behavior());
        // Discounts at the growth rate alone: inflation is already contained in needAtStart, so
        // its argument stays empty.
        const ORVFAmount atFirst = Segment::presentValueForFurureValue(principal, monthsToStart, goalretirement::Monthly, compoundingRate,
                                                                       std::nullopt, calendar, behavior());
        if (atFirst)
            total = total.adding(*atFirst, behavior());
        end = start;
    }
    return grownByInflation(total, monthsFrom(*valuationDate, *first), inflationRate);
}

// The retirement dates remain arguments so that the estimate can try dates that are not stored on
// the partners.
ORVFAmount ORVCAccountingGoalRetirementConfiguration::assetsNeeded(const ORVFOptionalDate& retirementDate,
                                                                   const ORVFOptionalDate& spouseRetirementDate, orv::Error* error) const
{
    return retirementAssetesNeededToGenerateIncome(
        monthlyPreTaxIncomeNeed(), retirementDate, spouseRetirementDate, m_postRetirementGrowthRate, m_inflationRate,
        m_person ? m_person->dateOfDeath() : std::nullopt, m_spouse ? m_spouse->dateOfDeath() : std::nullopt,
        m_retirementCurrentBalanceDate, error);
}

// Counterpart of assetsNeeded with the growth rate before retirement. Both amounts refer to the
// first distribution for the same pair of dates, which makes them comparable.
ORVFAmount ORVCAccountingGoalRetirementConfiguration::assetsAvailable(const ORVFOptionalDate& retirementDate,
                                                                      const ORVFOptionalDate& spouseRetirementDate) const
{
    return retirementAssetsAvalibleOnRetirementDate(retirementDate, spouseRetirementDate, m_retirementCurrentBalance,
                                                    m_retirementCurrentBalanceDate, monthlyRetirementSavings(), m_preRetirementGrowthRate,
                                                    m_inflationRate);
}

// Searches for the lowest age in months at which the savings suffice, with both partners retiring
// at that same age. Halving relies on a covered age staying covered when retirement is later. The
// outputs are written on success alone, and either pointer may be null.
bool ORVCAccountingGoalRetirementConfiguration::estimateRetirementDate(ORVFOptionalDate* retirementDate,
                                                                       ORVFOptionalDate* spouseRetirementDate, orv::Error* error) const
{
    if (!calendar() || !m_person)
        return orv::setError(error, goalretirement::missingValuesError());
    const ORVFOptionalDate birth = m_person->dateOfBirth();
    if (!birth)
        return orv::setError(error,
                             orvcMakeGoalError(ORVCAccountingGoalErrorMissingDateOfBirth,
                                               QCoreApplication::translate("text",
                                                                           "The retirement age cannot be estimated without "
                                                                           "a date of birth.")));
    if (!m_person->dateOfDeath())
        return orv::setError(error, goalretirement::unboundedError());
    const ORVFOptionalDate spouseBirth = m_spouse ? m_spouse->dateOfBirth() : std::nullopt;
    const orv::Calendar& calendar = *this->calendar();

    qint64 low = EarliestEstimatedAgeInMonths;
    qint64 high = LatestEstimatedAgeInMonths;
    // The highest age is tried first. If it fails, low rises to high and the loop ends after one
    // pass. If it is covered, halving begins: between 660 and 840 the next age is 750, and after a
    // failure there 795.
    qint64 age = high;
    bool found = false;
    bool missingFigures = false;
    ORVFOptionalDate bestPerson;
    ORVFOptionalDate bestSpouse;
    for (int step = 0; step < goalretirement::MaximumEstimateSteps && low < high; ++step) {
        const ORVFOptionalDate personDate = orvfDateByAddingInterval(calendar, age, orv::CalendarUnitMonth, birth);
        const ORVFOptionalDate spouseDate = orvfDateByAddingInterval(calendar, age, orv::CalendarUnitMonth, spouseBirth);
        const ORVFAmount needed = assetsNeeded(personDate, spouseDate, nullptr);
        const ORVFAmount available = assetsAvailable(personDate, spouseDate);
        missingFigures = missingFigures || !needed || !available;
        // Missing or undefined amounts count as not covered. The negated less-than accepts
        // equality, so 500000 against a need of 500000 is enough.
        const bool covered = needed && available && !needed->isNaN() && !available->isNaN() && !(*available < *needed);
        if (!covered) {
            // Once the bounds are neighbours the midpoint rounds down to low: 700 and 701 give
            // 700. If that age fails, low cannot move any further and the loop has to stop.
            if (!(low < age))
                break;
            low = age;
            age = (age + high) / 2;
        } else {
            // A tried age never exceeds high, so the dates kept here belong to the lowest covered
            // age so far.
            bestPerson = personDate;
            bestSpouse = spouseDate;
            found = true;
            high = std::min(high, age);
            age = (low + high) / 2;
        }
    }
    if (!found) {
        // Unknown amounts in a trial take precedence, as it could not be claimed then that the
        // savings fall short.
        if (missingFigures)
            return orv::setError(error, goalretirement::missingValuesError());
        return orv::setError(error,
                             orvcMakeGoalError(ORVCAccountingGoalErrorRetirementNotCovered,
                                               QCoreApplication::translate("text",
                                                                           "The savings do not cover the income needed even "
                                                                           "when retiring at 70.")));
    }
    if (retirementDate)
        *retirementDate = bestPerson;
    if (spouseRetirementDate)
        *spouseRetirementDate = bestSpouse;
    return true;
}

ORVFAmount ORVCAccountingGoalRetirementConfiguration::savingsAvalibleAtRetirement() const
{
    // Stored dates take precedence, and the estimate runs when neither partner has one. A single
    // known date is used alone, without estimating the other.
    ORVFOptionalDate personDate = m_person ? m_person->dateOfRetirement() : std::nullopt;
    ORVFOptionalDate spouseDate = m_spouse ? m_spouse->dateOfRetirement() : std::nullopt;
    if (!personDate && !spouseDate && !estimateRetirementDate(&personDate, &spouseDate, nullptr))
        return std::nullopt;
    if (!firstDistributionDateForRetirementDate(personDate, spouseDate))
        return std::nullopt;
    return assetsAvailable(personDate, spouseDate);
}

// Both dates are found before either partner is changed, so a failed estimate leaves the plan as
// it was. The estimate fails without a person, so m_person needs no test after it.
bool ORVCAccountingGoalRetirementConfiguration::applyEstimatedRetirementDates(orv::Error* error)
{
    ORVFOptionalDate personDate;
    ORVFOptionalDate spouseDate;
    if (!estimateRetirementDate(&personDate, &spouseDate, error))
        return false;
    m_person->setDateOfRetirement(personDate);
    if (m_spouse)
        m_spouse->setDateOfRetirement(spouseDate);
    return true;
}

ORVFAmount ORVCAccountingGoalRetirementConfiguration::savingsNeededForRetirement() const
{
    // An unknown input gives no figure at all, rather than one computed as if the input were zero.
    if (!m_person || !monthlyPreTaxIncomeNeed() || !m_retirementCurrentBalanceDate || !m_person->dateOfDeath() || !m_inflationRate
        || !m_postRetirementGrowthRate)
        return std::nullopt;
    // Someone who earns must have a retirement date, or the earnings would never stop.
    const auto retires = [](const ORVCAccountingGoalRetirementPersonRef& partner) {
        return partner->dateOfRetirement() || !partner->anualPreTaxIncome() || partner->anualPreTaxIncome()->isZero();
    };
    // A spouse has to meet the same two conditions, a date of death and an end to any earnings; an
    // absent spouse sets none.
    if (!retires(m_person) || (m_spouse && (!m_spouse->dateOfDeath() || !retires(m_spouse))))
        return std::nullopt;
    return assetsNeeded(m_person->dateOfRetirement(), m_spouse ? m_spouse->dateOfRetirement() : std::nullopt, nullptr);
}

// ---- The plan ----

std::shared_ptr<ORVFAmortizationPlan> ORVCAccountingGoalRetirementConfiguration::amortizationPlan(orv::Error* error) const
{
    const ORVFOptionalDate personRetirement = m_person ? m_person->dateOfRetirement() : std::nullopt;
    const ORVFOptionalDate spouseRetirement = m_spouse ? m_spouse->dateOfRetirement() : std::nullopt;
    const ORVFOptionalDate start = m_retirementCurrentBalanceDate;
    const ORVFOptionalDate firstRetirement = earliestRetirementDate();
    const ORVFOptionalDate firstDistribution = firstDistributionDateForRetirementDate(personRetirement, spouseRetirement);
    // A first distribution exists exactly when a partner has a retirement date, so this test also
    // covers firstRetirement, which is dereferenced below.
    if (!calendar() || !start || !firstDistribution) {
        orv::setError(error, goalretirement::missingValuesError());
        return nullptr;
    }
    const ORVFOptionalDate lastDate = lastDateOfRetirement();

    // The dates of change, ascending, ending at the last date of retirement.
    QList<orv::Date> dates = benefitInflecionDates();
    for (const ORVFOptionalDate& date : {firstDistribution, latestRetirementDate()})
        if (date && !dates.contains(*date))
            dates.insert(std::lower_bound(dates.begin(), dates.end(), *date), *date);
    // Without a known end the plan stops at its last date of change. With one, later changes are
    // cut off and the end itself closes the list, which the last payout segment needs.
    if (lastDate) {
        dates.erase(std::find_if(dates.begin(), dates.end(), [&](orv::Date d) { return *lastDate < d; }), dates.end());
        if (!dates.contains(*lastDate))
            dates.append(*lastDate);
    }

    const ORVFAmount savings = monthlyRetirementSavings();
    // The first stage starts from the current balance, or zero when it is unknown, and saves up to
    // the first retirement.
    auto plan = ORVFAmortizationPlan::initWithStartDate(start,
                                                        goalretirement::monthlySegment(m_retirementCurrentBalance.value_or(orv::Decimal()),
                                                                                       savings, m_preRetirementGrowthRate, m_inflationRate),
                                                        firstRetirement);
    // While one partner still works the household's savings go on until the payouts start.
    if (*firstRetirement < *firstDistribution)
        plan->setPlanSegment(goalretirement::monthlySegment(std::nullopt, savings, m_preRetirementGrowthRate, m_inflationRate),
                             plan->planEndDate(), firstDistribution, true);

    // Holds the payment found at the previous date, because a segment is added once its end is
    // known. For payouts from month 0, a new benefit at month 60 and an end at month 240, the pass
    // for 60 adds 0 to 60 with the payment of month 0, and the pass for 240 adds 60 to 240.
    ORVFAmount withdrawal;
    for (const orv::Date& date : std::as_const(dates)) {
        // A change before the payouts start (a benefit that begins earlier) adds no segment.
        const ORVFOptionalDate planEnd = plan->planEndDate();
        if (withdrawal && planEnd && *planEnd < date)
            plan->setPlanSegment(goalretirement::monthlySegment(std::nullopt, withdrawal, m_postRetirementGrowthRate, m_inflationRate),
                                 planEnd, date, true);
        // The need is in money of the start date, so it is grown to the price level of this date
        // and negated into a withdrawal: 2000 after inflation becomes -2000. A date before the
        // payouts has no need and counts as zero.
        const ORVFAmount need = monthlyRetirementIncomeNeedForDate(date, personRetirement, spouseRetirement);
        withdrawal =
            orvfDecimalNumberByNegatingNumber(grownByInflation(need.value_or(orv::Decimal()), monthsFrom(*start, date), m_inflationRate));
    }
    return plan;
}
