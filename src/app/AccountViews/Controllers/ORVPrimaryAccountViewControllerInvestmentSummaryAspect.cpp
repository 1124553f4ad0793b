/*
 * Runs the investment part of a primary account page, from calculation to texts, a holdings table
 * and three bar charts. A refresh cancels the previous operation, reads calendar and currency
 * inside the accounting context and starts a new numbered run. Run gathers the operation's answers
 * and sends them through the main-thread dispatch to take(), which drops an outdated number. One
 * shared account data object links both sides: take() writes it, while the chart source, the table
 * source and the layout read it. Clicks on bars and on the table's buttons end in openReport().
 */
#include "AccountViews/Controllers/ORVPrimaryAccountViewControllerInvestmentSummaryAspect.h"

#include "AccountViews/Controllers/ORVPrimaryAccountViewController.h"
#include "AccountViews/Presenters/ORVAccountAmounts.h"
#include "AccountViews/Presenters/ORVPrimaryAccountCashSummaryChartAnswers.h"
#include "AccountViews/Presenters/ORVPrimaryAccountSummaryReports.h"

#include "Shell/Public/ORVMainThread.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Layout/Tables/ORVCLayoutTablePrimitive.h"
#include "Layout/Xml/ORVCLayoutXMLBuilder.h"
#include "MacOSSupport/Controls/ORVMLayoutButtonPrimitives.h"
#include "MacOSSupport/Assets/ORVMAssets.h"
#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"
#include "platform/format/NumberFormatter.h"

#include <QCoreApplication>

namespace {

// Keys that valueForKey() answers itself; others go on to orv::KeyValueCoding. A key added here
// also needs a branch there, otherwise it yields an empty string.
const QStringList investmentSummaryKeys{QStringLiteral("marketValue"), QStringLiteral("cashBalance"), QStringLiteral("irr"),
                                        QStringLiteral("deposits"),    QStringLiteral("uncleared"),   QStringLiteral("holdings")};
// These identifiers must match those in the layout: aspectPrimitive() finds the placeholders by
// them, and configurePrimitive() picks the kind of chart from them.
const QString investmentSummaryBarGraphID = QStringLiteral("bar-graph");
const QString investmentSummaryByTypeGraphID = QStringLiteral("security-by-type-graph");
const QString investmentSummaryByRiskGraphID = QStringLiteral("security-by-risk-graph");
const QString investmentSummaryHoldingsTableID = QStringLiteral("holdings-table");

// Shares of the group charts: percent with at most one fraction digit.
const orv::NumberFormatter& investmentSummaryShareFormatter()
{
    // The lambda is called at once, on first use, so the formatter can be set up step by step and
    // still be a shared constant afterwards.
    static const orv::NumberFormatter formatter = [] {
        orv::NumberFormatter made;
        made.setNumberStyle(orv::NumberFormatter::Style::Percent);
        made.setMaximumFractionDigits(1);
        return made;
    }();
    return formatter;
}

} // namespace

// ---- Totals model ----

