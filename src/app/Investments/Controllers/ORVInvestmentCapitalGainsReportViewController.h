#pragma once
// The capital gains and income report: per investment account, and within it per security, each
// sale of the report period (bought and sold dates, shares, cost and proceeds with their per-share
// texts, the gain and whether it is long or short term), the gains funds passed through, and the
// income (dividends, interest, returns of capital, other), with short and long gain and income
// totals per security and per account. Each refresh is one run of the security detail calculation
// (Presenters/ORVInvestmentCapitalGainsReportRun); no quotes are asked. A row opens its
// transaction in the account's register; the frame steps the period; Export writes the rows under
// the report's title as file name. The layout "ORVInvestmentCapitalGainsReport" (root "main") is
// shown and printed.
#include "Investments/Presenters/ORVInvestmentCapitalGainsReportRows.h"
#include "Investments/Presenters/ORVInvestmentCapitalGainsReportRun.h"
#include "Reports/Public/ORVReportRunCollector.h"
#include "Reports/Public/ORVReportViewController.h"

#include "ImportExport/Public/ORVFileExportSections.h"

class ORVCAccountingCurrencyInfo;
class ORVMCommand;
struct ORVMRepresentedObjectCommand;

class ORVInvestmentCapitalGainsReportViewController : public ORVReportViewController, public ORVFileExportSections {
    Q_OBJECT
public:
    using AccountList = QList<ORVInvestmentCapGainsReportAccountContainer::Ref>;

    explicit ORVInvestmentCapitalGainsReportViewController(QObject* parent = nullptr);
    ~ORVInvestmentCapitalGainsReportViewController() override;

    QString primtiveFileName() const override { return QStringLiteral("ORVInvestmentCapitalGainsReport"); }
    QString rootPrimtiveIdentifier() const override { return QStringLiteral("main"); }

    void refreshDataForReportRootConfiguration(const ORVCAccountingReportDefinitionRef& definition) override;
    ORVReportEditorViewController* makeReportEditorViewController() override;
    // Export with the report's title as file name; its error in an alert on the window.
    void exportData(QObject* sender) override;

    // ---- What the report shows (main thread) ----
    const AccountList& accountContainers() const { return m_accountContainers; }
    bool reportOnSpecificDateRange() const { return m_reportOnSpecificDateRange; }
    const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo() const { return m_currencyInfo; }
    QVariant ownerValueForKey(const QString& key) const override;
    static const ORVCLayoutOwnerBindings<ORVInvestmentCapitalGainsReportViewController>& ownerBindings();
    // The current refresh's run (tests script it); none before the first refresh.
    const std::shared_ptr<ORVInvestmentCapitalGainsReportRun>& currentRun() const { return m_currentRun.run(); }

    // ---- Opening a row (a gain row or an income row) ----
    // The row's transaction in the register of its account, its main line item selected; a beep
    // when the row has no line item or its transaction is gone.
    void selectedCapGainsRow(const ORVMRepresentedObjectCommand& command);
    void selectedIncomeRow(const ORVMRepresentedObjectCommand& command);
    void showLineItemOfRow(const QString& lineItemID);

    // ---- Export (CSV and tab-delimited, one section) ----
    QList<Section> fileExportSections() const override;
    void writeFileExportSection(const QString& section, ORVFTabularDataWriter& writer) const override;

signals:
    // A run published its rows.
    void accountsPublished();

protected:
    void viewDidLoad() override;

private:
    void takeResult(const ORVInvestmentCapitalGainsResult& result);
    void showLineItemOfCommand(const ORVMRepresentedObjectCommand& command);

    AccountList m_accountContainers;
    // "No exchange rate from GBP to USD" under the report when a total had no rate; empty otherwise.
    QString m_ratesFootnote;
    bool m_reportOnSpecificDateRange = true;
    std::shared_ptr<ORVCAccountingCurrencyInfo> m_currencyInfo;
    ORVReportCurrentRun<ORVInvestmentCapitalGainsReportRun> m_currentRun;
};
