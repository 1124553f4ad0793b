#pragma once
// One refresh of the investment summary: the consumer of its three calculations (the accounts'
// values over the bar periods, the accounts' cash flows, the security detail calculation), each
// call collected into the run's own collections. Three publications reach the main thread while
// the run is the page's current one: the bars when the value calculation finishes, the cash totals
// when the cash-flow calculation does, and the figures when the security detail calculation does.
// The figures' finishing work that reads only the run's collections (figure totals, groups and
// their sums, type and risk groups, the securities totals, the chart lists) is done on the
// calculation thread; what depends on the page (expanded groups, the grouping shown, the sort)
// is the page's, when it takes the figures. A retired run keeps collecting and reaches nothing.
#include "Investments/Presenters/ORVAccountReportCashFlowConsumer.h"
#include "Investments/Presenters/ORVInvestmentSummaryReportRows.h"
#include "Reports/Public/ORVAccountValueReportConsumer.h"
#include "Reports/Public/ORVInvestmentSecurityDetailConsumer.h"
#include "Reports/Public/ORVReportRunCollector.h"

#include <QSet>
#include <QStringList>

#include <functional>

class ORVCAccountingCurrencyInfo;

// The cash row of the totals: the accounts' values and money moved, summed (none before the first
// account, and none where an account's figure could not be converted); change = in − out.
struct ORVInvestmentSummaryCashTotals {
    ORVInvestmentSummaryAmount open, in, out, close, change;
    // The currency pairs without a rate behind the figures that are none ("EUR → USD", sorted).
    QStringList missingCurrencyPairs;
};

// What the security detail calculation's finish publishes.
struct ORVInvestmentSummaryFigures {
    using GroupList = QList<ORVInvestmentSummaryReportROIContainer::Ref>;
    // Gains and income totals (zero when nothing was reported).
    orv::Decimal realizedShortGain, realizedLongGain, unrealizedShortGain, unrealizedLongGain, dividends, income;
    // The groups of each grouping, in the order first met; rows in the order first met.
    GroupList accountContainers, typeContainers, riskContainers;
    // The type and risk groups by close value with the cash row last, only those above zero.
    GroupList typeContainersForChart, riskContainersForChart;
    orv::Decimal totalSecuritiesOpen, totalSecuritiesIn, totalSecuritiesOut, totalSecuritiesClose, totalSecuritiesChange;
    // The totals above that have no figure for want of an exchange rate ("realizedShortGain",
    // "dividends", "totalSecuritiesClose", ...), and the pairs behind them ("EUR → USD", sorted).
    QSet<QString> unavailableTotals;
    QStringList missingCurrencyPairs;
};

// What the run collects.
struct ORVInvestmentSummaryInProgress {
    using Amount = ORVInvestmentSummaryAmount;
    // Account groups by account id, and the summed rows by security id, in the order first met.
    QHash<QString, ORVInvestmentSummaryReportROIContainer::Ref> accountGroups;
    QStringList accountOrder;
    QHash<QString, ORVInvestmentSummaryReportSecuritySummary::Ref> summedSummaries;
    QStringList summedOrder;
    // "realizedShortGain", "realizedLongGain", "unrealizedShortGain", "unrealizedLongGain",
    // "dividend", "income".
    QHash<QString, orv::Decimal> figureTotals;
    // The holdings ("<security id> <account id>") whose amounts had no exchange rate, the amounts
    // of their rows and the figure totals that they left without a figure, and the pairs.
    QSet<QString> unconvertedHoldings;
    QHash<QString, QSet<QString>> unavailableRowKeys;
    QSet<QString> unavailableFigureTotals;
    QStringList figureMissingPairs;
    // Performance pairs by security id, account id, "TYPE <n>" and "RISK <n>".
    QHash<QString, ORVInvestmentSummaryReportPerformanceMetrics::Ref> performance;
    // "openValue", "inValue", "outValue", "closeValue"; the keys an account could not convert, and
    // the pairs it missed.
    QHash<QString, orv::Decimal> cash;
    QSet<QString> unavailableCash;
    QStringList cashMissingPairs;
    QList<ORVInvestmentSummaryAccountValueReportTimelineItem::Ref> bars;
};

