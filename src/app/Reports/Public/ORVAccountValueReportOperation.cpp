/*
 * Calculates what each source account is worth at the end of the report period and of the
 * comparison period, and the totals at each bar boundary. performOperationWithAccountingContext
 * drives a run: it resolves currency, accounts and dates, values each portfolio once for all
 * dates, then sends the two account passes and after them the two sets of bars. The order matters,
 * because reportPeriod may replace m_barDateRange before bar dates are derived, and
 * m_unpricedHoldings must be filled before a pass or a bar reads it. Cancelling is checked between
 * accounts and bars, and the finish call reports it.
 */
#include "Reports/Public/ORVAccountValueReportOperation.h"

#include "Reports/Public/ORVReportCurrencyConversion.h"
#include "Reports/Public/ORVReportSharedPortfolios.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingCurrencyRounding.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Reports/Values/ORVCAccountingAccountPortfolio_SecurityLimit.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"

namespace {

// Asset reporting: the balance-sheet accounts a report values.
constexpr qint64 accountValueAccountsType = 1;
// From this many whole years a report over all dates shows one bar a year.
constexpr qint64 accountValueYearlyBarsFromYears = 4;

template <typename T>
std::shared_ptr<T> accountValueCopy(const std::shared_ptr<T>& configuration)
{
    // Null stays null, so an absent configuration remains absent in the run. The result is also
    // null if the copy is not a T.
    return configuration ? std::dynamic_pointer_cast<T>(configuration->copyConfiguration()) : nullptr;
}

std::shared_ptr<ORVCAccountingCurrency> accountValueCurrency(ORVCAccountingContext& context, const QString& currencyID)
{
    // An empty or unknown ID falls back to the last of the active currencies. With no active
    // currency the result is null, and the consumer then gets a null currencyInfo.
    if (const auto currency = currencyID.isEmpty() ? nullptr : context.currencyForId(currencyID))
        return currency;
    const auto active = context.orderedActiveCurrencies();
    return active.isEmpty() ? nullptr : active.last();
}

// The stored rate from the account's currency into the report's by the reports' currency rule: 1
// for the same currency, none (the pair noted) without a stored rate, never 1 in its place.
std::optional<orv::Decimal> accountValueRate(const ORVCAccountingAccountBase& account,
                                             const std::shared_ptr<ORVCAccountingCurrency>& currency, QStringList& missingPairs)
{
    const auto from = account.currency();
    // A missing currency on either side also gives 1, so the amounts then pass through
    // unconverted.
    if (!from || !currency || from == currency)
        return orv::Decimal(1);
    const auto pairs = std::make_shared<QStringList>();
    // The handler shares the list and notes the pairs it has no rate for, so the list is copied
    // out only after the call.
    const auto rate = ORVReportCurrencyConversion::exchangeRateHandler(pairs)(from, currency, std::nullopt);
    missingPairs = *pairs;
    return rate;
}

// The rule's boundaries from start to end, both included; the two ends alone without a rule.
QList<orv::Date> accountValueBarDates(const ORVCAccountingReportDateRangeConfigurationRef& barDateRange, const orv::Date& start,
                                      const orv::Date& end, const orv::Calendar& calendar)
{
    // Two dates make exactly one bar, which spans the whole period.
    if (!barDateRange || !barDateRange->recurrenceRule())
        return {start, end};
    return barDateRange->reportDatesForStartDate(start, end, calendar, true);
}

} // namespace

ORVAccountValueReportOperationConsumer::~ORVAccountValueReportOperationConsumer() = default;

// The dates one run works with. The comparison ends are set together or not at all, and without
// them comparisonBarDates stays empty, which is what later suppresses the comparison bars.
struct ORVAccountValueReportOperation::Period {
    orv::Date start;
    orv::Date end;
    QList<orv::Date> barDates;
    std::optional<orv::Date> comparisonStart;
    std::optional<orv::Date> comparisonEnd;
    QList<orv::Date> comparisonBarDates;
};

