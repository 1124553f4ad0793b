/*
 * Works out a monthly savings or spending plan for a goal and writes it into the shared
 * configuration. load() must come first: it takes the calendar, currency and rounding from the
 * accounting context, then derives defaults from the goal's existing plan, which the placeholders
 * show. Values entered by the user are held apart from those defaults. writeConfiguration() goes
 * through continueRefusal() first, then builds the contributing segment, shrinks the last
 * contribution if the target would be passed, and replaces the configuration's plan.
 */
#include "Dashboards/Presenters/ORVGoalAssistantSavingsPlan.h"

#include "Dashboards/Presenters/ORVGoalAssistantConfiguration.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"
#include "Foundation/Amortization/ORVFAmortizationPlan.h"
#include "Foundation/Amortization/ORVFAmortizationPlanSegment.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "Foundation/Formatters/ORVFPercentNumberFormatter.h"

#include <QCoreApplication>

#include <cmath>

namespace {

QString savingsPlanText(const char* text)
{
    return QCoreApplication::translate("ORVGoalAssistantSavingsPlan", text);
}

// The walk never takes more steps than a plan has segments; this bounds a plan whose dates do
// not move on.
constexpr int savingsPlanWalkLimit = 1000;
// The last contribution's correction stops getting closer long before this.
constexpr int savingsPlanCorrectionLimit = 64;

// Principal and rate are set only when there is one, so a segment without them is left unset and
// not given zeros.
ORVFAmortizationPlanSegment savingsPlanMonthlySegment(const ORVFAmount& principal, const ORVFAmount& contribution, const ORVFAmount& rate)
{
    ORVFAmortizationPlanSegment segment;
    if (principal)
        segment.setCurrentPrincipal(principal);
    segment.setContribution(contribution);
    segment.setContributionFrequncy(ORVFDateRecurrencePeriod(orv::CalendarUnitMonth, 1));
    if (rate)
        segment.setAnualCompoundingRate(rate);
    return segment;
}

// An absent amount does not count as zero.
bool savingsPlanIsZero(const ORVFAmount& amount)
{
    return amount && amount->sign() == 0;
}

} // namespace

ORVGoalAssistantSavingsPlan::ORVGoalAssistantSavingsPlan(std::shared_ptr<ORVGoalAssistantConfiguration> configuration, bool spendDown,
                                                         Clock clock)
    : m_configuration(std::move(configuration)), m_spendDown(spendDown), m_clock(std::move(clock))
{
}

ORVGoalAssistantSavingsPlan::~ORVGoalAssistantSavingsPlan() = default;

const orv::DecimalBehavior* ORVGoalAssistantSavingsPlan::rounding() const
{
    return m_rounding.get();
}

void ORVGoalAssistantSavingsPlan::load()
{
    const auto context = m_configuration ? m_configuration->accountingContext() : nullptr;
    // Without a context nothing is touched, so values from an earlier load stay in place.
    if (!context)
        return;
    m_calendar = context->contextCalendar();
    // The goal's currency: its first holding account's, as the configuration rounds with it.
    const auto holdings = m_configuration->holdingAccounts();
    m_currency = holdings.isEmpty() ? nullptr : holdings.first()->currency();
    if (!m_currency) {
        const auto active = context->orderedActiveCurrencies();
        m_currency = active.isEmpty() ? nullptr : active.first();
    }
    m_rounding = m_currency ? orvcRoundingBehavior(m_currency) : nullptr;
    // Cleared so that a second load does not keep defaults from a plan that has since changed. The
    // user's entries are left alone.
    m_defaultStartingBalance = m_defaultTargetBalance = m_defaultRate = m_defaultContribution = std::nullopt;
    m_defaultNextDate = std::nullopt;
    m_frequency = ORVFDateRecurrencePeriod(orv::CalendarUnitMonth, 1);
    // Needs the calendar, currency and rounding set above, and may replace the monthly frequency
    // with that of the segment it finds.
    loadDefaultsFromPlan();
    // Used when there is no plan, or when the walk found no date to start from.
    if (!m_defaultNextDate)
        m_defaultNextDate = orvfDateByRoundingDateUpToCalendarUnit(m_calendar, now(), orv::CalendarUnitMonth);
    loadFormatters();
}

