#pragma once
// The figures of the goal assistant's savings screens: a goal that saves up to a target balance
// (a reserve, a purchase, education) or spends a balance down to one (education's payments).
// What the goal's plan gives as defaults (the balance where saving, or spending, starts, the
// contribution, the rate and the next contribution date), a contribution that covers the change
// in about two years and the number of contributions that reaches the target, what the user
// typed instead, and on continue the plan of monthly contributions with a last contribution that
// lands on the target, written into the assistant's shared configuration. Amounts are in the
// goal's currency: its first holding account's, else the document's first active currency.
// Every read and write is on the assistant's writable main-queue context, on its queue.
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"
#include "Foundation/Recurrence/ORVFDateRecurrencePeriod.h"
#include "platform/Calendar.h"
#include "platform/Date.h"
#include "platform/Error.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingCurrency;
class ORVFDateFormatter;
class ORVFNumberFormatter;
class ORVFPercentNumberFormatter;
class ORVGoalAssistantConfiguration;
namespace orv {
class DecimalBehavior;
}

class ORVGoalAssistantSavingsPlan {
public:
    using Count = std::optional<qint64>;
    using Clock = std::function<orv::Date()>;

    // Without a clock the current date is the system's.
    ORVGoalAssistantSavingsPlan(std::shared_ptr<ORVGoalAssistantConfiguration> configuration, bool spendDown, Clock clock = {});
    ~ORVGoalAssistantSavingsPlan();

    const std::shared_ptr<ORVGoalAssistantConfiguration>& configuration() const { return m_configuration; }
    bool spendDown() const { return m_spendDown; }
    const std::shared_ptr<ORVCAccountingCurrency>& currency() const { return m_currency; }
    const orv::Calendar& calendar() const { return m_calendar; }
    const ORVFDateRecurrencePeriod& contributionFrequncy() const { return m_frequency; }

    // Loads the defaults from the configuration's plan (see the walk in the source), the goal's
    // currency and the formatters not yet made. Typed values stay.
    void load();

    // ---- Defaults ----
    const ORVFAmount& defaultStartingBalance() const { return m_defaultStartingBalance; }
    const ORVFAmount& defaultTargetBalance() const { return m_defaultTargetBalance; }
    const ORVFAmount& defaultAnualRateOfReturn() const { return m_defaultRate; }
    const std::optional<orv::Date>& defaultNextContributionDate() const { return m_defaultNextDate; }
    // The plan's contribution; without one 100, or for a change above 2,400 the monthly amount
    // that covers it in about 24 months, to the nearest 100.
    ORVFAmount defaultContributionAmount() const;
    // The contributions that reach the target; none when it is never reached.
    Count defaultNumberOfContributions() const;
    // Target less starting balance (each 0 when missing), in the currency's rounding.
    orv::Decimal balanceChange() const;

    // ---- What the user typed (none while the field is empty) ----
    const ORVFAmount& userEnteredStartingBalance() const { return m_userStartingBalance; }
    void setUserEnteredStartingBalance(const ORVFAmount& amount);
    const ORVFAmount& userEnteredTargetBalance() const { return m_userTargetBalance; }
    void setUserEnteredTargetBalance(const ORVFAmount& amount);
    const ORVFAmount& userEnteredAnualRateOfReturn() const { return m_userRate; }
    void setUserEnteredAnualRateOfReturn(const ORVFAmount& rate);
    const std::optional<orv::Date>& userEnteredNextContributionDate() const { return m_userNextDate; }
    void setUserEnteredNextContributionDate(const std::optional<orv::Date>& date) { m_userNextDate = date; }
    const ORVFAmount& userEnteredContributionAmount() const { return m_userContribution; }
    void setUserEnteredContributionAmount(const ORVFAmount& amount);
    const Count& userEnteredNumberOfContributions() const { return m_userCount; }
    // A negative count is no count.
    void setUserEnteredNumberOfContributions(const Count& count);
    // Without a typed contribution the typed count goes, so the default count shows.
    void updateNumberOfContributions();

    // ---- The figures in force: typed, else default ----
    ORVFAmount startingBalance() const { return m_userStartingBalance ? m_userStartingBalance : m_defaultStartingBalance; }
    ORVFAmount targetBalance() const { return m_userTargetBalance ? m_userTargetBalance : m_defaultTargetBalance; }
    ORVFAmount anualRateOfReturn() const { return m_userRate ? m_userRate : m_defaultRate; }
    std::optional<orv::Date> nextContributionDate() const { return m_userNextDate ? m_userNextDate : m_defaultNextDate; }
    ORVFAmount contributionAmount() const { return m_userContribution ? m_userContribution : defaultContributionAmount(); }
    Count numberOfContributions() const { return m_userCount ? m_userCount : defaultNumberOfContributions(); }

    // ---- Formatters and placeholders ----
    const std::shared_ptr<ORVFNumberFormatter>& currencyFormatter() const { return m_currencyFormatter; }
    const std::shared_ptr<ORVFNumberFormatter>& countFormatter() const { return m_countFormatter; }
    const std::shared_ptr<ORVFPercentNumberFormatter>& percentFormatter() const { return m_percentFormatter; }
    const std::shared_ptr<ORVFDateFormatter>& dateFormatter() const { return m_dateFormatter; }
    QString placeholderStartingBalanceString() const;
    QString placeholderTargetBalanceString() const;
    QString placeholderContributionAmountString() const;
    QString placeholderAnualRateOfReturnString() const;
    QString placeholderNextContributionDateString() const;
    QString placeholderNumberOfContributionsString() const;

    // Why Continue cannot write yet, in words; empty when it can.
    QString continueRefusal() const;
    // Writes the plan into the shared configuration. False, writing nothing, with the refusal as
    // the error.
    [[nodiscard]] bool writeConfiguration(orv::Error* error);

private:
    const orv::DecimalBehavior* rounding() const;
    orv::Date now() const { return m_clock ? m_clock() : orv::Date::now(); }
    void loadDefaultsFromPlan();
    void loadFormatters();

    std::shared_ptr<ORVGoalAssistantConfiguration> m_configuration;
    bool m_spendDown = false;
    Clock m_clock;
    orv::Calendar m_calendar;
    std::shared_ptr<ORVCAccountingCurrency> m_currency;
    std::shared_ptr<const orv::DecimalBehavior> m_rounding;
    ORVFDateRecurrencePeriod m_frequency{orv::CalendarUnitMonth, 1};
    ORVFAmount m_defaultStartingBalance;
    ORVFAmount m_defaultTargetBalance;
    ORVFAmount m_defaultRate;
    std::optional<orv::Date> m_defaultNextDate;
    ORVFAmount m_defaultContribution;
    ORVFAmount m_userStartingBalance;
    ORVFAmount m_userTargetBalance;
    ORVFAmount m_userRate;
    std::optional<orv::Date> m_userNextDate;
    ORVFAmount m_userContribution;
    Count m_userCount;
    std::shared_ptr<ORVFNumberFormatter> m_currencyFormatter;
    std::shared_ptr<ORVFNumberFormatter> m_countFormatter;
    std::shared_ptr<ORVFPercentNumberFormatter> m_percentFormatter;
    std::shared_ptr<ORVFDateFormatter> m_dateFormatter;
};
