#pragma once
// The Income & Expense report: for its period (and the comparison period when it has one) the
// income and the expense categories in two expandable, sortable tables with their totals and the
// net amount, a pie of the largest expense categories inside a ring of the largest income
// categories, and bars of income and expense per bar period.
//
// Each refresh is one run (Presenters/ORVCategorySpendingReportRun) of the category spending
// calculation with tag totals; the page takes a finished, current run's rows on the main thread
// and forms the visible rows there with the sort and the expanded ids of that moment. The layout
// "ORVCategorySpendingReport" (root "main", charts in the placeholders "bar-graph" and
// "expenses-pie-graph") is shown and printed; the print copy gets charts of its own. Rows, bars,
// slices, legend entries and tag rows open narrower reports; Export writes the bar data, the
// income and the expense data.
#include "SpendingReports/Presenters/ORVCategorySpendingReportRun.h"
#include "SpendingReports/Presenters/ORVCategorySpendingRowOrder.h"

#include "Reports/Public/ORVReportChartViews.h"
#include "Reports/Public/ORVReportRunCollector.h"
#include "SpendingReports/Controllers/ORVSpendingReportPage.h"

#include "ImportExport/Public/ORVFileExportSections.h"

#include <QPointer>
#include <QSet>

#include <functional>
#include <optional>

class ORVCAccountingCurrencyInfo;
class ORVCAccountingFiscalBoundary;
class ORVCategorySpendingReportChartAnswers;
class ORVReportTimelineController;
struct ORVCategorySpendingReportTimelineItem;

class ORVCategorySpendingReportViewController : public ORVSpendingReportPage {
    Q_OBJECT
public:
    using Row = ORVCategorySpendingReportDestinationAccountSummary;
    using RowRef = Row::Ref;
    using RowList = QList<RowRef>;
    // The order of one table: a key ("name", "totalAmount", "comparisonTotalAmount") and its direction.
    using SortDescriptor = ORVSpendingSortDescriptor;

    explicit ORVCategorySpendingReportViewController(QObject* parent = nullptr);
    ~ORVCategorySpendingReportViewController() override;

    QString primtiveFileName() const override { return QStringLiteral("ORVCategorySpendingReport"); }
    void primitivesDidLoad(const std::optional<PrimitiveTable>& primitives) override;
    void primitivesDidLoadForPrint(const std::optional<PrimitiveTable>& primitives) override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;

    void refreshDataForReportRootConfiguration(const ORVCAccountingReportDefinitionRef& definition) override;

    // ---- What the page shows (main thread) ----
    const RowList& topLevelIncomeAccounts() const { return m_results.income.topLevelRows; }
    const RowList& topLevelExpenseAccounts() const { return m_results.expense.topLevelRows; }
    const RowList& visibleIncomeAccounts() const { return m_visibleIncomeAccounts; }
    const RowList& visibleExpenseAccounts() const { return m_visibleExpenseAccounts; }
    const RowList& incomePieChartAccounts() const { return m_results.income.pieItems; }
    const RowList& expensePieChartAccounts() const { return m_results.expense.pieItems; }
    const ORVReportAmount& totalIncome() const { return m_results.income.total; }
    const ORVReportAmount& totalExpenses() const { return m_results.expense.total; }
    const ORVReportAmount& comparisonTotalIncome() const { return m_results.income.comparisonTotal; }
    const ORVReportAmount& comparisonTotalExpenses() const { return m_results.expense.comparisonTotal; }
    ORVReportAmount netAmount() const { return totalIncome().adding(totalExpenses()); }
    ORVReportAmount comparisonNetAmount() const { return comparisonTotalIncome().adding(comparisonTotalExpenses()); }
    const SortDescriptor& incomeSortDescriptor() const { return m_incomeSort; }
    const SortDescriptor& expenseSortDescriptor() const { return m_expenseSort; }
    const QSet<QString>& expandedAccountIDs() const { return m_expandedAccountIDs; }
    // The bars' data source, made when the layout loads and kept for the page's life.
    const std::shared_ptr<ORVReportTimelineController>& timelineController() const { return m_timelineController; }
    ORVBarChartView* barChartView() const { return m_barChartView; }
    ORVPieChartView* expensePieChartView() const { return m_expensePieChartView; }
    // The answers of both charts (screen and print) over what the page shows.
    std::shared_ptr<ORVPieChartViewDataSource> pieChartAnswers() const;
    std::shared_ptr<ORVBarChartViewDelegate> barChartAnswers() const;
    // The current run, the consumer of this refresh's calculation (tests script it); none before
    // the first refresh.
    const std::shared_ptr<ORVCategorySpendingReportRun>& currentRun() const { return m_currentRun.run(); }

