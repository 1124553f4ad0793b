/*
 * Runs one capital gains calculation per refresh and publishes its rows to the layout. A refresh
 * cancels the calculation before it, starts a new run and queues its operation; the run's callback
 * brings the result to takeResult. The account containers stored there feed both the layout
 * bindings and the export. Opening a row and the save panel are left to the base page.
 */
#include "Investments/Controllers/ORVInvestmentCapitalGainsReportViewController.h"

#include "Investments/ORVInvestmentsActions.h"
#include "Investments/Presenters/ORVInvestmentCapitalGainsReportExport.h"
#include "Investments/Presenters/ORVInvestmentCapitalGainsReportPageReads.h"
#include "Investments/Presenters/ORVInvestmentSecurityDetailReportPageReads.h"

#include "MacOSSupport/Actions/ORVMCommand.h"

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
    // Accounts, securities, gains and incomes each hold their own formatter pointer, so every
    // level has to be visited. The lists are const but the rows they point to are changed in
    // place, and one formatter object is shared by all of them.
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
    : ORVInvestmentSecurityDetailCalculationPage(parent)
{
    addAction(ORVInvestmentsActions::selectedCapGainsRow,
              [this](const ORVMRepresentedObjectCommand& command) { selectedCapGainsRow(command); });
    addAction(ORVInvestmentsActions::selectedIncomeRow,
              [this](const ORVMRepresentedObjectCommand& command) { selectedIncomeRow(command); });
}

ORVInvestmentCapitalGainsReportViewController::~ORVInvestmentCapitalGainsReportViewController()
{
    // The run is shared with its operation and can outlast the page, so it is retired here. The
    // QPointer in didFinish guards the same case from the other side.
    m_currentRun.retire();
}

void ORVInvestmentCapitalGainsReportViewController::viewDidLoad()
{
    ORVReportViewController::viewDidLoad();
    // This is the default title; a refresh replaces it when the saved report has a name.
    setReportTitle(capGainsPageText("Capital Gains & Income"));
}

// ---- Refresh ----

void ORVInvestmentCapitalGainsReportViewController::refreshDataForReportRootConfiguration(
    const ORVCAccountingReportDefinitionRef& definition)
{
    // The running calculation ends; whatever it still delivers reaches its own, retired run.
    cancelAllCalculationOperationsIncludeChildren(false);
    // The run and its callback are set up before the operation is made and queued, so a result
    // cannot arrive while didFinish is still unset.
    const auto run = m_currentRun.start();
    const QPointer<ORVInvestmentCapitalGainsReportViewController> page(this);
    run->didFinish = [page](const ORVInvestmentCapitalGainsResult& result) {
        if (page)
            page->takeResult(result);
    };
    takeDefinitionName(definition);
    const auto refresh = ORVInvestmentCapitalGainsReportPageReads::makeRefreshOperation(definition, mainQueueAccountingContext(), run);
    takeReportOnSpecificDateRange(refresh.reportOnSpecificDateRange);
    // The refresh does not clear the rows: those of the last result stay in m_accountContainers
    // until takeResult replaces them. When there is no operation, nothing is queued.
    if (refresh.calculation)
        addCalculationOperation(refresh.calculation, {});
}

void ORVInvestmentCapitalGainsReportViewController::takeResult(const ORVInvestmentCapitalGainsResult& result)
{
    // The formatter goes onto the rows before they are published, because the layout may ask for
    // their texts as soon as it hears of the change.
    capGainsPageGiveFormatter(result.accountContainers, ORVInvestmentSecurityDetailReportPageReads::currencyFormatter(result.currencyInfo));
    m_accountContainers = result.accountContainers;
    takeRunFrame(result.currencyInfo, result.missingCurrencyPairs, result.startDate, result.endDate);
    // The keys are announced after the rows and the frame are both in place, so a binding read in
    // response sees one consistent result. "hasAccounts" is derived from the rows and has to be
    // named along with them; takeRunFrame leaves the currency and the footnote to this call.
    ownerValuesDidChange({QStringLiteral("accountContainers"), QStringLiteral("currencyInfo"), QStringLiteral("hasAccounts"),
                          QStringLiteral("ratesFootnote")});
    emit accountsPublished();
}

const ORVCLayoutOwnerBindings<ORVInvestmentCapitalGainsReportViewController>& ORVInvestmentCapitalGainsReportViewController::ownerBindings()
{
    using Page = ORVInvestmentCapitalGainsReportViewController;
    // The table is built once, on the first call, from the base page's bindings and the two keys
    // added here. Its lambdas capture nothing and get the page as an argument, which lets one
    // static table serve every instance.
    static const ORVCLayoutOwnerBindings<Page> bindings{
        ORVInvestmentSecurityDetailCalculationPage::ownerBindings(),
        {
            {QStringLiteral("accountContainers"), [](const Page& page) { return orv::variantListFromObjects(page.m_accountContainers); }},
            {QStringLiteral("hasAccounts"), [](const Page& page) { return !page.m_accountContainers.isEmpty(); }},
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

// ---- Export ----

void ORVInvestmentCapitalGainsReportViewController::exportData(QObject*)
{
    exportRowsAs(reportTitle());
}

QList<ORVFileExportSections::Section> ORVInvestmentCapitalGainsReportViewController::fileExportSections() const
{
    QList<Section> sections;
    // The IDs come from the exporter, and writeFileExportSection hands an ID back to it, so the
    // two sides agree without a list kept here.
    for (const QString& id : ORVInvestmentCapitalGainsReportExport::sectionIDs())
        sections.append({id, ORVInvestmentCapitalGainsReportExport::nameForSectionID(id)});
    return sections;
}

void ORVInvestmentCapitalGainsReportViewController::writeFileExportSection(const QString& section, ORVFTabularDataWriter& writer) const
{
    // The export writes the rows of the last result and calculates nothing anew. Before the first
    // result the account list is empty and the currency is null.
    ORVInvestmentCapitalGainsReportExport::writeSection(section, m_accountContainers, currencyInfo(), writer);
}
