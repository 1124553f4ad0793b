/*
 * Walks securities, then accounts, holdings and lots, tells a consumer each step in order, and
 * works out rates of return from the dated cash flows met on the way. The operation settles
 * accounts, securities, period and report currency, then hands them to one SecurityDetailWalk per
 * run. Flows are gathered per holding in the account's currency, then passed up to the security in
 * the report currency and to the account's group as they are. Type, risk and account groups fill
 * across the whole walk, so their figures are published after the last security. Amounts lacking
 * an exchange rate travel as none, and a convertible flag keeps them out of the rates.
 */
#include "Reports/Public/ORVInvestmentSecurityDetailOperation.h"

#include "Reports/Public/ORVReportCurrencyConversion.h"
#include "Reports/Public/ORVReportSharedPortfolios.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingOrganization.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityItem.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingAccountPortfolio.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPrice.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "Accounting/Reports/Values/ORVCAccountingSecurityPriceItem_IntradayChange.h"
#include "Foundation/Amortization/ORVFAmortizationCalculator.h"
#include "Foundation/Amortization/ORVFAnnualIntervalCache.h"
#include "Foundation/Numbers/ORVFDecimalNumberHandler.h"

#include <QHash>
#include <map>

namespace {

// Investment reports read the accounts of value reports.
constexpr qint64 securityDetailAccountsType = 1;

using SecurityDetailAmount = ORVInvestmentAmount;

// The shared boundary between short and long term: the holding-period windows and
// isLongTermHolding both use it, so that they split at the same day.
orv::DateComponents securityDetailOneYearBack()
{
    orv::DateComponents components;
    components.year = -1;
    return components;
}

// Whether the date lies in [start, end); a missing bound does not exclude.
bool securityDetailInPeriod(const orv::Date& date, const std::optional<orv::Date>& start, const std::optional<orv::Date>& end)
{
    // The start belongs to the period and the end does not. With 1 January to 1 April, a date at 1
    // January 00:00 is in and one at 1 April 00:00 is out, so adjoining periods never count a flow
    // twice.
    return (!start || !(date < *start)) && (!end || date < *end);
}

// The short- and long-term holding-period windows around a day (acquired from a year before it,
// and before that), each day's worked out once a run: the sales of a day share them, as the lots
// at the period's end do.
class SecurityDetailHoldingPeriods {
public:
    // The two windows meet one year before the day: the short one has that as its start, the long
    // one has it as its end and no start.
    struct Windows {
        ORVCAccountingHoldingPeriodWindow shortTerm;
        ORVCAccountingHoldingPeriodWindow longTerm;
    };
    explicit SecurityDetailHoldingPeriods(const orv::Calendar& calendar) : m_calendar(calendar) {}

    // The key is the exact time in seconds, so two sales share an entry when their dates are the
    // same instant. The returned reference points into the hash and holds only until the next call
    // that inserts; copy the windows to keep them longer.
    const Windows& around(const orv::Date& date)
    {
        const double key = date.timeIntervalSinceReferenceDate();
        if (const auto found = m_windows.constFind(key); found != m_windows.cend())
            return *found;
        const std::optional<orv::DateComponents> oneYearBack = securityDetailOneYearBack();
        return *m_windows.insert(key,
                                 {ORVCAccountingHoldingPeriodWindow::around(date, std::nullopt, oneYearBack, &m_calendar),
                                  ORVCAccountingHoldingPeriodWindow::around(date, oneYearBack, std::nullopt, &m_calendar)});
    }

private:
    // Held by reference, so the calendar must outlive this object; the walk keeps its own calendar
    // member ahead of this one.
    const orv::Calendar& m_calendar;
    QHash<double, Windows> m_windows;
};

// A nil term makes the sum nil.
SecurityDetailAmount securityDetailAdd(const SecurityDetailAmount& total, const SecurityDetailAmount& amount)
{
    // None is sticky: once one sale's gain has no amount, the running total stays none for the
    // rest of the holding instead of showing a partial sum.
    if (!total || !amount)
        return std::nullopt;
    return total->adding(*amount);
}

// An account's amounts in the report currency: times the account's stored rate into it, rounded
// as the report currency rounds. Without a stored rate an amount is none (a zero needs no rate),
// never converted at 1; the pair is named in `missingPairs`.
class SecurityDetailConversion {
public:
    // When a currency is absent or both are the same, the constructor leaves early and the rate
    // keeps its initial one, so amounts pass unchanged and no pair is reported as missing.
    SecurityDetailConversion(const ORVCAccountingAccountBase& account, const std::shared_ptr<ORVCAccountingCurrency>& reportCurrency)
        : m_reportCurrency(reportCurrency)
    {
        const auto currency = account.currency();
        if (!currency || !reportCurrency || currency == reportCurrency)
            return;
        // The handler shares this list and notes in it the pair it finds no rate for, so the list
        // is copied out after the call.
        const auto pairs = std::make_shared<QStringList>();
        m_rate = ORVReportCurrencyConversion::exchangeRateHandler(pairs)(currency, reportCurrency, std::nullopt);
        m_missingPairs = *pairs;
    }
    // Order matters here: none stays none, then a missing rate is handled, then a rate of one
    // returns the amount without rounding it. At a rate of 1.5 an amount of 100 becomes 150;
    // without a rate 0 stays 0 and 100 becomes none.
    SecurityDetailAmount operator()(const SecurityDetailAmount& amount) const
    {
        if (!amount)
            return std::nullopt;
        if (!m_rate)
            return amount->isZero() ? SecurityDetailAmount(orv::Decimal()) : std::nullopt;
        if (*m_rate == orv::Decimal::one())
            return amount;
        const auto behavior = m_reportCurrency ? m_reportCurrency->behavior() : nullptr;
        return amount->multiplying(*m_rate, behavior.get());
    }
    // The flows in the report currency, so that holdings of accounts in other currencies can
    // join one series.
    ORVInvestmentCashFlows operator()(const ORVInvestmentCashFlows& flows) const
    {
        // Works on a copy, as the holding still needs its flows in the account's currency. The
        // side of a flow that is not set stays none. Without a rate the dates remain but non-zero
        // amounts are lost, which is why callers must also check hasRate.
        ORVInvestmentCashFlows converted = flows;
        for (auto& flow : converted) {
            flow.investedAmount = (*this)(flow.investedAmount);
            flow.returnAmount = (*this)(flow.returnAmount);
        }
        return converted;
    }
    bool hasRate() const { return m_rate.has_value(); }
    const QStringList& missingPairs() const { return m_missingPairs; }

private:
    std::shared_ptr<ORVCAccountingCurrency> m_reportCurrency;
    // Starting at one makes "no conversion needed" the default; only a failed lookup in the
    // constructor leaves this empty.
    std::optional<orv::Decimal> m_rate = orv::Decimal::one();
    QStringList m_missingPairs;
};

// Only primary accounts carry an organization; for other accounts, or a primary account without
// one, the name is empty.
QString securityDetailOrganizationName(const ORVCAccountingAccountBase& account)
{
    const auto primary = dynamic_cast<const ORVCAccountingPrimaryAccount*>(&account);
    const auto organization = primary ? primary->organization() : nullptr;
    return organization ? organization->name() : QString();
}

// A group's series (security type, risk type or account) and the reference date of its IRR.
struct SecurityDetailGroup {
    // Starts at the present and only ever moves back, so a group without openings keeps the moment
    // it was made as its reference date.
    orv::Date openPositionDate = orv::Date::now();
    ORVInvestmentCashFlows irrs;
    // False once a holding's flows could not be taken into the group's currency: the group then
    // has no rates of return rather than rates that leave the holding out.
    bool convertible = true;

