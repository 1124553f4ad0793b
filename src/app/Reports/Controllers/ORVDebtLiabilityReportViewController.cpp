/*
 * Shows what is owed on liability accounts: a table with payoff times and interest, the totals,
 * and a chart of the debt per bar period. Each refresh hands one run object to two calculations.
 * The debt calculation reports its figures piece by piece, and they are collected, finished into
 * rows with totals and published to the page when it ends. The account value calculation feeds its
 * bar periods to a timeline that the charts read. An amount typed in a row is stored in the page's
 * summaries and requests a refresh, which carries it into the next run.
 */
#include "Reports/Controllers/ORVDebtLiabilityReportViewController.h"

#include "Reports/Charts/ORVChartSupport.h"
#include "Reports/ORVReportsActions.h"
#include "Reports/Presenters/ORVDebtLiabilityReportPageReads.h"
#include "Reports/Presenters/ORVReportPageReads.h"
#include "Reports/Presenters/ORVReportPageWrites.h"
#include "Reports/Public/ORVReportTimelineController.h"

#include "Shell/Public/ORVTypedAmount.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "MacOSSupport/Controls/ORVMLayoutButtonPrimitives.h"
#include "MacOSSupport/Controls/ORVMLayoutTextFieldPrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"
#include "platform/KeyValueCoding.h"

#include <QCoreApplication>
#include <QLocale>

namespace {

// Free functions and the row class have no tr() of the page, so the page's class name is given as
// the translation context here; the page's own texts go through it too and share one context.
QString debtPageText(const char* text)
{
    return QCoreApplication::translate("ORVDebtLiabilityReportViewController", text);
}

// These three must match the identifiers in the layout: the chart's placeholder is looked up by
// the first, and the table and the what-if field are recognised by the others when they are
// configured.
const QString debtPageChartIdentifier = QStringLiteral("bar-graph");
const QString debtPageTableIdentifier = QStringLiteral("accounts-table");
const QString debtPageWhatIfIdentifier = QStringLiteral("what-if-amount");
// Section keys of the export: fileExportSections hands them out and writeFileExportSection gets
// one of them back, so both sides must use the same constants.
const QString debtPageBarChartSection = QStringLiteral("barChart");
const QString debtPageAccountsSection = QStringLiteral("accountSummaries");

QString debtPageAmount(const std::optional<orv::Decimal>& amount, const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency)
{
    return ORVReportPageReads::amountText(amount, currency);
}

// Empty text for no rate, so an unknown rate differs from one of zero. Up to six fraction digits
// let a rate such as 5.125 % show in full.
QString debtPagePercent(const std::optional<orv::Decimal>& rate)
{
    if (!rate)
        return QString();
    orv::NumberFormatter percent;
    percent.setNumberStyle(orv::NumberFormatter::Style::Percent);
    percent.setMaximumFractionDigits(6);
    return percent.stringFromNumber(*rate);
}

// What a person typed: an amount, or none for empty text; nothing usable gives none as well.
std::optional<orv::Decimal> debtPageTypedAmount(const QVariant& value)
{
    // canConvert alone would also accept other types that merely have a conversion; the type check
    // limits this branch to a value that already is a decimal, which is taken without a detour
    // through text. Everything else is parsed as typed text.
    if (value.canConvert<orv::Decimal>() && value.userType() == qMetaTypeId<orv::Decimal>())
        return value.value<orv::Decimal>();
    return parseTypedAmount(value.toString());
}

} // namespace

// ---- One row of the account table, as its layout binds it ----

