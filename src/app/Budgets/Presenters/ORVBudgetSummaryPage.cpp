/*
 * Holds the state behind a budget page, for a whole budget or one account in it, and answers
 * lookups by key for the layout bound to it. A refresh reads a snapshot from the accounting
 * context, settles the period and returns an operation wired to a new run, which the caller has to
 * keep and start. The run reports back through a publisher: first its currency, then the results,
 * which go into the sections object that the row and total getters read. Changes are announced to
 * the listener as key names only, and the values are fetched afterwards. A run that is replaced,
 * or whose page goes away, is retired first.
 */
#include "Budgets/Presenters/ORVBudgetSummaryPage.h"

#include "Budgets/Presenters/ORVBudgetPeriods.h"
#include "Budgets/Presenters/ORVBudgetSummaryPresenter.h"
#include "Budgets/Presenters/ORVBudgetSummaryRun.h"
#include "Budgets/Presenters/ORVBudgetSummarySections.h"
#include "Budgets/Public/ORVBudgetedCategoriesOperation.h"

#include "Reports/Public/ORVReportCurrencyConversion.h"
#include "Shell/Public/ORVCalculationEnvironment.h"
#include "Shell/Public/ORVPageWriteAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_DateSeries.h"
#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include <QCoreApplication>

namespace {

// The context name is part of the lookup, so a translation filed under another context isn't found
// and the English source text is returned.
QString budgetPageText(const char* text)
{
    return QCoreApplication::translate("ORVBudgetSummaryViewController", text);
}

// An absent amount becomes an invalid variant, which keeps "unavailable" apart from a real zero.
QVariant budgetPageAmount(const std::optional<orv::Decimal>& amount)
{
    return amount ? QVariant::fromValue(*amount) : QVariant();
}

// Translates by name, so the two enums needn't share an order. The last case leaves the switch and
// meets the final return, which gives the function a value on every path.
ORVBudgetSummarySections::Section budgetPageSection(ORVBudgetSummaryPage::Section section)
{
    switch (section) {
    case ORVBudgetSummaryPage::BudgetedExpenses:
        return ORVBudgetSummarySections::BudgetedExpenses;
    case ORVBudgetSummaryPage::BudgetedIncome:
        return ORVBudgetSummarySections::BudgetedIncome;
    case ORVBudgetSummaryPage::UnbudgetedExpenses:
        return ORVBudgetSummarySections::UnbudgetedExpenses;
    case ORVBudgetSummaryPage::UnbudgetedIncome:
        break;
    }
    return ORVBudgetSummarySections::UnbudgetedIncome;
}

// A key's position must equal the value of its Section, because insertSectionBindings picks it
// with at(section). The three lists that follow keep the same order: budgeted expenses, budgeted
// income, unbudgeted expenses, unbudgeted income.
const QStringList& budgetPageVisibleKeys()
{
    static const QStringList keys{QStringLiteral("visibleBudgetedExpenseAccounts"), QStringLiteral("visibleBudgetedIncomeAccounts"),
                                  QStringLiteral("visibleUnbudgetedExpenseAccounts"), QStringLiteral("visibleUnbudgetedIncomeAccounts")};
    return keys;
}

const QStringList& budgetPageTopLevelKeys()
{
    static const QStringList keys{QStringLiteral("topLevelBudgetedExpenseAccounts"), QStringLiteral("topLevelBudgetedIncomeAccounts"),
                                  QStringLiteral("topLevelUnbudgetedExpenseAccounts"), QStringLiteral("topLevelUnbudgetedIncomeAccounts")};
    return keys;
}

// Bound to whether the section's visible rows are empty, not its top level rows.
const QStringList& budgetPageHasKeys()
{
    static const QStringList keys{QStringLiteral("hasBudgetedExpenses"), QStringLiteral("hasBudgetedIncome"),
                                  QStringLiteral("hasUnbudgetedExpenses"), QStringLiteral("hasUnbudgetedIncome")};
    return keys;
}

// Announced on a toggle as well as with results, because the sections object is asked again
// whether each total shows.
const QStringList& budgetPageShowsTotalKeys()
{
    static const QStringList keys{QStringLiteral("showExpensesTotal"), QStringLiteral("showIncomeTotal"),
                                  QStringLiteral("showUnbudgetedExpensesTotal"), QStringLiteral("showUnbudgetedIncomeTotal")};
    return keys;
}

// Runs parallel to the array in totalAt: entry 0 is the budgeted expenses in both, entry 8 the
// envelope income to distribute. Adding, removing or moving a key here needs the same change
// there, or a key would answer with another total.
const QStringList& budgetPageTotalKeys()
{
    static const QStringList keys{QStringLiteral("totalBudgetedExpenses"),
                                  QStringLiteral("totalActualExpenses"),
                                  QStringLiteral("totalUnbudgetedExpenses"),
                                  QStringLiteral("totalBudgetedIncome"),
                                  QStringLiteral("totalActualIncome"),
                                  QStringLiteral("totalUnbudgetedIncome"),
                                  QStringLiteral("totalEnvelopeAmountForExpenses"),
                                  QStringLiteral("totalEnvelopeAmountForIncome"),
                                  QStringLiteral("totalAvailableEnvelopeIncomeToDistribute"),
                                  QStringLiteral("grandTotalActualExpenses"),
                                  QStringLiteral("grandTotalActualIncome"),
                                  QStringLiteral("actualIncomeMinusBudgeted"),
                                  QStringLiteral("budgetedMinusActualExpenses")};
    return keys;
}

// Falls back to the moment itself when the calendar can't round it, so callers have a date to
// compare with in either case.
orv::Date budgetPageEndOfToday(const orv::Calendar& calendar, const orv::Date& moment)
{
    return orvfDateByRoundingDateUpToCalendarUnit(calendar, moment, orv::CalendarUnitDay).value_or(moment);
}

// The run's publications reach the page model that started it.
class ORVBudgetSummaryPagePublisher : public ORVBudgetSummaryPublisher {
public:
    explicit ORVBudgetSummaryPagePublisher(ORVBudgetSummaryPage* page) : m_page(page) {}
    void budgetRunWillStart(const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) override
    {
        m_page->takeRunStart(currencyInfo);
    }
    void budgetRunDidFinish(const ORVBudgetSummaryPublished& published) override { m_page->takeResults(published); }

private:
    // Not owned: the page creates this publisher with itself as the target.
    ORVBudgetSummaryPage* m_page;
};

} // namespace

