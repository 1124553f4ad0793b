/*
 * Runs the interval spending calculation for a report definition and publishes its rows, totals
 * and column titles as owner values. A refresh starts a run whose two callbacks arrive here:
 * takeBegin() sets the periods and the currency, takeResults() stores the results and announces
 * which values changed. The visible lists are derived from the stored top-level rows and are
 * rebuilt when a run finishes or a row is toggled. The floating name column has the page's
 * primitive owner only between appearing and disappearing, and its tree is detached when the
 * calculation environment becomes invalid.
 */
#include "SpendingReports/Controllers/ORVCategoryIntervalSpendingReportViewController.h"

#include "Reports/Public/ORVReportCategoryExpansion.h"

#include "SpendingReports/Controllers/ORVSpendingReportPageSupport.h"
#include "SpendingReports/ORVSpendingReportsActions.h"
#include "SpendingReports/ORVSpendingReportsModule.h"
#include "SpendingReports/Presenters/ORVCategoryIntervalSpendingPageReads.h"

#include "Shell/Public/ORVApplicationEnvironment.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include <QCoreApplication>
#include <QScrollArea>

namespace {

// A free function has no tr() of its own, so the class name is passed as the translation context.
QString intervalPageText(const char* text)
{
    return QCoreApplication::translate("ORVCategoryIntervalSpendingReportViewController", text);
}

const QString intervalTableDataSection = QStringLiteral("tableData");
const QString intervalSidebarContentID = QStringLiteral("sidebar-content");

} // namespace

// Registers the row and cell commands. The lambdas capture the page itself, and the Alt state is
// read when a toggle command runs, not when it is registered.
ORVCategoryIntervalSpendingReportViewController::ORVCategoryIntervalSpendingReportViewController(QObject* parent)
    : ORVSpendingReportPage(parent), m_keyboardModifiers([] { return ORVSpendingReportsModule::environment().keyboardModifiers(); })
{
    namespace A = ORVSpendingReportsActions;
    addAction(A::toggleSubAccounts, [this](const ORVMRepresentedObjectCommand& command) {
        toggleSubAccountsOfRow(ORVSpendingReportPageSupport::objectOfCommand<Row>(command), optionKeyHeld());
    });
    addAction(A::showCategoryDetails, [this](const ORVMRepresentedObjectCommand& command) {
        showCategoryDetails(ORVSpendingReportPageSupport::objectOfCommand<Row>(command));
    });
    addAction(A::showTimePeriodDetails, [this](const ORVMRepresentedObjectCommand& command) {
        showTimePeriodDetails(ORVSpendingReportPageSupport::objectOfCommand<Cell>(command));
    });
}

ORVCategoryIntervalSpendingReportViewController::~ORVCategoryIntervalSpendingReportViewController()
{
    // The run is retired before the floating view is taken apart, so the page stops being its
    // receiver first.
    m_currentRun.retire();
    // The view can be gone already, in which case the QPointer reads null. If it still exists it
    // must not keep pointing at this page as its owner, nor hold the page's tree or represented
    // object.
    if (m_floatingRootView) {
        m_floatingRootView->setPrimitiveOwner(nullptr);
        m_floatingRootView->setRootPrimitive(nullptr);
        m_floatingRootView->setRepresentedObject(QVariant());
    }
}

bool ORVCategoryIntervalSpendingReportViewController::optionKeyHeld() const
{
    // Calling an empty std::function throws, so a page whose modifier source was set to an empty
    // one counts as having no Alt key held.
    return m_keyboardModifiers && m_keyboardModifiers().testFlag(Qt::AltModifier);
}

// ---- View ----

QWidget* ORVCategoryIntervalSpendingReportViewController::loadView()
{
    QWidget* view = ORVLayoutViewController::loadView();
    // The cast gives null when the base class's view is not a scroll area; the page then works
    // without a floating column, which is why the other methods test m_floatingRootView before
    // using it.
    auto* area = qobject_cast<QScrollArea*>(view);
    setReportTitle(intervalPageText("Interval Spending Report"));
    if (layoutRootView())
        layoutRootView()->setMinimumLayoutWidth(initialMinimumWidth);
    if (area) {
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_floatingRootView = new ORVLayoutAuxillaryScrollViewRootView(area);
        m_floatingRootView->floatOverScrollArea(area, layoutRootView(), floatingColumnWidth);
    }
    return view;
}

