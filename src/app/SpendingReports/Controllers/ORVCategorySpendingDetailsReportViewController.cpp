/*
 * Builds a report page on the income and spending of the chosen categories, with a bar chart
 * through time, category rows, payees and transactions. A refresh reads the heading, then starts
 * two calculations whose callbacks bring back category results and payees separately. Those are
 * kept as members, turned into visible lists by sort order and open state, and announced to the
 * layout through ownerValuesDidChange, which makes bound keys read again. Clicks on rows, payees
 * and bars derive a new report definition from the current one and open it. One timeline
 * controller feeds the screen chart, the print chart and the export.
 */
#include "SpendingReports/Controllers/ORVCategorySpendingDetailsReportViewController.h"

#include "SpendingReports/Controllers/ORVSpendingReportPageSupport.h"
#include "SpendingReports/ORVSpendingReportsActions.h"
#include "SpendingReports/ORVSpendingReportsModule.h"
#include "SpendingReports/Presenters/ORVCategorySpendingDetailsPageReads.h"
#include "SpendingReports/Presenters/ORVCategorySpendingReportPageReads.h"

#include "Reports/Public/ORVReportCategoryExpansion.h"
#include "Reports/Public/ORVReportChartViews.h"
#include "Reports/Public/ORVReportTimelineController.h"

#include "Shell/Public/ORVApplicationEnvironment.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"

#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFDateIntervalFormatter.h"
#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"

#include <QCoreApplication>

namespace {

// Looks a text up under the page's own translation context, so the free functions and static data
// here find the same translations as the class. The context string has to stay as it is, or
// existing translations are no longer found.
QString detailsPageText(const char* text)
{
    return QCoreApplication::translate("ORVCategorySpendingDetailsReportViewController", text);
}

// The first two identifiers are keys into the table of loaded layout primitives and have to match
// the layout. The four section names after them are handed out by fileExportSections and compared
// again in writeFileExportSection.
const QString detailsBarGraphID = QStringLiteral("bar-graph");
const QString detailsTransactionTableID = QStringLiteral("transactions");
const QString detailsBarChartSection = QStringLiteral("barChart");
const QString detailsSummarySection = QStringLiteral("summaryData");
const QString detailsPayeeSection = QStringLiteral("payeeData");
const QString detailsTransactionSection = QStringLiteral("transactionData");

// The summary and total flags of one side, from its visible rows.
std::pair<bool, bool> detailsSideFlags(const QList<ORVCategorySpendingReportDestinationAccountSummary::Ref>& visible)
{
    // A side without rows hides both its summary block and its total.
    if (visible.isEmpty())
        return {false, false};
    // A lone row already states the side's whole amount, so a total appears only if that row has
    // children. The test looks at the children themselves, not at whether they are open: one
    // collapsed row with three children gives {true, true}, one row without children {true,
    // false}.
    if (visible.size() == 1)
        return {true, !visible.first()->children.isEmpty()};
    return {true, true};
}

} // namespace

// ---- The bars' answers ----

class ORVCategorySpendingDetailsBarAnswers : public ORVBarChartViewDelegate {
public:
    // The chart delegate is shared by pointer and can outlive the page, so it refers to the page
    // through a QPointer, which turns null when the page is destroyed.
    explicit ORVCategorySpendingDetailsBarAnswers(ORVCategorySpendingDetailsReportViewController* page) : m_page(page) {}
    void didClickBarGroup(ORVBarChartView*, qint64 barGroup, qint64 bar, qint64) override
    {
        if (!m_page)
            return;
        // A click on a bar for which the timeline has no item gives nullopt and is ignored.
        if (const auto item = m_page->barChartItem(barGroup, bar))
            m_page->navigateToBarChartItem(*item);
    }

private:
    QPointer<ORVCategorySpendingDetailsReportViewController> m_page;
};

// ---- The page ----

ORVCategorySpendingDetailsReportViewController::ORVCategorySpendingDetailsReportViewController(QObject* parent)
    : ORVSpendingReportPage(parent), m_showMorePayeesTitle(detailsPageText("Show More")),
      m_tableSource(std::make_shared<ORVReportLineItemTableSource>(this, this, true)), m_lineItemTables(m_tableSource),
      m_barAnswers(std::make_shared<ORVCategorySpendingDetailsBarAnswers>(this)),
      m_keyboardModifiers([] { return ORVSpendingReportsModule::environment().keyboardModifiers(); })
{
    namespace A = ORVSpendingReportsActions;
    // Sort commands carry a column key as their identifier, while row and payee commands carry the
    // clicked object. The methods called return early on an empty key or a null object, so a
    // command without its payload changes nothing.
    addAction(A::toggleSortIncome, [this](const ORVMRepresentedObjectCommand& command) {
        toggleSortAccounts(false, ORVSpendingReportPageSupport::identifierOfCommand(command));
    });
    addAction(A::toggleSortExpenses, [this](const ORVMRepresentedObjectCommand& command) {
        toggleSortAccounts(true, ORVSpendingReportPageSupport::identifierOfCommand(command));
    });
    // The option key is read when the command runs, not when the action is registered, so it
    // reflects the keyboard at the moment of the click.
    addAction(A::toggleSubAccounts, [this](const ORVMRepresentedObjectCommand& command) {
        toggleSubAccountsOfRow(ORVSpendingReportPageSupport::objectOfCommand<Row>(command), optionKeyHeld());
    });
    addAction(A::showDestinationSpending, [this](const ORVMRepresentedObjectCommand& command) {
        navigateToDestinationAccountSummary(ORVSpendingReportPageSupport::objectOfCommand<Row>(command));
    });
    addAction(A::toggleAllPayees, [this](const ORVMCommand&) { toggleAllPayees(); });
    addAction(A::toggleSortPayees, [this](const ORVMRepresentedObjectCommand& command) {
        toggleSortPayees(ORVSpendingReportPageSupport::identifierOfCommand(command));
    });
    addAction(A::clickedPayee, [this](const ORVMRepresentedObjectCommand& command) {
        navigateToPayee(ORVSpendingReportPageSupport::objectOfCommand<ORVCategorySpendingDetailsPayeeItem>(command));
    });
}

