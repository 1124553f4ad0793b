/*
 * Runs the investment summary page from refresh to screen, print, export and drill-down. A refresh
 * starts a run, queues the account values and the cash flows, and queues the securities once the
 * cash flows have finished; the run's callbacks bring currency, period, bars, cash totals and
 * figures back to the page. The page keeps those results as its state, announces the owner keys
 * that changed and has the table width measured again. The layout reads values through the owner
 * bindings, while the charts ask two data source objects that forward to the page at each draw.
 * Grouping, sorting and expanding rearrange the results already held, without a new calculation.
 */
#include "Investments/Controllers/ORVInvestmentSummaryReportViewController.h"

#include "Investments/ORVInvestmentsActions.h"
#include "Investments/ORVInvestmentsModule.h"
#include "Investments/Presenters/ORVInvestmentSecurityDetailFormatters.h"
#include "Investments/Presenters/ORVInvestmentSummaryReportChartAnswers.h"
#include "Investments/Presenters/ORVInvestmentSummaryReportDrillDowns.h"
#include "Investments/Presenters/ORVInvestmentSummaryReportExport.h"
#include "Investments/Presenters/ORVInvestmentSummaryReportPageReads.h"
#include "Reports/Public/ORVReportAmount.h"
#include "Reports/Public/ORVReportChartViews.h"
#include "Reports/Public/ORVReportItemsPickerViewController.h"
#include "Reports/Public/ORVReportTimelineController.h"

#include "ImportExport/Public/ORVFileExportController.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "Layout/Columns/ORVCLayoutColumnGroup.h"
#include "Layout/Rows/ORVCLayoutRowPrimitive.h"
#include "MacOSSupport/Actions/ORVMCommand.h"
#include "MacOSSupport/Assets/ORVMAssets.h"
#include "MacOSSupport/Popovers/ORVMPopover.h"
#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// The page's insets beside the groups table ("main" in the layout, 16 and 20) and those of the
// panels that hold the table's rows (2 either side): what is left is the rows' width.
constexpr double summaryPageTableInsets = 16 + 20 + 2 + 2;
// The gaps between the groups table's columns: the least, where the page is narrow, and the most,
// given as soon as the page is wide enough for them.
constexpr double summaryTableLeastPadding = 3;
// This is the upper bound of the clamp in `updateTableForTextsAndWidth` and must not fall below
// the least padding, because `std::clamp` is undefined when its bounds are reversed.
constexpr double summaryTableWidestPadding = 8;
// The narrowest the page lays out before its texts are measured: the groups table's columns at
// their least (the disclosure 14, the name 56, five amounts of 62 and ROI and IRR of 46, with the
// least gaps, as the layout's "summary-columns" gives them) inside the page's insets. Once the
// texts are laid out the least width is the table's at its widest cells
// (`updateTableForTextsAndWidth`): the table fits the program's small window; narrower, the page
// scrolls sideways rather than cutting off its right-hand columns.
constexpr double summaryPageMinimumWidth = 14 + 56 + 5 * 62 + 2 * 46 + 8 * summaryTableLeastPadding + summaryPageTableInsets;
// The row of the grand totals, whose column group is the groups table's.
const QString summaryTableRowID = QStringLiteral("grand-total-row");

// The width a column group's columns take when each fit column is as wide as its widest one-column
// cell (within its least and greatest widths): fixed columns their width, percent columns their
// least width; the padding between the columns left out.
double summaryColumnsNaturalWidth(ORVCLayoutColumnGroup& group)
{
    // Offered to the cells as the available width, so that a cell answers with what its text needs
    // rather than with what its column has at the moment.
    constexpr double unbounded = 100000;
    double width = 0;
    const QList<ORVCLayoutColumnPtr>& columns = group.columns();
    for (qsizetype index = 0; index < columns.size(); ++index) {
        const ORVCLayoutColumn& column = *columns[index];
        if (column.type() == ORVCLayoutColumn::Fixed) {
            width += column.width();
            continue;
        }
        // A percent column takes its share of whatever room there is, so only its least width
        // counts as needed; measuring its texts would make a long name widen the whole page.
        if (column.type() == ORVCLayoutColumn::Percent) {
            width += column.minWidth();
            continue;
        }
        double used = 0;
        // The loop runs over its own copy of the participants, so a list that changes while cells
        // are measured can't upset the iteration. Cells spanning several columns are left out
        // because their width belongs to no single column.
        for (ORVCLayoutColumnGroupParticipant* participant : QList(group.allParticipants()))
            if (participant->reportsUsedWidths() && participant->columnGroupColumSpanForColumnAtIndex(&group, quint64(index)).length == 1)
                used = std::max(used, std::ceil(participant->columnGroupUsedWidthForColumnAtIndex(&group, quint64(index), unbounded)));
        // A bound of zero or less means no bound. The greatest width is applied last and so wins
        // over the least: a cell of 70.3 counts as 71, a least width of 62 leaves it at 71, and a
        // greatest width of 65 brings it down to 65.
        if (column.minWidth() > 0)
            used = std::max(column.minWidth(), used);
        if (column.maxWidth() > 0)
            used = std::min(used, column.maxWidth());
        width += used;
    }
    return width;
}

using Group = ORVInvestmentSummaryReportROIContainer;
using Amount = ORVInvestmentSummaryAmount;

QString summaryPageText(const char* text)
{
    // The translation context is this fixed string, not a class name, so titles looked up here
    // have to be filed under the same context.
    return QCoreApplication::translate("ORVInvestmentSummaryReport", text);
}

// A missing amount counts as zero here, so the sum alone can't tell "nothing" from "not
// convertible". `totalValue` therefore asks the two availability checks before it reads a grand
// total.
orv::Decimal summaryPageAdd(const Amount& a, const Amount& b)
{
    return a.value_or(orv::Decimal()).adding(b.value_or(orv::Decimal()));
}

// Uses the rows' own conversion, so that a total and a row's amount reach the layout in the same
// form.
QVariant summaryPageAmount(const Amount& amount)
{
    return ORVInvestmentSummaryReportRow::amountValue(amount);
}

// The keys a heading sorts by, with the flag the layout reads for each.
const QList<std::pair<QString, QString>>& summaryPageSortFlags()
{
    // This table drives both the bindings and the keys announced after a change of sort. A new
    // sortable column needs its pair here and its title in `summaryPageHeadingTitle`; without the
    // pair its flag and heading have no binding.
    static const QList<std::pair<QString, QString>> flags = {
        {QStringLiteral("sortedByName"), QStringLiteral("name")},
        {QStringLiteral("sortedByOpenValue"), QStringLiteral("openValue")},
        {QStringLiteral("sortedByInAmount"), QStringLiteral("inAmount")},
        {QStringLiteral("sortedByOutAmount"), QStringLiteral("outAmount")},
        {QStringLiteral("sortedByCloseValue"), QStringLiteral("closeValue")},
        {QStringLiteral("sortedByChangeValue"), QStringLiteral("changeValue")},
        {QStringLiteral("sortedByROI"), QStringLiteral("roi")},
        {QStringLiteral("sortedByIRR"), QStringLiteral("irr")},
    };
    return flags;
}

QString summaryPageHeadingTitle(const QString& sortKey)
{
    // The table holds source texts and the translation happens at each call, so building it once
    // does not tie the headings to the language in use at that moment.
    static const QHash<QString, const char*> titles = {
        {QStringLiteral("name"), "Name"},     {QStringLiteral("openValue"), "Open"},   {QStringLiteral("inAmount"), "In"},
        {QStringLiteral("outAmount"), "Out"}, {QStringLiteral("closeValue"), "Close"}, {QStringLiteral("changeValue"), "Change"},
        {QStringLiteral("roi"), "ROI"},       {QStringLiteral("irr"), "IRR"},
    };
    return summaryPageText(titles.value(sortKey, ""));
}