class ORVDebtLiabilityReportRow : public orv::KeyValueCoding {
public:
    // The row keeps its own copy of the summary, so it goes on showing the figures it was built
    // with until rebuildRows replaces it.
    ORVDebtLiabilityReportRow(ORVDebtLiabilityReportAccountSummary summary, ORVDebtLiabilityReportViewController* page)
        : summary(std::move(summary)), m_page(page)
    {
    }
    QString className() const override { return QStringLiteral("ORVDebtLiabilityReportRow"); }
    QVariant valueForKey(const QString& key) const override
    {
        // The currency is asked of the page at each read and not stored in the row; once the page
        // is gone, amounts are formatted with a null currency.
        const auto currency = m_page ? m_page->currency() : nullptr;
        if (key == QLatin1String("name"))
            return summary.name;
        if (key == QLatin1String("rateText"))
            return debtPagePercent(summary.interestRate);
        // A missing balance is spelled out, while the other missing amounts go through the plain
        // amount text.
        if (key == QLatin1String("balanceText"))
            return summary.remainingBalance ? debtPageAmount(summary.remainingBalance, currency) : debtPageText("Unavailable");
        if (key == QLatin1String("paymentText"))
            return debtPageAmount(summary.principalPlusInterestPaymentAmount, currency);
        if (key == QLatin1String("maxPayoffTime"))
            return summary.maxPayoffTime;
        if (key == QLatin1String("interestText"))
            return debtPageAmount(summary.maxOutOfPocketInterest, currency);
        // No currency is passed here, unlike for the other amounts: this is the text being edited,
        // and it comes back through setValueForKey to be parsed. Without an amount the value is
        // invalid, not an empty string.
        if (key == QLatin1String("variableAdditionalPrincipal"))
            return summary.variableAdditionalPrincipal ? QVariant(debtPageAmount(summary.variableAdditionalPrincipal, nullptr))
                                                       : QVariant();
        if (key == QLatin1String("variablePayoffTime"))
            return summary.variablePayoffTime;
        // The missing-data case is tested first, so it wins even if a payoff time is present. With
        // neither, the sentence is empty.
        if (key == QLatin1String("variablePayoffSentence")) {
            if (summary.missingVariableData)
                return debtPageText("Not paid off with this amount");
            return summary.variablePayoffTime.isEmpty() ? QString() : debtPageText("Paid off in %1").arg(summary.variablePayoffTime);
        }
        // Needs both a saving and a what-if amount; the saving alone gives no sentence, as there
        // would be no typed amount it could refer to.
        if (key == QLatin1String("interestSavedSentence"))
            return summary.interestSaved && summary.variableAdditionalPrincipal
                ? debtPageText("Saves %1").arg(debtPageAmount(summary.interestSaved, currency))
                : QString();
        if (key == QLatin1String("missingVariableData"))
            return summary.missingVariableData;
        if (key == QLatin1String("whatIfLabel"))
            // A card's typed amount is the whole monthly payment; a loan's comes on top of its own.
            return summary.usesRevolvingCredit() ? debtPageText("Monthly payment") : debtPageText("Extra principal");
        if (key == QLatin1String("canApply"))
            return summary.canStoreAdditionalPrincipal();
        return {};
    }
    // Only the what-if amount can be written; other keys go to the base class. The row's own
    // summary is const and stays as it was: the page changes its copy and requests a refresh,
    // whose result arrives as new rows.
    bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override
    {
        if (key != QLatin1String("variableAdditionalPrincipal"))
            return orv::KeyValueCoding::setValueForKey(value, key, error);
        // Cleared text becomes none, which removes the what-if amount instead of setting it to
        // zero.
        if (m_page)
            m_page->setVariableAdditionalPrincipal(summary.accountID, debtPageTypedAmount(value));
        return true;
    }

    const ORVDebtLiabilityReportAccountSummary summary;

private:
    // Guarded, because rows are handed to the layout as shared objects and may outlive the page;
    // it then reads as null.
    QPointer<ORVDebtLiabilityReportViewController> m_page;
};

// ---- The chart's delegate and the table's data source ----

class ORVDebtLiabilityReportSources : public ORVBarChartViewDelegate,
                                      public ORVCLayoutTablePrimitiveDataSource,
                                      public ORVCLayoutTablePrimitiveDelegate {
public:
    // One object serves the table and chart on screen as well as those of the print copy. It is
    // made while the page is still being constructed, so the constructor may only store the
    // pointer and must not call the page.
    explicit ORVDebtLiabilityReportSources(ORVDebtLiabilityReportViewController* page) : m_page(page) {}

    // Replaces the rows with fresh copies of the page's summaries. It must run after the summaries
    // are set and before the table reloads, since the row count and the row objects both come from
    // this list.
    void rebuildRows()
    {
        m_rows.clear();
        if (m_page)
            for (const auto& summary : m_page->accountSummaries())
                m_rows.append(std::make_shared<ORVDebtLiabilityReportRow>(summary, m_page));
    }

    // ---- A bar opens the report over its period ----
    void didClickBarGroup(ORVBarChartView*, qint64 group, qint64, qint64) override
    {
        if (m_page)
            m_page->showBarGroup(group);
    }

    // ---- The account table ----
    qint64 tablePrimitiveNumberOfRowsInSection(ORVCLayoutTablePrimitive*, qint64 section) override
    {
        // The table has a single section; asking for another gives no rows.
        return section == 0 ? m_rows.size() : 0;
    }
    QVariant tablePrimitiveRepresentedObjectForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath& path) override
    {
        // The index is made signed so that it compares properly with the list's size. A path
        // outside the current rows, such as row 3 of 3, gives an invalid value instead of reading
        // past the end.
        const auto row = qint64(path.row);
        return path.section == 0 && row >= 0 && row < m_rows.size() ? orv::variantFromObject(m_rows.at(row)) : QVariant();
    }
    // Rows can't be selected; what a person does here happens in the controls inside a row.
    std::optional<bool> selectionShouldChangeInTablePrimitive(ORVCLayoutTablePrimitive*) override { return false; }
    std::optional<bool> tablePrimitiveShouldTrackPrimitive(ORVCLayoutTablePrimitive*, ORVCLayoutPrimitive*,
                                                           const ORVCLayoutRowIndexPath&) override
    {
        // Lets the what-if field and the buttons within a row receive the mouse, even though the
        // row itself refuses selection.
        return true;
    }

