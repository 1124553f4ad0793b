/*
 * Presents an account's investments as keyed texts, a holdings table, a month chart and two charts
 * of grouped holdings. A refresh reads calendar, fiscal day and currency into the shared account
 * data and starts a numbered run, whose collector passes its results to take(). There an overtaken
 * run is dropped; otherwise the account data is updated in place, table and charts are refreshed
 * and the change is announced. The chart source keeps no figures: it forwards questions to the
 * chart answers in the account data, and clicks to the aspect, which opens a report.
 */
#include "AccountViews/Controllers/ORVPrimaryAccountViewControllerInvestmentSummarySection.h"

#include "AccountViews/Controllers/ORVPrimaryAccountViewController.h"
#include "AccountViews/ORVAccountViewsActions.h"
#include "AccountViews/Presenters/ORVAccountAmounts.h"
#include "AccountViews/Presenters/ORVPrimaryAccountCashSummaryChartAnswers.h"
#include "AccountViews/Presenters/ORVPrimaryAccountSummaryReads.h"
#include "AccountViews/Presenters/ORVPrimaryAccountSummaryReports.h"

#include "Shell/Public/ORVMainThread.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Layout/Tables/ORVCLayoutTablePrimitive.h"
#include "Layout/Xml/ORVCLayoutXMLBuilder.h"
#include "MacOSSupport/Assets/ORVMAssets.h"
#include "MacOSSupport/Controls/ORVMLayoutButtonPrimitives.h"
#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"
#include "platform/format/NumberFormatter.h"

#include <QCoreApplication>

namespace {

// Keys whose texts valueForKey() works out itself. Titles are keys too, so that a label can
// disappear together with its amount. A key listed here without a branch there would read as an
// empty string.
const QStringList investmentSummaryKeys{
    QStringLiteral("marketValue"),      QStringLiteral("investmentsValue"), QStringLiteral("cashBalance"), QStringLiteral("irr"),
    QStringLiteral("deposits"),         QStringLiteral("uncleared"),        QStringLiteral("cleared"),     QStringLiteral("availableTitle"),
    QStringLiteral("availableBalance"), QStringLiteral("goalReserveTitle"), QStringLiteral("goalReserve"), QStringLiteral("thresholdTitle"),
    QStringLiteral("thresholdBalance"), QStringLiteral("holdings")};
// The layout must use these same identifiers. The three graph ones name placeholders that receive
// a chart, and the table one is looked up by holdingsTable().
const QString investmentSummaryBarGraphID = QStringLiteral("bar-graph");
const QString investmentSummaryByTypeGraphID = QStringLiteral("security-by-type-graph");
const QString investmentSummaryByRiskGraphID = QStringLiteral("security-by-risk-graph");
const QString investmentSummaryHoldingsTableID = QStringLiteral("holdings-table");

// Grey serves both for a name the assets do not know and for an empty name, which is not looked up
// at all.
QColor investmentSummaryColor(const QString& name)
{
    const QColor grey(Qt::gray);
    return name.isEmpty() ? grey : ORVMAssets::colorNamed(name).value_or(grey);
}

// An amount of zero counts as not set, so a goal reserve of 0 hides its title and value just as a
// missing one does.
bool investmentSummaryIsSet(const std::optional<orv::Decimal>& amount)
{
    return amount && !amount->isZero();
}

} // namespace

// ---- Totals model ----

std::optional<orv::Decimal> ORVPrimaryAccountInvestmentSummaryAccountData::investmentsValue() const
{
    // The delivered figure without cash; marketValue() is the one that adds the cash balance.
    return totals ? std::optional<orv::Decimal>(totals->totalMarketValue) : std::nullopt;
}

std::optional<orv::Decimal> ORVPrimaryAccountInvestmentSummaryAccountData::cashValue() const
{
    return totals ? std::optional<orv::Decimal>(totals->cashBalance) : std::nullopt;
}

std::optional<orv::Decimal> ORVPrimaryAccountInvestmentSummaryAccountData::marketValue() const
{
    // Investments plus cash: a totalMarketValue of 1000 and a cashBalance of 200 give 1200. A
    // negative cash balance lowers the result.
    return totals ? std::optional<orv::Decimal>(totals->totalMarketValue + totals->cashBalance) : std::nullopt;
}

