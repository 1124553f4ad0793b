/*
 * Shows income and spending by category as two sortable, expandable row lists, a two-ring pie and
 * a bar chart. A refresh cancels the earlier calculation and starts a new run, whose callbacks
 * bring first the dates and currency (takeBegin), then the figures (takeResults). The visible rows
 * are derived from those figures with the current sort and expansion, so a click on either
 * rebuilds them without calculating again. The layout reads the page by string keys through
 * ownerBindings, and changes are announced with ownerValuesDidChange. Clicks on rows, slices, bars
 * and tags open narrower reports, and the export writes the collected figures in three sections.
 */
#include "SpendingReports/Controllers/ORVCategorySpendingReportViewController.h"

#include "SpendingReports/Controllers/ORVSpendingReportPageSupport.h"
#include "SpendingReports/ORVSpendingReportsActions.h"
#include "SpendingReports/ORVSpendingReportsModule.h"
#include "SpendingReports/Presenters/ORVCategorySpendingPieSlices.h"
#include "SpendingReports/Presenters/ORVCategorySpendingReportPageReads.h"
#include "SpendingReports/Presenters/ORVCategorySpendingRowOrder.h"

#include "Reports/Public/ORVReportCategoryExpansion.h"
#include "Reports/Public/ORVReportChartViews.h"
#include "Reports/Public/ORVReportTimelineController.h"

#include "Shell/Public/ORVApplicationEnvironment.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFDateIntervalFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"

#include <QApplication>
#include <QCoreApplication>

#include <algorithm>

namespace {

// A free function has no tr() of the page, so the translation context is spelled out. With any
// other context Qt would not find the page's translations and would return the source text.
QString spendingPageText(const char* text)
{
    return QCoreApplication::translate("ORVCategorySpendingReportViewController", text);
}

// The two graph ids must equal the placeholder ids in the layout. They are used both to place the
// charts and to recognise the placeholders when primitives are configured and deconfigured.
const QString spendingBarGraphID = QStringLiteral("bar-graph");
const QString spendingPieGraphID = QStringLiteral("expenses-pie-graph");
const QString spendingPieIdentifier = QStringLiteral("kORVPieChartViewExpensesIdentifier");
// These section ids are handed out by fileExportSections and come back to writeFileExportSection,
// which compares against them, so both must use the same constants.
const QString spendingBarChartSection = QStringLiteral("barChart");
const QString spendingIncomeSection = QStringLiteral("incomeData");
const QString spendingExpenseSection = QStringLiteral("expenseData");

} // namespace

// ---- The charts' answers ----

// The pie's data source and the bars' delegate, for the screen's charts and the print copy's; the
// bars' data source is the page's timeline controller.
class ORVCategorySpendingReportChartAnswers : public ORVPieChartViewDataSource, public ORVBarChartViewDelegate {
public:
    using RowRef = ORVCategorySpendingReportViewController::RowRef;
    explicit ORVCategorySpendingReportChartAnswers(ORVCategorySpendingReportViewController* page) : m_page(page) {}