private:
    QPointer<ORVDebtLiabilityReportViewController> m_page;
    QList<std::shared_ptr<ORVDebtLiabilityReportRow>> m_rows;
};

// ---- One run of both calculations ----

struct ORVDebtLiabilityReportCollected {
    // The hash has no defined order, so the IDs are kept beside it in the order the accounts were
    // reported, which is the order the rows are handed on in.
    QStringList order;
    QHash<QString, ORVDebtLiabilityReportAccountSummary> rows;
    // Kept from the start of the run, because the payoff calculation needs it only at the end.
    std::optional<orv::Date> endDate;
};

// Receives both calculations of one refresh. The callbacks work on the collected data and the
// timeline, and touch the page only inside publish blocks. Every such block checks the page first,
// as it may be gone by the time the block runs.
class ORVDebtLiabilityReportRun : public ORVReportRunCollector<ORVDebtLiabilityReportCollected>,
                                  public ORVDebtLiabilityReportOperationConsumer,
                                  public ORVAccountValueReportOperationConsumer {
public:
    // Set on the main thread when the run starts.
    QPointer<ORVDebtLiabilityReportViewController> page;
    // A copy taken when the run starts, so that finishing the rows need not ask the page for it.
    orv::Calendar calendar;
    // The timeline's run of this refresh: the bars go there.
    std::shared_ptr<ORVReportTimelineRun> timeline;

    // ---- The liabilities ----
    void debtLiabilityReportOperationWillProcess(ORVDebtLiabilityReportOperation*, const std::optional<orv::Date>& startDate,
                                                 const std::optional<orv::Date>& endDate,
                                                 const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) override
    {
        collect([&](ORVDebtLiabilityReportCollected& collected) { collected.endDate = endDate; });
        // The values are captured by copy: the parameters are references that need not outlive
        // this call, while the block may run later.
        publish([this, startDate, endDate, currencyInfo] {
            if (page)
                page->takeBegin(startDate, endDate, currencyInfo);
        });
    }
    void debtLiabilityReportOperationProcessAccount(ORVDebtLiabilityReportOperation*, const QString& accountID, const QString& name,
                                                    const Amount& balance, const Amount& interestRate, qint64 accountClass) override
    {
        // An account has to be reported here before its payments and loan details, since those
        // only edit a row that already exists.
        collect([&](ORVDebtLiabilityReportCollected& collected) {
            ORVDebtLiabilityReportAccountSummary row;
            row.name = name;
            row.accountID = accountID;
            // A debt arrives as a negative balance and is shown as a positive amount owed: -2500
            // becomes 2500, and an overpaid card at 40 becomes -40. No balance stays none, which
            // the row shows as unavailable.
            row.remainingBalance = balance ? Amount(-*balance) : std::nullopt;
            row.interestRate = interestRate;
            row.accountClass = accountClass;
            // An account reported twice keeps its first place in the order and gets no second row,
            // but its row is replaced, dropping what was filled in before.
            if (!collected.rows.contains(accountID))
                collected.order.append(accountID);
            collected.rows.insert(accountID, row);
        });
    }
    void debtLiabilityReportOperationProcessNextPayment(ORVDebtLiabilityReportOperation*, const QString& accountID,
                                                        const std::optional<orv::Date>& dueDate, const Amount& minimum) override
    {
        change(accountID, [&](ORVDebtLiabilityReportAccountSummary& row) {
            row.nextPaymentDueDate = dueDate;
            row.minimumCCPayment = minimum;
        });
    }
    void debtLiabilityReportOperationProcessLastPayment(ORVDebtLiabilityReportOperation*, const QString& accountID,
                                                        const std::optional<orv::Date>& date, const Amount& amount, const QString&) override
    {
        change(accountID, [&](ORVDebtLiabilityReportAccountSummary& row) {
            row.lastPaymentDate = date;
            row.lastPaymentAmount = amount;
        });
    }
    void debtLiabilityReportOperationProcessLoan(ORVDebtLiabilityReportOperation*, const QString& accountID, const Amount& required,
                                                 const Amount& fees, const Amount& additional, const Amount& userEntered,
                                                 const std::optional<ORVFDateRecurrenceRule>& interval) override
    {
        change(accountID, [&](ORVDebtLiabilityReportAccountSummary& row) {
            row.paymentInterval = interval;
            row.principalPlusInterestPaymentAmount = required;
            // Closes the loop of the what-if amount: what was typed went into this run and returns
            // with the new row, so it survives the rows being replaced and is there for the next
            // refresh.
            row.variableAdditionalPrincipal = userEntered;
            row.extraPrincipalAmount = additional;
            row.additionalFees = fees;
        });
    }
    void debtLiabilityReportOperationProcessLoanPayment(ORVDebtLiabilityReportOperation*, const QString& accountID, quint64 paymentNumber,
                                                        const Amount&, const Amount& interest, const Amount&, bool withAdditional) override
    {
        // Two payment plans are tracked side by side, one with the additional principal and one
        // without; the flag picks which pair of fields this payment counts towards.
        change(accountID, [&](ORVDebtLiabilityReportAccountSummary& row) {
            auto& count = withAdditional ? row.variableRequiredNumberOfPayments : row.maxRequiredNumberOfPayments;
            auto& total = withAdditional ? row.variableMaxOutOfPocketInterest : row.maxOutOfPocketInterest;
            // The number is taken over, not counted up, so the last payment reported decides.
            // Payments 1, 2 and 3 with interest 10, 8 and 6 leave a count of 3 and a total of 24.
            count = paymentNumber;
            // The total begins at zero with the first payment, so a plan whose payments carry no
            // interest ends with 0, while an account without payments keeps none.
            if (!total)
                total = orv::Decimal();
            if (interest)
                total = *total + *interest;
        });
    }
    void debtLiabilityReportOperationDidFinishProcessing(ORVDebtLiabilityReportOperation*, bool finished) override
    {
        // A cancelled run changes nothing on screen.
        if (!finished)
            return;
        // The rest works on a copy of what was collected; the rows are then put in reporting
        // order. Each ID in the order has a row, as both are entered together.
        const ORVDebtLiabilityReportCollected collected = this->collected();
        QList<ORVDebtLiabilityReportAccountSummary> rows;
        for (const QString& accountID : collected.order)
            rows.append(collected.rows.value(accountID));
        ORVDebtLiabilityReportTotals totals;
        // Turns the raw figures into finished rows and fills the totals in the same pass. When the
        // calculation gave no end date, the present moment stands in for it.
        rows = ORVDebtLiabilityReportValues::finishRows(rows, calendar, collected.endDate.value_or(calendar.now()), &totals);
        publish([this, rows, totals] {
            if (page)
                page->takeRows(rows, totals);
        });
    }

    // ---- The bars: the debt of each bar period goes to the timeline ----
    void accountValueOperationWillProcessAccountData(ORVAccountValueReportOperation*, const std::optional<orv::Date>& startDate,
                                                     const std::optional<orv::Date>& endDate, bool comparison,
                                                     const std::shared_ptr<ORVCAccountingCurrencyInfo>&) override
    {
        // The range of the main period; the comparison period's announcement comes after it and
        // would drop what the timeline holds of this run.
        if (timeline && !comparison)
            timeline->beginProcessingTimeline(startDate, endDate);
        // Only the comparison period is passed to the page from here; its main period comes from
        // the debt calculation through takeBegin.
        if (comparison)
            publish([this, startDate, endDate] {
                if (page)
                    page->takeComparisonPeriod(startDate, endDate);
            });
    }
    // Nothing is taken per account: the rows and totals come from the debt calculation, and this
    // one is run for its bar periods.
    void accountValueOperationProcessAccount(ORVAccountValueReportOperation*, const QString&, const QString&, const orv::Decimal&,
                                             const std::optional<orv::Decimal>&, quint64, bool, bool, const std::optional<orv::Date>&,
                                             bool) override
    {
    }
    void accountValueOperationDidProcessAccountData(ORVAccountValueReportOperation*, bool) override {}
    // Of the five amounts of a bar period only the cash liabilities are used. Main and comparison
    // periods both come through here, and the flag is passed on for the timeline to tell them
    // apart.
    void accountValueOperationProcessBarPeriod(ORVAccountValueReportOperation*, const orv::Decimal&, const orv::Decimal&,
                                               const orv::Decimal& cashLiability, const orv::Decimal&, const orv::Decimal&,
                                               const orv::Date& forDate, const orv::Date& toDate, bool comparison) override
    {
        // No income; the liabilities as the expense, which the timeline turns into a positive bar.
        if (timeline)
            timeline->processIncome(std::nullopt, cashLiability, forDate, toDate, comparison);
    }
    void accountValueOperationDidFinishProcessing(ORVAccountValueReportOperation*, bool finished) override
    {
        // A cancelled run leaves the bars shown.
        if (finished && timeline)
            timeline->finishTimelineProcessing();
    }

private:
    // Edits the row in place, within collect like every other change to the collected data. An
    // account that was not reported before is skipped, so no half-filled row without a name can
    // appear.
    void change(const QString& accountID, const std::function<void(ORVDebtLiabilityReportAccountSummary&)>& edit)
    {
        collect([&](ORVDebtLiabilityReportCollected& collected) {
            const auto found = collected.rows.find(accountID);
            if (found != collected.rows.end())
                edit(*found);
        });
    }
};