class ORVInvestmentSummaryReportRun : public ORVReportRunCollector<ORVInvestmentSummaryInProgress>,
                                      public ORVInvestmentSecurityDetailOperationConsumer,
                                      public ORVAccountValueReportOperationConsumer,
                                      public ORVAccountReportCashFlowOperationConsumer {
public:
    using Amount = ORVInvestmentSummaryAmount;
    using Currency = std::shared_ptr<ORVCAccountingCurrencyInfo>;

    // Set on the main thread before the run starts; each called there while the run is current.
    std::function<void(const std::optional<orv::Date>& start, const std::optional<orv::Date>& end, const Currency& currency)>
        didBeginPeriod;
    std::function<void(bool reportOnSpecificDateRange, const Currency& currency)> didBeginSecurities;
    std::function<void(const QList<ORVInvestmentSummaryAccountValueReportTimelineItem::Ref>& bars)> didPublishBars;
    std::function<void(const ORVInvestmentSummaryCashTotals& cash)> didPublishCash;
    std::function<void(const ORVInvestmentSummaryFigures& figures)> didFinish;

    // The finishing work over collected values (any thread).
    static ORVInvestmentSummaryFigures finishedFigures(const ORVInvestmentSummaryInProgress& collected);
    static ORVInvestmentSummaryCashTotals cashTotals(const QHash<QString, orv::Decimal>& cash, const QSet<QString>& unavailable = {},
                                                     const QStringList& missingPairs = {});

    // ---- Account values ----
    void accountValueOperationWillProcessAccountData(ORVAccountValueReportOperation*, const std::optional<orv::Date>& startDate,
                                                     const std::optional<orv::Date>& endDate, bool comparison,
                                                     const Currency& currencyInfo) override;
    void accountValueOperationProcessAccount(ORVAccountValueReportOperation*, const QString&, const QString&, const orv::Decimal&,
                                             const std::optional<orv::Decimal>&, quint64, bool, bool, const std::optional<orv::Date>&,
                                             bool) override
    {
    }
    void accountValueOperationDidProcessAccountData(ORVAccountValueReportOperation*, bool) override {}
    void accountValueOperationProcessBarPeriod(ORVAccountValueReportOperation*, const orv::Decimal& cashAsset,
                                               const orv::Decimal& realEstateAsset, const orv::Decimal& cashLiability,
                                               const orv::Decimal& securityAsset, const orv::Decimal& securityLiability,
                                               const orv::Date& forDate, const orv::Date& toDate, bool comparison) override;
    void accountValueOperationDidFinishProcessing(ORVAccountValueReportOperation*, bool finished) override;

    // ---- Cash flows ----
    void cashFlowOperationProcessAccount(ORVAccountReportCashFlowOperation*, const QString& name, const QString& accountID,
                                         const Amount& openValue, const Amount& inTotal, const Amount& outTotal,
                                         const Amount& closeValue) override;
    void cashFlowOperationMissingExchangeRates(ORVAccountReportCashFlowOperation*, const QString& accountID,
                                               const QStringList& missingCurrencyPairs) override;
    void cashFlowOperationDidFinishProcessing(ORVAccountReportCashFlowOperation*, bool finished) override;

    // ---- Securities ----
    void securityDetailOperationDidBegin(Operation*, const std::optional<orv::Date>& startDate, const orv::Date& endDate,
                                         const Currency& currencyInfo) override;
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
    bool securityDetailOperationTakesPerformanceMetrics() const override { return true; }
    void securityDetailOperationProcessAcrossAccountsPerformanceMetrics(Operation*, const QString& securityID, const Amount& roi,
                                                                        const Amount& irr) override;
    void securityDetailOperationProcessPerformanceMetricsForSecurityType(Operation*, qint64 type, const Amount& roi,
                                                                         const Amount& irr) override;
    void securityDetailOperationProcessPerformanceMetricsForSecurityRisk(Operation*, qint64 risk, const Amount& roi,
                                                                         const Amount& irr) override;
    void securityDetailOperationProcessPerformanceMetricsForAccount(Operation*, const QString& accountID, const Amount& roi,
                                                                    const Amount& irr) override;
    void securityDetailOperationEndAccount(Operation*, const QString&) override {}
    void securityDetailOperationDidFinishProcessing(Operation*, bool finished) override;

    static QString typeKey(qint64 type) { return QStringLiteral("TYPE %1").arg(type); }
    static QString riskKey(qint64 risk) { return QStringLiteral("RISK %1").arg(risk); }

private:
    using SummaryChange = std::function<void(ORVInvestmentSummaryReportSecuritySummary&)>;
    // Changes the account's row of the security and the security's summed row, where the run has
    // them; `needsSummed` logs the soft check when the summed row is missing.
    void changeSummaries(const QString& securityID, const QString& accountID, const SummaryChange& accountChange,
                         const SummaryChange& summedChange, bool needsSummed = false);
    // Notes the holding's amounts that came without a figure for want of a rate: the keys of its
    // rows, and the figure totals they enter.
    void noteUnconverted(const QString& securityID, const QString& accountID, const QList<std::pair<QString, Amount>>& rowAmounts,
                         const QList<std::pair<QString, Amount>>& figureAmounts = {});
};