    // The outer ring (income) is on even when it has no items; numberOfItems then answers 0 for
    // it.
    bool showOuterRing(ORVPieChartView*) override { return true; }
    qint64 numberOfItems(ORVPieChartView*, bool innerRing) override { return ring(innerRing).size(); }
    // The amount keeps its sign, so spending of 120 is answered as -120.0. A missing row or a row
    // without a total counts as 0.0.
    double valueForItem(ORVPieChartView*, qint64 item, bool innerRing) override
    {
        const RowRef row = itemAt(item, innerRing);
        const auto total = row ? row->totalAmount() : std::nullopt;
        return total ? total->toDouble() : 0.0;
    }
    // An index list is answered by the row at its highest index, see lastItem. White stands in
    // when there is no such row or its colour is not valid.
    QColor colorForItemIndexes(ORVPieChartView*, const QList<qint64>& items, bool innerRing) override
    {
        const RowRef row = lastItem(items, innerRing);
        return row && row->color.isValid() ? row->color : QColor(Qt::white);
    }
    QString labelForItemIndexes(ORVPieChartView*, const QList<qint64>& items, bool innerRing) override
    {
        const RowRef row = lastItem(items, innerRing);
        return row ? row->name : QString();
    }
    bool handlesSliceClicks() const override { return true; }
    void didClickSlice(ORVPieChartView*, qint64 slice, const QList<qint64>&, bool innerRing) override
    {
        // The false says that the click did not come from the legend, which decides the kind of
        // report a merged slice opens.
        if (const RowRef row = itemAt(slice, innerRing); row && m_page)
            m_page->clickedPieItem(row, false);
    }
    std::optional<QString> toolTipForSlice(ORVPieChartView*, qint64 slice, bool innerRing) override
    {
        const RowRef row = itemAt(slice, innerRing);
        // No row or no page gives no tooltip at all, as distinct from an empty text.
        if (!row || !m_page)
            return std::nullopt;
        return m_page->pieToolTip(row, innerRing);
    }
    void didClickBarGroup(ORVBarChartView*, qint64 barGroup, qint64 bar, qint64) override
    {
        if (!m_page)
            return;
        // A bar that resolves to no timeline item is ignored; navigation needs the item's start
        // and end dates.
        if (const auto item = m_page->barChartItem(barGroup, bar))
            m_page->navigateToBarChartItem(*item);
    }

private:
    const QList<RowRef>& ring(bool innerRing) const
    {
        // The method returns a reference, so the empty answer needs a list that outlives the call.
        // A local one would leave the caller with a dangling reference.
        static const QList<RowRef> none;
        if (!m_page)
            return none;
        // This is the one place that ties rings to sides: inner is expenses, outer is income. The
        // ring titles set in addChartViews and the totals chosen in pieToolTip rely on the same
        // pairing.
        return innerRing ? m_page->expensePieChartAccounts() : m_page->incomePieChartAccounts();
    }
    RowRef itemAt(qint64 index, bool innerRing) const
    {
        const auto& items = ring(innerRing);
        // The range check turns a negative or stale index into a null row, for instance when a
        // chart still asks for item 5 after new results left only 3. The callers above test for
        // null.
        return index >= 0 && index < items.size() ? items.at(index) : nullptr;
    }
    RowRef lastItem(const QList<qint64>& indexes, bool innerRing) const
    {
        // For the indexes {1, 4, 2} the row at 4 answers. The empty list has to be caught first,
        // because max_element would return the end iterator, which must not be dereferenced.
        return indexes.isEmpty() ? nullptr : itemAt(*std::max_element(indexes.begin(), indexes.end()), innerRing);
    }

    // The charts get this object as a shared pointer and may outlive the page. The QPointer turns
    // null when the page is destroyed, and the answers then fall back to empty values.
    QPointer<ORVCategorySpendingReportViewController> m_page;
};

// ---- The page ----

ORVCategorySpendingReportViewController::ORVCategorySpendingReportViewController(QObject* parent)
    : ORVSpendingReportPage(parent), m_chartAnswers(std::make_shared<ORVCategorySpendingReportChartAnswers>(this)),
      m_keyboardModifiers([] { return ORVSpendingReportsModule::environment().keyboardModifiers(); })
{
    namespace A = ORVSpendingReportsActions;
    // The command's identifier is the key of the clicked column. The handlers capture the page
    // directly, so they are only valid while it exists.
    addAction(A::toggleSortIncome, [this](const ORVMRepresentedObjectCommand& command) {
        toggleSortAccounts(false, ORVSpendingReportPageSupport::identifierOfCommand(command));
    });
    addAction(A::toggleSortExpenses, [this](const ORVMRepresentedObjectCommand& command) {
        toggleSortAccounts(true, ORVSpendingReportPageSupport::identifierOfCommand(command));
    });
    // The Option key is read when the command runs, not when the handler is registered, so it
    // reflects the keyboard at the moment of the click.
    addAction(A::toggleSubAccounts, [this](const ORVMRepresentedObjectCommand& command) {
        toggleSubAccountsOfRow(ORVSpendingReportPageSupport::objectOfCommand<Row>(command), optionKeyHeld());
    });
    addAction(A::showDestinationSpending, [this](const ORVMRepresentedObjectCommand& command) {
        navigateToDestinationAccountSummary(ORVSpendingReportPageSupport::objectOfCommand<Row>(command));
    });
    addAction(A::showTagSpending, [this](const ORVMRepresentedObjectCommand& command) {
        showTagSpendingForTag(ORVSpendingReportPageSupport::objectOfCommand<ORVCategorySpendingReportTagSummary>(command));
    });
    // A legend click takes the same path as a click on the slice, but passes true, so that a
    // merged entry opens as a details report.
    addAction(A::clickedLegend, [this](const ORVMRepresentedObjectCommand& command) {
        if (const auto row = ORVSpendingReportPageSupport::objectOfCommand<Row>(command))
            clickedPieItem(row, true);
    });
}

