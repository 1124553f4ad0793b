/*
 * Drives the overview page: it gathers the figures, hands them to the layout by name and to the
 * charts by callback, and turns clicks into popovers or navigation. A refresh reads a settings
 * snapshot, restores the stored choices, then queues a calculation whose run publishes its results
 * back here section by section. A publish method sets the fields first, then asks its chart to
 * repaint, then announces the changed keys, so whatever reads the page on being told sees the new
 * values. A choice made in a popover is written to the settings and followed by a refresh, which
 * reads it back.
 */
#include "Dashboards/Controllers/ORVOverviewSummaryViewController.h"

#include "Dashboards/Controllers/ORVDashboardPresenterFactories.h"
#include "Dashboards/ORVDashboardsActions.h"
#include "Dashboards/Presenters/ORVOverviewSummaryChoices.h"

#include "Reports/Public/ORVReportItemsPickerViewController.h"
#include "Shell/Public/ORVApplication.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVPersistedReportSettings.h"
#include "SourceList/Public/ORVDisplayableItemBarItem.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Formatters/ORVFPercentNumberFormatter.h"
#include "Layout/Binders/ORVCLayoutValueTransformer.h"
#include "MacOSSupport/Controls/ORVMLayoutButtonPrimitives.h"
#include "MacOSSupport/Popovers/ORVMPopover.h"
#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "platform/format/NumberFormatter.h"

#include <QAction>
#include <QCoreApplication>
#include <QScrollArea>
#include <QTimer>

namespace {

// The narrowest the page lays out: the balance sheet's four columns at their least (110, 120, 110
// and 120 with gaps of 8, as the layout's "overview-parts" gives them) inside the page's insets of
// 16. Narrower, the page scrolls sideways rather than drawing the columns past its edge.
constexpr double overviewPageMinimumWidth = 110 + 120 + 110 + 120 + 3 * 8 + 2 * 16;

// The clock that new pages start from. It is a function-local static, so it exists from the first
// call whatever the order of initialization, and it stays empty until setEnvironment fills it;
// now() takes an empty clock to mean the system time.
std::function<orv::Date()>& overviewPageClock()
{
    static std::function<orv::Date()> clock;
    return clock;
}

// None becomes an invalid QVariant, not a zero, so the layout can tell a figure that is not known
// yet from an amount that really is 0.
QVariant overviewPageAmount(const std::optional<orv::Decimal>& amount)
{
    return amount ? QVariant::fromValue(*amount) : QVariant();
}

// Packs typed rows into the untyped list that a layout binding can return, keeping their order.
// The link handlers reverse this with orv::objectFromVariant and a dynamic cast, so a row type
// used here must stay castable from that common object type.
template <typename Row>
QVariantList overviewPageObjects(const QList<std::shared_ptr<Row>>& rows)
{
    QVariantList objects;
    for (const auto& row : rows)
        objects.append(orv::variantFromObject(row));
    return objects;
}

// Sums that stay none while a part is none.
std::optional<orv::Decimal> overviewPageSum(std::initializer_list<std::optional<orv::Decimal>> parts)
{
    orv::Decimal sum;
    for (const auto& part : parts) {
        // One unknown part voids the whole sum: 100, none and 50 give none, not 150. A partial
        // total would look exactly like a complete one on the page.
        if (!part)
            return std::nullopt;
        sum = sum.adding(*part);
    }
    return sum;
}

// The explicit ORVCLayoutFormatterPtr matters because QVariant records the static type it is
// given: wrapping the pointer to the concrete number formatter directly would store a different
// type, and a reader asking for the common formatter pointer would not find it.
QVariant overviewPageFormatter(const std::shared_ptr<orv::NumberFormatter>& formatter)
{
    return QVariant::fromValue(ORVCLayoutFormatterPtr(std::make_shared<ORVCLayoutNumberFormatter>(formatter)));
}

} // namespace

// ---- The charts' data source and delegate ----

// The answers of the three charts, screen and print, over what the page shows now; the bar charts
// are told apart by their identifiers.
class ORVOverviewSummaryChartSource : public ORVBarChartViewDataSource,
                                      public ORVBarChartViewDelegate,
                                      public ORVBudgetComparisonLineGraphViewDataSource {
public:
    explicit ORVOverviewSummaryChartSource(ORVOverviewSummaryViewController* page) : m_page(page) {}

    using Answers = ORVOverviewSummaryBarChart;
    // A null view is treated as one with an empty identifier, so the mapping from identifier to
    // chart stays in one place. The identifier is set in configureChartPlaceholder when the chart
    // is made; a chart without it could not be told from the other one.
    static ORVOverviewSummaryBarChart chartOf(ORVBarChartView* view)
    {
        return ORVOverviewSummaryChartAnswers::barChartForIdentifier(view ? view->identifier() : QString());
    }
    // Built anew for each answer, so the charts hold no copy of the figures that could go stale:
    // after a publish, a repaint is enough to show the new values. The lists inside are implicitly
    // shared QLists, which keeps the repeated copying cheap.
    ORVOverviewSummaryChartInputs inputs() const { return m_page ? m_page->chartInputs() : ORVOverviewSummaryChartInputs(); }

    // ---- Bars ----
    qint64 numberOfBarGroups(ORVBarChartView* view) override
    {
        return ORVOverviewSummaryChartAnswers::numberOfBarGroups(inputs(), chartOf(view));
    }
    // With one bar to a group, a group index already names a bar. That is why the other callbacks
    // leave their bar argument unused and pass on just the group and, where it matters, the
    // section.
    qint64 numberOfBarsPerBarGroup(ORVBarChartView*) override { return 1; }
    qint64 numberOfSectionsForBar(ORVBarChartView* view, qint64) override
    {
        return ORVOverviewSummaryChartAnswers::numberOfSections(chartOf(view));
    }
    double valueForBarGroup(ORVBarChartView* view, qint64 group, qint64, qint64 section) override
    {
        return ORVOverviewSummaryChartAnswers::valueForSection(inputs(), chartOf(view), group, section);
    }
    QColor colorForBarGroup(ORVBarChartView* view, qint64, qint64, qint64 section) override
    {
        // A section with no colour name is drawn light grey instead of with an invalid QColor.
        const QString name = ORVOverviewSummaryChartAnswers::colorNameForSection(chartOf(view), section);
        return name.isEmpty() ? QColor(Qt::lightGray) : orvchart::namedColor(name, QColor(Qt::lightGray));
    }
    QString xAxisLabelForBarGroup(ORVBarChartView* view, qint64 group) override
    {
        return ORVOverviewSummaryChartAnswers::xAxisLabelForBarGroup(inputs(), chartOf(view), group);
    }
    int barKindForBarGroup(ORVBarChartView*, qint64, qint64, qint64) override { return 0; }
    std::optional<QString> tooltipForBarGroup(ORVBarChartView* view, qint64 group, qint64, qint64) override
    {
        // The answers use an empty string for no tooltip, while the chart's interface uses none,
        // so the one is translated into the other here.
        const QString text = ORVOverviewSummaryChartAnswers::tooltipForBarGroup(inputs(), chartOf(view), group);
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    }
    std::optional<QSet<qint64>> indicesForBackgroundSectionsBreaks(ORVBarChartView* view) override
    {
        return ORVOverviewSummaryChartAnswers::indicesForBackgroundSectionsBreaks(inputs(), chartOf(view));
    }
    QString labelForBackgroundSectionIndex(ORVBarChartView* view, qint64 index) override
    {
        return ORVOverviewSummaryChartAnswers::labelForBackgroundSectionIndex(inputs(), chartOf(view), index);
    }
    bool displayNetValueLine(ORVBarChartView* view) override { return ORVOverviewSummaryChartAnswers::displaysNetValueLine(chartOf(view)); }
    // A click carries only the group on; which section was hit makes no difference to the report
    // that opens.
    void didClickBarGroup(ORVBarChartView* view, qint64 group, qint64, qint64) override
    {
        if (m_page)
            m_page->openReportForBar(chartOf(view), group);
    }

    // ---- Budget graph ----
    QString title(ORVBudgetComparisonLineGraphView*) override { return {}; }
    // Two lines, actual and expected spending. The series number the graph passes to
    // pointsInSeries goes straight to budgetPoints, so this count and the numbers understood there
    // have to agree.
    qint64 seriesCount(ORVBudgetComparisonLineGraphView*) override { return 2; }
    QList<QPointF> pointsInSeries(ORVBudgetComparisonLineGraphView*, qint64 series) override
    {
        return ORVOverviewSummaryChartAnswers::budgetPoints(inputs(), series);
    }
    std::optional<qint64> markerLocation(ORVBudgetComparisonLineGraphView*) override
    {
        return ORVOverviewSummaryChartAnswers::budgetMarkerLocation(inputs());
    }
    qint64 numberOfXAxisLabels(ORVBudgetComparisonLineGraphView*) override
    {
        return ORVOverviewSummaryChartAnswers::numberOfBudgetLabels(inputs());
    }
    // The label's text is the return value and its position is written through xValue; the graph's
    // own pointer is handed on untouched, so the answers fill it in directly.
    QString xAxisLabel(ORVBudgetComparisonLineGraphView*, qint64 index, double* xValue) override
    {
        return ORVOverviewSummaryChartAnswers::budgetLabel(inputs(), index, xValue);
    }
    QString label1ForSeries(ORVBudgetComparisonLineGraphView*, qint64) override { return {}; }
    QString label2ForSeries(ORVBudgetComparisonLineGraphView*, qint64) override { return {}; }
    QString summaryLabel1(ORVBudgetComparisonLineGraphView*) override { return {}; }
    QString summaryLabel2(ORVBudgetComparisonLineGraphView*) override { return {}; }
    QSet<qint64> emphasizedXAxisLabelIndexes(ORVBudgetComparisonLineGraphView*) override
    {
        // The graph's interface has no way to say none, so no emphasis becomes an empty set. The
        // bar charts' section breaks, by contrast, pass their optional through.
        return ORVOverviewSummaryChartAnswers::emphasizedBudgetLabelIndexes(inputs()).value_or(QSet<qint64>());
    }

private:
    // A guarded pointer, because charts are given this source and may ask after the page is gone.
    // It then reads as null: inputs() answers with empty inputs and a click does nothing.
    QPointer<ORVOverviewSummaryViewController> m_page;
};