    void movePositionDateBackTo(const orv::Date& date)
    {
        if (date < openPositionDate)
            openPositionDate = date;
    }
};

// Money paid in is expected to be negative: the return on investment divides by the negated sum of
// these amounts. None is allowed and counts as zero in the sums.
ORVInvestmentSecurityDetailIRRCalcItem securityDetailInvested(const orv::Date& date, const SecurityDetailAmount& amount)
{
    return {date, amount, std::nullopt};
}

// Money coming back is positive, the opposite sign of an investment, so that adding both sides of
// a series gives the gain.
ORVInvestmentSecurityDetailIRRCalcItem securityDetailReturned(const orv::Date& date, const SecurityDetailAmount& amount)
{
    return {date, std::nullopt, amount};
}

// The account's holding of the security, if any. The portfolio loads every holding at its first
// orderedSecurityItems; asked by security alone, an unloaded portfolio would take itself as loaded.
QList<ORVCAccountingPortfolioSecurityItemRef> securityDetailHoldingsOf(ORVCAccountingAccountPortfolio* portfolio,
                                                                       const ORVCAccountingSecurityRef& security)
{
    // Gives a list of one or no holdings, so the caller's loop covers a null portfolio and an
    // account without the security in the same way.
    const auto item = portfolio ? portfolio->securityItemForSecurity(security, false) : nullptr;
    return item ? QList<ORVCAccountingPortfolioSecurityItemRef>{item} : QList<ORVCAccountingPortfolioSecurityItemRef>();
}

// The pair ("EUR → USD") from the holding's security's currency to its account's when no stored
// rate joins them; empty when one does, or when none is needed.
QString securityDetailUnpricedPair(const ORVCAccountingPortfolioSecurityItem& item)
{
    // A missing security, account or currency counts as "no rate needed", just like equal
    // currencies, and leaves the holding priced.
    const auto from = item.security() ? item.security()->currency() : nullptr;
    const auto to = item.account() ? item.account()->currency() : nullptr;
    if (!from || !to || from == to)
        return {};
    const auto pairs = std::make_shared<QStringList>();
    return ORVReportCurrencyConversion::exchangeRateHandler(pairs)(from, to, std::nullopt) ? QString() : pairs->value(0);
}

// The report's period: start and end (excluded), or across the whole history up to the start of tomorrow.
struct SecurityDetailPeriod {
    // Set whenever wholeHistory is false, and none whenever it is true. Code that reads the start
    // without a check relies on this pairing.
    std::optional<orv::Date> start;
    orv::Date end;
    bool wholeHistory = false;

