/*
 * Runs a loan payoff calculation for the page's account and shows the result as totals, payments
 * grouped by year and a payment chart. A refresh cancels the run in progress, raises m_runNumber
 * and gives the new number to a fresh collector, which gathers payment rows during the calculation
 * and queues totals and rows to the main thread. There takeTotals and takeRows drop whatever
 * carries an outdated number and write the rest into one shared account data object. The layout
 * reads that object through valueForKey and the chart reads it through ChartSource, so new results
 * reach both without being copied between them.
 */
#include "AccountViews/Controllers/ORVPrimaryAccountViewControllerLoanSummarySection.h"

#include "AccountViews/Controllers/ORVPrimaryAccountViewController.h"
#include "AccountViews/ORVAccountViewsActions.h"
#include "AccountViews/Presenters/ORVAccountAmounts.h"
#include "AccountViews/Presenters/ORVPrimaryAccountSummaryReads.h"
#include "AccountViews/Presenters/ORVPrimaryAccountSummaryReports.h"

#include "Reports/Public/ORVReportChartViews.h"
#include "Shell/Public/ORVMainThread.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Layout/Xml/ORVCLayoutXMLBuilder.h"
#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"

#include <QCoreApplication>

#include <mutex>

namespace {

// Each name here has its own branch in valueForKey; a key added to one place needs adding to the
// other, or it falls through to the general lookup.
const QStringList loanSummaryKeys{QStringLiteral("paymentDescription"), QStringLiteral("totalInterest"), QStringLiteral("totalPrincipal"),
                                  QStringLiteral("totalFees"), QStringLiteral("yearGroups")};

} // namespace

// ---- Totals model ----

QVariant ORVPrimaryAccountLoanSummaryAccountData::valueForKey(const QString& key) const
{
    // Made anew on each call, so the amounts follow the currency that the latest refresh stored in
    // the chart.
    const auto formatter = orvCurrencyAmountFormatter(chart.currency);
    if (key == QLatin1String("paymentDescription"))
        return chart.paymentDescription.value_or(QString());
    if (key == QLatin1String("totalInterest"))
        return orvAccountAmountText(formatter, chart.totalInterest);
    if (key == QLatin1String("totalPrincipal"))
        return orvAccountAmountText(formatter, chart.totalPrincipal);
    if (key == QLatin1String("totalFees"))
        return orvAccountAmountText(formatter, chart.totalFees);
    // One line per group, for example "2025: 12 payments, principal …, interest …, fees …" for a
    // group titled 2025 with twelve payments. The five texts go into a single arg() call, which
    // replaces all markers in one pass, so a percent sign inside a title or amount is not taken
    // for a marker.
    if (key == QLatin1String("yearGroups")) {
        QStringList lines;
        for (const auto& group : amortizationCollectionInfos)
            lines.append(QCoreApplication::translate("ORVPrimaryAccountLoanSummary", "%1: %2, principal %3, interest %4, fees %5")
                             .arg(group.title,
                                  group.amortizationPayments.size() == 1
                                      ? QCoreApplication::translate("ORVPrimaryAccountLoanSummary", "1 payment")
                                      : QCoreApplication::translate("ORVPrimaryAccountLoanSummary", "%1 payments")
                                            .arg(group.amortizationPayments.size()),
                                  orvAccountAmountText(formatter, group.principal), orvAccountAmountText(formatter, group.interest),
                                  orvAccountAmountText(formatter, group.fees)));
        // The line separator breaks the line without starting a new paragraph. The fallback text
        // also appears before the first run has delivered rows, since the groups are empty then
        // too.
        return lines.isEmpty() ? QCoreApplication::translate("ORVPrimaryAccountLoanSummary", "No payments ahead")
                               : lines.join(QChar(QChar::LineSeparator));
    }
    return orv::KeyValueCoding::valueForKey(key);
}

const QStringList& ORVPrimaryAccountLoanSummaryAccountData::summaryKeys() const
{
    return loanSummaryKeys;
}

// ---- One run's collector: rows on the calculation thread, everything else queued ----