// Walks the plan from its start to the segment the screen starts from: saving up, the first
// segment that saves (a contribution of zero or more); spending down, the first that spends, or
// the first one on or after the plan's peak. Segments without a contribution are passed over.
void ORVGoalAssistantSavingsPlan::loadDefaultsFromPlan()
{
    const auto plan = m_configuration->goalPlan;
    if (!plan || !m_currency)
        return;
    std::optional<orv::Date> date = plan->planStartDate();
    // The date and the segment are separate results: a walk that runs out of segments still gives
    // a date and a balance, but no contribution or rate.
    std::optional<orv::Date> reference;
    ORVFAmortizationPlan::Segment found;
    for (int step = 0; step < savingsPlanWalkLimit && date; ++step) {
        ORVFOptionalDate start, end;
        const auto segment = plan->planSegementForDate(date, m_calendar, &start, &end);
        if (!segment) {
            reference = end ? end : date;
            break;
        }
        std::optional<orv::Date> next = end;
        const ORVFAmount& contribution = segment->contribution();
        // Saving up accepts a contribution of zero; a negative one falls through and the walk goes
        // on at the segment's end.
        if (contribution && !m_spendDown && contribution->sign() >= 0) {
            reference = start;
            found = segment;
            break;
        }
        if (contribution && m_spendDown) {
            if (contribution->isNegative()) {
                reference = start;
                found = segment;
                break;
            }
            ORVFOptionalDate peakDate;
            // Spending is taken to begin once the balance stops growing, so a segment that adds
            // money sends the walk to the peak instead of to its own end. With a segment starting
            // 1 January and a peak on 1 June, the next step looks at 1 June. If that is still the
            // same segment, the peak comes out as 1 June again, the date does not advance, and the
            // walk ends there.
            const ORVFAmount peak = plan->plannedPeakBalanceBetweenStartDate(start, std::nullopt, m_calendar, rounding(), &peakDate);
            if (peak && peakDate) {
                if (start && *start >= *peakDate) {
                    reference = start;
                    found = segment;
                    break;
                }
                next = peakDate;
            }
        }
        // A walk that does not move on ends where it stands.
        if (!next || *next <= *date) {
            reference = date;
            found = segment;
            break;
        }
        date = next;
    }
    // Reached without a date when the plan has no start date or the step limit ran out; the
    // defaults then stay empty.
    if (!reference)
        return;
    m_defaultNextDate = reference;
    m_defaultStartingBalance = plan->plannedBalanceOnDate(reference, true, m_calendar, rounding());
    if (found) {
        m_defaultContribution = found->contribution();
        m_defaultRate = found->anualCompoundingRate();
        if (found->contributionFrequncy())
            m_frequency = *found->contributionFrequncy();
    }
    // Spending down aims at an empty balance; saving up aims at the highest balance the plan
    // reaches from the reference date on.
    m_defaultTargetBalance = m_spendDown ? ORVFAmount(orv::Decimal())
                                         : plan->plannedPeakBalanceBetweenStartDate(reference, std::nullopt, m_calendar, rounding());
}

void ORVGoalAssistantSavingsPlan::loadFormatters()
{
    // Formatters are made once and kept over later loads. The currency's own formatter is used as
    // it comes; the settings below apply only to the fallback.
    if (!m_currencyFormatter) {
        const auto info = m_currency ? m_currency->currencyInfo() : nullptr;
        m_currencyFormatter = info ? info->formatter() : nullptr;
    }
    if (!m_currencyFormatter) {
        m_currencyFormatter = std::make_shared<ORVFNumberFormatter>();
        m_currencyFormatter->setNumberStyle(orv::NumberFormatter::Style::Currency);
        m_currencyFormatter->setGeneratesDecimalNumbers(true);
    }
    if (!m_dateFormatter) {
        m_dateFormatter = std::make_shared<ORVFDateFormatter>();
        m_dateFormatter->setAllowNilDates(true);
    }
    if (!m_countFormatter)
        m_countFormatter = std::make_shared<ORVFNumberFormatter>();
    if (!m_percentFormatter) {
        m_percentFormatter = std::make_shared<ORVFPercentNumberFormatter>();
        m_percentFormatter->setGeneratesDecimalNumbers(true);
    }
}

orv::Decimal ORVGoalAssistantSavingsPlan::balanceChange() const
{
    // A missing balance counts as zero. The result is negative when the target lies below the
    // starting balance.
    const orv::Decimal target = targetBalance().value_or(orv::Decimal());
    const orv::Decimal starting = startingBalance().value_or(orv::Decimal());
    return target.subtracting(starting, rounding());
}

ORVFAmount ORVGoalAssistantSavingsPlan::defaultContributionAmount() const
{
    if (m_defaultContribution)
        return m_defaultContribution;
    const orv::Decimal change = balanceChange();
    // Aims at roughly 24 contributions, ignoring growth, in steps of 100. A change of 12,000 is
    // 120 hundreds, and 120 / 24 = 5 gives 500; 6,000 gives 2.5, which rounds to 3 and so 300.
    // Changes up to 2,400, negative ones and NaN all give 100.
    const double hundreds = change.isNaN() ? 0.0 : change.toDouble() / 100.0;
    if (hundreds <= 24.0)
        return orv::Decimal(100);
    // std::round rounds halves away from zero.
    return orv::Decimal::fromDouble(std::round(hundreds / 24.0) * 100.0);
}