    static SecurityDetailPeriod of(const QList<orv::Date>& dates, const orv::Calendar& calendar)
    {
        // The first and last of the given dates bound the period; an empty list means the whole
        // history.
        if (!dates.isEmpty())
            return {dates.first(), dates.last(), false};
        // On 10 March at 15:00 the end becomes 11 March 00:00, so holdings are valued with today's
        // activity in them. If the calendar cannot add the day, the end falls back to the start of
        // today.
        const orv::Date today = calendar.startOfDay(calendar.now());
        return {std::nullopt, calendar.dateByAddingUnit(orv::CalendarUnitDay, 1, today).value_or(today), true};
    }
    // Across the whole history every date counts, even one after the end. No lot is then treated
    // as bought outside the period, and no opening position is built.
    bool contains(const orv::Date& date) const { return wholeHistory || securityDetailInPeriod(date, start, end); }
};

// What the walk knows of the security it is in, across its accounts.
struct SecurityDetailSecurityState {
    // A reference to the caller's list element, and the two groups below are references into the
    // walk's maps; this state lives for one walkSecurity call only.
    const ORVCAccountingSecurityRef& security;
    QString securityID;
    std::shared_ptr<ORVCAccountingSecurityPrice> startPrice;
    SecurityDetailAmount currentPrice;
    SecurityDetailGroup& typeGroup;
    SecurityDetailGroup& riskGroup;
    // Moves back to the earliest opening among the accounts' lots and becomes the reference date
    // of the security's rate of return across accounts.
    orv::Date openDate = orv::Date::now();
    ORVInvestmentCashFlows flows{};
    // Turns false for good once one holding lacks a rate, either from the security into the
    // account's currency or from there into the report currency.
    bool convertible = true;
};

// ... of the account it is in for that security.
struct SecurityDetailAccountState {
    // Made anew for each pair of security and account, so the realised totals below start at zero
    // for each security, while the group behind the reference goes on growing across securities.
    QString accountID;
    SecurityDetailGroup& group;
    SecurityDetailConversion convert;
    // Both totals are in the report currency: each sale's gain is converted before it is added.
    SecurityDetailAmount realizedShort = orv::Decimal();
    SecurityDetailAmount realizedLong = orv::Decimal();
};

// ... of the account's holding of the security.
struct SecurityDetailHoldingState {
    const ORVCAccountingPortfolioSecurityItem& item;
    // Prices and holding values are in the security's currency, the lots' money in the account's:
    // the holding's figures take prices into the account's currency first.
    SecurityDetailAmount accountCurrentPrice;
    // False when the security's currency has no stored rate into the account's: its prices and
    // values have no amount in the account's currency (never converted at 1).
    bool priced = true;
    // Stays none until a lot from outside the period is met. Being set, even to zero shares, is
    // what makes finishHolding report a position at the period start.
    SecurityDetailAmount beginningShares{};
    SecurityDetailAmount beginningCost{};
    ORVInvestmentCashFlows flows{};
};

// One run's walk over securities, their accounts, holdings and lots, telling the consumer each
// step in order and gathering the series of the performance groups. It stops going deeper once
// the operation is cancelled.
class SecurityDetailWalk {
public:
    // Members initialise in the order they are declared, and several here read m_calendar,
    // m_period or m_heard, so those must stay declared ahead of them. For an end of 1 April 00:00,
    // the last day is found by stepping back 60 seconds to 31 March 23:59 and taking the start of
    // that day; the price date is one calendar day before the end, also 31 March.
    SecurityDetailWalk(ORVInvestmentSecurityDetailOperation& operation, std::shared_ptr<ORVInvestmentSecurityDetailOperationConsumer> heard,
                       ORVCAccountingContext& context, const SecurityDetailPeriod& period,
                       std::shared_ptr<ORVCAccountingCurrency> reportCurrency, std::shared_ptr<ORVReportSharedPortfolios> sharedPortfolios)
        : m_operation(operation), m_heard(std::move(heard)), m_context(context), m_calendar(context.contextCalendar()), m_period(period),
          m_lastDay(m_calendar.startOfDay(orv::Date(period.end.timeIntervalSinceReferenceDate() - 60.0))),
          m_priceDate(m_calendar.dateByAddingUnit(orv::CalendarUnitDay, -1, period.end).value_or(period.end)),
          m_reportCurrency(std::move(reportCurrency)), m_sharedPortfolios(std::move(sharedPortfolios)), m_years(m_calendar),
          m_holdingPeriods(m_calendar), m_endWindows(m_holdingPeriods.around(period.end)),
          m_takesPerformance(m_heard && m_heard->securityDetailOperationTakesPerformanceMetrics()),
          m_securities(ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(context))
    {
    }

    // False once the operation is cancelled: no further security is walked.
    bool walkSecurity(const ORVCAccountingSecurityRef& security, const ORVCAccountingReportAccountList& accounts)
    {
        // The identifier is the key for the price history and goes with every call about this
        // security, so the consumer can match them up.
        const QString securityID = security->uniqueID();
        const auto history = m_securities ? m_securities->findSecurityPriceItemForId(securityID, false) : nullptr;
        if (cancelled())
            return false;
        // Looking up the type and risk with the index operator creates their groups on first use,
        // so a security that nobody holds still gives its type and risk a group to publish.
        SecurityDetailSecurityState state{security,
                                          securityID,
                                          nullptr,
                                          std::nullopt,
                                          m_typeGroups[security->securityType()],
                                          m_riskGroups[security->securityRiskType()]};
        SecurityDetailAmount priceChange;
        // The last close before the period begins: the price the value at the start is read at
        // (a holding's value on a day is its shares at the close of the day before).
        if (history && m_period.start)
            state.startPrice = history->securityPriceForDate(
                m_calendar.dateByAddingUnit(orv::CalendarUnitDay, -1, *m_period.start).value_or(*m_period.start), false);
        // Without a price history both the current price and the change stay none. The change is
        // passed on only when the price is of the day asked for; otherwise an older move would
        // look like the latest one, while the price itself is still used.
        if (history) {
            SecurityDetailAmount previousClose;
            bool matchesDate = false;
            const SecurityDetailAmount change =
                orvcSecurityPriceDailyChange(*history, &previousClose, &state.currentPrice, m_period.end, &matchesDate);
            if (matchesDate)
                priceChange = change;
        }
        if (m_heard)
            m_heard->securityDetailOperationBeginSecurity(&m_operation, security->name(), security->symbol(), securityID,
                                                          state.currentPrice, priceChange, m_priceDate);
        // The security is announced even when no account qualifies. Accounts that cannot hold
        // security line items are left out without a call to the consumer.
        for (const auto& account : accounts)
            if (account && account->supportsSecurityLineItems())
                walkAccount(state, account);
        // The security across its accounts, and its type's and risk's series.
        state.typeGroup.irrs += state.flows;
        // The type and risk groups mix accounts of different currencies, so they take the flows
        // already converted into the report currency.
        state.riskGroup.irrs += state.flows;
        // One holding without a rate withholds the figures of the whole type and risk, since a
        // rate of return over the remaining flows would look complete while leaving money out.
        state.typeGroup.convertible = state.typeGroup.convertible && state.convertible;
        state.riskGroup.convertible = state.riskGroup.convertible && state.convertible;
        // True only when there is a consumer, so the call below needs no further check. With no
        // amounts at all the rate of return is asked for as zero, as when no account holds the
        // security.
        if (m_takesPerformance) {
            SecurityDetailGroup acrossAccounts{state.openDate, state.flows, state.convertible};
            const auto [roi, irr] = groupFigures(acrossAccounts, true);
            m_heard->securityDetailOperationProcessAcrossAccountsPerformanceMetrics(&m_operation, securityID, roi, irr);
        }
        // True is also returned after a cancellation among the accounts; the next call sees it
        // before it announces another security.
        return true;
    }