// ---- The page ----

ORVDebtLiabilityReportViewController::ORVDebtLiabilityReportViewController(QObject* parent)
    : ORVReportViewController(parent), m_sources(std::make_shared<ORVDebtLiabilityReportSources>(this))
{
    // Finds the row a clicked button belongs to: from the widget to its layout primitive, then to
    // the object that primitive represents. If a step fails the result is null and the action does
    // nothing.
    const auto rowOf = [](QObject* sender) -> std::shared_ptr<ORVDebtLiabilityReportRow> {
        auto* button = dynamic_cast<ORVMLayoutButtonWidget*>(sender);
        const QVariant object = button && button->button ? button->button->representedObject() : QVariant();
        return std::dynamic_pointer_cast<ORVDebtLiabilityReportRow>(orv::objectFromVariant(object));
    };
    addAction(ORVReportsActions::showSourceAccount, [this, rowOf](QObject* sender) {
        if (const auto row = rowOf(sender))
            showSourceAccount(row->summary.accountID);
    });
    // The local shared pointer keeps the row, and with it the account ID passed by reference,
    // alive during the call, even if the rows are rebuilt meanwhile.
    addAction(ORVReportsActions::applyAdditionalLoanAmount, [this, rowOf](QObject* sender) {
        if (const auto row = rowOf(sender))
            applyAdditionalLoanAmount(row->summary.accountID);
    });
}

