#pragma once
// The category details report: one category, a category with its sub-categories, a few
// categories or the uncategorised income and expenses, for its period (and the comparison period
// when it has one): the chosen categories as an expandable, sortable tree with their totals, a bar
// chart of spending (or income) through time, the payees behind the amounts (the first five, Show
// More for the rest) and the transactions grouped by the account they went through, editable in
// place in the register's table.
//
// Each refresh starts two runs (Presenters/ORVCategorySpendingDetailsRuns), the payee
// calculation's first, then the category calculation's; the page takes a finished, current run's
// results on the main thread and forms the visible rows and payees there with the sort, the
// expanded ids and the Show More choice of that moment. The layout
// "ORVCategorySpendingDetailsReport" (root "main", the chart in the placeholder "bar-graph", one
// line-item table) is shown and printed; the print copy gets a chart of its own. Rows and bars open
// narrower details reports, payees their payee details report; Export writes the bar data, the
// summary, the payees and the transactions.
#include "SpendingReports/Controllers/ORVReportLineItemTableSource.h"
#include "SpendingReports/Presenters/ORVCategorySpendingDetailsRuns.h"
#include "SpendingReports/Presenters/ORVCategorySpendingRowOrder.h"

#include "Reports/Public/ORVReportChartViews.h"
#include "Reports/Public/ORVReportLineItemTables.h"
#include "Reports/Public/ORVReportRunCollector.h"
#include "Reports/Public/ORVReportSectionRows.h"
#include "SpendingReports/Controllers/ORVSpendingReportPage.h"

#include "ImportExport/Public/ORVFileExportSections.h"
#include "TransactionEntry/Public/ORVLineItemTableModel.h"

#include <QPointer>
#include <QSet>

#include <functional>
#include <optional>

class ORVCAccountingCurrencyInfo;
class ORVCAccountingFiscalBoundary;
class ORVLineItemTablePrimitive;
class ORVReportTimelineController;
struct ORVCategorySpendingReportTimelineItem;

// The page's transaction table (shared with the payee details report).
using ORVCategorySpendingDetailsTableSource = ORVReportLineItemTableSource;

class ORVCategorySpendingDetailsReportViewController : public ORVSpendingReportPage, public ORVReportLineItemTableHost {
    Q_OBJECT
public:
    using Row = ORVCategorySpendingReportDestinationAccountSummary;
    using RowRef = Row::Ref;
    using RowList = QList<RowRef>;
    using PayeeRef = ORVCategorySpendingDetailsPayeeItem::Ref;
    using PayeeList = QList<PayeeRef>;
    // How many payees show until the user asks for all of them.
    static constexpr qsizetype collapsedPayeeCount = 5;

    explicit ORVCategorySpendingDetailsReportViewController(QObject* parent = nullptr);
    ~ORVCategorySpendingDetailsReportViewController() override;

    QString primtiveFileName() const override { return QStringLiteral("ORVCategorySpendingDetailsReport"); }
    void primitivesDidLoad(const std::optional<PrimitiveTable>& primitives) override;
    void primitivesDidLoadForPrint(const std::optional<PrimitiveTable>& primitives) override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void calculationEnvironmentWillBecomeInvalid() override;

    void refreshDataForReportRootConfiguration(const ORVCAccountingReportDefinitionRef& definition) override;
    void reportEditorViewControllerDidUpdate(ORVReportEditorViewController* editor) override;