ORVCategorySpendingDetailsReportViewController::~ORVCategorySpendingDetailsReportViewController()
{
    // Both calculation runs and the timeline's run are retired while the members they work with
    // still exist. The timeline needs its null check because it is created only on the first
    // layout load or refresh.
    m_categoryRun.retire();
    m_payeeRun.retire();
    if (m_timelineController)
        m_timelineController->retireRun();
}

// The two flags are set by hand because detailsSideFlags would give false for the still empty row
// lists. From the first rebuildVisibleRows on, updateSummaryFlags derives them from the rows.
void ORVCategorySpendingDetailsReportViewController::viewDidLoad()
{
    ORVSpendingReportPage::viewDidLoad();
    // Both summary blocks show until the first calculation finished.
    m_showIncomeSummary = true;
    m_showExpensesSummary = true;
}

bool ORVCategorySpendingDetailsReportViewController::optionKeyHeld() const
{
    // The modifier source is a replaceable function. If it is empty, the option key counts as not
    // held, since calling an empty std::function would throw.
    return m_keyboardModifiers && m_keyboardModifiers().testFlag(Qt::AltModifier);
}

std::shared_ptr<ORVBarChartViewDelegate> ORVCategorySpendingDetailsReportViewController::barChartAnswers() const
{
    return m_barAnswers;
}

// ---- Layout and chart ----

void ORVCategorySpendingDetailsReportViewController::makeTimelineController()
{
    // Layout loading and refreshing both call this, in either order, and the first call creates
    // the controller. Later calls keep it, because charts already hold it; changed definitions and
    // currencies therefore have to go through its setters.
    if (m_timelineController)
        return;
    // The fiscal boundary is read once from the main queue context and then kept for the life of
    // the page.
    if (!m_fiscalBoundary)
        m_fiscalBoundary = ORVCategorySpendingReportPageReads::fiscalBoundary(mainQueueAccountingContext());
    m_timelineController = std::make_shared<ORVReportTimelineController>(reportDefinition(), m_currency, *m_fiscalBoundary, calendar());
    const QPointer<ORVCategorySpendingDetailsReportViewController> page(this);
    // The controller is shared with the charts, so its handler holds the page weakly. It redraws
    // the screen chart only, and does nothing before that chart exists.
    m_timelineController->setPublicationHandler([page] {
        if (page && page->m_barChartView)
            page->m_barChartView->update();
    });
}

void ORVCategorySpendingDetailsReportViewController::addChartView(const std::optional<PrimitiveTable>& primitives, bool screen)
{
    if (!primitives)
        return;
    // The timeline must exist before the chart is added, because the chart is given it at once.
    makeTimelineController();
    // The cast gives null both when the layout has no such identifier and when the object is of
    // another kind. The page then goes without a chart, but its timeline controller has already
    // been made.
    const auto bars =
        std::dynamic_pointer_cast<ORVMLayoutPlaceholderPrimitive>(orv::objectFromVariant(primitives->value(detailsBarGraphID)));
    if (!bars)
        return;
    auto* chart = ORVSpendingReportPageSupport::addTimelineBarChart(*bars, detailsBarGraphID, m_timelineController, m_barAnswers, screen);
    // Only the screen chart is remembered. If the print chart replaced it here, later redraws
    // would go to the print copy and the page on screen would stop updating.
    if (screen)
        m_barChartView = chart;
}

void ORVCategorySpendingDetailsReportViewController::primitivesDidLoad(const std::optional<PrimitiveTable>& primitives)
{
    // The chart and the table rows are put in place before the base class handles the loaded
    // primitives.
    addChartView(primitives, true);
    // The table lies below the fold: it is given its rows when the layout loads, not only when it
    // is first configured (scrolled to), so that its height is known from the start.
    m_lineItemTables.adoptFromPrimitives(primitives, detailsTransactionTableID, 0);
    ORVSpendingReportPage::primitivesDidLoad(primitives);
}

void ORVCategorySpendingDetailsReportViewController::primitivesDidLoadForPrint(const std::optional<PrimitiveTable>& primitives)
{
    // The print copy draws a chart of its own over the same data.
    addChartView(primitives, false);
    // The last argument tells the two copies apart: 1 for the print layout here, 0 for the screen
    // layout in primitivesDidLoad.
    m_lineItemTables.adoptFromPrimitives(primitives, detailsTransactionTableID, 1);
    ORVSpendingReportPage::primitivesDidLoadForPrint(primitives);
}

