/*
 * Values the securities held in each chosen account on one day, works out their rates of return,
 * and streams the results to a consumer. A run goes account by account and holding by holding.
 * Each holding adds its amounts and dated cash flows to its account, to three pools across
 * accounts (by security, security type and risk type) and to the whole portfolio. The pools can be
 * solved only after the last account, so their rates come then, followed by the portfolio's total.
 * Account flows stay in the account's currency, while sums and pooled flows are taken into the
 * report's. A missing exchange rate leads to an absent figure rather than a wrong one.
 */
#include "Dashboards/Presenters/ORVPortfolioSummaryOperation.h"

#include "Reports/Public/ORVReportCurrencyConversion.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityIncome.h"
#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityItem.h"
#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityLot.h"
#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityLotItem.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingAccountPortfolio.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Amortization/ORVFAmortizationCalculator.h"
#include "Foundation/Amortization/ORVFAnnualIntervalCache.h"
#include "Foundation/Numbers/ORVFDecimalNumberHandler.h"

#include <QSet>

namespace {

// The five amounts of a holding or an account, none once one part cannot be converted.
struct PortfolioAmounts {
    // The order matters: converted() fills these five by position.
    orv::Decimal costBasis, shortGain, longGain, value, previousValue;

    // Rounds after each addition rather than once at the end, so a total agrees with the rounded
    // amounts it is built from. `rounding` may be null.
    void add(const PortfolioAmounts& other, const orv::DecimalBehavior* rounding)
    {
        costBasis = costBasis.adding(other.costBasis, rounding);
        shortGain = shortGain.adding(other.shortGain, rounding);
        longGain = longGain.adding(other.longGain, rounding);
        value = value.adding(other.value, rounding);
        previousValue = previousValue.adding(other.previousValue, rounding);
    }
    PortfolioAmounts converted(const orv::Decimal& rate, const orv::DecimalBehavior* rounding) const
    {
        return {costBasis.multiplying(rate, rounding), shortGain.multiplying(rate, rounding), longGain.multiplying(rate, rounding),
                value.multiplying(rate, rounding), previousValue.multiplying(rate, rounding)};
    }
};

// Keeps "no figure" apart from a true zero: a sum that could not be completed comes out as none,
// whatever it holds so far.
std::optional<orv::Decimal> portfolioAmount(bool available, const orv::Decimal& amount)
{
    return available ? std::optional<orv::Decimal>(amount) : std::nullopt;
}

// The pair ("EUR → USD") from the holding's security's currency to its account's when no stored
// rate joins them; empty when one does or none is needed.
QString portfolioUnpricedPair(const ORVCAccountingPortfolioSecurityItem& item)
{
    const auto from = item.security() ? item.security()->currency() : nullptr;
    const auto to = item.account() ? item.account()->currency() : nullptr;
    // An unknown currency on either side counts as no conversion needed, just as two equal
    // currencies do.
    if (!from || !to || from->uniqueId() == to->uniqueId())
        return {};
    const auto pairs = std::make_shared<QStringList>();
    return ORVReportCurrencyConversion::exchangeRateHandler(pairs)(from, to, std::nullopt) ? QString() : pairs->value(0);
}

// The items with their amounts taken into another currency.
QList<ORVPortfolioIRRCalcItem> portfolioConvertedItems(const QList<ORVPortfolioIRRCalcItem>& items, const orv::Decimal& rate)
{
    if (rate == orv::Decimal::one())
        return items;
    // Works on a copy, because the caller's items must stay in the account's currency. Absent
    // amounts stay absent, and no rounding is passed, so the rates are solved on finer amounts
    // than the ones shown.
    QList<ORVPortfolioIRRCalcItem> converted = items;
    for (ORVPortfolioIRRCalcItem& item : converted) {
        if (item.investedAmount)
            item.investedAmount = item.investedAmount->multiplying(rate);
        if (item.returnAmount)
            item.returnAmount = item.returnAmount->multiplying(rate);
    }
    return converted;
}

// Adds one holding's flows to a pool. `convertible` can only go from true to false: one holding
// without a rate spoils the pool for good. Its flows are still appended, so the flag must be
// checked before the list is solved.
void portfolioJoin(ORVPortfolioIRRGroupRecord& record, const QList<ORVPortfolioIRRCalcItem>& items, bool convertible)
{
    if (!record.irrs)
        record.irrs = QList<ORVPortfolioIRRCalcItem>();
    record.irrs->append(items);
    record.convertible = record.convertible && convertible;
}

} // namespace