bool ORVPrimaryAccountInvestmentSummaryAccountData::hasThresholdBalance() const
{
    return totals && investmentSummaryIsSet(totals->thresholdBalance);
}

bool ORVPrimaryAccountInvestmentSummaryAccountData::hasGoalReserve() const
{
    return totals && investmentSummaryIsSet(totals->goalReserve);
}

std::optional<orv::Decimal> ORVPrimaryAccountInvestmentSummaryAccountData::availableBalance() const
{
    // Begins with investments plus cash and takes off whichever reservations exist: 1200 less a
    // threshold of 150 and a goal reserve of 50 leaves 1000. The result is not held at zero, so
    // large reservations make it negative.
    auto available = marketValue();
    // marketValue() is empty exactly when totals is, so getting past this test is also what allows
    // the reads through totals below.
    if (!available)
        return std::nullopt;
    if (totals->thresholdBalance)
        *available = *available - *totals->thresholdBalance;
    if (totals->goalReserve)
        *available = *available - *totals->goalReserve;
    return available;
}

QVariant ORVPrimaryAccountInvestmentSummaryAccountData::valueForKey(const QString& key) const
{
    const auto formatter = orvCurrencyAmountFormatter(currency);
    // Fixes the translation context, so that the branches below name just the source text.
    const auto text = [](const char* source) { return QCoreApplication::translate("ORVPrimaryAccountInvestmentSummary", source); };
    // Holdings and deposits do not come from totals, so they are answered ahead of the test that
    // returns empty text while totals are missing.
    if (key == QLatin1String("holdings")) {
        QStringList lines;
        // All six strings go into one arg() call, which fills the markers in a single pass; text
        // such as %2 inside a holding's name therefore stays as it is.
        for (const auto& holding : holdings)
            lines.append(text("%1  %2: %3 shares at %4, worth %5, gain %6")
                             .arg(holding.symbol, holding.name, holding.shares.toString(),
                                  holding.price ? holding.price->toString() : text("no price"),
                                  orvAccountAmountText(formatter, holding.marketValue),
                                  ORVPrimaryAccountAspectSecurityItemSummary(holding, currency).gainText()));
        return lines.isEmpty() ? text("No holdings") : lines.join(QChar(QChar::LineSeparator));
    }
    if (key == QLatin1String("deposits"))
        return orvAccountAmountText(formatter, yearToDateDeposits);
    // Unlisted keys leave here for the general lookup, whether or not totals exist. This must stay
    // above the test on totals, or those keys would read as empty before the first delivery.
    if (!investmentSummaryKeys.contains(key))
        return orv::KeyValueCoding::valueForKey(key);
    if (!totals)
        return QString();
    if (key == QLatin1String("marketValue"))
        return orvAccountAmountText(formatter, marketValue());
    if (key == QLatin1String("investmentsValue"))
        return orvAccountAmountText(formatter, investmentsValue());
    if (key == QLatin1String("cashBalance"))
        return orvAccountAmountText(formatter, cashValue());
    if (key == QLatin1String("uncleared"))
        return orvAccountAmountText(formatter, totals->unclearedBalance);
    if (key == QLatin1String("cleared"))
        return orvAccountAmountText(formatter, totals->clearedBalance);
    // A missing rate is spelled out, because totals are present and an empty text would look as if
    // nothing had been calculated yet.
    if (key == QLatin1String("irr"))
        return totals->irr ? ORVPrimaryAccountCashSummaryChartAnswers::percentFormatter().stringFromNumber(*totals->irr)
                           : text("not known");
    // Title and amount depend on the same condition here and in the two pairs below, so a label is
    // not left standing without its figure. If a condition changes, change it in both branches.
    if (key == QLatin1String("availableTitle"))
        return showAvailableBalance() ? text("Available") : QString();
    if (key == QLatin1String("availableBalance"))
        return showAvailableBalance() ? orvAccountAmountText(formatter, availableBalance()) : QString();
    if (key == QLatin1String("goalReserveTitle"))
        return hasGoalReserve() ? text("Goal reserve") : QString();
    if (key == QLatin1String("goalReserve"))
        return hasGoalReserve() ? orvAccountAmountText(formatter, totals->goalReserve) : QString();
    if (key == QLatin1String("thresholdTitle"))
        return hasThresholdBalance() ? text("Low balance threshold") : QString();
    if (key == QLatin1String("thresholdBalance"))
        return hasThresholdBalance() ? orvAccountAmountText(formatter, totals->thresholdBalance) : QString();
    return QString();
}

