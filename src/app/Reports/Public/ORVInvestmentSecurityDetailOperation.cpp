#include "Reports/Public/ORVInvestmentSecurityDetailOperation.h"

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

orv::DateComponents securityDetailOneYearBack()
{
    orv::DateComponents components;
    components.year = -1;
    return components;
}

// Whether the date lies in [start, end); a missing bound does not exclude.
bool securityDetailInPeriod(const orv::Date& date, const std::optional<orv::Date>& start, const std::optional<orv::Date>& end)
{
    return (!start || !(date < *start)) && (!end || date < *end);
}

// The short- and long-term holding-period windows around a day (acquired from a year before it,
// and before that), each day's worked out once a run: the sales of a day share them, as the lots
// at the period's end do.
class SecurityDetailHoldingPeriods {
public:
    struct Windows {
        ORVCAccountingHoldingPeriodWindow shortTerm;
        ORVCAccountingHoldingPeriodWindow longTerm;
    };
    explicit SecurityDetailHoldingPeriods(const orv::Calendar& calendar) : m_calendar(calendar) {}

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
    const orv::Calendar& m_calendar;
    QHash<double, Windows> m_windows;
};

// A nil term makes the sum nil.
SecurityDetailAmount securityDetailAdd(const SecurityDetailAmount& total, const SecurityDetailAmount& amount)
{
    if (!total || !amount)
        return std::nullopt;
    return total->adding(*amount);
}

// An account's amounts in the report currency: times the account's rate, rounded as the report
// currency rounds.
class SecurityDetailConversion {
public:
    SecurityDetailConversion(ORVCAccountingContext& context, const ORVCAccountingAccountBase& account,
                             const std::shared_ptr<ORVCAccountingCurrency>& reportCurrency)
        : m_reportCurrency(reportCurrency)
    {
        const auto currency = account.currency();
        if (!currency || !reportCurrency || currency == reportCurrency)
            return;
        if (const auto rates = orvcExchangeRateContextExtension(context))
            m_rate = rates->effectiveRateForSourceCurrency(currency->uniqueId(), reportCurrency->uniqueId());
    }
    SecurityDetailAmount operator()(const SecurityDetailAmount& amount) const
    {
        if (!amount)
            return std::nullopt;
        const auto behavior = m_reportCurrency ? m_reportCurrency->behavior() : nullptr;
        return amount->multiplying(m_rate, behavior.get());
    }
    // The flows in the report currency, so that holdings of accounts in other currencies can
    // join one series.
    ORVInvestmentCashFlows operator()(const ORVInvestmentCashFlows& flows) const
    {
        ORVInvestmentCashFlows converted = flows;
        for (auto& flow : converted) {
            flow.investedAmount = (*this)(flow.investedAmount);
            flow.returnAmount = (*this)(flow.returnAmount);
        }
        return converted;
    }

private:
    std::shared_ptr<ORVCAccountingCurrency> m_reportCurrency;
    orv::Decimal m_rate = orv::Decimal(1);
};

QString securityDetailOrganizationName(const ORVCAccountingAccountBase& account)
{
    const auto primary = dynamic_cast<const ORVCAccountingPrimaryAccount*>(&account);
    const auto organization = primary ? primary->organization() : nullptr;
    return organization ? organization->name() : QString();
}

// A group's series (security type, risk type or account) and the reference date of its IRR.
struct SecurityDetailGroup {
    orv::Date openPositionDate = orv::Date::now();
    ORVInvestmentCashFlows irrs;

    void movePositionDateBackTo(const orv::Date& date)
    {
        if (date < openPositionDate)
            openPositionDate = date;
    }
};

ORVInvestmentSecurityDetailIRRCalcItem securityDetailInvested(const orv::Date& date, const SecurityDetailAmount& amount)
{
    return {date, amount, std::nullopt};
}