ORVPortfolioSummaryOperationConsumer::~ORVPortfolioSummaryOperationConsumer() = default;

// What one run reads once and shares between its steps.
struct ORVPortfolioSummaryOperation::Run {
    std::shared_ptr<ORVCAccountingContext> context;
    orv::Calendar calendar;
    // Must be set before solve() is called with an origin, which reads it without a check.
    std::unique_ptr<ORVFAnnualIntervalCache> years;
    std::shared_ptr<ORVCAccountingCurrency> currency;
    // Not owned; null when the report's currency is not found.
    const orv::DecimalBehavior* rounding = nullptr;
    std::shared_ptr<ORVCAccountingSecuritiesContextExtension> histories;
    // Empty means no filter: every holding is taken.
    QSet<QString> selectedSecurityIDs;
    orv::DateComponents oneYearBack;
    // Stands for the end of the selected day, so that figures read at this date include the day's
    // own trades.
    orv::Date nextDay;
    // Starts at the selected day and only moves earlier, to the first purchase in any holding
    // read.
    orv::Date portfolioStartDate;
    QList<ORVPortfolioIRRCalcItem> portfolioFlows;
    bool portfolioConvertible = true;

    // Turns each item into a point (years since the origin, signed amount) and solves for the
    // yearly rate. With an origin two years before an item that returns 1,100, the point is (2,
    // 1100). Without an origin every point lies at zero years. A rate outside the accepted bounds
    // comes back as none.
    std::optional<orv::Decimal> solve(const QList<ORVPortfolioIRRCalcItem>& items, const std::optional<orv::Date>& origin) const
    {
        QVariantList dataset;
        dataset.reserve(items.size());
        // The calculator takes a list of variants, so it is given positions, and the callback
        // looks the items up by them.
        for (qsizetype index = 0; index < items.size(); ++index)
            dataset.append(qint64(index));
        const auto rate =
            ORVFAmortizationCalculator::internalRateOfReturnForDataset(dataset, {}, [&](const QVariant& element, qsizetype, bool*) {
                const ORVPortfolioIRRCalcItem& item = items.at(element.toLongLong());
                ORVFCashFlowPoint point;
                point.x = origin ? years->between(origin, item.date) : 0.0;
                // Money paid in and money received are simply added, so an investment must already
                // carry a negative sign.
                point.y = item.investedAmount.value_or(orv::Decimal()).toDouble() + item.returnAmount.value_or(orv::Decimal()).toDouble();
                return point;
            });
        return boundedIRR(rate);
    }
};

// What one account collects while its holdings are read.
struct ORVPortfolioSummaryOperation::AccountPass {
    QString accountID;
    // The earliest purchase among the account's holdings, or the selected day when there is none;
    // the origin for the account's rate of return.
    orv::Date startDate;
    // In the account's own currency, so the account's rate of return needs no rate into the
    // report's.
    QList<ORVPortfolioIRRCalcItem> flows;
    // In the report's currency; left at zero when `rate` is absent.
    PortfolioAmounts sums;
    // The rate from the account's currency into the report's; none without a stored rate.
    std::optional<orv::Decimal> rate;
    QStringList missingPairs;
    // False once a holding worth something is priced in a currency without a stored rate into the
    // account's: the account's value, previous value and gains then have no figure.
    bool priced = true;
    QStringList unpricedPairs;
};

