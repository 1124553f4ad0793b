/*
 * Gathers what the spending and security calculations report and hands the finished result to
 * `didFinish`. The security callbacks build on each other: the start resets the data, accounts and
 * holdings create the records, a lot sets the purchase date, and sales and income then fill the
 * records by ID. The end of the run takes the collected data, summarizes it and publishes it. A
 * run that did not finish publishes nothing. Order lists beside the keyed records keep accounts
 * and securities in the order first reported.
 */
#include "Reports/Presenters/ORVTaxUSSummaryReportRuns.h"

#include "Reports/Public/ORVCategorySpendingReportOperation.h"
#include "Reports/Public/ORVInvestmentSecurityDetailOperation.h"

#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"

// ---- Spending ----

void ORVTaxUSSummarySpendingRun::categorySpendingReportOperationDidFinishProcessing(ORVCategorySpendingReportOperation*, bool finished)
{
    if (!finished)
        return;
    const ORVTaxUSSpendingCollected collected = take();
    const QList<ORVTaxUSCategoryRowRef> kept = ORVCategorySpendingReportTree::filterOutEmptyAccounts(collected.topLevelRows());
    // The rows are captured by value, so the closure keeps its own list after this method returns.
    publish([this, kept] {
        if (didFinish)
            didFinish(kept);
    });
}

// ---- Securities ----

bool ORVTaxUSSummarySecurityRun::isShortTermSale(const Amount& shortGain, const Amount& longGain,
                                                 const std::optional<orv::Date>& purchaseDate, const orv::Date& saleDate,
                                                 const orv::Calendar& calendar)
{
    // A missing or non-zero short gain decides first, so a short loss of -40 is short-term too.
    // With short 0 and long 120 the sale is long-term. With short 0 and long 0 or missing, the
    // holding period below decides, and a lot without a purchase date counts as short-term.
    if (!shortGain || !shortGain->isZero())
        return true;
    if (longGain && !longGain->isZero())
        return false;
    // Break-even: classed by how long the lot was held.
    return !purchaseDate || !ORVInvestmentSecurityDetailOperation::isLongTermHolding(*purchaseDate, saleDate, calendar);
}

// The collected data is const, but its containers are shared pointers: the split lists and totals
// are written into the same objects that the results then refer to.
ORVTaxUSSecurityResults ORVTaxUSSummarySecurityRun::summarize(const ORVTaxUSSecurityCollected& collected)
{
    ORVTaxUSSecurityResults results;
    results.currencyInfo = collected.currencyInfo;
    for (const auto& accountID : collected.incomeOrder) {
        const auto summary = collected.incomes.value(accountID);
        // An account is left out when no income was ever reported for it. One whose reported
        // amounts add up to zero has a total and stays in.
        if (!summary || !summary->incomeTotal)
            continue;
        results.incomeSummaries.append(summary);
        results.incomeTotal = results.incomeTotal.adding(*summary->incomeTotal);
    }
    for (const auto& securityID : collected.containerOrder) {
        const auto container = collected.containers.value(securityID);
        if (!container)
            continue;
        // Lists and totals start afresh, so summarizing the same containers again does not count a
        // sale twice.
        container->shortCapitalGainSummaryItems.clear();
        container->longCapitalGainSummaryItems.clear();
        container->totalShortGain = orv::Decimal();
        container->totalLongGain = orv::Decimal();
        // Short sales of +50 and -20 and a long sale of +30 give a short total of 30 and a long
        // total of 30, with each list in reported order.
        for (const auto& item : container->inProgressCapitalGainsSummaryItems) {
            auto& list = item->isShortGain() ? container->shortCapitalGainSummaryItems : container->longCapitalGainSummaryItems;
            auto& total = item->isShortGain() ? container->totalShortGain : container->totalLongGain;
            list.append(item);
            // A sale with no net gain is still listed but adds zero to its total.
            total = total.adding(item->netGain.value_or(orv::Decimal()));
        }
        // A security with both kinds of sale appears in both result lists as the same object; one
        // without sales appears in neither.
        if (!container->shortCapitalGainSummaryItems.isEmpty())
            results.shortGainContainers.append(container);
        if (!container->longCapitalGainSummaryItems.isEmpty())
            results.longGainContainers.append(container);
    }
    return results;
}

void ORVTaxUSSummarySecurityRun::securityDetailOperationDidBegin(Operation*, const std::optional<orv::Date>&, const orv::Date&,
                                                                 const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo)
{
    collect([&currencyInfo](ORVTaxUSSecurityCollected& collected) {
        // The reset must come before the currency is set, or it would wipe it. It also drops
        // whatever an earlier start had collected.
        collected = ORVTaxUSSecurityCollected();
        collected.currencyInfo = currencyInfo;
    });
}

