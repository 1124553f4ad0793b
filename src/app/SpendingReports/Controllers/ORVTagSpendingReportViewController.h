#pragma once
// The tag summary report: every tag ("#Travel") with the amount and the number of line items
// behind it in the report period and, when the report compares, in the comparison period, with
// totals over all tags. Tags whose names differ only in case share a row. The columns sort; a row
// opens the tag details report over every tag it stands for; Export writes the rows.
//
// Each refresh is one run (Presenters/ORVTagSpendingReportRun) of the tag spending calculation;
// the page takes a finished, current run's rows on the main thread and sorts them there. Layout
// "ORVTagSpendingReport" (root "main"), shown and printed.
#include "SpendingReports/Presenters/ORVTagSpendingReportRun.h"

#include "Reports/Public/ORVReportRunCollector.h"
#include "SpendingReports/Controllers/ORVSpendingReportPage.h"

#include "ImportExport/Public/ORVFileExportSections.h"

#include <optional>

class ORVCAccountingCurrencyInfo;

class ORVTagSpendingReportViewController : public ORVSpendingReportPage {
    Q_OBJECT
public:
    using RowRef = ORVTagSpendingReportTagSummary::Ref;
    using RowList = QList<RowRef>;
    // The order of the rows: a key ("title", "amount", "count", "comparisonAmount",
    // "comparisonCount"), its direction, and whether titles compare ignoring case (after a click).
    struct SortDescriptor {
        QString key;
        bool ascending = true;
        bool ignoringCase = false;
        bool operator==(const SortDescriptor&) const = default;
    };

    explicit ORVTagSpendingReportViewController(QObject* parent = nullptr);
    ~ORVTagSpendingReportViewController() override;

    QString primtiveFileName() const override { return QStringLiteral("ORVTagSpendingReport"); }
    void refreshDataForReportRootConfiguration(const ORVCAccountingReportDefinitionRef& definition) override;

    // ---- What the page shows (main thread) ----
    const RowList& tags() const { return m_results.tags; }
    const ORVTagSpendingReportResults& results() const { return m_results; }
    const SortDescriptor& sortDescriptor() const { return m_sort; }
    const std::shared_ptr<ORVTagSpendingReportRun>& currentRun() const { return m_currentRun.run(); }
    QString textForTotal(const ORVReportAmount& total) const;
    QVariant ownerValueForKey(const QString& key) const override;
    static const ORVCLayoutOwnerBindings<ORVTagSpendingReportViewController>& ownerBindings();

    // ---- Sorting and drill-down ----
    // The same key again reverses the order; another key sorts ascending.
    void toggleSortTags(const QString& key);
    void showTagDetails(const RowRef& row);

    // ---- Export (CSV and tab-delimited; one section "tagData") ----
    QList<Section> fileExportSections() const override;
    void writeFileExportSection(const QString& section, ORVFTabularDataWriter& writer) const override;

protected:
    void viewDidLoad() override;

private:
    void takeResults(const ORVTagSpendingReportResults& results);
    void sortRows();

    ORVTagSpendingReportResults m_results;
    // Until a column is clicked: title ascending, compared plainly.
    SortDescriptor m_sort{QStringLiteral("title"), true, false};
    ORVReportCurrentRun<ORVTagSpendingReportRun> m_currentRun;
};