void ORVCategorySpendingDetailsReportViewController::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    // Both the type and the identifier have to match, since a layout can hold other placeholders.
    // Everything that is not the bar chart is offered to the line item tables, and the base class
    // is called in either case. deconfigurePrimitive mirrors this choice, so a primitive is
    // released by the same side that set it up.
    if (auto* placeholder = dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(primitive);
        placeholder && placeholder->identifier() == detailsBarGraphID) {
        orvConfigureBarChartPlaceholder(*placeholder, environment, m_barChartView, m_timelineController, m_barAnswers);
    } else {
        m_lineItemTables.configure(primitive, environment);
    }
    ORVSpendingReportPage::configurePrimitive(primitive, environment);
}

void ORVCategorySpendingDetailsReportViewController::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    if (auto* placeholder = dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(primitive);
        placeholder && placeholder->identifier() == detailsBarGraphID) {
        // The same test as in configurePrimitive; changing one without the other would leave a
        // primitive set up by one side and taken down by the other.
        orvDeconfigureBarChartPlaceholder(*placeholder, environment, m_barChartView, m_timelineController);
    } else {
        m_lineItemTables.deconfigure(primitive, environment);
    }
    ORVSpendingReportPage::deconfigurePrimitive(primitive, environment);
}

void ORVCategorySpendingDetailsReportViewController::calculationEnvironmentWillBecomeInvalid()
{
    ORVSpendingReportPage::calculationEnvironmentWillBecomeInvalid();
    // Dropping the context makes the next refresh create a new one, as
    // refreshDataForReportRootConfiguration only does so when none is held.
    m_accountingContext.reset();
    m_lineItemContainers.clear();
    // The source receives the emptied sections before the tables reload. In the reverse order the
    // tables would read the old line items once more.
    m_tableSource->takeSections(m_lineItemContainers);
    m_lineItemTables.reloadAllSections();
}

// ---- Refresh ----

void ORVCategorySpendingDetailsReportViewController::refreshDataForReportRootConfiguration(
    const ORVCAccountingReportDefinitionRef& definition)
{
    // Calculations of the previous definition are cancelled first, so that they don't compete with
    // the runs started further down.
    cancelAllCalculationOperationsIncludeChildren(false);
    m_baseAccountIsExpense = false;
    // One reading context serves successive refreshes until
    // calculationEnvironmentWillBecomeInvalid drops it. The transaction export later reads through
    // the same context.
    if (!m_accountingContext)
        m_accountingContext = writeAccess().makeReadingContext();
    const auto heading = ORVCategorySpendingDetailsPageReads::heading(definition, m_accountingContext);
    // An unsaved report is named by what it shows; a saved one keeps its name.
    if (!persisted())
        ORVCategorySpendingDetailsPageReads::nameUnsavedReport(definition, heading.title);
    // The heading decides both the title and whether the category is an expense. That flag has to
    // be set before the chart title, the first payee order and startRuns, which all read it.
    setReportTitle(heading.title);
    m_baseAccountIsExpense = heading.baseAccountIsExpense;
    // The chart title follows the kind of category, so it is worked out anew on each refresh and
    // announced below.
    m_barChartTitle = m_baseAccountIsExpense ? detailsPageText("Spending Through Time") : detailsPageText("Income Through Time");
    // The payees' first order: by amount, the largest spending (or income) first.
    if (!m_payeeSort)
        m_payeeSort = ORVSpendingSortDescriptor{QStringLiteral("amount"), m_baseAccountIsExpense};
    // The runs start before the values are announced because startRuns sets
    // m_calculateComparisonAmounts, and the layout would otherwise read the flag of the previous
    // definition. An order the user has picked for the payees survives the refresh, since the
    // descriptor is then already set.
    startRuns(definition);
    ownerValuesDidChange({QStringLiteral("calculateComparisonAmounts"), QStringLiteral("barChartTitle"),
                          QStringLiteral("baseAccountIsExpense"), QStringLiteral("payeesSortedAscending"),
                          QStringLiteral("payeesSortedByAmount"), QStringLiteral("payeesSortedByTitle")});
}