ORVBudgetSummaryPageListener::~ORVBudgetSummaryPageListener() = default;

// Snapshot and sections exist from the start, so getters may dereference them before the first
// refresh. The publisher only stores the page's address here and doesn't call into the half-built
// page.
ORVBudgetSummaryPage::ORVBudgetSummaryPage()
    : m_snapshot(std::make_unique<ORVBudgetSummarySnapshot>()), m_sections(std::make_unique<ORVBudgetSummarySections>()),
      m_publisher(std::make_unique<ORVBudgetSummaryPagePublisher>(this))
{
}

ORVBudgetSummaryPage::~ORVBudgetSummaryPage()
{
    // Nothing a run still publishes reaches a page that is gone.
    if (m_run)
        m_run->retire();
}

// An installed clock replaces the system time for every "today" decision on the page, which lets a
// fixed moment be used.
orv::Date ORVBudgetSummaryPage::now() const
{
    return m_clock ? m_clock() : orv::Date::now();
}

std::shared_ptr<ORVBudgetSummaryRun> ORVBudgetSummaryPage::currentRun() const
{
    return m_run;
}

// ---- Identity and period ----

void ORVBudgetSummaryPage::restoreFromProperties(const QVariantMap& properties)
{
    // The old index is remembered because restoring overwrites it. If it went from 1 to 3, it is
    // put back to 1 and then set to 3 through the setter; otherwise the setter would see 3 already
    // in place, return early and neither drop the start date nor announce the change.
    const qint64 index = m_state.displayIntervalIndex;
    m_state.restoreFromProperties(properties);
    if (m_state.displayIntervalIndex != index) {
        // A kept rule's length, with the setter's effect.
        const qint64 restored = m_state.displayIntervalIndex;
        m_state.displayIntervalIndex = index;
        setDisplayIntervalIndex(restored);
    }
}

QString ORVBudgetSummaryPage::detailsTitle() const
{
    return m_snapshot->detailsTitle;
}

// Clearing the start date makes the next refresh work out a new period of the chosen length around
// the reference date, which is left as it is. The setter starts no refresh; true tells the caller
// that the length changed.
bool ORVBudgetSummaryPage::setDisplayIntervalIndex(qint64 index)
{
    if (index == m_state.displayIntervalIndex)
        return false;
    m_state.displayIntervalIndex = index;
    m_state.startDate.reset();
    changed({QStringLiteral("displayIntervalIndex"), QStringLiteral("periodTitle")});
    return true;
}

orv::CalendarUnit ORVBudgetSummaryPage::dateInterval() const
{
    return ORVBudgetPeriods::unitForIndex(m_state.displayIntervalIndex);
}

void ORVBudgetSummaryPage::refreshDateIntervalTitles()
{
    // The titles depend on all three; when one is missing the former titles stay and nothing is
    // announced.
    if (!m_snapshot->fiscalBoundary || !m_accountingContext || !m_state.referenceDate)
        return;
    m_dateIntervalTitles = ORVBudgetPeriods::menuTitles(m_snapshot->calendar, *m_state.referenceDate, *m_snapshot->fiscalBoundary);
    changed({QStringLiteral("dateIntervalTitles"), QStringLiteral("periodTitle")});
}

// Needs a period settled by an earlier refresh, and returns false without moving anything if there
// is none. Only the start and reference dates are stored: the next refresh keeps that start and
// derives the matching end from it.
bool ORVBudgetSummaryPage::stepPeriod(int direction)
{
    if (!m_state.startDate || !m_endDate || !m_accountingContext)
        return false;
    // Without a reference date the step is reckoned from the start of the shown period.
    const ORVBudgetPeriods::Span shown{*m_state.startDate, *m_endDate, m_state.referenceDate.value_or(*m_state.startDate)};
    const auto next = ORVBudgetPeriods::stepped(m_snapshot->calendar, shown, dateInterval(),
                                                m_snapshot->fiscalBoundary.value_or(ORVCAccountingFiscalBoundary()), direction);
    m_state.startDate = next.start;
    m_state.referenceDate = next.reference;
    return true;
}

// A result of -1 means that no period is known yet, so callers have to test for it before drawing
// a share.
double ORVBudgetSummaryPage::fractionCompleteForDate(const orv::Date& date) const
{
    if (!m_accountingContext || !m_state.startDate || !m_endDate)
        return -1;
    return ORVBudgetPeriods::fractionCompleteForDate(*m_state.startDate, *m_endDate, date);
}

// Measured at the start of the day stored by the last refresh, so the value doesn't creep forward
// during the day.
double ORVBudgetSummaryPage::fractionComplete() const
{
    return m_today ? fractionCompleteForDate(*m_today) : -1;
}