// The list that valueForKey() tests against, so the keys offered and the keys answered cannot
// drift apart.
const QStringList& ORVPrimaryAccountInvestmentSummaryAccountData::summaryKeys() const
{
    return investmentSummaryKeys;
}

// ---- One run's collector ----

class ORVPrimaryAccountViewControllerInvestmentSummaryAspect::Run : public ORVPrimaryAccountInvestmentSummaryAspectOperationConsumer {
public:
    // Holds the aspect weakly through a QPointer, since the page can close before the operation
    // ends. The number ties the delivery to the refresh that started it.
    Run(QPointer<ORVPrimaryAccountViewControllerInvestmentSummaryAspect> aspect, quint64 number)
        : m_aspect(std::move(aspect)), m_number(number)
    {
    }
    void processBar(ORVPrimaryAccountInvestmentSummaryAspectOperation*, const ORVPrimaryAccountInvestmentBarItem& bar) override
    {
        // Bars and holdings are only gathered here; what is shown does not change before
        // didFinish() hands over the delivery as a whole.
        m_delivery.bars.append(bar);
    }
    void processHolding(ORVPrimaryAccountInvestmentSummaryAspectOperation*, const ORVPrimaryAccountInvestmentHolding& holding) override
    {
        m_delivery.holdings.append(holding);
    }
    void processTotals(ORVPrimaryAccountInvestmentSummaryAspectOperation*, const ORVPrimaryAccountInvestmentTotals& totals) override
    {
        // A delivery in which this was not called has no totals, and take() then keeps the earlier
        // ones. The same goes for the deposits.
        m_delivery.totals = totals;
    }
    void processYearToDateDeposits(ORVPrimaryAccountInvestmentSummaryAspectOperation*, const orv::Decimal& deposits) override
    {
        m_delivery.deposits = deposits;
    }
    void didFinish(ORVPrimaryAccountInvestmentSummaryAspectOperation*, bool finished) override
    {
        // Delivery, number and QPointer are copied into the block, which can therefore outlive
        // this collector. This is also called for a run that did not finish, since take() can
        // still use its totals.
        orvDispatchToMainThread([aspect = m_aspect, number = m_number, finished, delivery = m_delivery] {
            if (aspect)
                aspect->take(number, finished, delivery);
        });
    }

private:
    QPointer<ORVPrimaryAccountViewControllerInvestmentSummaryAspect> m_aspect;
    quint64 m_number;
    Delivery m_delivery;
};

// ---- The charts' data source: the account data's answers ----

