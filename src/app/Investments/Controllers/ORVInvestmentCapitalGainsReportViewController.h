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
#include "Investments/Controllers/ORVInvestmentSecurityDetailCalculationPage.h"
#include "Investments/Presenters/ORVInvestmentCapitalGainsReportRows.h"
#include "Investments/Presenters/ORVInvestmentCapitalGainsReportRun.h"
#include "Reports/Public/ORVReportRunCollector.h"

class ORVMCommand;
struct ORVMRepresentedObjectCommand;

class ORVInvestmentCapitalGainsReportViewController : public ORVInvestmentSecurityDetailCalculationPage {
    Q_OBJECT
public:
    using AccountList = QList<ORVInvestmentCapGainsReportAccountContainer::Ref>;

    explicit ORVInvestmentCapitalGainsReportViewController(QObject* parent = nullptr);
    ~ORVInvestmentCapitalGainsReportViewController() override;

    QString primtiveFileName() const override { return QStringLiteral("ORVInvestmentCapitalGainsReport"); }
    QString rootPrimtiveIdentifier() const override { return QStringLiteral("main"); }

    void refreshDataForReportRootConfiguration(const ORVCAccountingReportDefinitionRef& definition) override;
    // Export with the report's title as file name; its error in an alert on the window.
    void exportData(QObject* sender) override;

    // ---- What the report shows (main thread) ----
    const AccountList& accountContainers() const { return m_accountContainers; }
    QVariant ownerValueForKey(const QString& key) const override;
    static const ORVCLayoutOwnerBindings<ORVInvestmentCapitalGainsReportViewController>& ownerBindings();
    // The current refresh's run (tests script it); none before the first refresh.
    const std::shared_ptr<ORVInvestmentCapitalGainsReportRun>& currentRun() const { return m_currentRun.run(); }

    // ---- Opening a row (a gain row or an income row) ----
    // The row's transaction in the register of its account, its main line item selected; a beep
    // when the row has no line item or its transaction is gone.
    void selectedCapGainsRow(const ORVMRepresentedObjectCommand& command);
    void selectedIncomeRow(const ORVMRepresentedObjectCommand& command);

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

    AccountList m_accountContainers;
    ORVReportCurrentRun<ORVInvestmentCapitalGainsReportRun> m_currentRun;
};