// Wires one refresh together: new consumers for both calculations, the timeline brought up to
// date, the callbacks, and last the operations themselves. The order matters, as an operation may
// report as soon as it is added.
void ORVCategorySpendingDetailsReportViewController::startRuns(const ORVCAccountingReportDefinitionRef& definition)
{
    const auto categoryRun = m_categoryRun.start();
    const auto payeeRun = m_payeeRun.start();
    // The operations get weak pointers to the consumers, so a calculation that is still going
    // doesn't keep a consumer alive. Without a reading context of its own the page falls back to
    // the main queue context.
    const auto started =
        ORVCategorySpendingDetailsPageReads::makeRuns(definition, m_accountingContext ? m_accountingContext : mainQueueAccountingContext(),
                                                      std::weak_ptr<ORVCategorySpendingReportOperationConsumer>(categoryRun),
                                                      std::weak_ptr<ORVPayeeSpendingSummaryOperationConsumer>(payeeRun));
    // Without operations nothing below applies, and the comparison flag and the timeline keep
    // their earlier values.
    if (!started)
        return;
    m_calculateComparisonAmounts = started->calculateComparisonAmounts;
    // A refresh can come before the layout has loaded, so the controller may have to be created
    // here. If it already exists, it still holds the definition from its creation or last change,
    // which is why the definition is set again.
    makeTimelineController();
    m_timelineController->setReportDefinition(definition);
    m_timelineController->setSuppressComparisonData(!m_calculateComparisonAmounts);
    m_timelineController->setDisplayForExpensesOnly(m_baseAccountIsExpense);
    // The consumers get the same comparison flag as the timeline, so that rows, payees and bars
    // agree on whether a second period is shown.
    categoryRun->calculateComparisonAmounts = m_calculateComparisonAmounts;
    payeeRun->calculateComparisonAmounts = m_calculateComparisonAmounts;
    // The bars have no operation of their own: the category calculation passes its amounts on to a
    // new timeline run through this feed.
    categoryRun->bars = ORVSpendingReportPageSupport::barFeedInto(m_timelineController->startRun());
    // The callbacks hold the page weakly, because a calculation can finish after the page has been
    // closed.
    const QPointer<ORVCategorySpendingDetailsReportViewController> page(this);
    // The payee calculation publishes the page's dates and currency; the category run's start
    // hands the currency to the bars.
    payeeRun->didBegin = runBeginTaker();
    // The comparison period has a begin call of its own, which is ignored here; the currency is
    // taken from the main period.
    categoryRun->didBegin = [page](const orv::Date&, const orv::Date&, bool comparison,
                                   const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency) {
        if (!page || comparison)
            return;
        if (page->m_timelineController)
            page->m_timelineController->setCurrency(currency);
        // The payee run may already have set the page's currency, and the two can begin in either
        // order. This fills the gap if the category run is first and otherwise leaves the value
        // alone.
        if (!page->m_currency)
            page->m_currency = currency;
    };
    categoryRun->didFinish = [page](const ORVCategorySpendingDetailsResults& results) {
        if (page)
            page->takeResults(results);
    };
    payeeRun->didFinish = [page](const PayeeList& payees) {
        if (page)
            page->takePayees(payees);
    };
    // Added last, when each callback and flag is in place; a begin or finish reported before that
    // would be lost.
    addCalculationOperation(started->payeeOperation, {});
    addCalculationOperation(started->categoryOperation, {});
}

// Goes down through the children, so a row opened later already has its formatter and needs no
// further pass.
void ORVCategorySpendingDetailsReportViewController::applyFormatter(const RowList& rows)
{
    const auto formatter = ORVCategorySpendingReportPageReads::amountFormatter(m_currency);
    for (const auto& row : rows) {
        row->amountFormatter = formatter;
        applyFormatter(row->children);
    }
}

void ORVCategorySpendingDetailsReportViewController::takeResults(const ORVCategorySpendingDetailsResults& results)
{
    // The results are stored first because the row getters and the totals used below read them.
    // The loop then changes the shared row objects, so the stored lists see the open state and the
    // formatters.
    m_results = results;
    for (const auto* rows : {&m_results.topLevelIncomeAccounts, &m_results.topLevelExpenseAccounts}) {
        // A new calculation brings new row objects. Their open state is restored from the
        // remembered account IDs, or each refresh would fold up what the user had opened.
        ORVReportCategoryExpansion::restoreOpened(m_expandedAccountIDs, *rows);
        applyFormatter(*rows);
    }
    m_lineItemsForReport = results.lineItemsForReport;
    m_lineItemContainers = results.lineItemContainers;
    // As on invalidation, the source gets its sections before the tables are reloaded.
    m_tableSource->takeSections(m_lineItemContainers);
    m_lineItemTables.reloadAllSections();
    // Comes after the open state is restored, because the visible list depends on which rows are
    // open. It announces the visible rows and summary flags itself, so the list below leaves them
    // out.
    rebuildVisibleRows();
    ownerValuesDidChange({QStringLiteral("topLevelIncomeAccounts"), QStringLiteral("topLevelExpenseAccounts"),
                          QStringLiteral("totalIncomeText"), QStringLiteral("totalExpensesText"),
                          QStringLiteral("comparisonTotalIncomeText"), QStringLiteral("comparisonTotalExpensesText"),
                          QStringLiteral("reportsOnSingleCategory"), QStringLiteral("unavailableReason"),
                          QStringLiteral("hasUnavailableAmounts"), QStringLiteral("hasTransactions")});
    if (m_barChartView)
        m_barChartView->update();
    // Sent last, so that a receiver finds rows, tables and flags already up to date.
    emit resultsPublished();
}

// The payees come from a separate calculation and may arrive before or after the category results.
// Both methods announce the keys on unavailable amounts, since shownAmounts combines the two.
void ORVCategorySpendingDetailsReportViewController::takePayees(const PayeeList& payees)
{
    const auto formatter = ORVCategorySpendingReportPageReads::amountFormatter(m_currency);
    for (const auto& payee : payees)
        payee->amountFormatter = formatter;
    // Sorting comes before shortening, so the collapsed list holds the first payees of the current
    // order and not the first ones delivered.
    m_allPayees = m_payeeSort ? ORVCategorySpendingRowOrder::sortedPayees(payees, *m_payeeSort) : payees;
    m_visiblePayees = visiblePayeesFromAllPayees(m_allPayees);
    ownerValuesDidChange({QStringLiteral("allPayees"), QStringLiteral("visiblePayees"), QStringLiteral("showMorePayeeButtonVisible"),
                          QStringLiteral("hasPayees"), QStringLiteral("unavailableReason"), QStringLiteral("hasUnavailableAmounts")});
    emit payeesPublished();
}

