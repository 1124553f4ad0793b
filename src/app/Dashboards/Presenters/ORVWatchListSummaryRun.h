#pragma once
// One refresh of the watch list: the consumer of one portfolio calculation, which the operation
// reaches weakly. The reports build this run's own rows and groups on the calculation thread; the
// finishing step sorts them, fills the type and risk groups, sums the totals and hands the result
// to the main thread, where it is taken only while the run is the page's current one. A cancelled
// run publishes nothing, so the figures on screen stay those of the last finished run.
//
// What the finishing step reads of the page (the sort order, the expanded groups, whether rows
// without shares stay, the formatter of the display currency) is copied into the run when it
// starts on the main thread; the page may change its own copies meanwhile.
#include "Dashboards/Presenters/ORVPortfolioRows.h"
#include "Dashboards/Presenters/ORVPortfolioSummaryOperationConsumer.h"

#include "Reports/Public/ORVReportRunCollector.h"

#include <QHash>
#include <QSet>

// What the page takes from a finished run, on the main thread.
struct ORVWatchListSummaryResults {
    QList<ORVPortfolioAccountContainerItemRef> accountContainers;
    QList<ORVPortfolioCompositedSecurityContainerRef> securityTypeContainers;
    QList<ORVPortfolioCompositedSecurityContainerRef> securityRiskContainers;
    // None when an account's amounts could not be converted (its pairs named).
    std::optional<orv::Decimal> totalValue, totalGain, fractionalGain, totalRecentGain, totalRecentFractionalGain;
    QStringList missingCurrencyPairs;
};

class ORVWatchListSummaryPublisher {
public:
    virtual ~ORVWatchListSummaryPublisher();
    virtual void publishCurrency(const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency) = 0;
    virtual void publishTotalIRR(const std::optional<orv::Decimal>& irr) = 0;
    virtual void publishResults(const ORVWatchListSummaryResults& results) = 0;
};

// The page's state a run works with, copied when it starts.
struct ORVWatchListSummaryRunInputs {
    ORVPortfolioSort::Descriptors sortDescriptors;
    QSet<QString> expandedContainerIDs;
    bool showHistoricalPositions = false;
    std::shared_ptr<orv::NumberFormatter> amountFormatter;
    orv::NotificationCenter* notificationCenter = nullptr;
};

// The rows and groups a run fills while it calculates.
struct ORVWatchListSummaryInProgress {
    QHash<QString, ORVPortfolioAccountContainerItemRef> inProgressAccountContainers;
    QHash<QString, ORVPortfolioSecuritySummaryRef> inProgressCompositeSecuritySummaries;
    QHash<qint64, ORVPortfolioCompositedSecurityContainerRef> inProgressSecurityTypeContainers;
    QHash<qint64, ORVPortfolioCompositedSecurityContainerRef> inProgressSecurityRiskTypeContainers;
    QStringList missingCurrencyPairs;
};

class ORVWatchListSummaryRun : public ORVReportRunCollector<ORVWatchListSummaryInProgress>, public ORVPortfolioSummaryOperationConsumer {
public:
    // Main thread, before the run starts.
    void setPublisher(ORVWatchListSummaryPublisher* publisher) { m_publisher = publisher; }
    void setInputs(ORVWatchListSummaryRunInputs inputs) { m_inputs = std::move(inputs); }
    const ORVWatchListSummaryRunInputs& inputs() const { return m_inputs; }

    // The finishing step over what was collected (calculation thread; tests call it directly).
    ORVWatchListSummaryResults finish(ORVWatchListSummaryInProgress collected) const;
    // What the main thread does before it publishes: rows without shares leave their account
    // groups (unless historical positions are shown), and groups left without rows go.
    static void dropEmptyHoldings(ORVWatchListSummaryResults& results, bool showHistoricalPositions);

    void didBeginWithCurrencyInfo(ORVPortfolioSummaryOperation* operation,
                                  const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) override;
    void beginProcessingAccount(ORVPortfolioSummaryOperation* operation, const QString& name, const QString& accountID,
                                const orv::Date& date) override;
    void beginProcessingSecurity(ORVPortfolioSummaryOperation* operation, const ORVPortfolioSummarySecurityBegin& security) override;
    void processingSecurity(ORVPortfolioSummaryOperation* operation, const ORVPortfolioSummarySecurityFigures& figures) override;
    void processAccount(ORVPortfolioSummaryOperation* operation, const ORVPortfolioSummaryAccountTotals& totals) override;
    void endProcessingAccount(ORVPortfolioSummaryOperation* operation, const QString& accountID) override;
    void finalIRR(ORVPortfolioSummaryOperation* operation, const std::optional<orv::Decimal>& irr, const QString& securityID) override;
    void processSecuritiesWithType(ORVPortfolioSummaryOperation* operation, qint64 type, const std::optional<orv::Decimal>& irr) override;
    void processSecuritiesWithRisk(ORVPortfolioSummaryOperation* operation, qint64 risk, const std::optional<orv::Decimal>& irr) override;
    void processTotalIRR(ORVPortfolioSummaryOperation* operation, const std::optional<orv::Decimal>& irr) override;
    void didFinishProcessing(ORVPortfolioSummaryOperation* operation, bool finished) override;

private:
    void toPage(std::function<void(ORVWatchListSummaryPublisher&)> block);
    ORVPortfolioCompositedSecurityContainerRef typeGroup(ORVWatchListSummaryInProgress& collected, qint64 type) const;
    ORVPortfolioCompositedSecurityContainerRef riskGroup(ORVWatchListSummaryInProgress& collected, qint64 risk) const;

    ORVWatchListSummaryPublisher* m_publisher = nullptr;
    ORVWatchListSummaryRunInputs m_inputs;
};