void ORVCategoryIntervalSpendingReportViewController::viewDidLoad()
{
    ORVSpendingReportPage::viewDidLoad();
    // Stays off until a refresh obtains an operation and takes the value from its definition.
    m_calculateComparisonAmounts = false;
    if (m_columnTitles.isEmpty())
        m_columnTitles = {QString()};
}

// Picks the floating column's root out of the loaded table. The page keeps its own reference to
// that tree, because the floating view gives it up on invalidation and needs it again later. When
// nothing was loaded, the tree held so far is left alone.
void ORVCategoryIntervalSpendingReportViewController::primitivesDidLoad(const std::optional<PrimitiveTable>& primitives)
{
    ORVSpendingReportPage::primitivesDidLoad(primitives);
    if (!primitives)
        return;
    if (const auto sidebar =
            std::dynamic_pointer_cast<ORVCLayoutPrimitive>(orv::objectFromVariant(primitives->value(intervalSidebarContentID))))
        m_floatingRootViewRootPrimitive = sidebar;
    if (m_floatingRootView && m_floatingRootViewRootPrimitive) {
        m_floatingRootView->setBackgroundColor(std::nullopt);
        m_floatingRootView->setRootPrimitive(m_floatingRootViewRootPrimitive);
    }
}

// Undoes the detaching done in calculationEnvironmentWillBecomeInvalid(). The tree goes back
// before the base class refreshes, so the name column is in place by then; a view that still has
// its root is not touched.
void ORVCategoryIntervalSpendingReportViewController::refreshDataForView()
{
    if (m_floatingRootView && !m_floatingRootView->rootPrimitive() && m_floatingRootViewRootPrimitive)
        m_floatingRootView->setRootPrimitive(m_floatingRootViewRootPrimitive);
    ORVSpendingReportPage::refreshDataForView();
}

void ORVCategoryIntervalSpendingReportViewController::calculationEnvironmentWillBecomeInvalid()
{
    // The tree leaves the floating view (its owner stays); the next refresh gives it back.
    if (m_floatingRootView)
        m_floatingRootView->setRootPrimitive(nullptr);
    ORVSpendingReportPage::calculationEnvironmentWillBecomeInvalid();
}

// The floating view gets the owner before the base class handles the appearance, and
// viewDidDisappear() takes it away in the reverse order, after the base class.
void ORVCategoryIntervalSpendingReportViewController::viewWillAppear()
{
    if (m_floatingRootView)
        m_floatingRootView->setPrimitiveOwner(primitiveOwnerForPrint());
    ORVSpendingReportPage::viewWillAppear();
}

void ORVCategoryIntervalSpendingReportViewController::viewDidDisappear()
{
    ORVSpendingReportPage::viewDidDisappear();
    if (m_floatingRootView)
        m_floatingRootView->setPrimitiveOwner(nullptr);
}

// ---- Refresh ----

void ORVCategoryIntervalSpendingReportViewController::refreshDataForReportRootConfiguration(
    const ORVCAccountingReportDefinitionRef& definition)
{
    // One run per refresh: the run that is replaced keeps what it still delivers to itself.
    const auto run = m_currentRun.start();
    // Passing false leaves the operations of child controllers running.
    cancelAllCalculationOperationsIncludeChildren(false);
    if (definition)
        setReportTitle(ORVCategoryIntervalSpendingPageReads::reportName(definition));
    // The run gets a copy of the set, so rows toggled while it calculates do not change what it
    // works with. It also carries the expanded categories over from one refresh to the next.
    run->expandedAccountIDs = m_expandedAccountIDs;
    // The callbacks hold a guarded pointer instead of `this`: a run can outlive the page, and a
    // late delivery then does nothing.
    const QPointer<ORVCategoryIntervalSpendingReportViewController> page(this);
    run->didBegin = [page](const orv::Date& start, const orv::Date& end, bool comparison,
                           const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency) {
        if (page)
            page->takeBegin(start, end, comparison, currency);
    };
    run->didFinish = [page](const ORVCategoryIntervalSpendingResults& results) {
        if (page)
            page->takeResults(results);
    };
    // The operation sees its consumer through a weak pointer, so it does not keep the run alive.
    const auto operation = ORVCategoryIntervalSpendingPageReads::makeRun(
        definition, mainQueueAccountingContext(), std::weak_ptr<ORVCategoryIntervalSpendingReportOperationConsumer>(run));
    // Without an operation nothing is queued and neither callback is triggered by one; rows from
    // an earlier run stay on the page.
    if (!operation)
        return;
    m_calculateComparisonAmounts = ORVCategoryIntervalSpendingPageReads::hasComparisonPeriod(definition);
    addCalculationOperation(operation);
}

