#pragma once
// One run of the interval spending page: the consumer of one category interval calculation. On the
// calculation thread it files the rows by key (category id, or the uncategorised side's key), hangs
// each row under its parent (making a placeholder parent when the child comes first), negates the
// engine's amounts (income positive, spending negative), appends one cell per interval and expands
// the rows whose ids the page had expanded when the run started. Once the calculation finished, it
// adds each row's total cell, leaves out the empty rows, makes the column titles, the rows "TOTAL
// EXPENSES", "TOTAL INCOME" and "NET", and the printed pages of six columns, and hands all of it to
// the page on the main thread, with the period of the pass, only while it is the page's current
// run: the late calls of a superseded run change nothing, and a cancelled run publishes nothing
// (not even its period).
#include "SpendingReports/Presenters/ORVCategoryIntervalSpendingReportOperationConsumer.h"
#include "SpendingReports/Presenters/ORVCategoryIntervalSpendingReportRows.h"

#include "Reports/Public/ORVReportRunCollector.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <functional>

// What a run collects while the calculation delivers.
struct ORVCategoryIntervalSpendingRows {
    QHash<QString, ORVCategoryIntervalSpendingReportDestinationAccountSummary::Ref> rowsByKey;
    // The keys in the order the rows were first made.
    QStringList keys;
    // The period of the pass (and of a comparison pass), with the report currency.
    std::optional<orv::Date> start;
    std::optional<orv::Date> end;
    std::optional<orv::Date> comparisonStart;
    std::optional<orv::Date> comparisonEnd;
    std::shared_ptr<ORVCAccountingCurrencyInfo> currency;
};

// What a finished run hands the page.
struct ORVCategoryIntervalSpendingResults {
    using RowRef = ORVCategoryIntervalSpendingReportDestinationAccountSummary::Ref;
    using PageRef = ORVCategoryIntervalDestinationAccountSummaryContainer::Ref;
    // The top-level rows without the empty ones, sorted by name.
    QList<RowRef> topLevelExpenseAccounts;
    QList<RowRef> topLevelIncomeAccounts;
    RowRef totalExpenses;
    RowRef totalIncome;
    RowRef totalNet;
    // The titles of the interval columns, "TOTAL" last; empty when no row has cells.
    QStringList columnTitles;
    // The number of columns (1 without cells).
    qsizetype columnCount = 1;
    QList<PageRef> printExpenseContainers;
    QList<PageRef> printIncomeContainers;
};

class ORVCategoryIntervalSpendingRun : public ORVReportRunCollector<ORVCategoryIntervalSpendingRows>,
                                       public ORVCategoryIntervalSpendingReportOperationConsumer {
public:
    using RowRef = ORVCategoryIntervalSpendingReportDestinationAccountSummary::Ref;
    using RowList = QList<RowRef>;
    using CellRef = ORVCategorySpendingReportIntervalSummary::Ref;
    using PageRef = ORVCategoryIntervalDestinationAccountSummaryContainer::Ref;
    using BeginSink = std::function<void(const orv::Date& startDate, const orv::Date& endDate, bool comparison,
                                         const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo)>;
    using FinishSink = std::function<void(const ORVCategoryIntervalSpendingResults& results)>;

    // The columns of one printed page.
    static constexpr qsizetype printColumnCount = 6;

    // Set on the main thread before the calculation starts; the sinks are called there only.
    QSet<QString> expandedAccountIDs;
    BeginSink didBegin;
    FinishSink didFinish;

    // ---- The rows' arithmetic (any thread) ----
    // The rows kept: a row with a kept child, or whose interval total is not zero (nor missing);
    // kept rows' children become their kept children. Input order.
    static RowList filterOutEmptyAccounts(const RowList& rows);
    // The rows sorted by name, each followed (when expanded) by its children, levels set from `depth`.
    static RowList sortAndExpandAccounts(const RowList& rows, quint64 depth);
    // Printed pages of `columnCount` columns over the rows and all their descendants (expanded or not).
    static QList<PageRef> containersForAccountSummaries(const RowList& rows, qsizetype columnCount);
    // Copies of the rows and their descendants with the cells of [first, first + count), indented by depth.
    static void processDestinationAccountSummaries(const RowList& rows, RowList& into, qsizetype first, qsizetype count, quint64 indent);
    // A total row of `columnCount` cells without dates, each the sum of the rows' cells (own plus children).
    static RowRef makeTotalRow(const QString& name, const QString& accountID, bool expense, const RowList& rows, qsizetype columnCount);
    // "NET": per column, zero plus the two total rows' cells.
    static RowRef makeNetRow(const RowRef& totalExpenses, const RowRef& totalIncome, qsizetype columnCount);
    // Everything a finished run hands over, from the collected rows.
    static ORVCategoryIntervalSpendingResults formResults(const ORVCategoryIntervalSpendingRows& collected,
                                                          const std::shared_ptr<ORVFNumberFormatter>& formatter);

    void categoryIntervalSpendingOperationWillStart(ORVCategoryIntervalSpendingOperation* operation, const orv::Date& startDate,
                                                    const orv::Date& endDate, bool comparison,
                                                    const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) override;
    void categoryIntervalSpendingOperationWillProcessAccount(ORVCategoryIntervalSpendingOperation* operation, const QString& accountID,
                                                             const QString& name, bool expense) override;
    void categoryIntervalSpendingOperationProcessDestinationAccount(ORVCategoryIntervalSpendingOperation* operation,
                                                                    const QString& accountID, const QString& name, const orv::Date& from,
                                                                    const orv::Date& to, const std::optional<ORVReportAmount>& amount,
                                                                    const QString& parentAccountID, const ORVReportAmount& childrenTotal,
                                                                    bool expense, bool comparison) override;
    void categoryIntervalSpendingOperationDidFinishProcessing(ORVCategoryIntervalSpendingOperation* operation, bool finished) override;

private:
    // The report currency's formatter, from the start of the pass (calculation thread).
    std::shared_ptr<ORVFNumberFormatter> m_cellFormatter;
};

// The key of a row in a run's collection and its shown name (the uncategorised sides' texts are
// not localised).
QString orvCategoryIntervalRowKey(const QString& accountID, bool expense);
QString orvCategoryIntervalRowName(const QString& name, bool expense);