// The keys whose values change with the figures, the cash totals or both.
QStringList summaryPageFigureKeys()
{
    // The layout is told about changes by key. A new value that depends on the figures or the cash
    // has to be added here, or `announceFigures` will not report that it changed.
    QStringList keys = {QStringLiteral("accountContainers"),      QStringLiteral("typeContainers"),
                        QStringLiteral("riskContainers"),         QStringLiteral("typeContainersForChart"),
                        QStringLiteral("riskContainersForChart"), QStringLiteral("hasGroups")};
    for (const char* key : {"realizedShortGain",
                            "realizedLongGain",
                            "unrealizedShortGain",
                            "unrealizedLongGain",
                            "dividends",
                            "income",
                            "totalRealizedGain",
                            "totalUnrealizedGain",
                            "totalOtherIncome",
                            "totalSecuritiesOpen",
                            "totalSecuritiesIn",
                            "totalSecuritiesOut",
                            "totalSecuritiesClose",
                            "totalSecuritiesChange",
                            "totalCashOpen",
                            "totalCashIn",
                            "totalCashOut",
                            "totalCashClose",
                            "totalCashChange",
                            "grandTotalOpen",
                            "grandTotalIn",
                            "grandTotalOut",
                            "grandTotalClose",
                            "grandTotalChange"}) {
        // Each total goes out under two keys, matching the two bindings made for it: "dividends"
        // for the amount and "dividendsText" for the formatted text.
        keys << QString::fromLatin1(key) << QString::fromLatin1(key) + QStringLiteral("Text");
    }
    keys << QStringLiteral("totalsFootnote");
    return keys;
}

// These identifiers are matched against the layout's placeholders and are also given to the
// charts, where the type graph's identifier decides which groups a chart is answered with.
const QString summaryValueGraphID = QStringLiteral("bar-graph");
const QString summaryTypeGraphID = QStringLiteral("security-by-type-graph");
const QString summaryRiskGraphID = QStringLiteral("security-by-risk-graph");

} // namespace

// The data source of the charts by type and by risk: the page's answers, asked at every draw.
class ORVInvestmentSummaryGroupChartSource : public ORVHorizontalBarChartViewDataSource {
public:
    // One source serves the charts by type and by risk, on screen and in print. It keeps no
    // figures itself and tells the charts apart by their identifier.
    explicit ORVInvestmentSummaryGroupChartSource(ORVInvestmentSummaryReportViewController* page) : m_page(page) {}

    qint64 numberOfBars(ORVHorizontalBarChartView* view) override { return answers(view).numberOfBars(); }
    double valueForBar(ORVHorizontalBarChartView* view, qint64 bar) override { return answers(view).valueForBar(bar); }
    QColor colorForBar(ORVHorizontalBarChartView* view, qint64) override
    {
        // A colour name that the assets do not know falls back to grey, so the bar is still drawn.
        return ORVMAssets::colorNamed(answers(view).colorName()).value_or(QColor(Qt::gray));
    }
    std::optional<QString> labelForBar(ORVHorizontalBarChartView* view, qint64 bar) override { return answers(view).labelForBar(bar); }
    std::optional<QString> detailLabelForBar(ORVHorizontalBarChartView* view, qint64 bar) override
    {
        return answers(view).detailLabelForBar(bar);
    }
    std::optional<QString> toolTipForBar(ORVHorizontalBarChartView* view, qint64 bar) override { return answers(view).toolTipForBar(bar); }
    bool handlesBarClicks() const override { return true; }
    void didClickBar(ORVHorizontalBarChartView* view, qint64 bar) override
    {
        if (m_page)
            m_page->openChartGroup(!isByType(view), bar);
    }

private:
    // Every chart that is not the one by type is the one by risk.
    static bool isByType(ORVHorizontalBarChartView* view) { return view && view->identifier() == summaryTypeGraphID; }
    // The answers are built again for each question, so a chart shows the page's present figures
    // without any cache to reset. Once the page is gone they are built from an empty group list.
    ORVInvestmentSummaryReportGroupChartAnswers answers(ORVHorizontalBarChartView* view) const
    {
        const bool byRisk = !isByType(view);
        return m_page ? m_page->groupChartAnswers(byRisk) : ORVInvestmentSummaryReportGroupChartAnswers({}, nullptr, byRisk);
    }

    // Becomes null when the page is destroyed, so a chart that still asks afterwards gets empty
    // answers and a click does nothing.
    QPointer<ORVInvestmentSummaryReportViewController> m_page;
};

// The value chart's data source and delegate, screen and print: the page's answers, asked at every
// draw; a click opens the bar's days.
class ORVInvestmentSummaryValueChartSource : public ORVBarChartViewDataSource, public ORVBarChartViewDelegate {
public:
    using Answers = ORVInvestmentSummaryReportValueChartAnswers;
    explicit ORVInvestmentSummaryValueChartSource(ORVInvestmentSummaryReportViewController* page) : m_page(page) {}

    qint64 numberOfBarGroups(ORVBarChartView*) override { return answers().numberOfBarGroups(); }
    // Each group is a single bar made of stacked sections. That is why the bar index is ignored in
    // the methods below and only the group and section are passed on.
    qint64 numberOfBarsPerBarGroup(ORVBarChartView*) override { return 1; }
    qint64 numberOfSectionsForBar(ORVBarChartView*, qint64) override { return Answers::sectionCount; }
    double valueForBarGroup(ORVBarChartView*, qint64 group, qint64, qint64 section) override
    {
        return answers().valueForBar(group, section);
    }
    QColor colorForBarGroup(ORVBarChartView*, qint64, qint64, qint64 section) override
    {
        // Light grey stands in twice: for a section without a colour name and for a name the
        // assets can't resolve.
        const QString name = Answers::colorNameForSection(section);
        const QColor lightGrey(Qt::lightGray);
        return name.isEmpty() ? lightGrey : ORVMAssets::colorNamed(name).value_or(lightGrey);
    }
    QString xAxisLabelForBarGroup(ORVBarChartView*, qint64 group) override { return answers().xAxisLabelForBarGroup(group); }
    int barKindForBarGroup(ORVBarChartView*, qint64, qint64, qint64) override { return 0; }
    std::optional<QString> tooltipForBarGroup(ORVBarChartView*, qint64 group, qint64, qint64) override
    {
        return answers().tooltipForBarGroup(group);
    }
    std::optional<QSet<qint64>> indicesForBackgroundSectionsBreaks(ORVBarChartView*) override
    {
        return answers().indicesForBackgroundSectionsBreaks();
    }
    std::optional<QSet<qint64>> indicesForXLabelsBackgrounds(ORVBarChartView*) override { return answers().indicesForXLabelsBackgrounds(); }
    QString labelForBackgroundSectionIndex(ORVBarChartView*, qint64 index) override
    {
        return answers().labelForBackgroundSectionIndex(index);
    }
    void didClickBarGroup(ORVBarChartView*, qint64 group, qint64, qint64) override
    {
        if (m_page)
            m_page->openBarGroup(group);
    }

private:
    // Returns a reference into the page's cache, which is replaced whenever the page resets it.
    // The methods here use it within one call and don't keep it.
    const Answers& answers() const
    {
        // Static because a reference to it is returned; a local object would be gone by the time
        // the caller reads it.
        static const Answers none({}, {});
        return m_page ? m_page->valueChartAnswers() : none;
    }

    QPointer<ORVInvestmentSummaryReportViewController> m_page;
};