// True once the period has begun, today included. On 10 March a period starting 1 March passes,
// and one starting 1 April doesn't. Past periods pass too.
bool ORVBudgetSummaryPage::canAdjustEnvelopes() const
{
    return m_state.startDate && *m_state.startDate < budgetPageEndOfToday(m_snapshot->calendar, now());
}

std::optional<orv::Date> ORVBudgetSummaryPage::cashDate() const
{
    if (!m_state.startDate || !m_endDate)
        return std::nullopt;
    const orv::Calendar& calendar = m_snapshot->calendar;
    const orv::Date moment = now();
    // The end is exclusive. While the period is running the day is today; otherwise it is the last
    // day inside the period, so one ending at 1 April gives 31 March, whether it is over or still
    // to come.
    const ORVFOptionalDate day = *m_state.startDate <= moment && moment < *m_endDate
        ? ORVFOptionalDate(moment)
        : orvfDateByAddingInterval(calendar, -1, orv::CalendarUnitDay, *m_endDate);
    return orvfDateByRoundingDateDownToCalendarUnit(calendar, day, orv::CalendarUnitDay);
}

// The comparison is strict: a period that ends with the coming midnight still contains today and
// gives false, while one that ended as today began gives true.
bool ORVBudgetSummaryPage::effectiveDateBeforeDateRange() const
{
    return m_endDate && *m_endDate < budgetPageEndOfToday(m_snapshot->calendar, now());
}

// ---- Refresh ----

std::shared_ptr<orv::Operation> ORVBudgetSummaryPage::refresh(ORVCalculationEnvironment* environment)
{
    // The old run is retired before the new one takes its place, so results that arrive late can't
    // overwrite those of the new period.
    if (m_run)
        m_run->retire();
    m_run = std::make_shared<ORVBudgetSummaryRun>();
    // The reading context is made once and kept for later refreshes and for the navigation
    // lookups. If none can be made the refresh ends here with null, before the period or the
    // progress flag is touched.
    if (!m_accountingContext)
        m_accountingContext = ORVPageWriteAccess(nullptr, environment).makeReadingContext();
    if (!m_accountingContext)
        return nullptr;
    // Runs on the context's queue and waits, so the references captured by the block stay valid
    // and the snapshot is filled before the lines below read it. The snapshot is assigned in
    // place, so the object m_snapshot points to stays the same.
    m_accountingContext->performBlockAndWait(
        [&] { *m_snapshot = ORVBudgetSummaryPresenter::readSnapshot(*m_accountingContext, m_state.budgetID, m_state.accountID); });
    // The kept expansion is read once per page; afterwards the page's own is the one that counts.
    if (!m_expansionRead) {
        // Set even if nothing was stored, so that a later refresh can't replace rows the user has
        // opened or closed in the meantime.
        m_expansionRead = true;
        if (m_snapshot->storedExpansion)
            m_sections->setExpandedAccountIDs(*m_snapshot->storedExpansion);
    }
    const orv::Calendar& calendar = m_snapshot->calendar;
    // A budget without a fiscal boundary uses a default one for the date arithmetic, though
    // refreshDateIntervalTitles still builds no titles for it.
    const ORVCAccountingFiscalBoundary boundary = m_snapshot->fiscalBoundary.value_or(ORVCAccountingFiscalBoundary());
    const orv::CalendarUnit unit = dateInterval();
    const orv::Date moment = now();
    // The start is missing on a page opened without one and after a change of length; a start set
    // by stepPeriod is kept. For a reference of 14 May the span holding that day supplies the
    // start, and without a reference the current moment takes its role.
    if (!m_state.startDate) {
        const orv::Date base = m_state.referenceDate.value_or(moment);
        m_state.startDate = ORVBudgetPeriods::spanHoldingDate(calendar, base, unit, boundary).start;
        // A page opened on no date is about today: the period menu's week, quarter and year are
        // those holding today, not those holding the first of the month.
        if (!m_state.referenceDate)
            m_state.referenceDate = base;
    }
    // Derived afresh from the unit, so the rule follows the chosen length;
    // uncategorizedTransactionReport later needs it together with the start date.
    m_state.recurrenceRule = ORVBudgetPeriods::ruleForUnit(unit, boundary, calendar);
    // Long periods are drawn in months and short ones in days: a year gives about 12 steps and a
    // month about 30, where daily steps for a year would give some 365.
    m_spendingGraphCalendarUnit =
        unit == orv::CalendarUnitYear || unit == orv::CalendarUnitQuarter ? orv::CalendarUnitMonth : orv::CalendarUnitDay;
    // Reached without a reference only when a start date was already present. The start then
    // stands in, because the period menu needs a reference date.
    if (!m_state.referenceDate)
        m_state.referenceDate = m_state.startDate;
    m_today = orvfDateByRoundingDateDownToCalendarUnit(calendar, moment, orv::CalendarUnitDay).value_or(moment);
    // Local copies, since the members can move on to another period while this calculation is
    // still working.
    const orv::Date start = *m_state.startDate;
    const orv::Date end = ORVBudgetPeriods::endOfPeriod(calendar, start, unit, boundary);
    m_endDate = end;
    m_currency = m_snapshot->displayCurrencyInfo;
    // Has to follow the snapshot and the reference date, both of which it reads.
    refreshDateIntervalTitles();
    changed({QStringLiteral("detailsTitle"), QStringLiteral("fractionComplete"), QStringLiteral("today"), QStringLiteral("showEnvelopes"),
             QStringLiteral("hasGoals")});

    // The run gets a bare pointer to a publisher owned by the page. That is why the destructor and
    // the next refresh retire the run before letting go of it.
    m_run->setPublisher(m_publisher.get());
    // The function captures start and end by value, so the run goes on measuring against its own
    // period even after the page has stepped to another.
    m_run->begin(start, end, m_state.accountID,
                 [start, end](const orv::Date& date) { return ORVBudgetPeriods::fractionCompleteForDate(start, end, date); });
    const auto operation = std::make_shared<ORVBudgetedCategoriesOperation>(m_state.budgetID, m_state.accountID, start, end,
                                                                            m_snapshot->displayCurrencyID, m_run);
    // The run is the receiver of cash flow, line items and graph steps alike, so they end up in
    // one publication. Line items are requested only on the details page.
    operation->setCashFlowConsumer(m_run);
    if (m_state.isDetails())
        operation->setLineItemConsumer(m_run);
    // The details page draws the graph too, of the category shown.
    operation->incrementalDates = orvfDatesAtInterval(calendar, 1, true, m_spendingGraphCalendarUnit, start, end, true, true);
    operation->setIncrementalConsumer(m_run);
    m_refreshInProgress = true;
    // Kept as a weak reference that serves to recognise the operation later; the caller's pointer
    // is what keeps it alive.
    m_activeOperation = operation;
    return operation;
}

