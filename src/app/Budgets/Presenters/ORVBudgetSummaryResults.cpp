/*
 * Gathers the callbacks of a budget calculation into rows, goals, history lines and graph points,
 * then publishes them together when the calculation finishes. The start callback has to come
 * first, because rows and lines copy the currency it sets, and a row has to be begun before its
 * figures arrive, because figures for an unknown row are dropped. Rows are shared objects found by
 * key and linked into a tree as parents become known. At the end the rows are sorted and divided
 * into sections with their totals, and the history gets its running balances. The free functions
 * at the end serve the display of those sections.
 */
#include "Budgets/Presenters/ORVBudgetSummaryResults.h"

#include "Accounting/Core/Contexts/ORVCAccountingStampedObject.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetScheduledEventMatching.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowTransaction.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// Turns income positive for display: an income figure of -500 becomes 500, while an expense of 500
// stays 500. None stays none.
std::optional<orv::Decimal> budgetResultsNegated(const std::optional<orv::Decimal>& amount, bool expense)
{
    return amount && !expense ? std::optional(amount->negated()) : amount;
}

// The page's sums: once a term is none, the sum stays none.
void budgetResultsAdd(std::optional<orv::Decimal>& sum, const std::optional<orv::Decimal>& term)
{
    // With 100, then none, then 50, the sum is 100, none, none: a total with an unknown part is
    // not shown as if it were complete. A sum must therefore start at zero, not at none.
    sum = sum && term ? std::optional(sum->adding(*term)) : std::nullopt;
}

// Strict on both sides: 5 plus none is none, not 5.
std::optional<orv::Decimal> budgetResultsPlus(const std::optional<orv::Decimal>& first, const std::optional<orv::Decimal>& second)
{
    return first && second ? std::optional(first->adding(*second)) : std::nullopt;
}

// None counts like zero here, so an unknown figure does not by itself place a row in a section.
bool budgetResultsNonZero(const std::optional<orv::Decimal>& amount)
{
    return amount && !amount->isZero();
}

} // namespace

// For an expected 100 the limit is 110: an actual 110 is within it, 111 is over. For an expected
// -100 the limit is -90: -95 is within it, -85 is over. An expected zero takes the second factor
// and gives a limit of zero, so any positive actual is over.
bool orvBudgetBillIsOverBudget(const orv::Decimal& expected, const std::optional<orv::Decimal>& actual)
{
    if (!actual)
        return false;
    // Built from text so that the factors are exact decimals, and once, since they do not change.
    static const orv::Decimal over = orv::Decimal::fromString(u"1.1");
    static const orv::Decimal under = orv::Decimal::fromString(u"0.9");
    const orv::Decimal tolerance = expected.multiplying(expected > orv::Decimal() ? over : under);
    return *actual > tolerance;
}

// The two dates are later compared for equality with the dates of the balances, so they must be
// the same values the calculation reports. A null focused id means the whole budget; an empty id
// that is not null counts as focused, because the tests use isNull.
ORVBudgetSummaryResults::ORVBudgetSummaryResults(orv::Date startDate, orv::Date endDate, QString focusedAccountID, PeriodFraction fraction)
    : m_startDate(startDate), m_endDate(endDate), m_focusedAccountID(std::move(focusedAccountID)), m_fraction(std::move(fraction))
{
}

// Uncategorized rows have no account id, so each side gets a fixed key; without the two keys
// income and expense would share one row.
QString ORVBudgetSummaryResults::rowKey(const QString& accountID, bool expense)
{
    if (!accountID.isNull())
        return accountID;
    return expense ? ORVBudgetUncategorizedExpenseKey : ORVBudgetUncategorizedIncomeKey;
}

// Gives null for a row that was not begun, which the callbacks below test before they write.
ORVBudgetDestinationAccountSummaryRef ORVBudgetSummaryResults::rowFor(const QString& accountID, bool expense) const
{
    return m_rows.value(rowKey(accountID, expense));
}

void ORVBudgetSummaryResults::willStartWithDate(ORVBudgetedCategoriesOperation*, orv::Date, orv::Date,
                                                const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo)
{
    // Rows, lines and bills take this pointer when they are made; a later change would not reach
    // those already built.
    m_currencyInfo = currencyInfo;
}