ORVInvestmentSummaryReportViewController::ORVInvestmentSummaryReportViewController(QObject* parent)
    : ORVReportViewController(parent), m_groupChartSource(std::make_shared<ORVInvestmentSummaryGroupChartSource>(this)),
      m_valueChartSource(std::make_shared<ORVInvestmentSummaryValueChartSource>(this))
{
    namespace A = ORVInvestmentsActions;
    // Actions that need a row, a group or a sort key take the represented-object form of the
    // command; the others read nothing from it or only the widget it came from.
    addAction(A::changeGrouping, [this](const ORVMCommand& command) { changeGrouping(command); });
    addAction(A::toggleSecurities, [this](const ORVMRepresentedObjectCommand& command) { toggleSecurities(command); });
    addAction(A::toggleSortSecurities, [this](const ORVMRepresentedObjectCommand& command) { toggleSortSecurities(command); });
    addAction(A::showSecurityDetails, [this](const ORVMRepresentedObjectCommand& command) { showSecurityDetails(command); });
    addAction(A::showContainerDetails, [this](const ORVMRepresentedObjectCommand& command) { showContainerDetails(command); });
    addAction(A::showRealizedGains, [this](const ORVMCommand&) { openCapitalGains(); });
    // Income opens the same capital gains report as the realized gains, while the unrealized gains
    // lead to the watch list.
    addAction(A::showIncome, [this](const ORVMCommand&) { openCapitalGains(); });
    addAction(A::showUnrealizedGains, [this](const ORVMCommand&) { openWatchList(); });
}

ORVInvestmentSummaryReportViewController::~ORVInvestmentSummaryReportViewController()
{
    // Calculations still under way can share the run, so it is retired rather than simply dropped.
    // Its callbacks hold the page through a `QPointer` and test it before they touch anything.
    m_currentRun.retire();
    if (m_groupingPopover)
        m_groupingPopover->close();
}

void ORVInvestmentSummaryReportViewController::viewDidLoad()
{
    ORVReportViewController::viewDidLoad();
    if (layoutRootView()) {
        // A provisional width, 536 by the sum above (472 of columns, 24 of gaps, 40 of insets).
        // `updateTableForTextsAndWidth` replaces it once there are texts to measure.
        layoutRootView()->setMinimumLayoutWidth(summaryPageMinimumWidth);
        // The filter lets `eventFilter` see the root view being resized, which is what makes the
        // column gaps follow the window's width.
        layoutRootView()->installEventFilter(this);
    }
    if (auto* area = qobject_cast<QScrollArea*>(view()))
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A default title; a refresh replaces it when the report has a name of its own.
    setReportTitle(summaryPageText("Investments"));
    m_groupByOption = GroupByAccount;
    // Starting with one sort key means that a heading carries the direction arrow from the first
    // display on.
    m_sortDescriptors = {{QStringLiteral("name"), true}};
}

ORVReportEditorViewController* ORVInvestmentSummaryReportViewController::makeReportEditorViewController()
{
    return makeFactoryReportEditorViewController();
}

// ---- Refresh ----

void ORVInvestmentSummaryReportViewController::refreshDataForReportRootConfiguration(const ORVCAccountingReportDefinitionRef& definition)
{
    // The running calculations end; whatever they still deliver goes into the retired run.
    cancelAllCalculationOperationsIncludeChildren(false);
    // The new run has to be current, with its callbacks set, before `makeRefresh` receives it and
    // the calculations are queued. Otherwise early results would find nobody to take them.
    const auto run = m_currentRun.start();
    refreshChangeDataSetButtonTitle();
    const QPointer<ORVInvestmentSummaryReportViewController> page(this);
    // The currency is taken before the period and before any bars, because bars and groups are
    // given the page's formatter at the moment they are taken.
    run->didBeginPeriod = [page](const std::optional<orv::Date>& start, const std::optional<orv::Date>& end, const auto& currency) {
        if (!page)
            return;
        page->takeCurrency(currency);
        // The cached answers chose their axis unit from the previous start and end dates.
        // `takeCurrency` drops them only when the currency differs, so a new period has to drop
        // them itself.
        page->m_valueChartAnswers.reset();
        page->setReportPeriod(start, end);
    };
    run->didBeginSecurities = [page](bool specific, const auto& currency) {
        if (!page)
            return;
        // The range flag is known only when the securities calculation begins, so it is announced
        // here on its own instead of with the figures.
        page->m_reportOnSpecificDateRange = specific;
        page->takeCurrency(currency);
        page->ownerValuesDidChange({QStringLiteral("reportOnSpecificDateRange")});
    };
    run->didPublishBars = [page](const auto& bars) {
        if (page)
            page->takeBars(bars);
    };
    run->didPublishCash = [page](const ORVInvestmentSummaryCashTotals& cash) {
        if (page)
            page->takeCash(cash);
    };
    run->didFinish = [page](const ORVInvestmentSummaryFigures& figures) {
        if (page)
            page->takeFigures(figures);
    };
    const auto refresh = ORVInvestmentSummaryReportPageReads::makeRefresh(definition, mainQueueAccountingContext(), run);
    // The calendar is held for the length of the refresh, so that the chart's labels and the
    // period opened by a click on a bar are worked out with the same one.
    m_calendar = calendar();
    m_valueChartAnswers.reset();
    // A refresh that brings no fiscal boundary leaves the previous one in force.
    if (refresh.fiscalBoundary)
        m_fiscalBoundary = refresh.fiscalBoundary;
    if (!refresh.reportName.isEmpty())
        setReportTitle(refresh.reportName);
    // Set even when empty, unlike the title, so that a subtitle from the previous definition does
    // not stay on the page.
    setReportSubtitle(refresh.subtitle);
    // The three calculations are queued together or not at all. By this point the title and
    // subtitle are already in place, so a definition that yields no calculations still shows its
    // heading.
    if (!refresh.accountValues || !refresh.cashFlows || !refresh.securities)
        return;
    // The account values feed the bars and do not wait for the other two calculations, nor does
    // anything here wait for them.
    addCalculationOperation(refresh.accountValues, {});
    // Weak, so that the completion below does not keep a replaced run alive just to find out that
    // it was replaced.
    const std::weak_ptr<ORVInvestmentSummaryReportRun> queuedBy = run;
    const auto securities = refresh.securities;
    addCalculationOperation(refresh.cashFlows, [page, queuedBy, securities](ORVViewController*, const OperationPtr&, bool finished) {
        // A cancelled cash-flow calculation, or one of a refresh that was replaced, starts nothing.
        if (finished && page)
            page->queueSecurities(queuedBy.lock(), securities);
    });
}

// Three things stop the securities: the run no longer exists, the page has moved on to another
// run, or the run has been retired. Without these checks a late completion would add the old
// report's calculation beside that of the newer refresh.
void ORVInvestmentSummaryReportViewController::queueSecurities(const std::shared_ptr<ORVInvestmentSummaryReportRun>& run,
                                                               const std::shared_ptr<orv::Operation>& securities)
{
    if (run && run == m_currentRun.run() && run->isCurrent())
        addCalculationOperation(securities, {});
}

// Currencies are compared by pointer, so the same object announced by both the period and the
// securities costs nothing the second time. A null currency is ignored and the previous formatter
// stays. The chart answers hold a formatter of their own and are dropped when it changes.
void ORVInvestmentSummaryReportViewController::takeCurrency(const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency)
{
    if (!currency || currency == m_currencyInfo)
        return;
    m_currencyInfo = currency;
    m_currencyFormatter = ORVInvestmentSummaryReportPageReads::currencyFormatter(currency);
    m_valueChartAnswers.reset();
    ownerValuesDidChange({QStringLiteral("currencyInfo")});
}

void ORVInvestmentSummaryReportViewController::takeBars(const QList<ORVInvestmentSummaryAccountValueReportTimelineItem::Ref>& bars)
{
    m_timelineItems = bars;
    m_valueChartAnswers.reset();
    // The bars carry the formatter for their own texts, so they receive it before the layout is
    // told that there are new items.
    for (const auto& bar : bars)
        bar->currencyFormatter = m_currencyFormatter;
    ownerValuesDidChange({QStringLiteral("timelineItems")});
    // The chart exists only once the primitives have loaded, and results may arrive before that.
    if (m_barChartView)
        m_barChartView->update();
    // Emitted last, so a listener finds the items, the formatter and the chart already brought up
    // to date.
    emit barsPublished();
}