class ORVPrimaryAccountViewControllerInvestmentSummaryAspect::ChartSource : public ORVBarChartViewDataSource,
                                                                            public ORVBarChartViewDelegate,
                                                                            public ORVHorizontalBarChartViewDataSource {
public:
    using GroupChart = ORVPrimaryAccountInvestmentSummaryChartAnswers::GroupChart;
    // The source shares the account data with the aspect and does not copy figures, so it needs no
    // update after a run.
    ChartSource(ORVPrimaryAccountViewControllerInvestmentSummaryAspect* aspect,
                std::shared_ptr<ORVPrimaryAccountInvestmentSummaryAccountData> data)
        : m_aspect(aspect), m_data(std::move(data))
    {
    }
    // Fetched anew for each question, so the charts get whatever the last refresh and take() have
    // written.
    const ORVPrimaryAccountInvestmentSummaryChartAnswers& answers() const { return m_data->chart; }

    // ---- Group charts ----
    GroupChart chartOf(ORVHorizontalBarChartView* view) const
    {
        // Whatever is not the by-type chart is treated as the by-risk chart. This relies on
        // configurePrimitive() setting the member before it attaches the source.
        return view == m_aspect->m_byTypeBarChartView ? GroupChart::ByType : GroupChart::ByRisk;
    }
    qint64 numberOfBars(ORVHorizontalBarChartView* view) override { return answers().numberOfBars(chartOf(view)); }
    double valueForBar(ORVHorizontalBarChartView* view, qint64 bar) override { return answers().valueForBar(chartOf(view), bar); }
    QColor colorForBar(ORVHorizontalBarChartView* view, qint64) override
    {
        // The colour depends on which of the two charts asks, not on the bar, so the bars of one
        // chart look alike.
        return investmentSummaryColor(ORVPrimaryAccountInvestmentSummaryChartAnswers::colorNameForGroupChart(chartOf(view)));
    }
    std::optional<QString> labelForBar(ORVHorizontalBarChartView* view, qint64 bar) override
    {
        return answers().labelForBar(chartOf(view), bar);
    }
    std::optional<QString> detailLabelForBar(ORVHorizontalBarChartView* view, qint64 bar) override
    {
        return answers().detailLabelForBar(chartOf(view), bar);
    }
    std::optional<QString> toolTipForBar(ORVHorizontalBarChartView* view, qint64 bar) override
    {
        return answers().toolTipForBar(chartOf(view), bar);
    }
    bool handlesBarClicks() const override { return true; }
    void didClickBar(ORVHorizontalBarChartView* view, qint64 bar) override
    {
        // groupRowClicked() chooses its list by this flag, and it must be the list the clicked
        // chart was drawn from, or the index would point at another group.
        m_aspect->groupRowClicked(chartOf(view) == GroupChart::ByType, bar);
    }

    // ---- Month chart ----
    qint64 numberOfBarGroups(ORVBarChartView*) override { return answers().numberOfBarGroups(); }
    qint64 numberOfBarsPerBarGroup(ORVBarChartView*) override { return 1; }
    // Each month is a single bar made of four sections, whose index is passed on unchanged for
    // both value and colour.
    qint64 numberOfSectionsForBar(ORVBarChartView*, qint64) override { return 4; }
    double valueForBarGroup(ORVBarChartView*, qint64 group, qint64, qint64 section) override
    {
        return answers().valueForBarGroup(group, section);
    }
    QColor colorForBarGroup(ORVBarChartView*, qint64, qint64, qint64 section) override
    {
        return investmentSummaryColor(ORVPrimaryAccountInvestmentSummaryChartAnswers::colorNameForSection(section));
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
    QString labelForBackgroundSectionIndex(ORVBarChartView*, qint64 index) override
    {
        return answers().labelForBackgroundSectionIndex(index);
    }
    void didClickBarGroup(ORVBarChartView*, qint64 group, qint64, qint64) override { m_aspect->openMonthReport(group); }
    // The chart is told that there is a background graph even if no month has a value; the
    // optional returned by backgroundGraphValueForBarGroup() settles that month by month.
    bool providesBackgroundGraph(ORVBarChartView*) override { return true; }
    std::optional<double> backgroundGraphValueForBarGroup(ORVBarChartView*, qint64 group, qint64) override
    {
        return answers().backgroundGraphValueForBarGroup(group);
    }
    std::optional<QColor> backgroundGraphColor(ORVBarChartView*) override
    {
        return ORVPrimaryAccountInvestmentSummaryChartAnswers::backgroundGraphColor();
    }

private:
    ORVPrimaryAccountViewControllerInvestmentSummaryAspect* m_aspect;
    std::shared_ptr<ORVPrimaryAccountInvestmentSummaryAccountData> m_data;
};

// ---- The aspect ----

// The holdings table's rows: the account data's holding rows of the last finished run. Rows are
// not selected (their buttons act), so the table never takes the focus, nor scrolls the page to
// itself when the page picks its first responder.
class ORVPrimaryAccountViewControllerInvestmentSummaryAspect::HoldingsSource : public ORVCLayoutTablePrimitiveDataSource,
                                                                               public ORVCLayoutTablePrimitiveDelegate {
public:
    std::optional<bool> selectionShouldChangeInTablePrimitive(ORVCLayoutTablePrimitive*) override { return false; }
    explicit HoldingsSource(std::shared_ptr<ORVPrimaryAccountInvestmentSummaryAccountData> data) : m_data(std::move(data)) {}
    // Answers the same count for whatever section is asked, as fits a table with one section.
    qint64 tablePrimitiveNumberOfRowsInSection(ORVCLayoutTablePrimitive*, qint64) override { return m_data->securityItems.size(); }
    QVariant tablePrimitiveRepresentedObjectForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath& path) override
    {
        // Row and list size are compared as signed 64-bit numbers. A row outside the list, for
        // instance one asked for after the list became shorter, gives an invalid QVariant.
        const qint64 row = qint64(path.row);
        return row >= 0 && row < m_data->securityItems.size() ? orv::variantFromObject(m_data->securityItems.at(row)) : QVariant();
    }

private:
    std::shared_ptr<ORVPrimaryAccountInvestmentSummaryAccountData> m_data;
};