ORVDebtLiabilityReportViewController::~ORVDebtLiabilityReportViewController()
{
    // The run is retired first, so that it publishes nothing to a page being taken down. The
    // timeline and the table are shared objects that may outlive the page, so the handler, data
    // source and delegate that lead back here are removed as well.
    m_currentRun.retire();
    if (m_timelineController) {
        m_timelineController->retireRun();
        m_timelineController->setPublicationHandler({});
    }
    if (m_accountsTable) {
        m_accountsTable->setDataSource(nullptr);
        m_accountsTable->setDelegate(nullptr);
    }
}

// The payoff calculation, the timeline and the drill-down from a bar take their calendar from
// here, so they should keep using this method. Until the report has a calendar of its own, the one
// of the base class serves.
orv::Calendar ORVDebtLiabilityReportViewController::reportCalendar()
{
    return m_reportCalendar ? *m_reportCalendar : calendar();
}

std::shared_ptr<ORVBarChartViewDelegate> ORVDebtLiabilityReportViewController::chartDelegate() const
{
    return m_sources;
}

// ---- Refresh ----

void ORVDebtLiabilityReportViewController::refreshDataForReportRootConfiguration(const ORVCAccountingReportDefinitionRef& definition)
{
    // The running calculations are stopped before a new run is started. The rows on screen stay
    // until the new run publishes its own.
    cancelAllCalculationOperationsIncludeChildren(false);
    // The amounts typed in the rows shown go into the new run.
    const auto typed = ORVDebtLiabilityReportValues::additionalPayments(m_accountSummaries);
    const auto run = m_currentRun.start();
    run->page = this;
    run->calendar = reportCalendar();
    setReportTitle(ORVReportPageReads::reportName(definition));
    // The calculations get weak pointers to the run and so don't keep it alive themselves; the
    // same run object is consumer of both.
    const auto started = ORVDebtLiabilityReportPageReads::makeRun(definition, mainQueueAccountingContext(), typed, m_reportCalendar,
                                                                  std::weak_ptr<ORVDebtLiabilityReportOperationConsumer>(run),
                                                                  std::weak_ptr<ORVAccountValueReportOperationConsumer>(run));
    // Without calculations to start, the title is already the new one, but the rows, totals and
    // bars stay as they were.
    if (!started)
        return;
    const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo = started->currency;
    // Must be set before the timeline is made below, which dereferences it.
    m_fiscalBoundary = started->fiscalBoundary;

    // The bars: the timeline is made once, with the report's fiscal boundary and calendar, and
    // told of the definition and its currency at every refresh.
    if (!m_timelineController) {
        m_timelineController = std::make_shared<ORVReportTimelineController>(definition, currencyInfo, *m_fiscalBoundary, reportCalendar());
        m_timelineController->setDisplayForExpensesOnly(false);
        m_timelineController->setLabelPrefixForExpenses(debtPageText("Debt"));
        m_timelineController->setLabelPrefixForIncome(debtPageText("Assets"));
        // The handler holds a guarded pointer, since the timeline is shared with the charts and
        // may still exist when the page doesn't.
        const QPointer<ORVDebtLiabilityReportViewController> page(this);
        m_timelineController->setPublicationHandler([page] {
            if (page)
                page->timelinePublished();
        });
        // A chart loaded before the first refresh was made with a null data source and is
        // connected now; one made later gets the timeline in makeChart.
        if (m_barChartView)
            m_barChartView->setDataSource(m_timelineController);
    }
    m_calculateComparisonAmounts = started->calculateComparisonAmounts;
    ownerValuesDidChange({QStringLiteral("calculateComparisonAmounts")});
    m_timelineController->setReportDefinition(definition);
    m_timelineController->setCurrency(currencyInfo);
    // With no comparison amounts wanted, the timeline is told to leave its comparison data out.
    m_timelineController->setSuppressComparisonData(!m_calculateComparisonAmounts);
    // The timeline gets its definition, currency and comparison setting before its run starts, and
    // the run must hold it before the calculations are added, because their callbacks use it from
    // then on.
    run->timeline = m_timelineController->startRun();
    addCalculationOperation(started->debts, {});
    addCalculationOperation(started->values, {});
}