void ORVBudgetSummaryResults::beginProcessDestinationAccountID(ORVBudgetedCategoriesOperation*, const QString& accountID,
                                                               const QString& name, const QString& fullName, bool expense)
{
    const QString key = rowKey(accountID, expense);
    // A key that already has a row keeps it, so figures and children gathered on it survive a
    // repeated report.
    if (m_rows.contains(key))
        return;
    auto row = std::make_shared<ORVBudgetDestinationAccountSummary>();
    // A null name marks the uncategorized rows, which are titled by their side.
    if (name.isNull())
        row->name = expense ? QStringLiteral("Uncategorized Expense") : QStringLiteral("Uncategorized Income");
    else
        row->name = name;
    row->fullName = fullName;
    row->accountID = accountID;
    row->expense = expense;
    row->currencyInfo = m_currencyInfo;
    m_rows.insert(key, row);
}

// More than one callback names the parent, in no assumed order, so linking must give the same tree
// when it is repeated.
void ORVBudgetSummaryResults::linkToParent(const ORVBudgetDestinationAccountSummaryRef& row, const QString& parentAccountID)
{
    // Without this return, a second callback with the same parent would add the row to its
    // children twice.
    if (row->parentAccountID == parentAccountID)
        return;
    // Leaves the former parent first, so that a row is a child of one parent at a time and is not
    // listed under both.
    if (const auto former = m_rows.value(row->parentAccountID); former && !row->parentAccountID.isNull())
        former->children.removeAll(row);
    row->parentAccountID = parentAccountID;
    if (parentAccountID.isNull())
        return;
    auto parent = m_rows.value(parentAccountID);
    if (!parent) {
        // Its parent was not reported (yet): a placeholder with the id alone.
        parent = std::make_shared<ORVBudgetDestinationAccountSummary>();
        parent->accountID = parentAccountID;
        parent->currencyInfo = m_currencyInfo;
        // Kept with the other rows, so that further children of the same parent find this one
        // instead of making another.
        m_rows.insert(parentAccountID, parent);
    }
    // The parent owns its children through shared pointers while a child knows its parent by id
    // alone, which avoids an ownership cycle.
    parent->children.append(row);
}

// Makes one bill per event, in the order of the events, skipping null ones. `own` chooses how the
// amount's sign is shown and `withOverBudget` is set for the current period's bills, not for
// future ones.
QList<ORVBudgetBillInfoRef> ORVBudgetSummaryResults::bills(const ORVBudgetScheduledEvents& events, bool own, bool withOverBudget,
                                                           bool expense) const
{
    const auto formatter = m_currencyInfo ? m_currencyInfo->formatter() : nullptr;
    QList<ORVBudgetBillInfoRef> made;
    for (const auto& event : events) {
        if (!event)
            continue;
        auto bill = std::make_shared<ORVBudgetBillInfo>();
        // The bill in the page's currency: as it stands when the bill is in that currency, else none
        // (the row's totals carry the converted figures; a bill never shows another currency's
        // amount as the page's).
        const auto billCurrency = event->currency();
        // An event without a currency is taken to be in the page's currency. On a USD page a bill
        // in EUR gets no amount, and without a page currency no bill gets one.
        const bool inPageCurrency = m_currencyInfo && (!billCurrency || billCurrency->code() == m_currencyInfo->code());
        bill->amount = inPageCurrency ? event->expectedAmount() : std::nullopt;
        // A row's own bill shows its display amount; a child's shows in the sign of its side, as
        // the row's figures do (an income split's line as money coming in, not with its
        // category's negative sign).
        const auto shown = own ? bill->displayAmount() : budgetResultsNegated(bill->amount, expense);
        // A bill without an amount or a formatter keeps its text unset instead of showing a zero.
        if (formatter && shown)
            bill->formattedAmountString = formatter->stringFromNumber(*shown);
        bill->title = event->templateTitle();
        // One matched line item is enough to make a bill paid, whatever its amount; a paid bill is
        // then not due.
        const bool paid = event->matchedLineItems() && !event->matchedLineItems()->isEmpty();
        bill->setPaid(paid);
        bill->setDue(!paid && orvcBudgetScheduledEventIsUnprocessed(*event));
        // Without a fraction function each bill sits at 0, the start of the period.
        bill->setFractionalDate(m_fraction ? m_fraction(event->date()) : 0.0);
        bill->dueDate = event->date();
        if (const auto schedule = std::dynamic_pointer_cast<ORVCAccountingStampedObject>(event->schedule()))
            bill->scheduleTemplateID = schedule->uniqueID();
        // Tests the event's amount and not the bill's, which is none for a bill in another
        // currency; such a bill can still be marked over budget.
        if (withOverBudget && event->expectedAmount()) {
            // Paid more than a tenth over the bill (or, for money coming in, a tenth under it),
            // both in the bill's own currency.
            bill->setOverBudget(orvBudgetBillIsOverBudget(*event->expectedAmount(), event->actualAmountWithCurrency(event->currency())));
        }
        made.append(bill);
    }
    return made;
}