// To be called when an operation returned by refresh has ended. The result tells the caller
// whether it was the current one; null or an older operation changes nothing and is not announced.
bool ORVBudgetSummaryPage::calculationDidEnd(const std::shared_ptr<orv::Operation>& operation)
{
    // A superseded calculation never clears the flag of the current one.
    if (!operation || operation != m_activeOperation.lock())
        return false;
    m_refreshInProgress = false;
    changed({QStringLiteral("refreshInProgress")});
    return true;
}

// ---- Results ----

const ORVBudgetSummaryPublished& ORVBudgetSummaryPage::results() const
{
    // A reference into the sections object, whose content changes with the next publication.
    // Before the first one it holds no results yet, which is why many getters below test
    // m_hasResults first.
    return m_sections->published();
}

// These rows can change when a row is opened or closed, so toggleSubAccounts announces their keys;
// the top level keys are announced only with new results.
const ORVBudgetSummaryPage::Rows& ORVBudgetSummaryPage::visible(Section section) const
{
    return m_sections->visible(budgetPageSection(section));
}

const ORVBudgetSummaryPage::Rows& ORVBudgetSummaryPage::topLevel(Section section) const
{
    return m_sections->topLevel(budgetPageSection(section));
}

bool ORVBudgetSummaryPage::showEnvelopes() const
{
    return m_snapshot->hasEnvelopeBudget;
}

bool ORVBudgetSummaryPage::hasGoals() const
{
    return m_snapshot->hasGoals;
}

QList<ORVBudgetCashFlowDetailsSummaryRef> ORVBudgetSummaryPage::history() const
{
    return m_sections->published().cashFlowDetailsSummaries;
}

void ORVBudgetSummaryPage::takeRunStart(const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo)
{
    // The currency the run settled on takes precedence over the snapshot's; if it names none, the
    // one set by refresh stays.
    if (currencyInfo)
        m_currency = currencyInfo;
    refreshDateIntervalTitles();
    // Announced after the new titles, so that a menu rebuilt from them reads its selection again.
    changed({QStringLiteral("displayIntervalIndex")});
}

void ORVBudgetSummaryPage::takeResults(const ORVBudgetSummaryPublished& published)
{
    // Ordered by interval index: 2 gives "quarter", and an index outside 0 to 3, such as 7, falls
    // back to "month" instead of reading past the array.
    static const char* const intervalNames[] = {"week", "month", "quarter", "year"};
    const qint64 index = m_state.displayIntervalIndex;
    m_sections->publish(published, budgetPageText(index >= 0 && index <= 3 ? intervalNames[index] : "month"));
    m_hasResults = true;
    // Envelope income can be distributed only in a period that has begun. With 200 in envelopes
    // and 50 extra the total is 250; if the extra part is missing it is 200.
    if (canAdjustEnvelopes()) {
        // Absent parts count as nothing here.
        m_totalAvailableEnvelopeIncomeToDistribute = published.totalEnvelopeAmountForIncome.value_or(orv::Decimal())
                                                         .adding(published.extraIncomeEnvelopeAmount.value_or(orv::Decimal()));
    } else {
        // Absent, not zero, for a future period: the total reads as unavailable and both yes or no
        // keys built on it give false.
        m_totalAvailableEnvelopeIncomeToDistribute.reset();
    }
    // Sections, flag and envelope total are all in place by now, because a listener may read the
    // values back while it is being told.
    changed(resultKeys());
    if (m_listener)
        m_listener->budgetPageResultsDidChange();
}

// An empty list before the first results, the same as for a budget whose results hold no goals.
QList<std::shared_ptr<ORVBudgetGoalSummary>> ORVBudgetSummaryPage::goalSummaries() const
{
    return m_hasResults ? results().goalSummaries : QList<std::shared_ptr<ORVBudgetGoalSummary>>();
}

std::shared_ptr<ORVFNumberFormatter> ORVBudgetSummaryPage::amountFormatter() const
{
    return m_currency ? m_currency->formatter() : nullptr;
}

// Three outcomes: a word for an absent amount, the currency's own format when there is a
// formatter, and the plain decimal text otherwise.
QString ORVBudgetSummaryPage::totalText(const Amount& amount) const
{
    if (!amount)
        return budgetPageText("Unavailable");
    const auto formatter = m_currency ? m_currency->formatter() : nullptr;
    return formatter ? formatter->stringFromNumber(*amount) : amount->toString();
}