class ORVPrimaryAccountViewControllerLoanSummaryAspect::Run : public ORVPrimaryAccountLoanPayoffOperationConsumer {
public:
    // The number is fixed for the collector's life and travels with each delivery, which is how
    // the aspect tells a current result from a late one. The aspect is held weakly because it can
    // be destroyed while a calculation or a queued block is still pending.
    Run(QPointer<ORVPrimaryAccountViewControllerLoanSummaryAspect> aspect, quint64 number,
        std::shared_ptr<ORVCAccountingCurrencyInfo> currency)
        : m_aspect(std::move(aspect)), m_number(number), m_currency(std::move(currency))
    {
    }
    void processLoanPayment(ORVPrimaryAccountLoanPayoffOperation*, const ORVCAccountingLoanPayment& payment) override
    {
        // Converted at once with the currency read at the refresh that started this run, so a
        // later refresh cannot mix currencies within one list of rows.
        m_rows.append(ORVLoanPaymentData::fromPayment(payment, m_currency));
    }
    void processTotals(ORVPrimaryAccountLoanPayoffOperation*, const orv::Decimal& interest, const orv::Decimal& fees,
                       const std::optional<orv::Decimal>& principal, const std::optional<QString>& description) override
    {
        // Read again in didFinish, so totals count as delivered only when they arrive before the
        // finish.
        m_deliveredTotals = true;
        // The arguments are references and the queued block runs after this call has returned, so
        // it must carry copies.
        const Totals totals{interest, fees, principal, description};
        orvDispatchToMainThread([aspect = m_aspect, number = m_number, totals] {
            if (aspect)
                aspect->takeTotals(number, totals);
        });
    }
    void didFinish(ORVPrimaryAccountLoanPayoffOperation*, bool finished) override
    {
        // The block captures values and not the collector itself, so the collector may be released
        // before the block runs. Copying the rows is cheap, as QList shares its storage until one
        // side changes it.
        orvDispatchToMainThread([aspect = m_aspect, number = m_number, finished, delivered = m_deliveredTotals, rows = m_rows] {
            if (aspect)
                aspect->takeRows(number, finished, delivered, rows);
        });
    }

private:
    QPointer<ORVPrimaryAccountViewControllerLoanSummaryAspect> m_aspect;
    quint64 m_number;
    std::shared_ptr<ORVCAccountingCurrencyInfo> m_currency;
    QList<ORVLoanPaymentData> m_rows;
    bool m_deliveredTotals = false;
};

// ---- The chart's data source ----

class ORVPrimaryAccountViewControllerLoanSummaryAspect::ChartSource : public ORVLoanPaymentChartViewDataSource {
public:
    // Holds the same object the aspect writes to, so the chart's questions are answered from
    // whatever was stored last. The aspect's constructor builds this source from m_accountData,
    // which therefore has to be declared ahead of m_source in the class.
    explicit ChartSource(std::shared_ptr<ORVPrimaryAccountLoanSummaryAccountData> data) : m_data(std::move(data)) {}
    const ORVLoanPaymentChartAnswers& chart() const { return m_data->chart; }

    // Counts the rows that takeRows stored last; totals alone do not change it.
    qint64 numberOfPayments(ORVLoanPaymentChartView*) override { return chart().rows.size(); }
    QList<double> principalData(ORVLoanPaymentChartView*, qint64 count) override
    {
        return chart().data(ORVLoanPaymentChartAnswers::Series::Principal, count);
    }
    QList<double> interestData(ORVLoanPaymentChartView*, qint64 count) override
    {
        return chart().data(ORVLoanPaymentChartAnswers::Series::Interest, count);
    }
    QList<double> balanceData(ORVLoanPaymentChartView*, qint64 count) override
    {
        return chart().data(ORVLoanPaymentChartAnswers::Series::Balance, count);
    }
    QList<double> extraPrincipalData(ORVLoanPaymentChartView*, qint64 count) override
    {
        return chart().data(ORVLoanPaymentChartAnswers::Series::ExtraPrincipal, count);
    }
    QList<double> feesData(ORVLoanPaymentChartView*, qint64 count) override
    {
        return chart().data(ORVLoanPaymentChartAnswers::Series::Fees, count);
    }
    std::optional<QString> currentFees(ORVLoanPaymentChartView*) override { return chart().currentFees(); }
    std::optional<QString> currentInterest(ORVLoanPaymentChartView*) override { return chart().currentInterest(); }
    std::optional<QString> currentPrincipal(ORVLoanPaymentChartView*) override { return chart().currentPrincipal(); }
    std::optional<QString> currentAdditionalPrincipal(ORVLoanPaymentChartView*) override { return chart().currentAdditionalPrincipal(); }
    std::optional<QString> currentPaymentTotal(ORVLoanPaymentChartView*) override { return chart().currentPaymentTotal(); }
    std::optional<QString> totalRemainingInterest(ORVLoanPaymentChartView*) override { return chart().totalRemainingInterest(); }
    std::optional<QString> totalRemainingPrincipal(ORVLoanPaymentChartView*) override { return chart().totalRemainingPrincipal(); }
    std::optional<QString> totalRemainingFees(ORVLoanPaymentChartView*) override { return chart().totalRemainingFees(); }
    std::optional<QString> legendHeader(ORVLoanPaymentChartView*) override { return chart().legendHeader(); }
    qint64 numberOfXAxisMarks(ORVLoanPaymentChartView*) override { return chart().numberOfXAxisMarks(); }
    double locationForXAxisMark(ORVLoanPaymentChartView*, qint64 mark) override { return chart().locationForXAxis(mark); }
    QString labelForXAxisMark(ORVLoanPaymentChartView*, qint64 mark) override { return chart().labelForXAxis(mark); }

private:
    std::shared_ptr<ORVPrimaryAccountLoanSummaryAccountData> m_data;
};