// Initialisation follows the order in which the class declares the members, so m_accountData has
// to be declared ahead of m_source, which is given its pointer. The account data object is never
// exchanged here, since the sources and the layout hold on to it.
ORVPrimaryAccountViewControllerInvestmentSummaryAspect::ORVPrimaryAccountViewControllerInvestmentSummaryAspect(QObject* parent)
    : ORVPrimaryAccountViewControllerSummaryAspect(parent),
      m_accountData(std::make_shared<ORVPrimaryAccountInvestmentSummaryAccountData>()),
      m_source(std::make_shared<ChartSource>(this, m_accountData))
{
    addAction(ORVAccountViewsActions::showInvestmentSummaryReport, [this](QObject*) { showInvestmentSummaryReport(); });
    // The button that was pressed carries its table row as represented object. If one of the casts
    // fails or the widget has no button, row is null and nothing opens.
    addAction(ORVAccountViewsActions::showSecurityDetails, [this](QObject* sender) {
        auto* button = dynamic_cast<ORVMLayoutButtonWidget*>(sender);
        const auto row = button && button->button ? std::dynamic_pointer_cast<ORVPrimaryAccountAspectSecurityItemSummary>(
                             orv::objectFromVariant(button->button->representedObject()))
                                                  : nullptr;
        if (row)
            showSecurityDetails(*row);
    });
    m_holdingsSource = std::make_shared<HoldingsSource>(m_accountData);
}

// The run is stopped because its target is going away. If its last block is still waiting, it
// finds an empty QPointer and does nothing.
ORVPrimaryAccountViewControllerInvestmentSummaryAspect::~ORVPrimaryAccountViewControllerInvestmentSummaryAspect()
{
    cancelCurrentRun();
}

// Builds the layout on first need. The flag is set only after a successful parse, so a failure is
// tried again on the next call, whereas a parsed file without a usable main object is not parsed
// again and gives null.
std::shared_ptr<ORVCLayoutPrimitive> ORVPrimaryAccountViewControllerInvestmentSummaryAspect::aspectPrimitive()
{
    if (!m_primitiveLoaded) {
        const QString path = ORVLayoutViewController::layoutFilePath(QStringLiteral("ORVPrimaryAccountInvestmentSummarySection"));
        ORVCLayoutXMLBuilder builder;
        orv::Error error;
        const auto parsed = path.isEmpty() ? std::nullopt : builder.parseContentsOfFile(path, &error);
        if (parsed) {
            m_primitiveLoaded = true;
            m_aspectPrimitive =
                std::dynamic_pointer_cast<ORVCLayoutPrimitive>(orv::objectFromVariant(parsed->value(QStringLiteral("main"))));
            if (m_aspectPrimitive) {
                // The layout is given the shared object itself, so that changes made in take()
                // reach it without setting the object again.
                m_aspectPrimitive->setRepresentedObject(orv::variantFromObject(m_accountData));
                // Placeholders are not configured by their owner: the summary puts its chart in.
                for (const QString& id : {investmentSummaryBarGraphID, investmentSummaryByTypeGraphID, investmentSummaryByRiskGraphID})
                    configurePrimitive(m_aspectPrimitive->primitiveWithIdentifier(id), 0);
                // The table is optional: without one in the layout, the texts and charts still
                // work. The same object is its data source and its delegate.
                if (ORVCLayoutTablePrimitive* table = holdingsTable()) {
                    table->setDataSource(m_holdingsSource);
                    table->setDelegate(m_holdingsSource);
                }
            }
        }
    }
    return m_aspectPrimitive;
}