void ORVBudgetSummaryResults::processDestinationAccountIDTotalExpectedScheduled(
    ORVBudgetedCategoriesOperation*, const QString& accountID, const std::optional<orv::Decimal>& totalExpectedScheduled,
    const std::optional<orv::Decimal>& totalChildrenExpectedScheduled, const ORVBudgetScheduledEvents& scheduledEvents,
    const ORVBudgetScheduledEvents& childrenScheduledEvents, const std::optional<orv::Decimal>& unmatchedAmount,
    const std::optional<orv::Decimal>& childrenUnmatchedAmount, const QString&, bool expense)
{
    const auto row = rowFor(accountID, expense);
    if (!row)
        return;
    // The expected figures take the sign of their side, while the unmatched amounts below are kept
    // exactly as they arrive.
    row->expectedScheduledAmount = budgetResultsNegated(totalExpectedScheduled, expense);
    row->childrenExpectedScheduledAmount = budgetResultsNegated(totalChildrenExpectedScheduled, expense);
    row->unmatchedAmount = unmatchedAmount;
    row->childrenUnmatchedAmount = childrenUnmatchedAmount;
    row->billInfos = bills(scheduledEvents, true, true, expense);
    row->childrenBillInfos = bills(childrenScheduledEvents, false, true, expense);
}

void ORVBudgetSummaryResults::processDestinationAccountIDTotalExpectedUnscheduled(
    ORVBudgetedCategoriesOperation*, const QString& accountID, const std::optional<orv::Decimal>& totalExpectedUnscheduled,
    const std::optional<orv::Decimal>& totalChildrenExpectedUnscheduled, const std::optional<orv::Decimal>& actualAmount,
    const std::optional<orv::Decimal>& childrenActualAmount, const QString& parentAccountID, bool expense)
{
    const auto row = rowFor(accountID, expense);
    if (!row)
        return;
    // An absent own figure becomes zero here, but the children's figure stays none when it is
    // unknown. The actual amounts stay none too, which makes the section totals they enter none.
    row->expectedUnscheduledAmount = budgetResultsNegated(totalExpectedUnscheduled, expense).value_or(orv::Decimal());
    row->childrenExpectedUnscheduledAmount = budgetResultsNegated(totalChildrenExpectedUnscheduled, expense);
    row->actualAmount = budgetResultsNegated(actualAmount, expense);
    row->childrenActualAmount = budgetResultsNegated(childrenActualAmount, expense);
    linkToParent(row, parentAccountID);
}

void ORVBudgetSummaryResults::processDestinationAccountIDExpectedFutureUnscheduled(
    ORVBudgetedCategoriesOperation*, const QString& accountID, const std::optional<orv::Decimal>& expectedFutureUnscheduled,
    const std::optional<ORVBudgetScheduledEvents>& expectedFutureScheduledEvents, const std::optional<orv::Date>& futureDate,
    const std::optional<orv::Decimal>& childrenExpectedFutureUnscheduled, const ORVBudgetScheduledEvents& childrenFutureScheduledEvents,
    const std::optional<orv::Date>& futureDateForChildren, const QString& parentAccountID, bool expense)
{
    const auto row = rowFor(accountID, expense);
    if (!row)
        return;
    row->futureExpectedUnscheduledAmount = budgetResultsNegated(expectedFutureUnscheduled, expense);
    row->childrenTotalFutureExpectedUnscheduledAmount = budgetResultsNegated(childrenExpectedFutureUnscheduled, expense);
    row->futureActivityDate = futureDate;
    row->futureActivityDateForChildren = futureDateForChildren;
    // Usually repeats the link made with the unscheduled figures, and then changes nothing; it
    // matters when this callback is the first to name the parent.
    linkToParent(row, parentAccountID);
    // An absent list is read as an empty one, so earlier future bills are replaced either way.
    row->futureBillInfos = bills(expectedFutureScheduledEvents.value_or(ORVBudgetScheduledEvents()), true, false, expense);
    row->futureChildrenBillInfos = bills(childrenFutureScheduledEvents, false, false, expense);
}