    // ---- Texts ----
    // An amount in the report currency; empty for none.
    QString textForAmount(const std::optional<orv::Decimal>& amount) const;
    // A total in the report currency; "Unavailable" when it could not be converted.
    QString textForTotal(const ORVReportAmount& total) const;
    QVariant ownerValueForKey(const QString& key) const override;
    static const ORVCLayoutOwnerBindings<ORVCategorySpendingReportViewController>& ownerBindings();

    // ---- Sorting and expanding ----
    // The same key again reverses the order; another key sorts ascending.
    void toggleSortAccounts(bool expense, const QString& key);
    // A click on a row's disclosure; with the Alt key (the Option key's stand-in) on a top-level
    // row every top-level row of both tables, else the row's whole subtree.
    void toggleSubAccountsOfRow(const RowRef& row, bool optionKey);
    // The rows sorted by the side's order, each followed by its children when it is expanded; levels
    // are set on the way.
    RowList sortAndExpandAccounts(const RowList& rows, bool expense, quint64 depth) const;
    // Where the Alt key's state comes from (the module's environment unless set).
    void setKeyboardModifiersSource(std::function<Qt::KeyboardModifiers()> source) { m_keyboardModifiers = std::move(source); }

    // ---- Drill-downs (navigate forward from this page) ----
    void navigateToDestinationAccountSummary(const RowRef& row);
    // The rows and all their descendants.
    void navigateToDestinationAccountSummaries(const RowList& rows, bool includeUncategorizedIncome, bool includeUncategorizedExpense,
                                               bool detailsReport);
    void navigateToBarChartItem(const ORVCategorySpendingReportTimelineItem& item);
    void showTagSpendingForTag(const ORVCategorySpendingReportTagSummary::Ref& tag);
    // The side's published top-level rows that are not items of its ring.
    RowList expenseAccountSummariesForOtherSlice() const;
    RowList incomeAccountSummariesForOtherSlice() const;
    // A slice of the ring or its legend entry (the merged slice opens a new Income & Expense report
    // from a slice and a details report from the legend).
    void clickedPieItem(const RowRef& item, bool fromLegend);
    // The bar of the chart's group and bar (bar 0 of two is the comparison period's).
    std::optional<ORVCategorySpendingReportTimelineItem> barChartItem(qint64 barGroup, qint64 bar) const;
    // The tooltip of a ring's item.
    QString pieToolTip(const RowRef& item, bool innerRing) const;

    // ---- Export (CSV and tab-delimited; three sections) ----
    QList<Section> fileExportSections() const override;
    void writeFileExportSection(const QString& section, ORVFTabularDataWriter& writer) const override;

protected:
    void viewDidLoad() override;

private:
    static void insertSortBindings(ORVCLayoutOwnerBindings<ORVCategorySpendingReportViewController>& bindings);
    void takeBegin(const orv::Date& startDate, const orv::Date& endDate, bool comparison,
                   const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency);
    void takeResults(const ORVCategorySpendingReportResults& results);
    void rebuildVisibleRows();
    void applyFormatter(const RowList& rows);
    void addChartViews(const std::optional<PrimitiveTable>& primitives, bool screen);
    void makeTimelineController();
    // textForAmount, for the export's writers.
    std::function<QString(const std::optional<orv::Decimal>&)> amountText() const;
    bool optionKeyHeld() const;

    ORVCategorySpendingReportResults m_results;
    RowList m_visibleIncomeAccounts;
    RowList m_visibleExpenseAccounts;
    SortDescriptor m_incomeSort{QStringLiteral("totalAmount"), false};
    SortDescriptor m_expenseSort{QStringLiteral("totalAmount"), true};
    QSet<QString> m_expandedAccountIDs;
    std::shared_ptr<const ORVCAccountingFiscalBoundary> m_fiscalBoundary;
    std::shared_ptr<ORVReportTimelineController> m_timelineController;
    QPointer<ORVBarChartView> m_barChartView;
    QPointer<ORVPieChartView> m_expensePieChartView;
    std::shared_ptr<ORVCategorySpendingReportChartAnswers> m_chartAnswers;
    std::function<Qt::KeyboardModifiers()> m_keyboardModifiers;
    ORVReportCurrentRun<ORVCategorySpendingReportRun> m_currentRun;
};