QVariant ORVPrimaryAccountInvestmentSummaryAccountData::valueForKey(const QString& key) const
{
    // Without a currency the formatter is null, and the null is passed on as it is to
    // orvAccountAmountText().
    const auto formatter = currency ? currency->formatter() : nullptr;
    // Holdings and deposits are answered before the test on totals, because a run delivers them
    // separately and they can be there without totals.
    if (key == QLatin1String("holdings")) {
        QStringList lines;
        // The arg() with six strings replaces the markers in one pass, so a percent sign and digit
        // inside a symbol or name are not mistaken for a marker.
        for (const auto& holding : holdings)
            lines.append(QCoreApplication::translate("ORVPrimaryAccountInvestmentSummary", "%1  %2: %3 shares at %4, worth %5, gain %6")
                             .arg(holding.symbol, holding.name, holding.shares.toString(),
                                  holding.price ? holding.price->toString() : QCoreApplication::translate("ORVPrimaryAccountInvestmentSummary", "no price"),
                                  orvAccountAmountText(formatter, holding.marketValue),
                                  ORVPrimaryAccountAspectSecurityItemSummary(holding, currency).gainText()));
        // A line separator breaks the line without starting a new paragraph, which keeps the whole
        // list one text value.
        return lines.isEmpty() ? QCoreApplication::translate("ORVPrimaryAccountInvestmentSummary", "No holdings") : lines.join(QChar(QChar::LineSeparator));
    }
    if (key == QLatin1String("deposits"))
        return orvAccountAmountText(formatter, yearToDateDeposits);
    // This comes before the test on totals so that an unlisted key still reaches the base lookup
    // while totals are missing. Listed amounts below read as empty text until totals have arrived.
    if (!investmentSummaryKeys.contains(key))
        return orv::KeyValueCoding::valueForKey(key);
    if (!totals)
        return QString();
    // The delivered figure is shown unchanged; cash is not added to it and has its own key.
    if (key == QLatin1String("marketValue"))
        return orvAccountAmountText(formatter, totals->totalMarketValue);
    if (key == QLatin1String("cashBalance"))
        return orvAccountAmountText(formatter, totals->cashBalance);
    if (key == QLatin1String("uncleared"))
        return orvAccountAmountText(formatter, totals->unclearedBalance);
    // Totals can arrive without a rate, which reads as "not known". That differs from the empty
    // text shown while there are no totals at all.
    if (key == QLatin1String("irr"))
        return totals->irr ? ORVPrimaryAccountCashSummaryChartAnswers::percentFormatter().stringFromNumber(*totals->irr)
                           : QCoreApplication::translate("ORVPrimaryAccountInvestmentSummary", "not known");
    return QString();
}

const QStringList& ORVPrimaryAccountInvestmentSummaryAccountData::summaryKeys() const
{
    return investmentSummaryKeys;
}

// ---- One run's collector ----

