/*
 * Runs the account value report page, from calculation to tables, legends, charts and export. A
 * refresh starts a run that gathers the operation's callbacks in a collection and publishes copies
 * of it to the main thread, where the page's take methods store them in members. The layout then
 * reads those members by key through the owner bindings, so each change has to be followed by an
 * announcement of the keys it touches. The charts pull their values from one shared chart source
 * that reads the same members at paint time. Sorting, clicks and export work on the stored results
 * without calculating again.
 */
#include "Reports/Controllers/ORVAccountValueReportViewController.h"

#include "Reports/Charts/ORVBarChartView.h"
#include "Reports/Charts/ORVChartPlaceholders.h"
#include "Reports/Charts/ORVChartSupport.h"
#include "Reports/Charts/ORVPieChartView.h"
#include "Reports/ORVReportsActions.h"
#include "Reports/Presenters/ORVAccountValueReportExport.h"
#include "Reports/Presenters/ORVAccountValueReportPageReads.h"
#include "Reports/Presenters/ORVReportPageReads.h"
#include "Reports/Public/ORVReportAmount.h"
#include "Reports/Public/ORVReportTimelineController.h"

#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFDateIntervalFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "MacOSSupport/Assets/ORVMAssets.h"
#include "MacOSSupport/Controls/ORVMLayoutButtonPrimitives.h"
#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"

#include <QCoreApplication>
#include <QScrollArea>

// ---- One run ----

// What one refresh collects on the calculation thread, and what it hands to the page on the main
// thread while it is still the page's current run: the period texts as each pass begins, the
// tables once both passes over the accounts are over, the bar periods when the run finished.
class ORVAccountValueReportRun : public ORVReportRunCollector<ORVAccountValueReportCollection>,
                                 public ORVAccountValueReportOperationConsumer {
public:
    // Set on the main thread when the run starts; read only in the published blocks.
    QPointer<ORVAccountValueReportViewController> page;

    // Called as a pass over the accounts begins, with `comparison` telling which period it covers.
    // Nothing is collected here; the dates and the currency go straight to the page so that its
    // headings can change before any amounts arrive.
    void accountValueOperationWillProcessAccountData(ORVAccountValueReportOperation*, const std::optional<orv::Date>& startDate,
                                                     const std::optional<orv::Date>& endDate, bool comparison,
                                                     const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) override
    {
        // The arguments are captured by value because the block runs later on the main thread,
        // after this callback has returned. The page is tested inside the block, since it may be
        // destroyed in between.
        publish([this, startDate, endDate, comparison, currencyInfo] {
            if (page)
                page->takeBegin(startDate, endDate, comparison, currencyInfo);
        });
    }
    // Gathers one account for the pass named by `comparison`. The date argument is left unnamed
    // because the collection has no use for it.
    void accountValueOperationProcessAccount(ORVAccountValueReportOperation*, const QString& accountID, const QString& name,
                                             const orv::Decimal& cashAmount, const std::optional<orv::Decimal>& marketValue,
                                             quint64 accountClass, bool asset, bool supportsSecurities, const std::optional<orv::Date>&,
                                             bool comparison) override
    {
        // This block captures by reference, so it relies on being run before the callback returns.
        // A block that is kept for later has to capture copies, as the published ones do.
        collect([&](ORVAccountValueReportCollection& collection) {
            collection.processAccount(accountID, name, cashAmount, marketValue, accountClass, asset, supportsSecurities, comparison);
        });
    }
    void accountValueOperationMissingExchangeRates(ORVAccountValueReportOperation*, const QString&, const QString&,
                                                   const QStringList& missingCurrencyPairs, bool) override
    {
        collect([&](ORVAccountValueReportCollection& collection) { collection.processMissingExchangeRates(missingCurrencyPairs); });
    }
    void accountValueOperationDidProcessAccountData(ORVAccountValueReportOperation*, bool processed) override
    {
        // An unprocessed pass publishes nothing, so the page keeps the tables it already shows
        // instead of replacing them with partial ones.
        if (!processed)
            return;
        // The collection is copied here, when the block is made, not when it runs. The bar periods
        // collected afterwards therefore cannot alter what the page receives as its account data.
        publish([this, accounts = collected()] {
            if (page)
                page->takeAccountData(accounts);
        });
    }
    void accountValueOperationProcessBarPeriod(ORVAccountValueReportOperation*, const orv::Decimal& cashAsset,
                                               const orv::Decimal& realEstateAsset, const orv::Decimal& cashLiability,
                                               const orv::Decimal& securityAsset, const orv::Decimal& securityLiability,
                                               const orv::Date& forDate, const orv::Date& toDate, bool comparison) override
    {
        // The item is filled by position: first the two dates, then the cash, real estate, cash
        // liability, security asset and security liability amounts. All five amounts have the same
        // type, so a swapped pair would compile and show up only as wrong bars.
        const ORVAccountValueReportTimelineItem item{forDate,       toDate,        cashAsset,        realEstateAsset,
                                                     cashLiability, securityAsset, securityLiability};
        collect([&](ORVAccountValueReportCollection& collection) { collection.processBarPeriod(item, comparison); });
    }
    void accountValueOperationDidFinishProcessing(ORVAccountValueReportOperation*, bool finished) override
    {
        // Bars are published only by a run that finished, so the chart does not get a timeline
        // that stops halfway.
        if (!finished)
            return;
        // One copy supplies both lists, so the main and the comparison bars come from the same
        // state of the collection.
        const ORVAccountValueReportCollection bars = collected();
        publish([this, main = bars.timelineItems(), comparison = bars.comparisonTimelineItems()] {
            if (page)
                page->takeBarPeriods(main, comparison);
        });
    }
};

// ---- The charts' data source and delegate ----