    // The groups: types, then risks, then accounts; each loop stops once the operation is cancelled.
    void publishGroupFigures()
    {
        // The map is sorted, so types come in ascending order of their number, whatever order the
        // securities were walked in; risks below do the same.
        for (const auto& [type, group] : m_typeGroups) {
            if (m_takesPerformance) {
                const auto [roi, irr] = groupFigures(group);
                m_heard->securityDetailOperationProcessPerformanceMetricsForSecurityType(&m_operation, type, roi, irr);
            }
            // Checked after the group's figures are sent, and the break leaves this loop alone: a
            // cancelled run goes on to the risks and the accounts and stops in each after its
            // first group.
            if (cancelled())
                break;
        }
        for (const auto& [risk, group] : m_riskGroups) {
            if (m_takesPerformance) {
                const auto [roi, irr] = groupFigures(group);
                m_heard->securityDetailOperationProcessPerformanceMetricsForSecurityRisk(&m_operation, risk, roi, irr);
            }
            if (cancelled())
                break;
        }
        // Goes by the order in which the walk first met the accounts, as the map itself is sorted
        // by identifier. Every identifier in the list has a group, because walkAccount adds both
        // together.
        for (const auto& accountID : m_accountGroupOrder) {
            if (m_takesPerformance) {
                const auto [roi, irr] = groupFigures(m_accountGroups.at(accountID));
                m_heard->securityDetailOperationProcessPerformanceMetricsForAccount(&m_operation, accountID, roi, irr);
            }
            if (cancelled())
                break;
        }
    }

private:
    bool cancelled() const { return m_operation.isCancelled(); }

    // Gives the return on investment first and the rate of return second. The first has a value
    // for any convertible group; the second can still be none when no rate is found.
    std::pair<SecurityDetailAmount, SecurityDetailAmount> groupFigures(const SecurityDetailGroup& group, bool zeroWithoutAmounts = false)
    {
        using Operation = ORVInvestmentSecurityDetailOperation;
        if (!group.convertible)
            return {std::nullopt, std::nullopt};
        return {SecurityDetailAmount(Operation::roiForInvestmentSecurityDetailIRRCalcItems(group.irrs)),
                Operation::boundedIRR(Operation::irrForInvestmentSecurityDetailIRRCalcItems(group.irrs, group.openPositionDate, m_years,
                                                                                            zeroWithoutAmounts))};
    }

    // Every opening moves the reference dates of the security and its groups back.
    static void movePositionDatesBackTo(SecurityDetailSecurityState& security, SecurityDetailAccountState& account, const orv::Date& date)
    {
        // The same date moves four references: the security's own and those of its type, its risk
        // and its account. Each keeps the earliest date it has seen.
        if (date < security.openDate)
            security.openDate = date;
        security.typeGroup.movePositionDateBackTo(date);
        security.riskGroup.movePositionDateBackTo(date);
        account.group.movePositionDateBackTo(date);
    }

    // The account's portfolio, loaded once a run (or lent by the report's shared portfolios).
    std::shared_ptr<ORVCAccountingAccountPortfolio> portfolioOf(const std::shared_ptr<ORVCAccountingAccountBase>& account)
    {
        // The reference is to the hash entry itself, so assigning to it stores the portfolio for
        // the securities that follow. An entry that stayed null is tried again at the next
        // security.
        auto& portfolio = m_portfolios[account->uniqueId()];
        if (!portfolio && m_sharedPortfolios) {
            portfolio = m_sharedPortfolios->loadedPortfolio(account);
        } else if (!portfolio) {
            portfolio = ORVCAccountingAccountPortfolio::makeWithAccount(account);
            // Called for its effect, not its result: it loads the holdings that
            // securityDetailHoldingsOf then looks up by security.
            if (portfolio)
                portfolio->orderedSecurityItems();
        }
        return portfolio;
    }

    void walkAccount(SecurityDetailSecurityState& security, const std::shared_ptr<ORVCAccountingAccountBase>& account)
    {
        const QString accountID = account->uniqueId();
        // An account comes by once per security; the check against the map keeps its identifier
        // from entering the order list twice, which would publish its figures twice.
        if (!m_accountGroups.count(accountID))
            m_accountGroupOrder.append(accountID);
        // The conversion is worked out here once and shared by all lots, sales and incomes of this
        // holding, so they are all converted at one rate.
        SecurityDetailAccountState state{accountID, m_accountGroups[accountID], SecurityDetailConversion(*account, m_reportCurrency)};
        if (m_heard)
            m_heard->securityDetailOperationBeginAccount(&m_operation, account->name(), securityDetailOrganizationName(*account), accountID,
                                                         security.securityID, m_period.end);
        const auto portfolio = portfolioOf(account);
        for (const auto& item : securityDetailHoldingsOf(portfolio.get(), security.security)) {
            if (!item || item->security() != security.security)
                continue;
            // A cancelled holding ends the loop, and nothing more is told about this account.
            if (cancelled() || !walkHolding(security, state, *item))
                break;
        }
    }

