#pragma once
// The payee details report: one payee (reached from a payee row of another report) or a chosen
// set of payees, each with its amount and number of transactions in the report period and, when
// the report compares, in the comparison period; a total row for more than one payee; below them
// the payees' transactions in the register's table, one section per account they were paid from
// or into (sections in the order their account was first met, the report period's transactions
// first), editable in place. An unsaved report is named after its payee ("<n> Payees" for more).
// Export writes the payee list ("payeeData") and the transactions ("transactionData").
//
// Each refresh is one run (Presenters/ORVPayeeSpendingRun) of the payee spending calculation that
// also takes the line items; every payee row stays, also one without transactions. The layout
// "ORVPayeeSpendingDetailsReport" (root "main", one line-item table) is shown and printed.
#include "SpendingReports/Controllers/ORVPayeeSpendingPayeeTable.h"
#include "SpendingReports/Controllers/ORVReportLineItemTableSource.h"

#include "Reports/Public/ORVReportLineItemTables.h"
#include "Reports/Public/ORVReportRunCollector.h"
#include "SpendingReports/Controllers/ORVSpendingReportPage.h"

#include "ImportExport/Public/ORVFileExportSections.h"

class ORVLineItemTablePrimitive;

class ORVPayeeSpendingDetailsReportViewController : public ORVSpendingReportPage, public ORVReportLineItemTableHost {
    Q_OBJECT
public:
    using RowRef = ORVPayeeSpendingReportSummary::Ref;

    explicit ORVPayeeSpendingDetailsReportViewController(QObject* parent = nullptr);
    ~ORVPayeeSpendingDetailsReportViewController() override;

    QString primtiveFileName() const override { return QStringLiteral("ORVPayeeSpendingDetailsReport"); }
    void primitivesDidLoad(const std::optional<PrimitiveTable>& primitives) override;
    void primitivesDidLoadForPrint(const std::optional<PrimitiveTable>& primitives) override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void calculationEnvironmentWillBecomeInvalid() override;

    void refreshDataForReportRootConfiguration(const ORVCAccountingReportDefinitionRef& definition) override;
    void reportEditorViewControllerDidUpdate(ORVReportEditorViewController* editor) override;

    // ---- What the page shows (main thread) ----
    const ORVPayeeSpendingPayeeTable& payeeTable() const { return m_payees; }
    const QList<RowRef>& payeeDetails() const { return m_payees.rows(); }
    // More than one payee row.
    bool showTotalRow() const { return m_showTotalRow; }
    // Exactly one payee row; true until the first calculation finished.
    bool reportsOnSinglePayee() const { return m_reportsOnSinglePayee; }
    const std::shared_ptr<ORVPayeeSpendingRun>& currentRun() const { return m_currentRun.run(); }

    // ---- The transactions ----
    const QList<ORVReportLineItemAccountContainer>& lineItemContainers() const override { return m_lineItemContainers; }
    const std::shared_ptr<ORVCAccountingContext>& accountingContext() const override { return m_accountingContext; }
    void presentLineItemTableError(const orv::Error& error) override { presentError(error); }
    const std::shared_ptr<ORVReportLineItemTableSource>& tableSource() const { return m_tableSource; }
    const std::shared_ptr<ORVLineItemTablePrimitive>& lineItemPrimitive() const { return m_lineItemTables.screenTable(); }

    QVariant ownerValueForKey(const QString& key) const override;
    static const ORVCLayoutOwnerBindings<ORVPayeeSpendingDetailsReportViewController>& ownerBindings();
    void toggleSortPayees(const QString& key);

    // ---- Export (CSV and tab-delimited; two sections) ----
    QList<Section> fileExportSections() const override;
    void writeFileExportSection(const QString& section, ORVFTabularDataWriter& writer) const override;

protected:
    void viewDidLoad() override;

private:
    // The run's results; an unsaved `definition` (the one the run computed) is named after them.
    void takeResults(const ORVPayeeSpendingResults& results, const ORVCAccountingReportDefinitionRef& definition);
    void writeTransactions(ORVFTabularDataWriter& writer) const;

    ORVPayeeSpendingPayeeTable m_payees{ORVPayeeSpendingPayeeTable::TitleComparison::Plain};
    bool m_showTotalRow = false;
    bool m_reportsOnSinglePayee = true;
    QList<ORVReportLineItemAccountContainer> m_lineItemContainers;
    std::shared_ptr<ORVReportLineItemTableSource> m_tableSource;
    ORVReportLineItemTables m_lineItemTables;
    std::shared_ptr<ORVCAccountingContext> m_accountingContext;
    ORVReportCurrentRun<ORVPayeeSpendingRun> m_currentRun;
};
