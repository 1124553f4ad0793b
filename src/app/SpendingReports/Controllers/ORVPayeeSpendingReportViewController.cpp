/*
 * Runs the payee spending calculation for a report definition and shows its rows in a sortable
 * table that opens a details report for a payee. A refresh cancels the earlier calculations,
 * starts a new run, attaches its callbacks and then queues the operation; the finished run comes
 * back through takeResults, which fills the table and announces the changed keys. The layout reads
 * values by key through one binding table shared by all instances. Sorting and export work on the
 * rows already held and start no calculation.
 */
#include "SpendingReports/Controllers/ORVPayeeSpendingReportViewController.h"

#include "SpendingReports/Controllers/ORVSpendingReportPageSupport.h"
#include "SpendingReports/ORVSpendingReportsActions.h"
#include "SpendingReports/Presenters/ORVCategorySpendingReportPageReads.h"
#include "SpendingReports/Presenters/ORVPayeeSpendingPageReads.h"

#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Foundation/Export/ORVFTabularDataWriter.h"

#include <QCoreApplication>

namespace {

QString payeePageText(const char* text)
{
    return QCoreApplication::translate("ORVPayeeSpendingReportViewController", text);
}

// Identifies the section in the export and stays untranslated; the title beside it in
// fileExportSections is the translated text.
const QString payeePageSection = QStringLiteral("payeeData");

} // namespace

ORVPayeeSpendingReportViewController::ORVPayeeSpendingReportViewController(QObject* parent) : ORVSpendingReportPage(parent)
{
    namespace A = ORVSpendingReportsActions;
    addAction(A::toggleSortPayees, [this](const ORVMRepresentedObjectCommand& command) {
        toggleSortPayees(ORVSpendingReportPageSupport::identifierOfCommand(command));
    });
    addAction(A::showPayeeDetails, [this](const ORVMRepresentedObjectCommand& command) {
        navigateToPayeeItem(ORVSpendingReportPageSupport::objectOfCommand<ORVPayeeSpendingReportSummary>(command));
    });
}

ORVPayeeSpendingReportViewController::~ORVPayeeSpendingReportViewController()
{
    // The run is shared and may outlive the page, so it is retired before the page's members go.
    m_currentRun.retire();
}

void ORVPayeeSpendingReportViewController::viewDidLoad()
{
    ORVSpendingReportPage::viewDidLoad();
    setReportTitle(payeePageText("Payee Report"));
}

// ---- Refresh ----

void ORVPayeeSpendingReportViewController::refreshDataForReportRootConfiguration(const ORVCAccountingReportDefinitionRef& definition)
{
    // The order matters: earlier operations are cancelled and the current run replaced before the
    // new calculation is made, since that calculation is built around the new run. When none can
    // be made, the method returns with the title, the comparison flag and the shown rows as they
    // were.
    cancelAllCalculationOperationsIncludeChildren(false);
    const auto run = m_currentRun.start();
    const auto started = ORVPayeeSpendingPageReads::makePayeeRun(definition, mainQueueAccountingContext(), run);
    if (!started)
        return;
    setReportTitle(ORVCategorySpendingReportPageReads::reportName(definition));
    m_calculateComparisonAmounts = started->calculateComparisonAmounts;
    run->calculateComparisonAmounts = m_calculateComparisonAmounts;
    // The run keeps the callback and can outlast the page, so it holds a guarded pointer and drops
    // the results once the page is gone. Capturing this directly would leave it dangling.
    const QPointer<ORVPayeeSpendingReportViewController> page(this);
    run->didBegin = runBeginTaker();
    run->didFinish = [page](const ORVPayeeSpendingResults& results) {
        if (page)
            page->takeResults(results);
    };
    // Queued last, so that the comparison flag and both callbacks are in place before the
    // operation can begin.
    addCalculationOperation(started->operation, {});
    ownerValuesDidChange({QStringLiteral("calculateComparisonAmounts")});
}

void ORVPayeeSpendingReportViewController::takeResults(const ORVPayeeSpendingResults& results)
{
    // The amounts are formatted in the currency the page holds at this moment, and the table has
    // to be filled before the keys are announced, because the layout reads the new values through
    // the bindings.
    m_payees.takeResults(results, m_currency);
    ownerValuesDidChange(ORVPayeeSpendingPayeeTable::rowKeys() + QStringList{QStringLiteral("calculateComparisonAmounts")});
    emit resultsPublished();
}

// ---- Texts ----

const ORVCLayoutOwnerBindings<ORVPayeeSpendingReportViewController>& ORVPayeeSpendingReportViewController::ownerBindings()
{
    using Page = ORVPayeeSpendingReportViewController;
    // Built once, on the first call. The entries capture no page and receive it with each read,
    // which is what lets every instance use the same table.
    static const ORVCLayoutOwnerBindings<Page> bindings = [] {
        ORVCLayoutOwnerBindings<Page> made{ORVSpendingReportPage::ownerBindings(), {}};
        ORVPayeeSpendingPayeeTable::insertBindings(made, QStringLiteral("payees"));
        return made;
    }();
    return bindings;
}

QVariant ORVPayeeSpendingReportViewController::ownerValueForKey(const QString& key) const
{
    return ownerBindings().value(*this, key);
}

// ---- Sorting and drill-down ----

void ORVPayeeSpendingReportViewController::toggleSortPayees(const QString& key)
{
    // The table ignores an empty key too; returning here also spares the layout a needless
    // reading. From the initial order by title, "amount" sorts by amount ascending, so
    // "payeesSortedByAmount" becomes true and "payeesSortedByTitle" false; "amount" again turns
    // "payeesSortedAscending" false.
    if (key.isEmpty())
        return;
    m_payees.toggleSort(key);
    ownerValuesDidChange(QStringList{QStringLiteral("payees")} + ORVPayeeSpendingPayeeTable::sortKeys());
}

void ORVPayeeSpendingReportViewController::navigateToPayeeItem(const RowRef& row)
{
    // A null row is not dereferenced; openReport is then called with a null definition.
    const auto definition = row ? ORVPayeeSpendingPageReads::reportForPayee(reportDefinition(), *row) : nullptr;
    openReport(definition);
}

// ---- Editor ----

void ORVPayeeSpendingReportViewController::reportEditorViewControllerDidUpdate(ORVReportEditorViewController*)
{
    takeComparesWithAnotherPeriod(ORVPayeeSpendingPageReads::comparesWithAnotherPeriod(reportDefinition()));
}

// ---- Export ----

QList<ORVFileExportSections::Section> ORVPayeeSpendingReportViewController::fileExportSections() const
{
    return {{payeePageSection, payeePageText("Payee Data")}};
}

void ORVPayeeSpendingReportViewController::writeFileExportSection(const QString& section, ORVFTabularDataWriter& writer) const
{
    // The date range strings are asked for through a non-const pointer because this method is
    // const. The section name is not looked at, as the page offers a single section.
    auto* self = const_cast<ORVPayeeSpendingReportViewController*>(this);
    m_payees.writePayeeSection(writer, m_calculateComparisonAmounts, self->shortDateRangeString(), self->shortComparisonDateRangeString());
}