ORVCategorySpendingReportViewController::~ORVCategorySpendingReportViewController()
{
    // The runs are retired while the members still exist. The callbacks' QPointer does not help
    // here, since it turns null only in the QObject base destructor, after this class's members
    // are gone.
    m_currentRun.retire();
    if (m_timelineController)
        m_timelineController->retireRun();
}

void ORVCategorySpendingReportViewController::viewDidLoad()
{
    ORVSpendingReportPage::viewDidLoad();
    // Descending order puts an income of 3000 above one of 200. Both sorts are set here, so a sort
    // chosen before the view loads is replaced.
    m_incomeSort = {QStringLiteral("totalAmount"), false};
    // Spending is negative: ascending puts the largest spending first.
    m_expenseSort = {QStringLiteral("totalAmount"), true};
}

bool ORVCategorySpendingReportViewController::optionKeyHeld() const
{
    // An empty modifiers source counts as "not held"; calling an empty std::function would throw.
    return m_keyboardModifiers && m_keyboardModifiers().testFlag(Qt::AltModifier);
}

std::shared_ptr<ORVPieChartViewDataSource> ORVCategorySpendingReportViewController::pieChartAnswers() const
{
    return m_chartAnswers;
}

std::shared_ptr<ORVBarChartViewDelegate> ORVCategorySpendingReportViewController::barChartAnswers() const
{
    return m_chartAnswers;
}

// ---- Layout and charts ----

void ORVCategorySpendingReportViewController::makeTimelineController()
{
    // Both chart creation and a refresh call this, in whichever order they come. Keeping the first
    // controller matters because the charts already hold it as their data source; a second one
    // would leave them showing the old one's bars.
    if (m_timelineController)
        return;
    // The boundary is dereferenced just below, so it must be present first. During a refresh it
    // has already been read; when the layout loads before any refresh, it is read here.
    if (!m_fiscalBoundary)
        m_fiscalBoundary = ORVCategorySpendingReportPageReads::fiscalBoundary(mainQueueAccountingContext());
    m_timelineController = std::make_shared<ORVReportTimelineController>(reportDefinition(), m_currency, *m_fiscalBoundary, calendar());
    // The controller is shared with the charts and can outlive the page, so its handler must not
    // hold a plain pointer to the page.
    const QPointer<ORVCategorySpendingReportViewController> page(this);
    m_timelineController->setPublicationHandler([page] {
        if (page && page->m_barChartView)
            page->m_barChartView->update();
    });
}

void ORVCategorySpendingReportViewController::addChartViews(const std::optional<PrimitiveTable>& primitives, bool screen)
{
    if (!primitives)
        return;
    makeTimelineController();
    // An entry of another type casts to null, and the chart for that id is then left out while the
    // other one is still made.
    const auto placeholder = [&primitives](const QString& id) {
        return std::dynamic_pointer_cast<ORVMLayoutPlaceholderPrimitive>(orv::objectFromVariant(primitives->value(id)));
    };
    if (const auto bars = placeholder(spendingBarGraphID)) {
        auto* chart =
            ORVSpendingReportPageSupport::addTimelineBarChart(*bars, spendingBarGraphID, m_timelineController, m_chartAnswers, screen);
        // Only the screen's chart is remembered. If the print copy replaced the pointer, later
        // repaints and placeholder configuration would reach the wrong chart.
        if (screen)
            m_barChartView = chart;
    }
    if (const auto pie = placeholder(spendingPieGraphID)) {
        auto* chart = new ORVPieChartView;
        chart->setIdentifier(spendingPieIdentifier);
        chart->setDataSource(m_chartAnswers);
        // The titles follow the pairing in ring(): expenses inside, income outside.
        chart->setInnerPieGraphTitle(spendingPageText("Expenses"));
        chart->setOuterPieGraphTitle(spendingPageText("Income"));
        // Qt reports a point size of -1 when the application font was set in pixels, so a size
        // that is not positive is replaced by 13.
        chart->setLabelFontSize(QApplication::font().pointSizeF() > 0 ? QApplication::font().pointSizeF() : 13.0);
        pie->setView(chart);
        if (screen)
            m_expensePieChartView = chart;
    }
}