// ---- The aspect ----

ORVPrimaryAccountViewControllerLoanSummaryAspect::ORVPrimaryAccountViewControllerLoanSummaryAspect(QObject* parent)
    : ORVPrimaryAccountViewControllerSummaryAspect(parent), m_accountData(std::make_shared<ORVPrimaryAccountLoanSummaryAccountData>()),
      m_source(std::make_shared<ChartSource>(m_accountData))
{
    addAction(ORVAccountViewsActions::showLoanReport, [this](QObject*) { showLoanReport(); });
}

ORVPrimaryAccountViewControllerLoanSummaryAspect::~ORVPrimaryAccountViewControllerLoanSummaryAspect()
{
    // Blocks already queued by the run find their weak pointer cleared once the aspect is gone,
    // and do nothing.
    cancelCurrentRun();
}

std::shared_ptr<ORVCLayoutPrimitive> ORVPrimaryAccountViewControllerLoanSummaryAspect::aspectPrimitive()
{
    // The flag is set only after a successful parse: a missing or unreadable layout is tried again
    // on the next call, while a layout that parses but has no usable "main" is not.
    if (!m_primitiveLoaded) {
        const QString path = ORVLayoutViewController::layoutFilePath(QStringLiteral("ORVPrimaryAccountLoanSummarySection"));
        ORVCLayoutXMLBuilder builder;
        orv::Error error;
        const auto parsed = path.isEmpty() ? std::nullopt : builder.parseContentsOfFile(path, &error);
        if (parsed) {
            m_primitiveLoaded = true;
            m_aspectPrimitive =
                std::dynamic_pointer_cast<ORVCLayoutPrimitive>(orv::objectFromVariant(parsed->value(QStringLiteral("main"))));
            if (m_aspectPrimitive) {
                m_aspectPrimitive->setRepresentedObject(orv::variantFromObject(m_accountData));
                // Placeholders are not configured by their owner: the summary puts its charts in them.
                configurePrimitive(m_aspectPrimitive->primitiveWithIdentifier(QStringLiteral("loan-graph")), 0);
            }
        }
    }
    return m_aspectPrimitive;
}

void ORVPrimaryAccountViewControllerLoanSummaryAspect::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    // The cast of a null pointer gives null, so a layout without a "loan-graph" primitive ends
    // here and simply has no chart.
    auto* placeholder = dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(primitive);
    if (!placeholder || placeholder->identifier() != QLatin1String("loan-graph"))
        return;
    auto* chart = new ORVLoanPaymentChartView;
    chart->setDataSource(m_source);
    placeholder->setView(chart);
    // Remembered so that takeRows can ask for a redraw and deconfigurePrimitive can recognise its
    // own view.
    m_chartView = chart;
}

void ORVPrimaryAccountViewControllerLoanSummaryAspect::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    // Acts only while the placeholder still holds the chart made here; a placeholder that has
    // since been given another view is left alone.
    auto* placeholder = dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(primitive);
    if (!placeholder || environment != 0 || !m_chartView || placeholder->view() != m_chartView)
        return;
    // The source is detached before the pointer is dropped, as the chart cannot be reached from
    // here afterwards. Later runs still store their data and just skip the redraw.
    m_chartView->setDataSource(nullptr);
    m_chartView = nullptr;
}

