/*
 * One run supplies both parts of this page: the payee list, kept and sorted by m_payees, and the
 * line items below it, which m_tableSource serves to the shown and the printed table. A refresh
 * cancels earlier work, makes a new reading context and queues the run's operation; takeResults
 * then fills both parts, sets the flags for one or several payees and names an unsaved report. The
 * table is reloaded by hand, while the payee list and the flags reach the layout through
 * ownerValuesDidChange. The export offers the two parts as separate sections.
 */
#include "SpendingReports/Controllers/ORVPayeeSpendingDetailsReportViewController.h"

#include "SpendingReports/Controllers/ORVSpendingReportPageSupport.h"
#include "SpendingReports/ORVSpendingReportsActions.h"
#include "SpendingReports/Presenters/ORVCategorySpendingDetailsPageReads.h"
#include "SpendingReports/Presenters/ORVCategorySpendingReportPageReads.h"
#include "SpendingReports/Presenters/ORVPayeeSpendingPageReads.h"

#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"

#include "Foundation/Export/ORVFTabularDataWriter.h"

#include <QCoreApplication>

namespace {

QString payeeDetailsText(const char* text)
{
    return QCoreApplication::translate("ORVPayeeSpendingDetailsReportViewController", text);
}

// The line item table is looked up by this identifier in the shown and the print layout, so both
// have to use it.
const QString payeeDetailsTableID = QStringLiteral("transactions");
const QString payeeDetailsPayeeSection = QStringLiteral("payeeData");
const QString payeeDetailsTransactionSection = QStringLiteral("transactionData");

} // namespace

// Members are initialised in the order of their declaration, not of this list, so m_tableSource
// has to be declared before m_lineItemTables, which is built from it.
ORVPayeeSpendingDetailsReportViewController::ORVPayeeSpendingDetailsReportViewController(QObject* parent)
    : ORVSpendingReportPage(parent), m_tableSource(std::make_shared<ORVReportLineItemTableSource>(this, this, false)),
      m_lineItemTables(m_tableSource)
{
    addAction(ORVSpendingReportsActions::toggleSortPayees, [this](const ORVMRepresentedObjectCommand& command) {
        toggleSortPayees(ORVSpendingReportPageSupport::identifierOfCommand(command));
    });
}

ORVPayeeSpendingDetailsReportViewController::~ORVPayeeSpendingDetailsReportViewController()
{
    // Retired before the members go, since takeResults would write to the payee list and the table
    // source, and the QPointer is still set at this point.
    m_currentRun.retire();
}

void ORVPayeeSpendingDetailsReportViewController::viewDidLoad()
{
    ORVSpendingReportPage::viewDidLoad();
    setReportTitle(payeeDetailsText("Payee Detail"));
    // The page starts in its single-payee form; takeResults decides again from the number of rows.
    m_reportsOnSinglePayee = true;
}

// ---- The table ----

void ORVPayeeSpendingDetailsReportViewController::primitivesDidLoad(const std::optional<PrimitiveTable>& primitives)
{
    // The table lies below the payee list: it gets its rows when the layout loads, so that its
    // height is known from the start.
    m_lineItemTables.adoptFromPrimitives(primitives, payeeDetailsTableID, 0);
    ORVSpendingReportPage::primitivesDidLoad(primitives);
}

void ORVPayeeSpendingDetailsReportViewController::primitivesDidLoadForPrint(const std::optional<PrimitiveTable>& primitives)
{
    // The print layout's table is adopted under 1, the shown one's under 0; both draw on the same
    // source and so list the same line items.
    m_lineItemTables.adoptFromPrimitives(primitives, payeeDetailsTableID, 1);
    ORVSpendingReportPage::primitivesDidLoadForPrint(primitives);
}

void ORVPayeeSpendingDetailsReportViewController::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    // The tables and the base class both see every primitive; neither call replaces the other.
    m_lineItemTables.configure(primitive, environment);
    ORVSpendingReportPage::configurePrimitive(primitive, environment);
}