// The run works on copies of the configurations, so replacing the yearly recurrence in
// reportPeriod does not touch the caller's objects. dateConfiguration is read only here and not
// kept, so it need not outlive the constructor. The consumer is held weakly: the run does not keep
// it alive.
ORVAccountValueReportOperation::ORVAccountValueReportOperation(const ORVCAccountingReportAccountConfigurationRef& sourceAccounts,
                                                               const ORVCAccountingReportSecurityConfigurationRef& securityConfiguration,
                                                               const ORVCAccountingReportDatePeriodConfigurationProtocol* dateConfiguration,
                                                               const ORVCAccountingReportDateRangeConfigurationRef& barDateRange,
                                                               const QString& currencyID,
                                                               std::weak_ptr<ORVAccountValueReportOperationConsumer> consumer)
    : ORVCAccountingOperation(QStringLiteral("ORVAccountValueReportOperation")), m_sourceAccounts(accountValueCopy(sourceAccounts)),
      m_securityConfiguration(accountValueCopy(securityConfiguration)),
      m_reportDateRange(dateConfiguration ? accountValueCopy(dateConfiguration->reportDateRange()) : nullptr),
      m_periodIndex(dateConfiguration ? accountValueCopy(dateConfiguration->datePeriodIndexConfiguration()) : nullptr),
      m_barDateRange(accountValueCopy(barDateRange)), m_currencyID(currencyID), m_consumer(std::move(consumer))
{
}

// Works out both periods and their bar dates. It can replace m_barDateRange as a side effect, so
// it has to run before anything else relies on that member.
ORVAccountValueReportOperation::Period ORVAccountValueReportOperation::reportPeriod(ORVCAccountingContext& context,
                                                                                    const ORVCAccountingReportAccountList& accounts)
{
    const orv::Calendar calendar = context.contextCalendar();
    Period period;
    const qint64 index = m_periodIndex ? m_periodIndex->periodIndex() : 0;
    // No date range and an empty list of dates both mean a report over all dates.
    const QList<orv::Date> dates = m_reportDateRange ? m_reportDateRange->reportDatesForStartIndex(index, 1, calendar) : QList<orv::Date>();
    if (!dates.isEmpty()) {
        period.start = dates.first();
        period.end = dates.last();
    } else {
        // Over all dates: whole years from the year of the oldest transaction to the end of this one.
        const orv::Date now = m_clock ? m_clock() : calendar.now();
        // Starting from now means that accounts without transactions, or with future ones only,
        // give just the current year.
        orv::Date earliest = now;
        for (const auto& account : accounts)
            if (const auto oldest = account ? oldestTransactionDate(*account) : std::nullopt)
                earliest = earliest.earlierDate(*oldest);
        period.start = orvfDateByRoundingDateDownToCalendarUnit(calendar, earliest, orv::CalendarUnitYear).value_or(earliest);
        period.end = orvfDateByRoundingDateUpToCalendarUnit(calendar, now, orv::CalendarUnitYear).value_or(now);
        // With an oldest transaction in 2021 and a clock in mid-2024, the years 2021 through 2024
        // make four and the bars turn yearly. From 2022 there are three, and the report's own
        // recurrence stays.
        if (orvfIntervalInCalendarUnit(calendar, orv::CalendarUnitYear, period.start, period.end) >= accountValueYearlyBarsFromYears) {
            // The run's own copy turns yearly; the report keeps its recurrence.
            auto yearly = m_barDateRange ? m_barDateRange->copy() : std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
            yearly->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1));
            m_barDateRange = yearly;
        }
    }
    // Read after the switch above, so that the yearly rule, if set, already applies to these bars
    // and to the comparison bars below.
    period.barDates = accountValueBarDates(m_barDateRange, period.start, period.end, calendar);
    if (m_reportDateRange && m_periodIndex && m_periodIndex->hasComparisonPeriod()) {
        // The comparison index is an offset from the report's own index: index 2 with an offset of
        // -1 asks for period 1.
        const QList<orv::Date> comparison =
            m_reportDateRange->reportDatesForStartIndex(index + m_periodIndex->comparisonPeriodIndex(), 1, calendar);
        if (!comparison.isEmpty()) {
            period.comparisonStart = comparison.first();
            period.comparisonEnd = comparison.last();
            period.comparisonBarDates = accountValueBarDates(m_barDateRange, comparison.first(), comparison.last(), calendar);
        }
    }
    return period;
}