void ORVInvestmentSummaryReportViewController::takeCash(const ORVInvestmentSummaryCashTotals& cash)
{
    // Cash usually arrives before the securities, since those are queued after it. Until then the
    // grand totals add the new cash to the figures of the previous refresh, or to the initial
    // ones.
    m_cash = cash;
    announceFigures();
    emit cashPublished();
}

void ORVInvestmentSummaryReportViewController::takeFigures(const ORVInvestmentSummaryFigures& figures)
{
    m_figures = figures;
    // What is the page's: the expanded groups, the formatter, then the grouping shown and its sort.
    for (const GroupList* groups : {&m_figures.accountContainers, &m_figures.typeContainers, &m_figures.riskContainers})
        for (const auto& group : *groups) {
            // A run delivers new group objects, so the expanded state is carried over by
            // identifier. The set does not exist until the user first expands or collapses
            // something; until then all groups start closed.
            group->setShowChildren(m_expandedContainerIDs && m_expandedContainerIDs->contains(group->identifier()));
            group->currencyFormatter = m_currencyFormatter;
            for (const auto& row : group->securitySummaries())
                row->currencyFormatter = m_currencyFormatter;
        }
    // This comes before `announceFigures` because "hasGroups" is read from the list it fills; in
    // the other order the layout would first hear of the previous groups.
    showGroupsOfOption();
    announceFigures();
    // The charts take no data here. A repaint is enough, as they ask their source again while
    // drawing.
    for (ORVHorizontalBarChartView* chart : {m_byTypeBarChartView.data(), m_byRiskBarChartView.data()})
        if (chart)
            chart->update();
    emit figuresPublished();
}

void ORVInvestmentSummaryReportViewController::announceFigures()
{
    ownerValuesDidChange(summaryPageFigureKeys());
    // New figures mean new texts, and a longer amount can widen its column, so the table is
    // measured after each announcement.
    fitTableWidthToTexts();
}

void ORVInvestmentSummaryReportViewController::fitTableWidthToTexts()
{
    // Once, after the bindings have taken the texts published together (or after the resizing).
    if (m_tableWidthUpdateQueued)
        return;
    // Several announcements in a row share one measurement: the first sets the flag and queues the
    // update, and the others return early until it has run.
    m_tableWidthUpdateQueued = true;
    const QPointer<ORVInvestmentSummaryReportViewController> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        // Cleared before the work, not after it: setting the least width can resize the root view,
        // and that resize must be able to queue another pass.
        self->m_tableWidthUpdateQueued = false;
        self->updateTableForTextsAndWidth();
    });
}

void ORVInvestmentSummaryReportViewController::updateTableForTextsAndWidth()
{
    ORVMLayoutRootView* root = layoutRootView();
    const ORVCLayoutPrimitivePtr layout = heldRootPrimitive();
    if (!root || !layout)
        return;
    // Pending layout is finished first, because otherwise the cells could be measured with texts
    // or rows from before the change.
    root->updatePrimitiveLayoutIfNeeded();
    auto* row = dynamic_cast<ORVCLayoutRowPrimitive*>(layout->primitiveWithIdentifier(summaryTableRowID));
    const ORVCLayoutColumnGroupPtr group = row ? row->columnGroup() : nullptr;
    // With fewer than two columns there is no gap, and the division by the number of gaps below
    // would be a division by zero.
    if (!group || group->columnCount() < 2)
        return;
    const double gaps = double(group->columnCount() - 1);
    const double columns = summaryColumnsNaturalWidth(*group);
    // Example with nine columns, so eight gaps, that need 500 together: 500 + 24 + 40 gives 564,
    // which is more than the fixed 536 and becomes the least width. Columns needing only 400 would
    // give 464, and 536 would stay.
    const double least = std::max(summaryPageMinimumWidth, columns + gaps * summaryTableLeastPadding + summaryPageTableInsets);
    root->setMinimumLayoutWidth(least);
    // A view narrower than the least width is reckoned at that least width, since it scrolls
    // sideways, so the room never drops below what the least gaps take.
    const double room = std::max(double(root->width()), least) - summaryPageTableInsets - columns;
    // The room is shared among the gaps in whole units. With columns of 500, a view 600 wide
    // leaves 60 for eight gaps, 7.5 each, so 7; a view 700 wide leaves 160, 20 each, which is cut
    // to 8.
    group->setColumnPadding(std::clamp(std::floor(room / gaps), summaryTableLeastPadding, summaryTableWidestPadding));
    // Measuring asked every cell for its widest size; the next layout gives them their columns again.
    group->setNeedsWidthLayout();
    root->setNeedsPrimitiveLayout();
}

bool ORVInvestmentSummaryReportViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched == layoutRootView())
        fitTableWidthToTexts();
    // The resize is only observed. The event goes on to the base class, which decides whether it
    // is consumed.
    return ORVReportViewController::eventFilter(watched, event);
}

void ORVInvestmentSummaryReportViewController::showGroupsOfOption()
{
    // An option that matches none of the three groupings leaves this list empty, and the page then
    // shows no groups.
    GroupList shown;
    if (m_groupByOption == GroupByAccount)
        shown = m_figures.accountContainers;
    else if (m_groupByOption == GroupByType)
        shown = m_figures.typeContainers;
    else if (m_groupByOption == GroupByRisk)
        shown = m_figures.riskContainers;
    // The rows are sorted inside group objects that the figures refer to as well, whereas the
    // order of the groups is kept in the page's own list and leaves the lists in the figures
    // alone.
    for (const auto& group : shown)
        group->setSecuritySummaries(ORVInvestmentSummaryReportSort::sorted(group->securitySummaries(), m_sortDescriptors));
    m_roiContainers = ORVInvestmentSummaryReportSort::sorted(shown, m_sortDescriptors);
    ownerValuesDidChange({QStringLiteral("roiContainers"), QStringLiteral("hasGroups")});
    // Another grouping brings other names and amounts into the table, so its columns may need
    // other widths.
    fitTableWidthToTexts();
}

// ---- Grouping ----

void ORVInvestmentSummaryReportViewController::refreshChangeDataSetButtonTitle()
{
    // Indexed by the option, and the rows of the picker are used as options too. A further
    // grouping therefore needs the same position here and in `showGroupingPicker`, and the range
    // check below has to be widened for it.
    const char* titles[] = {"Grouped by Account", "Grouped by Type", "Grouped by Risk"};
    if (m_groupByOption < 0 || m_groupByOption > 2)
        return;
    m_changeDataSetButtonTitle = summaryPageText(titles[m_groupByOption]);
    ownerValuesDidChange({QStringLiteral("changeDataSetButtonTitle")});
}

void ORVInvestmentSummaryReportViewController::changeGrouping(const ORVMCommand& command)
{
    showGroupingPicker(command.sourceWidget());
}

void ORVInvestmentSummaryReportViewController::showGroupingPicker(QWidget* anchor)
{
    // A picker that is still open is closed first, so there is at most one. Without a widget to
    // anchor to, the call does no more than that.
    if (m_groupingPopover)
        m_groupingPopover->close();
    m_groupingPopover = nullptr;
    if (!anchor)
        return;
    const QStringList titles = {summaryPageText("Account"), summaryPageText("Type"), summaryPageText("Risk")};
    const QPointer<ORVInvestmentSummaryReportViewController> self(this);
    // Under the button: the edge of the larger y.
    m_groupingPopover = ORVReportItemsPickerViewController::showInPopover(this, anchor, titles, summaryPageText("Group By"), Qt::BottomEdge,
                                                                          200, m_groupByOption, [self](qint64 row) {
                                                                              // A negative row stands for no choice and leaves the
                                                                              // grouping as it is.
                                                                              if (row >= 0)
                                                                                  self->chooseGrouping(row);
                                                                          });
}