const orv::Calendar& ORVBudgetSummaryPage::calendar() const
{
    return m_snapshot->calendar;
}

QString ORVBudgetSummaryPage::budgetName() const
{
    return m_snapshot->budgetName;
}

QList<ORVBudgetComparisonLineGraphItemRef> ORVBudgetSummaryPage::expectedLineGraphItems() const
{
    return m_hasResults ? results().expectedLineGraphItems : QList<ORVBudgetComparisonLineGraphItemRef>();
}

QList<ORVBudgetComparisonLineGraphItemRef> ORVBudgetSummaryPage::actualLineGraphItems() const
{
    return m_hasResults ? results().actualLineGraphItems : QList<ORVBudgetComparisonLineGraphItemRef>();
}

ORVBudgetSummaryPage::Amount ORVBudgetSummaryPage::totalBudgetedExpenses() const
{
    return m_hasResults ? results().totalBudgetedExpenses : Amount();
}

// Computed by the sections object, unlike the plain totals, which come straight from the published
// results.
ORVBudgetSummaryPage::Amount ORVBudgetSummaryPage::grandTotalActualExpenses() const
{
    return m_hasResults ? m_sections->grandTotalActualExpenses() : Amount();
}

ORVBudgetSummaryPage::Amount ORVBudgetSummaryPage::graphedActualExpenses() const
{
    if (!m_hasResults)
        return Amount();
    // The details page graphs the grand total of actual expenses, the full budget page only the
    // published actual total. The figure belongs beside the graph, so both have to change
    // together.
    return m_state.isDetails() ? m_sections->grandTotalActualExpenses() : results().totalActualExpenses;
}

// Exports the results as a table with four titled sections. It begins at the top level rows and
// descends through their children, so rows closed on screen are written too.
void ORVBudgetSummaryPage::writeExport(ORVFTabularDataWriter& writer) const
{
    writer.writeColumnValue(budgetPageText("Name"));
    writer.writeColumnValue(budgetPageText("Budgeted"));
    writer.writeColumnValue(budgetPageText("Actual"));
    // The row writer makes the same test; the two must agree or the cells would no longer line up
    // with their headings.
    if (showEnvelopes())
        writer.writeColumnValue(budgetPageText("Envelope"));
    const std::pair<Section, const char*> sections[] = {{BudgetedExpenses, "BUDGETED EXPENSES"},
                                                        {BudgetedIncome, "BUDGETED INCOME"},
                                                        {UnbudgetedExpenses, "UNBUDGETED EXPENSES"},
                                                        {UnbudgetedIncome, "UNBUDGETED INCOME"}};
    for (const auto& [section, title] : sections) {
        // A row is opened just before its content is written, so the headings stay on the first
        // row and no empty row trails the table.
        writer.writeNewRow();
        writer.writeColumnValue(budgetPageText(title));
        for (const ORVBudgetDestinationAccountSummaryRef& row : topLevel(section)) {
            writer.writeNewRow();
            writeTableDataForBudgetAccountSummary(row, nullptr, writer);
        }
    }
}

// Writes the cells of one row and then its children, depth first. The caller must have opened the
// row already, as the loop at the end does for each child.
void ORVBudgetSummaryPage::writeTableDataForBudgetAccountSummary(const ORVBudgetDestinationAccountSummaryRef& row,
                                                                 const ORVBudgetDestinationAccountSummaryRef& parent,
                                                                 ORVFTabularDataWriter& writer) const
{
    if (!row)
        return;
    // An unavailable amount leaves its cell blank here, whereas totalText alone would put a word
    // among the figures.
    const auto amountText = [this](const Amount& amount) { return amount ? totalText(amount) : QString(); };
    // Only the direct parent is prefixed: for Lunch within Eating Out within Food the name is
    // "Eating Out:Lunch". Both names go into a single arg call, so a "%2" inside a name is not
    // taken for a placeholder.
    writer.writeColumnValue(parent ? QStringLiteral("%1:%2").arg(parent->name, row->name) : row->name);
    writer.writeColumnValue(amountText(row->displayExpectedAmount()));
    writer.writeColumnValue(amountText(row->displayActualAmount()));
    if (showEnvelopes())
        writer.writeColumnValue(amountText(row->displayEnvelopeAmount()));
    for (const ORVBudgetDestinationAccountSummaryRef& child : row->children) {
        writer.writeNewRow();
        writeTableDataForBudgetAccountSummary(child, row, writer);
    }
}

// An empty text means there is nothing to explain, and the hasUnavailableTotals key is derived
// from just that.
QString ORVBudgetSummaryPage::unavailableTotalsFootnote() const
{
    if (!m_hasResults)
        return {};
    const auto& shown = results();
    // The envelope totals matter only when the budget shows envelopes; otherwise their absence is
    // expected and must not raise the note.
    const bool unavailable = !shown.totalBudgetedExpenses || !shown.totalActualExpenses || !shown.totalUnbudgetedExpenses
        || !shown.totalBudgetedIncome || !shown.totalActualIncome || !shown.totalUnbudgetedIncome
        || (showEnvelopes() && (!shown.totalEnvelopeAmountForExpenses || !shown.totalEnvelopeAmountForIncome));
    if (!unavailable)
        return {};
    // With no missing currency pair on record the reason stays general; otherwise it is built from
    // the recorded pairs.
    if (m_snapshot->missingCurrencyPairs.isEmpty())
        return budgetPageText("Some amounts could not be converted into the display currency.");
    // The report amount exists only to produce the wording: it carries no value, just the pairs.
    return ORVReportAmount{std::nullopt, m_snapshot->missingCurrencyPairs}.unavailableReason();
}

