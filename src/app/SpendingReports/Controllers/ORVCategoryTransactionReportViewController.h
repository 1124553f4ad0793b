#pragma once
// The categorized transaction report: for one period of its date range every destination it
// covers (expense and income categories, accounts chosen as destinations, the uncategorised
// sides) as a section listing its line items (date, check number, payee, note and memo, account,
// amount) with the section total, in an expense table and an income table, with the totals of
// both sides and the net amount. Rows sort by date, payee (check number first), account or
// amount; a section opens the category's details report, a row the register of its account with
// the line item selected; Export writes both tables.
//
// Each refresh is one run (Presenters/ORVCategoryTransactionReportRun) of the category
// transaction calculation; the page takes a finished, current run's sections on the main thread
// and sorts their rows there with the sort of that moment. The layout "ORVCategoryTransactionReport"
// (root "main", tables "expense-category-transaction-table" and
// "income-category-transaction-table") is shown and printed; the page is both tables' data
// source and delegate. The tag details report shows its tables through the same code.
#include "SpendingReports/Presenters/ORVCategoryTransactionReportRun.h"
#include "SpendingReports/Presenters/ORVCategoryTransactionRowOrder.h"

#include "Reports/Public/ORVReportRunCollector.h"
#include "SpendingReports/Controllers/ORVSpendingReportPage.h"

#include "ImportExport/Public/ORVFileExportSections.h"

#include <optional>

class ORVCAccountingCurrencyInfo;
class ORVCLayoutTablePrimitive;
class ORVCategoryTransactionReportTables;
namespace orv {
class Operation;
} // namespace orv

class ORVCategoryTransactionReportViewController : public ORVSpendingReportPage {
    Q_OBJECT
public:
    using Section = ORVCategoryTransactionReportDestinationAccountSummary;
    using SectionRef = Section::Ref;
    using SectionList = QList<SectionRef>;
    using Row = ORVCategoryTransactionReportLineItemSummary;
    using RowRef = Row::Ref;
    using SortDescriptors = ORVCategoryTransactionRowOrder::Descriptors;

    static inline const QString expenseTableIdentifier = QStringLiteral("expense-category-transaction-table");
    static inline const QString incomeTableIdentifier = QStringLiteral("income-category-transaction-table");

    explicit ORVCategoryTransactionReportViewController(QObject* parent = nullptr);
    ~ORVCategoryTransactionReportViewController() override;

    QString primtiveFileName() const override { return QStringLiteral("ORVCategoryTransactionReport"); }
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;

    void refreshDataForReportRootConfiguration(const ORVCAccountingReportDefinitionRef& definition) override;

    // ---- What the page shows (main thread) ----
    const SectionList& expenseAccounts() const { return m_results.expenseAccounts; }
    const SectionList& incomeAccounts() const { return m_results.incomeAccounts; }
    const ORVReportAmount& expensesTotal() const { return m_results.expensesTotal; }
    const ORVReportAmount& incomeTotal() const { return m_results.incomeTotal; }
    ORVReportAmount netAmount() const { return m_results.netAmount(); }
    // The report never compares.
    bool calculateComparisonAmounts() const { return false; }
    const SortDescriptors& sortDescriptors() const { return m_sortDescriptors; }
    ORVCLayoutTablePrimitive* expenseCategoryTablePrimitive() const;
    ORVCLayoutTablePrimitive* incomeCategoryTablePrimitive() const;
    // The current run, the consumer of this refresh's calculation (tests script it); none before
    // the first refresh.
    const std::shared_ptr<ORVCategoryTransactionReportRun>& currentRun() const { return m_currentRun.run(); }

    // ---- Texts ----
    // A total in the report currency; "Unavailable" when it could not be converted.
    QString textForTotal(const ORVReportAmount& total) const;
    QVariant ownerValueForKey(const QString& key) const override;
    static const ORVCLayoutOwnerBindings<ORVCategoryTransactionReportViewController>& ownerBindings();

    // ---- Sorting and drill-downs ----
    // A click on the column header of the key.
    void toggleSortTransactions(const QString& identifier);
    void showCategoryDetails(const SectionRef& section);
    void showLineItemDetails(const RowRef& row);

    // ---- Export (CSV and tab-delimited) ----
    QList<ORVFileExportSections::Section> fileExportSections() const override;
    void writeFileExportSection(const QString& section, ORVFTabularDataWriter& writer) const override;

protected:
    void viewDidLoad() override;

    // ---- What a report on the same tables changes ----
    // The sort after the page loads: date ascending.
    virtual SortDescriptors initialSortDescriptors() const;
    // The subtitle of the definition; none leaves the shown one.
    virtual std::optional<QString> subtitleForDefinition(const ORVCAccountingReportDefinitionRef& definition);
    // The calculation of a refresh, reporting to the run; none when the definition cannot be run.
    virtual std::shared_ptr<orv::Operation> makeOperation(const ORVCAccountingReportDefinitionRef& definition,
                                                          const std::shared_ptr<ORVCategoryTransactionReportRun>& run);
    // The details report a section opens.
    virtual ORVCAccountingReportDefinitionRef reportForSection(const Section& section);
    // Whether sections without rows are shown.
    virtual bool keepsEmptySections() const { return true; }
    // Called after results are taken.
    virtual void resultsTaken() {}

    void setSortDescriptors(const SortDescriptors& descriptors);

private:
    void takeResults(const ORVCategoryTransactionReportResults& results);
    void sortRowsOfSections();
    void reloadTables();
    void applyFormatter();
    // The export's header row of a side, and its sections' blocks (each with rows).
    void writeHeaderRow(bool expense, ORVFTabularDataWriter& writer) const;
    void writeSections(const SectionList& sections, ORVFTabularDataWriter& writer) const;

    ORVCategoryTransactionReportResults m_results;
    SortDescriptors m_sortDescriptors;
    std::shared_ptr<ORVCategoryTransactionReportTables> m_tables;
    std::shared_ptr<ORVCLayoutTablePrimitive> m_expenseTable;
    std::shared_ptr<ORVCLayoutTablePrimitive> m_incomeTable;
    ORVReportCurrentRun<ORVCategoryTransactionReportRun> m_currentRun;
};