// ---- Texts ----

QString ORVCategorySpendingDetailsReportViewController::textForAmount(const std::optional<orv::Decimal>& amount) const
{
    return orvCategorySpendingReportAmountText(amount, ORVCategorySpendingReportPageReads::amountFormatter(m_currency));
}

QString ORVCategorySpendingDetailsReportViewController::textForTotal(const ORVReportAmount& total) const
{
    // An unavailable total gets its own text instead of a number, so a missing exchange or value
    // is not mistaken for a zero.
    return total.isAvailable() ? textForAmount(total.amount) : orvCategorySpendingReportUnavailableText();
}

ORVSpendingReportPageSupport::AmountText ORVCategorySpendingDetailsReportViewController::amountText() const
{
    // The function returned refers to this page, so it must not be kept longer than the page. The
    // export uses it only during the call it is passed to.
    return [this](const std::optional<orv::Decimal>& amount) { return textForAmount(amount); };
}

// Every amount the page shows, the payees' comparison amounts only when it compares.
ORVReportAmount ORVCategorySpendingDetailsReportViewController::shownAmounts() const
{
    // The sum itself is not displayed. Adding everything up is a way to ask a single object
    // whether some amount is unavailable and for what reason, as the two bindings that call this
    // do.
    ORVReportAmount all = totalIncome().adding(totalExpenses()).adding(comparisonTotalIncome()).adding(comparisonTotalExpenses());
    for (const auto& payee : m_allPayees)
        all =
            all.adding(payee->amount).adding(m_calculateComparisonAmounts ? payee->comparisonAmount : ORVReportAmount{orv::Decimal(), {}});
    return all;
}

// The sort flags of the income and expense tables ("incomeSortedByName", "expensesSortedAscending")
// and of the payees ("payeesSortedByTitle").
void ORVCategorySpendingDetailsReportViewController::insertSortBindings(
    ORVCLayoutOwnerBindings<ORVCategorySpendingDetailsReportViewController>& bindings)
{
    using Page = ORVCategorySpendingDetailsReportViewController;
    // The income and expense flags come from shared helper code, which is told through member
    // pointers which descriptor to read.
    ORVSpendingReportPageSupport::insertIncomeAndExpenseSortBindings(bindings, &Page::m_incomeSort, &Page::m_expenseSort);
    bindings.insert(QStringLiteral("payeesSortedAscending"),
                    [](const Page& page) { return page.m_payeeSort.value_or(ORVSpendingSortDescriptor()).ascending; });
    for (const auto& [suffix, sortKey] :
         {std::pair{"ByTitle", "title"}, std::pair{"ByAmount", "amount"}, std::pair{"ByCount", "count"},
          std::pair{"ByComparisonCount", "comparisonCount"}, std::pair{"ByComparisonAmount", "comparisonAmount"}})
        bindings.insert(QLatin1String("payeesSorted") + QLatin1String(suffix), [sortKey](const Page& page) {
            // The key is compared at each read, so at most one of these flags is true at a time.
            // Before the first refresh has set a payee order, a default descriptor stands in.
            return page.m_payeeSort.value_or(ORVSpendingSortDescriptor()).key == QLatin1String(sortKey);
        });
}

