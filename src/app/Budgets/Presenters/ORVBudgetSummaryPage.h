#pragma once
// What the budget page shows and does, apart from its widgets: the page's identity and period
// (kept in its displayable item), one refresh's reading of the document (as one snapshot), the
// calculation it starts with a run of its own, the published rows, sections and totals, the
// expansion and its saving, and every value the layouts bind to by key. The page's controller
// holds one and tells it what the user did; it hears back through its listener. Main thread only.
//
// A refresh retires the previous run: only the latest run's results are taken, and only its
// completion clears `refreshInProgress`.
#include "Budgets/Presenters/ORVBudgetLineItemLocation.h"
#include "Budgets/Presenters/ORVBudgetPageState.h"
#include "Budgets/Presenters/ORVBudgetRows.h"

#include "Layout/Binders/ORVCLayoutOwnerBindings.h"
#include "platform/Calendar.h"
#include "platform/Error.h"

#include <QSet>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class ORVBudgetGoalSummary;
class ORVBudgetSummaryPublisher;
class ORVBudgetSummaryRun;
class ORVBudgetSummarySections;
class ORVCAccountingContext;
class ORVCAccountingCurrencyInfo;
class ORVCAccountingReportDefinition;
class ORVCalculationEnvironment;
class ORVFNumberFormatter;
class ORVFTabularDataWriter;
struct ORVBudgetSummaryPublished;
struct ORVBudgetSummarySnapshot;

namespace orv {
class Operation;
}

// What the page's controller hears from its page model.
class ORVBudgetSummaryPageListener {
public:
    virtual ~ORVBudgetSummaryPageListener();
    // The bound values of the keys changed.
    virtual void budgetPageValuesDidChange(const QStringList& keys) = 0;
    // The current run's results were taken (rows, totals, history).
    virtual void budgetPageResultsDidChange() = 0;
};

class ORVBudgetSummaryPage {
public:
    using Amount = std::optional<orv::Decimal>;
    using Rows = QList<ORVBudgetDestinationAccountSummaryRef>;
    // The four sections, in the order the totals and the disclosure visit them.
    enum Section {
        BudgetedExpenses,
        BudgetedIncome,
        UnbudgetedExpenses,
        UnbudgetedIncome
    };

    ORVBudgetSummaryPage();
    ~ORVBudgetSummaryPage();
    ORVBudgetSummaryPage(const ORVBudgetSummaryPage&) = delete;
    ORVBudgetSummaryPage& operator=(const ORVBudgetSummaryPage&) = delete;

    void setListener(ORVBudgetSummaryPageListener* listener) { m_listener = listener; }
    // "Now" of the refreshes and the envelope tests; the real clock by default.
    void setClock(std::function<orv::Date()> clock) { m_clock = std::move(clock); }
    orv::Date now() const;

    // ---- Identity and period ----
    ORVBudgetPageState& state() { return m_state; }
    const ORVBudgetPageState& state() const { return m_state; }
    // Restores from an item's properties (a kept rule sets the period length).
    void restoreFromProperties(const QVariantMap& properties);
    // The details title: the category's full name in details mode, else the budget's name.
    QString detailsTitle() const;
    bool showingFullBudget() const { return !m_state.isDetails(); }
    // Whether a change of length was taken: it clears the start (a refresh is then due).
    bool setDisplayIntervalIndex(qint64 index);
    orv::CalendarUnit dateInterval() const;
    const std::optional<orv::Date>& endDate() const { return m_endDate; }
    const std::optional<orv::Date>& today() const { return m_today; }
    orv::CalendarUnit spendingGraphCalendarUnit() const { return m_spendingGraphCalendarUnit; }
    const QStringList& dateIntervalTitles() const { return m_dateIntervalTitles; }
    QString periodTitle() const { return m_dateIntervalTitles.value(int(m_state.displayIntervalIndex)); }
    // The titles of the period holding the reference date; unchanged without a boundary or calendar.
    void refreshDateIntervalTitles();
    // Moves to the next (direction > 0) or previous period; false before the first refresh.
    bool stepPeriod(int direction);
    double fractionComplete() const;
    double fractionCompleteForDate(const orv::Date& date) const;
    bool canAdjustEnvelopes() const;
    // The day the envelope actions date their cash on: today in the current period, else the
    // period's last day, at the start of that day; none before the period is known.
    std::optional<orv::Date> cashDate() const;
    bool effectiveDateBeforeDateRange() const;
    // The envelopes the cash sheets and editors offer: the budgeted then unbudgeted rows of one side,
    // each followed by all its sub-categories whatever their expansion, without uncategorized rows.
    Rows envelopeRows(bool expense) const;

    // ---- Refresh ----
    // Reads the document and starts a new run for the shown period: the calculation to queue, or
    // none without a context (nothing changes then).
    std::shared_ptr<orv::Operation> refresh(ORVCalculationEnvironment* environment);
    // The completion of a queued calculation: clears `refreshInProgress` when it was the current
    // run's; answers whether it did.
    bool calculationDidEnd(const std::shared_ptr<orv::Operation>& operation);
    bool refreshInProgress() const { return m_refreshInProgress; }
    std::shared_ptr<ORVBudgetSummaryRun> currentRun() const;
    // The last snapshot read (empty before the first refresh).
    const ORVBudgetSummarySnapshot& snapshot() const { return *m_snapshot; }
    bool hasContext() const { return m_accountingContext != nullptr; }