    // False when the operation was cancelled among the holding's lots.
    bool walkHolding(SecurityDetailSecurityState& security, SecurityDetailAccountState& account,
                     const ORVCAccountingPortfolioSecurityItem& item)
    {
        const ORVCAccountingSecurity& held = *security.security;
        if (m_heard)
            m_heard->securityDetailOperationBeginHolding(&m_operation, held.name(), held.symbol(), security.securityID, held.securityType(),
                                                         held.securityRiskType(), account.accountID);
        // The current price is taken into the account's currency up front, because the unrealised
        // gains of the lots and of the holding are measured against cost in that currency.
        SecurityDetailHoldingState holding{item, item.accountPriceOfSecurityPrice(security.currentPrice)};
        // Up to two pairs can be missing. For a USD security in a EUR account and a GBP report,
        // the account's pair into GBP comes first and the security's pair into EUR second.
        QStringList missingPairs = account.convert.missingPairs();
        if (const QString pair = securityDetailUnpricedPair(item); !pair.isEmpty()) {
            // The price is cleared as well as the flag, so that gains computed from it cannot use
            // a figure in the wrong currency.
            holding.priced = false;
            holding.accountCurrentPrice = std::nullopt;
            missingPairs.append(pair);
        }
        // Sent once per holding and before any lot, so the consumer knows the reason by the time
        // amounts arrive as none.
        if (!missingPairs.isEmpty() && m_heard)
            m_heard->securityDetailOperationMissingExchangeRates(&m_operation, security.securityID, account.accountID, missingPairs);
        for (const auto& lot : item.lots()) {
            if (!lot || cancelled())
                break;
            walkLot(security, account, holding, *lot);
        }
        // After a cancellation the holding's lots may be incomplete, so no end value is reported
        // and none of its flows reach the security or the groups.
        if (cancelled())
            return false;
        finishHolding(security, account, holding);
        return true;
    }

    void walkLot(SecurityDetailSecurityState& security, SecurityDetailAccountState& account, SecurityDetailHoldingState& holding,
                 ORVCAccountingPortfolioSecurityLot& lot)
    {
        const orv::Date purchaseDate = lot.purchaseDate();
        // Decides between two readings of the lot: bought in the period, it enters at its
        // purchase; otherwise it enters as a position already held at the period start. A lot
        // bought on the end date or later also takes the second way.
        const bool lotInPeriod = m_period.contains(purchaseDate);
        SecurityDetailAmount purchasedShares;
        SecurityDetailAmount adjustedShares;
        SecurityDetailAmount sharePrice;
        SecurityDetailAmount invested;
        orv::Date adjustedPurchaseDate = purchaseDate;
        if (lotInPeriod) {
            // Two share counts are told apart: the shares as bought, and those shares adjusted up
            // to the period end.
            purchasedShares = lot.numberOfPurchasedShares();
            adjustedShares = lot.adjustedPurchasedSharesOnDate(m_period.end, false);
            invested = lot.costBasisOnDate(purchaseDate, true);
            sharePrice = lot.pricePerShare();
            holding.flows.append(securityDetailInvested(purchaseDate, invested));
            movePositionDatesBackTo(security, account, purchaseDate);
        } else {
            // The lot is read as of the period start, not its purchase. The start is set here,
            // since a whole-history period contains every date and never gets to this branch.
            invested = lot.costBasisOnDate(m_period.start, false);
            purchasedShares = lot.numberOfSharesOnDate(m_period.start, false);
            adjustedShares = purchasedShares;
            adjustedPurchaseDate = m_period.start.value_or(purchaseDate);
            // Sums over the holding's earlier lots: 10 shares and then 5 give 15. The first such
            // lot turns none into a number, which later triggers the report of the opening
            // position.
            holding.beginningShares = holding.beginningShares.value_or(orv::Decimal()).adding(*purchasedShares);
            holding.beginningCost = holding.beginningCost.value_or(orv::Decimal()).adding(*invested);
            // Its opening value: the shares at the start price.
            const SecurityDetailAmount startClose = holding.priced
                ? holding.item.accountPriceOfSecurityPrice(security.startPrice ? security.startPrice->closePrice() : std::nullopt)
                : std::nullopt;
            // With a close of 20 in the account's currency, a multiplier of 1 and 10 shares, the
            // opening value is -200, negative like money paid in on the first day. Without a close
            // or a rate it stays none.
            SecurityDetailAmount openingValue;
            if (startClose)
                openingValue = startClose->multiplying(holding.item.perSharePriceMultiplier()).multiplying(*purchasedShares).negated();
            // The flow is added even when its value is none: it then counts as zero, and its date
            // still takes its place in the series.
            holding.flows.append(securityDetailInvested(adjustedPurchaseDate, openingValue));
            movePositionDatesBackTo(security, account, adjustedPurchaseDate);
        }
        if (m_heard)
            m_heard->securityDetailOperationProcessOpenLot(&m_operation, security.securityID, account.accountID, lot.lineItemKey(),
                                                           purchaseDate, adjustedPurchaseDate, purchasedShares, adjustedShares, sharePrice,
                                                           account.convert(invested), !lotInPeriod);
        // The lot's events must come between its opening and its end, as the consumer is told them
        // in that order. A cancellation among them also drops the end of the lot.
        walkLotEvents(security, account, holding, lot);
        if (cancelled())
            return;
        // Shares, cost and gains are measured at the excluded end but dated the last day inside
        // the period. Gains are none when the holding has no price in the account's currency.
        if (m_heard)
            m_heard->securityDetailOperationProcessEndLot(
                &m_operation, security.securityID, account.accountID, m_lastDay, lot.numberOfSharesOnDate(m_period.end, false),
                account.convert(lot.costBasisOnDate(m_period.end, false)),
                account.convert(lot.unrealizedCapitalGainsBeforeDate(m_period.end, holding.accountCurrentPrice, m_endWindows.shortTerm)),
                account.convert(lot.unrealizedCapitalGainsBeforeDate(m_period.end, holding.accountCurrentPrice, m_endWindows.longTerm)));
    }