void ORVCategorySpendingReportViewController::primitivesDidLoad(const std::optional<PrimitiveTable>& primitives)
{
    addChartViews(primitives, true);
    ORVSpendingReportPage::primitivesDidLoad(primitives);
}

void ORVCategorySpendingReportViewController::primitivesDidLoadForPrint(const std::optional<PrimitiveTable>& primitives)
{
    // The print copy draws charts of its own over the same answers.
    addChartViews(primitives, false);
    ORVSpendingReportPage::primitivesDidLoadForPrint(primitives);
}

void ORVCategorySpendingReportViewController::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    // Placeholders are told apart by identifier, and any other primitive passes through untouched.
    // The base class is called in every case, also for the two chart placeholders.
    if (auto* placeholder = dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(primitive)) {
        if (placeholder->identifier() == spendingPieGraphID)
            orvConfigurePieChartPlaceholder(*placeholder, environment, m_expensePieChartView, m_chartAnswers);
        else if (placeholder->identifier() == spendingBarGraphID)
            orvConfigureBarChartPlaceholder(*placeholder, environment, m_barChartView, m_timelineController, m_chartAnswers);
    }
    ORVSpendingReportPage::configurePrimitive(primitive, environment);
}

void ORVCategorySpendingReportViewController::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    // Mirrors configurePrimitive and must cover the same identifiers, so that whatever is attached
    // for an environment is detached from it again.
    if (auto* placeholder = dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(primitive)) {
        if (placeholder->identifier() == spendingPieGraphID)
            orvDeconfigurePieChartPlaceholder(*placeholder, environment, m_expensePieChartView, m_chartAnswers);
        else if (placeholder->identifier() == spendingBarGraphID)
            orvDeconfigureBarChartPlaceholder(*placeholder, environment, m_barChartView, m_timelineController);
    }
    ORVSpendingReportPage::deconfigurePrimitive(primitive, environment);
}

// ---- Refresh ----

void ORVCategorySpendingReportViewController::refreshDataForReportRootConfiguration(const ORVCAccountingReportDefinitionRef& definition)
{
    // Earlier calculations are cancelled before the new run becomes current, so that two refreshes
    // do not compete for the page.
    cancelAllCalculationOperationsIncludeChildren(false);
    setReportTitle(ORVCategorySpendingReportPageReads::reportName(definition));
    const auto run = m_currentRun.start();
    // The operation knows the run only as a weak pointer and does not keep it alive. The run must
    // therefore exist before the operation is made.
    const auto started = ORVCategorySpendingReportPageReads::makeRun(definition, mainQueueAccountingContext(),
                                                                     std::weak_ptr<ORVCategorySpendingReportOperationConsumer>(run));
    // Without an operation the method ends here: the title is already the new one, while the rows,
    // totals and charts keep the last results.
    if (!started)
        return;
    m_fiscalBoundary = ORVCategorySpendingReportPageReads::fiscalBoundary(mainQueueAccountingContext());
    m_calculateComparisonAmounts = started->calculateComparisonAmounts;
    // Creates the controller if the layout has not done so yet. An existing one keeps its charts
    // and is brought up to date by the two calls below.
    makeTimelineController();
    m_timelineController->setReportDefinition(definition);
    m_timelineController->setSuppressComparisonData(!m_calculateComparisonAmounts);
    run->calculateComparisonAmounts = m_calculateComparisonAmounts;
    // The bars go straight from the calculation into a new timeline run, separate from the rows
    // and totals that arrive through didFinish.
    run->bars = ORVSpendingReportPageSupport::barFeedInto(m_timelineController->startRun());
    const QPointer<ORVCategorySpendingReportViewController> page(this);
    // The callbacks must be in place before addCalculationOperation hands over the operation
    // below, or an early report of the run would find no receiver. They hold the page weakly, as
    // it may be closed meanwhile.
    run->didBegin = [page](const orv::Date& start, const orv::Date& end, bool comparison,
                           const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency) {
        if (page)
            page->takeBegin(start, end, comparison, currency);
    };
    run->didFinish = [page](const ORVCategorySpendingReportResults& results) {
        if (page)
            page->takeResults(results);
    };
    ownerValuesDidChange({QStringLiteral("calculateComparisonAmounts")});
    // The completion flag is not looked at, so the pie is repainted however the operation ended.
    addCalculationOperation(started->operation, [page](ORVViewController*, const OperationPtr&, bool) {
        if (page && page->m_expensePieChartView)
            page->m_expensePieChartView->update();
    });
}