void ORVCategoryIntervalSpendingReportViewController::takeBegin(const orv::Date& startDate, const orv::Date& endDate, bool comparison,
                                                                const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency)
{
    // The run reports each period through this same function. The comparison period returns early,
    // so only the main period sets the currency used by textForAmount().
    if (comparison) {
        setComparisonReportPeriod(startDate, endDate);
        return;
    }
    setReportPeriod(startDate, endDate);
    m_currency = currency;
    ownerValuesDidChange({QStringLiteral("currency")});
}

// Runs in a fixed order: the results are stored first because rebuildVisibleRows() reads the
// top-level rows from them, then the owner values are announced, and resultsPublished() comes last
// so that its listeners find the page complete.
void ORVCategoryIntervalSpendingReportViewController::takeResults(const ORVCategoryIntervalSpendingResults& results)
{
    m_results = results;
    m_columnTitles = results.columnTitles;
    // Replaces the wide initial minimum. Twelve months and the total make 13 columns, so the width
    // is (13 + 2) * 142 + 2 = 2132.
    if (layoutRootView())
        layoutRootView()->setMinimumLayoutWidth(minimumWidthForColumnCount(results.columnCount));
    rebuildVisibleRows();
    ownerValuesDidChange({QStringLiteral("totalExpenses"), QStringLiteral("totalIncome"), QStringLiteral("totalNet"),
                          QStringLiteral("totalIncomeRows"), QStringLiteral("totalExpenseRows"), QStringLiteral("totalNetRows"),
                          QStringLiteral("columnTitles"), QStringLiteral("columnTitleObjects"), QStringLiteral("printExpenseContainers"),
                          QStringLiteral("printIncomeContainers"), QStringLiteral("topLevelExpenseAccounts"),
                          QStringLiteral("topLevelIncomeAccounts")});
    emit resultsPublished();
}

// Flattens the two trees of top-level rows into the lists the layout shows, starting at depth 0.
// hasData, hasIncome and hasExpenses follow from these lists, so they are announced here and not
// in takeResults().
void ORVCategoryIntervalSpendingReportViewController::rebuildVisibleRows()
{
    m_visibleExpenseAccounts = ORVCategoryIntervalSpendingRun::sortAndExpandAccounts(topLevelExpenseAccounts(), 0);
    m_visibleIncomeAccounts = ORVCategoryIntervalSpendingRun::sortAndExpandAccounts(topLevelIncomeAccounts(), 0);
    m_hasData = !m_visibleExpenseAccounts.isEmpty() || !m_visibleIncomeAccounts.isEmpty();
    ownerValuesDidChange({QStringLiteral("visibleExpenseAccounts"), QStringLiteral("visibleIncomeAccounts"), QStringLiteral("hasData"),
                          QStringLiteral("hasIncome"), QStringLiteral("hasExpenses")});
}

// ---- Texts ----

QString ORVCategoryIntervalSpendingReportViewController::textForAmount(const std::optional<ORVReportAmount>& amount) const
{
    return orvCategoryIntervalAmountText(amount, ORVCategoryIntervalSpendingPageReads::amountFormatter(m_currency));
}