    // The lot's sales, splits and returns of capital in the period.
    void walkLotEvents(SecurityDetailSecurityState& security, SecurityDetailAccountState& account, SecurityDetailHoldingState& holding,
                       ORVCAccountingPortfolioSecurityLot& lot)
    {
        const orv::Date purchaseDate = lot.purchaseDate();
        // The cast yields null for an item that is not a sale, and such an item is skipped like a
        // sale outside the period.
        for (const auto& lotItem : lot.sales()) {
            const auto sale = std::dynamic_pointer_cast<ORVCAccountingPortfolioSecurityLotSale>(lotItem);
            if (cancelled())
                break;
            if (!sale || !m_period.contains(sale->saleDate()))
                continue;
            // A reference into the cache of windows, valid for this pass of the loop because the
            // next lookup happens in the next pass.
            const auto& saleWindows = m_holdingPeriods.around(sale->saleDate());
            // The holding period is counted from the lot's real purchase date, not the adjusted
            // one, so a lot held since before the period can still have a long-term gain.
            const SecurityDetailAmount shortGain =
                account.convert(lot.realizedCapitalGainForSale(*sale, purchaseDate, m_period.end, saleWindows.shortTerm));
            const SecurityDetailAmount longGain =
                account.convert(lot.realizedCapitalGainForSale(*sale, purchaseDate, m_period.end, saleWindows.longTerm));
            // The series takes the net proceeds in the account's currency, while the consumer
            // below is given the gross proceeds in the report currency. The two can differ, so one
            // cannot stand in for the other.
            holding.flows.append(securityDetailReturned(sale->saleDate(), sale->netProceeds()));
            account.realizedShort = securityDetailAdd(account.realizedShort, shortGain);
            account.realizedLong = securityDetailAdd(account.realizedLong, longGain);
            if (m_heard)
                m_heard->securityDetailOperationProcessSale(
                    &m_operation, security.securityID, account.accountID, sale->lineItemKey(), sale->saleDate(), sale->numberOfSoldShares(),
                    sale->pricePerShare(), account.convert(sale->costBasis()), account.convert(sale->grossProceeds()), shortGain, longGain);
        }
        // Splits change the number of shares but move no money, so they add no flow to the series.
        for (const auto& lotItem : lot.splits()) {
            const auto split = std::dynamic_pointer_cast<ORVCAccountingPortfolioSecurityLotSplit>(lotItem);
            if (cancelled())
                break;
            if (split && m_period.contains(split->splitDate()) && m_heard)
                m_heard->securityDetailOperationProcessSplit(&m_operation, security.securityID, account.accountID, split->lineItemKey(),
                                                             split->splitDate(), split->shareAdjustment());
        }
        for (const auto& lotItem : lot.returnOfCapitalItems()) {
            const auto returned = std::dynamic_pointer_cast<ORVCAccountingPortfolioSecurityLotReturnOfCapital>(lotItem);
            if (cancelled())
                break;
            if (!returned || !m_period.contains(returned->returnOfCapitalDate()))
                continue;
            // Returned capital counts as money back in the series, just like sale proceeds. The
            // consumer gets no share count with it, as the holding keeps its shares.
            holding.flows.append(securityDetailReturned(returned->returnOfCapitalDate(), returned->capitalReturned()));
            if (m_heard)
                m_heard->securityDetailOperationProcessReturnOfCapital(&m_operation, security.securityID, account.accountID,
                                                                       returned->lineItemKey(), returned->returnOfCapitalDate(),
                                                                       std::nullopt, account.convert(returned->capitalReturned()));
        }
    }

    // The holding's incomes in the period, then its market position at the start and its value and
    // rates of return at the end.
    void finishHolding(SecurityDetailSecurityState& security, SecurityDetailAccountState& account, SecurityDetailHoldingState& holding)
    {
        const ORVCAccountingPortfolioSecurityItem& item = holding.item;
        // Incomes belong to the holding and not to a lot, so they are read once, after all lots.
        // Counting them as money returned makes the rates of return include them.
        for (const auto& income : item.incomes()) {
            if (cancelled())
                break;
            if (!income || !m_period.contains(income->incomeDate()))
                continue;
            holding.flows.append(securityDetailReturned(income->incomeDate(), income->incomeAmount()));
            if (m_heard)
                m_heard->securityDetailOperationProcessIncome(&m_operation, security.securityID, account.accountID, income->lineItemKey(),
                                                              income->incomeDate(), account.convert(income->incomeAmount()),
                                                              income->incomeType(), income->distributionType());
        }
        const SecurityDetailAmount unrealizedShort =
            item.unrealizedCapitalGainsBeforeDate(m_period.end, holding.accountCurrentPrice, m_endWindows.shortTerm);
        const SecurityDetailAmount unrealizedLong =
            item.unrealizedCapitalGainsBeforeDate(m_period.end, holding.accountCurrentPrice, m_endWindows.longTerm);
        const orv::Decimal costBasis = item.costBasisOnDate(m_period.end, false);
        // The value is read at the excluded end but enters the series on the day before, the price
        // date. For an end of 1 April the flow is dated 31 March.
        const SecurityDetailAmount holdingValue = accountValueOf(holding, item.holdingValueForDate(m_period.end));
        // Treats the holding as if it were sold at the end for its value. This flow is added
        // unconditionally, so the series is never empty and taking its first date below is valid.
        holding.flows.append(securityDetailReturned(m_priceDate, holdingValue));
        // A holding valued without a rate has no rates of return; the flows of an account without
        // a rate into the report currency do not join the report's series.
        SecurityDetailGroup own{holding.flows.first().date, holding.flows, holding.priced};
        // The holding's own rates use its flows in the account's currency, so a missing rate into
        // the report currency does not withhold them; only a missing price rate does.
        const auto [roi, irr] = groupFigures(own, true);
        security.flows += account.convert(holding.flows);
        // Two rates are needed for the report's series: the security's into the account's currency
        // and the account's into the report's. Either one missing is enough to turn the flag off.
        security.convertible = security.convertible && holding.priced && account.convert.hasRate();
        // An account has one currency, so its group takes the flows unconverted and needs no rate
        // into the report currency.
        account.group.irrs += holding.flows;
        account.group.convertible = account.group.convertible && holding.priced;
        // Opening shares are set only by lots outside the period, which cannot occur across the
        // whole history, so the start read here is present. This comes after the lots, since their
        // loop adds up the opening shares and cost.
        if (holding.beginningShares && m_heard)
            m_heard->securityDetailOperationProcessBeginningMarketPosition(
                &m_operation, security.securityID, account.accountID, *m_period.start, account.convert(holding.beginningCost),
                holding.beginningShares, account.convert(accountValueOf(holding, item.holdingValueForDate(*m_period.start))));
        // The realised totals are passed as they are, having been converted sale by sale;
        // converting them again would apply the rate twice. The two rates of return are ratios and
        // take no currency.
        if (m_heard)
            m_heard->securityDetailOperationProcessEndMarketValue(
                &m_operation, security.securityID, account.accountID, m_priceDate, account.convert(holdingValue),
                account.convert(costBasis), account.realizedShort, account.realizedLong, account.convert(unrealizedShort),
                account.convert(unrealizedLong), roi, irr);
    }