    // ---- What the page shows (main thread) ----
    const QString& barChartTitle() const { return m_barChartTitle; }
    bool baseAccountIsExpense() const { return m_baseAccountIsExpense; }
    const RowList& topLevelIncomeAccounts() const { return m_results.topLevelIncomeAccounts; }
    const RowList& topLevelExpenseAccounts() const { return m_results.topLevelExpenseAccounts; }
    const RowList& visibleIncomeAccounts() const { return m_visibleIncomeAccounts; }
    const RowList& visibleExpenseAccounts() const { return m_visibleExpenseAccounts; }
    const ORVReportAmount& totalIncome() const { return m_results.totalIncome; }
    const ORVReportAmount& totalExpenses() const { return m_results.totalExpenses; }
    const ORVReportAmount& comparisonTotalIncome() const { return m_results.comparisonTotalIncome; }
    const ORVReportAmount& comparisonTotalExpenses() const { return m_results.comparisonTotalExpenses; }
    bool showIncomeSummary() const { return m_showIncomeSummary; }
    bool showExpensesSummary() const { return m_showExpensesSummary; }
    bool showTotalIncome() const { return m_showTotalIncome; }
    bool showTotalExpenses() const { return m_showTotalExpenses; }
    bool reportsOnSingleCategory() const { return m_results.reportsOnSingleCategory; }
    const ORVSpendingSortDescriptor& incomeSortDescriptor() const { return m_incomeSort; }
    const ORVSpendingSortDescriptor& expenseSortDescriptor() const { return m_expenseSort; }
    const QSet<QString>& expandedAccountIDs() const { return m_expandedAccountIDs; }
    const std::shared_ptr<ORVReportTimelineController>& timelineController() const { return m_timelineController; }
    ORVBarChartView* barChartView() const { return m_barChartView; }
    std::shared_ptr<ORVBarChartViewDelegate> barChartAnswers() const;

    // ---- The payees ----
    const PayeeList& allPayees() const { return m_allPayees; }
    const PayeeList& visiblePayees() const { return m_visiblePayees; }
    const std::optional<ORVSpendingSortDescriptor>& payeeSortDescriptor() const { return m_payeeSort; }
    bool showAllPayees() const { return m_showAllPayees; }
    bool showMorePayeeButtonVisible() const { return m_allPayees.size() > collapsedPayeeCount; }
    // "Show More" until the list is expanded, then "Show Less".
    const QString& showMorePayeesTitle() const { return m_showMorePayeesTitle; }
    // All of them while the user asked for all (or when there are five or fewer), else the first five.
    PayeeList visiblePayeesFromAllPayees(const PayeeList& payees) const;
    void toggleAllPayees();
    void toggleSortPayees(const QString& key);
    void navigateToPayee(const PayeeRef& payee);

    // ---- The transactions ----
    const QList<ORVReportLineItemAccountContainer>& lineItemContainers() const override { return m_lineItemContainers; }
    const QList<orv::ManagedObjectID>& lineItemsForReport() const { return m_lineItemsForReport; }
    const std::shared_ptr<ORVCategorySpendingDetailsTableSource>& tableSource() const { return m_tableSource; }
    const std::shared_ptr<ORVLineItemTablePrimitive>& lineItemPrimitive() const { return m_lineItemTables.screenTable(); }
    // The read-only main-queue context in which the chosen accounts and the table's line items are
    // read; made by the first refresh, dropped when the calculation environment goes.
    const std::shared_ptr<ORVCAccountingContext>& accountingContext() const override { return m_accountingContext; }
    void presentLineItemTableError(const orv::Error& error) override { presentError(error); }

    // The current runs, the consumers of this refresh's calculations (tests script them).
    const std::shared_ptr<ORVCategorySpendingDetailsCategoryRun>& currentCategoryRun() const { return m_categoryRun.run(); }
    const std::shared_ptr<ORVCategorySpendingDetailsPayeeRun>& currentPayeeRun() const { return m_payeeRun.run(); }

    // ---- Texts ----
    QString textForAmount(const std::optional<orv::Decimal>& amount) const;
    // A total in the report currency; "Unavailable" when it could not be converted.
    QString textForTotal(const ORVReportAmount& total) const;
    QVariant ownerValueForKey(const QString& key) const override;
    static const ORVCLayoutOwnerBindings<ORVCategorySpendingDetailsReportViewController>& ownerBindings();

