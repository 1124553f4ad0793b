#pragma once
// The runs of the US tax summary: one spending run and one security run per side (taxable and
// non-taxable source accounts) for every refresh. Each run is the consumer of one calculation,
// collects on the calculation thread into collections of its own and publishes to the page on the
// main thread only while it is the page's current run, so calls of a superseded run change
// nothing. A run that ends cancelled publishes nothing.
//
// The spending run builds the category tree (ORVCategorySpendingReportTree, shared with the
// spending pages) and at the end keeps the top-level rows that are not empty. The security run collects each
// security's sales (short- or long-term) and each account's income.
#include "Reports/Presenters/ORVTaxUSSummaryReportRecords.h"
#include "Reports/Public/ORVReportRunCollector.h"

#include "Reports/Public/ORVCategorySpendingReportConsumer.h"
#include "Reports/Public/ORVCategorySpendingReportRows.h"
#include "Reports/Public/ORVCategorySpendingReportTree.h"
#include "Reports/Public/ORVCategorySpendingTreeRun.h"
#include "Reports/Public/ORVInvestmentSecurityDetailConsumer.h"

#include "platform/Calendar.h"

#include <QHash>
#include <QStringList>

#include <functional>

using ORVTaxUSCategoryRow = ORVCategorySpendingReportDestinationAccountSummary;
using ORVTaxUSCategoryRowRef = ORVCategorySpendingReportDestinationAccountSummary::Ref;

// ---- Spending ----

using ORVTaxUSSpendingCollected = ORVCategorySpendingReportTree;

class ORVTaxUSSummarySpendingRun : public ORVCategorySpendingTreeRun {
public:
    using FinishSink = std::function<void(const QList<ORVTaxUSCategoryRowRef>& topLevelRows)>;

    // Set on the main thread before the run starts; called there only.
    FinishSink didFinish;

    void categorySpendingReportOperationProcessIncomeExpense(ORVCategorySpendingReportOperation*, const ORVReportAmount&,
                                                             const ORVReportAmount&, const orv::Date&, const orv::Date&, bool) override
    {
    }
    void categorySpendingReportOperationDidFinishProcessing(ORVCategorySpendingReportOperation* operation, bool finished) override;
};

// ---- Securities ----

struct ORVTaxUSSecurityCollected {
    QHash<QString, ORVTaxUSCapitalGainsSecurityContainer::Ref> containers;
    QStringList containerOrder;
    QHash<QString, ORVTaxUSAccountIncomeSummary::Ref> incomes;
    QStringList incomeOrder;
    ORVTaxUSOpenLotSummaryItem openLot;
    // The report currency as the run's calculation gave it at its start.
    std::shared_ptr<ORVCAccountingCurrencyInfo> currencyInfo;
};

// What a finished security run publishes for its side.
struct ORVTaxUSSecurityResults {
    QList<ORVTaxUSCapitalGainsSecurityContainer::Ref> shortGainContainers;
    QList<ORVTaxUSCapitalGainsSecurityContainer::Ref> longGainContainers;
    QList<ORVTaxUSAccountIncomeSummary::Ref> incomeSummaries;
    orv::Decimal incomeTotal;
    // The report currency as the security calculation gave it (the spending side's may arrive
    // later: the calculations run side by side).
    std::shared_ptr<ORVCAccountingCurrencyInfo> currencyInfo;
};

class ORVTaxUSSummarySecurityRun : public ORVReportRunCollector<ORVTaxUSSecurityCollected>,
                                   public ORVInvestmentSecurityDetailOperationConsumer {
public:
    using FinishSink = std::function<void(const ORVTaxUSSecurityResults& results)>;

    // Set on the main thread before the run starts.
    FinishSink didFinish;
    // The document's calendar, for the holding-period rule of sales at break-even.
    orv::Calendar calendar;

    // A sale is short-term when its short-term gain is not zero (or missing), long-term when only
    // its long-term gain is not zero; at break-even by the lot engine's holding-period rule.
    static bool isShortTermSale(const Amount& shortGain, const Amount& longGain, const std::optional<orv::Date>& purchaseDate,
                                const orv::Date& saleDate, const orv::Calendar& calendar);
    // Splits each container's sales into its two lists with their totals, and sums the income.
    static ORVTaxUSSecurityResults summarize(const ORVTaxUSSecurityCollected& collected);

    void securityDetailOperationDidBegin(Operation*, const std::optional<orv::Date>&, const orv::Date&,
                                         const std::shared_ptr<ORVCAccountingCurrencyInfo>&) override;
    void securityDetailOperationBeginSecurity(Operation*, const QString&, const QString&, const QString&, const Amount&, const Amount&,
                                              const orv::Date&) override
    {
    }
    void securityDetailOperationBeginAccount(Operation* operation, const QString& name, const QString& organizationName,
                                             const QString& accountID, const QString& securityID, const orv::Date& date) override;
    void securityDetailOperationBeginHolding(Operation* operation, const QString& name, const QString& symbol, const QString& securityID,
                                             qint64 type, qint64 risk, const QString& accountID) override;
    void securityDetailOperationProcessOpenLot(Operation* operation, const QString& securityID, const QString& accountID,
                                               const QString& lineItemID, const orv::Date& purchaseDate,
                                               const orv::Date& adjustedPurchaseDate, const Amount& purchasedShares,
                                               const Amount& adjustedShares, const Amount& sharePrice, const Amount& invested,
                                               bool outsideDateRange) override;
    void securityDetailOperationProcessSale(Operation* operation, const QString& securityID, const QString& accountID,
                                            const QString& lineItemID, const orv::Date& saleDate, const Amount& soldShares,
                                            const Amount& sharePrice, const Amount& costBasis, const Amount& proceeds,
                                            const Amount& shortGain, const Amount& longGain) override;
    void securityDetailOperationProcessSplit(Operation*, const QString&, const QString&, const QString&, const orv::Date&,
                                             const Amount&) override
    {
    }
    void securityDetailOperationProcessReturnOfCapital(Operation*, const QString&, const QString&, const QString&, const orv::Date&,
                                                       const Amount&, const Amount&) override
    {
    }
    void securityDetailOperationProcessEndLot(Operation*, const QString&, const QString&, const orv::Date&, const Amount&, const Amount&,
                                              const Amount&, const Amount&) override
    {
    }
    void securityDetailOperationProcessIncome(Operation* operation, const QString& securityID, const QString& accountID,
                                              const QString& lineItemID, const orv::Date& incomeDate, const Amount& incomeAmount,
                                              qint32 incomeType, qint64 distribution) override;
    void securityDetailOperationProcessBeginningMarketPosition(Operation*, const QString&, const QString&, const orv::Date&, const Amount&,
                                                               const Amount&, const Amount&) override
    {
    }
    void securityDetailOperationProcessEndMarketValue(Operation*, const QString&, const QString&, const orv::Date&, const Amount&,
                                                      const Amount&, const Amount&, const Amount&, const Amount&, const Amount&,
                                                      const Amount&, const Amount&) override
    {
    }
    void securityDetailOperationEndAccount(Operation*, const QString&) override {}
    void securityDetailOperationDidFinishProcessing(Operation* operation, bool finished) override;
};