    // ---- Results ----
    bool hasResults() const { return m_hasResults; }
    const ORVBudgetSummaryPublished& results() const;
    const ORVBudgetSummarySections& sections() const { return *m_sections; }
    const Rows& visible(Section section) const;
    const Rows& topLevel(Section section) const;
    bool showEnvelopes() const;
    bool hasGoals() const;
    // The goals' rows of the last run (none before one).
    QList<std::shared_ptr<ORVBudgetGoalSummary>> goalSummaries() const;
    QList<ORVBudgetCashFlowDetailsSummaryRef> history() const;
    const Amount& totalAvailableEnvelopeIncomeToDistribute() const { return m_totalAvailableEnvelopeIncomeToDistribute; }
    std::shared_ptr<ORVCAccountingCurrencyInfo> currency() const { return m_currency; }
    // The page currency's formatter; null before the first run.
    std::shared_ptr<ORVFNumberFormatter> amountFormatter() const;
    // An amount in the page's currency; "Unavailable" for none.
    QString totalText(const Amount& amount) const;
    // Why a total reads "Unavailable" ("No exchange rate from EUR to USD", one line a pair).
    QString unavailableTotalsFootnote() const;
    // The run's results, taken from the current run on the main thread (a run calls it).
    void takeResults(const ORVBudgetSummaryPublished& published);
    void takeRunStart(const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo);

    // ---- What the comparison graph and the export read ----
    const orv::Calendar& calendar() const;
    QString budgetName() const;
    QList<ORVBudgetComparisonLineGraphItemRef> expectedLineGraphItems() const;
    QList<ORVBudgetComparisonLineGraphItemRef> actualLineGraphItems() const;
    Amount totalBudgetedExpenses() const;
    Amount grandTotalActualExpenses() const;
    // What the graph's actual line adds up to: what the budgeted expense categories spent (the
    // Budgeted Expenses section's actual total), or on a details page what the category shown
    // spent, budgeted or not.
    Amount graphedActualExpenses() const;

    // ---- Export ----
    // The budget's rows as a table: "Name", "Budgeted", "Actual" (and "Envelope" with envelopes),
    // then each section's title alone on its row followed by its top-level rows and their children.
    void writeExport(ORVFTabularDataWriter& writer) const;
    // One row and, beneath it, each of its children named "<parent>:<child>".
    void writeTableDataForBudgetAccountSummary(const ORVBudgetDestinationAccountSummaryRef& row,
                                               const ORVBudgetDestinationAccountSummaryRef& parent, ORVFTabularDataWriter& writer) const;

    // ---- Navigation lookups (in the page's context) ----
    // The register's account and main line item of a history line's line item; none without one.
    std::optional<ORVBudgetLineItemLocation> lineItemLocation(const QString& lineItemID) const;
    // The transaction template of a schedule; none for an unknown schedule.
    std::optional<QString> scheduleTemplateID(const QString& scheduleID) const;
    // The transaction report of an uncategorized row over the shown period; none before the
    // period is known.
    std::shared_ptr<ORVCAccountingReportDefinition> uncategorizedTransactionReport(bool income) const;

    // ---- Expansion ----
    // The disclosure of a row (`allTopLevel`: the Alt key); whether anything changed.
    bool toggleSubAccounts(const ORVBudgetDestinationAccountSummaryRef& row, bool allTopLevel);
    const QSet<QString>& expandedAccountIDs() const;
    // Saves the expansion under the budget's id in a new writable context (whole budget only;
    // nothing in details mode); false with the error in words when it could not be kept.
    bool saveExpansion(ORVCalculationEnvironment* environment, orv::Error* error);

    // ---- Bindings ----
    // What the layouts read by key of the page (its table); an invalid value for a key it does not know.
    static const ORVCLayoutOwnerBindings<ORVBudgetSummaryPage>& bindings();
    QVariant valueForKey(const QString& key) const;
    // The keys a published run changes.
    static const QStringList& resultKeys();
    // The lines of the window's review snapshot.
    QStringList snapshotLines() const;

private:
    static void insertSectionBindings(ORVCLayoutOwnerBindings<ORVBudgetSummaryPage>& bindings);
    Amount totalAt(qsizetype index) const;
    QVariant goalsSummaryDescription(bool envelopes) const;
    void changed(const QStringList& keys);
    QStringList rowLines(const QString& section, const Rows& rows) const;

    ORVBudgetPageState m_state;
    std::unique_ptr<ORVBudgetSummarySnapshot> m_snapshot;
    std::unique_ptr<ORVBudgetSummarySections> m_sections;
    std::shared_ptr<ORVCAccountingContext> m_accountingContext;
    std::shared_ptr<ORVCAccountingCurrencyInfo> m_currency;
    std::shared_ptr<ORVBudgetSummaryRun> m_run;
    std::unique_ptr<ORVBudgetSummaryPublisher> m_publisher;
    std::weak_ptr<orv::Operation> m_activeOperation;
    std::optional<orv::Date> m_endDate;
    std::optional<orv::Date> m_today;
    orv::CalendarUnit m_spendingGraphCalendarUnit = orv::CalendarUnitDay;
    QStringList m_dateIntervalTitles;
    bool m_expansionRead = false;
    bool m_refreshInProgress = false;
    bool m_hasResults = false;
    Amount m_totalAvailableEnvelopeIncomeToDistribute;
    std::function<orv::Date()> m_clock;
    ORVBudgetSummaryPageListener* m_listener = nullptr;
};