void ORVInvestmentSummaryReportViewController::chooseGrouping(qint64 option)
{
    m_groupByOption = option;
    // The results of all three groupings are already held, so the change shows at once and needs
    // no refresh.
    showGroupsOfOption();
    refreshChangeDataSetButtonTitle();
    ownerValuesDidChange({QStringLiteral("groupByOption")});
    if (m_groupingPopover)
        m_groupingPopover->close();
    m_groupingPopover = nullptr;
    // Stored last, after the page has changed: if writing fails, the user sees the error but keeps
    // the grouping just chosen on screen.
    if (const orv::Error error = ORVInvestmentSummaryReportPageReads::storeGroupingOption(writeAccess(), option); !error.isNull())
        presentError(error);
}

// ---- Expanding ----

void ORVInvestmentSummaryReportViewController::toggleSecurities(const ORVMRepresentedObjectCommand& command)
{
    // With the Alt key held, the click applies to the whole table instead of one group.
    const bool alt = ORVInvestmentsModule::environment().keyboardModifiers().testFlag(Qt::AltModifier);
    toggleSecuritiesOfGroup(command.representedObject, alt);
}

// Keeps the group's flag and the set of identifiers in step; the flag draws the group now, and the
// set restores it after the next refresh. The set must exist before this is called, which
// `toggleSecuritiesOfGroup` sees to.
void ORVInvestmentSummaryReportViewController::setGroupShowsChildren(Group& group, bool show)
{
    group.setShowChildren(show);
    if (show)
        m_expandedContainerIDs->insert(group.identifier());
    else
        m_expandedContainerIDs->remove(group.identifier());
}

void ORVInvestmentSummaryReportViewController::toggleSecuritiesOfGroup(const QVariant& groupValue, bool allGroups)
{
    if (!m_expandedContainerIDs)
        m_expandedContainerIDs.emplace();
    // A value that is not a group changes nothing, apart from the still empty set having been
    // created.
    const auto group = std::dynamic_pointer_cast<Group>(orv::objectFromVariant(groupValue));
    if (!group)
        return;
    // The clicked group decides for the others: if it is closed while two others are open,
    // Alt-clicking opens all of them rather than reversing each one.
    const bool show = !group->showChildren();
    setGroupShowsChildren(*group, show);
    if (allGroups)
        for (const auto& shown : std::as_const(m_roiContainers))
            setGroupShowsChildren(*shown, show);
    // Rows that appear or disappear change which cell is the widest in a column.
    fitTableWidthToTexts();
}

// ---- Sorting ----

void ORVInvestmentSummaryReportViewController::toggleSortSecurities(const ORVMRepresentedObjectCommand& command)
{
    // The sort key travels as the command's identifier, so one action serves all the headings.
    toggleSortByKey(command.identifier);
}

void ORVInvestmentSummaryReportViewController::toggleSortByKey(const QString& key)
{
    if (key.isEmpty())
        return;
    // A different key starts ascending, and a repeated click on the leading key turns its
    // direction round. From name ascending, clicking "openValue" gives openValue ascending, then
    // name; clicking it again puts openValue descending in front.
    const bool ascending = m_sortDescriptors.isEmpty() || m_sortDescriptors.first().key != key || !m_sortDescriptors.first().ascending;
    SortDescriptors descriptors = m_sortDescriptors;
    // Earlier keys stay behind the new one to settle ties, but not without limit. With five
    // present, the newest three are kept and the new one makes four, so the list never grows
    // beyond five.
    if (descriptors.size() >= 5)
        descriptors = descriptors.mid(0, 3);
    descriptors.prepend({key, ascending});
    m_sortDescriptors = descriptors;
    // The shown groups and their rows; the other groupings sort when they are shown.
    m_roiContainers = ORVInvestmentSummaryReportSort::sorted(m_roiContainers, m_sortDescriptors);
    for (const auto& group : std::as_const(m_roiContainers))
        group->setSecuritySummaries(ORVInvestmentSummaryReportSort::sorted(group->securitySummaries(), m_sortDescriptors));
    // The flags and headings of all columns are announced, not just the clicked one, because the
    // column that led before has to lose its arrow.
    QStringList changed = {QStringLiteral("roiContainers"), QStringLiteral("sortedAscending")};
    for (const auto& [flag, sortKey] : summaryPageSortFlags())
        changed << flag << sortKey + QStringLiteral("Heading");
    ownerValuesDidChange(changed);
}

// ---- Values for the layout ----

orv::Decimal ORVInvestmentSummaryReportViewController::grandTotalOpen() const
{
    // Cash plus securities: 1000 of cash and 5500 of securities open at 6500. The four totals
    // below are formed the same way, each from its own pair.
    return summaryPageAdd(m_cash.open, m_figures.totalSecuritiesOpen);
}

orv::Decimal ORVInvestmentSummaryReportViewController::grandTotalIn() const
{
    return summaryPageAdd(m_cash.in, m_figures.totalSecuritiesIn);
}

orv::Decimal ORVInvestmentSummaryReportViewController::grandTotalOut() const
{
    return summaryPageAdd(m_cash.out, m_figures.totalSecuritiesOut);
}

orv::Decimal ORVInvestmentSummaryReportViewController::grandTotalClose() const
{
    return summaryPageAdd(m_cash.close, m_figures.totalSecuritiesClose);
}

orv::Decimal ORVInvestmentSummaryReportViewController::grandTotalChange() const
{
    return summaryPageAdd(m_cash.change, m_figures.totalSecuritiesChange);
}

bool ORVInvestmentSummaryReportViewController::cashFigureUnavailable(const QString& totalKey) const
{
    // Without a missing currency pair an empty cash amount just means that there is no figure yet,
    // and it is shown as blank rather than as unavailable.
    if (m_cash.missingCurrencyPairs.isEmpty())
        return false;
    const QHash<QString, Amount> parts = {
        {QStringLiteral("Open"), m_cash.open},   {QStringLiteral("In"), m_cash.in},         {QStringLiteral("Out"), m_cash.out},
        {QStringLiteral("Close"), m_cash.close}, {QStringLiteral("Change"), m_cash.change},
    };
    for (const QString& prefix : {QStringLiteral("totalCash"), QStringLiteral("grandTotal")})
        if (totalKey.startsWith(prefix)) {
            // What follows the prefix names the cash figure: both "totalCashClose" and
            // "grandTotalClose" give "Close". The total is unavailable only if that one figure is
            // missing, so a failed closing balance does not hide the opening one.
            const QString part = totalKey.mid(prefix.size());
            return parts.contains(part) && !parts.value(part);
        }
    return false;
}

bool ORVInvestmentSummaryReportViewController::securitiesFigureUnavailable(const QString& totalKey) const
{
    const QSet<QString>& unavailable = m_figures.unavailableTotals;
    if (unavailable.isEmpty())
        return false;
    // Lists the securities figures that go into each sum. A sum added to `totalGetters` needs its
    // parts here too, or it would be shown although one of them is unavailable.
    const QHash<QString, QStringList> parts = {
        {QStringLiteral("totalRealizedGain"), {QStringLiteral("realizedShortGain"), QStringLiteral("realizedLongGain")}},
        {QStringLiteral("totalUnrealizedGain"), {QStringLiteral("unrealizedShortGain"), QStringLiteral("unrealizedLongGain")}},
        {QStringLiteral("totalOtherIncome"), {QStringLiteral("dividends"), QStringLiteral("income")}},
        {QStringLiteral("grandTotalOpen"), {QStringLiteral("totalSecuritiesOpen")}},
        {QStringLiteral("grandTotalIn"), {QStringLiteral("totalSecuritiesIn")}},
        {QStringLiteral("grandTotalOut"), {QStringLiteral("totalSecuritiesOut")}},
        {QStringLiteral("grandTotalClose"), {QStringLiteral("totalSecuritiesClose")}},
        {QStringLiteral("grandTotalChange"), {QStringLiteral("totalSecuritiesChange")}},
    };
    // A key outside the table stands for itself, so "dividends" is looked up directly, while
    // "totalOtherIncome" is unavailable as soon as either dividends or income is.
    const QStringList keys = parts.value(totalKey, {totalKey});
    return std::any_of(keys.cbegin(), keys.cend(), [&](const QString& key) { return unavailable.contains(key); });
}