// Creates a view for the three known identifiers and leaves other primitives alone. A null
// primitive is ignored as well, because the cast of null gives null.
void ORVPrimaryAccountViewControllerInvestmentSummaryAspect::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    auto* placeholder = dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(primitive);
    if (!placeholder)
        return;
    const QString id = placeholder->identifier();
    if (id == investmentSummaryByTypeGraphID || id == investmentSummaryByRiskGraphID) {
        auto* groups = new ORVHorizontalBarChartView;
        groups->setIdentifier(id);
        (id == investmentSummaryByTypeGraphID ? m_byTypeBarChartView : m_byRiskBarChartView) = groups;
        // Must follow the assignment above: chartOf() tells the two charts apart by that member,
        // so attaching the source first could have the by-type chart answered with risk groups.
        groups->setDataSource(m_source);
        placeholder->setView(groups);
        return;
    }
    if (id != investmentSummaryBarGraphID)
        return;
    // The month chart takes a delegate besides the source, because its clicks arrive through a
    // separate interface; for the group charts, source and clicks are one interface.
    auto* chart = new ORVBarChartView;
    chart->setIdentifier(investmentSummaryBarGraphID);
    chart->setDataSource(m_source);
    chart->setDelegate(m_source);
    chart->setLimitDynamicBarWidthResizing(true);
    chart->setBarInterspaceWidth(18);
    placeholder->setView(chart);
    m_barChartView = chart;
}

// Releases the month chart when its placeholder is taken down. The call is ignored unless the
// environment is 0, the value aspectPrimitive() configures with, and the placeholder still shows
// the chart held in m_barChartView.
void ORVPrimaryAccountViewControllerInvestmentSummaryAspect::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    auto* placeholder = dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(primitive);
    if (!placeholder || environment != 0 || !m_barChartView || placeholder->view() != m_barChartView)
        return;
    // Source and delegate are detached first, while the pointer is still set. Once it is null,
    // take() skips the chart, and a second call returns at the test above.
    m_barChartView->setDataSource(nullptr);
    m_barChartView->setDelegate(nullptr);
    m_barChartView = nullptr;
}

void ORVPrimaryAccountViewControllerInvestmentSummaryAspect::refreshDataWithAccountingContext(
    const std::shared_ptr<ORVCAccountingContext>& context)
{
    // A null page ends the refresh before the account data or the run number has been touched, so
    // the previous figures stay as they are.
    auto* page = cancelRunAndPageToRefresh(context);
    if (!page)
        return;
    const QString accountID = page->accountID();
    // A reference, not a copy: the assignments below have to land in the object that the chart
    // source reads.
    auto& chart = m_accountData->chart;
    const auto read = ORVPrimaryAccountSummaryReads::read(context, accountID);
    chart.calendar = read.calendar;
    chart.fiscalMonthStartDay = read.fiscalDay;
    m_accountData->currency = read.currency;
    // The currency is kept in two places, for the texts and for the chart answers; both must be
    // set together, or amounts in texts and charts would be formatted differently.
    chart.currency = m_accountData->currency;
    // Counting up here makes older runs recognisable. With the number going from 4 to 5, a
    // delivery marked 4 that arrives afterwards no longer matches and is dropped.
    const quint64 number = ++m_runNumber;
    m_currentRun = std::make_shared<Run>(QPointer<ORVPrimaryAccountViewControllerInvestmentSummaryAspect>(this), number);
    // Comes last because the run is built with the calendar assigned above and with the collector
    // that already carries the new number.
    startRun(
        *page,
        ORVPrimaryAccountSummaryReads::makeInvestmentRun(accountID, ORVPrimaryAccountViewController::now(), chart.calendar, m_currentRun));
}