void ORVCategorySpendingReportViewController::takeBegin(const orv::Date& startDate, const orv::Date& endDate, bool comparison,
                                                        const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency)
{
    takeRunBegin(startDate, endDate, comparison, currency);
    // The controller was created with whatever currency the page had then. The run's currency
    // arrives only here and must be passed on, so that the bars use the same one as the rows.
    if (m_timelineController)
        m_timelineController->setCurrency(currency);
}

// Gives a formatter to the rows, their tags and, by recursion, all their descendants. Collapsed
// rows are included, so they can be expanded later without another pass. The recursion ends at
// rows without children.
void ORVCategorySpendingReportViewController::applyFormatter(const RowList& rows)
{
    const auto formatter = ORVCategorySpendingReportPageReads::amountFormatter(m_currency);
    for (const auto& row : rows) {
        row->amountFormatter = formatter;
        // Rows without tag summaries are treated as having an empty list. The loop keeps the
        // temporary list from value_or alive until it ends.
        for (const auto& tag : row->tagSummaries().value_or(QList<ORVCategorySpendingReportTagSummary::Ref>()))
            tag->amountFormatter = formatter;
        applyFormatter(row->children);
    }
}

void ORVCategorySpendingReportViewController::takeResults(const ORVCategorySpendingReportResults& results)
{
    m_results = results;
    for (const auto* side : {&m_results.income, &m_results.expense}) {
        // Expansion is stored by account id because each run replaces the row objects. It must be
        // put back before rebuildVisibleRows, which passes only rows, sort and depth and so can
        // learn of open rows only from the rows themselves.
        ORVReportCategoryExpansion::restoreOpened(m_expandedAccountIDs, side->topLevelRows);
        applyFormatter(side->topLevelRows);
        // The pie items are a list of their own and can hold a merged slice that is no row of the
        // tree, so they get their formatter separately.
        applyFormatter(side->pieItems);
    }
    rebuildVisibleRows();
    // These are the keys whose values come from the results. A new binding that reads m_results
    // must be added here too, or the layout is not told when its value changes.
    ownerValuesDidChange({QStringLiteral("topLevelIncomeAccounts"), QStringLiteral("topLevelExpenseAccounts"),
                          QStringLiteral("totalIncomeText"), QStringLiteral("totalExpensesText"), QStringLiteral("netAmountText"),
                          QStringLiteral("comparisonTotalIncomeText"), QStringLiteral("comparisonTotalExpensesText"),
                          QStringLiteral("comparisonNetAmountText"), QStringLiteral("expensePieChartAccounts"),
                          QStringLiteral("incomePieChartAccounts"), QStringLiteral("hasIncome"), QStringLiteral("hasExpenses"),
                          QStringLiteral("hasPieItems"), QStringLiteral("unavailableReason"), QStringLiteral("hasUnavailableAmounts")});
    if (m_expensePieChartView)
        m_expensePieChartView->update();
    if (m_barChartView)
        m_barChartView->update();
    // Emitted last, so listeners find results, visible rows and announced values already in step.
    emit resultsPublished();
}

// ---- Texts ----

QString ORVCategorySpendingReportViewController::textForAmount(const std::optional<orv::Decimal>& amount) const
{
    return orvCategorySpendingReportAmountText(amount, ORVCategorySpendingReportPageReads::amountFormatter(m_currency));
}

QString ORVCategorySpendingReportViewController::textForTotal(const ORVReportAmount& total) const
{
    // Availability is tested first, so a total that could not be converted is labelled as such and
    // its amount is not formatted.
    return total.isAvailable() ? textForAmount(total.amount) : orvCategorySpendingReportUnavailableText();
}

ORVSpendingReportPageSupport::AmountText ORVCategorySpendingReportViewController::amountText() const
{
    // The returned function captures the page by plain pointer. It may be used only while the page
    // lives, as in the export, where it is consumed within the call.
    return [this](const std::optional<orv::Decimal>& amount) { return textForAmount(amount); };
}