void ORVTaxUSSummarySecurityRun::securityDetailOperationBeginAccount(Operation*, const QString& name, const QString& organizationName,
                                                                     const QString& accountID, const QString&, const orv::Date&)
{
    collect([&](ORVTaxUSSecurityCollected& collected) {
        // A repeated account keeps its first record, so income already added is not lost and the
        // order list has no duplicates.
        if (collected.incomes.contains(accountID))
            return;
        auto summary = std::make_shared<ORVTaxUSAccountIncomeSummary>();
        summary->name = name;
        summary->bankName = organizationName;
        summary->accountID = accountID;
        collected.incomes.insert(accountID, summary);
        collected.incomeOrder.append(accountID);
    });
}

void ORVTaxUSSummarySecurityRun::securityDetailOperationBeginHolding(Operation*, const QString& name, const QString& symbol,
                                                                     const QString& securityID, qint64, qint64, const QString&)
{
    collect([&](ORVTaxUSSecurityCollected& collected) {
        // A security held in several accounts shares one container, which is how its sales from
        // all of them end up together.
        if (collected.containers.contains(securityID))
            return;
        auto container = std::make_shared<ORVTaxUSCapitalGainsSecurityContainer>();
        container->name = name;
        container->symbol = symbol;
        container->securityID = securityID;
        collected.containers.insert(securityID, container);
        collected.containerOrder.append(securityID);
    });
}

void ORVTaxUSSummarySecurityRun::securityDetailOperationProcessOpenLot(Operation*, const QString&, const QString&, const QString&,
                                                                       const orv::Date& purchaseDate, const orv::Date&, const Amount&,
                                                                       const Amount&, const Amount&, const Amount&, bool)
{
    // Only the latest lot is remembered, and the sales that follow take its purchase date. A lot
    // must therefore be reported before its sales.
    collect([&](ORVTaxUSSecurityCollected& collected) { collected.openLot.purchaseDate = purchaseDate; });
}

void ORVTaxUSSummarySecurityRun::securityDetailOperationProcessSale(Operation*, const QString& securityID, const QString&,
                                                                    const QString& lineItemID, const orv::Date& saleDate,
                                                                    const Amount& soldShares, const Amount&, const Amount& costBasis,
                                                                    const Amount& proceeds, const Amount& shortGain, const Amount& longGain)
{
    collect([&](ORVTaxUSSecurityCollected& collected) {
        const auto container = collected.containers.value(securityID);
        // A sale is dropped when its holding was never begun, as there is no container to put it
        // in.
        if (!container)
            return;
        auto item = std::make_shared<ORVTaxUSCapitalGainsSummaryItem>();
        item->proceeds = proceeds;
        // Sold shares arrive with the opposite sign to the one the record keeps: -10 is stored as
        // 10.
        item->shares = soldShares ? std::optional<orv::Decimal>(soldShares->negated()) : std::nullopt;
        item->saleDate = saleDate;
        item->purchaseDate = collected.openLot.purchaseDate;
        // Classed now, not in the summary, because the lot's purchase date is replaced when the
        // next lot is reported.
        item->shortGain = isShortTermSale(shortGain, longGain, collected.openLot.purchaseDate, saleDate, calendar);
        item->lineItemID = lineItemID;
        item->costBasis = costBasis;
        // Proceeds of 1500 and a cost basis of 1200 give 300. If either is missing the gain is
        // none, which keeps it distinct from a break-even sale of 0.
        item->netGain = proceeds && costBasis ? std::optional<orv::Decimal>(proceeds->subtracting(*costBasis)) : std::nullopt;
        container->inProgressCapitalGainsSummaryItems.append(item);
    });
}

void ORVTaxUSSummarySecurityRun::securityDetailOperationProcessIncome(Operation*, const QString&, const QString& accountID, const QString&,
                                                                      const orv::Date&, const Amount& incomeAmount, qint32, qint64)
{
    // Leaving before the total is touched keeps it unset, so a missing amount alone does not bring
    // the account into the summary.
    if (!incomeAmount)
        return;
    collect([&](ORVTaxUSSecurityCollected& collected) {
        // The first amount starts from zero: 25 and then 5 make 30. Income for an account that was
        // never begun is ignored.
        if (const auto summary = collected.incomes.value(accountID))
            summary->incomeTotal = summary->incomeTotal.value_or(orv::Decimal()).adding(*incomeAmount);
    });
}

void ORVTaxUSSummarySecurityRun::securityDetailOperationDidFinishProcessing(Operation*, bool finished)
{
    if (!finished)
        return;
    // Summarizing comes before publishing, so the receiver gets lists and totals that are already
    // complete.
    const ORVTaxUSSecurityResults results = summarize(take());
    publish([this, results] {
        if (didFinish)
            didFinish(results);
    });
}