// Maps the key names used by the layout to getters. The texts and flags are computed when read, so
// a change becomes visible only once the matching key is announced with ownerValuesDidChange; a
// new binding needs its key added to those calls.
const ORVCLayoutOwnerBindings<ORVCategorySpendingDetailsReportViewController>&
ORVCategorySpendingDetailsReportViewController::ownerBindings()
{
    using Page = ORVCategorySpendingDetailsReportViewController;
    // Built once and shared by all pages of this class. For that reason the getters receive the
    // page as an argument and capture no particular one.
    static const ORVCLayoutOwnerBindings<Page> bindings = [] {
        ORVCLayoutOwnerBindings<Page> made{
            ORVSpendingReportPage::ownerBindings(),
            {
                {QStringLiteral("barChartTitle"), [](const Page& page) { return page.m_barChartTitle; }},
                {QStringLiteral("baseAccountIsExpense"), [](const Page& page) { return page.m_baseAccountIsExpense; }},
                {QStringLiteral("visibleIncomeAccounts"),
                 [](const Page& page) { return orv::variantListFromObjects(page.m_visibleIncomeAccounts); }},
                {QStringLiteral("visibleExpenseAccounts"),
                 [](const Page& page) { return orv::variantListFromObjects(page.m_visibleExpenseAccounts); }},
                {QStringLiteral("topLevelIncomeAccounts"),
                 [](const Page& page) { return orv::variantListFromObjects(page.topLevelIncomeAccounts()); }},
                {QStringLiteral("topLevelExpenseAccounts"),
                 [](const Page& page) { return orv::variantListFromObjects(page.topLevelExpenseAccounts()); }},
                {QStringLiteral("showIncomeSummary"), [](const Page& page) { return page.m_showIncomeSummary; }},
                {QStringLiteral("showExpensesSummary"), [](const Page& page) { return page.m_showExpensesSummary; }},
                {QStringLiteral("showTotalIncome"), [](const Page& page) { return page.m_showTotalIncome; }},
                {QStringLiteral("showTotalExpenses"), [](const Page& page) { return page.m_showTotalExpenses; }},
                {QStringLiteral("reportsOnSingleCategory"), [](const Page& page) { return page.reportsOnSingleCategory(); }},
                {QStringLiteral("totalIncomeText"), [](const Page& page) { return page.textForTotal(page.totalIncome()); }},
                {QStringLiteral("totalExpensesText"), [](const Page& page) { return page.textForTotal(page.totalExpenses()); }},
                {QStringLiteral("comparisonTotalIncomeText"),
                 [](const Page& page) { return page.textForTotal(page.comparisonTotalIncome()); }},
                {QStringLiteral("comparisonTotalExpensesText"),
                 [](const Page& page) { return page.textForTotal(page.comparisonTotalExpenses()); }},
                {QStringLiteral("allPayees"), [](const Page& page) { return orv::variantListFromObjects(page.m_allPayees); }},
                {QStringLiteral("visiblePayees"), [](const Page& page) { return orv::variantListFromObjects(page.m_visiblePayees); }},
                {QStringLiteral("hasPayees"), [](const Page& page) { return !page.m_allPayees.isEmpty(); }},
                {QStringLiteral("showAllPayees"), [](const Page& page) { return page.m_showAllPayees; }},
                {QStringLiteral("showMorePayeeButtonVisible"), [](const Page& page) { return page.showMorePayeeButtonVisible(); }},
                {QStringLiteral("showMorePayeesTitle"), [](const Page& page) { return page.m_showMorePayeesTitle; }},
                {QStringLiteral("hasTransactions"), [](const Page& page) { return !page.m_lineItemContainers.isEmpty(); }},
                {QStringLiteral("hasUnavailableAmounts"), [](const Page& page) { return !page.shownAmounts().isAvailable(); }},
                {QStringLiteral("unavailableReason"),
                 [](const Page& page) {
                     const QString reason = page.shownAmounts().unavailableReason();
                     // An empty reason becomes an invalid QVariant, so the layout sees no value at
                     // all where it would otherwise see an empty string.
                     return reason.isEmpty() ? QVariant() : QVariant(reason);
                 }},
            }};
        insertSortBindings(made);
        return made;
    }();
    return bindings;
}

QVariant ORVCategorySpendingDetailsReportViewController::ownerValueForKey(const QString& key) const
{
    return ownerBindings().value(*this, key);
}

// ---- Sorting and expanding ----

void ORVCategorySpendingDetailsReportViewController::updateSummaryFlags()
{
    // Reads the visible lists, so it has to run after they are rebuilt. Each pair is summary
    // first, total second, in the order detailsSideFlags returns them.
    std::tie(m_showExpensesSummary, m_showTotalExpenses) = detailsSideFlags(m_visibleExpenseAccounts);
    std::tie(m_showIncomeSummary, m_showTotalIncome) = detailsSideFlags(m_visibleIncomeAccounts);
}

void ORVCategorySpendingDetailsReportViewController::rebuildVisibleRows()
{
    // Both sides are rebuilt from the top-level rows each time, whichever side changed. New
    // results, sorting and expanding all end here, so the visible rows and the flags derived from
    // them change together.
    m_visibleIncomeAccounts = ORVCategorySpendingRowOrder::sortAndExpandAccounts(topLevelIncomeAccounts(), m_incomeSort, 0);
    m_visibleExpenseAccounts = ORVCategorySpendingRowOrder::sortAndExpandAccounts(topLevelExpenseAccounts(), m_expenseSort, 0);
    updateSummaryFlags();
    ownerValuesDidChange({QStringLiteral("visibleIncomeAccounts"), QStringLiteral("visibleExpenseAccounts"),
                          QStringLiteral("showIncomeSummary"), QStringLiteral("showExpensesSummary"), QStringLiteral("showTotalIncome"),
                          QStringLiteral("showTotalExpenses")});
}

void ORVCategorySpendingDetailsReportViewController::toggleSortAccounts(bool expense, const QString& key)
{
    if (key.isEmpty())
        return;
    // A reference, so the assignment below changes the member of the chosen side and leaves the
    // other side's order alone.
    ORVSpendingSortDescriptor& sort = expense ? m_expenseSort : m_incomeSort;
    sort = sort.toggled(key);
    rebuildVisibleRows();
    // Only the flags of the sorted side are announced here; the rows have been announced by
    // rebuildVisibleRows.
    ownerValuesDidChange(ORVSpendingReportPageSupport::sortFlagKeys(expense));
}

void ORVCategorySpendingDetailsReportViewController::toggleSubAccountsOfRow(const RowRef& row, bool optionKey)
{
    if (!row)
        return;
    // The toggling code decides which rows change and calls this to set the state on each of them.
    const auto show = [](const RowRef& shown, bool opened) { shown->setShowChildren(opened); };
    // The remembered IDs are passed along so that the change outlasts the next calculation, and
    // the top-level rows of both sides so that an option click isn't limited to the clicked row's
    // side. The visible rows are rebuilt only if the call reports a change.
    if (ORVReportCategoryExpansion::toggle(m_expandedAccountIDs, row, row->showChildren, optionKey,
                                           topLevelExpenseAccounts() + topLevelIncomeAccounts(), show))
        rebuildVisibleRows();
}