// Copies the configuration object, so replacing a setting on the caller's object does not reach
// the run; a null one stays null and the run uses a default. The consumer is held weakly and may
// go away at any time. The unnamed text argument is ignored.
ORVPortfolioSummaryOperation::ORVPortfolioSummaryOperation(const ConfigurationRef& configuration, const orv::Date& date, const QString&,
                                                           std::weak_ptr<ORVPortfolioSummaryOperationConsumer> consumer)
    : ORVCAccountingOperation(QStringLiteral("ORVPortfolioSummaryOperation")),
      m_configuration(configuration ? std::make_shared<ORVCAccountingReportPortfolioConfiguration>(*configuration) : nullptr), m_date(date),
      m_consumer(std::move(consumer))
{
}

ORVPortfolioSummaryOperation::~ORVPortfolioSummaryOperation() = default;

// Both bounds are themselves accepted. The comparison is made in double, but the decimal is
// returned unchanged.
std::optional<orv::Decimal> ORVPortfolioSummaryOperation::boundedIRR(const std::optional<orv::Decimal>& rate)
{
    if (!rate)
        return std::nullopt;
    const double value = rate->toDouble();
    if (value > maxIRR() || value < minIRR())
        return std::nullopt;
    return rate;
}

// Solves a list of flows outside a run. Only the year cache is set up, as it is the one member
// solve() reads.
std::optional<orv::Decimal> ORVPortfolioSummaryOperation::solveIRR(const QList<ORVPortfolioIRRCalcItem>& items,
                                                                   const std::optional<orv::Date>& origin, const orv::Calendar& calendar)
{
    Run run;
    run.years = std::make_unique<ORVFAnnualIntervalCache>(calendar);
    return run.solve(items, origin);
}

// Finds the pool for a security or starts one. The reference points into the container, so fetch
// it again for each holding instead of keeping it across later insertions.
ORVPortfolioIRRGroupRecord& ORVPortfolioSummaryOperation::acrossAccountsSecurityIRRCacheForSecurityID(const QString& securityID)
{
    auto found = m_securityIRRsAcrossAccounts.find(securityID);
    if (found == m_securityIRRsAcrossAccounts.end())
        found = m_securityIRRsAcrossAccounts.insert(securityID, {orv::Date::now(), std::nullopt, true});
    return *found;
}

// Pools holdings of different securities under one type number, in the same way as the pool by
// security.
ORVPortfolioIRRGroupRecord& ORVPortfolioSummaryOperation::acrossAccountsSecurityIRRCacheForSecurityType(qint64 type)
{
    auto found = m_securityTypeIRRsAcrossAccounts.find(type);
    if (found == m_securityTypeIRRsAcrossAccounts.end())
        found = m_securityTypeIRRsAcrossAccounts.insert(type, {orv::Date::now(), std::nullopt, true});
    return *found;
}

ORVPortfolioIRRGroupRecord& ORVPortfolioSummaryOperation::acrossAccountsSecurityIRRCacheForSecurityRiskType(qint64 risk)
{
    auto found = m_securityRiskIRRsAcrossAccounts.find(risk);
    if (found == m_securityRiskIRRsAcrossAccounts.end())
        found = m_securityRiskIRRsAcrossAccounts.insert(risk, {orv::Date::now(), std::nullopt, true});
    return *found;
}

