#include "Investments/Controllers/ORVInvestmentCapitalGainsReportViewController.h"

#include "Investments/ORVInvestmentsActions.h"
#include "Investments/Presenters/ORVInvestmentCapitalGainsReportExport.h"
#include "Investments/Presenters/ORVInvestmentCapitalGainsReportPageReads.h"
#include "Investments/Presenters/ORVInvestmentSecurityDetailReportPageReads.h"
#include "Reports/Public/ORVReportAmount.h"

#include "ImportExport/Public/ORVFileExportController.h"
#include "Shell/Public/ORVDocumentAccess.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"

#include "MacOSSupport/Actions/ORVMCommand.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

QString capGainsPageText(const char* text)
{
    return QCoreApplication::translate("ORVInvestmentCapitalGainsReport", text);
}

// The currency formatter on every row, for the rows' texts.
void capGainsPageGiveFormatter(const ORVInvestmentCapitalGainsReportViewController::AccountList& accounts,
                               const std::shared_ptr<ORVFNumberFormatter>& formatter)
{
    for (const auto& account : accounts) {
        account->currencyFormatter = formatter;
        for (const auto& security : account->securitySummaries) {
            security->currencyFormatter = formatter;
            for (const auto& gain : security->capGainsItemSummaries)
                gain->currencyFormatter = formatter;
            for (const auto& income : security->capGainsIncomeItemSummaries)
                income->currencyFormatter = formatter;
        }
    }
}

} // namespace

ORVInvestmentCapitalGainsReportViewController::ORVInvestmentCapitalGainsReportViewController(QObject* parent)
    : ORVReportViewController(parent)
{
    addAction(ORVInvestmentsActions::selectedCapGainsRow,
              [this](const ORVMRepresentedObjectCommand& command) { selectedCapGainsRow(command); });
    addAction(ORVInvestmentsActions::selectedIncomeRow,
              [this](const ORVMRepresentedObjectCommand& command) { selectedIncomeRow(command); });
}

ORVInvestmentCapitalGainsReportViewController::~ORVInvestmentCapitalGainsReportViewController()
{
    m_currentRun.retire();
}

void ORVInvestmentCapitalGainsReportViewController::viewDidLoad()
{
    ORVReportViewController::viewDidLoad();
    setReportTitle(capGainsPageText("Capital Gains & Income"));
}

// ---- Refresh ----

void ORVInvestmentCapitalGainsReportViewController::refreshDataForReportRootConfiguration(
    const ORVCAccountingReportDefinitionRef& definition)
{
    // The running calculation ends; whatever it still delivers reaches its own, retired run.
    cancelAllCalculationOperationsIncludeChildren(false);
    const auto run = m_currentRun.start();
    const QPointer<ORVInvestmentCapitalGainsReportViewController> page(this);
    run->didFinish = [page](const ORVInvestmentCapitalGainsResult& result) {
        if (page)
            page->takeResult(result);
    };
    if (const QString name = ORVInvestmentSecurityDetailReportPageReads::reportName(definition); !name.isEmpty())
        setReportTitle(name);
    const auto refresh = ORVInvestmentCapitalGainsReportPageReads::makeRefreshOperation(definition, mainQueueAccountingContext(), run);
    if (m_reportOnSpecificDateRange != refresh.reportOnSpecificDateRange) {
        m_reportOnSpecificDateRange = refresh.reportOnSpecificDateRange;
        ownerValuesDidChange({QStringLiteral("reportOnSpecificDateRange")});
    }
    if (refresh.calculation)
        addCalculationOperation(refresh.calculation, {});
}

void ORVInvestmentCapitalGainsReportViewController::takeResult(const ORVInvestmentCapitalGainsResult& result)
{
    m_currencyInfo = result.currencyInfo;
    capGainsPageGiveFormatter(result.accountContainers, ORVInvestmentSecurityDetailReportPageReads::currencyFormatter(m_currencyInfo));
    m_accountContainers = result.accountContainers;
    ORVReportAmount unavailable;
    unavailable.missingCurrencyPairs = result.missingCurrencyPairs;
    m_ratesFootnote = result.missingCurrencyPairs.isEmpty() ? QString() : unavailable.unavailableReason();
    setReportPeriod(result.startDate, result.endDate);
    ownerValuesDidChange({QStringLiteral("accountContainers"), QStringLiteral("currencyInfo"), QStringLiteral("hasAccounts"),
                          QStringLiteral("ratesFootnote")});
    emit accountsPublished();
}