ORVGoalAssistantSavingsPlan::Count ORVGoalAssistantSavingsPlan::defaultNumberOfContributions() const
{
    // Computed afresh on each call from the current inputs, so it follows the user's edits without
    // being stored.
    const qint64 periods = ORVFAmortizationPlanSegment::numberOfContributionPeriodsToReachBalance(
        targetBalance(), startingBalance().value_or(orv::Decimal()), nextContributionDate(), contributionAmount(), m_frequency,
        anualRateOfReturn(), std::nullopt, std::nullopt, m_calendar, rounding());
    // Both outcomes mean the target is out of reach; the empty count is what lets continueRefusal
    // explain it.
    if (periods == ORVFAmortizationPlanSegment::NeverReached || periods < 0)
        return std::nullopt;
    return periods;
}

void ORVGoalAssistantSavingsPlan::setUserEnteredStartingBalance(const ORVFAmount& amount)
{
    m_userStartingBalance = amount;
    updateNumberOfContributions();
}

void ORVGoalAssistantSavingsPlan::setUserEnteredTargetBalance(const ORVFAmount& amount)
{
    m_userTargetBalance = amount;
    updateNumberOfContributions();
}

void ORVGoalAssistantSavingsPlan::setUserEnteredAnualRateOfReturn(const ORVFAmount& rate)
{
    m_userRate = rate;
    updateNumberOfContributions();
}

void ORVGoalAssistantSavingsPlan::setUserEnteredContributionAmount(const ORVFAmount& amount)
{
    m_userContribution = amount;
    updateNumberOfContributions();
}

void ORVGoalAssistantSavingsPlan::setUserEnteredNumberOfContributions(const Count& count)
{
    // A negative count is treated as no entry; zero is kept.
    m_userCount = count && *count >= 0 ? count : std::nullopt;
}

void ORVGoalAssistantSavingsPlan::updateNumberOfContributions()
{
    // A typed count outlives other edits only next to a typed contribution. With 200 and 36
    // entered, changing the target keeps the 36; with only 36 entered, the same change drops it.
    // Clearing the contribution drops the count as well.
    if (!m_userContribution)
        m_userCount = std::nullopt;
}

QString ORVGoalAssistantSavingsPlan::placeholderStartingBalanceString() const
{
    return m_currencyFormatter && m_defaultStartingBalance ? m_currencyFormatter->stringFromNumber(*m_defaultStartingBalance) : QString();
}

QString ORVGoalAssistantSavingsPlan::placeholderTargetBalanceString() const
{
    return m_currencyFormatter && m_defaultTargetBalance ? m_currencyFormatter->stringFromNumber(*m_defaultTargetBalance) : QString();
}

QString ORVGoalAssistantSavingsPlan::placeholderContributionAmountString() const
{
    // Shows the suggested amount, which exists even without a plan, unlike the balances and the
    // rate above and below.
    const ORVFAmount contribution = defaultContributionAmount();
    return m_currencyFormatter && contribution ? m_currencyFormatter->stringFromNumber(*contribution) : QString();
}

QString ORVGoalAssistantSavingsPlan::placeholderAnualRateOfReturnString() const
{
    return m_percentFormatter && m_defaultRate ? m_percentFormatter->stringFromNumber(*m_defaultRate) : QString();
}

QString ORVGoalAssistantSavingsPlan::placeholderNextContributionDateString() const
{
    return m_dateFormatter && m_defaultNextDate ? m_dateFormatter->stringFromDate(*m_defaultNextDate) : QString();
}

QString ORVGoalAssistantSavingsPlan::placeholderNumberOfContributionsString() const
{
    const Count count = defaultNumberOfContributions();
    return m_countFormatter && count ? m_countFormatter->stringFromNumber(orv::Decimal(*count)) : QString();
}

// Returns the first reason not to continue, or an empty string when the plan can be written. The
// order matters: the amount and date are checked before the count that is worked out from them.
QString ORVGoalAssistantSavingsPlan::continueRefusal() const
{
    if (!m_configuration || !m_configuration->accountingContext())
        return savingsPlanText("The goal's setup has not started.");
    const ORVFAmount contribution = contributionAmount();
    if (!contribution || contribution->isNaN())
        return savingsPlanText("Enter the amount of each contribution.");
    if (m_spendDown && contribution->sign() >= 0)
        return savingsPlanText("Enter the amount taken out each month as a negative amount.");
    if (!nextContributionDate())
        return savingsPlanText("Enter the date of the next contribution.");
    const Count count = numberOfContributions();
    if (!count)
        return savingsPlanText("These contributions never reach the target. Enter the number of contributions, or a larger amount.");
    if (*count < 1)
        return savingsPlanText("Enter the number of contributions; at least one is needed.");
    return QString();
}

