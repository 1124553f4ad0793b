#pragma once
// One run of the security details report: the consumer of the security detail calculation that
// turns its calls into the report's rows (ORVInvestmentSecurityDetailRows.h), in the run's own
// collections. At the calculation's finish it works out each account's totals and running shares,
// drops the accounts with nothing to show, orders the rows and publishes the result to the main
// thread, where the page takes it while the run is still its current one. A run that is retired
// (superseded by the next refresh) keeps collecting into its own collections and reaches nothing.
//
// The texts the run writes on the calculation thread ("Buy @ 20") use a shares formatter the run
// makes for itself when it is made, on the main thread; the page's formatters are the main
// thread's.
#include "Investments/Presenters/ORVInvestmentSecurityDetailRows.h"
#include "Reports/Public/ORVInvestmentSecurityDetailConsumer.h"
#include "Reports/Public/ORVReportRunCollector.h"

#include "platform/format/NumberFormatter.h"

#include <functional>

// What a run collects while the calculation goes on: the containers by security id.
struct ORVInvestmentSecurityDetailInProgress {
    QHash<QString, ORVInvestmentSecurityContainer::Ref> containers;
    std::optional<orv::Date> startDate;
    std::optional<orv::Date> endDate;
    std::shared_ptr<ORVCAccountingCurrencyInfo> currencyInfo;
    QStringList missingCurrencyPairs;
};

// What a finished run publishes: the containers ordered by name (ignoring case), each with the
// account summaries it keeps, ordered by account name (ignoring case).
struct ORVInvestmentSecurityDetailResult {
    QList<ORVInvestmentSecurityContainer::Ref> securityContainers;
    std::optional<orv::Date> startDate;
    std::optional<orv::Date> endDate;
    std::shared_ptr<ORVCAccountingCurrencyInfo> currencyInfo;
    // The pairs ("GBP → USD", sorted) whose amounts had no rate: those amounts have no figure and
    // the totals leave them out, which the page says under its period.
    QStringList missingCurrencyPairs;
};

class ORVInvestmentSecurityDetailReportRun : public ORVReportRunCollector<ORVInvestmentSecurityDetailInProgress>,
                                             public ORVInvestmentSecurityDetailOperationConsumer {
public:
    using FinishSink = std::function<void(const ORVInvestmentSecurityDetailResult& result)>;

    // Main thread: makes the run's own formatter.
    ORVInvestmentSecurityDetailReportRun();

    // Set on the main thread before the run starts; called there with the result of a finished
    // run that is still current.
    FinishSink didFinish;

    // The finish's work, on whatever thread: each account's rows, totals and running shares, the
    // accounts kept, and the order of everything. Empties the in-progress collections.
    static ORVInvestmentSecurityDetailResult publishedResult(ORVInvestmentSecurityDetailInProgress collected);

    void securityDetailOperationDidBegin(Operation*, const std::optional<orv::Date>& startDate, const orv::Date& endDate,
                                         const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) override;
    void securityDetailOperationBeginSecurity(Operation*, const QString& name, const QString& symbol, const QString& securityID,
                                              const Amount& currentPrice, const Amount& priceChange, const orv::Date& priceDate) override;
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
    void securityDetailOperationProcessSplit(Operation*, const QString& securityID, const QString& accountID, const QString& lineItemID,
                                             const orv::Date& splitDate, const Amount& shares) override;
    void securityDetailOperationProcessReturnOfCapital(Operation*, const QString& securityID, const QString& accountID,
                                                       const QString& lineItemID, const orv::Date& date, const Amount& shares,
                                                       const Amount& amount) override;
    void securityDetailOperationProcessEndLot(Operation*, const QString& securityID, const QString& accountID, const orv::Date& date,
                                              const Amount& remainingShares, const Amount& costBasis, const Amount& unrealizedShortGain,
                                              const Amount& unrealizedLongGain) override;
    void securityDetailOperationProcessIncome(Operation*, const QString& securityID, const QString& accountID, const QString& lineItemID,
                                              const orv::Date& incomeDate, const Amount& incomeAmount, qint32 incomeType,
                                              qint64 distribution) override;
    void securityDetailOperationProcessBeginningMarketPosition(Operation*, const QString& securityID, const QString& accountID,
                                                               const orv::Date& date, const Amount& invested, const Amount& shares,
                                                               const Amount& value) override;
    void securityDetailOperationProcessEndMarketValue(Operation*, const QString& securityID, const QString& accountID,
                                                      const orv::Date& date, const Amount& marketValue, const Amount& costBasis,
                                                      const Amount& realizedShortGain, const Amount& realizedLongGain,
                                                      const Amount& unrealizedShortGain, const Amount& unrealizedLongGain,
                                                      const Amount& roi, const Amount& irr) override;
    void securityDetailOperationEndAccount(Operation*, const QString&) override {}
    void securityDetailOperationDidFinishProcessing(Operation*, bool finished) override;

private:
    using AccountChange = std::function<void(ORVInvestmentSecurityDetailAccountSummary&)>;
    // Changes the account summary of the security, when the run has met both.
    void changeAccount(const QString& securityID, const QString& accountID, const AccountChange& change);
    // "Buy @ 20": the word and the price through the run's shares formatter; the word alone
    // without a price.
    QString tradeText(const QString& word, const Amount& price) const;

    orv::NumberFormatter m_sharesFormatter;
};
