/*
 * Holds the steps that the calculation report pages share. A subclass calls takeDefinitionName and
 * takeReportOnSpecificDateRange as a refresh begins, and takeRunFrame when its result arrives; the
 * bindings read the values these leave behind. Opening a row turns its line item into a register
 * item and sends that along the request chain starting at this page.
 */
#include "Investments/Controllers/ORVInvestmentSecurityDetailCalculationPage.h"

#include "Investments/Presenters/ORVInvestmentSecurityDetailReportPageReads.h"
#include "Reports/Public/ORVReportAmount.h"

#include "ImportExport/Public/ORVFileExportController.h"
#include "Shell/Public/ORVDocumentAccess.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"

#include "MacOSSupport/Actions/ORVMCommand.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"

#include <QPointer>

ORVReportEditorViewController* ORVInvestmentSecurityDetailCalculationPage::makeReportEditorViewController()
{
    return makeFactoryReportEditorViewController();
}

const ORVCLayoutOwnerBindings<ORVInvestmentSecurityDetailCalculationPage>& ORVInvestmentSecurityDetailCalculationPage::ownerBindings()
{
    using Page = ORVInvestmentSecurityDetailCalculationPage;
    static const ORVCLayoutOwnerBindings<Page> bindings{
        ORVReportViewController::ownerBindings(),
        {
            {QStringLiteral("ratesFootnote"), [](const Page& page) { return page.m_ratesFootnote; }},
            {QStringLiteral("reportOnSpecificDateRange"), [](const Page& page) { return page.m_reportOnSpecificDateRange; }},
        }};
    return bindings;
}

void ORVInvestmentSecurityDetailCalculationPage::showLineItemOfCommand(const ORVMRepresentedObjectCommand& command)
{
    const auto row = orv::objectFromVariant(command.representedObject);
    // A command without a row gives an empty ID and so ends in the same beep as a row without a
    // line item.
    showLineItemOfRow(row ? row->valueForKey(QStringLiteral("lineItemID")).toString() : QString());
}

void ORVInvestmentSecurityDetailCalculationPage::showLineItemOfRow(const QString& lineItemID)
{
    // An empty ID is not looked up; it becomes a null item directly, so the test below covers both
    // a missing ID and a failed lookup.
    const ORVDisplayableItem target = lineItemID.isEmpty() ? ORVDisplayableItem()
                                                           : ORVInvestmentSecurityDetailReportPageReads::registerItemForLineItem(
                                                               ORVDocumentAccess(document()), mainQueueAccountingContext(), lineItemID);
    if (target.isNull()) {
        ORVMBeep();
        return;
    }
    ORVDisplayableItemRequests::navigateForwardToDisplayableItem(ORVDisplayableItemRequests::chainFrom(this), target);
}

void ORVInvestmentSecurityDetailCalculationPage::takeDefinitionName(const ORVCAccountingReportDefinitionRef& definition)
{
    if (const QString name = ORVInvestmentSecurityDetailReportPageReads::reportName(definition); !name.isEmpty())
        setReportTitle(name);
}

void ORVInvestmentSecurityDetailCalculationPage::takeReportOnSpecificDateRange(bool reportOnSpecificDateRange)
{
    // Only a change is announced. The flag starts as true, so a first refresh that also reports
    // true tells the layout nothing.
    if (m_reportOnSpecificDateRange == reportOnSpecificDateRange)
        return;
    m_reportOnSpecificDateRange = reportOnSpecificDateRange;
    ownerValuesDidChange({QStringLiteral("reportOnSpecificDateRange")});
}

void ORVInvestmentSecurityDetailCalculationPage::takeRunFrame(const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo,
                                                              const QStringList& missingCurrencyPairs,
                                                              const std::optional<orv::Date>& startDate,
                                                              const std::optional<orv::Date>& endDate)
{
    m_currencyInfo = currencyInfo;
    // This amount is never shown: it carries the missing pairs only so that the footnote gets its
    // wording from ORVReportAmount. With no missing pair the footnote is emptied, which also
    // removes the one from an earlier run.
    ORVReportAmount unavailable;
    unavailable.missingCurrencyPairs = missingCurrencyPairs;
    m_ratesFootnote = missingCurrencyPairs.isEmpty() ? QString() : unavailable.unavailableReason();
    setReportPeriod(startDate, endDate);
}

void ORVInvestmentSecurityDetailCalculationPage::exportRowsAs(const QString& fileName)
{
    // The save panel can stay open after this call returns, and the page may be gone by the time
    // the export ends. The callback therefore checks a QPointer, and an error that comes after the
    // page is dropped.
    QPointer<ORVInvestmentSecurityDetailCalculationPage> page(this);
    // The file export controller makes the name a plain file name (or suggests none).
    ORVFileExportController::make(this)->beginExportWithSavePanelForWindow(
        presentationWindow(), fileName, [page](ORVFileExportController&, const std::optional<orv::Error>& error) {
            if (error && page)
                page->presentError(*error);
        });
}