void ORVPrimaryAccountViewControllerInvestmentSummaryAspect::take(quint64 run, bool finished, const Delivery& delivery)
{
    // Only the newest run may write. Being cancelled is no reason for rejection by itself; that is
    // what finished is for.
    if (run != m_runNumber)
        return;
    // The totals of a run that is then cancelled stay shown; the lists only change when it finished.
    if (delivery.totals)
        m_accountData->totals = delivery.totals;
    if (delivery.deposits)
        m_accountData->yearToDateDeposits = delivery.deposits;
    if (finished) {
        ++m_finishedRuns;
        m_accountData->holdings = delivery.holdings;
        // Rows are built again for each finished run, with the currency of the latest refresh.
        // Reloading the table has to wait until they are all in place.
        m_accountData->securityItems.clear();
        for (const auto& holding : delivery.holdings)
            m_accountData->securityItems.append(
                std::make_shared<ORVPrimaryAccountAspectSecurityItemSummary>(holding, m_accountData->currency));
        if (ORVCLayoutTablePrimitive* table = holdingsTable())
            table->reloadData();
        auto& chart = m_accountData->chart;
        chart.bars = delivery.bars;
        // Taken from the merged account data and not from the delivery, so a finished run that
        // brought no totals is grouped with the cash known before. If there has been none, a
        // default Decimal is used.
        const orv::Decimal cash = m_accountData->totals ? m_accountData->totals->cashBalance : orv::Decimal();
        using Grouping = ORVPrimaryAccountAspectSecurityByRiskTypeSummary::Grouping;
        chart.securityItemsByType =
            ORVPrimaryAccountAspectSecurityByRiskTypeSummary::groups(delivery.holdings, cash, Grouping::SecurityType);
        chart.securityItemsByRisk = ORVPrimaryAccountAspectSecurityByRiskTypeSummary::groups(delivery.holdings, cash, Grouping::RiskType);
        // The loop variable hides the chart answers of the same name, which are fully updated by
        // now. Views that do not exist are skipped; for the others update() asks for a repaint,
        // which reads the new lists.
        for (QWidget* chart : {static_cast<QWidget*>(m_barChartView.data()), static_cast<QWidget*>(m_byTypeBarChartView.data()),
                               static_cast<QWidget*>(m_byRiskBarChartView.data())})
            if (chart)
                chart->update();
    }
    // Announced once, after the last write, and for an unfinished run too, because its totals or
    // deposits may have changed the texts.
    m_accountData->announce();
}

QStringList ORVPrimaryAccountViewControllerInvestmentSummaryAspect::snapshotLines()
{
    return QStringList{QStringLiteral("summary: investment")} + m_accountData->snapshotLines();
}

void ORVPrimaryAccountViewControllerInvestmentSummaryAspect::groupRowClicked(bool byType, qint64 row)
{
    // A bar index is a row in one of these lists. It is checked again here, along with the page,
    // before it is used.
    const auto& groups = byType ? m_accountData->chart.securityItemsByType : m_accountData->chart.securityItemsByRisk;
    if (row < 0 || row >= groups.size() || !accountViewController())
        return;
    // The cash group ends with a beep and without a report; other groups pass on the identifiers
    // of all their securities.
    if (groups.at(row).isCash()) {
        ORVMBeep();
        return;
    }
    openReport(ORVPrimaryAccountSummaryReports::securityDetailsReport(accountViewController()->accountID(), groups.at(row).securityIDs));
}

void ORVPrimaryAccountViewControllerInvestmentSummaryAspect::openMonthReport(qint64 group)
{
    // The range check is left to the chart answers: with no end date for the group, no report is
    // opened.
    const auto end = m_accountData->chart.endDateForBarGroup(group);
    if (end && accountViewController())
        openReport(ORVPrimaryAccountSummaryReports::investmentMonthReport(accountViewController()->accountID(), *end));
}

ORVCLayoutTablePrimitive* ORVPrimaryAccountViewControllerInvestmentSummaryAspect::holdingsTable() const
{
    // Null until the layout has been built, which is why take() tests the result; a run may be
    // delivered before the aspect was first shown.
    return m_aspectPrimitive
        ? dynamic_cast<ORVCLayoutTablePrimitive*>(m_aspectPrimitive->primitiveWithIdentifier(investmentSummaryHoldingsTableID))
        : nullptr;
}

// Asks for the group report with a list of one, so a row and a group lead to the same kind of
// report.
void ORVPrimaryAccountViewControllerInvestmentSummaryAspect::showSecurityDetails(const ORVPrimaryAccountAspectSecurityItemSummary& row)
{
    if (accountViewController())
        openReport(
            ORVPrimaryAccountSummaryReports::securityDetailsReport(accountViewController()->accountID(), {row.holding().securityID}));
}

void ORVPrimaryAccountViewControllerInvestmentSummaryAspect::showInvestmentSummaryReport()
{
    if (accountViewController())
        openReport(ORVPrimaryAccountSummaryReports::investmentSummaryReport(accountViewController()->accountID()));
}

void ORVPrimaryAccountViewControllerInvestmentSummaryAspect::openReport(const ORVCAccountingReportDefinitionRef& definition)
{
    auto* page = accountViewController();
    if (!definition || !page)
        return;
    // Set only once a definition and a page are known to exist, so a call that opens nothing keeps
    // the earlier value.
    m_lastOpenedReport = definition;
    ORVDisplayableItemRequests::navigateForwardToDisplayableItem(
        ORVDisplayableItemRequests::chainFrom(page), ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(definition));
}