QString ORVInvestmentSummaryReportViewController::totalsFootnote() const
{
    // The amount object is used only for its wording, so that the footnote explains missing pairs
    // as other report amounts do. A pair missing from both cash and securities is named once, and
    // sorting keeps the order steady between refreshes.
    ORVReportAmount unavailable;
    unavailable.missingCurrencyPairs = m_cash.missingCurrencyPairs + m_figures.missingCurrencyPairs;
    unavailable.missingCurrencyPairs.removeDuplicates();
    unavailable.missingCurrencyPairs.sort();
    return unavailable.missingCurrencyPairs.isEmpty() ? QString() : unavailable.unavailableReason();
}

const QHash<QString, std::function<ORVInvestmentSummaryReportViewController::Amount(const ORVInvestmentSummaryReportViewController&)>>&
ORVInvestmentSummaryReportViewController::totalGetters()
{
    using Page = ORVInvestmentSummaryReportViewController;
    // One table serves `totalValue` and the bindings, so a total added here gets both its keys
    // there; it also has to be listed in `summaryPageFigureKeys` to be announced. The cash getters
    // pass on the stored amount, which may be empty.
    static const QHash<QString, std::function<Amount(const Page&)>> totals = {
        {QStringLiteral("realizedShortGain"), [](const Page& page) { return Amount(page.m_figures.realizedShortGain); }},
        {QStringLiteral("realizedLongGain"), [](const Page& page) { return Amount(page.m_figures.realizedLongGain); }},
        {QStringLiteral("unrealizedShortGain"), [](const Page& page) { return Amount(page.m_figures.unrealizedShortGain); }},
        {QStringLiteral("unrealizedLongGain"), [](const Page& page) { return Amount(page.m_figures.unrealizedLongGain); }},
        {QStringLiteral("dividends"), [](const Page& page) { return Amount(page.m_figures.dividends); }},
        {QStringLiteral("income"), [](const Page& page) { return Amount(page.m_figures.income); }},
        {QStringLiteral("totalRealizedGain"),
         [](const Page& page) { return Amount(page.m_figures.realizedLongGain.adding(page.m_figures.realizedShortGain)); }},
        {QStringLiteral("totalUnrealizedGain"),
         [](const Page& page) { return Amount(page.m_figures.unrealizedLongGain.adding(page.m_figures.unrealizedShortGain)); }},
        {QStringLiteral("totalOtherIncome"),
         [](const Page& page) { return Amount(page.m_figures.dividends.adding(page.m_figures.income)); }},
        {QStringLiteral("totalSecuritiesOpen"), [](const Page& page) { return Amount(page.m_figures.totalSecuritiesOpen); }},
        {QStringLiteral("totalSecuritiesIn"), [](const Page& page) { return Amount(page.m_figures.totalSecuritiesIn); }},
        {QStringLiteral("totalSecuritiesOut"), [](const Page& page) { return Amount(page.m_figures.totalSecuritiesOut); }},
        {QStringLiteral("totalSecuritiesClose"), [](const Page& page) { return Amount(page.m_figures.totalSecuritiesClose); }},
        {QStringLiteral("totalSecuritiesChange"), [](const Page& page) { return Amount(page.m_figures.totalSecuritiesChange); }},
        {QStringLiteral("totalCashOpen"), [](const Page& page) { return page.m_cash.open; }},
        {QStringLiteral("totalCashIn"), [](const Page& page) { return page.m_cash.in; }},
        {QStringLiteral("totalCashOut"), [](const Page& page) { return page.m_cash.out; }},
        {QStringLiteral("totalCashClose"), [](const Page& page) { return page.m_cash.close; }},
        {QStringLiteral("totalCashChange"), [](const Page& page) { return page.m_cash.change; }},
        {QStringLiteral("grandTotalOpen"), [](const Page& page) { return Amount(page.grandTotalOpen()); }},
        {QStringLiteral("grandTotalIn"), [](const Page& page) { return Amount(page.grandTotalIn()); }},
        {QStringLiteral("grandTotalOut"), [](const Page& page) { return Amount(page.grandTotalOut()); }},
        {QStringLiteral("grandTotalClose"), [](const Page& page) { return Amount(page.grandTotalClose()); }},
        {QStringLiteral("grandTotalChange"), [](const Page& page) { return Amount(page.grandTotalChange()); }},
    };
    return totals;
}

QVariant ORVInvestmentSummaryReportViewController::totalValue(const QString& totalKey, bool text) const
{
    const auto total = totalGetters().value(totalKey);
    // An unknown key gives an empty value, not an error.
    if (!total)
        return {};
    // A cash figure that could not be converted, and the total it belongs to, are unavailable:
    // never a sum that leaves the account out.
    if (cashFigureUnavailable(totalKey) || securitiesFigureUnavailable(totalKey))
        return text ? QVariant(summaryPageText("Unavailable")) : QVariant();
    const Amount amount = total(*this);
    if (!text)
        return summaryPageAmount(amount);
    // An empty amount that is not marked unavailable has not been delivered, and it shows as blank
    // text.
    if (!amount)
        return QString();
    // Until a currency has been taken there is no formatter, and the plain decimal is shown
    // instead.
    return m_currencyFormatter ? m_currencyFormatter->stringFromNumber(*amount) : amount->toString();
}