// The answers of both charts, screen and print, over what the page shows.
class ORVAccountValueReportChartSource : public ORVBarChartViewDataSource,
                                         public ORVBarChartViewDelegate,
                                         public ORVPieChartViewDataSource {
public:
    // Created in the page's own initialiser list, so the constructor may only store the pointer;
    // the page's members are not all built yet.
    explicit ORVAccountValueReportChartSource(ORVAccountValueReportViewController* page) : m_page(page) {}

    // ---- Bars ----
    qint64 numberOfBarGroups(ORVBarChartView*) override { return data().numberOfBarGroups(); }
    qint64 numberOfBarsPerBarGroup(ORVBarChartView*) override { return data().numberOfBarsPerGroup(); }
    qint64 numberOfSectionsForBar(ORVBarChartView*, qint64) override { return ORVAccountValueReportChartData::sectionCount; }
    double valueForBarGroup(ORVBarChartView*, qint64 group, qint64 bar, qint64 section) override
    {
        // Chart indexes are 64-bit while the chart data takes int, hence the casts here and in the
        // methods below.
        return data().valueForBar(int(group), int(bar), int(section));
    }
    QColor colorForBarGroup(ORVBarChartView*, qint64, qint64 bar, qint64 section) override
    {
        // The section chooses the hue and the bar only the opacity, so the main and comparison
        // bars of a group share their colours and differ in strength. A colour name that is not
        // registered falls back to gray.
        QColor color = orvchart::namedColor(ORVAccountValueReportChartData::colorNameForSection(int(section)), QColor(Qt::gray));
        color.setAlphaF(float(data().alphaForBar(int(bar))));
        return color;
    }
    QString xAxisLabelForBarGroup(ORVBarChartView*, qint64 group) override
    {
        // The label needs the fiscal boundary, which is set when a refresh has made a run, and a
        // period for the group. Without either the axis stays unlabelled; the range test also
        // keeps `at` from being called with a bad index.
        if (!m_page || !m_page->fiscalBoundary() || group < 0 || group >= m_page->timelineItems().size())
            return {};
        const auto& item = m_page->timelineItems().at(group);
        return ORVReportTimelineController::barChartXAxisLabel(item.startDate, item.endDate, barFrequency(), m_page->shownCalendar(),
                                                               *m_page->fiscalBoundary());
    }
    int barKindForBarGroup(ORVBarChartView*, qint64, qint64, qint64) override { return 0; }
    bool displayNetValueLine(ORVBarChartView*) override { return true; }
    std::optional<QString> tooltipForBarGroup(ORVBarChartView*, qint64 group, qint64 bar, qint64) override
    {
        // The section is ignored, so every section of a bar shows the same tooltip, which speaks
        // for the whole bar.
        return data().tooltipForBar(int(group), int(bar));
    }
    void didClickBarGroup(ORVBarChartView*, qint64 group, qint64 bar, qint64) override
    {
        // A bar without a timeline item behind it leads nowhere, and the click is dropped.
        const auto item = data().itemForBar(int(group), int(bar));
        if (item && m_page)
            m_page->navigateToBarChartItem(*item);
    }

    // ---- Slices: assets inside, liabilities around them ----
    bool showOuterRing(ORVPieChartView*) override { return true; }
    qint64 numberOfItems(ORVPieChartView*, bool innerRing) override { return ring(innerRing).size(); }
    double valueForItem(ORVPieChartView*, qint64 item, bool innerRing) override
    {
        const auto& items = ring(innerRing);
        // An index outside the ring counts as 0, which adds nothing to the ring's total and gives
        // the item no share of the pie.
        return item >= 0 && item < items.size() ? items.at(item).amount.toDouble() : 0;
    }
    QColor colorForItemIndexes(ORVPieChartView*, const QList<qint64>& indexes, bool innerRing) override
    {
        const auto& items = ring(innerRing);
        // A slice takes the colour of its last item. A merged slice standing for items 5, 6 and 7
        // is drawn in the colour of item 7, while a slice of its own has just one item to ask. An
        // empty list becomes -1 and ends up gray.
        const qint64 last = indexes.isEmpty() ? -1 : indexes.last();
        return last >= 0 && last < items.size() ? orvchart::namedColor(items.at(last).colorName, QColor(Qt::gray)) : QColor(Qt::gray);
    }
    QString labelForItemIndexes(ORVPieChartView*, const QList<qint64>& indexes, bool innerRing) override
    {
        const auto& items = ring(innerRing);
        // The same choice as for the colour, so the name and the colour of a merged slice belong
        // to the same item.
        const qint64 last = indexes.isEmpty() ? -1 : indexes.last();
        return last >= 0 && last < items.size() ? items.at(last).name : QString();
    }
    bool handlesSliceClicks() const override { return true; }
    void didClickSlice(ORVPieChartView*, qint64, const QList<qint64>& items, bool innerRing) override
    {
        // The numbers are positions in the ring's item list, not account identifiers. The page has
        // to look them up in the list of the same ring.
        if (m_page)
            m_page->navigateToPieSlice(innerRing, QList<int>(items.begin(), items.end()));
    }
    std::optional<QString> toolTipForSlice(ORVPieChartView* view, qint64 slice, bool innerRing) override
    {
        // A merged slice stands for every item it merges.
        const QList<qint64> items = view ? view->slicesItemIndexes(innerRing).value(slice, {slice}) : QList<qint64>{slice};
        // The entry for merged items exists even when nothing was merged. With three slices of
        // their own, keys 0 to 2 hold one item each and key 3 may hold an empty list, which gets
        // no tooltip. A slice number without any entry falls back to the item of the same number.
        if (items.isEmpty())
            return std::nullopt;
        return data().tooltipForSlice(ring(innerRing), QList<int>(items.begin(), items.end()));
    }

private:
    const ORVAccountValueReportChartData& data() const
    {
        // The method returns a reference, so the answer for a destroyed page has to be an object
        // that outlives the call. The static empty data makes the chart see no groups and no bars
        // to draw.
        static const ORVAccountValueReportChartData none;
        return m_page ? m_page->chartData() : none;
    }
    const QList<ORVAccountValueReportPieChartItem>& ring(bool innerRing) const
    {
        static const QList<ORVAccountValueReportPieChartItem> none;
        if (!m_page)
            return none;
        // The one place that ties rings to lists: assets are inside, liabilities outside. Counts,
        // values, colours, tooltips and the page's slice navigation all depend on this same
        // pairing.
        return innerRing ? m_page->tables().pieChartAssets : m_page->tables().pieChartLiabilities;
    }
    qint64 barFrequency() const
    {
        // Read from the report definition at each call, so the axis labels follow the definition
        // in use. With no page or no recurrence rule the bars are labelled as months.
        const auto rule = m_page ? ORVReportTimelineController::barRecurrenceRule(m_page->reportDefinition()) : std::nullopt;
        return rule ? rule->frequency() : qint64(orv::CalendarUnitMonth);
    }

    // The page owns this source, so an owning pointer back would keep neither from being the first
    // to go. QPointer turns null when the page is destroyed, and the methods above then give empty
    // answers.
    QPointer<ORVAccountValueReportViewController> m_page;
};

