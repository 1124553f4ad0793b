#pragma once
// One run of the capital gains and income report: the consumer of the security detail calculation
// that turns its calls into the report's rows (ORVInvestmentCapitalGainsReportRows.h) in the run's
// own account and security containers. At the calculation's finish it totals each security and
// account, drops what has nothing to list, orders accounts and securities by name (ignoring case)
// and publishes the result to the main thread, where the page takes it while the run is still its
// current one. A retired run (superseded by the next refresh) collects into its own containers and
// reaches nothing; a cancelled one publishes nothing.
//
// The per-share texts ("10 @ $25.00") are written on the calculation thread with a copy of the
// run currency's formatter that the run makes for itself when the calculation begins.
#include "Investments/Presenters/ORVInvestmentCapitalGainsReportRows.h"
#include "Reports/Public/ORVInvestmentSecurityDetailConsumer.h"
#include "Reports/Public/ORVReportRunCollector.h"

#include <functional>

class ORVFNumberFormatter;

// What a run collects while the calculation goes on: the account containers by account id.
struct ORVInvestmentCapitalGainsInProgress {
    QHash<QString, ORVInvestmentCapGainsReportAccountContainer::Ref> accounts;
    std::optional<orv::Date> startDate;
    std::optional<orv::Date> endDate;
    std::shared_ptr<ORVCAccountingCurrencyInfo> currencyInfo;
    // The run's own currency formatter for the texts written on the calculation thread.
    std::shared_ptr<ORVFNumberFormatter> perShareFormatter;
    // The holdings ("<security id> <account id>") whose amounts had no exchange rate, and the pairs.
    QSet<QString> unconvertedHoldings;
    QStringList missingCurrencyPairs;
};

// What a finished run publishes: the listed accounts by name, each with its listed securities.
struct ORVInvestmentCapitalGainsResult {
    QList<ORVInvestmentCapGainsReportAccountContainer::Ref> accountContainers;
    std::optional<orv::Date> startDate;
    std::optional<orv::Date> endDate;
    std::shared_ptr<ORVCAccountingCurrencyInfo> currencyInfo;
    // The pairs without a rate behind the totals that read "Unavailable" ("GBP → USD", sorted);
    // empty when every total has its figure.
    QStringList missingCurrencyPairs;
};

class ORVInvestmentCapitalGainsReportRun : public ORVReportRunCollector<ORVInvestmentCapitalGainsInProgress>,
                                           public ORVInvestmentSecurityDetailOperationConsumer {
public:
    using FinishSink = std::function<void(const ORVInvestmentCapitalGainsResult& result)>;

    // Set on the main thread before the run starts; called there with the result of a finished
    // run that is still current.
    FinishSink didFinish;

    // The finish's work, on whatever thread: the published lists and the totals.
    static ORVInvestmentCapitalGainsResult publishedResult(const ORVInvestmentCapitalGainsInProgress& collected);
    // "10 @ $25.00": the shares as plain number text, the amount per share through the formatter;
    // empty for zero or absent shares or an absent amount.
    static QString perShareText(const Amount& shares, const Amount& amount, const ORVFNumberFormatter* formatter);

    void securityDetailOperationDidBegin(Operation*, const std::optional<orv::Date>& startDate, const orv::Date& endDate,
                                         const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) override;
    void securityDetailOperationBeginSecurity(Operation*, const QString&, const QString&, const QString&, const Amount&, const Amount&,
                                              const orv::Date&) override
    {
    }
    void securityDetailOperationBeginAccount(Operation*, const QString& name, const QString& organizationName, const QString& accountID,
                                             const QString& securityID, const orv::Date& date) override;
    void securityDetailOperationBeginHolding(Operation*, const QString& name, const QString& symbol, const QString& securityID, qint64 type,
                                             qint64 risk, const QString& accountID) override;
    void securityDetailOperationMissingExchangeRates(Operation*, const QString& securityID, const QString& accountID,
                                                     const QStringList& missingCurrencyPairs) override;
    void securityDetailOperationProcessOpenLot(Operation*, const QString& securityID, const QString& accountID, const QString& lineItemID,
                                               const orv::Date& purchaseDate, const orv::Date& adjustedPurchaseDate,
                                               const Amount& purchasedShares, const Amount& adjustedShares, const Amount& sharePrice,
                                               const Amount& invested, bool outsideDateRange) override;
    void securityDetailOperationProcessSale(Operation*, const QString& securityID, const QString& accountID, const QString& lineItemID,
                                            const orv::Date& saleDate, const Amount& soldShares, const Amount& sharePrice,
                                            const Amount& costBasis, const Amount& proceeds, const Amount& shortGain,
                                            const Amount& longGain) override;
    void securityDetailOperationProcessSplit(Operation*, const QString&, const QString&, const QString&, const orv::Date&,
                                             const Amount&) override
    {
    }
    void securityDetailOperationProcessReturnOfCapital(Operation*, const QString& securityID, const QString& accountID,
                                                       const QString& lineItemID, const orv::Date& date, const Amount& shares,
                                                       const Amount& amount) override;
    void securityDetailOperationProcessEndLot(Operation*, const QString&, const QString&, const orv::Date&, const Amount&, const Amount&,
                                              const Amount&, const Amount&) override
    {
    }
    void securityDetailOperationProcessIncome(Operation*, const QString& securityID, const QString& accountID, const QString& lineItemID,
                                              const orv::Date& incomeDate, const Amount& incomeAmount, qint32 incomeType,
                                              qint64 distribution) override;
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
    void securityDetailOperationDidFinishProcessing(Operation*, bool finished) override;

private:
    using SecurityChange = std::function<void(ORVInvestmentCapGainsSecurityContainer&, const ORVInvestmentCapitalGainsInProgress&)>;
    // An income of a holding that had no rate: the row's amount and the security's total it enters
    // are unavailable.
    static void markUnconvertedIncome(ORVInvestmentSecurityDetailRow& row, ORVInvestmentCapGainsSecurityContainer& security,
                                      const ORVInvestmentCapitalGainsInProgress& collected, const QString& accountID, const QString& key,
                                      const Amount& amount, qint32 incomeType);
    // Changes the security's container within the account, when the run has met both.
    void changeSecurity(const QString& securityID, const QString& accountID, const SecurityChange& change);
};