// One pass over the accounts, in list order. Each account leads to one call, either its figures or
// its missing rates, and never both. A cancel ends the pass between two accounts.
void ORVAccountValueReportOperation::processAccounts(const ORVCAccountingReportAccountList& accounts,
                                                     const std::optional<orv::Date>& endDate, const PortfolioValues& portfolioValues,
                                                     const std::shared_ptr<ORVCAccountingCurrency>& currency, bool comparison)
{
    const auto rounding = orvcRoundingBehavior(currency);
    for (const auto& account : accounts) {
        if (isCancelled())
            return;
        if (!account)
            continue;
        // Without a comparison period the balance is the one after the account's last line item.
        const orv::Decimal balance = balanceByDate(*account, endDate.value_or(orv::Date::distantFuture()));
        std::optional<orv::Decimal> marketValue;
        if (account->supportsSecurityLineItems()) {
            const auto values = portfolioValues.value(account->uniqueID());
            // The bar dates end at the pass's end date, so the last value is the one for that
            // date. Without a comparison period the list is empty and the market value stays none.
            if (values && !values->isEmpty())
                marketValue = values->last();
        }
        QStringList missingPairs;
        // Zero is zero at any rate, so an account with nothing in it is not reported as missing
        // one, even when its currency has no stored rate.
        const bool needsRate = !balance.isZero() || (marketValue && !marketValue->isZero());
        std::optional<orv::Decimal> rate = needsRate ? accountValueRate(*account, currency, missingPairs) : orv::Decimal(1);
        // Holdings without a rate into the account's currency leave the account out as well.
        if (const QStringList unpriced = m_unpricedHoldings.value(account->uniqueID()); !unpriced.isEmpty()) {
            // The account's own missing pair joins those of its holdings, each named once and in
            // sorted order. The rate is dropped even if the account's own currency has one.
            missingPairs = unpriced + missingPairs;
            missingPairs.removeDuplicates();
            missingPairs.sort();
            rate = std::nullopt;
        }
        if (!rate) {
            // Left out of every figure, and named, rather than added at a rate of 1.
            if (const auto heard = consumer())
                heard->accountValueOperationMissingExchangeRates(this, account->uniqueID(), account->name(), missingPairs, comparison);
            continue;
        }
        const orv::Decimal cashAmount = balance.multiplying(*rate, rounding.get());
        // Cash and holdings are converted and rounded separately, so each figure is already a
        // whole amount in the report currency when the consumer adds them up.
        if (marketValue)
            marketValue = marketValue->multiplying(*rate, rounding.get());
        // The main pass tests the balance before conversion, the comparison pass the converted and
        // rounded amount. Zero counts as an asset in both.
        const bool asset = comparison ? cashAmount.sign() >= 0 : balance.sign() >= 0;
        if (const auto heard = consumer())
            heard->accountValueOperationProcessAccount(this, account->uniqueID(), account->name(), cashAmount, marketValue,
                                                       quint64(account->accountClass()), asset, account->supportsSecurityLineItems(),
                                                       endDate, comparison);
    }
}