// ---- The payees ----

ORVCategorySpendingDetailsReportViewController::PayeeList
ORVCategorySpendingDetailsReportViewController::visiblePayeesFromAllPayees(const PayeeList& payees) const
{
    // With a limit of five, a list of five payees comes back whole, while a list of six is cut to
    // its first five unless all are shown.
    if (m_showAllPayees || payees.size() <= collapsedPayeeCount)
        return payees;
    return payees.first(collapsedPayeeCount);
}

void ORVCategorySpendingDetailsReportViewController::toggleAllPayees()
{
    // The button names what the next click does.
    m_showMorePayeesTitle = m_showAllPayees ? detailsPageText("Show More") : detailsPageText("Show Less");
    m_showAllPayees = !m_showAllPayees;
    m_visiblePayees = visiblePayeesFromAllPayees(m_allPayees);
    ownerValuesDidChange({QStringLiteral("showMorePayeesTitle"), QStringLiteral("showAllPayees"), QStringLiteral("visiblePayees")});
}

void ORVCategorySpendingDetailsReportViewController::toggleSortPayees(const QString& key)
{
    if (key.isEmpty())
        return;
    // The descriptor works out the next order from the present one and the clicked key. The full
    // list is sorted again and the visible part cut from it anew, because a different order can
    // bring other payees into the collapsed list.
    m_payeeSort = m_payeeSort.value_or(ORVSpendingSortDescriptor()).toggled(key);
    m_allPayees = ORVCategorySpendingRowOrder::sortedPayees(m_allPayees, *m_payeeSort);
    m_visiblePayees = visiblePayeesFromAllPayees(m_allPayees);
    ownerValuesDidChange({QStringLiteral("allPayees"), QStringLiteral("visiblePayees"), QStringLiteral("payeesSortedAscending"),
                          QStringLiteral("payeesSortedByTitle"), QStringLiteral("payeesSortedByAmount"),
                          QStringLiteral("payeesSortedByCount"), QStringLiteral("payeesSortedByComparisonCount"),
                          QStringLiteral("payeesSortedByComparisonAmount")});
}

void ORVCategorySpendingDetailsReportViewController::navigateToPayee(const PayeeRef& payee)
{
    if (payee)
        openReport(ORVCategorySpendingDetailsPageReads::reportForPayee(reportDefinition(), *payee));
}

// ---- Drill-downs ----

void ORVCategorySpendingDetailsReportViewController::navigateToDestinationAccountSummary(const RowRef& row)
{
    if (!row)
        return;
    // A null account ID marks the uncategorized row. As it has no ID to put into the new report,
    // it is passed on as a flag for its side: an uncategorized expense row gives false for income
    // and true for expense, and a row with an account gives false for both.
    const bool uncategorized = row->accountID.isNull();
    navigateToDestinationAccountSummaries({row}, uncategorized && !row->expense, uncategorized && row->expense, true);
}

void ORVCategorySpendingDetailsReportViewController::navigateToDestinationAccountSummaries(const RowList& rows,
                                                                                           bool includeUncategorizedIncome,
                                                                                           bool includeUncategorizedExpense,
                                                                                           bool detailsReport)
{
    // The one category of a single-category report: that very report again.
    const QSet<QString> shownIDs = ORVCategorySpendingDetailsPageReads::includedCategoryIDs(reportDefinition());
    // The size tests stand before the access to the first row and the first ID, which would be
    // invalid on empty lists. A child row of the single category has another ID and still opens
    // its own report.
    if (reportsOnSingleCategory() && rows.size() == 1 && shownIDs.size() == 1 && rows.first()
        && *shownIDs.begin() == rows.first()->accountID) {
        ORVMBeep();
        return;
    }
    // The rows are widened to the categories below them, so that the new report also covers
    // subcategories that are folded up on the page.
    RowList covered;
    for (const auto& row : rows)
        ORVSpendingReportPageSupport::collectDescendants(row, covered);
    // A set, so a category reached through two of the rows counts once. Null IDs are skipped,
    // because uncategorized amounts are asked for by the two flags.
    QSet<QString> ids;
    for (const auto& row : covered)
        if (!row->accountID.isNull())
            ids.insert(row->accountID);
    // The new report keeps the shown report's tags, so that it adds up to the row clicked.
    openReport(ORVCategorySpendingReportPageReads::reportForCategories(reportDefinition(), ids, includeUncategorizedIncome,
                                                                       includeUncategorizedExpense, detailsReport));
}

std::optional<ORVCategorySpendingReportTimelineItem> ORVCategorySpendingDetailsReportViewController::barChartItem(qint64 barGroup,
                                                                                                                  qint64 bar) const
{
    // Before the timeline exists there is no bar to hit, so the answer is nullopt and a click does
    // nothing. The comparison flag goes along because it affects which bar an index within a group
    // refers to.
    return m_timelineController ? m_timelineController->itemOfBar(barGroup, bar, m_calculateComparisonAmounts) : std::nullopt;
}

void ORVCategorySpendingDetailsReportViewController::navigateToBarChartItem(const ORVCategorySpendingReportTimelineItem& item)
{
    // The item's own dates become the range of the new report, so a click on a bar leads from the
    // longer period to the one that bar covers.
    const auto definition = ORVCategorySpendingDetailsPageReads::reportForBar(reportDefinition(), item.startDate, item.endDate, calendar());
    // The very same dates and daily bars again: nothing to open.
    if (!definition) {
        ORVMBeep();
        return;
    }
    openReport(definition);
}