class ORVPrimaryAccountViewControllerInvestmentSummaryAspect::Run : public ORVPrimaryAccountInvestmentSummaryAspectOperationConsumer {
public:
    // The aspect may be destroyed while its operation still runs, so it is held through a
    // QPointer. The number is what take() compares to recognise an overtaken run.
    Run(QPointer<ORVPrimaryAccountViewControllerInvestmentSummaryAspect> aspect, quint64 number) : m_aspect(std::move(aspect)), m_number(number) {}
    void processBar(ORVPrimaryAccountInvestmentSummaryAspectOperation*, const ORVPrimaryAccountInvestmentBarItem& bar) override
    {
        // The order of arrival is kept and matters: a bar's position here is the group index that
        // the month chart and openMonthReport() use later.
        m_delivery.bars.append(bar);
    }
    void processHolding(ORVPrimaryAccountInvestmentSummaryAspectOperation*, const ORVPrimaryAccountInvestmentHolding& holding) override
    {
        m_delivery.holdings.append(holding);
    }
    void processTotals(ORVPrimaryAccountInvestmentSummaryAspectOperation*, const ORVPrimaryAccountInvestmentTotals& totals) override
    {
        // Totals and deposits are optional in a delivery. Left unset, they tell take() to keep the
        // values it already has; a second call replaces the first.
        m_delivery.totals = totals;
    }
    void processYearToDateDeposits(ORVPrimaryAccountInvestmentSummaryAspectOperation*, const orv::Decimal& deposits) override
    {
        m_delivery.deposits = deposits;
    }
    void didFinish(ORVPrimaryAccountInvestmentSummaryAspectOperation*, bool finished) override
    {
        // The block copies all it needs, so it does not depend on this collector, which a newer
        // refresh may have replaced by the time the block runs. The QPointer is tested inside the
        // block because the aspect may be gone by then.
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

// ---- The month chart's data source ----

class ORVPrimaryAccountViewControllerInvestmentSummaryAspect::ChartSource : public ORVBarChartViewDataSource,
                                                                             public ORVBarChartViewDelegate,
                                                                             public ORVHorizontalBarChartViewDataSource {
public:
    // The calendar is passed as a pointer to the aspect's member, not as a copy: a refresh assigns
    // that member after this source was built, and the month labels must follow it.
    ChartSource(ORVPrimaryAccountViewControllerInvestmentSummaryAspect* aspect, std::shared_ptr<ORVPrimaryAccountInvestmentSummaryAccountData> data,
                const orv::Calendar* calendar)
        : m_aspect(aspect), m_data(std::move(data)), m_calendar(calendar)
    {
    }
    // ---- Group charts ----
    bool byType(ORVHorizontalBarChartView* view) const { return view == m_aspect->m_byTypeBarChartView; }
    // A view that is not the by-type chart gets the risk groups, so m_byTypeBarChartView must be
    // set before that chart asks its source anything.
    const QList<ORVPrimaryAccountAspectSecurityByRiskTypeSummary>& groups(ORVHorizontalBarChartView* view) const
    {
        return byType(view) ? m_data->securityItemsByType : m_data->securityItemsByRisk;
    }
    qint64 numberOfBars(ORVHorizontalBarChartView* view) override { return groups(view).size(); }
    // QList::value() returns a default-made group for an index outside the list, so an outdated
    // index gives a default amount instead of an invalid access.
    double valueForBar(ORVHorizontalBarChartView* view, qint64 bar) override { return groups(view).value(bar).amount.toDouble(); }
    QColor colorForBar(ORVHorizontalBarChartView* view, qint64) override
    {
        return ORVMAssets::colorNamed(byType(view) ? QStringLiteral("chart-generic-value-color") : QStringLiteral("chart-generic-value2-color"))
            .value_or(QColor(Qt::gray));
    }
    std::optional<QString> labelForBar(ORVHorizontalBarChartView* view, qint64 bar) override { return groups(view).value(bar).name.toUpper(); }
    std::optional<QString> detailLabelForBar(ORVHorizontalBarChartView* view, qint64 bar) override
    {
        // The detail text is the group's share, whereas the value behind the bar is the group's
        // amount.
        return investmentSummaryShareFormatter().stringFromNumber(ORVPrimaryAccountAspectSecurityByRiskTypeSummary::share(groups(view), bar));
    }
    bool handlesBarClicks() const override { return true; }
    // The bar index counts in the same list that groups() picks, so groupRowClicked() can use it
    // directly as a row.
    void didClickBar(ORVHorizontalBarChartView* view, qint64 bar) override { m_aspect->groupRowClicked(byType(view), bar); }

    // ---- Month chart ----
    const QList<ORVPrimaryAccountInvestmentBarItem>& bars() const { return m_data->bars; }
    qint64 numberOfBarGroups(ORVBarChartView*) override { return bars().size(); }
    qint64 numberOfBarsPerBarGroup(ORVBarChartView*) override { return 1; }
    // Must agree with valueForSection() and colorNameForSection(), which know sections 0 to 3; a
    // fifth section would get the value 0 and no colour name.
    qint64 numberOfSectionsForBar(ORVBarChartView*, qint64) override { return 4; }
    double valueForBarGroup(ORVBarChartView*, qint64 group, qint64, qint64 section) override
    {
        // A group outside the list counts as zero, which also covers a question asked while there
        // are no bars.
        return group >= 0 && group < bars().size() ? valueForSection(bars().at(group), section) : 0.0;
    }
    QColor colorForBarGroup(ORVBarChartView*, qint64, qint64, qint64 section) override
    {
        return ORVMAssets::colorNamed(colorNameForSection(section)).value_or(QColor(Qt::gray));
    }
    QString xAxisLabelForBarGroup(ORVBarChartView*, qint64 group) override
    {
        if (group < 0 || group >= bars().size())
            return {};
        // Months count from 1 and the symbols from 0, hence the subtraction: March is month 3 and
        // takes the symbol at index 2.
        return ORVPrimaryAccountCashSummaryChartAnswers::shortMonthSymbols().value(m_calendar->component(orv::CalendarUnitMonth, bars().at(group).startDate) - 1);
    }
    int barKindForBarGroup(ORVBarChartView*, qint64, qint64, qint64) override { return 0; }
    void didClickBarGroup(ORVBarChartView*, qint64 group, qint64, qint64) override { m_aspect->openMonthReport(group); }
    bool providesBackgroundGraph(ORVBarChartView*) override { return true; }
    std::optional<double> backgroundGraphValueForBarGroup(ORVBarChartView*, qint64 group, qint64) override
    {
        // A month without a goal reserve has no background value at all, which is not the same as
        // a reserve of zero.
        if (group < 0 || group >= bars().size() || !bars().at(group).goalReserve)
            return std::nullopt;
        return bars().at(group).goalReserve->toDouble();
    }

private:
    ORVPrimaryAccountViewControllerInvestmentSummaryAspect* m_aspect;
    std::shared_ptr<ORVPrimaryAccountInvestmentSummaryAccountData> m_data;
    const orv::Calendar* m_calendar;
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
    // The section is not looked at, so the rows are the same whichever section is asked for. This
    // suits a table with a single section.
    qint64 tablePrimitiveNumberOfRowsInSection(ORVCLayoutTablePrimitive*, qint64) override { return m_data->securityItems.size(); }
    QVariant tablePrimitiveRepresentedObjectForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath& path) override
    {
        // The row is converted to a signed 64-bit number to be compared with zero and the list
        // size. An index outside the rows gives an invalid QVariant.
        const qint64 row = qint64(path.row);
        return row >= 0 && row < m_data->securityItems.size() ? orv::variantFromObject(m_data->securityItems.at(row)) : QVariant();
    }

private:
    std::shared_ptr<ORVPrimaryAccountInvestmentSummaryAccountData> m_data;
};

// The class must declare m_accountData before m_source, because members are initialised in
// declaration order and the source copies that pointer. Later the object is changed in place and
// not exchanged, since both sources and the layout share it.
ORVPrimaryAccountViewControllerInvestmentSummaryAspect::ORVPrimaryAccountViewControllerInvestmentSummaryAspect(QObject* parent)
    : ORVPrimaryAccountViewControllerAspect(parent)
    , m_accountData(std::make_shared<ORVPrimaryAccountInvestmentSummaryAccountData>())
    , m_source(std::make_shared<ChartSource>(this, m_accountData, &m_calendar))
{
    addAction(QStringLiteral("showInvestmentSummaryReport:"), [this](QObject*) { showInvestmentSummaryReport(); });
    // The row travels with the button, as its represented object. A sender of another type, a
    // widget without a button or an object of another kind leaves row null, and the action does
    // nothing.
    addAction(QStringLiteral("showSecurityDetails:"), [this](QObject* sender) {
        auto* button = dynamic_cast<ORVMLayoutButtonWidget*>(sender);
        const auto row = button && button->button
                             ? std::dynamic_pointer_cast<ORVPrimaryAccountAspectSecurityItemSummary>(orv::objectFromVariant(button->button->representedObject()))
                             : nullptr;
        if (row)
            showSecurityDetails(*row);
    });
    m_holdingsSource = std::make_shared<HoldingsSource>(m_accountData);
}

// Cancels the operation whose results can no longer be shown. A delivery already on its way is
// dropped, because the QPointer in Run has become null.
ORVPrimaryAccountViewControllerInvestmentSummaryAspect::~ORVPrimaryAccountViewControllerInvestmentSummaryAspect()
{
    if (m_currentOperation)
        m_currentOperation->cancel();
}

// Assets come before liabilities, and securities before cash within each pair.
// colorNameForSection() must keep the same numbering, or a section is painted in another one's
// colour.
double ORVPrimaryAccountViewControllerInvestmentSummaryAspect::valueForSection(const ORVPrimaryAccountInvestmentBarItem& bar, qint64 section)
{
    switch (section) {
    case 0: return bar.securityAsset.toDouble();
    case 1: return bar.cashAsset.toDouble();
    case 2: return bar.securityLiability.toDouble();
    case 3: return bar.cashLiability.toDouble();
    default: return 0;
    }
}

QString ORVPrimaryAccountViewControllerInvestmentSummaryAspect::colorNameForSection(qint64 section)
{
    switch (section) {
    case 0: return QStringLiteral("chart-security-asset-color");
    case 1: return QStringLiteral("chart-cash-asset-color");
    case 2: return QStringLiteral("chart-security-liability-color");
    case 3: return QStringLiteral("chart-cash-liability-color");
    default: return {};
    }
}

// Loads the layout once and then returns the same primitive. A missing path or failed parse leaves
// m_primitiveLoaded false, so the next call tries again. A parsed file whose main object is not a
// layout primitive counts as loaded, and null is returned from then on.
std::shared_ptr<ORVCLayoutPrimitive> ORVPrimaryAccountViewControllerInvestmentSummaryAspect::aspectPrimitive()
{
    if (!m_primitiveLoaded) {
        const QString path = ORVLayoutViewController::layoutFilePath(QStringLiteral("ORVPrimaryAccountInvestmentSummaryAspect"));
        ORVCLayoutXMLBuilder builder;
        orv::Error error;
        const auto parsed = path.isEmpty() ? std::nullopt : builder.parseContentsOfFile(path, &error);
        if (parsed) {
            m_primitiveLoaded = true;
            // Has to be assigned before the table is set up, because holdingsTable() searches in
            // this member.
            m_aspectPrimitive = std::dynamic_pointer_cast<ORVCLayoutPrimitive>(orv::objectFromVariant(parsed->value(QStringLiteral("main"))));
            if (m_aspectPrimitive) {
                m_aspectPrimitive->setRepresentedObject(orv::variantFromObject(m_accountData));
                // Placeholders are not configured by their owner: the summary puts its chart in.
                for (const QString& id : {investmentSummaryBarGraphID, investmentSummaryByTypeGraphID, investmentSummaryByRiskGraphID})
                    configurePrimitive(m_aspectPrimitive->primitiveWithIdentifier(id), 0);
                if (ORVCLayoutTablePrimitive* table = holdingsTable()) {
                    table->setDataSource(m_holdingsSource);
                    table->setDelegate(m_holdingsSource);
                }
            }
        }
    }
    return m_aspectPrimitive;
}

// Builds the chart that belongs to the placeholder's identifier. A null primitive fails the cast
// just like one that is not a placeholder, so callers can pass on a lookup result untested.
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
        // The chart member is assigned before this line on purpose: byType() compares the view
        // with it, and a question asked during the hand-over would otherwise be answered with the
        // risk groups.
        groups->setDataSource(m_source);
        placeholder->setView(groups);
        return;
    }
    if (id != investmentSummaryBarGraphID)
        return;
    auto* chart = new ORVBarChartView;
    chart->setIdentifier(investmentSummaryBarGraphID);
    chart->setDataSource(m_source);
    chart->setDelegate(m_source);
    chart->setLimitDynamicBarWidthResizing(true);
    chart->setBarInterspaceWidth(18);
    placeholder->setView(chart);
    m_barChartView = chart;
}