const ORVCLayoutOwnerBindings<ORVInvestmentSummaryReportViewController>& ORVInvestmentSummaryReportViewController::ownerBindings()
{
    using Page = ORVInvestmentSummaryReportViewController;
    // Built once and shared by all pages of this class. The getters receive the page as an
    // argument and must not capture one, or they would go on answering for the first page that
    // asked.
    static const ORVCLayoutOwnerBindings<Page> bindings = [] {
        const auto list = [](const GroupList& groups) { return orv::variantListFromObjects(groups); };
        ORVCLayoutOwnerBindings<Page> made{
            ORVReportViewController::ownerBindings(),
            {
                {QStringLiteral("roiContainers"), [list](const Page& page) { return list(page.m_roiContainers); }},
                {QStringLiteral("accountContainers"), [list](const Page& page) { return list(page.m_figures.accountContainers); }},
                {QStringLiteral("typeContainers"), [list](const Page& page) { return list(page.m_figures.typeContainers); }},
                {QStringLiteral("riskContainers"), [list](const Page& page) { return list(page.m_figures.riskContainers); }},
                {QStringLiteral("typeContainersForChart"),
                 [list](const Page& page) { return list(page.m_figures.typeContainersForChart); }},
                {QStringLiteral("riskContainersForChart"),
                 [list](const Page& page) { return list(page.m_figures.riskContainersForChart); }},
                {QStringLiteral("timelineItems"), [](const Page& page) { return orv::variantListFromObjects(page.m_timelineItems); }},
                {QStringLiteral("totalsFootnote"), [](const Page& page) { return page.totalsFootnote(); }},
                {QStringLiteral("hasGroups"), [](const Page& page) { return !page.m_roiContainers.isEmpty(); }},
                {QStringLiteral("groupByOption"), [](const Page& page) { return page.m_groupByOption; }},
                {QStringLiteral("changeDataSetButtonTitle"), [](const Page& page) { return page.m_changeDataSetButtonTitle; }},
                {QStringLiteral("reportOnSpecificDateRange"), [](const Page& page) { return page.m_reportOnSpecificDateRange; }},
                // The gain and income links.
                {QStringLiteral("drillDownsEnabled"), [](const Page&) { return true; }},
                // This report has no comparison period.
                {QStringLiteral("calculateComparisonAmounts"), [](const Page&) { return false; }},
                {QStringLiteral("shortComparisonDateRangeString"), [](const Page&) { return QVariant(); }},
                {QStringLiteral("sortedAscending"),
                 [](const Page& page) { return !page.m_sortDescriptors.isEmpty() && page.m_sortDescriptors.first().ascending; }},
            }};
        // Each column's flag ("sortedByName") and heading, with the direction of the first sort key
        // on its heading only.
        for (const auto& [flag, sortKey] : summaryPageSortFlags()) {
            // The key is captured by value because the binding outlives the loop.
            made.insert(flag, [sortKey](const Page& page) {
                return !page.m_sortDescriptors.isEmpty() && page.m_sortDescriptors.first().key == sortKey;
            });
            made.insert(sortKey + QStringLiteral("Heading"), [sortKey](const Page& page) {
                const QString title = summaryPageHeadingTitle(sortKey);
                if (page.m_sortDescriptors.isEmpty() || page.m_sortDescriptors.first().key != sortKey)
                    return title;
                // The explicit `QString` keeps both returns of the lambda the same type, even
                // where concatenation yields a string builder. Sorted by "openValue" descending,
                // that heading reads "Open ▼" and the others keep their plain titles.
                return QString(title + (page.m_sortDescriptors.first().ascending ? QStringLiteral(" ▲") : QStringLiteral(" ▼")));
            });
        }
        // The totals, each as an amount and as "<total>Text".
        for (const QString& total : totalGetters().keys()) {
            made.insert(total, [total](const Page& page) { return page.totalValue(total, false); });
            made.insert(total + QStringLiteral("Text"), [total](const Page& page) { return page.totalValue(total, true); });
        }
        return made;
    }();
    return bindings;
}

QVariant ORVInvestmentSummaryReportViewController::ownerValueForKey(const QString& key) const
{
    return ownerBindings().value(*this, key);
}

// ---- Export ----

void ORVInvestmentSummaryReportViewController::exportData(QObject*)
{
    // The save panel may be answered after the page has closed, so the error is presented only if
    // the page still exists.
    QPointer<ORVInvestmentSummaryReportViewController> page(this);
    ORVFileExportController::make(this)->beginExportWithSavePanelForWindow(
        presentationWindow(), reportTitle(), [page](ORVFileExportController&, const std::optional<orv::Error>& error) {
            if (error && page)
                page->presentError(*error);
        });
}

QList<ORVFileExportSections::Section> ORVInvestmentSummaryReportViewController::fileExportSections() const
{
    QList<Section> sections;
    for (const QString& id : ORVInvestmentSummaryReportExport::sectionIDs())
        sections.append({id, ORVInvestmentSummaryReportExport::nameForSectionID(id)});
    // The chart lists, written when asked for by name.
    const QString& charts = ORVInvestmentSummaryReportExport::horizontalBarChartSection;
    sections.append({charts, ORVInvestmentSummaryReportExport::nameForSectionID(charts), false});
    return sections;
}

void ORVInvestmentSummaryReportViewController::writeFileExportSection(const QString& section, ORVFTabularDataWriter& writer) const
{
    // The groups come from the page's own list, so the file follows the grouping and sort order on
    // screen. The two chart lists are passed whatever the grouping is.
    const ORVInvestmentSummaryReportExport::Shown shown{m_timelineItems, m_roiContainers, m_figures.typeContainersForChart,
                                                        m_figures.riskContainersForChart, m_currencyInfo};
    ORVInvestmentSummaryReportExport::writeSection(section, shown, writer);
}

// ---- Charts ----

ORVInvestmentSummaryReportGroupChartAnswers ORVInvestmentSummaryReportViewController::groupChartAnswers(bool byRisk) const
{
    return ORVInvestmentSummaryReportGroupChartAnswers(byRisk ? m_figures.riskContainersForChart : m_figures.typeContainersForChart,
                                                       m_currencyFormatter, byRisk);
}

void ORVInvestmentSummaryReportViewController::addGroupCharts(const std::optional<PrimitiveTable>& primitives, bool keep)
{
    // Without a table of primitives there is nowhere to put a chart, so nothing is created.
    if (!primitives)
        return;
    for (const QString& id : {summaryTypeGraphID, summaryRiskGraphID}) {
        const auto placeholder = std::dynamic_pointer_cast<ORVMLayoutPlaceholderPrimitive>(orv::objectFromVariant(primitives->value(id)));
        if (!placeholder)
            continue;
        auto* chart = new ORVHorizontalBarChartView;
        // The identifier is set before the data source, because the source reads it to choose the
        // groups. A chart by type that asked without it would be answered with the groups by risk.
        chart->setIdentifier(id);
        chart->setDataSource(m_groupChartSource);
        placeholder->setView(chart);
        // Only the screen's charts are remembered. A printed chart must not replace them, or later
        // results would repaint the wrong view.
        if (keep)
            (id == summaryTypeGraphID ? m_byTypeBarChartView : m_byRiskBarChartView) = chart;
    }
}

const ORVInvestmentSummaryReportValueChartAnswers& ORVInvestmentSummaryReportViewController::valueChartAnswers() const
{
    // Built at the first question after a reset and then reused, since a single draw asks many
    // times. Whatever the answers depend on has to reset them when it changes: currency, period,
    // bars and the refresh itself do.
    if (m_valueChartAnswers)
        return *m_valueChartAnswers;
    const auto definition = reportDefinition();
    ORVInvestmentSummaryReportValueChartAnswers::Setting setting;
    setting.money = m_currencyFormatter;
    setting.calendar = m_calendar.value_or(orv::Calendar());
    // The label function is stored inside the cached answers and called long after this method
    // returns, so it holds copies of the calendar and the fiscal boundary. Without a boundary no
    // function is set.
    if (const auto fiscal = m_fiscalBoundary)
        setting.periodLabel = [calendar = setting.calendar, fiscal](const orv::Date& start, const orv::Date& end, qint64 unit) {
            return ORVReportTimelineController::barChartXAxisLabel(start, end, unit, calendar, *fiscal);
        };
    setting.barFrequency = ORVInvestmentSummaryReportValueChartAnswers::barFrequencyOfReport(definition);
    setting.xAxisUnit =
        ORVInvestmentSummaryReportValueChartAnswers::xAxisUnitForReport(definition, startDate(), endDate(), setting.calendar);
    m_valueChartAnswers = std::make_shared<const ORVInvestmentSummaryReportValueChartAnswers>(m_timelineItems, std::move(setting));
    return *m_valueChartAnswers;
}

void ORVInvestmentSummaryReportViewController::addValueChart(const std::optional<PrimitiveTable>& primitives, bool keep)
{
    if (!primitives)
        return;
    const auto placeholder =
        std::dynamic_pointer_cast<ORVMLayoutPlaceholderPrimitive>(orv::objectFromVariant(primitives->value(summaryValueGraphID)));
    if (!placeholder)
        return;
    auto* chart = new ORVBarChartView;
    chart->setIdentifier(summaryValueGraphID);
    // One object is both source and delegate: the first role answers the drawing, the second
    // receives the clicks.
    chart->setDataSource(m_valueChartSource);
    chart->setDelegate(m_valueChartSource);
    chart->setSpreadsBarGroups(true); // a month of daily bars or a few periods use the whole width
    placeholder->setView(chart);
    if (keep)
        m_barChartView = chart;
}