void ORVPayeeSpendingDetailsReportViewController::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    m_lineItemTables.deconfigure(primitive, environment);
    ORVSpendingReportPage::deconfigurePrimitive(primitive, environment);
}

void ORVPayeeSpendingDetailsReportViewController::calculationEnvironmentWillBecomeInvalid()
{
    ORVSpendingReportPage::calculationEnvironmentWillBecomeInvalid();
    // The context is dropped before the tables reload, so that the reload doesn't work with the
    // one going out of use. The next refresh makes a new one.
    m_accountingContext.reset();
    m_lineItemTables.reloadAllSections();
}

// ---- Refresh ----

void ORVPayeeSpendingDetailsReportViewController::refreshDataForReportRootConfiguration(const ORVCAccountingReportDefinitionRef& definition)
{
    cancelAllCalculationOperationsIncludeChildren(false);
    // Each refresh reads through a fresh context, made before the run is set up; it also fills the
    // gap left by calculationEnvironmentWillBecomeInvalid.
    m_accountingContext = writeAccess().makeReadingContext();
    const auto run = m_currentRun.start();
    const auto started = ORVPayeeSpendingPageReads::makePayeeRun(definition, mainQueueAccountingContext(), run);
    // A definition that can't be run leaves the title, the flags and the rows of the last results
    // in place, though the context and the current run are already new.
    if (!started)
        return;
    setReportTitle(ORVCategorySpendingReportPageReads::reportName(definition));
    m_calculateComparisonAmounts = started->calculateComparisonAmounts;
    run->calculateComparisonAmounts = m_calculateComparisonAmounts;
    run->keepsEveryRow = true;
    // The table and the transaction export live on the line items the run collects. Like the other
    // settings this must be made before the operation is queued.
    run->takesLineItems = true;
    const QPointer<ORVPayeeSpendingDetailsReportViewController> page(this);
    run->didBegin = runBeginTaker();
    // The definition is captured with the callback, so that the results name the definition they
    // were calculated from, even if the page has another one by then.
    run->didFinish = [page, definition](const ORVPayeeSpendingResults& results) {
        if (page)
            page->takeResults(results, definition);
    };
    addCalculationOperation(started->operation, {});
    ownerValuesDidChange({QStringLiteral("calculateComparisonAmounts")});
}

void ORVPayeeSpendingDetailsReportViewController::takeResults(const ORVPayeeSpendingResults& results,
                                                              const ORVCAccountingReportDefinitionRef& definition)
{
    m_payees.takeResults(results, m_currency);
    // One row sets only the single-payee flag and three rows set only the total row. With no rows
    // both flags are false.
    m_showTotalRow = m_payees.rows().size() > 1;
    m_reportsOnSinglePayee = m_payees.rows().size() == 1;
    m_lineItemContainers = results.lineItemContainers;
    // The source needs the new sections before reloadAllSections below, or the tables would reload
    // the old ones.
    m_tableSource->takeSections(m_lineItemContainers);
    // An unsaved report is named after what it shows; a saved one keeps its name.
    if (!persisted()) {
        // first() is reached only with exactly one row. One payee gives its own title, three give
        // "3 Payees" and none gives "0 Payees".
        const QString title =
            m_reportsOnSinglePayee ? m_payees.rows().first()->title : payeeDetailsText("%1 Payees").arg(m_payees.rows().size());
        setReportTitle(title);
        // The definition gets the name too, because the next refresh sets the page title from the
        // definition again.
        ORVCategorySpendingDetailsPageReads::nameUnsavedReport(definition, title);
    }
    m_lineItemTables.reloadAllSections();
    ownerValuesDidChange(ORVPayeeSpendingPayeeTable::rowKeys()
                         + QStringList{QStringLiteral("showTotalRow"), QStringLiteral("reportsOnSinglePayee"),
                                       QStringLiteral("hasTransactions"), QStringLiteral("calculateComparisonAmounts")});
    emit resultsPublished();
}