// ---- Expansion ----

bool ORVBudgetSummaryPage::toggleSubAccounts(const ORVBudgetDestinationAccountSummaryRef& row, bool allTopLevel)
{
    // When the sections object reports no change nothing is announced, which spares the listener a
    // needless reload.
    if (!m_sections->toggleDisclosure(row, allTopLevel))
        return false;
    changed(budgetPageVisibleKeys() + budgetPageShowsTotalKeys());
    return true;
}

const QSet<QString>& ORVBudgetSummaryPage::expandedAccountIDs() const
{
    return m_sections->expandedAccountIDs();
}

// Budgeted rows come first, then the unbudgeted ones of the same side. Unlike the getters guarded
// by m_hasResults, this reads the results as they stand.
ORVBudgetSummaryPage::Rows ORVBudgetSummaryPage::envelopeRows(bool expense) const
{
    const auto& shown = results();
    Rows rows = orvBudgetFlattenedRows(expense ? shown.availableEnvelopeExpenses : shown.availableEnvelopeIncome, 0, true);
    rows += orvBudgetFlattenedRows(expense ? shown.availableEnvelopeUnbudgetedExpenses : shown.availableEnvelopeUnbudgetedIncome, 0, true);
    // The filter runs on the flattened list, so a row is dropped by its own test alone and not
    // because of the row above it.
    rows.removeIf([](const ORVBudgetDestinationAccountSummaryRef& row) { return !row || !row->hasAccount(); });
    return rows;
}

bool ORVBudgetSummaryPage::saveExpansion(ORVCalculationEnvironment* environment, orv::Error* error)
{
    // The expansion is kept for the full budget only; a details page counts as saved without
    // writing anything.
    if (!showingFullBudget())
        return true;
    // Saving uses a new context from the environment, since the page's own context was made for
    // reading. Without an environment there is none, and the save fails below.
    const auto writable = environment ? environment->makeNewAccountingContext(orv::ConcurrencyType::MainQueue, true) : nullptr;
    if (writable && ORVBudgetSummaryPresenter::saveExpansion(*writable, m_state.budgetID, m_sections->expandedAccountIDs(), error))
        return true;
    // Fills in a general error only if the caller asked for one and the save left it empty, so a
    // more specific error is preserved.
    if (error && error->isNull())
        *error = orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError,
                                  budgetPageText("The budget's expanded rows could not be saved."));
    return false;
}

// ---- Bindings ----

const QStringList& ORVBudgetSummaryPage::resultKeys()
{
    // Built once and shared by all pages. A key whose value depends on results has to be listed
    // here, or the listener isn't told when results arrive. Each of the 13 totals adds two keys,
    // such as "totalActualIncome" and "totalActualIncomeText".
    static const QStringList keys = [] {
        QStringList made = budgetPageVisibleKeys() + budgetPageTopLevelKeys() + budgetPageHasKeys() + budgetPageShowsTotalKeys();
        for (const QString& total : budgetPageTotalKeys())
            made << total << total + QStringLiteral("Text");
        made << QStringLiteral("incomeIsOverBudget") << QStringLiteral("expenseIsOverBudget") << QStringLiteral("expenseDifferenceTitle")
             << QStringLiteral("incomeDifferenceTitle") << QStringLiteral("goalSummaries") << QStringLiteral("goalsSummaryDescription")
             << QStringLiteral("noEnvelopesGoalsSummaryDescription") << QStringLiteral("shownGoalsSummaryDescription")
             << QStringLiteral("hasGoalsSummary") << QStringLiteral("billInfos") << QStringLiteral("hasBills")
             << QStringLiteral("cashFlowDetailsSummaries") << QStringLiteral("hasAvailableEnvelopeIncomeToDistribute")
             << QStringLiteral("envelopeIncomeToDistributeIsPositive") << QStringLiteral("unavailableTotalsFootnote")
             << QStringLiteral("hasUnavailableTotals") << QStringLiteral("hasResults") << QStringLiteral("isEmpty");
        return made;
    }();
    return keys;
}

// The index is a position in budgetPageTotalKeys, so it must lie between 0 and 12. Most entries
// come from the published results; entry 8 is the page's own sum and the last four are worked out
// by the sections object.
ORVBudgetSummaryPage::Amount ORVBudgetSummaryPage::totalAt(qsizetype index) const
{
    const auto& shown = results();
    const Amount totals[] = {shown.totalBudgetedExpenses,
                             shown.totalActualExpenses,
                             shown.totalUnbudgetedExpenses,
                             shown.totalBudgetedIncome,
                             shown.totalActualIncome,
                             shown.totalUnbudgetedIncome,
                             shown.totalEnvelopeAmountForExpenses,
                             shown.totalEnvelopeAmountForIncome,
                             m_totalAvailableEnvelopeIncomeToDistribute,
                             m_sections->grandTotalActualExpenses(),
                             m_sections->grandTotalActualIncome(),
                             m_sections->actualIncomeMinusBudgeted(),
                             m_sections->budgetedMinusActualExpenses()};
    return totals[index];
}

