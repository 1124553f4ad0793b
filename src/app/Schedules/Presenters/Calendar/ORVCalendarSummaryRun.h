#pragma once
// One refresh of the calendar: the consumer of one calculation, which the operation reaches
// weakly. The consumer calls fill this run's own dictionaries on the calculation thread and make
// the summaries there; every copy handed on goes to the main thread and is taken there only while
// the run is the page's current one, so a cancelled run that still reports never mixes its days
// into the next month's. Once a copy is handed over, the summaries in it belong to the main thread.
//
// Also what a refresh reads of the document (`ORVCalendarSummaryRefresh`), as values.
#include "Schedules/Presenters/Calendar/ORVCalendarViewSummaries.h"
#include "Schedules/Presenters/Calendar/ORVCalendarViewSummaryOperationConsumer.h"

#include "Reports/Public/ORVReportRunCollector.h"

#include "platform/Calendar.h"

#include <QMap>

#include <functional>

class ORVCAccountingContext;
class ORVCalculationEnvironment;

namespace orv {
class Error;
class NumberFormatter;
class Operation;
} // namespace orv

using ORVCalendarTransactionSummariesByDate = QMap<orv::Date, QList<ORVCalendarViewTransactionSummaryRef>>;
using ORVCalendarSupplementalAmountsByDate = QMap<orv::Date, ORVCalendarTotal>;
using ORVCalendarInvestmentSummariesByDate = QMap<orv::Date, ORVCalendarViewInvestmentValueSummaryRef>;

// What the page takes from its current run, on the main thread.
class ORVCalendarSummaryPublisher {
public:
    virtual ~ORVCalendarSummaryPublisher();
    // Every day's summaries, once the transactions of the whole grid are known.
    virtual void publishTransactionSummaries(const ORVCalendarTransactionSummariesByDate& summaries) = 0;
    // After each day's total: everything known so far, and the day just finished.
    virtual void publishDay(const ORVCalendarSupplementalAmountsByDate& totals, const ORVCalendarTransactionSummariesByDate& summaries,
                            const ORVCalendarInvestmentSummariesByDate& investments, const orv::Date& finishedDay) = 0;
};

struct ORVCalendarSummaryInProgress {
    ORVCalendarTransactionSummariesByDate inProgressTransactionSummaries;
    ORVCalendarSupplementalAmountsByDate inProgressSupplementalTextByDate;
    ORVCalendarInvestmentSummariesByDate inProgressInvestmentSummariesChangeByDate;
};

class ORVCalendarSummaryRun : public ORVReportRunCollector<ORVCalendarSummaryInProgress>, public ORVCalendarViewSummaryOperationConsumer {
public:
    // Main thread, before the run starts: where it publishes and the display currency's
    // description the posted summaries carry.
    void setPublisher(ORVCalendarSummaryPublisher* publisher) { m_publisher = publisher; }
    void setCurrencyInfo(std::shared_ptr<ORVCAccountingCurrencyInfo> currencyInfo) { m_currencyInfo = std::move(currencyInfo); }

    void calendarViewSummaryOperationWillBeginProcessing(ORVCalendarViewSummaryOperation* operation) override;
    void investmentValueChange(ORVCalendarViewSummaryOperation* operation, const orv::Decimal& change,
                               const std::optional<orv::Decimal>& percentChange, const orv::Date& forDate) override;
    void totalBalance(ORVCalendarViewSummaryOperation* operation, const ORVCalendarTotal& total, const orv::Date& forDate) override;
    void processSecurityTransaction(ORVCalendarViewSummaryOperation* operation,
                                    const ORVCalendarViewSummarySecurityTransaction& transaction) override;
    void processLineItem(ORVCalendarViewSummaryOperation* operation, const ORVCalendarViewSummaryLineItem& lineItem) override;
    void processRecurringTransaction(ORVCalendarViewSummaryOperation* operation,
                                     const ORVCalendarViewSummaryRecurringTransaction& transaction) override;
    void didFinishProcessingTransactions(ORVCalendarViewSummaryOperation* operation, bool finished) override;
    void didFinishProcessingDataFrom(ORVCalendarViewSummaryOperation* operation, const orv::Date& from, const orv::Date& to) override;
    void didFinishProcessing(ORVCalendarViewSummaryOperation* operation, bool finished) override;

private:
    void append(const ORVCalendarViewTransactionSummaryRef& summary);
    void toPage(std::function<void(ORVCalendarSummaryPublisher&)> block);

    ORVCalendarSummaryPublisher* m_publisher = nullptr;
    std::shared_ptr<ORVCAccountingCurrencyInfo> m_currencyInfo;
};

// What the page reads of the document for a refresh, as values.
struct ORVCalendarSummarySnapshot {
    // The read-only main-queue context of the page; none without a calculation environment.
    std::shared_ptr<ORVCAccountingContext> context;
    orv::Calendar calendar;
    QString displayCurrencyID;
    std::shared_ptr<ORVCAccountingCurrencyInfo> currencyInfo;
    std::shared_ptr<orv::NumberFormatter> currencyFormatter;
    // The accounts the document's calendar settings leave out.
    QStringList excludedSourceAccountIDs;
};

// One row of the calendar's configure popover: a visible account; marked rows are left out.
struct ORVCalendarPrimaryAccountSummary {
    QString title;
    QString accountID;
    bool selected = false;
};

// Where a posted line item opens: its account's id and class.
struct ORVCalendarLineItemLocation {
    QString accountID;
    quint64 accountClass = 0;
};

namespace ORVCalendarSummaryRefresh {
// Main thread: a new read-only main-queue context of the environment and what the page needs of it.
ORVCalendarSummarySnapshot read(ORVCalculationEnvironment* environment);
// The display currency, formatter, calendar and the stored exclusions again from the snapshot's
// context.
void reread(ORVCalendarSummarySnapshot& snapshot);
// The calculation of the grid [start, end) for the included accounts (none: every active source
// account), reporting to the run, "now" from the clock.
std::shared_ptr<orv::Operation> makeOperation(const ORVCalendarSummarySnapshot& snapshot, const std::optional<QStringList>& accountIDs,
                                              const orv::Date& start, const orv::Date& end, quint64 startOfWeek,
                                              const std::shared_ptr<ORVCalendarSummaryRun>& run, std::function<orv::Date()> clock);
// The unique ids of the active source accounts, in their order.
QStringList activeSourceAccountIDs(const ORVCalendarSummarySnapshot& snapshot);
// The active source accounts (full name, id), in their order, none marked.
QList<ORVCalendarPrimaryAccountSummary> activeSourceAccountSummaries(const ORVCalendarSummarySnapshot& snapshot);
// Stores the exclusion in the document's calendar settings: a new writable main-queue context of
// the environment, the settings staged and the store attributes alone committed. False with the
// error when the commit fails (or there is no environment).
bool storeExcludedSourceAccountIDs(ORVCalculationEnvironment* environment, const QStringList& ids, orv::Error* error);
// The account of the line item; none when it is gone.
std::optional<ORVCalendarLineItemLocation> locateLineItem(const ORVCalendarSummarySnapshot& snapshot, const QString& lineItemID);
} // namespace ORVCalendarSummaryRefresh