// Returns true when everything was reported and false when the run was cancelled; the error
// argument is never filled.
QVariant ORVPortfolioSummaryOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                             orv::Error*)
{
    // Without this a second run would add its flows to those of the first and solve both together.
    m_securityIRRsAcrossAccounts.clear();
    m_securityTypeIRRsAcrossAccounts.clear();
    m_securityRiskIRRsAcrossAccounts.clear();
    Run run;
    run.context = context;
    run.calendar = context->contextCalendar();
    run.years = std::make_unique<ORVFAnnualIntervalCache>(run.calendar);
    const auto configuration = m_configuration ? m_configuration : std::make_shared<ORVCAccountingReportPortfolioConfiguration>();
    const auto sources =
        configuration->sourceAccounts() ? configuration->sourceAccounts() : std::make_shared<ORVCAccountingReportAccountConfiguration>();
    const auto accounts = sources->workingSourceAccountsForAccountingContext(*context, 1);
    if (const auto& securities = configuration->securityConfiguration(); securities && securities->includedSecurityIDs())
        for (const auto& security : securities->workingSecuritiesForAccountingContext(*context))
            if (security)
                run.selectedSecurityIDs.insert(security->uniqueID());
    run.oneYearBack.year = -1;
    // An unknown currency leaves this null: amounts are then neither converted nor rounded.
    run.currency = context->currencyForId(configuration->currencyID());
    run.rounding = run.currency ? run.currency->behavior().get() : nullptr;
    run.histories = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(*context);
    // The consumer is asked for anew before each notice; when it is gone the notice is skipped and
    // the calculation goes on.
    if (const auto heard = consumer())
        heard->didBeginWithCurrencyInfo(this, run.currency ? run.currency->currencyInfo() : nullptr);
    run.nextDay = run.calendar.dateByAddingUnit(orv::CalendarUnitDay, 1, m_date).value_or(m_date);
    run.portfolioStartDate = m_date;

    bool finished = true;
    for (const auto& account : accounts) {
        if (!account || !account->supportsSecurityLineItems() || account->hidden())
            continue;
        // Cancellation is tested again here, so a run cancelled during its last account does not
        // count as finished either.
        if (!processAccount(run, account) || isCancelled()) {
            finished = false;
            break;
        }
    }
    // The pools hold only part of the flows after an early stop, so they are not reported then.
    finished = finished && reportAcrossAccounts(run);
    if (finished) {
        // No flows at all give a rate of zero; flows that could not all be brought into the
        // report's currency give none.
        const auto total = run.portfolioFlows.isEmpty() ? std::optional<orv::Decimal>(orv::Decimal())
            : run.portfolioConvertible                  ? run.solve(run.portfolioFlows, run.portfolioStartDate)
                                                        : std::nullopt;
        if (const auto heard = consumer())
            heard->processTotalIRR(this, total);
    }
    // Sent after a cancelled run too, with false, so the consumer can always close what
    // didBeginWithCurrencyInfo opened.
    if (const auto heard = consumer())
        heard->didFinishProcessing(this, finished);
    return finished;
}