// Reads every account once into a column, then walks the dates and adds up across the columns.
// Each bar shows the state at its end boundary: the dates 1 January, 1 February and 1 March give
// two bars, with the values of 1 February and of 1 March. The values at the first date are not
// reported.
void ORVAccountValueReportOperation::processBarGraphDataForDates(const QList<orv::Date>& dates,
                                                                 const ORVCAccountingReportAccountList& accounts,
                                                                 const PortfolioValues& portfolioValues,
                                                                 const std::shared_ptr<ORVCAccountingCurrency>& currency, bool comparison)
{
    // Fewer than two dates bound no period. A report without a comparison period leaves here with
    // its empty list.
    if (dates.size() < 2)
        return;
    // One read per account for every date, and today's rate for every period.
    struct AccountDates {
        // Balances and market values run parallel to the dates: the entry at a position belongs to
        // the date at that position.
        QList<orv::Decimal> balances;
        std::optional<orv::Decimal> rate;
        bool realEstate = false;
        std::optional<QList<orv::Decimal>> marketValues;
    };
    QList<AccountDates> columns;
    for (const auto& account : accounts) {
        if (isCancelled())
            return;
        if (!account)
            continue;
        AccountDates column;
        column.balances = balanceByDates(*account, dates);
        QStringList missingPairs;
        // Unpriced holdings take the account's cash out of the bars too, not only its securities.
        column.rate = m_unpricedHoldings.contains(account->uniqueID()) ? std::nullopt : accountValueRate(*account, currency, missingPairs);
        column.realEstate = account->accountClass() == ORVCAccountClassRealEstate;
        if (account->supportsSecurityLineItems())
            column.marketValues = portfolioValues.value(account->uniqueID());
        columns.append(std::move(column));
    }
    for (qsizetype position = 1; position < dates.size(); ++position) {
        // The totals start from zero for every bar, since balances and market values are standings
        // at a date and not changes over the period.
        orv::Decimal cashAsset, realEstateAsset, cashLiability, securityAsset, securityLiability;
        for (const auto& column : columns) {
            // An account without a rate is left out (the accounts' pass named it).
            if (!column.rate)
                continue;
            const orv::Decimal balance = column.balances.value(position).multiplying(*column.rate);
            // Real estate is tested first, so its balance lands in this total whatever its sign.
            // Other balances go by sign and keep it: -50 makes the cash liability 50 lower, so
            // liabilities are totals of zero or less.
            if (column.realEstate)
                realEstateAsset = realEstateAsset.adding(balance);
            else if (balance.sign() < 0)
                cashLiability = cashLiability.adding(balance);
            else
                cashAsset = cashAsset.adding(balance);
            // The balance is already counted at this point, so an account without market values
            // still contributes its cash.
            if (!column.marketValues || position >= column.marketValues->size())
                continue;
            const orv::Decimal marketValue = column.marketValues->at(position).multiplying(*column.rate);
            // Holdings are split by sign separately from the cash, so one account can add to cash
            // liability and to security assets in the same bar.
            if (marketValue.sign() > 0)
                securityAsset = securityAsset.adding(marketValue);
            else if (marketValue.sign() < 0)
                securityLiability = securityLiability.adding(marketValue);
        }
        if (isCancelled())
            return;
        if (const auto heard = consumer())
            heard->accountValueOperationProcessBarPeriod(this, cashAsset, realEstateAsset, cashLiability, securityAsset, securityLiability,
                                                         dates.at(position - 1), dates.at(position), comparison);
    }
}

void ORVAccountValueReportOperation::main()
{
    // With shared portfolios the run goes through them and takes its portfolios from there;
    // without them the base class runs the operation.
    if (!m_sharedPortfolios) {
        ORVCAccountingOperation::main();
        return;
    }
    m_sharedPortfolios->runOperation(*this, parentContext(), [this](const auto& context, orv::Error* error) {
        return performOperationWithAccountingContext(context, error);
    });
}