void ORVPrimaryAccountViewControllerLoanSummaryAspect::refreshDataWithAccountingContext(
    const std::shared_ptr<ORVCAccountingContext>& context)
{
    auto* page = cancelRunAndPageToRefresh(context);
    if (!page)
        return;
    const QString accountID = page->accountID();
    const auto read = ORVPrimaryAccountSummaryReads::read(context, accountID);
    // The calendar is kept from the refresh that first supplied it, while the currency and the
    // fiscal start are replaced on every refresh.
    if (!m_calendar)
        m_calendar = read.calendar;
    const std::shared_ptr<ORVCAccountingCurrencyInfo> currency = read.currency;
    m_fiscalMonth = read.fiscalMonth;
    m_fiscalDay = read.fiscalDay;
    m_accountData->chart.currency = currency;
    m_accountData->chart.calendar = *m_calendar;
    // Raised before the collector is made, so older deliveries stop matching at once. With two
    // quick refreshes the runs are 1 and 2; a block from run 1 that arrives late compares 1 with 2
    // and is ignored.
    const quint64 number = ++m_runNumber;
    m_currentRun = std::make_shared<Run>(QPointer<ORVPrimaryAccountViewControllerLoanSummaryAspect>(this), number, currency);
    startRun(*page, ORVPrimaryAccountSummaryReads::makePayoffRun(accountID, m_currentRun, &ORVPrimaryAccountViewController::now));
}

void ORVPrimaryAccountViewControllerLoanSummaryAspect::takeTotals(quint64 run, const Totals& totals)
{
    // The number is compared and raised on the main thread, so it needs no lock.
    if (run != m_runNumber)
        return;
    m_accountData->chart.totalInterest = totals.interest;
    m_accountData->chart.totalFees = totals.fees;
    m_accountData->chart.totalPrincipal = totals.principal;
    m_accountData->chart.paymentDescription = totals.description;
    // Announced without waiting for the rows: until takeRows follows, the new totals stand beside
    // the year groups of the previous finished run.
    m_accountData->announce();
}

void ORVPrimaryAccountViewControllerLoanSummaryAspect::takeRows(quint64 run, bool finished, bool deliveredTotals,
                                                                const QList<ORVLoanPaymentData>& rows)
{
    // A run that did not finish leaves the rows and groups of the last finished one in place.
    if (!finished || run != m_runNumber)
        return;
    ++m_finishedRuns;
    auto& data = *m_accountData;
    // Without totals from this run, the values still stored belong to an earlier one and would
    // stand beside the new rows, so they are cleared. When totals were delivered, takeTotals has
    // already stored them and they must stay.
    if (!deliveredTotals) {
        data.chart.totalInterest.reset();
        data.chart.totalFees.reset();
        data.chart.totalPrincipal.reset();
        data.chart.paymentDescription.reset();
    }
    data.chart.rows = rows;
    // Rows and groups come from the same list and are replaced together. The calendar and currency
    // in the chart belong to this run, because the refresh that set them also raised the number
    // checked above.
    data.amortizationCollectionInfos = ORVLoanAmortizationCollectionInfo::groupsForPayments(rows, data.chart.calendar, data.chart.currency);
    data.announce();
    // The chart draws from its data source, so it is asked to redraw only after the new rows are
    // in place.
    if (m_chartView)
        m_chartView->update();
}

QStringList ORVPrimaryAccountViewControllerLoanSummaryAspect::snapshotLines()
{
    return QStringList{QStringLiteral("summary: loan")} + m_accountData->snapshotLines();
}

void ORVPrimaryAccountViewControllerLoanSummaryAspect::showLoanReport()
{
    auto* page = accountViewController();
    if (!page)
        return;
    // Uses the fiscal start stored by the last refresh. The result replaces the remembered report
    // even when it is null, in which case no navigation follows.
    m_lastOpenedReport = ORVPrimaryAccountSummaryReports::loanDebtReport(page->accountID(), m_fiscalMonth, m_fiscalDay);
    if (m_lastOpenedReport)
        ORVDisplayableItemRequests::navigateForwardToDisplayableItem(
            ORVDisplayableItemRequests::chainFrom(page),
            ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(m_lastOpenedReport));
}