// The keys of each section ("visibleBudgetedExpenseAccounts", "hasBudgetedIncome", ...) and of
// each total, as an amount and as "<total>Text".
void ORVBudgetSummaryPage::insertSectionBindings(ORVCLayoutOwnerBindings<ORVBudgetSummaryPage>& bindings)
{
    using Page = ORVBudgetSummaryPage;
    // The functions capture the section by value because they stay in a shared table long after
    // the loop has ended. The page comes in as an argument, so the table isn't tied to one page.
    for (const Section section : {BudgetedExpenses, BudgetedIncome, UnbudgetedExpenses, UnbudgetedIncome}) {
        bindings.insert(budgetPageVisibleKeys().at(section),
                        [section](const Page& page) { return orv::variantListFromObjects(page.visible(section)); });
        bindings.insert(budgetPageTopLevelKeys().at(section),
                        [section](const Page& page) { return orv::variantListFromObjects(page.topLevel(section)); });
        bindings.insert(budgetPageHasKeys().at(section), [section](const Page& page) { return !page.visible(section).isEmpty(); });
        bindings.insert(budgetPageShowsTotalKeys().at(section),
                        [section](const Page& page) { return page.m_sections->showsTotal(budgetPageSection(section)); });
    }
    // The position is captured, not the amount, so a lookup reads the total as it is at that time.
    // Both keys of a total go through totalAt and can't disagree.
    for (qsizetype index = 0; index < budgetPageTotalKeys().size(); ++index) {
        const QString& total = budgetPageTotalKeys().at(index);
        bindings.insert(total, [index](const Page& page) { return budgetPageAmount(page.totalAt(index)); });
        bindings.insert(total + QStringLiteral("Text"), [index](const Page& page) { return page.totalText(page.totalAt(index)); });
    }
}

// "goalsSummaryDescription" with envelopes, "noEnvelopesGoalsSummaryDescription" without, and
// "shownGoalsSummaryDescription" the one that fits the budget.
QVariant ORVBudgetSummaryPage::goalsSummaryDescription(bool envelopes) const
{
    const auto text = envelopes ? m_sections->goalsSummaryDescription() : m_sections->noEnvelopesGoalsSummaryDescription();
    // A missing description becomes an invalid variant, which a binding can tell from an empty
    // text.
    return text ? QVariant::fromValue(*text) : QVariant();
}

const ORVCLayoutOwnerBindings<ORVBudgetSummaryPage>& ORVBudgetSummaryPage::bindings()
{
    using Page = ORVBudgetSummaryPage;
    // Built on first use and then shared; it holds functions rather than values, so it never goes
    // stale. The fixed keys are listed here, and the section and total keys are added in loops
    // afterwards.
    static const ORVCLayoutOwnerBindings<Page> table = [] {
        ORVCLayoutOwnerBindings<Page> made{
            {QStringLiteral("detailsTitle"),
             [](const Page& page) { return page.detailsTitle().isEmpty() ? budgetPageText("Unknown Budget") : page.detailsTitle(); }},
            {QStringLiteral("periodTitle"), [](const Page& page) { return page.periodTitle(); }},
            {QStringLiteral("dateIntervalTitles"), [](const Page& page) { return page.m_dateIntervalTitles; }},
            {QStringLiteral("displayIntervalIndex"), [](const Page& page) { return page.m_state.displayIntervalIndex; }},
            {QStringLiteral("fractionComplete"), [](const Page& page) { return page.fractionComplete(); }},
            {QStringLiteral("today"), [](const Page& page) { return page.m_today ? QVariant::fromValue(*page.m_today) : QVariant(); }},
            {QStringLiteral("showingFullBudget"), [](const Page& page) { return page.showingFullBudget(); }},
            {QStringLiteral("showEnvelopes"), [](const Page& page) { return page.showEnvelopes(); }},
            {QStringLiteral("hasGoals"), [](const Page& page) { return page.hasGoals(); }},
            {QStringLiteral("refreshInProgress"), [](const Page& page) { return page.m_refreshInProgress; }},
            {QStringLiteral("hasResults"), [](const Page& page) { return page.m_hasResults; }},
            {QStringLiteral("isEmpty"),
             [](const Page& page) {
                 // Requires results, so a page still waiting for its first calculation doesn't
                 // present itself as empty.
                 return page.m_hasResults && page.visible(BudgetedExpenses).isEmpty() && page.visible(UnbudgetedExpenses).isEmpty()
                     && page.visible(BudgetedIncome).isEmpty() && page.visible(UnbudgetedIncome).isEmpty();
             }},
            {QStringLiteral("incomeIsOverBudget"), [](const Page& page) { return page.m_sections->incomeIsOverBudget(); }},
            {QStringLiteral("expenseIsOverBudget"), [](const Page& page) { return page.m_sections->expenseIsOverBudget(); }},
            {QStringLiteral("expenseDifferenceTitle"),
             [](const Page& page) {
                 // The title follows the same flag as the expenseIsOverBudget key, so wording and
                 // state switch together.
                 return page.m_sections->expenseIsOverBudget() ? budgetPageText("Over budget") : budgetPageText("Left to spend");
             }},
            {QStringLiteral("incomeDifferenceTitle"),
             [](const Page& page) {
                 return page.m_sections->incomeIsOverBudget() ? budgetPageText("Received beyond budget")
                                                              : budgetPageText("Still to receive");
             }},
            {QStringLiteral("hasAvailableEnvelopeIncomeToDistribute"),
             [](const Page& page) {
                 // True for a negative amount too: -30 gives true here and false for the positive
                 // test below, while 0 or an absent total gives false for both.
                 return page.m_totalAvailableEnvelopeIncomeToDistribute && !page.m_totalAvailableEnvelopeIncomeToDistribute->isZero();
             }},
            {QStringLiteral("envelopeIncomeToDistributeIsPositive"),
             [](const Page& page) {
                 return page.m_totalAvailableEnvelopeIncomeToDistribute && page.m_totalAvailableEnvelopeIncomeToDistribute->sign() > 0;
             }},
            {QStringLiteral("unavailableTotalsFootnote"), [](const Page& page) { return page.unavailableTotalsFootnote(); }},
            {QStringLiteral("hasUnavailableTotals"), [](const Page& page) { return !page.unavailableTotalsFootnote().isEmpty(); }},
            {QStringLiteral("goalSummaries"), [](const Page& page) { return orv::variantListFromObjects(page.results().goalSummaries); }},
            {QStringLiteral("goalsSummaryDescription"), [](const Page& page) { return page.goalsSummaryDescription(true); }},
            {QStringLiteral("noEnvelopesGoalsSummaryDescription"), [](const Page& page) { return page.goalsSummaryDescription(false); }},
            {QStringLiteral("shownGoalsSummaryDescription"),
             [](const Page& page) { return page.goalsSummaryDescription(page.showEnvelopes()); }},
            {QStringLiteral("hasGoalsSummary"),
             [](const Page& page) { return page.hasGoals() && !page.results().goalSummaries.isEmpty(); }},
            {QStringLiteral("billInfos"), [](const Page& page) { return orv::variantListFromObjects(page.results().billInfos); }},
            {QStringLiteral("hasBills"), [](const Page& page) { return !page.results().billInfos.isEmpty(); }},
            {QStringLiteral("cashFlowDetailsSummaries"),
             [](const Page& page) { return orv::variantListFromObjects(page.results().cashFlowDetailsSummaries); }},
        };
        insertSectionBindings(made);
        return made;
    }();
    return table;
}