void ORVDebtLiabilityReportViewController::takeBegin(const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate,
                                                     const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency)
{
    // Stored ahead of the rows, which are published at the end of the calculation: the row and
    // total texts are formatted with the page's currency when they are asked for.
    m_currency = currency;
    setReportPeriod(startDate, endDate);
}

void ORVDebtLiabilityReportViewController::takeRows(const QList<ORVDebtLiabilityReportAccountSummary>& rows,
                                                    const ORVDebtLiabilityReportTotals& totals)
{
    // The order matters: rebuildRows reads the summaries from the page, and reloadData then reads
    // the rebuilt rows.
    m_accountSummaries = rows;
    m_totals = totals;
    m_sources->rebuildRows();
    if (m_accountsTable)
        m_accountsTable->reloadData();
    // These keys must be spelled as in ownerBindings; a bound text that is left out here would
    // keep its old value on screen after a refresh.
    ownerValuesDidChange({QStringLiteral("totalLoansText"), QStringLiteral("totalCreditCardsText"), QStringLiteral("totalLiabilitiesText"),
                          QStringLiteral("totalDebtText"), QStringLiteral("hasAccounts")});
    emit rowsPublished();
}

void ORVDebtLiabilityReportViewController::takeComparisonPeriod(const std::optional<orv::Date>& startDate,
                                                                const std::optional<orv::Date>& endDate)
{
    setComparisonReportPeriod(startDate, endDate);
}

void ORVDebtLiabilityReportViewController::timelinePublished()
{
    // Only the chart on screen is repainted; it reads the bars from the timeline, so no data is
    // handed over.
    if (m_barChartView)
        m_barChartView->update();
    emit barsPublished();
}

const ORVCLayoutOwnerBindings<ORVDebtLiabilityReportViewController>& ORVDebtLiabilityReportViewController::ownerBindings()
{
    using Page = ORVDebtLiabilityReportViewController;
    // Built once and shared by all pages of this class, which is why the functions take the page
    // as an argument and capture nothing. The base class's bindings come first in it, so its keys
    // are found through the same lookup.
    static const ORVCLayoutOwnerBindings<Page> bindings{
        ORVReportViewController::ownerBindings(),
        {
            {QStringLiteral("totalLoansText"), [](const Page& page) { return debtPageAmount(page.m_totals.totalLoans, page.m_currency); }},
            {QStringLiteral("totalCreditCardsText"),
             [](const Page& page) { return debtPageAmount(page.m_totals.totalCreditCards, page.m_currency); }},
            {QStringLiteral("totalLiabilitiesText"),
             [](const Page& page) { return debtPageAmount(page.m_totals.totalLiabilities, page.m_currency); }},
            {QStringLiteral("totalDebtText"), [](const Page& page) { return debtPageAmount(page.m_totals.totalDebt(), page.m_currency); }},
            {QStringLiteral("hasAccounts"), [](const Page& page) { return !page.m_accountSummaries.isEmpty(); }},
            {QStringLiteral("calculateComparisonAmounts"), [](const Page& page) { return page.m_calculateComparisonAmounts; }},
        }};
    return bindings;
}