// Returns false when cancelled between holdings. The totals and the end notice are then not sent,
// though the consumer has already heard the account begin.
bool ORVPortfolioSummaryOperation::processAccount(Run& run, const std::shared_ptr<ORVCAccountingAccountBase>& account)
{
    AccountPass pass;
    pass.accountID = account->uniqueID();
    pass.startDate = m_date;
    const auto from = account->currency();
    // An unknown currency on either side is treated like an equal one, and the amounts pass
    // through at a rate of one.
    if (!from || !run.currency || from->uniqueId() == run.currency->uniqueId()) {
        pass.rate = orv::Decimal::one();
    } else {
        const auto pairs = std::make_shared<QStringList>();
        pass.rate = ORVReportCurrencyConversion::exchangeRateHandler(pairs)(from, run.currency, std::nullopt);
        // Copied only after the handler has run, since that call is what can fill the list.
        pass.missingPairs = *pairs;
    }
    if (const auto heard = consumer())
        heard->beginProcessingAccount(this, account->name(), pass.accountID, m_date);
    const auto portfolio = ORVCAccountingAccountPortfolio::makeWithAccount(account);
    for (const auto& item : portfolio ? portfolio->orderedSecurityItems() : QList<ORVCAccountingPortfolioSecurityItemRef>()) {
        if (!item || !item->security())
            continue;
        // Skipped holdings add nothing anywhere, so with a filter the account's totals cover only
        // the selected securities.
        if (!run.selectedSecurityIDs.isEmpty() && !run.selectedSecurityIDs.contains(item->securityUniqueID()))
            continue;
        processHolding(run, pass, item);
        if (isCancelled())
            return false;
    }
    ORVPortfolioSummaryAccountTotals totals;
    totals.accountID = pass.accountID;
    totals.costBasis = portfolioAmount(bool(pass.rate), pass.sums.costBasis);
    // The cost basis above needs only the rate into the report's currency. Value and gains also
    // need every holding to be priced: one unpriced holding leaves the account with a cost basis
    // but no value.
    const bool valued = pass.rate && pass.priced;
    totals.shortGain = portfolioAmount(valued, pass.sums.shortGain);
    totals.longGain = portfolioAmount(valued, pass.sums.longGain);
    totals.value = portfolioAmount(valued, pass.sums.value);
    totals.previousValue = portfolioAmount(valued, pass.sums.previousValue);
    // Solved on flows in the account's currency, so it can be present while the amounts above are
    // absent. An account without flows gets zero.
    totals.irr = pass.flows.isEmpty() ? std::optional<orv::Decimal>(orv::Decimal())
        : pass.priced                 ? run.solve(pass.flows, pass.startDate)
                                      : std::nullopt;
    totals.missingCurrencyPairs = pass.missingPairs + pass.unpricedPairs;
    totals.missingCurrencyPairs.sort();
    if (const auto heard = consumer()) {
        heard->processAccount(this, totals);
        heard->endProcessingAccount(this, pass.accountID);
    }
    return true;
}