    // A value of the holding's security in the account's currency; none without a rate (a zero
    // needs none).
    static SecurityDetailAmount accountValueOf(const SecurityDetailHoldingState& holding, const orv::Decimal& value)
    {
        // A holding sold out by the date has a value of zero, which is the same in any currency,
        // so it is reported as zero even without a rate.
        if (!holding.priced)
            return value.isZero() ? SecurityDetailAmount(orv::Decimal()) : std::nullopt;
        return holding.item.accountValueOfHoldingValue(value);
    }

    ORVInvestmentSecurityDetailOperation& m_operation;
    const std::shared_ptr<ORVInvestmentSecurityDetailOperationConsumer> m_heard;
    ORVCAccountingContext& m_context;
    // The walk's own copy; the year cache and the holding-period windows below are built on it, so
    // it has to be declared before them and destroyed after them.
    const orv::Calendar m_calendar;
    const SecurityDetailPeriod m_period;
    const orv::Date m_lastDay;
    const orv::Date m_priceDate;
    const std::shared_ptr<ORVCAccountingCurrency> m_reportCurrency;
    const std::shared_ptr<ORVReportSharedPortfolios> m_sharedPortfolios;
    // The rates of return of the run count their years through one cache: the holdings' flows
    // share their days.
    ORVFAnnualIntervalCache m_years;
    SecurityDetailHoldingPeriods m_holdingPeriods;
    // A copy and not a reference, because the cache it comes from grows with each new sale date
    // and may move its entries.
    const SecurityDetailHoldingPeriods::Windows m_endWindows;
    // Asked of the consumer once, when the walk is made; a later change of its answer has no
    // effect on this run.
    const bool m_takesPerformance;
    const std::shared_ptr<ORVCAccountingSecuritiesContextExtension> m_securities;
    // Performance groups (std::map: their records are held by reference while the walk adds more).
    std::map<qint64, SecurityDetailGroup> m_typeGroups;
    std::map<qint64, SecurityDetailGroup> m_riskGroups;
    std::map<QString, SecurityDetailGroup> m_accountGroups;
    // Holds the accounts in the order they were first walked, which the sorted map above cannot
    // give.
    QStringList m_accountGroupOrder;
    // Keyed by account, as the walk returns to the same accounts for every security and would
    // otherwise load the portfolio each time.
    QHash<QString, std::shared_ptr<ORVCAccountingAccountPortfolio>> m_portfolios;
};

} // namespace

// Defined here and not in the header, so classes that consume the calls share this one definition.
ORVInvestmentSecurityDetailOperationConsumer::~ORVInvestmentSecurityDetailOperationConsumer() = default;

// The gain divided by what was put in. With -1000 invested and 1100 returned it is (1100 - 1000) /
// 1000 = 0.1. Timing plays no part, amounts that are none count as zero, and a series with nothing
// invested gives zero instead of dividing by it.
orv::Decimal ORVInvestmentSecurityDetailOperation::roiForInvestmentSecurityDetailIRRCalcItems(const ORVInvestmentCashFlows& items)
{
    orv::Decimal invested;
    orv::Decimal returned;
    for (const auto& item : items) {
        invested = invested.adding(item.investedAmount.value_or(orv::Decimal()));
        returned = returned.adding(item.returnAmount.value_or(orv::Decimal()));
    }
    if (invested.isZero())
        return orv::Decimal();
    return returned.adding(invested).dividing(invested.negated());
}

ORVInvestmentAmount ORVInvestmentSecurityDetailOperation::irrForInvestmentSecurityDetailIRRCalcItems(const ORVInvestmentCashFlows& items,
                                                                                                     const orv::Date& referenceDate,
                                                                                                     const orv::Calendar& calendar,
                                                                                                     bool zeroWithoutAmounts)
{
    // A cache for this call alone; callers with many series should use the overload below and pass
    // one cache to all of them.
    ORVFAnnualIntervalCache years(calendar);
    return irrForInvestmentSecurityDetailIRRCalcItems(items, referenceDate, years, zeroWithoutAmounts);
}

ORVInvestmentAmount ORVInvestmentSecurityDetailOperation::irrForInvestmentSecurityDetailIRRCalcItems(const ORVInvestmentCashFlows& items,
                                                                                                     const orv::Date& referenceDate,
                                                                                                     ORVFAnnualIntervalCache& years,
                                                                                                     bool zeroWithoutAmounts)
{
    bool anyAmount = false;
    // The calculator takes a list of variants, so it is given the positions 0, 1, 2 and so on, and
    // the callback finds the flow at each position.
    QVariantList dataset;
    dataset.reserve(items.size());
    for (qsizetype index = 0; index < items.size(); ++index)
        dataset.append(index);
    const ORVInvestmentAmount irr =
        ORVFAmortizationCalculator::internalRateOfReturnForDataset(dataset, {}, [&](const QVariant& element, qsizetype, bool*) {
            const auto& item = items.at(element.toLongLong());
            // One side of a flow is set, so the sum is simply that amount; a flow with neither
            // side set counts as zero.
            const orv::Decimal amount = item.investedAmount.value_or(orv::Decimal()).adding(item.returnAmount.value_or(orv::Decimal()));
            // Noted while the calculator reads the flows, so the flag has its meaning only after
            // that call has returned.
            anyAmount = anyAmount || !amount.isZero();
            // Each flow is placed by its distance in years from the reference date. With -1000 at
            // 0 and 1100 at 1, the rate that balances them is 0.1.
            return ORVFCashFlowPoint{years.between(referenceDate, item.date), amount.toDouble()};
        });
    // Tells "nothing happened" from "no rate could be found": with the flag set, a series without
    // any non-zero amount gives zero, while a series with amounts keeps the calculator's answer,
    // which may be none.
    if (zeroWithoutAmounts && !anyAmount)
        return orv::Decimal();
    return irr;
}