// Serves two purposes: the balance at the end date becomes the row's envelope, and the balances at
// both ends of the period become history lines.
void ORVBudgetSummaryResults::processDestinationAccountIDCashFlowBalance(ORVBudgetedCategoriesOperation*, const QString& accountID,
                                                                         const std::optional<orv::Decimal>& cashFlowBalance,
                                                                         const std::optional<orv::Decimal>& childrenCashFlowBalance,
                                                                         const QString&, orv::Date onDate, bool expense)
{
    const auto row = rowFor(accountID, expense);
    if (!row)
        return;
    // Comes before the focus test because each row needs its envelope, even when the history is
    // that of a single category.
    if (onDate == m_endDate) {
        row->envelopeAmount = cashFlowBalance.value_or(orv::Decimal());
        row->childrenEnvelopeAmount = childrenCashFlowBalance;
    }
    if (!m_focusedAccountID.isNull() && m_focusedAccountID != accountID)
        return;
    auto line = std::make_shared<ORVBudgetCashFlowDetailsSummary>();
    line->currencyInfo = m_currencyInfo;
    line->rowType = ORVBudgetCashFlowDetailsSummary::BalanceRow;
    // The line covers the row with its children; if either balance is none, so is the line's
    // amount.
    line->amount = budgetResultsPlus(cashFlowBalance, childrenCashFlowBalance);
    line->date = onDate;
    // A balance dated neither at the start nor at the end adds no line. When both dates are equal,
    // the start wins and no end line is made.
    if (onDate == m_startDate) {
        line->title = QStringLiteral("Start balance");
        line->sortPriority = 0;
        // Line items share priority 0, and the sort keeps equal entries in list order, so putting
        // this line in front keeps it ahead of the items of the first day.
        m_history.prepend(line);
    } else if (onDate == m_endDate) {
        line->title = QStringLiteral("End balance");
        line->sortPriority = 2;
        m_history.append(line);
    }
}

void ORVBudgetSummaryResults::processCashFlowLineItem(ORVBudgetedCategoriesOperation*, const ORVCAccountingCashFlowLineItemRef& lineItem,
                                                      const QString& destinationAccountID, const QString& fundsSourceDescription)
{
    if (!lineItem || (!m_focusedAccountID.isNull() && m_focusedAccountID != destinationAccountID))
        return;
    auto line = std::make_shared<ORVBudgetCashFlowDetailsSummary>();
    line->currencyInfo = m_currencyInfo;
    line->rowType = ORVBudgetCashFlowDetailsSummary::MovedCashRow;
    // History amounts are subtracted from the running balance, so money entering the envelope has
    // to be negative: a line item of 50 becomes -50 and raises the balance by 50.
    line->amount = lineItem->amount() ? std::optional(lineItem->amount()->negated()) : std::nullopt;
    // The title follows the negated sign; a zero or absent amount reads as cash out.
    line->title = line->amount && line->amount->sign() < 0 ? QCoreApplication::translate("ORVBudgets", "Move Cash In")
                                                           : QCoreApplication::translate("ORVBudgets", "Move Cash Out");
    line->date = lineItem->date();
    line->primaryAccountName = fundsSourceDescription;
    // Between 0 for the start balance and line items and 2 for the end balance, so cash moved on
    // the last day is listed before the end balance.
    line->sortPriority = 1;
    m_history.append(line);
}