namespace {

// The context string has to stay equal to the one the translations are filed under. With another
// context the lookup finds nothing and Qt returns the source text.
QString accountValuePageText(const char* text)
{
    return QCoreApplication::translate("ORVAccountValueReportViewController", text);
}

// These two names join three places: the placeholder looked up in the layout, the identifier of
// the chart put into it, and the test in configurePrimitive and deconfigurePrimitive.
const QString accountValueBarGraphID = QStringLiteral("bar-graph");
const QString accountValuePieGraphID = QStringLiteral("pie-graph");
constexpr double accountValueBarInterspaceWidth = 6.0;
// The narrowest the page lays out: the pie legend's three columns at their least (150 each with
// gaps of 12, as the layout's "legend-columns" gives them) inside the page's insets of 16 and 20.
// Narrower, the page scrolls sideways rather than drawing the legend past its edge.
constexpr double accountValueMinimumWidth = 3 * 150 + 2 * 12 + 16 + 20;

// The tables by the names the layout and the actions use.
struct AccountValuePageTable {
    ORVAccountValueReportViewController::Table table;
    const char* name; // "cashAssets"
    // A pointer, not a copy: the table holds just the address while static objects are being
    // initialised, and the string itself is read later, when a page is constructed. The result
    // does not depend on which source file is initialised first.
    const QString* action; // its header's sort command
    // Compared with the sort's key to find out whether this column is the sorted one, so it has to
    // match the key the sort uses for the column.
    const char* amountKey; // the amount column's sort key
    const char* comparisonKey;
    // The end of the layout's flag keys. For the cash assets it makes
    // "cashAssetsSortedByCashAmount" and "cashAssetsSortedByComparisonCashAmount".
    const char* amountFlag; // "CashAmount" or "SecuritiesValue"
};

// The entries have to stand in the order of the Table enumeration, because accountValuePageTable
// uses the enumerator's number as the index. A new table needs an entry here at its own position,
// and a case in the two switches below.
const AccountValuePageTable accountValuePageTables[] = {
    {ORVAccountValueReportViewController::Table::CashAssets, "cashAssets", &ORVReportsActions::toggleSortCashAssets, "cashAmount",
     "comparisonCashAmount", "CashAmount"},
    {ORVAccountValueReportViewController::Table::CashLiabilities, "cashLiabilities", &ORVReportsActions::toggleSortCashLiabilities,
     "cashAmount", "comparisonCashAmount", "CashAmount"},
    {ORVAccountValueReportViewController::Table::SecurityAssets, "securityAssets", &ORVReportsActions::toggleSortSecurityAssets,
     "securitiesValue", "comparisonSecuritiesValue", "SecuritiesValue"},
    {ORVAccountValueReportViewController::Table::SecurityLiabilities, "securityLiabilities",
     &ORVReportsActions::toggleSortSecurityLiabilities, "securitiesValue", "comparisonSecuritiesValue", "SecuritiesValue"},
};

const AccountValuePageTable& accountValuePageTable(ORVAccountValueReportViewController::Table table)
{
    return accountValuePageTables[int(table)];
}

// Returns a reference into `sorts`, so toggleSort can assign through it and the new order is kept
// for later refreshes.
ORVAccountValueReportSort& accountValuePageSort(ORVAccountValueReportSorts& sorts, ORVAccountValueReportViewController::Table table)
{
    switch (table) {
    case ORVAccountValueReportViewController::Table::CashAssets:
        return sorts.cashAssets;
    case ORVAccountValueReportViewController::Table::CashLiabilities:
        return sorts.cashLiabilities;
    case ORVAccountValueReportViewController::Table::SecurityAssets:
        return sorts.securityAssets;
    case ORVAccountValueReportViewController::Table::SecurityLiabilities:
        // The last enumerator leaves the switch and is answered by the final return, which gives
        // the function a result on every path. Without a default label the compiler can still warn
        // when an enumerator has no case.
        break;
    }
    return sorts.securityLiabilities;
}

// The rows of one table (Tables is ORVAccountValueReportTables, const or not).
template <typename Tables>
auto& accountValuePageRows(Tables& tables, ORVAccountValueReportViewController::Table table)
{
    // The constness of `tables` carries over to the result: accounts() gets a const list to copy,
    // while toggleSort gets a list it can replace.
    switch (table) {
    case ORVAccountValueReportViewController::Table::CashAssets:
        return tables.cashAssetAccounts;
    case ORVAccountValueReportViewController::Table::CashLiabilities:
        return tables.cashLiabilityAccounts;
    case ORVAccountValueReportViewController::Table::SecurityAssets:
        return tables.securityAssetAccounts;
    case ORVAccountValueReportViewController::Table::SecurityLiabilities:
        break;
    }
    return tables.securityLiabilityAccounts;
}

QString accountValuePercent(double share)
{
    // One formatter for every page: percent style with exactly two fraction digits.
    static const orv::NumberFormatter formatter = [] {
        // This block runs once, at the first call, and the finished formatter is const from then
        // on. The share passed in is a fraction of one, so 0.125 stands for 12.50 percent.
        orv::NumberFormatter made;
        made.setNumberStyle(orv::NumberFormatter::Style::Percent);
        made.setMinimumFractionDigits(2);
        made.setMaximumFractionDigits(2);
        return made;
    }();
    return formatter.stringFromNumber(share);
}

} // namespace

// ---- The page ----