// Tells the consumer, in this order: main pass, comparison pass, end of the account data, main
// bars, comparison bars, finish. A cancel cuts the passes and bars short, but the calls that frame
// them are still sent. A null context ends the run before the first call.
QVariant ORVAccountValueReportOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                               orv::Error*)
{
    if (!context)
        return {};
    // Borrowed for the length of this call only; it is cleared again before the finish call.
    m_runContext = context.get();
    const auto currency = accountValueCurrency(*context, m_currencyID);
    const auto currencyInfo = currency ? currency->currencyInfo() : nullptr;
    // Without source accounts the list is empty: the passes name no account and the bars come out
    // as zeros.
    const ORVCAccountingReportAccountList accounts = m_sourceAccounts
        ? m_sourceAccounts->workingSourceAccountsForAccountingContext(*context, accountValueAccountsType)
        : ORVCAccountingReportAccountList();
    const Period period = reportPeriod(*context, accounts);
    // Keeps two cases apart: none when the report has no security configuration, an empty set when
    // it has one that yields no securities.
    std::optional<QSet<QString>> securityIDs;
    if (m_securityConfiguration) {
        securityIDs.emplace();
        for (const auto& security : m_securityConfiguration->workingSecuritiesForAccountingContext(*context))
            if (security)
                securityIDs->insert(security->uniqueID());
    }

    // Asks for the consumer anew at each call, so one that goes away during the run simply hears
    // nothing more.
    const auto heard = [this](const auto& call) {
        if (const auto listener = consumer())
            call(*listener);
    };
    heard([&](ORVAccountValueReportOperationConsumer& c) {
        c.accountValueOperationWillProcessAccountData(this, period.start, period.end, false, currencyInfo);
    });

    // Each portfolio is valued once, for the comparison bar dates followed by the main ones.
    PortfolioValues mainValues;
    PortfolioValues comparisonValues;
    // Both passes and both sets of bars read this map, so it starts empty and is complete before
    // the first of them.
    m_unpricedHoldings.clear();
    const QList<orv::Date> allDates = period.comparisonBarDates + period.barDates;
    for (const auto& account : accounts) {
        if (!account || !account->supportsSecurityLineItems())
            continue;
        const auto portfolio =
            m_sharedPortfolios ? m_sharedPortfolios->loadedPortfolio(account) : ORVCAccountingAccountPortfolio::makeWithAccount(account);
        // Such an account gets no entry in either map, which later reads as no market value; its
        // balance is still reported.
        if (!portfolio)
            continue;
        QStringList unpricedPairs;
        const auto values = orvcPortfolioValuesForDates(*portfolio, allDates, securityIDs, &unpricedPairs);
        // The pairs are gathered over all dates together, so a holding without a rate in one
        // period leaves the account out of the other period as well.
        if (!unpricedPairs.isEmpty())
            m_unpricedHoldings.insert(account->uniqueID(), unpricedPairs);
        // The comparison dates come first in the joint list. With two of them and three main
        // dates, values 0 and 1 go to the comparison and 2 to 4 to the main period.
        const qsizetype split = period.comparisonBarDates.size();
        mainValues.insert(account->uniqueID(), values ? std::optional(values->mid(split)) : std::nullopt);
        comparisonValues.insert(account->uniqueID(), values ? std::optional(values->first(split)) : std::nullopt);
    }

    processAccounts(accounts, period.end, mainValues, currency, false);
    heard([&](ORVAccountValueReportOperationConsumer& c) {
        // Sent without a comparison period too, with both dates none, and the pass after it still
        // reports the accounts' balances.
        c.accountValueOperationWillProcessAccountData(this, period.comparisonStart, period.comparisonEnd, true, currencyInfo);
    });
    processAccounts(accounts, period.comparisonEnd, comparisonValues, currency, true);
    heard([&](ORVAccountValueReportOperationConsumer& c) { c.accountValueOperationDidProcessAccountData(this, true); });

    if (!isCancelled())
        processBarGraphDataForDates(period.barDates, accounts, mainValues, currency, false);
    if (!isCancelled())
        processBarGraphDataForDates(period.comparisonBarDates, accounts, comparisonValues, currency, true);
    // Read once, so that the finish call and the returned value agree even if a cancel arrives in
    // between.
    const bool finished = !isCancelled();
    m_runContext = nullptr;
    heard([&](ORVAccountValueReportOperationConsumer& c) { c.accountValueOperationDidFinishProcessing(this, finished); });
    return finished ? QVariant(true) : QVariant();
}