void ORVBudgetSummaryResults::processDestinationAccountIDExpectedCashFlowTargetAmount(ORVBudgetedCategoriesOperation*,
                                                                                      const QString& accountID,
                                                                                      const std::optional<orv::Decimal>& target,
                                                                                      const std::optional<orv::Decimal>& childrenTarget,
                                                                                      const QString&, bool expense)
{
    if (const auto row = rowFor(accountID, expense)) {
        // The row's own target falls back to zero, whereas the children's stays none when unknown.
        row->envelopeTargetAmount = target.value_or(orv::Decimal());
        row->childrenEnvelopeTargetAmount = childrenTarget;
    }
}

void ORVBudgetSummaryResults::processGoalID(ORVBudgetedCategoriesOperation*, const QString& goalID, const QString& goalName,
                                            const std::optional<orv::Decimal>& plannedAmount,
                                            const std::optional<orv::Decimal>& requiredEnvelopeBalance,
                                            const orv::Decimal& actualEnvelopeAmount,
                                            const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency)
{
    auto goal = std::make_shared<ORVBudgetGoalSummary>();
    goal->name = goalName;
    goal->uniqueID = goalID;
    goal->expectedAmount = plannedAmount;
    goal->envelopeAmount = actualEnvelopeAmount;
    goal->requiredEnvelopeAmount = requiredEnvelopeBalance;
    // A goal is formatted in the currency it came with, which need not be the page's. Without one
    // it has no formatter.
    goal->currencyFormatter = currency ? currency->formatter() : nullptr;
    m_goals.insert(goalID, goal);
}

// Points are cumulative: amounts 10, 15 and 5 give points at 10, 25 and 30. Nothing sorts them, so
// the steps have to arrive in date order.
void ORVBudgetSummaryResults::appendGraphPoint(QList<ORVBudgetComparisonLineGraphItemRef>& points, const orv::Decimal& amount,
                                               orv::Date date)
{
    auto point = std::make_shared<ORVBudgetComparisonLineGraphItem>();
    point->date = date;
    point->amount = points.isEmpty() ? std::optional(amount) : budgetResultsPlus(amount, points.last()->amount);
    points.append(point);
}

void ORVBudgetSummaryResults::expectedAmountActualAmount(ORVBudgetedCategoriesOperation*, const orv::Decimal& expectedAmount,
                                                         const std::optional<orv::Decimal>& actualAmount, orv::Date from, orv::Date)
{
    // A step without an actual amount adds no point, so the actual line can have fewer points than
    // the expected one. Each point is dated at the start of its step.
    if (actualAmount)
        appendGraphPoint(m_actualPoints, *actualAmount, from);
    appendGraphPoint(m_expectedPoints, expectedAmount, from);
}

void ORVBudgetSummaryResults::processTransactionTitle(ORVBudgetedCategoriesOperation*, const QString& title,
                                                      const std::optional<orv::Date>& date, const std::optional<orv::Decimal>& amount,
                                                      const std::optional<qint64>& checkNumber, const QString& lineItemID,
                                                      const QString& lineItemAccountID, const QString& mainLineItemAccountName)
{
    // Transactions belong to the history of one category. The null test is needed because a null
    // focus would otherwise equal the null account of an uncategorized line item.
    if (m_focusedAccountID.isNull() || lineItemAccountID != m_focusedAccountID)
        return;
    auto line = std::make_shared<ORVBudgetCashFlowDetailsSummary>();
    line->currencyInfo = m_currencyInfo;
    line->rowType = ORVBudgetCashFlowDetailsSummary::LineItemRow;
    line->title = title;
    line->date = date;
    line->amount = amount;
    line->checkNumber = checkNumber;
    line->lineItemID = lineItemID;
    line->primaryAccountName = mainLineItemAccountName;
    line->sortPriority = 0;
    m_history.append(line);
}

