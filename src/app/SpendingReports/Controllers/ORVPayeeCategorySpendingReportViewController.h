#pragma once
// The payee-by-category report: the report's categories (and the uncategorised income and
// expenses apart), each with its amount in the report period and, when the report compares, in
// the comparison period, and under each the payees that make it up with their amounts and
// transaction counts; totals over every category. A category is listed only when one of its
// payees has transactions. The columns sort categories and payees alike (names ignoring case); a
// payee opens its payee details report, a category its category details report; Export writes one
// line per payee with its category's name ("payeeData").
//
// Each refresh is one run (Presenters/ORVPayeeCategorySpendingRun) of the payee-by-category
// calculation; the page takes a finished, current run's rows on the main thread and sorts both
// levels there. The layout "ORVPayeeCategorySpendingReport" (root "main") is shown and printed.
#include "SpendingReports/Presenters/ORVCategorySpendingRowOrder.h"
#include "SpendingReports/Presenters/ORVPayeeCategorySpendingRun.h"

#include "Reports/Public/ORVReportRunCollector.h"
#include "SpendingReports/Controllers/ORVSpendingReportPage.h"

#include "ImportExport/Public/ORVFileExportSections.h"

class ORVPayeeCategorySpendingReportViewController : public ORVSpendingReportPage {
    Q_OBJECT
public:
    using CategoryRef = ORVPayeeCategorySpendingSummary::Ref;
    using PayeeRef = ORVPayeeSpendingReportSummary::Ref;

    explicit ORVPayeeCategorySpendingReportViewController(QObject* parent = nullptr);
    ~ORVPayeeCategorySpendingReportViewController() override;

    QString primtiveFileName() const override { return QStringLiteral("ORVPayeeCategorySpendingReport"); }

    void refreshDataForReportRootConfiguration(const ORVCAccountingReportDefinitionRef& definition) override;

    // ---- What the page shows (main thread) ----
    const QList<CategoryRef>& allCategories() const { return m_categories; }
    const ORVPayeeCategorySpendingResults& results() const { return m_results; }
    // More than one listed category.
    bool showTotals() const { return m_categories.size() > 1; }
    const ORVSpendingSortDescriptor& sortDescriptor() const { return m_sort; }
    const std::shared_ptr<ORVPayeeCategorySpendingRun>& currentRun() const { return m_currentRun.run(); }

    QString textForTotal(const ORVReportAmount& total) const;
    QVariant ownerValueForKey(const QString& key) const override;
    static const ORVCLayoutOwnerBindings<ORVPayeeCategorySpendingReportViewController>& ownerBindings();
    ORVReportAmount shownTotal() const;

    // Both levels by the column: the current column again reverses the order, another sorts ascending.
    void toggleSortCategories(const QString& key);
    // Opens the payee's details report with the shown report's accounts, tags, dates and currency.
    void navigateToPayee(const PayeeRef& payee);
    // Opens the category's details report (or the uncategorised side's) with the shown report's
    // sources, tags, dates and currency, its bars fitted to the shown period.
    void navigateToDestinationAccountSummary(const CategoryRef& category);

    // ---- Export (CSV and tab-delimited; one section) ----
    QList<Section> fileExportSections() const override;
    void writeFileExportSection(const QString& section, ORVFTabularDataWriter& writer) const override;

protected:
    void viewDidLoad() override;

private:
    void takeBegin(const orv::Date& startDate, const orv::Date& endDate, bool comparison,
                   const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency);
    void takeResults(const ORVPayeeCategorySpendingResults& results);

    std::shared_ptr<ORVFNumberFormatter> m_formatter;
    ORVPayeeCategorySpendingResults m_results;
    QList<CategoryRef> m_categories;
    ORVSpendingSortDescriptor m_sort{QStringLiteral("name"), true};
    ORVReportCurrentRun<ORVPayeeCategorySpendingRun> m_currentRun;
};