// Starts a new run for the page's account. The old operation is cancelled even if there is no
// context or page; the run number then stays the same, so totals that operation had gathered can
// still be taken.
void ORVPrimaryAccountViewControllerInvestmentSummaryAspect::refreshDataWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context)
{
    if (m_currentOperation)
        m_currentOperation->cancel();
    auto* page = accountViewController();
    if (!context || !page)
        return;
    const QString accountID = page->accountID();
    // The account is read inside the context's block. Capturing locals by reference works because
    // the call waits for the block to end. If the account is not found, the currency becomes null.
    context->performBlockAndWait([&] {
        m_calendar = context->contextCalendar();
        const auto account = context->primaryAccountForId(accountID);
        const auto accountCurrency = account ? account->currency() : nullptr;
        m_accountData->currency = accountCurrency ? accountCurrency->currencyInfo() : nullptr;
    });
    // Raised before the new collector is made, so that late answers are recognised: if the number
    // was 2, this run is 3, and an answer still carrying 2 is ignored by take().
    const quint64 number = ++m_runNumber;
    m_currentRun = std::make_shared<Run>(QPointer<ORVPrimaryAccountViewControllerInvestmentSummaryAspect>(this), number);
    // Needs the calendar read above; the month labels use the same one, which keeps bars and
    // labels in step.
    m_currentOperation =
        ORVPrimaryAccountInvestmentSummaryAspectOperation::makeMonthly(accountID, ORVPrimaryAccountViewController::now(), m_calendar, m_currentRun);
    // The operation is stored before the page gets it, so the next refresh or the destructor can
    // cancel it.
    page->addCalculationOperation(m_currentOperation);
}