ORVAccountValueReportViewController::ORVAccountValueReportViewController(QObject* parent)
    : ORVReportViewController(parent), m_chartSource(std::make_shared<ORVAccountValueReportChartSource>(this))
{
    // The colours are registered before any chart exists, so the first paint already finds them by
    // name.
    registerColors();
    for (const AccountValuePageTable& entry : accountValuePageTables) {
        // A copy for the action below, which runs long after the loop has ended.
        const Table table = entry.table;
        // There is one action per table, not per column. The header buttons of a table share it,
        // and the identifier of the button pressed says which column to sort by.
        addAction(*entry.action, [this, table](QObject* sender) {
            // The cast gives null for a null sender as well as for a sender of another class, and
            // such calls do nothing.
            const auto* button = dynamic_cast<ORVMLayoutButtonWidget*>(sender);
            if (button && button->button)
                toggleSort(table, button->button->identifier());
        });
    }
    addAction(ORVReportsActions::showSourceAccount, [this](QObject* sender) {
        const auto* button = dynamic_cast<ORVMLayoutButtonWidget*>(sender);
        // The account comes from the object the button represents, under the "accountID" key that
        // tableRows also writes into each row. If the key is absent the text is empty, and
        // showSourceAccount returns without doing anything.
        if (button && button->button)
            showSourceAccount(orv::valueForKey(button->button->representedObject(), QStringLiteral("accountID")).toString());
    });
}

ORVAccountValueReportViewController::~ORVAccountValueReportViewController()
{
    // Results may still be on their way from the calculation thread. Once its run is retired the
    // page has no current run, so nothing more is to be delivered to it.
    m_currentRun.retire();
}

void ORVAccountValueReportViewController::registerColors()
{
    // The pie palettes are the chart colour table's; registering it again keeps any colour named.
    orvchart::registerChartColors();
}

// ---- Layout ----

void ORVAccountValueReportViewController::addChartViews(const std::optional<PrimitiveTable>& primitives, bool keep)
{
    // No table of primitives means there is no layout to put charts into.
    if (!primitives)
        return;
    // Gives null both for a missing name and for a primitive that is not a placeholder, so a
    // layout may leave out either chart and the other is still added.
    const auto placeholder = [&primitives](const QString& id) {
        return std::dynamic_pointer_cast<ORVMLayoutPlaceholderPrimitive>(orv::objectFromVariant(primitives->value(id)));
    };
    if (const auto bars = placeholder(accountValueBarGraphID)) {
        // The widget is created without a parent and handed to the placeholder a few lines below,
        // which gives it its place in the page.
        auto* chart = new ORVBarChartView;
        chart->setIdentifier(accountValueBarGraphID);
        chart->setDataSource(m_chartSource);
        // One object plays both parts: it answers the chart's questions and receives its clicks.
        chart->setDelegate(m_chartSource);
        chart->setBarInterspaceWidth(accountValueBarInterspaceWidth);
        chart->setSpreadsBarGroups(true); // a quarter's three months use the whole width
        // `keep` is true for the charts on screen and false for the print copy, which has no
        // pointer to respond to.
        chart->setRespondsToMouseEvents(keep);
        bars->setView(chart);
        // Only the screen chart is remembered. If the print copy replaced it here, redisplayCharts
        // would update the wrong widget and the page on screen would keep its old bars.
        if (keep)
            m_barChartView = chart;
    }
    if (const auto pie = placeholder(accountValuePieGraphID)) {
        auto* chart = new ORVPieChartView;
        chart->setIdentifier(accountValuePieGraphID);
        // The pie view holds its data source weakly. It is the page's m_chartSource that keeps the
        // object alive, so a source created just for this call would be gone at once.
        chart->setDataSource(m_chartSource);
        // The titles have to agree with the source's choice of rings, where the inner ring holds
        // the assets and the outer one the liabilities.
        chart->setInnerPieGraphTitle(accountValuePageText("Assets"));
        chart->setOuterPieGraphTitle(accountValuePageText("Liabilities"));
        chart->setLabelFontSize(12);
        pie->setView(chart);
        if (keep)
            m_pieChartView = chart;
    }
}

void ORVAccountValueReportViewController::viewDidLoad()
{
    // The base class goes first, since the lines below use the view and the layout root that
    // loading provides.
    ORVReportViewController::viewDidLoad();
    // The width comes to 450 + 24 + 36 = 510. In a window 400 wide the content stays at 510, and
    // the scroll bar allowed below makes the rest reachable.
    if (layoutRootView())
        layoutRootView()->setMinimumLayoutWidth(accountValueMinimumWidth);
    if (auto* area = qobject_cast<QScrollArea*>(view()))
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void ORVAccountValueReportViewController::primitivesDidLoad(const std::optional<PrimitiveTable>& primitives)
{
    // The charts are placed before the base class handles the primitives, so it finds the
    // placeholders already filled.
    addChartViews(primitives, true);
    ORVReportViewController::primitivesDidLoad(primitives);
}

void ORVAccountValueReportViewController::primitivesDidLoadForPrint(const std::optional<PrimitiveTable>& primitives)
{
    // The print copy draws charts of its own over the same answers.
    addChartViews(primitives, false);
    ORVReportViewController::primitivesDidLoadForPrint(primitives);
}

void ORVAccountValueReportViewController::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    // Chart placeholders are recognised by type and then by identifier. Every primitive goes on to
    // the base class as well, whether or not it was one of the charts.
    if (auto* placeholder = dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(primitive)) {
        // The screen chart and the source are both passed along with the environment, so the
        // helper has what it needs to tell the page's own chart from one made for another
        // environment.
        if (placeholder->identifier() == accountValuePieGraphID)
            orvConfigurePieChartPlaceholder(*placeholder, environment, m_pieChartView, m_chartSource);
        else if (placeholder->identifier() == accountValueBarGraphID)
            orvConfigureBarChartPlaceholder(*placeholder, environment, m_barChartView, m_chartSource, m_chartSource);
    }
    ORVReportViewController::configurePrimitive(primitive, environment);
}

void ORVAccountValueReportViewController::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    // The counterpart of configurePrimitive. The identifiers tested in the two have to stay the
    // same, or a chart would be configured and not undone.
    if (auto* placeholder = dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(primitive)) {
        if (placeholder->identifier() == accountValuePieGraphID)
            orvDeconfigurePieChartPlaceholder(*placeholder, environment, m_pieChartView, m_chartSource);
        else if (placeholder->identifier() == accountValueBarGraphID)
            orvDeconfigureBarChartPlaceholder(*placeholder, environment, m_barChartView, m_chartSource);
    }
    ORVReportViewController::deconfigurePrimitive(primitive, environment);
}