void ORVInvestmentSummaryReportViewController::configureValueChart(ORVMLayoutPlaceholderPrimitive& placeholder, qint64 environment)
{
    auto* view = qobject_cast<ORVBarChartView*>(placeholder.view());
    // Environment 1 works on the chart already sitting in the placeholder. Any other environment
    // uses the chart the page has kept from loading.
    if (environment == 1) {
        if (view) {
            view->setDataSource(m_valueChartSource);
            view->setDelegate(m_valueChartSource);
        }
        return;
    }
    if (!m_barChartView)
        return;
    // The kept chart loses its source when it is deconfigured, and this connects it again. A chart
    // that still has a source is left untouched.
    if (!m_barChartView->dataSource()) {
        m_barChartView->setDataSource(m_valueChartSource);
        m_barChartView->setDelegate(m_valueChartSource);
    }
    // A placeholder that already shows a view keeps it.
    if (!placeholder.view())
        placeholder.setView(m_barChartView);
}

void ORVInvestmentSummaryReportViewController::deconfigureValueChart(ORVMLayoutPlaceholderPrimitive& placeholder, qint64 environment)
{
    auto* view = qobject_cast<ORVBarChartView*>(placeholder.view());
    if (!view)
        return;
    if (environment == 1) {
        // Disconnected only if it still draws from this page's source, so a source set by someone
        // else stays.
        if (view->dataSource() == m_valueChartSource) {
            view->setDataSource(nullptr);
            view->setDelegate(nullptr);
        }
    } else if (view == m_barChartView) {
        // Undoes what `configureValueChart` does for the kept chart: it stops asking the page and
        // leaves the placeholder, which can then be filled again at the next configuration.
        view->setDataSource(nullptr);
        placeholder.setView(nullptr);
    }
}

void ORVInvestmentSummaryReportViewController::primitivesDidLoad(const std::optional<PrimitiveTable>& primitives)
{
    // The charts are put into their placeholders before the base class handles the loaded
    // primitives.
    addValueChart(primitives, true);
    addGroupCharts(primitives, true);
    ORVReportViewController::primitivesDidLoad(primitives);
}

void ORVInvestmentSummaryReportViewController::primitivesDidLoadForPrint(const std::optional<PrimitiveTable>& primitives)
{
    // The printed page draws charts of its own over the same answers.
    addValueChart(primitives, false);
    addGroupCharts(primitives, false);
    ORVReportViewController::primitivesDidLoadForPrint(primitives);
}

void ORVInvestmentSummaryReportViewController::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    if (auto* placeholder = dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(primitive)) {
        const QString id = placeholder->identifier();
        if (id == summaryValueGraphID)
            configureValueChart(*placeholder, environment);
        if (id == summaryTypeGraphID || id == summaryRiskGraphID) {
            auto* view = qobject_cast<ORVHorizontalBarChartView*>(placeholder->view());
            // Used only outside environment 1, where the chart created at loading goes back into
            // its placeholder.
            ORVHorizontalBarChartView* kept = id == summaryTypeGraphID ? m_byTypeBarChartView : m_byRiskBarChartView;
            if (environment == 1) {
                if (view)
                    view->setDataSource(m_groupChartSource);
            } else if (kept) {
                if (!kept->dataSource())
                    kept->setDataSource(m_groupChartSource);
                if (!placeholder->view())
                    placeholder->setView(kept);
            }
        }
    }
    // Runs for every primitive, the chart placeholders included, since the base class may have its
    // own setup for them.
    ORVReportViewController::configurePrimitive(primitive, environment);
}

void ORVInvestmentSummaryReportViewController::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    if (auto* placeholder = dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(primitive)) {
        const QString id = placeholder->identifier();
        if (id == summaryValueGraphID)
            deconfigureValueChart(*placeholder, environment);
        auto* view = qobject_cast<ORVHorizontalBarChartView*>(placeholder->view());
        // For any identifier other than the type graph's this picks the chart by risk, the value
        // graph included. The check of both identifiers below is what keeps other placeholders
        // out.
        ORVHorizontalBarChartView* kept = id == summaryTypeGraphID ? m_byTypeBarChartView : m_byRiskBarChartView;
        if ((id == summaryTypeGraphID || id == summaryRiskGraphID) && view) {
            if (environment == 1) {
                if (view->dataSource() == m_groupChartSource)
                    view->setDataSource(nullptr);
            } else if (view == kept) {
                view->setDataSource(nullptr);
                placeholder->setView(nullptr);
            }
        }
    }
    ORVReportViewController::deconfigurePrimitive(primitive, environment);
}

// ---- Drill-downs ----

void ORVInvestmentSummaryReportViewController::openReportOrBeep(const ORVCAccountingReportDefinitionRef& definition)
{
    // The drill-downs answer with no definition when there is nothing to open, and the beep tells
    // the user that the click was noticed.
    if (!definition) {
        ORVMBeep();
        return;
    }
    ORVDisplayableItemRequests::navigateForwardToDisplayableItem(
        ORVDisplayableItemRequests::chainFrom(this), ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(definition));
}

void ORVInvestmentSummaryReportViewController::openBarGroup(qint64 barGroup)
{
    // The chart's index is checked against the bars now held, which may be fewer than when the
    // chart was last drawn.
    if (barGroup < 0 || barGroup >= m_timelineItems.size())
        return;
    openReportOrBeep(ORVInvestmentSummaryReportDrillDowns::summaryForBar(reportDefinition(), *m_timelineItems.at(barGroup),
                                                                         m_calendar.value_or(calendar())));
}

void ORVInvestmentSummaryReportViewController::openChartGroup(bool byRisk, qint64 bar)
{
    // The bar is a position in the chart's own list, not in the groups of the table, so this must
    // choose the same list as `groupChartAnswers`.
    const GroupList& groups = byRisk ? m_figures.riskContainersForChart : m_figures.typeContainersForChart;
    openReportOrBeep(ORVInvestmentSummaryReportDrillDowns::summaryForChartGroup(reportDefinition(), groups, bar));
}

void ORVInvestmentSummaryReportViewController::showSecurityDetails(const ORVMRepresentedObjectCommand& command)
{
    openSecurityDetailsOfRow(command.representedObject);
}

void ORVInvestmentSummaryReportViewController::showContainerDetails(const ORVMRepresentedObjectCommand& command)
{
    openGroup(command.representedObject);
}

void ORVInvestmentSummaryReportViewController::openSecurityDetailsOfRow(const QVariant& rowValue)
{
    const auto row = std::dynamic_pointer_cast<ORVInvestmentSummaryReportSecuritySummary>(orv::objectFromVariant(rowValue));
    // A value that is not a security row is ignored silently; the beep is kept for a row that has
    // no report to open.
    if (row)
        openReportOrBeep(ORVInvestmentSummaryReportDrillDowns::securityDetailsForRow(reportDefinition(), *row));
}

void ORVInvestmentSummaryReportViewController::openGroup(const QVariant& groupValue)
{
    const auto group = std::dynamic_pointer_cast<Group>(orv::objectFromVariant(groupValue));
    if (group)
        openReportOrBeep(ORVInvestmentSummaryReportDrillDowns::summaryForGroup(reportDefinition(), *group));
}

void ORVInvestmentSummaryReportViewController::openCapitalGains()
{
    openReportOrBeep(ORVInvestmentSummaryReportDrillDowns::capitalGainsForReport(reportDefinition()));
}

void ORVInvestmentSummaryReportViewController::openWatchList()
{
    // The watch list needs no report definition, so this goes straight to the navigation, past the
    // check for a missing one.
    ORVDisplayableItemRequests::navigateForwardToDisplayableItem(ORVDisplayableItemRequests::chainFrom(this),
                                                                 ORVWatchListPresenterFactory::makeDisplayableItemForWatchListSummary());
}