// The list is a copy but its lines are shared with m_history, so the balances, and the zeros put
// in for absent amounts, are written to those same lines.
QList<ORVBudgetCashFlowDetailsSummaryRef> ORVBudgetSummaryResults::historyWithRunningBalances() const
{
    QList<ORVBudgetCashFlowDetailsSummaryRef> history = m_history;
    // By date, then by priority within a date; lines without a date come first, since an empty
    // optional compares less than a set one.
    std::stable_sort(history.begin(), history.end(), [](const auto& a, const auto& b) {
        if (a->date != b->date)
            return a->date < b->date;
        return a->sortPriority < b->sortPriority;
    });
    orv::Decimal balance;
    for (qsizetype index = 0; index < history.size(); ++index) {
        const auto& line = history.at(index);
        // The first line seeds the balance instead of being subtracted from it: its amount coming
        // in, else its amount going out negated, else the plain amount or zero.
        if (index == 0) {
            if (const auto in = line->inAmount())
                balance = *in;
            else if (const auto out = line->outAmount())
                balance = out->negated();
            else
                balance = line->amount.value_or(orv::Decimal());
        } else if (index + 1 < history.size()) {
            if (!line->amount)
                line->amount = orv::Decimal();
            // From a seed of 100, a line of 30 leaves 70 and cash moved in as -50 brings it to
            // 120, which the closing line then repeats.
            balance = balance.subtracting(*line->amount);
        }
        // The last line is the end balance: it keeps the balance before it.
        line->runningBalance = balance;
    }
    return history;
}

void ORVBudgetSummaryResults::didFinshProcessing(ORVBudgetedCategoriesOperation*, bool finished)
{
    // A calculation that stopped early publishes nothing; whatever m_published held stays as it
    // was.
    if (!finished)
        return;
    ORVBudgetSummaryPublished published;
    published.currencyInfo = m_currencyInfo;
    published.goalSummaries = m_goals.values();
    published.cashFlowDetailsSummaries = historyWithRunningBalances();
    published.actualLineGraphItems = m_actualPoints;
    published.expectedLineGraphItems = m_expectedPoints;
    published.allRows = m_rows.values();
    // Sorted before the sections are filled, since those take their rows in this order. Case is
    // ignored, so "auto" comes before "Bank".
    std::stable_sort(published.allRows.begin(), published.allRows.end(),
                     [](const auto& a, const auto& b) { return a->name.compare(b->name, Qt::CaseInsensitive) < 0; });
    fillSections(published);
    // Assigned last, so that m_published does not hold rows without their sections and totals.
    m_published = std::move(published);
}