// ---- Refresh ----

void ORVAccountValueReportViewController::refreshDataForReportRootConfiguration(const ORVCAccountingReportDefinitionRef& definition)
{
    // Calculations of the previous definition are cancelled first, so they do not go on working
    // for results nobody will show.
    cancelAllCalculationOperationsIncludeChildren(false);
    setReportTitle(ORVReportPageReads::reportName(definition));
    // Starting a run makes it the current one. Blocks still waiting from the run before it are no
    // longer delivered, so old amounts cannot overwrite new ones.
    const auto run = m_currentRun.start();
    // Set before the operation is added at the end, because the published blocks read this pointer
    // and do nothing while it is null.
    run->page = this;
    // The operation gets only a weak reference to the run, so the page's m_currentRun has to keep
    // the run alive after this method returns.
    const auto started = ORVAccountValueReportPageReads::makeRun(definition, mainQueueAccountingContext(),
                                                                 std::weak_ptr<ORVAccountValueReportOperationConsumer>(run));
    // With nothing to calculate only the title has changed; the amounts, the calendar and the
    // fiscal boundary keep their values.
    if (!started)
        return;
    m_calculateComparisonAmounts = started->calculateComparisonAmounts;
    // The calendar is fixed for the whole run. Date texts and bar labels use this copy, so they
    // agree with one another until the next refresh.
    m_calendar = calendar();
    m_fiscalBoundary = started->fiscalBoundary;
    updateChartData();
    ownerValuesDidChange({QStringLiteral("calculateComparisonAmounts")});
    // Added last: from here on results can arrive, and the take methods rely on the members set
    // above.
    addCalculationOperation(started->operation, {});
}

// The layout's keys of one table (its rows, whether it shows, its column titles and sort flags).
static QStringList accountValuePageTableKeys(const AccountValuePageTable& entry)
{
    // These names have to match, letter for letter, those that insertTableBindings builds. A key
    // bound there but missing here would still give the right value when asked, yet the layout
    // would not be told to ask again.
    const QString name = QString::fromLatin1(entry.name);
    const QString amountFlag = QString::fromLatin1(entry.amountFlag);
    return {name,
            name + QStringLiteral("Shown"),
            name + QStringLiteral("NameHeader"),
            name + QStringLiteral("AmountHeader"),
            name + QStringLiteral("ComparisonHeader"),
            name + QStringLiteral("SortedByName"),
            name + QStringLiteral("SortedByComparison") + amountFlag,
            name + QStringLiteral("SortedBy") + amountFlag,
            name + QStringLiteral("SortedAscending")};
}

void ORVAccountValueReportViewController::takeBegin(const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate,
                                                    bool comparison, const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency)
{
    // The base class keeps the dates of both periods, and `comparison` decides which pair this
    // call replaces. It has to come before the announcement below, because the layout reads the
    // dates when it is told they changed.
    takeReportPeriod(startDate, endDate, comparison);
    m_currency = currency;
    // The tooltips and amounts of the bars use the currency, so the copy held for the charts is
    // renewed as well.
    updateChartData();
    QStringList keys = {QStringLiteral("comparisonStartDate"),     QStringLiteral("comparisonEndDate"),
                        QStringLiteral("dateRangeString"),         QStringLiteral("shortComparisonDateRangeString"),
                        QStringLiteral("comparisonPeriodText"),    QStringLiteral("displayEndDate"),
                        QStringLiteral("displayComparisonEndDate")};
    // The table keys are included because the headers of the amount columns show the end dates of
    // the two periods.
    for (const AccountValuePageTable& entry : accountValuePageTables)
        keys << accountValuePageTableKeys(entry);
    ownerValuesDidChange(keys);
}

void ORVAccountValueReportViewController::takeAccountData(const ORVAccountValueReportCollection& collected)
{
    // The sorts belong to the page, not to the run, so the order the user chose survives a
    // refresh.
    m_tables = collected.tables(m_sorts);
    QStringList keys = {QStringLiteral("legendAssets1"), QStringLiteral("legendAssets2"), QStringLiteral("pieChartLiabilities"),
                        QStringLiteral("hasSecurities"), QStringLiteral("hasAccounts"),   QStringLiteral("totalsFootnote")};
    for (const QString& total : {QStringLiteral("totalCashAssets"), QStringLiteral("totalCashLiabilities"),
                                 QStringLiteral("totalSecurityAssets"), QStringLiteral("totalSecurityLiabilities"),
                                 QStringLiteral("totalAssets"), QStringLiteral("totalLiabilities"), QStringLiteral("netAmount")}) {
        keys << total + QStringLiteral("Text");
        // Builds the key of the comparison total by raising the first letter: "totalCashAssets"
        // gives "comparisonTotalCashAssetsText" beside the plain "totalCashAssetsText". Both have
        // to match the names in ownerBindings.
        keys << QStringLiteral("comparison") + total.at(0).toUpper() + total.mid(1) + QStringLiteral("Text");
    }
    for (const AccountValuePageTable& entry : accountValuePageTables)
        keys << accountValuePageTableKeys(entry);
    ownerValuesDidChange(keys);
    // The pie has no copy of its data to renew. It reads m_tables through the source when it
    // paints, so asking for a repaint is enough.
    redisplayCharts();
    // Emitted last, so a receiver finds the tables stored and the layout already told.
    emit accountDataPublished();
}

void ORVAccountValueReportViewController::takeBarPeriods(const QList<ORVAccountValueReportTimelineItem>& items,
                                                         const QList<ORVAccountValueReportTimelineItem>& comparisonItems)
{
    // The order matters: the lists are stored, then copied into the chart data, then the repaint
    // is requested. No layout keys are announced, since the bar periods reach the screen through
    // the chart alone.
    m_timelineItems = items;
    m_comparisonTimelineItems = comparisonItems;
    updateChartData();
    redisplayCharts();
    emit barPeriodsPublished();
}

void ORVAccountValueReportViewController::redisplayCharts()
{
    // Null as long as the layout has provided no placeholder for the chart. update() only
    // schedules a paint, and Qt merges several requests into one, so calling this repeatedly costs
    // little.
    if (m_barChartView)
        m_barChartView->update();
    if (m_pieChartView)
        m_pieChartView->update();
}