// A rate outside the limits becomes zero and is not clamped to the nearest limit. None stays none,
// so the consumer can tell the two apart, and a rate exactly on a limit is kept.
ORVInvestmentAmount ORVInvestmentSecurityDetailOperation::boundedIRR(const ORVInvestmentAmount& irr)
{
    if (!irr)
        return irr;
    const double value = irr->toDouble();
    if (value > maxIRR() || value < minIRR())
        return orv::Decimal();
    return irr;
}

// Without a date configuration both date members are null, which makes the run cover the whole
// history. The consumer is held weakly, so the operation does not keep it alive while waiting to
// run.
ORVInvestmentSecurityDetailOperation::ORVInvestmentSecurityDetailOperation(
    const AccountConfiguration& sourceAccounts, const SecurityConfiguration& securityConfiguration,
    const ORVCAccountingReportDatePeriodConfigurationProtocol* dateConfiguration, QString currencyID,
    std::weak_ptr<ORVInvestmentSecurityDetailOperationConsumer> consumer)
    : ORVCAccountingOperation(QStringLiteral("ORVInvestmentSecurityDetailOperation")),
      m_sourceAccounts(orvcCopyReportConfiguration(sourceAccounts)),
      m_securityConfiguration(orvcCopyReportConfiguration(securityConfiguration)),
      m_reportDateRange(dateConfiguration ? orvcCopyReportConfiguration(dateConfiguration->reportDateRange()) : nullptr),
      m_datePeriodIndex(dateConfiguration ? orvcCopyReportConfiguration(dateConfiguration->datePeriodIndexConfiguration()) : nullptr),
      m_currencyID(std::move(currencyID)), m_consumer(std::move(consumer))
{
}

bool ORVInvestmentSecurityDetailOperation::isLongTermHolding(const orv::Date& purchaseDate, const orv::Date& saleDate,
                                                             const orv::Calendar& calendar)
{
    // The window ends one year before the sale and has no start. For a sale on 10 June 2024, a
    // purchase on 1 March 2023 is long term and one on 1 January 2024 is not.
    return ORVCAccountingHoldingPeriodWindow::around(saleDate, securityDetailOneYearBack(), std::nullopt, &calendar).contains(purchaseDate);
}

void ORVInvestmentSecurityDetailOperation::main()
{
    // Without shared portfolios the base class runs the operation, and the walk then loads its own
    // portfolios.
    if (!m_sharedPortfolios) {
        ORVCAccountingOperation::main();
        return;
    }
    // The same calculation runs either way; here the shared portfolios supply the context it works
    // on, and the walk borrows their portfolios instead of loading its own.
    m_sharedPortfolios->runOperation(*this, parentContext(), [this](const auto& context, orv::Error* error) {
        return performOperationWithAccountingContext(context, error);
    });
}

QVariant ORVInvestmentSecurityDetailOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                                     orv::Error*)
{
    // Taken once for the whole run, so the consumer stays alive until the last call, and a
    // consumer already gone means every call is skipped.
    const auto heard = consumer();
    // Every way out goes through this, so a consumer that waits for the end is told even when
    // there was no context to work on and no start was announced. The state is read once, so the
    // consumer and the caller get the same answer.
    const auto finish = [this, &heard] {
        const bool finished = !isCancelled();
        if (heard)
            heard->securityDetailOperationDidFinishProcessing(this, finished);
        return QVariant(finished);
    };
    if (!context)
        return finish();
    const orv::Calendar calendar = context->contextCalendar();
    // Without an account configuration the list is empty: securities are still announced with
    // their prices, but no account or holding follows.
    const ORVCAccountingReportAccountList accounts = m_sourceAccounts
        ? m_sourceAccounts->workingSourceAccountsForAccountingContext(*context, securityDetailAccountsType)
        : ORVCAccountingReportAccountList();
    // Without a security configuration the run covers all securities of the context, in the order
    // orderedAllSecurities gives them.
    const QList<ORVCAccountingSecurityRef> securities =
        m_securityConfiguration ? m_securityConfiguration->workingSecuritiesForAccountingContext(*context) : orderedAllSecurities(*context);
    // Asks for a single period, the first one when no index is configured. An empty answer is read
    // as the whole history by the next step.
    const QList<orv::Date> dates = m_reportDateRange
        ? m_reportDateRange->reportDatesForStartIndex(m_datePeriodIndex ? m_datePeriodIndex->periodIndex() : 0, 1, calendar)
        : QList<orv::Date>();
    const SecurityDetailPeriod period = SecurityDetailPeriod::of(dates, calendar);
    const auto reportCurrency = context->currencyForId(m_currencyID);
    // Sent before the walk is made, so the consumer knows the period and the currency ahead of the
    // first security. An unknown currency identifier gives it a null currency.
    if (heard)
        heard->securityDetailOperationDidBegin(this, period.start, period.end, reportCurrency ? reportCurrency->currencyInfo() : nullptr);

    SecurityDetailWalk walk(*this, heard, *context, period, reportCurrency, m_sharedPortfolios);
    // Null entries are passed over, while a false answer from the walk means cancellation and ends
    // the loop.
    for (const auto& security : securities)
        if (security && !walk.walkSecurity(security, accounts))
            break;
    // Has to follow the loop, since any security may still add flows to a type, risk or account
    // group. It also runs after a cancellation, and the closing call then tells the consumer that
    // the run did not finish.
    walk.publishGroupFigures();
    return finish();
}