// The sort flags of the income and expense tables ("incomeSortedByName", "expensesSortedAscending").
void ORVCategorySpendingReportViewController::insertSortBindings(ORVCLayoutOwnerBindings<ORVCategorySpendingReportViewController>& bindings)
{
    using Page = ORVCategorySpendingReportViewController;
    // The sort fields are private, so taking their member pointers requires a member of the class;
    // a free helper in this file could not do it.
    ORVSpendingReportPageSupport::insertIncomeAndExpenseSortBindings(bindings, &Page::m_incomeSort, &Page::m_expenseSort);
}

const ORVCLayoutOwnerBindings<ORVCategorySpendingReportViewController>& ORVCategorySpendingReportViewController::ownerBindings()
{
    using Page = ORVCategorySpendingReportViewController;
    // The table is built once and shared by all pages of this class. That works because each
    // getter receives the page as an argument and captures nothing.
    static const ORVCLayoutOwnerBindings<Page> bindings = [] {
        ORVCLayoutOwnerBindings<Page> made{
            ORVSpendingReportPage::ownerBindings(),
            {
                {QStringLiteral("visibleIncomeAccounts"),
                 [](const Page& page) { return orv::variantListFromObjects(page.m_visibleIncomeAccounts); }},
                {QStringLiteral("visibleExpenseAccounts"),
                 [](const Page& page) { return orv::variantListFromObjects(page.m_visibleExpenseAccounts); }},
                {QStringLiteral("topLevelIncomeAccounts"),
                 [](const Page& page) { return orv::variantListFromObjects(page.topLevelIncomeAccounts()); }},
                {QStringLiteral("topLevelExpenseAccounts"),
                 [](const Page& page) { return orv::variantListFromObjects(page.topLevelExpenseAccounts()); }},
                {QStringLiteral("expensePieChartAccounts"),
                 [](const Page& page) { return orv::variantListFromObjects(page.expensePieChartAccounts()); }},
                {QStringLiteral("incomePieChartAccounts"),
                 [](const Page& page) { return orv::variantListFromObjects(page.incomePieChartAccounts()); }},
                {QStringLiteral("hasIncome"), [](const Page& page) { return !page.m_visibleIncomeAccounts.isEmpty(); }},
                {QStringLiteral("hasExpenses"), [](const Page& page) { return !page.m_visibleExpenseAccounts.isEmpty(); }},
                {QStringLiteral("hasPieItems"),
                 [](const Page& page) { return !page.expensePieChartAccounts().isEmpty() || !page.incomePieChartAccounts().isEmpty(); }},
                {QStringLiteral("totalIncomeText"), [](const Page& page) { return page.textForTotal(page.totalIncome()); }},
                {QStringLiteral("totalExpensesText"), [](const Page& page) { return page.textForTotal(page.totalExpenses()); }},
                {QStringLiteral("netAmountText"), [](const Page& page) { return page.textForTotal(page.netAmount()); }},
                {QStringLiteral("comparisonTotalIncomeText"),
                 [](const Page& page) { return page.textForTotal(page.comparisonTotalIncome()); }},
                {QStringLiteral("comparisonTotalExpensesText"),
                 [](const Page& page) { return page.textForTotal(page.comparisonTotalExpenses()); }},
                {QStringLiteral("unavailableReason"),
                 [](const Page& page) {
                     // Adding the two net amounts combines their reasons, so a failure in either
                     // period is reported. With no reason the value is an invalid QVariant, not an
                     // empty text.
                     const QString reason = page.netAmount().adding(page.comparisonNetAmount()).unavailableReason();
                     return reason.isEmpty() ? QVariant() : QVariant(reason);
                 }},
                {QStringLiteral("hasUnavailableAmounts"),
                 [](const Page& page) { return !page.netAmount().isAvailable() || !page.comparisonNetAmount().isAvailable(); }},
                {QStringLiteral("comparisonNetAmountText"), [](const Page& page) { return page.textForTotal(page.comparisonNetAmount()); }},
            }};
        insertSortBindings(made);
        return made;
    }();
    return bindings;
}

QVariant ORVCategorySpendingReportViewController::ownerValueForKey(const QString& key) const
{
    return ownerBindings().value(*this, key);
}

// ---- Sorting and expanding ----

ORVCategorySpendingReportViewController::RowList
ORVCategorySpendingReportViewController::sortAndExpandAccounts(const RowList& rows, bool expense, quint64 depth) const
{
    // Each side has its own sort, so the caller must say which side the rows belong to; the rows
    // themselves are not asked.
    const SortDescriptor& sort = expense ? m_expenseSort : m_incomeSort;
    return ORVCategorySpendingRowOrder::sortAndExpandAccounts(rows, sort, depth);
}