void ORVAccountValueReportViewController::updateChartData()
{
    // Kept between publications: the charts ask for every bar and section at each paint.
    m_chartData.timelineItems = m_timelineItems;
    // The chart data is a copy, so each method that changes one of these members has to call
    // updateChartData afterwards. The refresh, takeBegin and takeBarPeriods do so. The lists share
    // their storage with the members until one side is modified, which keeps the copy cheap.
    m_chartData.comparisonTimelineItems = m_comparisonTimelineItems;
    m_chartData.calculateComparisonAmounts = m_calculateComparisonAmounts;
    m_chartData.currency = m_currency;
    m_chartData.calendar = m_calendar;
}

// ---- Texts ----

QString ORVAccountValueReportViewController::intervalText(const std::optional<orv::Date>& start, const std::optional<orv::Date>& end,
                                                          bool compact)
{
    // A range needs both ends. While either is unknown the text is empty, not half a range.
    if (!start || !end)
        return {};
    ORVFDateIntervalFormatter formatter;
    formatter.setDateStyle(orv::DateIntervalFormatter::Style::Short);
    formatter.setTimeStyle(orv::DateIntervalFormatter::Style::None);
    // Before the first run there is no calendar stored, and the page's present one is used.
    formatter.setCalendar(m_calendar.value_or(calendar()));
    // The end is the first moment after the period. A quarter from 1 January to 1 April has to
    // read as ending on 31 March, so the end date itself is kept out of the text.
    formatter.setIncludeEndDateInRange(false);
    formatter.setUseCompactFormat(compact);
    return formatter.stringFromDate(start, end);
}

QString ORVAccountValueReportViewController::dateRangeString()
{
    return intervalText(startDate(), endDate(), false);
}

QString ORVAccountValueReportViewController::shortComparisonDateRangeString()
{
    // The compact form sets this text apart from dateRangeString, which uses the full form for the
    // main period.
    return intervalText(comparisonStartDate(), comparisonEndDate(), true);
}

QString ORVAccountValueReportViewController::lastMomentText(const std::optional<orv::Date>& end)
{
    if (!end)
        return {};
    const orv::Calendar shown = m_calendar.value_or(calendar());
    ORVFDateFormatter formatter;
    formatter.setCalendar(shown);
    formatter.setDateStyle(orv::DateFormatter::Style::Short);
    // One minute is taken off because the end is exclusive: 1 April 00:00 becomes 31 March 23:59,
    // and the date shown is 31 March. If the calendar cannot do the step, the end itself is shown.
    return formatter.stringFromDate(shown.dateByAddingUnit(orv::CalendarUnitMinute, -1, *end).value_or(*end));
}

QString ORVAccountValueReportViewController::displayEndDate()
{
    return lastMomentText(endDate());
}

QString ORVAccountValueReportViewController::displayComparisonEndDate()
{
    return lastMomentText(comparisonEndDate());
}

QString ORVAccountValueReportViewController::textForAmount(const std::optional<orv::Decimal>& amount) const
{
    // The currency is that of the pass begun last, so all amounts on the page are written alike.
    // An amount that is absent is passed on as such, and amountText decides on its wording.
    return ORVReportPageReads::amountText(amount, m_currency);
}

QVariant ORVAccountValueReportViewController::tableRows(Table table) const
{
    // Decides which pair of amounts of a summary is shown. The row keys are the same for all four
    // tables, so the layout can use the same row design for each of them.
    const bool cash = table == Table::CashAssets || table == Table::CashLiabilities;
    QVariantList rows;
    // The accounts are already in the order of the table's sort, and the rows simply follow it.
    for (const auto& summary : accounts(table)) {
        QVariantMap row;
        row.insert(QStringLiteral("name"), summary.name);
        row.insert(QStringLiteral("accountID"), summary.accountID);
        row.insert(QStringLiteral("amountText"), textForAmount(cash ? summary.cashAmount : summary.securitiesValue));
        row.insert(QStringLiteral("comparisonAmountText"),
                   textForAmount(cash ? summary.comparisonCashAmount : summary.comparisonSecuritiesValue));
        rows.append(row);
    }
    return rows;
}

// The keys of each account table, by the table's name ("cashAssets", "cashAssetsShown",
// "cashAssetsNameHeader", "cashAssetsSortedByCashAmount", ...).
void ORVAccountValueReportViewController::insertTableBindings(ORVCLayoutOwnerBindings<ORVAccountValueReportViewController>& bindings)
{
    using Page = ORVAccountValueReportViewController;
    // The const_cast is needed because accountValuePageSort takes the sorts as non-const. Nothing
    // is written through it: the lambda hands the sort back as a const reference.
    const auto sortOf = [](const Page& page, Table table) -> const ORVAccountValueReportSort& {
        return accountValuePageSort(const_cast<Page&>(page).m_sorts, table);
    };
    // Column titles: the sorted column shows its direction.
    const auto header = [](const QString& title, const ORVAccountValueReportSort& sort, const QString& columnKey) {
        // Only the column whose key is the sort's key gets an arrow, so "Account" reads "Account
        // ▲" when sorted ascending by name and stays plain when another column is sorted.
        return sort.key != columnKey ? title : QString(title + (sort.ascending ? QStringLiteral(" ▲") : QStringLiteral(" ▼")));
    };
    for (const AccountValuePageTable& entry : accountValuePageTables) {
        const QString name = QString::fromLatin1(entry.name);
        // The bindings are kept for the life of the program, so the lambdas capture the table and
        // the keys by value and receive the page as an argument.
        const Table table = entry.table;
        const QString amountKey = QLatin1String(entry.amountKey);
        const QString comparisonKey = QLatin1String(entry.comparisonKey);
        bindings.insert(name, [table](const Page& page) { return page.tableRows(table); });
        // Lets the layout hide a table that has no accounts.
        bindings.insert(name + QStringLiteral("Shown"), [table](const Page& page) { return !page.accounts(table).isEmpty(); });
        bindings.insert(name + QStringLiteral("NameHeader"), [table, sortOf, header](const Page& page) {
            return header(accountValuePageText("Account"), sortOf(page, table), ORVAccountValueReportKeys::name);
        });
        bindings.insert(name + QStringLiteral("AmountHeader"), [table, amountKey, sortOf, header](const Page& page) {
            // The title of the amount column is the last day of the period. It is worked out when
            // the layout asks, which is why takeBegin announces the table keys again.
            return header(const_cast<Page&>(page).displayEndDate(), sortOf(page, table), amountKey);
        });
        bindings.insert(name + QStringLiteral("ComparisonHeader"), [table, comparisonKey, sortOf, header](const Page& page) {
            return header(const_cast<Page&>(page).displayComparisonEndDate(), sortOf(page, table), comparisonKey);
        });
        bindings.insert(name + QStringLiteral("SortedByName"),
                        [table, sortOf](const Page& page) { return sortOf(page, table).key == ORVAccountValueReportKeys::name; });
        // True while the table is sorted by its comparison amount. For a table, at most one of its
        // three SortedBy flags holds at a time, as the sort has a single key.
        bindings.insert(name + QStringLiteral("SortedByComparison") + QLatin1String(entry.amountFlag),
                        [table, comparisonKey, sortOf](const Page& page) { return sortOf(page, table).key == comparisonKey; });
        bindings.insert(name + QStringLiteral("SortedBy") + QLatin1String(entry.amountFlag),
                        [table, amountKey, sortOf](const Page& page) { return sortOf(page, table).key == amountKey; });
        // Gives the direction alone; which column it applies to has to be read from the SortedBy
        // flags.
        bindings.insert(name + QStringLiteral("SortedAscending"),
                        [table, sortOf](const Page& page) { return sortOf(page, table).ascending; });
    }
}