QVariant ORVDebtLiabilityReportViewController::ownerValueForKey(const QString& key) const
{
    return ownerBindings().value(*this, key);
}

// ---- The what-if amount ----

void ORVDebtLiabilityReportViewController::setVariableAdditionalPrincipal(const QString& accountID,
                                                                          const std::optional<orv::Decimal>& amount)
{
    // Ending an edit without a change requests no refresh: 100 over 100, or none over none, leaves
    // the flag false. The refresh reads the amounts back from these summaries, so they must be
    // changed before it is requested.
    bool changed = false;
    for (auto& row : m_accountSummaries)
        if (row.accountID == accountID && row.variableAdditionalPrincipal != amount) {
            row.variableAdditionalPrincipal = amount;
            changed = true;
        }
    if (changed)
        setNeedsRefreshDataForViewIncludeChildren(false, true);
}

// Stores the what-if amount of the row with the account itself. The result is true only if
// something was stored; an unknown account, a document that can't be written and a failed write
// all give false.
bool ORVDebtLiabilityReportViewController::applyAdditionalLoanAmount(const QString& accountID)
{
    const ORVDebtLiabilityReportAccountSummary* shown = nullptr;
    for (const auto& row : m_accountSummaries)
        if (row.accountID == accountID)
            shown = &row;
    const ORVReportPageWrites writes(document(), calculationEnvironment());
    if (!shown || !writes.canWrite())
        return false;
    // The sign is dropped, so -50 is stored as 50. No typed amount is passed on as none, not as
    // zero.
    const std::optional<orv::Decimal> typed =
        shown->variableAdditionalPrincipal ? std::optional<orv::Decimal>(shown->variableAdditionalPrincipal->absolute()) : std::nullopt;
    bool stored = false;
    // An error is shown to the user. A write that reports neither an error nor a stored amount
    // ends in a silent false.
    if (const orv::Error error = writes.storeExtraPrincipal(accountID, typed, ORVReportPageReads::currencyID(m_currency), &stored);
        !error.isNull()) {
        presentError(error);
        return false;
    }
    return stored;
}

// ---- Drill-downs ----

void ORVDebtLiabilityReportViewController::navigateForwardToItem(const ORVDisplayableItem& item)
{
    // Listeners of the signal hear of the item first; then the request is sent along the chain
    // that starts at this page.
    emit navigationRequested(item);
    ORVDisplayableItemRequests::navigateForwardToDisplayableItem(ORVDisplayableItemRequests::chainFrom(this), item);
}

void ORVDebtLiabilityReportViewController::showSourceAccount(const QString& accountID)
{
    const auto context = mainQueueAccountingContext();
    if (!context || accountID.isEmpty())
        return;
    navigateForwardToItem(ORVReportPageReads::registerItemForAccount(context, accountID));
}

void ORVDebtLiabilityReportViewController::showBarGroup(qint64 barGroup)
{
    // As one branch is a temporary, the conditional yields a list of its own, which the reference
    // keeps alive to the end of the method. The bar used below therefore stays valid if the
    // timeline changes during navigation.
    const auto& bars = m_timelineController ? m_timelineController->timelineData() : QList<ORVCategorySpendingReportTimelineItem>();
    // Covers a click before the first refresh as well: the list is empty then, and group 0 is
    // already out of range.
    if (barGroup < 0 || barGroup >= bars.size())
        return;
    const auto& bar = bars.at(barGroup);
    // The same report, narrowed to the dates of the clicked bar; when none can be made, the click
    // does nothing.
    const auto narrowed = ORVDebtLiabilityReportPageReads::reportForBar(reportDefinition(), bar.startDate, bar.endDate, reportCalendar());
    if (!narrowed)
        return;
    navigateForwardToItem(ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(narrowed));
}

// ---- Export ----

QList<ORVFileExportSections::Section> ORVDebtLiabilityReportViewController::fileExportSections() const
{
    return {{debtPageBarChartSection, debtPageText("Bar Chart Data")}, {debtPageAccountsSection, debtPageText("Account Summaries")}};
}