// Places each top-level row by the first test that holds: budgeted, then expected in the future,
// then merely active. In details mode the selected row alone is counted in sections and totals,
// while the other top-level rows still enter the lists of available envelopes.
void ORVBudgetSummaryResults::fillSections(ORVBudgetSummaryPublished& published) const
{
    const bool detailsMode = !m_focusedAccountID.isNull();
    auto& p = published;
    // The totals must start at zero, because a sum that starts at none would stay none.
    p.totalBudgetedExpenses = p.totalActualExpenses = p.totalUnbudgetedExpenses = orv::Decimal();
    p.totalBudgetedIncome = p.totalActualIncome = p.totalUnbudgetedIncome = orv::Decimal();
    p.totalEnvelopeAmountForExpenses = p.totalEnvelopeAmountForIncome = p.extraIncomeEnvelopeAmount = orv::Decimal();
    for (const auto& row : p.allRows) {
        const bool selected = detailsMode && row->accountID == m_focusedAccountID;
        const bool counted = !detailsMode || selected;
        // Taken before any section test, so the selected category's bills are published even when
        // it lands in no section.
        if (selected)
            p.billInfos.append(row->billInfos);
        // A child's figures are already in its parent's children sums, and counting it again would
        // double them. The selected row passes even as a child, since its parent is not counted
        // then.
        if (!row->parentAccountID.isNull() && !selected)
            continue;
        const bool budgeted = budgetResultsNonZero(row->displayExpectedAmount()) || budgetResultsNonZero(row->displayEnvelopeAmount());
        const bool actual = budgetResultsNonZero(row->displayActualAmount());
        // Lets the category of a details page appear without any figures; it is then listed as
        // unbudgeted.
        const bool shownAnyway = detailsMode && row->hasAccount() && selected;
        const auto actualSum = budgetResultsPlus(row->actualAmount, row->childrenActualAmount);
        const auto expectedSum = budgetResultsPlus(row->totalExpectedAmount(), row->childrenTotalExpectedAmount());
        const auto envelopeSum = budgetResultsPlus(row->envelopeAmount, row->childrenEnvelopeAmount);
        // A row's own and children's figures are added together, so an expense row of 40 with
        // children at 60 adds 100 to its total.
        if (row->expense) {
            if (budgeted) {
                if (counted) {
                    p.budgetedExpenses.append(row);
                    budgetResultsAdd(p.totalBudgetedExpenses, expectedSum);
                    budgetResultsAdd(p.totalActualExpenses, actualSum);
                    budgetResultsAdd(p.totalEnvelopeAmountForExpenses, envelopeSum);
                }
                p.availableEnvelopeExpenses.append(row);
            } else if (row->hasFutureExpectedAmount()) {
                // Listed as budgeted without adding to the budgeted totals. If 20 was already
                // spent, the row is listed as unbudgeted too and adds 20 there.
                if (counted) {
                    p.budgetedExpenses.append(row);
                    if (actual) {
                        p.unbudgetedExpenses.append(row);
                        budgetResultsAdd(p.totalUnbudgetedExpenses, actualSum);
                    }
                }
                p.availableEnvelopeExpenses.append(row);
            } else if (actual || shownAnyway) {
                if (counted) {
                    p.unbudgetedExpenses.append(row);
                    budgetResultsAdd(p.totalUnbudgetedExpenses, actualSum);
                }
                p.availableEnvelopeUnbudgetedExpenses.append(row);
            }
        } else {
            if (budgeted) {
                if (counted) {
                    p.budgetedIncome.append(row);
                    budgetResultsAdd(p.totalBudgetedIncome, expectedSum);
                    budgetResultsAdd(p.totalActualIncome, actualSum);
                    budgetResultsAdd(p.totalEnvelopeAmountForIncome, envelopeSum);
                }
                p.availableEnvelopeIncome.append(row);
            } else if (row->hasFutureExpectedAmount()) {
                if (counted) {
                    // Unlike an expense, future income goes to one section: budgeted while nothing
                    // has come in, unbudgeted once something has.
                    if (!actual) {
                        p.budgetedIncome.append(row);
                    } else {
                        p.unbudgetedIncome.append(row);
                        budgetResultsAdd(p.totalUnbudgetedIncome, actualSum);
                    }
                }
                p.availableEnvelopeIncome.append(row);
            } else if (actual || shownAnyway) {
                if (counted) {
                    p.unbudgetedIncome.append(row);
                    budgetResultsAdd(p.totalUnbudgetedIncome, actualSum);
                    // Kept apart from the envelope total of budgeted income, so the two can be
                    // told apart.
                    budgetResultsAdd(p.extraIncomeEnvelopeAmount, envelopeSum);
                }
                p.availableEnvelopeUnbudgetedIncome.append(row);
            }
        }
    }
}

// Lists each row directly before its children, depth first. Starting at depth 0, a row gets level
// 0 and its children level 1. Forcing the children shows them whatever their expansion, without
// changing it.
QList<ORVBudgetDestinationAccountSummaryRef> orvBudgetFlattenedRows(const QList<ORVBudgetDestinationAccountSummaryRef>& rows, quint64 depth,
                                                                    bool forceShowChildren)
{
    QList<ORVBudgetDestinationAccountSummaryRef> sorted = rows;
    // Orders a copy, so neither the caller's list nor a parent's children are rearranged. This
    // comparison respects case, unlike the sort of the published rows.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a->name < b->name; });
    QList<ORVBudgetDestinationAccountSummaryRef> flattened;
    for (const auto& row : sorted) {
        // Written to the shared row itself, so the level is that of the latest flattening that
        // reached it.
        row->level = depth;
        flattened.append(row);
        if (row->showChildren || forceShowChildren)
            flattened.append(orvBudgetFlattenedRows(row->children, depth + 1, forceShowChildren));
    }
    return flattened;
}

bool orvBudgetSectionShowsTotal(const QList<ORVBudgetDestinationAccountSummaryRef>& visibleRows)
{
    // The total of a lone row without children would repeat that row. A lone collapsed parent
    // still gets a total, and so does an empty section; the size test also keeps first() from
    // being called on an empty list.
    return !(visibleRows.size() == 1 && visibleRows.first()->children.isEmpty());
}