void ORVCategorySpendingReportViewController::rebuildVisibleRows()
{
    // Both sides are rebuilt from the top-level rows at depth 0, even if only one changed.
    // hasIncome and hasExpenses test these visible lists, so they are announced along with them.
    m_visibleIncomeAccounts = sortAndExpandAccounts(topLevelIncomeAccounts(), false, 0);
    m_visibleExpenseAccounts = sortAndExpandAccounts(topLevelExpenseAccounts(), true, 0);
    ownerValuesDidChange({QStringLiteral("visibleIncomeAccounts"), QStringLiteral("visibleExpenseAccounts"), QStringLiteral("hasIncome"),
                          QStringLiteral("hasExpenses")});
}

void ORVCategorySpendingReportViewController::toggleSortAccounts(bool expense, const QString& key)
{
    // A command without an identifier arrives as an empty key and leaves the sort as it is.
    if (key.isEmpty())
        return;
    SortDescriptor& sort = expense ? m_expenseSort : m_incomeSort;
    sort = sort.toggled(key);
    rebuildVisibleRows();
    ownerValuesDidChange(ORVSpendingReportPageSupport::sortFlagKeys(expense));
}

void ORVCategorySpendingReportViewController::toggleSubAccountsOfRow(const RowRef& row, bool optionKey)
{
    if (!row)
        return;
    // Called for the rows that toggle opens or closes. The flag lives on the row for display,
    // while the id set carries the choice over to the next run's rows.
    const auto show = [](const RowRef& shown, bool opened) { shown->setShowChildren(opened); };
    // The top-level rows of both sides are passed because with the Option key a toggle can reach
    // beyond the clicked row's side. The visible rows are rebuilt only if toggle returns true.
    if (ORVReportCategoryExpansion::toggle(m_expandedAccountIDs, row, row->showChildren, optionKey,
                                           topLevelExpenseAccounts() + topLevelIncomeAccounts(), show))
        rebuildVisibleRows();
}

// ---- Drill-downs ----

void ORVCategorySpendingReportViewController::navigateToDestinationAccountSummary(const RowRef& row)
{
    if (!row)
        return;
    // An uncategorised row has a null account id and cannot be named in the id set, so a flag
    // carries it. An uncategorised expense row gives false for income and true for expense.
    const bool uncategorized = row->accountID.isNull();
    navigateToDestinationAccountSummaries({row}, uncategorized && !row->expense, uncategorized && row->expense, true);
}

void ORVCategorySpendingReportViewController::navigateToDestinationAccountSummaries(const RowList& rows, bool includeUncategorizedIncome,
                                                                                    bool includeUncategorizedExpense, bool detailsReport)
{
    RowList covered;
    for (const auto& row : rows)
        ORVSpendingReportPageSupport::collectDescendants(row, covered);
    // A set drops duplicates, for instance when a row and its parent are both passed and the child
    // is collected twice.
    QSet<QString> ids;
    for (const auto& row : covered)
        if (!row->accountID.isNull() && !ORVCategorySpendingPieSlices::isMergedSlice(*row))
            ids.insert(row->accountID);
    openReport(ORVCategorySpendingReportPageReads::reportForCategories(reportDefinition(), ids, includeUncategorizedIncome,
                                                                       includeUncategorizedExpense, detailsReport));
}

std::optional<ORVCategorySpendingReportTimelineItem> ORVCategorySpendingReportViewController::barChartItem(qint64 barGroup,
                                                                                                           qint64 bar) const
{
    // Before a controller exists no bar can be resolved, and the empty answer makes the click do
    // nothing.
    return m_timelineController ? m_timelineController->itemOfBar(barGroup, bar, m_calculateComparisonAmounts) : std::nullopt;
}

void ORVCategorySpendingReportViewController::navigateToBarChartItem(const ORVCategorySpendingReportTimelineItem& item)
{
    const auto definition = ORVCategorySpendingReportPageReads::reportForBar(reportDefinition(), item.startDate, item.endDate, calendar());
    // The very same dates and bars again: nothing to open.
    if (!definition) {
        ORVMBeep();
        return;
    }
    openReport(definition);
}