void ORVPrimaryAccountViewControllerInvestmentSummaryAspect::take(quint64 run, bool finished, const Delivery& delivery)
{
    // Stops runs overtaken by a newer refresh. A cancelled run that is still the newest one passes
    // and may update totals and deposits.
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
        // The rows are made anew with the current currency. The list must be complete before
        // reloadData(), since the table source takes both the count and the row objects from it.
        m_accountData->securityItems.clear();
        for (const auto& holding : delivery.holdings)
            m_accountData->securityItems.append(std::make_shared<ORVPrimaryAccountAspectSecurityItemSummary>(holding, m_accountData->currency));
        if (ORVCLayoutTablePrimitive* table = holdingsTable())
            table->reloadData();
        m_accountData->bars = delivery.bars;
        // Read after the totals were merged: this run's cash if it brought totals, else that of an
        // earlier run, else a default Decimal.
        const orv::Decimal cash = m_accountData->totals ? m_accountData->totals->cashBalance : orv::Decimal();
        using Grouping = ORVPrimaryAccountAspectSecurityByRiskTypeSummary::Grouping;
        m_accountData->securityItemsByType = ORVPrimaryAccountAspectSecurityByRiskTypeSummary::groups(delivery.holdings, cash, Grouping::SecurityType);
        m_accountData->securityItemsByRisk = ORVPrimaryAccountAspectSecurityByRiskTypeSummary::groups(delivery.holdings, cash, Grouping::RiskType);
        // The casts give the list a single element type. A chart is null as long as the layout has
        // not created it. update() schedules a repaint, so the lists are replaced first.
        for (QWidget* chart : {static_cast<QWidget*>(m_barChartView.data()), static_cast<QWidget*>(m_byTypeBarChartView.data()),
                               static_cast<QWidget*>(m_byRiskBarChartView.data())})
            if (chart)
                chart->update();
    }
    // Comes after the last change, so that nothing reacts to half-updated data. It is also needed
    // for an unfinished run, whose totals or deposits may be new.
    m_accountData->announce();
}