    // ---- Sorting and expanding the categories ----
    void toggleSortAccounts(bool expense, const QString& key);
    // A click on a row's disclosure; with the Alt key (the Option key's stand-in) on a top-level
    // row every top-level row of both sides, else the row's whole subtree.
    void toggleSubAccountsOfRow(const RowRef& row, bool optionKey);
    void setKeyboardModifiersSource(std::function<Qt::KeyboardModifiers()> source) { m_keyboardModifiers = std::move(source); }

    // ---- Drill-downs ----
    void navigateToDestinationAccountSummary(const RowRef& row);
    void navigateToDestinationAccountSummaries(const RowList& rows, bool includeUncategorizedIncome, bool includeUncategorizedExpense,
                                               bool detailsReport);
    std::optional<ORVCategorySpendingReportTimelineItem> barChartItem(qint64 barGroup, qint64 bar) const;
    void navigateToBarChartItem(const ORVCategorySpendingReportTimelineItem& item);

    // ---- Export (CSV and tab-delimited; four sections) ----
    QList<Section> fileExportSections() const override;
    void writeFileExportSection(const QString& section, ORVFTabularDataWriter& writer) const override;

signals:
    // A payee run's payees were published.
    void payeesPublished();

protected:
    void viewDidLoad() override;

private:
    static void insertSortBindings(ORVCLayoutOwnerBindings<ORVCategorySpendingDetailsReportViewController>& bindings);
    ORVReportAmount shownAmounts() const;
    void startRuns(const ORVCAccountingReportDefinitionRef& definition);
    void takeResults(const ORVCategorySpendingDetailsResults& results);
    void takePayees(const PayeeList& payees);
    void rebuildVisibleRows();
    void updateSummaryFlags();
    void applyFormatter(const RowList& rows);
    void addChartView(const std::optional<PrimitiveTable>& primitives, bool screen);
    void makeTimelineController();
    // textForAmount, for the export's writers.
    std::function<QString(const std::optional<orv::Decimal>&)> amountText() const;
    void writePayees(ORVFTabularDataWriter& writer) const;
    bool optionKeyHeld() const;

    QString m_barChartTitle;
    bool m_baseAccountIsExpense = false;
    ORVCategorySpendingDetailsResults m_results;
    RowList m_visibleIncomeAccounts;
    RowList m_visibleExpenseAccounts;
    bool m_showIncomeSummary = true;
    bool m_showExpensesSummary = true;
    bool m_showTotalIncome = false;
    bool m_showTotalExpenses = false;
    // Until a column is clicked: spending (negative) largest first, income largest first.
    ORVSpendingSortDescriptor m_incomeSort{QStringLiteral("totalAmount"), false};
    ORVSpendingSortDescriptor m_expenseSort{QStringLiteral("totalAmount"), true};
    QSet<QString> m_expandedAccountIDs;
    PayeeList m_allPayees;
    PayeeList m_visiblePayees;
    std::optional<ORVSpendingSortDescriptor> m_payeeSort;
    bool m_showAllPayees = false;
    QString m_showMorePayeesTitle;
    QList<ORVReportLineItemAccountContainer> m_lineItemContainers;
    QList<orv::ManagedObjectID> m_lineItemsForReport;
    std::shared_ptr<ORVCategorySpendingDetailsTableSource> m_tableSource;
    ORVReportLineItemTables m_lineItemTables;
    std::shared_ptr<ORVCAccountingContext> m_accountingContext;
    std::shared_ptr<const ORVCAccountingFiscalBoundary> m_fiscalBoundary;
    std::shared_ptr<ORVReportTimelineController> m_timelineController;
    QPointer<ORVBarChartView> m_barChartView;
    std::shared_ptr<ORVBarChartViewDelegate> m_barAnswers;
    std::function<Qt::KeyboardModifiers()> m_keyboardModifiers;
    ORVReportCurrentRun<ORVCategorySpendingDetailsCategoryRun> m_categoryRun;
    ORVReportCurrentRun<ORVCategorySpendingDetailsPayeeRun> m_payeeRun;
};