// ---- Texts ----

const ORVCLayoutOwnerBindings<ORVPayeeSpendingDetailsReportViewController>& ORVPayeeSpendingDetailsReportViewController::ownerBindings()
{
    using Page = ORVPayeeSpendingDetailsReportViewController;
    static const ORVCLayoutOwnerBindings<Page> bindings = [] {
        ORVCLayoutOwnerBindings<Page> made{
            ORVSpendingReportPage::ownerBindings(),
            {
                {QStringLiteral("showTotalRow"), [](const Page& page) { return page.m_showTotalRow; }},
                {QStringLiteral("reportsOnSinglePayee"), [](const Page& page) { return page.m_reportsOnSinglePayee; }},
                {QStringLiteral("hasTransactions"), [](const Page& page) { return !page.m_lineItemContainers.isEmpty(); }},
            }};
        // The payee list is bound as "payeeDetails"; toggleSortPayees announces the same key, so
        // the two have to change together.
        ORVPayeeSpendingPayeeTable::insertBindings(made, QStringLiteral("payeeDetails"));
        return made;
    }();
    return bindings;
}

QVariant ORVPayeeSpendingDetailsReportViewController::ownerValueForKey(const QString& key) const
{
    return ownerBindings().value(*this, key);
}

void ORVPayeeSpendingDetailsReportViewController::toggleSortPayees(const QString& key)
{
    if (key.isEmpty())
        return;
    // Only the payee list changes its order; the line item table isn't touched and needs no
    // reload.
    m_payees.toggleSort(key);
    ownerValuesDidChange(QStringList{QStringLiteral("payeeDetails")} + ORVPayeeSpendingPayeeTable::sortKeys());
}

// ---- Editor ----

void ORVPayeeSpendingDetailsReportViewController::reportEditorViewControllerDidUpdate(ORVReportEditorViewController*)
{
    // Takes over just the comparison setting from the edited definition; no calculation is started
    // here.
    takeComparesWithAnotherPeriod(ORVPayeeSpendingPageReads::comparesWithAnotherPeriod(reportDefinition()));
}

// ---- Export ----

QList<ORVFileExportSections::Section> ORVPayeeSpendingDetailsReportViewController::fileExportSections() const
{
    // writeFileExportSection tells these ids apart, so a new entry needs a branch there too.
    return {{payeeDetailsPayeeSection, payeeDetailsText("Payee Data")},
            {payeeDetailsTransactionSection, payeeDetailsText("Transaction Data")}};
}

void ORVPayeeSpendingDetailsReportViewController::writeTransactions(ORVFTabularDataWriter& writer) const
{
    const auto context = const_cast<ORVPayeeSpendingDetailsReportViewController*>(this)->mainQueueAccountingContext();
    // Writes the containers kept by the last takeResults, so the export matches the table and has
    // no transactions before the first run finishes.
    ORVPayeeSpendingPageReads::writeTransactionSections(context, m_lineItemContainers, writer);
}

void ORVPayeeSpendingDetailsReportViewController::writeFileExportSection(const QString& section, ORVFTabularDataWriter& writer) const
{
    // A blank line between sections.
    if (writer.string())
        writer.writeNewRow(2);
    // The first section finds the writer without text and starts at the top; the second is set off
    // by the two row breaks. An unknown id adds no data, but its separator has already been
    // written.
    if (section == payeeDetailsPayeeSection) {
        auto* self = const_cast<ORVPayeeSpendingDetailsReportViewController*>(this);
        m_payees.writePayeeSection(writer, m_calculateComparisonAmounts, self->shortDateRangeString(),
                                   self->shortComparisonDateRangeString());
    } else if (section == payeeDetailsTransactionSection) {
        writeTransactions(writer);
    }
}
