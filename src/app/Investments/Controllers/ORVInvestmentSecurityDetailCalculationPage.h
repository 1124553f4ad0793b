#pragma once
// What the report pages built on one run of the security detail calculation share (the security
// details and the capital gains and income reports): the report's name as its title, whether the
// definition reports on a date range of its own ("reportOnSpecificDateRange"), the run's currency
// and the footnote for the amounts without an exchange rate ("ratesFootnote"), a row opening its
// transaction in the register of its account, the report editor the factory makes, and the export
// through the file export controller. Main thread only.
#include "Reports/Public/ORVReportViewController.h"

#include "ImportExport/Public/ORVFileExportSections.h"

#include <QStringList>

#include <memory>
#include <optional>

class ORVCAccountingCurrencyInfo;
struct ORVMRepresentedObjectCommand;

class ORVInvestmentSecurityDetailCalculationPage : public ORVReportViewController, public ORVFileExportSections {
    Q_OBJECT
public:
    ORVReportEditorViewController* makeReportEditorViewController() override;

    bool reportOnSpecificDateRange() const { return m_reportOnSpecificDateRange; }
    const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo() const { return m_currencyInfo; }
    static const ORVCLayoutOwnerBindings<ORVInvestmentSecurityDetailCalculationPage>& ownerBindings();

    // The line item's transaction in the register of its account, that line item selected; a
    // beep when there is no line item or its transaction is gone.
    void showLineItemOfRow(const QString& lineItemID);

protected:
    using ORVReportViewController::ORVReportViewController;

    // The transaction of the command's row ("lineItemID" of its represented object).
    void showLineItemOfCommand(const ORVMRepresentedObjectCommand& command);
    // A refresh's start: the saved report's name becomes the title (the page's own title stays
    // for a report without one), and whether it reports on a date range of its own.
    void takeDefinitionName(const ORVCAccountingReportDefinitionRef& definition);
    void takeReportOnSpecificDateRange(bool reportOnSpecificDateRange);
    // A published run's frame: its currency, the footnote for the pairs without a rate, and the
    // period. The caller tells the layout of "currencyInfo" and "ratesFootnote" with its own keys.
    void takeRunFrame(const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo, const QStringList& missingCurrencyPairs,
                      const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate);
    // Export under that file name; its error in an alert on the window.
    void exportRowsAs(const QString& fileName);

private:
    // "No exchange rate from GBP to USD" when an amount had no rate; empty otherwise.
    QString m_ratesFootnote;
    bool m_reportOnSpecificDateRange = true;
    std::shared_ptr<ORVCAccountingCurrencyInfo> m_currencyInfo;
};