bool ORVGoalAssistantSavingsPlan::writeConfiguration(orv::Error* error)
{
    // Has to run before anything else, since the date, count and contribution below are unwrapped
    // without another test.
    const QString refusal = continueRefusal();
    if (!refusal.isEmpty())
        return orv::setError(error, orv::Error::make(QStringLiteral("ORVGoalAssistantErrorDomain"), 1, refusal));
    const orv::Calendar calendar = m_configuration->accountingContext()->contextCalendar();
    const orv::Date first = *nextContributionDate();
    const qint64 count = *numberOfContributions();
    const orv::Decimal contribution = *contributionAmount();
    const ORVFAmount starting = startingBalance();
    const ORVFAmount target = targetBalance();
    const ORVFAmount rate = anualRateOfReturn();

    const ORVFAmortizationPlanSegment contributing = savingsPlanMonthlySegment(starting, contribution, rate);
    const ORVFAmortizationPlanSegment zero = savingsPlanMonthlySegment(std::nullopt, orv::Decimal(), std::nullopt);
    // The end lies one month after the last contribution: 12 contributions from 15 January run to
    // 15 December, and the end is 15 January of the next year.
    const orv::Date end = calendar.dateByAddingUnit(orv::CalendarUnitMonth, count, first).value_or(orv::Date::distantFuture());

    // When the contributions pass the target, the last one is made smaller so the plan lands on it
    // (spending down too: the last payment takes only what is left above the target).
    std::optional<orv::Date> lastContribution;
    std::optional<ORVFAmortizationPlanSegment> finalSegment;
    const ORVFAmount reached = contributing.plannedPrincipalOnDate(end, starting, first, calendar, rounding());
    if (target && reached) {
        // Target minus what is reached. Without growth, four contributions of 300 from zero
        // towards 1,000 reach 1,200, so the shortfall is -200 and the last contribution starts out
        // as 100. Spending 300 four times from 1,000 towards zero reaches -200, the shortfall is
        // 200, and the last payment becomes -100.
        const orv::Decimal shortfall = target->subtracting(*reached, rounding());
        // Saving up passes the target from below; spending down passes it from above.
        const bool passes = m_spendDown ? shortfall.sign() > 0 : shortfall.isNegative();
        if (passes) {
            lastContribution = calendar.dateByAddingUnit(orv::CalendarUnitMonth, count - 1, first);
            ORVFAmortizationPlanSegment last = savingsPlanMonthlySegment(std::nullopt, contribution.adding(shortfall, rounding()), rate);
            // The balance the final one-month segment starts from; the correction below varies
            // only that segment.
            const ORVFAmount atLast = contributing.plannedPrincipalOnDate(lastContribution, starting, first, calendar, rounding());
            const auto residualWith = [&](const ORVFAmortizationPlanSegment& segment) -> ORVFAmount {
                const ORVFAmount landed = segment.plannedPrincipalOnDate(end, atLast, lastContribution, calendar, rounding());
                return landed ? ORVFAmount(target->subtracting(*landed, rounding())) : std::nullopt;
            };
            ORVFAmount residual = residualWith(last);
            // The first estimate leaves out a month's growth on the changed amount and rounding,
            // so the remaining difference is added to the contribution again until it is zero,
            // stops shrinking or the limit is reached.
            for (int round = 0; round < savingsPlanCorrectionLimit && residual && !savingsPlanIsZero(residual); ++round) {
                const orv::Decimal previous = *residual;
                const orv::Decimal kept = *last.contribution();
                last.setContribution(kept.adding(previous, rounding()));
                residual = residualWith(last);
                // Requiring a strictly smaller difference keeps rounding from swinging the
                // contribution back and forth.
                if (!residual || residual->absolute() >= previous.absolute()) {
                    // No closer: the previous contribution stands.
                    last.setContribution(kept);
                    break;
                }
            }
            finalSegment = last;
        }
    }

    // An existing plan is copied, so its other segments carry over and the shared plan stays
    // unchanged while this one is built. A new plan starts from a segment with a zero
    // contribution.
    std::shared_ptr<ORVFAmortizationPlan> plan =
        m_configuration->goalPlan ? m_configuration->goalPlan->copy() : ORVFAmortizationPlan::initWithStartDate(first, zero, end);
    // With a corrected final segment, the regular contributions stop at its date and it covers the
    // last month. The closing flag is true only for the segment that runs up to the end.
    plan->setPlanSegment(contributing, first, finalSegment ? *lastContribution : end, !finalSegment);
    if (finalSegment)
        plan->setPlanSegment(*finalSegment, *lastContribution, end, true);
    // Assigned last, so the configuration receives the plan with all its segments in place.
    m_configuration->goalPlan = plan;
    return true;
}