// ---- Editor ----

void ORVCategorySpendingDetailsReportViewController::reportEditorViewControllerDidUpdate(ORVReportEditorViewController*)
{
    // Hands the edited definition to the existing timeline. If there is none yet, nothing is lost,
    // since makeTimelineController starts from the current definition.
    if (m_timelineController)
        m_timelineController->setReportDefinition(reportDefinition());
}

// ---- Export ----

QList<ORVFileExportSections::Section> ORVCategorySpendingDetailsReportViewController::fileExportSections() const
{
    // The identifiers come back to writeFileExportSection, while the titles are translated for
    // display. A new section needs a branch there as well, or it would be written as bar chart
    // data.
    return {{detailsBarChartSection, detailsPageText("Bar Chart Data")},
            {detailsSummarySection, detailsPageText("Summary Data")},
            {detailsPayeeSection, detailsPageText("Payee Data")},
            {detailsTransactionSection, detailsPageText("Transaction Data")}};
}

void ORVCategorySpendingDetailsReportViewController::writePayees(ORVFTabularDataWriter& writer) const
{
    // The date range texts come from methods that are not const, so the const export method has to
    // cast to call them.
    auto* self = const_cast<ORVCategorySpendingDetailsReportViewController*>(this);
    writer.writeColumnValue(detailsPageText("Payee"), 1);
    // The comparison columns come before the current ones, here and in the rows below. The two
    // places must keep the same order and condition: five columns with a comparison, three
    // without.
    if (m_calculateComparisonAmounts) {
        writer.writeColumnValue(detailsPageText("Comparison Count"), 1);
        writer.writeColumnValue(self->shortComparisonDateRangeString(), 1);
    }
    writer.writeColumnValue(detailsPageText("Count"), 1);
    writer.writeColumnValue(self->shortDateRangeString(), 1);
    // Every payee, not only the five shown.
    for (const auto& payee : m_allPayees) {
        // A row is opened before its values and not closed after them, so the section ends without
        // an empty line.
        writer.writeNewRow(1);
        writer.writeColumnValue(payee->title, 1);
        if (m_calculateComparisonAmounts) {
            writer.writeColumnValue(QString::number(payee->comparisonCount), 1);
            writer.writeColumnValue(textForTotal(payee->comparisonAmount), 1);
        }
        writer.writeColumnValue(QString::number(payee->count), 1);
        writer.writeColumnValue(textForTotal(payee->amount), 1);
    }
}

// Appends one section to the writer. The blank line is added only if the writer already holds
// text, so the first section starts at the top of the file.
void ORVCategorySpendingDetailsReportViewController::writeFileExportSection(const QString& section, ORVFTabularDataWriter& writer) const
{
    // A blank line between sections.
    if (writer.string())
        writer.writeNewRow(2);
    if (section == detailsSummarySection) {
        // Each side begins on a row of its own; a side without rows writes nothing.
        ORVFTabularDataWriter& out = writer;
        // Tells whether a side has been written yet. With no income rows the expense heading
        // follows directly, without an empty row where the income would have been.
        bool first = true;
        for (const auto& [rows, expense] : {std::pair{topLevelIncomeAccounts(), false}, std::pair{topLevelExpenseAccounts(), true}}) {
            if (rows.isEmpty())
                continue;
            if (!first)
                out.writeNewRow(1);
            first = false;
            auto* self = const_cast<ORVCategorySpendingDetailsReportViewController*>(this);
            // The heading line of a side: its name, the comparison period if there is one, then
            // the current period. The order has to match the amounts that writeCategoryRows puts
            // below.
            out.writeColumnValue(expense ? detailsPageText("Expense") : detailsPageText("Income"), 1);
            if (m_calculateComparisonAmounts)
                out.writeColumnValue(self->shortComparisonDateRangeString(), 1);
            out.writeColumnValue(self->shortDateRangeString(), 1);
            for (const auto& row : rows) {
                out.writeNewRow(1);
                // Works from the top-level rows and not the visible ones, so the export doesn't
                // depend on which rows are open or how the page is sorted.
                ORVSpendingReportPageSupport::writeCategoryRows(out, row, nullptr, m_calculateComparisonAmounts, amountText());
            }
        }
        return;
    }
    if (section == detailsPayeeSection) {
        writePayees(writer);
        return;
    }
    if (section == detailsTransactionSection) {
        // Seven column titles, in the order in which writeTransactionRows fills the cells. Each is
        // translated at run time from the plain literal.
        for (const char* header : {"Date", "Transaction Payee", "Account", "Category", "Note", "Memo", "Amount"})
            writer.writeColumnValue(detailsPageText(header), 1);
        ORVCategorySpendingDetailsPageReads::writeTransactionRows(m_accountingContext, m_lineItemsForReport,
                                                                  ORVCategorySpendingReportPageReads::amountFormatter(m_currency), writer);
        return;
    }
    // Reached by the bar chart section and by any identifier not matched above. The timeline
    // pointer is null as long as neither a layout load nor a refresh has created the controller.
    ORVSpendingReportPageSupport::writeBarChartSection(writer, m_timelineController.get(), amountText());
}