void ORVCategorySpendingReportViewController::showTagSpendingForTag(const ORVCategorySpendingReportTagSummary::Ref& tag)
{
    // All tag ids of the summary go into one report, so a summary that covers several tags opens
    // them together.
    if (tag)
        openReport(ORVCategorySpendingReportPageReads::reportForTags(reportDefinition(), tag->tagIDs));
}

ORVCategorySpendingReportViewController::RowList ORVCategorySpendingReportViewController::expenseAccountSummariesForOtherSlice() const
{
    // Worked out from the current rows and pie items on each call, so it needs no updating when
    // new results arrive.
    return ORVCategorySpendingPieSlices::rowsBehindMergedSlice(topLevelExpenseAccounts(), expensePieChartAccounts());
}

ORVCategorySpendingReportViewController::RowList ORVCategorySpendingReportViewController::incomeAccountSummariesForOtherSlice() const
{
    return ORVCategorySpendingPieSlices::rowsBehindMergedSlice(topLevelIncomeAccounts(), incomePieChartAccounts());
}

void ORVCategorySpendingReportViewController::clickedPieItem(const RowRef& item, bool fromLegend)
{
    if (!item)
        return;
    // An ordinary slice opens a details report from pie and legend alike, since
    // navigateToDestinationAccountSummary passes true for it.
    if (!ORVCategorySpendingPieSlices::isMergedSlice(*item)) {
        navigateToDestinationAccountSummary(item);
        return;
    }
    const bool expense = item->expense;
    // A merged slice is replaced by the rows behind it, plus its side's uncategorised amounts. If
    // it merges four expense categories, a click in the pie opens those four as a spending report,
    // and a click in the legend opens them as a details report.
    navigateToDestinationAccountSummaries(expense ? expenseAccountSummariesForOtherSlice() : incomeAccountSummariesForOtherSlice(),
                                          !expense, expense, fromLegend);
}

QString ORVCategorySpendingReportViewController::pieToolTip(const RowRef& item, bool innerRing) const
{
    if (!item)
        return {};
    // The ring, not the row, selects the side, so the count of merged rows and the total come from
    // the same side.
    const qsizetype behind = innerRing ? expenseAccountSummariesForOtherSlice().size() : incomeAccountSummariesForOtherSlice().size();
    return ORVCategorySpendingPieSlices::toolTip(*item, behind, innerRing ? totalExpenses().amount : totalIncome().amount,
                                                 [this](const orv::Decimal& amount) { return textForAmount(amount); });
}

// ---- Export ----

QList<ORVFileExportSections::Section> ORVCategorySpendingReportViewController::fileExportSections() const
{
    return {{spendingBarChartSection, spendingPageText("Bar Chart Data")},
            {spendingIncomeSection, spendingPageText("Income Data")},
            {spendingExpenseSection, spendingPageText("Expense Data")}};
}

void ORVCategorySpendingReportViewController::writeFileExportSection(const QString& section, ORVFTabularDataWriter& writer) const
{
    // A blank line between sections.
    if (writer.string())
        writer.writeNewRow(2);
    // The date range strings are requested through a non-const page, while the export interface is
    // const. The cast is used for those two calls only.
    auto* self = const_cast<ORVCategorySpendingReportViewController*>(this);
    if (section == spendingBarChartSection) {
        ORVSpendingReportPageSupport::writeBarChartSection(writer, m_timelineController.get(), amountText());
        return;
    }
    // Once the bar chart section is handled, any id other than the expense section's is written as
    // income.
    const bool expense = section == spendingExpenseSection;
    writer.writeColumnValue(expense ? spendingPageText("Expense") : spendingPageText("Income"), 1);
    // The heading has three columns with a comparison (name, comparison period, report period) and
    // two without. writeCategoryRows gets the same flag, which keeps the amounts under their
    // headings.
    if (m_calculateComparisonAmounts)
        writer.writeColumnValue(self->shortComparisonDateRangeString(), 1);
    writer.writeColumnValue(self->shortDateRangeString(), 1);
    // The collection order, not the table's; every descendant, expanded or not.
    for (const auto& row : expense ? topLevelExpenseAccounts() : topLevelIncomeAccounts()) {
        // The row break comes before each category, so it also ends the heading line, and none is
        // left over after the last category.
        writer.writeNewRow(1);
        ORVSpendingReportPageSupport::writeCategoryRows(writer, row, nullptr, m_calculateComparisonAmounts, amountText());
    }
}