ORVReportEditorViewController* ORVInvestmentCapitalGainsReportViewController::makeReportEditorViewController()
{
    return makeFactoryReportEditorViewController();
}

const ORVCLayoutOwnerBindings<ORVInvestmentCapitalGainsReportViewController>& ORVInvestmentCapitalGainsReportViewController::ownerBindings()
{
    using Page = ORVInvestmentCapitalGainsReportViewController;
    static const ORVCLayoutOwnerBindings<Page> bindings{
        ORVReportViewController::ownerBindings(),
        {
            {QStringLiteral("accountContainers"), [](const Page& page) { return orv::variantListFromObjects(page.m_accountContainers); }},
            {QStringLiteral("hasAccounts"), [](const Page& page) { return !page.m_accountContainers.isEmpty(); }},
            {QStringLiteral("ratesFootnote"), [](const Page& page) { return page.m_ratesFootnote; }},
            {QStringLiteral("reportOnSpecificDateRange"), [](const Page& page) { return page.m_reportOnSpecificDateRange; }},
        }};
    return bindings;
}

QVariant ORVInvestmentCapitalGainsReportViewController::ownerValueForKey(const QString& key) const
{
    return ownerBindings().value(*this, key);
}

// ---- Opening a row ----

void ORVInvestmentCapitalGainsReportViewController::selectedCapGainsRow(const ORVMRepresentedObjectCommand& command)
{
    showLineItemOfCommand(command);
}

void ORVInvestmentCapitalGainsReportViewController::selectedIncomeRow(const ORVMRepresentedObjectCommand& command)
{
    showLineItemOfCommand(command);
}

void ORVInvestmentCapitalGainsReportViewController::showLineItemOfCommand(const ORVMRepresentedObjectCommand& command)
{
    const auto row = orv::objectFromVariant(command.representedObject);
    showLineItemOfRow(row ? row->valueForKey(QStringLiteral("lineItemID")).toString() : QString());
}

void ORVInvestmentCapitalGainsReportViewController::showLineItemOfRow(const QString& lineItemID)
{
    const ORVDisplayableItem target = lineItemID.isEmpty() ? ORVDisplayableItem()
                                                           : ORVInvestmentSecurityDetailReportPageReads::registerItemForLineItem(
                                                               ORVDocumentAccess(document()), mainQueueAccountingContext(), lineItemID);
    if (target.isNull()) {
        ORVMBeep();
        return;
    }
    ORVDisplayableItemRequests::navigateForwardToDisplayableItem(ORVDisplayableItemRequests::chainFrom(this), target);
}

// ---- Export ----

void ORVInvestmentCapitalGainsReportViewController::exportData(QObject*)
{
    QPointer<ORVInvestmentCapitalGainsReportViewController> page(this);
    // The file export controller makes the title a plain file name (or suggests none).
    ORVFileExportController::make(this)->beginExportWithSavePanelForWindow(
        presentationWindow(), reportTitle(), [page](ORVFileExportController&, const std::optional<orv::Error>& error) {
            if (error && page)
                page->presentError(*error);
        });
}

QList<ORVFileExportSections::Section> ORVInvestmentCapitalGainsReportViewController::fileExportSections() const
{
    QList<Section> sections;
    for (const QString& id : ORVInvestmentCapitalGainsReportExport::sectionIDs())
        sections.append({id, ORVInvestmentCapitalGainsReportExport::nameForSectionID(id)});
    return sections;
}

void ORVInvestmentCapitalGainsReportViewController::writeFileExportSection(const QString& section, ORVFTabularDataWriter& writer) const
{
    ORVInvestmentCapitalGainsReportExport::writeSection(section, m_accountContainers, m_currencyInfo, writer);
}