// The clock is copied here, so a later setEnvironment reaches only pages made after it. The chart
// source is made once and shared by the screen and print charts; deconfigureChartPlaceholder
// compares against this same pointer to recognise its own wiring.
ORVOverviewSummaryViewController::ORVOverviewSummaryViewController(QObject* parent)
    : ORVLayoutViewController(parent), m_clock(overviewPageClock()), m_chartSource(std::make_shared<ORVOverviewSummaryChartSource>(this))
{
    addActions();
}

ORVOverviewSummaryViewController::~ORVOverviewSummaryViewController()
{
    // Nothing a run still publishes reaches a page that is gone.
    m_run.retire();
    // The popovers' handlers capture this page, so the popovers are closed while it still exists.
    // The members are guarded pointers, and one whose popover has already gone is skipped.
    for (ORVMPopover* popover : {m_remindersPopover.data(), m_investmentPopover.data(), m_tagsPopover.data(), m_chooseBudgetPopover.data()})
        if (popover)
            popover->close();
    // Unlike the pickers above, this member holds the popover's controller and not the popover, so
    // both have to be there before anything can be closed.
    if (m_summaryConfigurationPopover && m_summaryConfigurationPopover->popover())
        m_summaryConfigurationPopover->popover()->close();
}

// The lambda keeps its own copy of the environment, so the caller's object need not outlive this
// call. Call it before making a page: the constructor copies the clock, and existing pages keep
// the one they have.
void ORVOverviewSummaryViewController::setEnvironment(const ORVApplicationEnvironment& environment)
{
    overviewPageClock() = [source = environment] { return source.now(); };
}

orv::Date ORVOverviewSummaryViewController::now() const
{
    return m_clock ? m_clock() : orv::Date::now();
}

ORVDisplayableItem ORVOverviewSummaryViewController::displayableItem() const
{
    return ORVSummaryPresenterFactory::makeDisplayableItemForOverviewSummary();
}

// The item is ignored because the page has just one thing to show, and the refresh reads what it
// needs from the settings.
void ORVOverviewSummaryViewController::loadDataForDisplayableItem(const ORVDisplayableItem&)
{
    setNeedsRefreshDataForViewIncludeChildren(false, true);
}