void ORVDebtLiabilityReportViewController::writeFileExportSection(const QString& section, ORVFTabularDataWriter& writer) const
{
    // The account section is the only one tested for; any other key is written as the bar chart.
    if (section == debtPageAccountsSection) {
        ORVDebtLiabilityReportValues::writeAccountSummaries(m_accountSummaries, m_currency, writer);
        return;
    }
    // The timeline's expense is the debt, its income the assets.
    QList<ORVDebtLiabilityReportBar> bars;
    // Before the first refresh there is no timeline, and the section is written from an empty list
    // of bars.
    if (m_timelineController)
        for (const auto& item : m_timelineController->timelineData())
            bars.append({item.startDate, item.endDate, item.expense, item.income});
    ORVDebtLiabilityReportValues::writeBarChart(bars, m_currency, writer);
}

// ---- Editor ----

ORVReportEditorViewController* ORVDebtLiabilityReportViewController::makeReportEditorViewController()
{
    return makeFactoryReportEditorViewController();
}

// ---- Layout ----

namespace {

// Null when no table was loaded, when it has no such entry or when the entry is of another kind;
// callers then show no chart. The raw pointer stays valid because the table still holds the
// object.
ORVMLayoutPlaceholderPrimitive* debtPagePlaceholder(const std::optional<ORVLayoutViewController::PrimitiveTable>& primitives)
{
    if (!primitives)
        return nullptr;
    return dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(orv::objectFromVariant(primitives->value(debtPageChartIdentifier)).get());
}

} // namespace

// A chart over the timeline's bars (none before the first refresh), its clicks to this page.
ORVBarChartView* ORVDebtLiabilityReportViewController::makeChart()
{
    auto* chart = new ORVBarChartView;
    chart->setIdentifier(debtPageChartIdentifier);
    chart->setLimitDynamicBarWidthResizing(true);
    chart->setDataSource(m_timelineController);
    chart->setDelegate(m_sources);
    return chart;
}

void ORVDebtLiabilityReportViewController::primitivesDidLoad(const std::optional<PrimitiveTable>& primitives)
{
    if (auto* placeholder = debtPagePlaceholder(primitives)) {
        // This chart is remembered, because refreshes repaint it and the first one connects it to
        // the timeline.
        m_barChartView = makeChart();
        placeholder->setView(m_barChartView);
    }
    ORVReportViewController::primitivesDidLoad(primitives);
}

void ORVDebtLiabilityReportViewController::primitivesDidLoadForPrint(const std::optional<PrimitiveTable>& primitives)
{
    // The print copy gets a chart of its own over the same timeline. It is not stored in
    // m_barChartView, which would cut the chart on screen off from later updates.
    if (auto* placeholder = debtPagePlaceholder(primitives))
        placeholder->setView(makeChart());
    ORVReportViewController::primitivesDidLoadForPrint(primitives);
}

void ORVDebtLiabilityReportViewController::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    if (auto* table = dynamic_cast<ORVCLayoutTablePrimitive*>(primitive)) {
        const auto shared = std::dynamic_pointer_cast<ORVCLayoutTablePrimitive>(table->shared_from_this());
        // In environment 1 any table is connected but not remembered. Elsewhere only the first
        // table with the expected identifier is taken; it becomes the one that takeRows reloads,
        // and a second one is left alone while it is held.
        if (environment == 1) {
            table->setDataSource(m_sources);
            table->setDelegate(m_sources);
        } else if (!m_accountsTable && shared && table->identifier() == debtPageTableIdentifier) {
            m_accountsTable = shared;
            m_accountsTable->setDataSource(m_sources);
            m_accountsTable->setDelegate(m_sources);
        }
    } else if (auto* field = dynamic_cast<ORVMLayoutTextFieldPrimitive*>(primitive);
               field && field->identifier() == debtPageWhatIfIdentifier) {
        // The amount is taken when editing ends, not at every keystroke.
        field->updatesContinuously = false;
    }
    ORVReportViewController::configurePrimitive(primitive, environment);
}

void ORVDebtLiabilityReportViewController::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    if (auto* table = dynamic_cast<ORVCLayoutTablePrimitive*>(primitive)) {
        if (environment == 1) {
            // Disconnects the table only if it still reads from this page's rows, so a source set
            // by someone else is left in place.
            if (table->dataSource() == m_sources) {
                table->setDataSource(nullptr);
                table->setDelegate(nullptr);
            }
        } else if (m_accountsTable.get() == table) {
            // The table is disconnected before the page lets go of it, since others may still hold
            // it. Clearing the pointer lets configurePrimitive accept a new table when the layout
            // is loaded again.
            table->setDataSource(nullptr);
            table->setDelegate(nullptr);
            m_accountsTable.reset();
        }
    }
    ORVReportViewController::deconfigurePrimitive(primitive, environment);
}