// A legend's rows: each item's name, colour, amount and percent; none for no items.
QVariant ORVAccountValueReportViewController::legendRows(const QList<ORVAccountValueReportPieChartItem>& items) const
{
    // An empty legend is a null value, not an empty list, so the layout can tell that there is
    // nothing to show.
    if (items.isEmpty())
        return {};
    QVariantList rows;
    for (const auto& item : items) {
        QVariantMap row;
        row.insert(QStringLiteral("name"), item.name);
        // The same lookup and the same gray fallback as in the chart source, so the symbol of an
        // item matches its slice when the item has one of its own.
        row.insert(QStringLiteral("color"), orvchart::namedColor(item.colorName, QColor(Qt::gray)));
        row.insert(QStringLiteral("amountText"), textForAmount(item.amount));
        row.insert(QStringLiteral("percentText"), accountValuePercent(item.fractionalAmount));
        rows.append(row);
    }
    return rows;
}

const ORVCLayoutOwnerBindings<ORVAccountValueReportViewController>& ORVAccountValueReportViewController::ownerBindings()
{
    using Page = ORVAccountValueReportViewController;
    // Built once, at the first use, and shared by all pages of this class. The lambdas therefore
    // must not capture a page; they work on the one passed to them.
    static const ORVCLayoutOwnerBindings<Page> bindings = [] {
        // Turns an empty text into a null value, so a date that is not known yet counts as absent.
        const auto nullable = [](const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); };
        ORVCLayoutOwnerBindings<Page> made{
            ORVReportViewController::ownerBindings(),
            {
                {QStringLiteral("calculateComparisonAmounts"), [](const Page& page) { return page.m_calculateComparisonAmounts; }},
                {QStringLiteral("displayEndDate"),
                 [nullable](const Page& page) { return nullable(const_cast<Page&>(page).displayEndDate()); }},
                {QStringLiteral("displayComparisonEndDate"),
                 [nullable](const Page& page) { return nullable(const_cast<Page&>(page).displayComparisonEndDate()); }},
                {QStringLiteral("hasSecurities"),
                 [](const Page& page) {
                     // One account in either securities table is enough, so a report with only
                     // security liabilities still counts as having securities.
                     return !page.m_tables.securityAssetAccounts.isEmpty() || !page.m_tables.securityLiabilityAccounts.isEmpty();
                 }},
                // The accounts left out for want of a rate, named under the totals.
                {QStringLiteral("totalsFootnote"),
                 [](const Page& page) {
                     // The amount object is made only for its wording: it is given the missing
                     // currency pairs and asked for the reason. With no pairs missing the footnote
                     // is empty.
                     ORVReportAmount leftOut;
                     leftOut.missingCurrencyPairs = page.m_tables.missingCurrencyPairs;
                     return page.m_tables.missingCurrencyPairs.isEmpty() ? QString() : leftOut.unavailableReason();
                 }},
                {QStringLiteral("hasAccounts"),
                 [](const Page& page) {
                     return !page.m_tables.cashAssetAccounts.isEmpty() || !page.m_tables.cashLiabilityAccounts.isEmpty();
                 }},
                // Legends: the asset items in two columns (the second holds one more for an odd
                // count), then the liability items.
                {QStringLiteral("legendAssets1"),
                 [](const Page& page) {
                     // The two columns are halves of the same list, so five assets give two rows
                     // here and three in the second column.
                     return page.legendRows(ORVAccountValueReportCollection::legendHalves(page.m_tables.pieChartAssets).first);
                 }},
                {QStringLiteral("legendAssets2"),
                 [](const Page& page) {
                     return page.legendRows(ORVAccountValueReportCollection::legendHalves(page.m_tables.pieChartAssets).second);
                 }},
                {QStringLiteral("pieChartLiabilities"),
                 [](const Page& page) { return page.legendRows(page.m_tables.pieChartLiabilities); }},
                {QStringLiteral("totalCashAssetsText"), [](const Page& page) { return page.textForAmount(page.m_tables.totalCashAssets); }},
                {QStringLiteral("totalCashLiabilitiesText"),
                 [](const Page& page) { return page.textForAmount(page.m_tables.totalCashLiabilities); }},
                {QStringLiteral("totalSecurityAssetsText"),
                 [](const Page& page) { return page.textForAmount(page.m_tables.totalSecurityAssets); }},
                {QStringLiteral("totalSecurityLiabilitiesText"),
                 [](const Page& page) { return page.textForAmount(page.m_tables.totalSecurityLiabilities); }},
                {QStringLiteral("totalAssetsText"), [](const Page& page) { return page.textForAmount(page.m_tables.totalAssets); }},
                {QStringLiteral("totalLiabilitiesText"),
                 [](const Page& page) { return page.textForAmount(page.m_tables.totalLiabilities); }},
                {QStringLiteral("netAmountText"), [](const Page& page) { return page.textForAmount(page.m_tables.netAmount); }},
                {QStringLiteral("comparisonTotalCashAssetsText"),
                 [](const Page& page) { return page.textForAmount(page.m_tables.comparisonTotalCashAssets); }},
                {QStringLiteral("comparisonTotalCashLiabilitiesText"),
                 [](const Page& page) { return page.textForAmount(page.m_tables.comparisonTotalCashLiabilities); }},
                {QStringLiteral("comparisonTotalSecurityAssetsText"),
                 [](const Page& page) { return page.textForAmount(page.m_tables.comparisonTotalSecurityAssets); }},
                {QStringLiteral("comparisonTotalSecurityLiabilitiesText"),
                 [](const Page& page) { return page.textForAmount(page.m_tables.comparisonTotalSecurityLiabilities); }},
                {QStringLiteral("comparisonTotalAssetsText"),
                 [](const Page& page) { return page.textForAmount(page.m_tables.comparisonTotalAssets); }},
                {QStringLiteral("comparisonTotalLiabilitiesText"),
                 [](const Page& page) { return page.textForAmount(page.m_tables.comparisonTotalLiabilities); }},
                {QStringLiteral("comparisonNetAmountText"),
                 [](const Page& page) { return page.textForAmount(page.m_tables.comparisonNetAmount); }},
            }};
        // The keys of the four tables are added to the same set before it becomes const, so one
        // lookup serves them and the fixed keys alike.
        insertTableBindings(made);
        return made;
    }();
    return bindings;
}