// The table is built once and shared by all pages of this class, which is why each getter takes
// the page as an argument and captures nothing. Its keys must match the names passed to
// ownerValuesDidChange(), or a change is announced for a value that is not found here.
const ORVCLayoutOwnerBindings<ORVCategoryIntervalSpendingReportViewController>&
ORVCategoryIntervalSpendingReportViewController::ownerBindings()
{
    using Page = ORVCategoryIntervalSpendingReportViewController;
    static const ORVCLayoutOwnerBindings<Page> bindings{
        ORVSpendingReportPage::ownerBindings(),
        {
            {QStringLiteral("visibleExpenseAccounts"),
             [](const Page& page) { return QVariant(orv::variantListFromObjects(page.m_visibleExpenseAccounts)); }},
            {QStringLiteral("visibleIncomeAccounts"),
             [](const Page& page) { return QVariant(orv::variantListFromObjects(page.m_visibleIncomeAccounts)); }},
            {QStringLiteral("topLevelExpenseAccounts"),
             [](const Page& page) { return QVariant(orv::variantListFromObjects(page.topLevelExpenseAccounts())); }},
            {QStringLiteral("topLevelIncomeAccounts"),
             [](const Page& page) { return QVariant(orv::variantListFromObjects(page.topLevelIncomeAccounts())); }},
            {QStringLiteral("totalExpenses"), [](const Page& page) { return orv::variantFromObject(page.totalExpenses()); }},
            {QStringLiteral("totalIncome"), [](const Page& page) { return orv::variantFromObject(page.totalIncome()); }},
            {QStringLiteral("totalNet"), [](const Page& page) { return orv::variantFromObject(page.totalNet()); }},
            // The total rows as lists of one, for the layout's row templates.
            {QStringLiteral("totalIncomeRows"),
             [](const Page& page) {
                 // A missing total gives an empty list, not a list holding a null row, so the
                 // template has nothing to repeat before the first results.
                 return QVariant(orv::variantListFromObjects(page.totalIncome() ? RowList{page.totalIncome()} : RowList()));
             }},
            {QStringLiteral("totalExpenseRows"),
             [](const Page& page) {
                 return QVariant(orv::variantListFromObjects(page.totalExpenses() ? RowList{page.totalExpenses()} : RowList()));
             }},
            {QStringLiteral("totalNetRows"),
             [](const Page& page) {
                 return QVariant(orv::variantListFromObjects(page.totalNet() ? RowList{page.totalNet()} : RowList()));
             }},
            {QStringLiteral("printExpenseContainers"),
             [](const Page& page) { return QVariant(orv::variantListFromObjects(page.printExpenseContainers())); }},
            {QStringLiteral("printIncomeContainers"),
             [](const Page& page) { return QVariant(orv::variantListFromObjects(page.printIncomeContainers())); }},
            {QStringLiteral("columnTitles"), [](const Page& page) { return QVariant(page.m_columnTitles); }},
            {QStringLiteral("columnTitleObjects"),
             [](const Page& page) { return QVariant(orvCategoryIntervalColumnTitleObjects(page.m_columnTitles)); }},
            {QStringLiteral("hasData"), [](const Page& page) { return QVariant(page.m_hasData); }},
            {QStringLiteral("hasIncome"), [](const Page& page) { return QVariant(!page.m_visibleIncomeAccounts.isEmpty()); }},
            {QStringLiteral("hasExpenses"), [](const Page& page) { return QVariant(!page.m_visibleExpenseAccounts.isEmpty()); }},
        }};
    return bindings;
}

QVariant ORVCategoryIntervalSpendingReportViewController::ownerValueForKey(const QString& key) const
{
    return ownerBindings().value(*this, key);
}

// ---- Expanding ----

void ORVCategoryIntervalSpendingReportViewController::toggleSubAccountsOfRow(const RowRef& row, bool optionKey)
{
    if (!row || row->isTotalRow)
        return;
    const auto show = [](const RowRef& shown, bool opened) { shown->setShowChildren(opened); };
    // The toggle works on the same set that the next run copies. Both sections are handed over
    // together because an Alt toggle on a top-level row covers income and expenses alike. The
    // visible lists are rebuilt only when it returns true.
    if (ORVReportCategoryExpansion::toggle(m_expandedAccountIDs, row, row->showChildren(), optionKey,
                                           topLevelExpenseAccounts() + topLevelIncomeAccounts(), show))
        rebuildVisibleRows();
}

// ---- Drill-downs ----

void ORVCategoryIntervalSpendingReportViewController::showCategoryDetails(const RowRef& row)
{
    navigateToDestinationAccountSummary(row, std::nullopt, std::nullopt);
}

void ORVCategoryIntervalSpendingReportViewController::showTimePeriodDetails(const CellRef& cell)
{
    if (!cell || cell->isTotalCell)
        return;
    // The cell refers to its row weakly. If the row has been released, lock() gives null and the
    // navigation returns without opening a report.
    navigateToDestinationAccountSummary(cell->accountSummary.lock(), cell->startDate, cell->endDate);
}