QVariant ORVBudgetSummaryPage::valueForKey(const QString& key) const
{
    return bindings().value(*this, key);
}

// Only key names are passed on; the listener fetches what it needs through valueForKey. The state
// must therefore be up to date before this is called. Without a listener the notice is dropped.
void ORVBudgetSummaryPage::changed(const QStringList& keys)
{
    if (m_listener)
        m_listener->budgetPageValuesDidChange(keys);
}

QStringList ORVBudgetSummaryPage::rowLines(const QString& section, const Rows& rows) const
{
    QStringList lines;
    for (const auto& row : rows) {
        // The level sets the indent at two spaces each, so a row at level 2 is preceded by four.
        // The amounts are the row's own display texts, not reformatted here.
        QString line = QStringLiteral("%1: %2%3 budgeted %4 actual %5")
                           .arg(section, QString(int(row->level) * 2, QLatin1Char(' ')), row->name,
                                row->valueForKey(QStringLiteral("displayExpectedAmountText")).toString(),
                                row->valueForKey(QStringLiteral("displayActualAmountText")).toString());
        if (showEnvelopes())
            line += QStringLiteral(" envelope %1").arg(row->valueForKey(QStringLiteral("displayEnvelopeAmountText")).toString());
        lines << line;
    }
    return lines;
}

// Describes the page as plain text, one line per fact. Before any results there are just the
// budget and period lines, since rows and totals would have nothing to show.
QStringList ORVBudgetSummaryPage::snapshotLines() const
{
    QStringList lines{QStringLiteral("budget: %1").arg(detailsTitle()), QStringLiteral("period: %1").arg(periodTitle())};
    if (!m_hasResults)
        return lines;
    lines << rowLines(QStringLiteral("budgeted expenses"), visible(BudgetedExpenses))
          << rowLines(QStringLiteral("unbudgeted expenses"), visible(UnbudgetedExpenses))
          << rowLines(QStringLiteral("budgeted income"), visible(BudgetedIncome))
          << rowLines(QStringLiteral("unbudgeted income"), visible(UnbudgetedIncome));
    const auto& shown = results();
    // The actual figures are the grand totals, while the budgeted ones come from the published
    // totals; an absent figure prints as its "Unavailable" text.
    lines << QStringLiteral("total expenses: budgeted %1 actual %2")
                 .arg(totalText(shown.totalBudgetedExpenses), totalText(m_sections->grandTotalActualExpenses()))
          << QStringLiteral("total income: budgeted %1 actual %2")
                 .arg(totalText(shown.totalBudgetedIncome), totalText(m_sections->grandTotalActualIncome()));
    // The note is added only if a total is unavailable, so its absence is itself information for
    // whoever compares the lines.
    if (const QString footnote = unavailableTotalsFootnote(); !footnote.isEmpty())
        lines << QStringLiteral("note: %1").arg(footnote);
    return lines;
}

// ---- Navigation lookups ----

std::optional<ORVBudgetLineItemLocation> ORVBudgetSummaryPage::lineItemLocation(const QString& lineItemID) const
{
    // Looks in the context that refresh creates, so a page that has none yet answers with nothing
    // instead of making one here.
    if (!m_accountingContext)
        return std::nullopt;
    return ORVBudgetSummaryPresenter::mainLineItemLocation(*m_accountingContext, lineItemID);
}

std::optional<QString> ORVBudgetSummaryPage::scheduleTemplateID(const QString& scheduleID) const
{
    if (!m_accountingContext)
        return std::nullopt;
    return ORVBudgetSummaryPresenter::scheduleTemplateID(*m_accountingContext, scheduleID);
}

std::shared_ptr<ORVCAccountingReportDefinition> ORVBudgetSummaryPage::uncategorizedTransactionReport(bool income) const
{
    // Both are settled by refresh. After a change of length the start date is missing until the
    // next refresh, and there is no report in between.
    if (!m_state.startDate || !m_state.recurrenceRule)
        return nullptr;
    return ORVBudgetSummaryPresenter::uncategorizedTransactionReport(m_snapshot->sourceAccountIDs, *m_state.startDate,
                                                                     *m_state.recurrenceRule, income);
}