// Works out one holding in the account's currency, reports it in the report's, and feeds its flows
// to the account, the pools and the portfolio. The caller must have checked that the item and its
// security exist.
void ORVPortfolioSummaryOperation::processHolding(Run& run, AccountPass& pass,
                                                  const std::shared_ptr<ORVCAccountingPortfolioSecurityItem>& item)
{
    const auto& security = item->security();
    const QString securityID = item->securityUniqueID();
    const orv::Decimal shares = item->numberOfSharesOnDate(run.nextDay, false);
    // One record from each of the three containers. Nothing further down inserts into them, so the
    // pointers hold until the end of this method.
    ORVPortfolioIRRGroupRecord* groups[] = {&acrossAccountsSecurityIRRCacheForSecurityID(securityID),
                                            &acrossAccountsSecurityIRRCacheForSecurityType(security->securityType()),
                                            &acrossAccountsSecurityIRRCacheForSecurityRiskType(security->securityRiskType())};
    if (const auto heard = consumer())
        heard->beginProcessingSecurity(this,
                                       {security->name(), security->symbol(), securityID, security->securityType(),
                                        security->securityRiskType(), pass.accountID, m_date});

    // The close in effect on the day, whether it is the day's own, and the close before it.
    ORVFAmount close, previousClose;
    bool closeIsOfTheDay = false;
    ORVFAmount change;
    // Without a price history the closes and the change stay absent, and the holding is valued at
    // a price of zero.
    const auto history = run.histories ? run.histories->findSecurityPriceItemForId(securityID, false) : nullptr;
    if (history)
        change = history->dailyChangeForDate(run.nextDay, &close, &previousClose, &closeIsOfTheDay);
    // Prices are the security's; the lot engine's cost bases are the account's: values are taken
    // into the account's currency, and gains are worked out at the price in the account's.
    const orv::Decimal securityPrice = close.value_or(orv::Decimal());
    // Falls back to the close itself: with a close of 50 and none before it, both prices are 50
    // and no price movement shows.
    const orv::Decimal securityPreviousPrice = (previousClose ? previousClose : close).value_or(orv::Decimal());
    const orv::Decimal price = item->accountPriceOfSecurityPrice(securityPrice).value_or(orv::Decimal());

    // A holding worth something in a currency without a rate into the account's has no value
    // there, nor gains or rates of return (never valued at 1); its cost basis is the account's.
    const QString unpricedPair = portfolioUnpricedPair(*item);
    // Zero shares or a zero price are worth zero in any currency, so a missing rate does no harm
    // there and must not blank the account's figures.
    const bool priced = unpricedPair.isEmpty() || shares.isZero() || securityPrice.isZero();
    if (!priced) {
        pass.priced = false;
        if (!pass.unpricedPairs.contains(unpricedPair))
            pass.unpricedPairs.append(unpricedPair);
    }
    PortfolioAmounts own;
    own.value = item->accountValueOfHoldingValue(item->holdingValueWithSecurityPrice(securityPrice, run.nextDay).value_or(orv::Decimal()));
    // Takes the selected day where the value above takes the next one, so the day's own trades
    // count in the value but not in the previous value.
    own.previousValue =
        item->accountValueOfHoldingValue(item->holdingValueWithSecurityPrice(securityPreviousPrice, m_date).value_or(orv::Decimal()));
    // The gains at the end of the day, as the value, the shares and the cost basis: the day's own
    // trades count (a row's gain is its value plus its cost basis), while the holding period is
    // counted from the selected day.
    own.longGain =
        item->unrealizedCapitalGainsBeforeDate(
                run.nextDay, price, ORVCAccountingHoldingPeriodWindow::around(m_date, run.oneYearBack, std::nullopt, &run.calendar))
            .value_or(orv::Decimal());
    // The one-year offset moves to the window's other bound, so the short and long gains divide
    // the lots at the same mark.
    own.shortGain =
        item->unrealizedCapitalGainsBeforeDate(
                run.nextDay, price, ORVCAccountingHoldingPeriodWindow::around(m_date, std::nullopt, run.oneYearBack, &run.calendar))
            .value_or(orv::Decimal());
    // Negative for money spent: a value of 1,200 with a cost basis of -1,000 makes a gain of 200.
    own.costBasis = item->costBasisOnDate(run.nextDay, false);
    const PortfolioAmounts converted = pass.rate ? own.converted(*pass.rate, run.rounding) : PortfolioAmounts();
    // An unpriced holding is added as well; `pass.priced` later holds back the sums it spoils,
    // while the cost basis stays usable.
    if (pass.rate)
        pass.sums.add(converted, run.rounding);

    // Every lot, sale and income, whatever its date, and the value held at the end of the day.
    QList<ORVPortfolioIRRCalcItem> items;
    // The date of the first lot in the order given, unlike the account and the pools, which look
    // for the earliest. It stays empty for a holding without lots.
    std::optional<orv::Date> holdingStart;
    for (const auto& lot : item->lots()) {
        if (!lot)
            continue;
        const orv::Date purchased = lot->purchaseDate();
        pass.startDate = pass.startDate.earlierDate(purchased);
        run.portfolioStartDate = run.portfolioStartDate.earlierDate(purchased);
        for (ORVPortfolioIRRGroupRecord* group : groups)
            group->openPositionDate = group->openPositionDate.earlierDate(purchased);
        items.append({purchased, lot->costBasis(), std::nullopt});
        if (!holdingStart)
            holdingStart = purchased;
        for (const auto& sale : lot->sales())
            if (const auto* sold = dynamic_cast<const ORVCAccountingPortfolioSecurityLotSale*>(sale.get()))
                items.append({sold->saleDate(), std::nullopt, sold->netProceeds()});
    }
    for (const auto& income : item->incomes())
        if (income)
            items.append({income->incomeDate(), std::nullopt, income->incomeAmount()});
    // Closes the flows as if the holding were sold on the selected day. Bought for 1,000 one year
    // before and worth 1,100 now, the points are (0, -1000) and (1, 1100), a rate of 10%.
    items.append({m_date, std::nullopt, own.value});
    // Without a price in the account's currency the closing value is meaningless, so no rate is
    // solved.
    const auto irr = priced ? run.solve(items, holdingStart) : std::nullopt;

    pass.flows.append(items);
    // With no rate into the report's currency the items go in unconverted; the flags set below
    // keep such a mixed list from ever being solved.
    const QList<ORVPortfolioIRRCalcItem> pooled = pass.rate ? portfolioConvertedItems(items, *pass.rate) : items;
    for (ORVPortfolioIRRGroupRecord* group : groups)
        portfolioJoin(*group, pooled, pass.rate && priced);
    run.portfolioFlows.append(pooled);
    run.portfolioConvertible = run.portfolioConvertible && pass.rate && priced;

    ORVPortfolioSummarySecurityFigures figures;
    figures.securityID = securityID;
    // The close goes to one of two fields: the day's own is the current price, an older one the
    // historical price.
    figures.currentPrice = closeIsOfTheDay ? security->displayPriceForSecurityPrice(close) : std::nullopt;
    figures.historicalPrice = closeIsOfTheDay ? std::nullopt : security->displayPriceForSecurityPrice(close);
    // Stays in the security's own currency, like the two prices above.
    figures.priceChange = change;
    figures.shares = shares;
    figures.costBasis = portfolioAmount(bool(pass.rate), converted.costBasis);
    figures.shortGain = portfolioAmount(pass.rate && priced, converted.shortGain);
    figures.longGain = portfolioAmount(pass.rate && priced, converted.longGain);
    figures.value = portfolioAmount(pass.rate && priced, converted.value);
    figures.previousValue = portfolioAmount(pass.rate && priced, converted.previousValue);
    // Solved in the account's currency, so it can be present when the amounts are not.
    figures.irr = irr;
    figures.accountID = pass.accountID;
    // May name two gaps: from the account's currency to the report's, and from the security's to
    // the account's.
    figures.missingCurrencyPairs = pass.missingPairs;
    if (!priced)
        figures.missingCurrencyPairs.append(unpricedPair);
    if (const auto heard = consumer())
        heard->processingSecurity(this, figures);
}

