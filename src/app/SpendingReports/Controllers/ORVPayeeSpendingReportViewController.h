#pragma once
// The payee report: every payee of the report's accounts with its amount and its number of
// transactions in the report period and, when the report compares, in the comparison period, with
// totals over all payees. The columns sort on a click (titles ignoring case); a payee opens its
// payee details report; Export writes the payee list ("payeeData").
//
// Each refresh is one run (Presenters/ORVPayeeSpendingRun) of the payee spending calculation; the
// page takes a finished, current run's rows on the main thread and sorts them there with the order
// of that moment. The layout "ORVPayeeSpendingReport" (root "main") is shown and printed.
#include "SpendingReports/Controllers/ORVPayeeSpendingPayeeTable.h"

#include "Reports/Public/ORVReportRunCollector.h"
#include "SpendingReports/Controllers/ORVSpendingReportPage.h"

#include "ImportExport/Public/ORVFileExportSections.h"

class ORVPayeeSpendingReportViewController : public ORVSpendingReportPage {
    Q_OBJECT
public:
    using RowRef = ORVPayeeSpendingReportSummary::Ref;

    explicit ORVPayeeSpendingReportViewController(QObject* parent = nullptr);
    ~ORVPayeeSpendingReportViewController() override;

    QString primtiveFileName() const override { return QStringLiteral("ORVPayeeSpendingReport"); }

    void refreshDataForReportRootConfiguration(const ORVCAccountingReportDefinitionRef& definition) override;
    void reportEditorViewControllerDidUpdate(ORVReportEditorViewController* editor) override;

    // ---- What the page shows (main thread) ----
    const ORVPayeeSpendingPayeeTable& payeeTable() const { return m_payees; }
    const QList<RowRef>& payees() const { return m_payees.rows(); }
    // The current run, the consumer of this refresh's calculation (tests script it).
    const std::shared_ptr<ORVPayeeSpendingRun>& currentRun() const { return m_currentRun.run(); }

    QVariant ownerValueForKey(const QString& key) const override;
    static const ORVCLayoutOwnerBindings<ORVPayeeSpendingReportViewController>& ownerBindings();

    void toggleSortPayees(const QString& key);
    // Opens the payee details report of the row's payee over the shown report's accounts, tags,
    // dates and currency.
    void navigateToPayeeItem(const RowRef& row);

    // ---- Export (CSV and tab-delimited; one section) ----
    QList<Section> fileExportSections() const override;
    void writeFileExportSection(const QString& section, ORVFTabularDataWriter& writer) const override;

protected:
    void viewDidLoad() override;

private:
    void takeResults(const ORVPayeeSpendingResults& results);

    ORVPayeeSpendingPayeeTable m_payees{ORVPayeeSpendingPayeeTable::TitleComparison::IgnoringCase};
    ORVReportCurrentRun<ORVPayeeSpendingRun> m_currentRun;
};
