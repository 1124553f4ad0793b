#pragma once
// The interval spending report: one row per income or expense category and one column per interval
// of the report period (its bar rule cuts it, months of a year say) with a total column; the rows
// "TOTAL INCOME", "TOTAL EXPENSES" and "NET"; categories with subcategories expand (Alt, the Option
// key's stand-in, on a top-level row expands every top-level row of both sections with all their
// descendants). The category names stay in a column floating over the left of the scroll area
// (Views/ORVLayoutAuxillaryScrollViewRootView, root "sidebar-content") while the interval columns
// scroll sideways. A name opens the category's details for the whole period, a cell for its
// interval; Export writes the table; printing is landscape, six columns a page.
//
// Each refresh is one run (Presenters/ORVCategoryIntervalSpendingRun) of the category interval
// calculation; the page takes a finished, current run's rows on the main thread. Layouts
// "ORVCategoryIntervalSpendingReport-Main" (roots "main" and "sidebar-content") and
// "ORVCategoryIntervalSpendingReport-Print" (root "main").
#include "SpendingReports/Presenters/ORVCategoryIntervalSpendingRun.h"
#include "SpendingReports/Views/ORVLayoutAuxillaryScrollViewRootView.h"

#include "Reports/Public/ORVReportRunCollector.h"
#include "SpendingReports/Controllers/ORVSpendingReportPage.h"

#include "ImportExport/Public/ORVFileExportSections.h"

#include <QPointer>
#include <QSet>

#include <functional>
#include <optional>

class ORVCAccountingCurrencyInfo;

class ORVCategoryIntervalSpendingReportViewController : public ORVSpendingReportPage {
    Q_OBJECT
public:
    using Row = ORVCategoryIntervalSpendingReportDestinationAccountSummary;
    using RowRef = Row::Ref;
    using RowList = QList<RowRef>;
    using Cell = ORVCategorySpendingReportIntervalSummary;
    using CellRef = Cell::Ref;
    using PageRef = ORVCategoryIntervalDestinationAccountSummaryContainer::Ref;

    // The width of one interval column; the name column takes two.
    static constexpr double columnWidth = 142.0;
    // The width of the floating name column.
    static constexpr int floatingColumnWidth = 220;
    // The layout's minimum width until the first run.
    static constexpr double initialMinimumWidth = 3000.0;
    // The minimum width of a table of `columns` columns (the total column included).
    static double minimumWidthForColumnCount(qsizetype columns) { return double(columns + 2) * columnWidth + 2.0; }

    explicit ORVCategoryIntervalSpendingReportViewController(QObject* parent = nullptr);
    ~ORVCategoryIntervalSpendingReportViewController() override;

    QString primtiveFileName() const override { return QStringLiteral("ORVCategoryIntervalSpendingReport-Main"); }
    QString primtiveFileNameForPrint() const override { return QStringLiteral("ORVCategoryIntervalSpendingReport-Print"); }
    QPageLayout::Orientation printOrientationForPrintSettings(QPrinter*) const override { return QPageLayout::Landscape; }
    void primitivesDidLoad(const std::optional<PrimitiveTable>& primitives) override;
    void refreshDataForView() override;
    void calculationEnvironmentWillBecomeInvalid() override;

    void refreshDataForReportRootConfiguration(const ORVCAccountingReportDefinitionRef& definition) override;

    // ---- What the page shows (main thread) ----
    const RowList& topLevelExpenseAccounts() const { return m_results.topLevelExpenseAccounts; }
    const RowList& topLevelIncomeAccounts() const { return m_results.topLevelIncomeAccounts; }
    const RowList& visibleExpenseAccounts() const { return m_visibleExpenseAccounts; }
    const RowList& visibleIncomeAccounts() const { return m_visibleIncomeAccounts; }
    const RowRef& totalExpenses() const { return m_results.totalExpenses; }
    const RowRef& totalIncome() const { return m_results.totalIncome; }
    const RowRef& totalNet() const { return m_results.totalNet; }
    const QList<PageRef>& printExpenseContainers() const { return m_results.printExpenseContainers; }
    const QList<PageRef>& printIncomeContainers() const { return m_results.printIncomeContainers; }
    // The column titles, the total column last; one empty title until the first run.
    const QStringList& columnTitles() const { return m_columnTitles; }
    const QSet<QString>& expandedAccountIDs() const { return m_expandedAccountIDs; }
    bool hasData() const { return m_hasData; }
    ORVLayoutAuxillaryScrollViewRootView* floatingRootView() const { return m_floatingRootView; }
    const ORVCLayoutPrimitivePtr& floatingRootViewRootPrimitive() const { return m_floatingRootViewRootPrimitive; }
    // The current run, the consumer of this refresh's calculation (tests script it); none before
    // the first refresh.
    const std::shared_ptr<ORVCategoryIntervalSpendingRun>& currentRun() const { return m_currentRun.run(); }
    QVariant ownerValueForKey(const QString& key) const override;
    static const ORVCLayoutOwnerBindings<ORVCategoryIntervalSpendingReportViewController>& ownerBindings();
    // An amount in the report currency: empty for none, "Unavailable" when it could not be converted.
    QString textForAmount(const std::optional<ORVReportAmount>& amount) const;

    // ---- Expanding ----
    // A click on a row's disclosure; with the Alt key on a top-level row every top-level row of
    // both sections, else the row's whole subtree. Uncategorised and total rows never toggle.
    void toggleSubAccountsOfRow(const RowRef& row, bool optionKey);
    // Where the Alt key's state comes from (the module's environment unless set).
    void setKeyboardModifiersSource(std::function<Qt::KeyboardModifiers()> source) { m_keyboardModifiers = std::move(source); }

    // ---- Drill-downs (the category details report) ----
    // A row's name: the category with its descendants over the whole period.
    void showCategoryDetails(const RowRef& row);
    // A cell: its row's category over the cell's interval (a total cell: the whole period).
    void showTimePeriodDetails(const CellRef& cell);
    void navigateToDestinationAccountSummary(const RowRef& row, const std::optional<orv::Date>& start, const std::optional<orv::Date>& end);

    // ---- Export (CSV and tab-delimited; the section "tableData") ----
    QList<Section> fileExportSections() const override;
    void writeFileExportSection(const QString& section, ORVFTabularDataWriter& writer) const override;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidDisappear() override;

private:
    void takeBegin(const orv::Date& startDate, const orv::Date& endDate, bool comparison,
                   const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency);
    void takeResults(const ORVCategoryIntervalSpendingResults& results);
    void rebuildVisibleRows();
    void writeTableDataForAccountSummary(const RowRef& row, const RowRef& parent, ORVFTabularDataWriter& writer) const;
    bool optionKeyHeld() const;

    ORVCategoryIntervalSpendingResults m_results;
    RowList m_visibleExpenseAccounts;
    RowList m_visibleIncomeAccounts;
    QStringList m_columnTitles{QString()};
    QSet<QString> m_expandedAccountIDs;
    bool m_hasData = false;
    QPointer<ORVLayoutAuxillaryScrollViewRootView> m_floatingRootView;
    ORVCLayoutPrimitivePtr m_floatingRootViewRootPrimitive;
    std::function<Qt::KeyboardModifiers()> m_keyboardModifiers;
    ORVReportCurrentRun<ORVCategoryIntervalSpendingRun> m_currentRun;
};