// Solves and reports the pools by security, then by type, then by risk. Returning false on
// cancellation also holds back the portfolio's total.
bool ORVPortfolioSummaryOperation::reportAcrossAccounts(Run& run)
{
    const auto pooledIRR = [&run](const ORVPortfolioIRRGroupRecord& record) -> std::optional<orv::Decimal> {
        // Tested first, because a pool that is not convertible may mix currencies.
        if (!record.convertible)
            return std::nullopt;
        return run.solve(record.irrs.value_or(QList<ORVPortfolioIRRCalcItem>()), record.openPositionDate);
    };
    for (auto entry = m_securityIRRsAcrossAccounts.cbegin(); entry != m_securityIRRsAcrossAccounts.cend(); ++entry) {
        // The rate is solved inside this branch, so nothing is computed when the consumer is gone.
        if (const auto heard = consumer())
            heard->finalIRR(this, pooledIRR(entry.value()), entry.key());
        // Checked after every entry, as each one may cost a full solve.
        if (isCancelled())
            return false;
    }
    for (auto entry = m_securityTypeIRRsAcrossAccounts.cbegin(); entry != m_securityTypeIRRsAcrossAccounts.cend(); ++entry) {
        if (const auto heard = consumer())
            heard->processSecuritiesWithType(this, entry.key(), pooledIRR(entry.value()));
        if (isCancelled())
            return false;
    }
    for (auto entry = m_securityRiskIRRsAcrossAccounts.cbegin(); entry != m_securityRiskIRRsAcrossAccounts.cend(); ++entry) {
        if (const auto heard = consumer())
            heard->processSecuritiesWithRisk(this, entry.key(), pooledIRR(entry.value()));
        if (isCancelled())
            return false;
    }
    return true;
}