QStringList ORVPrimaryAccountViewControllerInvestmentSummaryAspect::snapshotLines()
{
    return QStringList{QStringLiteral("summary: investment")} + m_accountData->snapshotLines();
}

void ORVPrimaryAccountViewControllerInvestmentSummaryAspect::groupRowClicked(bool byType, qint64 row)
{
    const auto& groups = byType ? m_accountData->securityItemsByType : m_accountData->securityItemsByRisk;
    if (row < 0 || row >= groups.size() || !accountViewController())
        return;
    // Cash opens no report, so the click is answered with a beep.
    if (groups.at(row).isCash()) {
        ORVMBeep();
        return;
    }
    openReport(ORVPrimaryAccountSummaryReports::securityDetailsReport(accountViewController()->accountID(), groups.at(row).securityIDs));
}

// The report goes by the bar's end date, while the label under the bar comes from its start date.
void ORVPrimaryAccountViewControllerInvestmentSummaryAspect::openMonthReport(qint64 group)
{
    if (group >= 0 && group < m_accountData->bars.size() && accountViewController())
        openReport(ORVPrimaryAccountSummaryReports::investmentMonthReport(accountViewController()->accountID(), m_accountData->bars.at(group).endDate));
}

// Searches anew on each call. The result is null before the layout is loaded or if the identifier
// belongs to another kind of primitive, so callers have to test it.
ORVCLayoutTablePrimitive* ORVPrimaryAccountViewControllerInvestmentSummaryAspect::holdingsTable() const
{
    return m_aspectPrimitive ? dynamic_cast<ORVCLayoutTablePrimitive*>(m_aspectPrimitive->primitiveWithIdentifier(investmentSummaryHoldingsTableID))
                             : nullptr;
}

// Opens the same report as a click on a group, with a list that holds just this row's security.
void ORVPrimaryAccountViewControllerInvestmentSummaryAspect::showSecurityDetails(const ORVPrimaryAccountAspectSecurityItemSummary& row)
{
    if (accountViewController())
        openReport(ORVPrimaryAccountSummaryReports::securityDetailsReport(accountViewController()->accountID(), {row.holding().securityID}));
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
    // Recorded before navigating. A call without a definition or page has already returned, and
    // leaves the previous report in place.
    m_lastOpenedReport = definition;
    ORVDisplayableItemRequests::navigateForwardToDisplayableItem(ORVDisplayableItemRequests::chainFrom(page),
                                                                 ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(definition));
}