void ORVOverviewSummaryViewController::viewDidLoad()
{
    ORVLayoutViewController::viewDidLoad();
    // The constant comes to 460 for the columns, 24 for the gaps and 32 for the insets, 516 in
    // all. In a window 400 wide the page therefore keeps its 516 and leaves 116 to scroll to.
    if (layoutRootView())
        layoutRootView()->setMinimumLayoutWidth(overviewPageMinimumWidth);
    // The minimum width is of use only if the user can reach the part beyond the edge, so the
    // horizontal bar is allowed to appear when the page is wider than its viewport.
    if (auto* area = qobject_cast<QScrollArea*>(view()))
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void ORVOverviewSummaryViewController::viewWillAppear()
{
    // The optional separates items not made yet from an empty list, so they are made at the first
    // appearance and kept afterwards. The bar is told just that once, since the list does not
    // change again.
    if (!m_trailingBarItems) {
        m_trailingBarItems = QList<ORVDisplayableItemBarItem*>{configureSummaryBarItem()};
        barItemsDidChange();
    }
    ORVLayoutViewController::viewWillAppear();
    // Wired again after the page was away (the layout's first load wired them already).
    chartPlaceholdersDo([this](ORVMLayoutPlaceholderPrimitive& placeholder) { configureChartPlaceholder(placeholder, 0); });
    // Settings and accounts may have changed while the page was away, so each appearance asks for
    // a refresh instead of relying on the figures it still holds.
    setNeedsRefreshDataForViewIncludeChildren(false, true);
}

// Takes the stored choices over the page's own. A value the snapshot lacks leaves the current one
// in place, so a period chosen on this page is not lost just because nothing was stored for it.
void ORVOverviewSummaryViewController::restoreFromReportSettings(const ORVOverviewSummaryRefreshSnapshot& snapshot)
{
    if (snapshot.investmentsRecurrenceRule)
        investmentRecurrenceRule = snapshot.investmentsRecurrenceRule;
    if (snapshot.remindersRecurrenceRule)
        remindersRecurrenceRule = snapshot.remindersRecurrenceRule;
    if (snapshot.spendingRecurrenceRule)
        spendingRecurrenceRule = snapshot.spendingRecurrenceRule;
    if (snapshot.tagsRecurrenceRule)
        tagsRecurrenceRule = snapshot.tagsRecurrenceRule;
    if (!snapshot.selectedBudgetID.isNull())
        budgetID = snapshot.selectedBudgetID;
    // The excluded accounts are replaced outright, unlike the rules above: when the snapshot has
    // none the set becomes empty, so an earlier exclusion does not linger.
    const QStringList excluded = snapshot.excludedSourceAccountIDs.value_or(QStringList());
    excludedSourceAccountIDs = QSet<QString>(excluded.begin(), excluded.end());
    // Whatever is still without a rule becomes every one month. This is a guarantee, not just a
    // default: refreshDataForView dereferences three of these rules unchecked when it computes the
    // cutoff dates, and choosePeriod may have left one empty.
    const ORVFDateRecurrenceRule monthly(orv::CalendarUnitMonth, 1);
    for (auto* rule : {&remindersRecurrenceRule, &spendingRecurrenceRule, &investmentRecurrenceRule, &tagsRecurrenceRule})
        if (!*rule)
            *rule = monthly;
    changed({QStringLiteral("remindersIntervalDescription"), QStringLiteral("tagsIntervalDescription"),
             QStringLiteral("investmentIntervalDescription")});
}

// Reads everything the page depends on in one snapshot, sets the dates and the budget, then queues
// the calculation. The results arrive later through the publish methods, so after this returns the
// amounts are still those of the previous run.
void ORVOverviewSummaryViewController::refreshDataForView()
{
    ORVLayoutViewController::refreshDataForView();
    const auto run = m_run.start();
    const ORVOverviewSummaryRefreshSnapshot snapshot = ORVOverviewSummaryRefresh::read(calculationEnvironment());
    restoreFromReportSettings(snapshot);
    // Without accounts data or a display currency there is nothing to calculate. The stored
    // choices have been restored by now, so the period descriptions are right, while the figures
    // and the members set below keep their earlier values.
    if (!snapshot.context || snapshot.displayCurrencyID.isNull())
        return;
    // These copies serve the time between refreshes: the formatter for the amount texts, the
    // context for the links, the calendar and fiscal day for the charts, and the budgets for the
    // chooser.
    m_amountFormatter = snapshot.amountFormatter;
    m_accountingContext = snapshot.context;
    m_calendar = snapshot.calendar;
    m_fiscalBoundaryDay = snapshot.fiscalBoundaryDay;
    m_budgets = snapshot.budgets;
    const orv::Calendar& calendar = snapshot.calendar;
    // The time is read once, and the month, the day and the calculation's clock all derive from
    // it. Reading it again further down could straddle midnight on the last of a month and pair
    // the old month's budget with the new month's first day.
    const orv::Date moment = now();
    // On 17 March this gives 1 March as the start and 1 April as the end. If the calendar cannot
    // round, the moment itself stands in; if it cannot add a month, the end equals the start.
    const orv::Date monthStart = orvfDateByRoundingDateDownToCalendarUnit(calendar, moment, orv::CalendarUnitMonth).value_or(moment);
    const orv::Date nextMonth = orvfDateByAddingInterval(calendar, 1, orv::CalendarUnitMonth, monthStart).value_or(monthStart);
    hasMultipleBudgets = snapshot.budgets.size() > 1;
    budgetStartDate = monthStart;
    budgetEndDate = nextMonth;
    today = orvfDateByRoundingDateDownToCalendarUnit(calendar, moment, orv::CalendarUnitDay).value_or(moment);

    // The stored budget when it still exists, else the first; looked for again at every refresh.
    if (!budgetID.isNull()) {
        // The name is taken from the list at every refresh, so a renamed budget shows its new
        // name. An ID that is no longer listed is cleared, which makes the next block choose the
        // first budget; the two blocks depend on this order.
        const auto found = std::find_if(snapshot.budgets.begin(), snapshot.budgets.end(),
                                        [this](const ORVOverviewSummaryBudgetChoice& budget) { return budget.uniqueID == budgetID; });
        if (found != snapshot.budgets.end())
            selectedBudgetName = found->name;
        else
            budgetID = QString();
    }
    if (budgetID.isNull()) {
        // With no budgets at all both the ID and the name end up empty: hasBudget turns false and
        // the name binding shows its "No budget" text. The fallback lives in this page only;
        // nothing is written to the settings here.
        budgetID = snapshot.budgets.isEmpty() ? QString() : snapshot.budgets.first().uniqueID;
        selectedBudgetName = snapshot.budgets.isEmpty() ? QString() : snapshot.budgets.first().name;
    }
    changed({QStringLiteral("selectedBudgetName"), QStringLiteral("hasBudget"), QStringLiteral("hasBudgetChoices")});

    ORVOverviewSummaryCalculationInputs inputs;
    inputs.currencyID = snapshot.displayCurrencyID;
    inputs.budgetID = budgetID;
    inputs.budgetStartDate = monthStart;
    inputs.budgetEndDate = nextMonth;
    // The rules can be dereferenced without a check because restoreFromReportSettings, called
    // above, leaves none of them empty.
    inputs.remindersCutoffDate = ORVOverviewSummaryRefresh::cutoffDate(*remindersRecurrenceRule, calendar, today, 1, false);
    inputs.investmentCutoffDate = ORVOverviewSummaryRefresh::cutoffDate(*investmentRecurrenceRule, calendar, today, 2, true);
    inputs.tagsCutoffDate = ORVOverviewSummaryRefresh::cutoffDate(*tagsRecurrenceRule, calendar, today, 2, true);
    m_lastInputs = inputs;
    // The run gets its publisher and formatter before the operation is queued, because the
    // operation may start as soon as it is added and needs both to deliver its results.
    run->setPublisher(this);
    run->setAmountFormatter(m_amountFormatter);
    // A clock that stands still at the moment taken above, so however long the calculation waits
    // or runs, it works with the same now as the dates in its inputs.
    const std::function<orv::Date()> clock = [moment] { return moment; };
    addCalculationOperation(ORVOverviewSummaryRefresh::makeOperation(snapshot, inputs, run, clock));
}

// ---- Derived values ----

ORVOverviewSummaryViewController::Amount ORVOverviewSummaryViewController::totalAssets() const
{
    // Worked out on each reading from the published parts: other assets 200,000, cash 5,000 and
    // investments 45,000 give 250,000. netWorthInvestment already contains the investment cash, so
    // adding netWorthInvestmentCash as well would count it twice.
    return overviewPageSum({netWorthAsset, netWorthCash, netWorthInvestment});
}

ORVOverviewSummaryViewController::Amount ORVOverviewSummaryViewController::totalLiabilities() const
{
    // The parts keep the sign they were published with. Together with totalAssets this covers the
    // same parts as netWorth, which is a plain sum, so the two totals always add up to the net
    // worth when no part is missing.
    return overviewPageSum({netWorthCreditCard, netWorthLoan, netWorthLiability});
}

std::shared_ptr<orv::NumberFormatter> ORVOverviewSummaryViewController::percentFormatter()
{
    // One formatter is made at first use and shared by every page and binding. It is handed out as
    // a mutable pointer, so changing it in one place would change every percent shown.
    static const auto formatter = [] { return std::make_shared<orv::NumberFormatter>(ORVFPercentNumberFormatter::readingFormatter()); }();
    return formatter;
}

std::shared_ptr<orv::NumberFormatter> ORVOverviewSummaryViewController::sharesPriceFormatter()
{
    static const auto formatter = [] {
        auto made = std::make_shared<orv::NumberFormatter>();
        made->setNumberStyle(orv::NumberFormatter::Style::Decimal);
        // Share prices can need more places than money amounts, so up to four are kept; a price
        // with fewer is not forced to four, as this is a maximum and not a minimum.
        made->setMaximumFractionDigits(4);
        return made;
    }();
    return formatter;
}

QString ORVOverviewSummaryViewController::amountText(const Amount& amount) const
{
    // A dash marks a figure that is not known, so it is not mistaken for 0. Before the first
    // successful refresh there is no formatter yet, and a known amount falls back to its plain
    // decimal text.
    if (!amount)
        return QStringLiteral("—");
    return m_amountFormatter ? m_amountFormatter->stringFromNumber(*amount) : amount->toString();
}

namespace {

using OverviewPage = ORVOverviewSummaryViewController;
using OverviewPageAmountMember = OverviewPage::Amount OverviewPage::*;

// The amounts the layout binds by name, each also as "<amount>Text".
const QList<std::pair<QString, OverviewPageAmountMember>>& overviewPageAmountMembers()
{
    // Each row yields two bindings in ownerBindings, the amount and its text. To add an amount,
    // put it here and also name its key in the changed() call of the method that publishes it, or
    // the layout is not told of new values. The ending of the key matters too, since it decides
    // between money and percent.
    static const QList<std::pair<QString, OverviewPageAmountMember>> members{
        {QStringLiteral("thirtyDaySavingsRate"), &OverviewPage::thirtyDaySavingsRate},
        {QStringLiteral("thirtyDayIncome"), &OverviewPage::thirtyDayIncome},
        {QStringLiteral("thirtyDayExpenses"), &OverviewPage::thirtyDayExpenses},
        {QStringLiteral("yearSavingsRate"), &OverviewPage::yearSavingsRate},
        {QStringLiteral("yearIncome"), &OverviewPage::yearIncome},
        {QStringLiteral("yearExpenses"), &OverviewPage::yearExpenses},
        {QStringLiteral("netWorthCash"), &OverviewPage::netWorthCash},
        {QStringLiteral("netWorthCreditCard"), &OverviewPage::netWorthCreditCard},
        {QStringLiteral("netWorthInvestmentCash"), &OverviewPage::netWorthInvestmentCash},
        {QStringLiteral("netWorthInvestmentAtRisk"), &OverviewPage::netWorthInvestmentAtRisk},
        {QStringLiteral("netWorthLoan"), &OverviewPage::netWorthLoan},
        {QStringLiteral("netWorthAsset"), &OverviewPage::netWorthAsset},
        {QStringLiteral("netWorthLiability"), &OverviewPage::netWorthLiability},
        {QStringLiteral("netWorth"), &OverviewPage::netWorth},
        {QStringLiteral("netWorthInvestment"), &OverviewPage::netWorthInvestment},
        {QStringLiteral("todaysInvestmentGain"), &OverviewPage::todaysInvestmentGain},
        {QStringLiteral("todaysInvestmentPercentGain"), &OverviewPage::todaysInvestmentPercentGain},
        {QStringLiteral("recentInvestmentGain"), &OverviewPage::recentInvestmentGain},
        {QStringLiteral("recentInvestmentPercentGain"), &OverviewPage::recentInvestmentPercentGain},
        {QStringLiteral("hiddenTagsAmount"), &OverviewPage::hiddenTagsAmount},
        {QStringLiteral("totalBudgetedExpenses"), &OverviewPage::totalBudgetedExpenses},
        {QStringLiteral("totalActualExpenses"), &OverviewPage::totalActualExpenses},
        {QStringLiteral("totalBudgetDifference"), &OverviewPage::totalBudgetDifference},
    };
    return members;
}

} // namespace

// Answers the layout's lookups by name. The table is built once, on top of the base class's
// entries, and serves every page: its functions receive the page as an argument, so none of them
// may capture one.
const ORVCLayoutOwnerBindings<ORVOverviewSummaryViewController>& ORVOverviewSummaryViewController::ownerBindings()
{
    using Page = ORVOverviewSummaryViewController;
    static const ORVCLayoutOwnerBindings<Page> bindings = [] {
        ORVCLayoutOwnerBindings<Page> made{
            ORVLayoutViewController::ownerBindings(),
            {
                {QStringLiteral("todaysGainIsNonZero"), [](const Page& page) { return page.todaysGainIsNonZero(); }},
                {QStringLiteral("recentGainIsNonZero"), [](const Page& page) { return page.recentGainIsNonZero(); }},
                {QStringLiteral("todaysInvestmentChangeGain"), [](const Page& page) { return page.todaysInvestmentChangeGain; }},
                {QStringLiteral("recentInvestmentChangeGain"), [](const Page& page) { return page.recentInvestmentChangeGain; }},
                {QStringLiteral("hasVisibleReminderSummaries"), [](const Page& page) { return page.hasVisibleReminderSummaries(); }},
                {QStringLiteral("hasNoVisibleReminderSummaries"), [](const Page& page) { return !page.hasVisibleReminderSummaries(); }},
                {QStringLiteral("visibleReminderSummaries"),
                 [](const Page& page) { return overviewPageObjects(page.visibleReminderSummaries); }},
                {QStringLiteral("tagSpendingSummaries"), [](const Page& page) { return overviewPageObjects(page.tagSpendingSummaries); }},
                {QStringLiteral("hasTagSpending"), [](const Page& page) { return page.hasTagSpending; }},
                {QStringLiteral("hasNoTagSpending"), [](const Page& page) { return !page.hasTagSpending; }},
                {QStringLiteral("hiddenTagsDescription"), [](const Page& page) { return page.hiddenTagsDescription; }},
                {QStringLiteral("hasHiddenTags"), [](const Page& page) { return !page.hiddenTagsDescription.isEmpty(); }},
                {QStringLiteral("overBudget"), [](const Page& page) { return page.overBudget; }},
                {QStringLiteral("budgetDifferenceTitle"),
                 [](const Page& page) {
                     // The title carries the direction and the amount carries none: publishBudget
                     // stores the difference without its sign, so 120 reads as left or as
                     // overspent by this text alone.
                     return page.overBudget ? QCoreApplication::translate("ORVOverviewSummary", "Over budget")
                                            : QCoreApplication::translate("ORVOverviewSummary", "Left to spend");
                 }},
                {QStringLiteral("selectedBudgetName"),
                 [](const Page& page) {
                     return page.selectedBudgetName.isEmpty() ? QCoreApplication::translate("ORVOverviewSummary", "No budget")
                                                              : page.selectedBudgetName;
                 }},
                {QStringLiteral("hasBudget"), [](const Page& page) { return !page.budgetID.isEmpty(); }},
                {QStringLiteral("hasMultipleBudgets"), [](const Page& page) { return page.hasMultipleBudgets; }},
                {QStringLiteral("remindersIntervalDescription"), [](const Page& page) { return page.remindersIntervalDescription(); }},
                {QStringLiteral("tagsIntervalDescription"), [](const Page& page) { return page.tagsIntervalDescription(); }},
                {QStringLiteral("investmentIntervalDescription"), [](const Page& page) { return page.investmentIntervalDescription(); }},
                // The budget chooser has something to offer.
                {QStringLiteral("hasBudgetChoices"), [](const Page& page) { return !page.m_budgets.isEmpty(); }},
                {QStringLiteral("unavailableRatesDescription"), [](const Page& page) { return page.unavailableRatesDescription; }},
                {QStringLiteral("hasUnavailableRates"), [](const Page& page) { return !page.unavailableRatesDescription.isEmpty(); }},
                {QStringLiteral("percentFormatter"), [](const Page&) { return overviewPageFormatter(percentFormatter()); }},
                {QStringLiteral("sharesPriceFormatter"), [](const Page&) { return overviewPageFormatter(sharesPriceFormatter()); }},
            }};
        // The amounts and their texts: "<amount>Text" is the amount in the display currency's
        // format (a rate or a percent gain as a percent), "—" for none.
        for (const auto& [key, member] : overviewPageAmountMembers()) {
            made.insert(key, [member](const Page& page) { return overviewPageAmount(page.*member); });
            // The kind of figure is read off the key's ending: todaysInvestmentPercentGain is
            // formatted as a percent, todaysInvestmentGain as money. A new rate whose key ends
            // differently would be shown as a currency amount.
            const bool percent = key.endsWith(QLatin1String("SavingsRate")) || key.endsWith(QLatin1String("PercentGain"));
            made.insert(key + QStringLiteral("Text"), [member, percent](const Page& page) {
                const Amount& amount = page.*member;
                if (!percent)
                    return page.amountText(amount);
                return amount ? percentFormatter()->stringFromNumber(*amount) : QStringLiteral("—");
            });
        }
        // The two totals are computed by methods and have no data member to point at, so they
        // cannot sit in the amounts table and get their pairs of entries by hand.
        made.insert(QStringLiteral("totalAssets"), [](const Page& page) { return overviewPageAmount(page.totalAssets()); });
        made.insert(QStringLiteral("totalAssetsText"), [](const Page& page) { return page.amountText(page.totalAssets()); });
        made.insert(QStringLiteral("totalLiabilities"), [](const Page& page) { return overviewPageAmount(page.totalLiabilities()); });
        made.insert(QStringLiteral("totalLiabilitiesText"), [](const Page& page) { return page.amountText(page.totalLiabilities()); });
        return made;
    }();
    return bindings;
}

QVariant ORVOverviewSummaryViewController::ownerValueForKey(const QString& key) const
{
    return ownerBindings().value(*this, key);
}

// Keeps a plain-text picture of the page in a property of its view. It is rebuilt whole on every
// changed() call, so it reads the current fields and needs no knowledge of which of them changed.
void ORVOverviewSummaryViewController::updateSnapshotLines()
{
    if (!isViewLoaded())
        return;
    QStringList lines{QStringLiteral("summary: overview"),
                      QStringLiteral("net worth: %1").arg(amountText(netWorth)),
                      QStringLiteral("total assets: %1").arg(amountText(totalAssets())),
                      QStringLiteral("total liabilities: %1").arg(amountText(totalLiabilities())),
                      QStringLiteral("cash: %1").arg(amountText(netWorthCash)),
                      QStringLiteral("credit cards: %1").arg(amountText(netWorthCreditCard)),
                      QStringLiteral("investments: %1").arg(amountText(netWorthInvestment)),
                      QStringLiteral("loans: %1").arg(amountText(netWorthLoan)),
                      QStringLiteral("other assets: %1").arg(amountText(netWorthAsset)),
                      QStringLiteral("other liabilities: %1").arg(amountText(netWorthLiability))};
    if (!unavailableRatesDescription.isEmpty())
        lines << QStringLiteral("note: %1").arg(unavailableRatesDescription);
    // The charts' line appears only while all three screen charts are wired. Leaving the page
    // clears those pointers, so the line drops out until the page is shown again.
    if (m_barChartView && m_incomeSpendingChartView && m_budgetLineGraphView)
        lines << QStringLiteral("charts: net worth %1 bars, income and spending %2 bars, budget %3 days")
                     .arg(barItems.size())
                     .arg(incomeExpenseBarChartItems.size())
                     .arg(expectedLineGraphItems.size());
    // The strings are given to one arg() call together, not chained. Chained calls would search
    // the text already inserted, so a reminder titled "%3 off" would have its own characters
    // replaced by the amount.
    for (const auto& reminder : visibleReminderSummaries)
        lines << QStringLiteral("upcoming: %1 %2 %3 (%4)")
                     .arg(reminder->dateText, reminder->title, reminder->amountText, reminder->cashFlowImageName());
    for (const auto& tag : tagSpendingSummaries)
        lines << QStringLiteral("tag: %1 %2").arg(tag->name, tag->amountText);
    if (!hiddenTagsDescription.isEmpty())
        lines << QStringLiteral("tags: %1 %2").arg(hiddenTagsDescription, amountText(hiddenTagsAmount));
    view()->setProperty(ORVWindowSnapshotLinesProperty, lines);
}

// Call this after the fields are set: the snapshot lines are rebuilt from them at once, and the
// layout reads the named values when told.
void ORVOverviewSummaryViewController::changed(const QStringList& keys)
{
    updateSnapshotLines();
    // Each figure's text key follows its value.
    QStringList announced;
    // Every key gets its text partner without asking whether one exists, so netWorth also
    // announces netWorthText and callers cannot forget it. For a key such as hasBudget the extra
    // name simply has no entry in the bindings made here.
    for (const QString& key : keys)
        announced << key << key + QStringLiteral("Text");
    ownerValuesChangedForKeys(announced);
}

// Remembers the missing exchange rates by section, since the sections publish at different times.
// If rates reports A and totals reports A and B, the note covers A and B once each; when rates
// later reports nothing, both stay, because totals still misses them. A section must therefore
// report an empty list too, or its old pairs would remain.
void ORVOverviewSummaryViewController::noteMissingPairs(const QString& section, const QStringList& pairs)
{
    m_missingPairs.insert(section, pairs);
    QStringList all;
    for (const QStringList& some : std::as_const(m_missingPairs))
        for (const QString& pair : some)
            if (!all.contains(pair))
                all.append(pair);
    // Sorting makes the note independent of the order in which the sections finished, so the same
    // missing pairs always read the same.
    all.sort();
    unavailableRatesDescription = ORVOverviewSummaryRefresh::unavailableReason(all);
    changed({QStringLiteral("unavailableRatesDescription"), QStringLiteral("hasUnavailableRates")});
}

// ---- Results ----

void ORVOverviewSummaryViewController::publishSavingsRates(const ORVOverviewSummarySavingsRates& rates)
{
    // Income arrives with the opposite sign to the one shown, so -3,000 becomes 3,000, and none
    // stays none. Expenses are taken as they come.
    const auto negated = [](const Amount& amount) { return amount ? Amount(amount->negated()) : std::nullopt; };
    // Position 0 is the last thirty days and position 1 the year in all three lists. value() gives
    // an empty amount for a position that is not there, so a short list shows dashes instead of
    // reading past its end.
    thirtyDaySavingsRate = rates.savingsRates.value(0);
    yearSavingsRate = rates.savingsRates.value(1);
    thirtyDayIncome = negated(rates.incomes.value(0));
    yearIncome = negated(rates.incomes.value(1));
    thirtyDayExpenses = rates.expenses.value(0);
    yearExpenses = rates.expenses.value(1);
    noteMissingPairs(QStringLiteral("rates"), rates.missingCurrencyPairs);
    changed({QStringLiteral("thirtyDaySavingsRate"), QStringLiteral("yearSavingsRate"), QStringLiteral("thirtyDayIncome"),
             QStringLiteral("yearIncome"), QStringLiteral("thirtyDayExpenses"), QStringLiteral("yearExpenses")});
    // Sent last here, as in the other publish methods, so a listener finds the fields set and the
    // layout already told. The string names the section that has arrived.
    emit resultsPublished(QStringLiteral("rates"));
}

void ORVOverviewSummaryViewController::publishBalanceSheetTotals(const ORVOverviewSummaryBalanceSheetTotals& totals)
{
    netWorthCash = totals.cash;
    netWorthCreditCard = totals.creditCards;
    netWorthInvestmentCash = totals.investmentCash;
    netWorthInvestmentAtRisk = totals.investmentsAtRisk;
    netWorthLoan = totals.loans;
    netWorthAsset = totals.assets;
    netWorthLiability = totals.liabilities;
    // Investments at risk of 40,000 and investment cash of 5,000 give 45,000. If either is unknown
    // the sum is too, and with it the total assets.
    netWorthInvestment = overviewPageSum({totals.investmentsAtRisk, totals.investmentCash});
    // The seven published parts are added, not the investment sum made just above, which would
    // count both investment parts a second time. Debts lower the result only through their own
    // negative sign; nothing is subtracted here.
    netWorth = overviewPageSum({totals.cash, totals.creditCards, totals.investmentCash, totals.investmentsAtRisk, totals.loans,
                                totals.assets, totals.liabilities});
    noteMissingPairs(QStringLiteral("totals"), totals.missingCurrencyPairs);
    // The derived totals are listed as well although no field of theirs was set: they are computed
    // on reading, and the layout would not ask for them again without being told.
    changed({QStringLiteral("netWorthCash"), QStringLiteral("netWorthCreditCard"), QStringLiteral("netWorthInvestmentCash"),
             QStringLiteral("netWorthInvestmentAtRisk"), QStringLiteral("netWorthLoan"), QStringLiteral("netWorthAsset"),
             QStringLiteral("netWorthLiability"), QStringLiteral("netWorthInvestment"), QStringLiteral("netWorth"),
             QStringLiteral("totalAssets"), QStringLiteral("totalLiabilities")});
    emit resultsPublished(QStringLiteral("totals"));
}

void ORVOverviewSummaryViewController::publishBarItems(const QList<ORVOverviewSummaryNetWorthReportTimelineItemRef>& items)
{
    barItems = items;
    // The chart is given no data here; the repaint makes it ask the chart source, which reads the
    // items just stored.
    redisplay(m_barChartView);
    changed({QStringLiteral("barItems")});
    emit resultsPublished(QStringLiteral("bars"));
}

void ORVOverviewSummaryViewController::publishReminderSummaries(const QList<ORVOverviewSummaryUpcomingReminderSummaryRef>& reminders)
{
    reminderSummaries = reminders;
    // The page lists the first ten in the order they arrive, so that order decides which reminders
    // are seen. The full list stays in reminderSummaries.
    visibleReminderSummaries = reminders.size() <= 10 ? reminders : reminders.mid(0, 10);
    changed({QStringLiteral("visibleReminderSummaries"), QStringLiteral("hasVisibleReminderSummaries"),
             QStringLiteral("hasNoVisibleReminderSummaries")});
    emit resultsPublished(QStringLiteral("reminders"));
}

void ORVOverviewSummaryViewController::publishTagSpendingSummaries(const QList<ORVOverviewTagSpendingSummaryRef>& rows)
{
    // Up to ten tags are shown one by one, and the rest are summed into a single line. With 13
    // rows, ten are listed and the line reads "3 more" with the sum of the last three.
    if (rows.size() <= 10) {
        tagSpendingSummaries = rows;
        // A previous result may have had more than ten rows, so its remainder has to be cleared or
        // the old line would stay under the shorter list.
        hiddenTagsAmount.reset();
        hiddenTagsDescription.clear();
    } else {
        tagSpendingSummaries = rows.mid(0, 10);
        orv::Decimal hidden;
        // A hidden tag with no amount is passed over here, unlike in overviewPageSum where it
        // would void the total: hidden amounts of 20, none and 5 give 25.
        for (qsizetype index = 10; index < rows.size(); ++index)
            if (rows.at(index)->amount)
                hidden = hidden.adding(*rows.at(index)->amount);
        hiddenTagsAmount = hidden;
        hiddenTagsDescription = QCoreApplication::translate("ORVOverviewSummary", "%1 more").arg(rows.size() - 10);
    }
    hasTagSpending = !tagSpendingSummaries.isEmpty();
    changed({QStringLiteral("tagSpendingSummaries"), QStringLiteral("hiddenTagsAmount"), QStringLiteral("hiddenTagsDescription"),
             QStringLiteral("hasHiddenTags"), QStringLiteral("hasTagSpending"), QStringLiteral("hasNoTagSpending")});
    emit resultsPublished(QStringLiteral("tags"));
}

void ORVOverviewSummaryViewController::publishIncomeExpenseBarChartItems(const QList<ORVOverviewSummaryIncomeExpenseBarChartItemRef>& items)
{
    incomeExpenseBarChartItems = items;
    redisplay(m_incomeSpendingChartView);
    changed({QStringLiteral("incomeExpenseBarChartItems")});
    emit resultsPublished(QStringLiteral("months"));
}

void ORVOverviewSummaryViewController::publishBudget(const QList<ORVOverviewBudgetComparisonLineGraphItemRef>& actual,
                                                     const QList<ORVOverviewBudgetComparisonLineGraphItemRef>& expected,
                                                     const ORVOverviewSummaryBudgetTotals& totals)
{
    actualLineGraphItems = actual;
    expectedLineGraphItems = expected;
    totalBudgetedExpenses = totals.totalBudgetedExpectedExpensesAmount;
    totalActualExpenses = totals.totalActualExpenses;
    // With neither figure there is nothing to compare, so the difference is none and shows as a
    // dash, where the subtraction below would claim a difference of 0.
    if (!totalBudgetedExpenses && !totalActualExpenses) {
        overBudget = false;
        totalBudgetDifference.reset();
    } else {
        // When just one figure is missing it counts as zero: a budget of 500 with no spending
        // figure leaves 500 to spend.
        const orv::Decimal difference =
            totalBudgetedExpenses.value_or(orv::Decimal()).subtracting(totalActualExpenses.value_or(orv::Decimal()));
        // A budget of 500 against 620 spent gives -120, which is stored as over budget with 120.
        // Spending exactly the budget gives 0, which is not over and reads as nothing left to
        // spend.
        overBudget = difference.sign() < 0;
        totalBudgetDifference = overBudget ? difference.negated() : difference;
    }
    redisplay(m_budgetLineGraphView);
    changed({QStringLiteral("totalBudgetedExpenses"), QStringLiteral("totalActualExpenses"), QStringLiteral("totalBudgetDifference"),
             QStringLiteral("overBudget"), QStringLiteral("budgetDifferenceTitle")});
    emit resultsPublished(QStringLiteral("budget"));
}

void ORVOverviewSummaryViewController::publishInvestmentChange(const ORVOverviewSummaryInvestmentChange& change)
{
    todaysInvestmentGain = change.todayInvestmentAmountChange;
    todaysInvestmentPercentGain = change.todayInvestmentPercentChange;
    // True for a strict gain only; a loss, a zero and an unknown figure all give false. The layout
    // therefore needs the separate non-zero key to tell no change from a loss.
    todaysInvestmentChangeGain = todaysInvestmentGain && todaysInvestmentGain->sign() > 0;
    recentInvestmentGain = change.recentAmountChange;
    recentInvestmentPercentGain = change.recentPercentChange;
    recentInvestmentChangeGain = recentInvestmentGain && recentInvestmentGain->sign() > 0;
    noteMissingPairs(QStringLiteral("investment"), change.missingCurrencyPairs);
    changed({QStringLiteral("todaysInvestmentGain"), QStringLiteral("todaysInvestmentPercentGain"),
             QStringLiteral("todaysInvestmentChangeGain"), QStringLiteral("todaysGainIsNonZero"), QStringLiteral("recentInvestmentGain"),
             QStringLiteral("recentInvestmentPercentGain"), QStringLiteral("recentInvestmentChangeGain"),
             QStringLiteral("recentGainIsNonZero")});
    emit resultsPublished(QStringLiteral("investment"));
}

// ---- Charts ----

ORVOverviewSummaryChartInputs ORVOverviewSummaryViewController::chartInputs() const
{
    // Collects by value what the chart answers need, so those answers are computed from their
    // arguments and do not reach into the page. Screen, print and click handling go through the
    // same inputs and so agree with one another.
    ORVOverviewSummaryChartInputs inputs;
    inputs.barItems = barItems;
    inputs.incomeExpenseBarChartItems = incomeExpenseBarChartItems;
    inputs.expectedLineGraphItems = expectedLineGraphItems;
    inputs.actualLineGraphItems = actualLineGraphItems;
    if (m_accountingContext) { // the refresh set the budget month
        inputs.budgetStartDate = budgetStartDate;
        inputs.budgetEndDate = budgetEndDate;
    }
    inputs.calendar = m_calendar;
    inputs.fiscalBoundaryDay = m_fiscalBoundaryDay;
    inputs.amountFormatter = m_amountFormatter;
    // Read at each call, so a chart repainted later works with the current time and not with that
    // of the last refresh.
    inputs.now = now();
    return inputs;
}

void ORVOverviewSummaryViewController::addChartViews(const std::optional<PrimitiveTable>& primitives, qint64 environment)
{
    if (!primitives)
        return;
    // The layout's primitives are found by identifier. One that is absent or is not a placeholder
    // fails the cast and is skipped, so a layout may leave out any of the charts.
    for (const QString& id : {ORVOverviewSummaryNetWorthChartIdentifier, ORVOverviewSummaryIncomeSpendingChartIdentifier,
                              ORVOverviewSummaryBudgetGraphIdentifier})
        if (const auto placeholder =
                std::dynamic_pointer_cast<ORVMLayoutPlaceholderPrimitive>(orv::objectFromVariant(primitives->value(id))))
            configureChartPlaceholder(*placeholder, environment);
}

void ORVOverviewSummaryViewController::primitivesDidLoad(const std::optional<PrimitiveTable>& primitives)
{
    ORVLayoutViewController::primitivesDidLoad(primitives);
    // The environment number tells the two uses apart from here on: 0 is the screen and 1 is
    // print.
    addChartViews(primitives, 0);
}

void ORVOverviewSummaryViewController::primitivesDidLoadForPrint(const std::optional<PrimitiveTable>& primitives)
{
    ORVLayoutViewController::primitivesDidLoadForPrint(primitives);
    addChartViews(primitives, 1);
}

// Puts a chart into its placeholder, or wires up the one already there. It runs again each time
// the page appears, so every step must give the same result when repeated; that is why the view is
// made only when missing, while the sources and settings are simply set again.
void ORVOverviewSummaryViewController::configureChartPlaceholder(ORVMLayoutPlaceholderPrimitive& placeholder, qint64 environment)
{
    const QString id = placeholder.identifier();
    const bool screen = environment == 0;
    if (id == ORVOverviewSummaryNetWorthChartIdentifier || id == ORVOverviewSummaryIncomeSpendingChartIdentifier) {
        auto* chart = qobject_cast<ORVBarChartView*>(placeholder.view());
        if (!chart) {
            chart = new ORVBarChartView;
            chart->setIdentifier(id);
            placeholder.setView(chart);
        }
        chart->setDataSource(m_chartSource);
        chart->setDelegate(m_chartSource);
        // A printed chart has nobody to click or hover over it, so mouse handling is for the
        // screen alone.
        chart->setRespondsToMouseEvents(screen);
        if (id == ORVOverviewSummaryNetWorthChartIdentifier) {
            chart->setLimitDynamicBarWidthResizing(true);
            // Only the screen's chart is remembered. If a print chart took this place, later
            // results would repaint the printed one and leave the page showing old bars.
            if (screen)
                m_barChartView = chart;
        } else {
            chart->setLimitDynamicBarWidthResizing(false);
            chart->setDrawYAxis(false);
            chart->setXAxisLineWidth(1.0);
            chart->setXAxisLabelsPosition(1);
            chart->setBarInterspaceWidth(4.0);
            // A year without income or spending says so instead of leaving the chart's band blank.
            chart->setEmptyMessage(QCoreApplication::translate("ORVOverviewSummary", "No income or spending in the past year"));
            if (screen)
                m_incomeSpendingChartView = chart;
        }
    } else if (id == ORVOverviewSummaryBudgetGraphIdentifier) {
        auto* graph = qobject_cast<ORVBudgetComparisonLineGraphView*>(placeholder.view());
        if (!graph) {
            graph = new ORVBudgetComparisonLineGraphView;
            placeholder.setView(graph);
        }
        graph->setDisplayMode(1);
        graph->setDataSource(m_chartSource);
        if (screen)
            m_budgetLineGraphView = graph;
    }
}

// Undoes the wiring but leaves the chart in its placeholder, where configureChartPlaceholder finds
// and reuses it when the page comes back.
void ORVOverviewSummaryViewController::deconfigureChartPlaceholder(ORVMLayoutPlaceholderPrimitive& placeholder, qint64 environment)
{
    QWidget* view = placeholder.view();
    if (auto* chart = qobject_cast<ORVBarChartView*>(view)) {
        // A reference to the member, not a copy, so that the assignment further down clears the
        // page's own pointer for the chart in question.
        QPointer<ORVBarChartView>& held =
            chart->identifier() == ORVOverviewSummaryNetWorthChartIdentifier ? m_barChartView : m_incomeSpendingChartView;
        // A screen chart that is not the remembered one was replaced or already let go, so neither
        // it nor the pointer to its successor is touched.
        if (environment == 0 && chart != held)
            return;
        // The connection is cut only if it is still this page's, so a source that someone else has
        // set in the meantime survives.
        if (chart->dataSource() == m_chartSource)
            chart->setDataSource(nullptr);
        if (chart->delegate() == m_chartSource)
            chart->setDelegate(nullptr);
        // With the pointer cleared, results that arrive while the page is away are stored without
        // a repaint, and the snapshot leaves out its charts line.
        if (environment == 0)
            held = nullptr;
    } else if (auto* graph = qobject_cast<ORVBudgetComparisonLineGraphView*>(view)) {
        if (environment == 0 && graph != m_budgetLineGraphView)
            return;
        if (graph->dataSource() == m_chartSource)
            graph->setDataSource(nullptr);
        if (environment == 0)
            m_budgetLineGraphView = nullptr;
    }
}

// Runs the action on the screen layout's chart placeholders. Before the layout has loaded there is
// no root and nothing happens. The placeholder belongs to the layout, so an action should not keep
// the reference.
void ORVOverviewSummaryViewController::chartPlaceholdersDo(const std::function<void(ORVMLayoutPlaceholderPrimitive&)>& action)
{
    const auto root = heldRootPrimitive();
    if (!root)
        return;
    for (const QString& id : {ORVOverviewSummaryNetWorthChartIdentifier, ORVOverviewSummaryIncomeSpendingChartIdentifier,
                              ORVOverviewSummaryBudgetGraphIdentifier})
        if (auto* placeholder = dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(root->primitiveWithIdentifier(id)))
            action(*placeholder);
}

void ORVOverviewSummaryViewController::viewDidDisappear()
{
    ORVLayoutViewController::viewDidDisappear();
    // The screen's charts ask nothing while the page is away.
    chartPlaceholdersDo([this](ORVMLayoutPlaceholderPrimitive& placeholder) { deconfigureChartPlaceholder(placeholder, 0); });
}

// A null chart is normal here, since the page forgets its charts while it is away. update() only
// schedules the painting, so several results arriving together cost one repaint.
void ORVOverviewSummaryViewController::redisplay(QWidget* chart)
{
    if (chart)
        chart->update();
}

void ORVOverviewSummaryViewController::openReportForBar(ORVOverviewSummaryBarChart chart, qint64 group)
{
    // The clicked group is resolved against the same inputs the chart draws from. When the answers
    // have no report for that bar the click does nothing.
    const auto report = ORVOverviewSummaryChartAnswers::reportForClickedBarGroup(chartInputs(), chart, group, reportSources());
    if (report)
        navigateTo(ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(report));
}

// ---- Choices ----

QString ORVOverviewSummaryViewController::remindersIntervalDescription() const
{
    return ORVOverviewSummaryChoices::intervalDescription(remindersRecurrenceRule);
}

QString ORVOverviewSummaryViewController::investmentIntervalDescription() const
{
    return ORVOverviewSummaryChoices::intervalDescription(investmentRecurrenceRule);
}

QString ORVOverviewSummaryViewController::tagsIntervalDescription() const
{
    return ORVOverviewSummaryChoices::tagsIntervalDescription(tagsRecurrenceRule);
}

void ORVOverviewSummaryViewController::addActions()
{
    // Adapts an action's sender to the widget its popover stands at. A sender that is not a widget
    // arrives as null, and the handlers then close what is open without showing anything new.
    const auto anchored = [this](const QString& action, std::function<void(QWidget*)> handler) {
        addAction(action, [handler](QObject* sender) { handler(qobject_cast<QWidget*>(sender)); });
    };
    anchored(ORVDashboardsActions::configureUpcomingReminders, [this](QWidget* anchor) { showPeriodPicker(Period::Reminders, anchor); });
    anchored(ORVDashboardsActions::configureInvestments, [this](QWidget* anchor) { showPeriodPicker(Period::Investments, anchor); });
    anchored(ORVDashboardsActions::configureTags, [this](QWidget* anchor) { showPeriodPicker(Period::Tags, anchor); });
    anchored(ORVDashboardsActions::chooseBudget, [this](QWidget* anchor) { showBudgetChooser(anchor); });
    addAction(
        ORVDashboardsActions::configureSummary,
        [this](QObject* sender) {
            // Sent from a menu (no button to stand under), the popover stands under the bar's item,
            // or at the top of the page while the bar does not show it.
            QWidget* anchor = qobject_cast<QWidget*>(sender);
            if (!anchor && m_configureSummaryBarItem && m_configureSummaryBarItem->view() && m_configureSummaryBarItem->view()->isVisible())
                anchor = m_configureSummaryBarItem->view();
            configureSummary(anchor ? anchor : layoutRootView());
        },
        [](const ORVMValidationItem&) { return ORVOverviewSummaryConfigurationViewController::panesAvailable(); });
    // Gets the row behind a clicked layout button. Any other sender gives an invalid QVariant, on
    // which showTagDetails does nothing while showReminderDetails opens the template settings with
    // nothing selected.
    const auto represented = [](QObject* sender) {
        const auto* button = dynamic_cast<ORVMLayoutButtonWidget*>(sender);
        return button && button->button ? button->button->representedObject() : QVariant();
    };
    addAction(ORVDashboardsActions::showReminderDetails,
              [this, represented](QObject* sender) { showReminderDetails(represented(sender)); });
    addAction(ORVDashboardsActions::showTagDetails, [this, represented](QObject* sender) { showTagDetails(represented(sender)); });
    addAction(ORVDashboardsActions::showTagReportDetails, [this](QObject*) { showTagReportDetails(); });
    addAction(ORVDashboardsActions::showIncomeAndSpendingDetails, [this](QObject*) { showIncomeAndSpendingDetails(); });
    addAction(ORVDashboardsActions::showMonthSpendingDetails, [this](QObject*) { showMonthSpendingDetails(); });
    addAction(ORVDashboardsActions::showMonthIncomeDetails, [this](QObject*) { showMonthSpendingDetails(); });
    addAction(ORVDashboardsActions::showPortfolio, [this](QObject*) { showPortfolio(); });
    addAction(ORVDashboardsActions::showBudget, [this](QObject*) { showBudget(); });
}

// Returns the member itself by reference, so callers can close, clear and replace the popover of a
// period without repeating this choice. Tags leaves the switch and uses the final return, which
// also gives the function a result on every path.
QPointer<ORVMPopover>& ORVOverviewSummaryViewController::periodPopoverField(Period period)
{
    switch (period) {
    case Period::Reminders:
        return m_remindersPopover;
    case Period::Investments:
        return m_investmentPopover;
    case Period::Tags:
        break;
    }
    return m_tagsPopover;
}

ORVMPopover* ORVOverviewSummaryViewController::periodPopover(Period period) const
{
    // The cast lets a const reader share the switch above; it only reads the pointer and changes
    // nothing.
    return const_cast<ORVOverviewSummaryViewController*>(this)->periodPopoverField(period);
}

ORVMPopover* ORVOverviewSummaryViewController::showPicker(const QStringList& titles, const QString& title, QWidget* anchor,
                                                          qint64 currentRow, std::function<void(qint64)> chosen)
{
    return ORVReportItemsPickerViewController::showInPopover(this, anchor, titles, title, Qt::RightEdge, 180, currentRow,
                                                             std::move(chosen));
}

void ORVOverviewSummaryViewController::showPeriodPicker(Period period, QWidget* anchor)
{
    QPointer<ORVMPopover>& held = periodPopoverField(period);
    // An open picker is closed before a new one is made, so pressing the button again does not
    // stack two. The pointer is cleared at once because the closed popover may not be deleted yet
    // and would still look present.
    if (held)
        held->close();
    held = nullptr;
    // Checked after the closing, so a call without an anchor still dismisses the open picker.
    if (!anchor)
        return;
    const std::optional<ORVFDateRecurrenceRule>& current = period == Period::Reminders ? remindersRecurrenceRule
        : period == Period::Investments                                                ? investmentRecurrenceRule
                                                                                       : tagsRecurrenceRule;
    held =
        showPicker(ORVOverviewSummaryChoices::periodTitles(), QCoreApplication::translate("ORVOverviewSummary", "Timeframe"), anchor,
                   ORVOverviewSummaryChoices::periodIndexForRule(current), [this, period](qint64 index) { choosePeriod(period, index); });
}

// The picker's answer: it closes the popover, takes the rule into the page, and stores it. The
// following refresh recalculates with it, and fills in the monthly rule if the chosen row yields
// none.
void ORVOverviewSummaryViewController::choosePeriod(Period period, qint64 index)
{
    const std::optional<ORVFDateRecurrenceRule> rule = ORVOverviewSummaryChoices::ruleForPeriodIndex(index);
    QPointer<ORVMPopover>& held = periodPopoverField(period);
    if (held)
        held->close();
    held = nullptr;
    switch (period) {
    case Period::Reminders:
        remindersRecurrenceRule = rule;
        break;
    case Period::Investments:
        investmentRecurrenceRule = rule;
        break;
    case Period::Tags:
        tagsRecurrenceRule = rule;
        break;
    }
    // The page's texts change right away from the rule just set, without waiting for the write and
    // the recalculation.
    changed({QStringLiteral("remindersIntervalDescription"), QStringLiteral("tagsIntervalDescription"),
             QStringLiteral("investmentIntervalDescription")});
    // storeChoice calls this before it returns, and the rule is captured by value, so what is
    // written is the choice as it was made here.
    storeChoice([this, period, rule](orv::Error* error) {
        return ORVOverviewSummarySettingsWriter(calculationEnvironment()).writePeriod(period, rule, error);
    });
}

void ORVOverviewSummaryViewController::showBudgetChooser(QWidget* anchor)
{
    if (m_chooseBudgetPopover)
        m_chooseBudgetPopover->close();
    m_chooseBudgetPopover = nullptr;
    if (!anchor || m_budgets.isEmpty())
        return;
    QStringList names;
    // Stays -1 when the shown budget is not in the list, so that no row is passed as the current
    // one.
    qint64 shown = -1;
    for (const ORVOverviewSummaryBudgetChoice& budget : std::as_const(m_budgets)) {
        // The count of names before this one is added is the row it will get: for the third budget
        // two names are in the list, so its row is 2.
        if (budget.uniqueID == budgetID)
            shown = names.size();
        names.append(budget.name);
    }
    m_chooseBudgetPopover = showPicker(names, QCoreApplication::translate("ORVOverviewSummary", "Budget"), anchor, shown,
                                       [this](qint64 index) { chooseBudgetAtIndex(index); });
}

void ORVOverviewSummaryViewController::chooseBudgetAtIndex(qint64 index)
{
    // The chooser's rows follow the order of m_budgets, so the row is used directly as the index.
    // One outside the list keeps the present budget. The name is not set here; the refresh looks
    // it up from the ID.
    if (index >= 0 && index < m_budgets.size())
        budgetID = m_budgets.at(index).uniqueID;
    if (m_chooseBudgetPopover)
        m_chooseBudgetPopover->close();
    m_chooseBudgetPopover = nullptr;
    const QString chosen = budgetID;
    storeChoice([this, chosen](orv::Error* error) {
        return ORVOverviewSummarySettingsWriter(calculationEnvironment()).writeSelectedBudgetID(chosen, error);
    });
}

// The common end of every choice: write, report a failure, refresh. The writer signals failure by
// returning false and may leave the error empty, in which case a general message is shown so that
// the failure does not pass in silence.
void ORVOverviewSummaryViewController::storeChoice(const std::function<bool(orv::Error*)>& write)
{
    orv::Error error;
    if (!write(&error))
        presentError(error.isNull() ? orv::Error::make(
                         orv::NSCocoaErrorDomain, 4,
                         QCoreApplication::translate("ORVOverviewSummary", "The overview's settings could not be saved."))
                                    : error);
    // Also reached after a failed write, so the page goes back to reading what is really stored.
    setNeedsRefreshDataForViewIncludeChildren(false, true);
}

void ORVOverviewSummaryViewController::presentError(const orv::Error& error)
{
    // Without this check a call with an empty error would put up an alert that says nothing.
    if (error.isNull())
        return;
    // Before the view is loaded there is no window to attach to, and view() is not asked for one;
    // the alert is then presented without a window.
    ORVMSheetPresenter::shared().presentAlert(isViewLoaded() ? view()->window() : nullptr, ORVMAlert::forError(error), {});
}

// ---- The accounts popover ----

ORVDisplayableItemBarItem* ORVOverviewSummaryViewController::configureSummaryBarItem()
{
    // Made once and reused, since addActions also looks to this item for a place to put the
    // popover. Its enabled state is settled here, when it is made, whereas the action's validation
    // asks again each time.
    if (!m_configureSummaryBarItem) {
        m_configureSummaryBarItem = ORVDisplayableItemBarItem::buttonBarItemWithTitle(
            QCoreApplication::translate("ORVOverviewSummary", "Configure"), QIcon(), this, ORVDashboardsActions::configureSummary, this);
        // Off while the report editors lend no panes.
        const bool available = ORVOverviewSummaryConfigurationViewController::panesAvailable();
        if (QWidget* button = m_configureSummaryBarItem->view())
            button->setEnabled(available);
        for (QAction* item : m_configureSummaryBarItem->menuItems())
            item->setEnabled(available);
    }
    return m_configureSummaryBarItem;
}

QList<ORVDisplayableItemBarItem*> ORVOverviewSummaryViewController::trailingBarItems() const
{
    // Empty until the first appearance has made the items; viewWillAppear then tells the bar to
    // ask again.
    return m_trailingBarItems.value_or(QList<ORVDisplayableItemBarItem*>());
}

void ORVOverviewSummaryViewController::configureSummary(QWidget* anchor)
{
    if (!anchor || !ORVOverviewSummaryConfigurationViewController::panesAvailable())
        return;
    // The popover gets a context of its own, separate from the one the page reads with, and the
    // settings to edit are taken from that context. Without one there is nothing to edit and no
    // popover opens.
    const auto context = ORVOverviewSummaryChoices::makeConfigurationContext(calculationEnvironment());
    if (!context)
        return;
    const std::shared_ptr<ORVOverviewSummarySettings> settings = ORVOverviewSummaryChoices::overviewSettings(*context);
    // One configuration popover at a time: an earlier one is closed, and whatever was unsaved in
    // it goes with it.
    if (m_summaryConfigurationPopover && m_summaryConfigurationPopover->popover())
        m_summaryConfigurationPopover->popover()->close();
    auto* configuration = new ORVOverviewSummaryConfigurationViewController(context, settings);
    configuration->setDelegate(this);
    auto* popover = new ORVMPopoverViewController(configuration, this);
    configuration->setParent(popover);
    // The popover controller lets its content controller go when deleted (with this page, say,
    // while it is shown): the configuration goes with it.
    connect(popover, &QObject::destroyed, configuration, &QObject::deleteLater);
    m_summaryConfigurationPopover = popover;
    // The rectangle has to be in the host's coordinates. For a button at 300, 8 sized 90 by 24,
    // its geometry in the parent is 300, 8, 90, 24; a widget with no parent is its own host, and
    // the same button would then give 0, 0, 90, 24.
    QWidget* host = anchor->parentWidget() ? anchor->parentWidget() : anchor;
    const QRect rect = anchor->parentWidget() ? anchor->geometry() : anchor->rect();
    // Below the bar's button.
    if (ORVMPopover* shown = popover->presentRelativeToRect(rect, host, Qt::BottomEdge)) {
        shown->setBehavior(ORVMPopover::Behavior::SemiTransient);
        // The popover's controllers, its context and panes go with it (the popover controller lets its
        // content controller go, so both are deleted).
        connect(shown, &ORVMPopover::willClose, popover, &QObject::deleteLater);
        // Deletion is deferred because the popover is still closing when this signal comes and its
        // controllers may yet be in use further up the call stack.
        connect(shown, &ORVMPopover::willClose, configuration, &QObject::deleteLater);
    } else {
        // Nothing was shown, so no willClose will ever come to clean up; both controllers are
        // released here instead.
        popover->deleteLater();
        configuration->deleteLater();
    }
}

// The popover has put its panes' configurations into its settings copy by now, and the writing
// happens here. It goes through the page's calculation environment like the other choices, and the
// refresh that follows shows the figures for the new accounts.
void ORVOverviewSummaryViewController::summaryConfigurationViewControllerDidSave(ORVOverviewSummaryConfigurationViewController* controller)
{
    if (!controller || !controller->summarySettings())
        return;
    // Holds the settings by shared ownership through the write, so they do not depend on the
    // controller staying alive.
    const auto edited = controller->summarySettings();
    storeChoice([this, edited](orv::Error* error) {
        return ORVOverviewSummarySettingsWriter(calculationEnvironment()).writeAccountConfigurations(*edited, error);
    });
}

// ---- Links ----

ORVOverviewSummaryReportSources ORVOverviewSummaryViewController::reportSources() const
{
    // Before the first successful refresh there is no context, and the reports are then built from
    // empty sources.
    return m_accountingContext ? ORVOverviewSummaryChoices::reportSources(*m_accountingContext) : ORVOverviewSummaryReportSources();
}

void ORVOverviewSummaryViewController::navigateTo(const ORVDisplayableItem& item)
{
    // Links whose target could not be built arrive as a null item and are dropped here, so the
    // callers need no check of their own.
    if (!item.isNull())
        ORVDisplayableItemRequests::navigateForwardToDisplayableItem(ORVDisplayableItemRequests::chainFrom(this), item);
}

void ORVOverviewSummaryViewController::showIncomeAndSpendingDetails()
{
    // m_calendar is meaningful only once a refresh has set it along with the context; until then a
    // default calendar is used.
    const orv::Calendar calendar = m_accountingContext ? m_calendar : orv::Calendar();
    navigateTo(ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(
        ORVOverviewSummaryChoices::incomeAndSpendingReport(calendar, now(), reportSources())));
}

void ORVOverviewSummaryViewController::showMonthSpendingDetails()
{
    navigateTo(ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(ORVOverviewSummaryChoices::monthSpendingReport()));
}

// The section's own period goes into the report, so it opens on the same timeframe as the tag
// figures the user clicked from.
void ORVOverviewSummaryViewController::showTagReportDetails()
{
    navigateTo(ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(
        ORVOverviewSummaryChoices::tagSpendingReport(tagsRecurrenceRule, reportSources())));
}

void ORVOverviewSummaryViewController::showTagDetails(const QVariant& representedObject)
{
    // Undoes the packing of overviewPageObjects. An invalid value or an object of another type
    // casts to null, and the link then does nothing.
    const auto row = std::dynamic_pointer_cast<ORVOverviewTagSpendingSummary>(orv::objectFromVariant(representedObject));
    if (!row)
        return;
    navigateTo(ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(
        ORVOverviewSummaryChoices::tagDetailsReport(tagsRecurrenceRule, row->tagID)));
}

void ORVOverviewSummaryViewController::showReminderDetails(const QVariant& representedObject)
{
    const auto row = std::dynamic_pointer_cast<ORVOverviewSummaryUpcomingReminderSummary>(orv::objectFromVariant(representedObject));
    // A row leads to its schedule and the schedule to its template. If any step fails the ID stays
    // empty, and the template settings still open, only with no template selected, so the link
    // always leads somewhere.
    const QString templateID =
        row && m_accountingContext ? ORVOverviewSummaryChoices::templateIDForSchedule(*m_accountingContext, row->scheduleID) : QString();
    navigateTo(ORVTransactionTemplatePresenterFactory::makeDisplayableItemForTransactionTemplateSettingsWithSelectedIDs(
        templateID.isEmpty() ? std::nullopt : std::optional<QStringList>(QStringList{templateID})));
}

void ORVOverviewSummaryViewController::showPortfolio()
{
    navigateTo(ORVWatchListPresenterFactory::makeDisplayableItemForWatchListSummary());
}

void ORVOverviewSummaryViewController::showBudget()
{
    // hasBudget is bound to the same empty-ID test. The context is checked as well because the
    // budget's item is looked up in it.
    if (budgetID.isEmpty() || !m_accountingContext)
        return;
    navigateTo(ORVOverviewSummaryChoices::budgetItem(*m_accountingContext, budgetID));
}