ORVInvestmentSecurityDetailIRRCalcItem securityDetailReturned(const orv::Date& date, const SecurityDetailAmount& amount)
{
    return {date, std::nullopt, amount};
}

// The account's holding of the security, if any. The portfolio loads every holding at its first
// orderedSecurityItems; asked by security alone, an unloaded portfolio would take itself as loaded.
QList<ORVCAccountingPortfolioSecurityItemRef> securityDetailHoldingsOf(ORVCAccountingAccountPortfolio* portfolio,
                                                                       const ORVCAccountingSecurityRef& security)
{
    const auto item = portfolio ? portfolio->securityItemForSecurity(security, false) : nullptr;
    return item ? QList<ORVCAccountingPortfolioSecurityItemRef>{item} : QList<ORVCAccountingPortfolioSecurityItemRef>();
}

} // namespace

ORVInvestmentSecurityDetailOperationConsumer::~ORVInvestmentSecurityDetailOperationConsumer() = default;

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
    ORVFAnnualIntervalCache years(calendar);
    return irrForInvestmentSecurityDetailIRRCalcItems(items, referenceDate, years, zeroWithoutAmounts);
}

ORVInvestmentAmount ORVInvestmentSecurityDetailOperation::irrForInvestmentSecurityDetailIRRCalcItems(const ORVInvestmentCashFlows& items,
                                                                                                     const orv::Date& referenceDate,
                                                                                                     ORVFAnnualIntervalCache& years,
                                                                                                     bool zeroWithoutAmounts)
{
    bool anyAmount = false;
    QVariantList dataset;
    dataset.reserve(items.size());
    for (qsizetype index = 0; index < items.size(); ++index)
        dataset.append(index);
    const ORVInvestmentAmount irr =
        ORVFAmortizationCalculator::internalRateOfReturnForDataset(dataset, {}, [&](const QVariant& element, qsizetype, bool*) {
            const auto& item = items.at(element.toLongLong());
            const orv::Decimal amount = item.investedAmount.value_or(orv::Decimal()).adding(item.returnAmount.value_or(orv::Decimal()));
            anyAmount = anyAmount || !amount.isZero();
            return ORVFCashFlowPoint{years.between(referenceDate, item.date), amount.toDouble()};
        });
    if (zeroWithoutAmounts && !anyAmount)
        return orv::Decimal();
    return irr;
}

ORVInvestmentAmount ORVInvestmentSecurityDetailOperation::boundedIRR(const ORVInvestmentAmount& irr)
{
    if (!irr)
        return irr;
    const double value = irr->toDouble();
    if (value > maxIRR() || value < minIRR())
        return orv::Decimal();
    return irr;
}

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
    return ORVCAccountingHoldingPeriodWindow::around(saleDate, securityDetailOneYearBack(), std::nullopt, &calendar).contains(purchaseDate);
}

void ORVInvestmentSecurityDetailOperation::main()
{
    if (!m_sharedPortfolios) {
        ORVCAccountingOperation::main();
        return;
    }
    m_sharedPortfolios->runOperation(*this, parentContext(), [this](const auto& context, orv::Error* error) {
        return performOperationWithAccountingContext(context, error);
    });
}

QVariant ORVInvestmentSecurityDetailOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                                     orv::Error*)
{
    const auto heard = consumer();
    const auto finish = [this, &heard] {
        const bool finished = !isCancelled();
        if (heard)
            heard->securityDetailOperationDidFinishProcessing(this, finished);
        return QVariant(finished);
    };
    if (!context)
        return finish();
    const orv::Calendar calendar = context->contextCalendar();
    const ORVCAccountingReportAccountList accounts = m_sourceAccounts
        ? m_sourceAccounts->workingSourceAccountsForAccountingContext(*context, securityDetailAccountsType)
        : ORVCAccountingReportAccountList();
    const QList<ORVCAccountingSecurityRef> securities =
        m_securityConfiguration ? m_securityConfiguration->workingSecuritiesForAccountingContext(*context) : orderedAllSecurities(*context);

    // The period: start and end (excluded), or across the whole history up to the start of tomorrow.
    std::optional<orv::Date> periodStart;
    orv::Date periodEnd;
    const QList<orv::Date> dates = m_reportDateRange
        ? m_reportDateRange->reportDatesForStartIndex(m_datePeriodIndex ? m_datePeriodIndex->periodIndex() : 0, 1, calendar)
        : QList<orv::Date>();
    const bool wholeHistory = dates.isEmpty();
    if (wholeHistory) {
        const orv::Date today = calendar.startOfDay(calendar.now());
        periodEnd = calendar.dateByAddingUnit(orv::CalendarUnitDay, 1, today).value_or(today);
    } else {
        periodStart = dates.first();
        periodEnd = dates.last();
    }
    const auto inPeriod = [&](const orv::Date& date) { return wholeHistory || securityDetailInPeriod(date, periodStart, periodEnd); };
    const orv::Date lastDay = calendar.startOfDay(orv::Date(periodEnd.timeIntervalSinceReferenceDate() - 60.0));
    const orv::Date priceDate = calendar.dateByAddingUnit(orv::CalendarUnitDay, -1, periodEnd).value_or(periodEnd);
    const auto reportCurrency = context->currencyForId(m_currencyID);
    // The rates of return of the run count their years through one cache: the holdings' flows
    // share their days.
    ORVFAnnualIntervalCache years(calendar);
    SecurityDetailHoldingPeriods holdingPeriods(calendar);
    const SecurityDetailHoldingPeriods::Windows endWindows = holdingPeriods.around(periodEnd);

    if (heard)
        heard->securityDetailOperationDidBegin(this, periodStart, periodEnd, reportCurrency ? reportCurrency->currencyInfo() : nullptr);

    // Performance groups (std::map: their records are held by reference while the walk adds more).
    std::map<qint64, SecurityDetailGroup> typeGroups;
    std::map<qint64, SecurityDetailGroup> riskGroups;
    std::map<QString, SecurityDetailGroup> accountGroups;
    QStringList accountGroupOrder;
    const bool takesPerformance = heard && heard->securityDetailOperationTakesPerformanceMetrics();

    QHash<QString, std::shared_ptr<ORVCAccountingAccountPortfolio>> portfolios;
    portfolios.reserve(accounts.size());
    const auto securitiesExtension = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(*context);

    for (const auto& security : securities) {
        if (!security)
            continue;
        const QString securityID = security->uniqueID();
        const auto history = securitiesExtension ? securitiesExtension->findSecurityPriceItemForId(securityID, false) : nullptr;
        if (isCancelled())
            break;
        std::shared_ptr<ORVCAccountingSecurityPrice> startPrice;
        if (history && periodStart) {
            const auto found = history->orderedSecurityPricesForDates({*periodStart}, false);
            startPrice = found.isEmpty() ? nullptr : found.first();
        }
        SecurityDetailAmount currentPrice;
        SecurityDetailAmount priceChange;
        if (history) {
            SecurityDetailAmount closePrice;
            SecurityDetailAmount previousClose;
            bool matchesDate = false;
            const SecurityDetailAmount change =
                orvcSecurityPriceDailyChange(*history, &previousClose, &closePrice, periodEnd, &matchesDate);
            currentPrice = closePrice;
            if (matchesDate)
                priceChange = change;
        }
        SecurityDetailGroup& typeGroup = typeGroups[security->securityType()];
        SecurityDetailGroup& riskGroup = riskGroups[security->securityRiskType()];
        orv::Date securityOpenDate = orv::Date::now();
        ORVInvestmentCashFlows securityFlows;
        if (heard)
            heard->securityDetailOperationBeginSecurity(this, security->name(), security->symbol(), securityID, currentPrice, priceChange,
                                                        priceDate);

        for (const auto& account : accounts) {
            if (!account || !account->supportsSecurityLineItems())
                continue;
            const QString accountID = account->uniqueId();
            if (!accountGroups.count(accountID))
                accountGroupOrder.append(accountID);
            SecurityDetailGroup& accountGroup = accountGroups[accountID];
            // Every opening moves the reference dates of the security and its groups back.
            const auto movePositionDatesBackTo = [&](const orv::Date& date) {
                if (date < securityOpenDate)
                    securityOpenDate = date;
                typeGroup.movePositionDateBackTo(date);
                riskGroup.movePositionDateBackTo(date);
                accountGroup.movePositionDateBackTo(date);
            };
            const SecurityDetailConversion convert(*context, *account, reportCurrency);
            if (heard)
                heard->securityDetailOperationBeginAccount(this, account->name(), securityDetailOrganizationName(*account), accountID,
                                                           securityID, periodEnd);
            auto& portfolio = portfolios[accountID];
            if (!portfolio && m_sharedPortfolios) {
                portfolio = m_sharedPortfolios->loadedPortfolio(account);
            } else if (!portfolio) {
                portfolio = ORVCAccountingAccountPortfolio::makeWithAccount(account);
                if (portfolio)
                    portfolio->orderedSecurityItems();
            }
            SecurityDetailAmount realizedShort = orv::Decimal();
            SecurityDetailAmount realizedLong = orv::Decimal();
            for (const auto& item : securityDetailHoldingsOf(portfolio.get(), security)) {
                if (!item || item->security() != security)
                    continue;
                if (isCancelled())
                    break;
                if (heard)
                    heard->securityDetailOperationBeginHolding(this, security->name(), security->symbol(), securityID,
                                                               security->securityType(), security->securityRiskType(), accountID);
                SecurityDetailAmount beginningShares;
                SecurityDetailAmount beginningCost;
                ORVInvestmentCashFlows holdingFlows;
                // Prices and holding values are in the security's currency, the lots' money in the
                // account's: the holding's figures take prices into the account's currency first.
                const SecurityDetailAmount accountCurrentPrice = item->accountPriceOfSecurityPrice(currentPrice);
                for (const auto& lot : item->lots()) {
                    if (!lot || isCancelled())
                        break;
                    const orv::Date purchaseDate = lot->purchaseDate();
                    const bool lotInPeriod = inPeriod(purchaseDate);
                    SecurityDetailAmount purchasedShares;
                    SecurityDetailAmount adjustedShares;
                    SecurityDetailAmount sharePrice;
                    SecurityDetailAmount invested;
                    orv::Date adjustedPurchaseDate = purchaseDate;
                    if (lotInPeriod) {
                        purchasedShares = lot->numberOfPurchasedShares();
                        adjustedShares = lot->adjustedPurchasedSharesOnDate(periodEnd, false);
                        invested = lot->costBasisOnDate(purchaseDate, true);
                        sharePrice = lot->pricePerShare();
                        holdingFlows.append(securityDetailInvested(purchaseDate, invested));
                        movePositionDatesBackTo(purchaseDate);
                    } else {
                        invested = lot->costBasisOnDate(periodStart, false);
                        purchasedShares = lot->numberOfSharesOnDate(periodStart, false);
                        adjustedShares = purchasedShares;
                        adjustedPurchaseDate = periodStart.value_or(purchaseDate);
                        beginningShares = beginningShares.value_or(orv::Decimal()).adding(*purchasedShares);
                        beginningCost = beginningCost.value_or(orv::Decimal()).adding(*invested);
                        // Its opening value: the shares at the start price.
                        const SecurityDetailAmount startClose =
                            item->accountPriceOfSecurityPrice(startPrice ? startPrice->closePrice() : std::nullopt);
                        SecurityDetailAmount openingValue;
                        if (startClose)
                            openingValue = startClose->multiplying(item->perSharePriceMultiplier()).multiplying(*purchasedShares).negated();
                        holdingFlows.append(securityDetailInvested(adjustedPurchaseDate, openingValue));
                        movePositionDatesBackTo(adjustedPurchaseDate);
                    }
                    if (heard)
                        heard->securityDetailOperationProcessOpenLot(this, securityID, accountID, lot->lineItemKey(), purchaseDate,
                                                                     adjustedPurchaseDate, purchasedShares, adjustedShares, sharePrice,
                                                                     convert(invested), !lotInPeriod);
                    for (const auto& lotItem : lot->sales()) {
                        const auto sale = std::dynamic_pointer_cast<ORVCAccountingPortfolioSecurityLotSale>(lotItem);
                        if (isCancelled())
                            break;
                        if (!sale || !inPeriod(sale->saleDate()))
                            continue;
                        const auto& saleWindows = holdingPeriods.around(sale->saleDate());
                        const SecurityDetailAmount shortGain =
                            convert(lot->realizedCapitalGainForSale(*sale, purchaseDate, periodEnd, saleWindows.shortTerm));
                        const SecurityDetailAmount longGain =
                            convert(lot->realizedCapitalGainForSale(*sale, purchaseDate, periodEnd, saleWindows.longTerm));
                        holdingFlows.append(securityDetailReturned(sale->saleDate(), sale->netProceeds()));
                        realizedShort = securityDetailAdd(realizedShort, shortGain);
                        realizedLong = securityDetailAdd(realizedLong, longGain);
                        if (heard)
                            heard->securityDetailOperationProcessSale(
                                this, securityID, accountID, sale->lineItemKey(), sale->saleDate(), sale->numberOfSoldShares(),
                                sale->pricePerShare(), convert(sale->costBasis()), convert(sale->grossProceeds()), shortGain, longGain);
                    }
                    for (const auto& lotItem : lot->splits()) {
                        const auto split = std::dynamic_pointer_cast<ORVCAccountingPortfolioSecurityLotSplit>(lotItem);
                        if (isCancelled())
                            break;
                        if (split && inPeriod(split->splitDate()) && heard)
                            heard->securityDetailOperationProcessSplit(this, securityID, accountID, split->lineItemKey(),
                                                                       split->splitDate(), split->shareAdjustment());
                    }
                    for (const auto& lotItem : lot->returnOfCapitalItems()) {
                        const auto returned = std::dynamic_pointer_cast<ORVCAccountingPortfolioSecurityLotReturnOfCapital>(lotItem);
                        if (isCancelled())
                            break;
                        if (returned && inPeriod(returned->returnOfCapitalDate()))
                            holdingFlows.append(securityDetailReturned(returned->returnOfCapitalDate(), returned->capitalReturned()));
                        if (returned && inPeriod(returned->returnOfCapitalDate()) && heard)
                            heard->securityDetailOperationProcessReturnOfCapital(this, securityID, accountID, returned->lineItemKey(),
                                                                                 returned->returnOfCapitalDate(), std::nullopt,
                                                                                 convert(returned->capitalReturned()));
                    }
                    if (isCancelled())
                        break;
                    if (heard)
                        heard->securityDetailOperationProcessEndLot(
                            this, securityID, accountID, lastDay, lot->numberOfSharesOnDate(periodEnd, false),
                            convert(lot->costBasisOnDate(periodEnd, false)),
                            convert(lot->unrealizedCapitalGainsOnDate(periodEnd, accountCurrentPrice, endWindows.shortTerm)),
                            convert(lot->unrealizedCapitalGainsOnDate(periodEnd, accountCurrentPrice, endWindows.longTerm)));
                }
                if (isCancelled())
                    break;
                for (const auto& income : item->incomes()) {
                    if (isCancelled())
                        break;
                    if (!income || !inPeriod(income->incomeDate()))
                        continue;
                    holdingFlows.append(securityDetailReturned(income->incomeDate(), income->incomeAmount()));
                    if (heard)
                        heard->securityDetailOperationProcessIncome(this, securityID, accountID, income->lineItemKey(),
                                                                    income->incomeDate(), convert(income->incomeAmount()),
                                                                    income->incomeType(), income->distributionType());
                }
                const SecurityDetailAmount unrealizedShort =
                    item->unrealizedCapitalGainsOnDate(periodEnd, accountCurrentPrice, endWindows.shortTerm);
                const SecurityDetailAmount unrealizedLong =
                    item->unrealizedCapitalGainsOnDate(periodEnd, accountCurrentPrice, endWindows.longTerm);
                const orv::Decimal costBasis = item->costBasisOnDate(periodEnd, false);
                const orv::Decimal holdingValue = item->accountValueOfHoldingValue(item->holdingValueForDate(periodEnd));
                holdingFlows.append(securityDetailReturned(priceDate, holdingValue));
                const orv::Decimal roi = roiForInvestmentSecurityDetailIRRCalcItems(holdingFlows);
                const SecurityDetailAmount irr =
                    boundedIRR(irrForInvestmentSecurityDetailIRRCalcItems(holdingFlows, holdingFlows.first().date, years, true));
                securityFlows += convert(holdingFlows);
                accountGroup.irrs += holdingFlows;
                if (beginningShares && heard)
                    heard->securityDetailOperationProcessBeginningMarketPosition(
                        this, securityID, accountID, *periodStart, convert(beginningCost), beginningShares,
                        convert(item->accountValueOfHoldingValue(item->holdingValueForDate(*periodStart))));
                if (heard)
                    heard->securityDetailOperationProcessEndMarketValue(this, securityID, accountID, priceDate, convert(holdingValue),
                                                                        convert(costBasis), realizedShort, realizedLong,
                                                                        convert(unrealizedShort), convert(unrealizedLong), roi, irr);
            }
        }
        // The security across its accounts, and its type's and risk's series.
        typeGroup.irrs += securityFlows;
        riskGroup.irrs += securityFlows;
        if (takesPerformance) {
            const SecurityDetailAmount irr =
                boundedIRR(irrForInvestmentSecurityDetailIRRCalcItems(securityFlows, securityOpenDate, years, true));
            heard->securityDetailOperationProcessAcrossAccountsPerformanceMetrics(
                this, securityID, roiForInvestmentSecurityDetailIRRCalcItems(securityFlows), irr);
        }
    }
    // The groups: types, then risks, then accounts; each loop stops once the operation is cancelled.
    const auto groupFigures = [&](const SecurityDetailGroup& group) {
        return std::pair{SecurityDetailAmount(roiForInvestmentSecurityDetailIRRCalcItems(group.irrs)),
                         boundedIRR(irrForInvestmentSecurityDetailIRRCalcItems(group.irrs, group.openPositionDate, years, false))};
    };
    for (const auto& [type, group] : typeGroups) {
        if (takesPerformance) {
            const auto [roi, irr] = groupFigures(group);
            heard->securityDetailOperationProcessPerformanceMetricsForSecurityType(this, type, roi, irr);
        }
        if (isCancelled())
            break;
    }
    for (const auto& [risk, group] : riskGroups) {
        if (takesPerformance) {
            const auto [roi, irr] = groupFigures(group);
            heard->securityDetailOperationProcessPerformanceMetricsForSecurityRisk(this, risk, roi, irr);
        }
        if (isCancelled())
            break;
    }
    for (const auto& accountID : accountGroupOrder) {
        if (takesPerformance) {
            const auto [roi, irr] = groupFigures(accountGroups.at(accountID));
            heard->securityDetailOperationProcessPerformanceMetricsForAccount(this, accountID, roi, irr);
        }
        if (isCancelled())
            break;
    }
    return finish();
}