QVariant ORVAccountValueReportViewController::ownerValueForKey(const QString& key) const
{
    // The single way in for the layout: the lookup covers the base class's keys as well as the
    // page's own.
    return ownerBindings().value(*this, key);
}

// ---- Sorting ----

QList<ORVAccountValueReportSourceAccountSummary> ORVAccountValueReportViewController::accounts(Table table) const
{
    // Returned by value, so a caller that is going through the list is not disturbed when a later
    // sort replaces the page's own rows.
    return accountValuePageRows(m_tables, table);
}

void ORVAccountValueReportViewController::toggleSort(Table table, const QString& key)
{
    ORVAccountValueReportSort& sort = accountValuePageSort(m_sorts, table);
    // The new sort depends on the old one and the column pressed. Writing it through the reference
    // stores it in m_sorts, where takeAccountData finds it after the next refresh.
    sort = sort.toggled(key);
    auto& rows = accountValuePageRows(m_tables, table);
    // The rows already shown are put in the new order without another calculation. Totals, legends
    // and charts do not depend on this order and stay as they are.
    rows = ORVAccountValueReportCollection::sorted(rows, sort);
    // Only the keys of the table concerned are announced, so the layout leaves the other three
    // alone.
    ownerValuesDidChange(accountValuePageTableKeys(accountValuePageTable(table)));
}

// ---- Navigation ----

void ORVAccountValueReportViewController::showSourceAccount(const QString& accountID)
{
    const auto context = mainQueueAccountingContext();
    if (!context || accountID.isEmpty())
        return;
    // The item stands for the account's register. It is null when none can be made for this
    // account, and the page then stays where it is.
    const ORVDisplayableItem item = ORVReportPageReads::registerItemForAccount(context, accountID);
    if (item.isNull())
        return;
    // The request starts from this page and is carried out by whoever handles navigation along the
    // chain; the page does not switch views itself.
    ORVDisplayableItemRequests::navigateForwardToDisplayableItem(ORVDisplayableItemRequests::chainFrom(this), item);
}

void ORVAccountValueReportViewController::navigateToBarChartItem(const ORVAccountValueReportTimelineItem& item)
{
    // A click on a bar opens a report for the shorter period behind it. When there is no narrower
    // report to open, the beep tells the user that the click was noticed.
    const auto narrower = ORVAccountValueReportPageReads::reportForBarItem(reportDefinition(), item);
    if (!narrower) {
        ORVMBeep();
        return;
    }
    openReport(narrower);
}

void ORVAccountValueReportViewController::navigateToPieSlice(bool innerRing, const QList<int>& itemIndexes)
{
    // The indexes were counted in one ring's list, so they have to be resolved in that same list.
    // A merged slice passes several of them, and the report then covers all its items.
    openReport(ORVAccountValueReportPageReads::reportForSlice(
        reportDefinition(), innerRing ? m_tables.pieChartAssets : m_tables.pieChartLiabilities, itemIndexes));
}

// ---- Export ----

QList<ORVFileExportSections::Section> ORVAccountValueReportViewController::fileExportSections() const
{
    // Each section pairs its ID with a name to show. The ID is what comes back in
    // writeFileExportSection, so it has to be one the export code knows.
    QList<Section> sections;
    for (const QString& id : ORVAccountValueReportExport::sectionIDs())
        sections.append({id, ORVAccountValueReportExport::nameForSectionID(id)});
    return sections;
}

void ORVAccountValueReportViewController::writeFileExportSection(const QString& section, ORVFTabularDataWriter& writer) const
{
    // The methods that make the date texts are not const, while this one has to be; the cast is
    // there just to call them.
    auto* self = const_cast<ORVAccountValueReportViewController*>(this);
    ORVAccountValueReportExportValues values;
    // The export takes the stored tables as they are, so the rows are written in the order chosen
    // on the page and no calculation is started.
    values.tables = m_tables;
    values.timelineItems = m_timelineItems;
    values.calculateComparisonAmounts = m_calculateComparisonAmounts;
    values.shortDateRangeString = self->shortDateRangeString();
    values.shortComparisonDateRangeString = self->shortComparisonDateRangeString();
    values.currency = m_currency;
    ORVAccountValueReportExport::writeSection(section, values, writer);
}

// ---- Editor ----

ORVReportEditorViewController* ORVAccountValueReportViewController::makeReportEditorViewController()
{
    return makeFactoryReportEditorViewController();
}