void ORVCategoryIntervalSpendingReportViewController::navigateToDestinationAccountSummary(const RowRef& row,
                                                                                          const std::optional<orv::Date>& start,
                                                                                          const std::optional<orv::Date>& end)
{
    // The total rows name no category: they open nothing.
    if (!row || row->isTotalRow)
        return;
    // A row without an account ID stands for uncategorized amounts. It adds no ID to the set, so
    // it is passed on through one of two flags, chosen by whether the row is an expense.
    const bool uncategorized = row->accountID.isNull();
    RowList covered;
    // Gathers the row and all its descendants, depth first. The contains() check keeps a row that
    // is reached twice from being added again, and would also end a cycle. A lambda cannot name
    // itself, hence the std::function.
    const std::function<void(const RowRef&)> collect = [&](const RowRef& each) {
        if (!each || covered.contains(each))
            return;
        covered.append(each);
        for (const RowRef& child : each->children)
            collect(child);
    };
    collect(row);
    QSet<QString> ids;
    for (const RowRef& each : covered)
        if (!each->accountID.isNull())
            ids.insert(each->accountID);
    // For an uncategorized income row the flags are true and false, for an uncategorized expense
    // row false and true, and for a named category both are false. Empty dates mean that no
    // interval was chosen.
    const auto definition = ORVCategoryIntervalSpendingPageReads::detailsReportForCategories(
        reportDefinition(), ids, uncategorized && !row->expense, uncategorized && row->expense, start, end, calendar());
    openReport(definition);
}

// ---- Export ----

QList<ORVFileExportSections::Section> ORVCategoryIntervalSpendingReportViewController::fileExportSections() const
{
    return {{intervalTableDataSection, intervalPageText("Table Data")}};
}

// Writes a row and then its whole subtree, whether or not it is expanded on screen. The caller has
// already started the line for the first row; each child starts its own.
void ORVCategoryIntervalSpendingReportViewController::writeTableDataForAccountSummary(const RowRef& row, const RowRef& parent,
                                                                                      ORVFTabularDataWriter& writer) const
{
    // Only the direct parent is put in front: for A with child B and grandchild C the names are
    // "A", "A:B" and "B:C".
    writer.writeColumnValue(parent ? QStringLiteral("%1:%2").arg(parent->name, row->name) : row->name, 1);
    for (const CellRef& cell : row->intervalSummaries())
        writer.writeColumnValue(textForAmount(cell->amount), 1);
    for (const RowRef& child : row->children) {
        writer.writeNewRow(1);
        writeTableDataForAccountSummary(child, row, writer);
    }
}

void ORVCategoryIntervalSpendingReportViewController::writeFileExportSection(const QString& section, ORVFTabularDataWriter& writer) const
{
    // Two row breaks set the table apart from anything the writer already holds. The page offers a
    // single section, so `section` is not consulted.
    if (writer.string())
        writer.writeNewRow(2);
    writer.writeColumnValue(intervalPageText("Name"), 1);
    for (const QString& title : m_columnTitles)
        writer.writeColumnValue(title, 1);
    writer.writeNewRow(1);
    const auto writeSection = [&](const RowList& rows, const RowRef& total) {
        for (const RowRef& row : rows) {
            // An expanded category's children are in the visible list too, but the recursion below
            // writes them already. With Food expanded to show Groceries, skipping the child here
            // leaves one "Food:Groceries" line instead of two.
            if (!row->parentAccountID.isNull())
                continue;
            writer.writeNewRow(1);
            writeTableDataForAccountSummary(row, nullptr, writer);
        }
        // Totals are null until a run delivers them, so an export before that has no total lines.
        // A total follows its own section, and the net row closes the table.
        if (total) {
            writer.writeNewRow(1);
            writeTableDataForAccountSummary(total, nullptr, writer);
        }
    };
    writeSection(m_visibleIncomeAccounts, totalIncome());
    writeSection(m_visibleExpenseAccounts, totalExpenses());
    if (totalNet()) {
        writer.writeNewRow(1);
        writeTableDataForAccountSummary(totalNet(), nullptr, writer);
    }
}
