/*
 * Works out, for one budget and one period, what was expected, what actually happened and what
 * cash the envelopes held, and sends the figures to its consumers while it goes. The run loads a
 * budget report, walks the destination accounts from parent to child, then sends totals per
 * interval and the goals, and ends with the finish message. Run carries what the steps share, and
 * Upcoming the next month in which something is expected. Consumers are held weakly and locked for
 * each message, so any of them may disappear during the run. Two free functions put names to
 * envelopes and to the other side of a cash movement.
 */
#include "Budgets/Public/ORVBudgetedCategoriesOperation.h"

#include "Reports/Public/ORVReportCurrencyConversion.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReport.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowEnvelope.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowTransaction.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalExtension.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_DateSeries.h"

#include <QCoreApplication>

namespace {

// The operation's own sums: a missing term adds nothing.
void budgetedCategoriesAdd(orv::Decimal& sum, const std::optional<orv::Decimal>& term)
{
    if (term)
        sum = sum.adding(*term);
}

// Two amounts of which either may be missing: the one present, else none.
std::optional<orv::Decimal> budgetedCategoriesSum(const std::optional<orv::Decimal>& first, const std::optional<orv::Decimal>& second)
{
    // 60 and 40 give 100, none and 40 give 40, and none with none stays none.
    if (first && second)
        return first->adding(*second);
    return first ? first : second;
}

QString budgetedCategoriesText(const char* text)
{
    // The context name is part of the lookup: a text translated under another context is not found
    // and appears untranslated.
    return QCoreApplication::translate("ORVBudgets", text);
}

} // namespace

ORVBudgetedCategoriesOperationConsumer::~ORVBudgetedCategoriesOperationConsumer() = default;
ORVBudgetedCategoriesCashFlowOperationConsumer::~ORVBudgetedCategoriesCashFlowOperationConsumer() = default;
ORVBudgetedCategoriesIncrementalOperationConsumer::~ORVBudgetedCategoriesIncrementalOperationConsumer() = default;
ORVBudgetedCategoriesLineItemConsumer::~ORVBudgetedCategoriesLineItemConsumer() = default;

// An empty body instead of a pure method, so a consumer of envelope cash that has no interest in
// goals need not override it.
void ORVBudgetedCategoriesCashFlowOperationConsumer::processGoalID(ORVBudgetedCategoriesOperation*, const QString&, const QString&,
                                                                   const std::optional<orv::Decimal>&, const std::optional<orv::Decimal>&,
                                                                   const orv::Decimal&, const std::shared_ptr<ORVCAccountingCurrencyInfo>&)
{
}

// What one run reads once and shares between its steps.
struct ORVBudgetedCategoriesOperation::Run {
    std::shared_ptr<ORVCAccountingContext> context;
    std::shared_ptr<ORVCAccountingCurrency> currency;
    // Taken from the currency once and sent along with the start message and each goal.
    std::shared_ptr<ORVCAccountingCurrencyInfo> currencyInfo;
    // The budget's envelopes; none without envelopes.
    std::shared_ptr<ORVCAccountingCashFlowBudget> cashFlow;
    // The month starts from the end date's month to the horizon (thirteen dates).
    QList<orv::Date> futureMonths;
};

// The first month ahead in which something is expected; all none when no month expects anything.
struct ORVBudgetedCategoriesOperation::Upcoming {
    // The three are filled together by upcoming() or stay none together. The date is the start of
    // the month found, not the day of an event.
    std::optional<orv::Decimal> amount;
    std::optional<ORVBudgetScheduledEvents> events;
    std::optional<orv::Date> date;
};

// Only the main consumer is given here. The line item, cash flow and interval consumers are
// separate members, and while one of them is unset its messages are not sent.
ORVBudgetedCategoriesOperation::ORVBudgetedCategoriesOperation(QString budgetID, QString destinationAccountID, orv::Date startDate,
                                                               orv::Date endDate, QString currencyID,
                                                               std::weak_ptr<ORVBudgetedCategoriesOperationConsumer> consumer)
    : ORVCAccountingOperation(QStringLiteral("ORVBudgetedCategoriesOperation")), m_budgetID(std::move(budgetID)),
      m_destinationAccountID(std::move(destinationAccountID)), m_startDate(startDate), m_endDate(endDate),
      m_currencyID(std::move(currencyID)), m_consumer(std::move(consumer))
{
}

ORVBudgetedCategoriesOperation::~ORVBudgetedCategoriesOperation() = default;

// The answer is whether the run got to its end without being cancelled, the same value the
// consumer gets in its finish message. The error parameter is never filled.
QVariant ORVBudgetedCategoriesOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                               orv::Error*)
{
    Run run;
    run.context = context;
    const auto budgets = budgetContextExtension(*context);
    // An empty id is not looked up, and a found object that is not a budget becomes null through
    // the cast. Both lead to the early finish below.
    const auto budget =
        budgets && !m_budgetID.isEmpty() ? std::dynamic_pointer_cast<ORVCAccountingBudget>(budgets->budgetForId(m_budgetID)) : nullptr;
    run.currency = m_currencyID.isEmpty() ? nullptr : context->currencyForId(m_currencyID);
    if (!budget || !run.currency) {
        // Nothing to walk and nothing to convert into: an empty budget.
        const bool finished = !isCancelled();
        // On this path the finish message comes without a start message before it, so a consumer
        // must not rely on having been started.
        if (const auto consumer = m_consumer.lock())
            consumer->didFinshProcessing(this, finished);
        return QVariant(finished);
    }
    run.currencyInfo = run.currency->currencyInfo();

    const orv::Calendar calendar = context->contextCalendar();
    // With an end date of 15 March 2024 the end month is 1 March 2024 and the horizon 1 March
    // 2025. If the calendar cannot work out a date, the unrounded or unshifted one is used.
    const orv::Date endMonth = orvfDateByRoundingDateDownToCalendarUnit(calendar, m_endDate, orv::CalendarUnitMonth).value_or(m_endDate);
    const orv::Date horizon = orvfDateByAddingInterval(calendar, 1, orv::CalendarUnitYear, endMonth).value_or(endMonth);
    ORVCAccountingBudgetReport report(budget);
    // Loading goes past the end date up to the horizon because upcoming() looks at the months
    // ahead; with a shorter range it would have no data for them. The callback lets a cancelled
    // run stop during the load.
    report.loadBudgetDataFromDate(m_startDate, horizon, [this] { return isCancelled(); });
    run.cashFlow = budget->cashFlowBudget();
    // Must be set before the walk: the reports on accounts and the choice of graphed accounts both
    // depend on it to decide whether envelope cash counts.
    m_calculateEnvelopeBalances = run.cashFlow != nullptr;
    if (const auto consumer = m_consumer.lock())
        consumer->willStartWithDate(this, m_startDate, m_endDate, run.currencyInfo);
    // For the example above these are the firsts of the months from March 2024 to March 2025,
    // thirteen dates that bound twelve months.
    run.futureMonths = orvfDatesAtInterval(calendar, 1, true, orv::CalendarUnitMonth, endMonth, horizon, true, true);

    for (const auto& node : report.destinationAccountReports()) {
        // Cancellation is tested between top-level accounts, so an account that was begun is
        // reported together with its whole family.
        if (isCancelled())
            break;
        if (node)
            reportOnDestinationAccount(run, *node);
    }
    sendIntervalTotals(run, report);
    sendGoals(run, report);

    // Read once, so that the consumer and the operation's result cannot disagree if a cancel
    // arrives between the two.
    const bool finished = !isCancelled();
    if (const auto consumer = m_consumer.lock())
        consumer->didFinshProcessing(this, finished);
    return QVariant(finished);
}

ORVBudgetedCategoriesOperation::Upcoming ORVBudgetedCategoriesOperation::upcoming(const Run& run, const Node& node) const
{
    // Each pair of neighbouring dates is one month, and the first is the end date's own month.
    // With nothing in March and 200 expected in April, the answer is 200 with 1 April as its date,
    // and later months are not looked at.
    for (qsizetype index = 1; index < run.futureMonths.size(); ++index) {
        const orv::Date from = run.futureMonths.at(index - 1);
        const orv::Date to = run.futureMonths.at(index);
        const auto expected = budgetedCategoriesSum(node.totalExpectedUnscheduledAmountFromStartDate(from, to, run.currency),
                                                    node.totalExpectedScheduledAmountFromStartDate(from, to, run.currency));
        // The test is on the sum of both kinds, and only zero is passed over; a negative sum
        // counts as something expected.
        if (expected && !expected->isZero())
            return {expected, node.expectedScheduledEventsFromStartDate(from, to), from};
    }
    return {};
}

void ORVBudgetedCategoriesOperation::sendLineItems(Run& run, const ORVCAccountingLineItemList& lineItems)
{
    // Leaves before any conversion is done when nobody listens for line items.
    if (m_lineItemConsumer.expired())
        return;
    for (const auto& lineItem : lineItems) {
        if (!lineItem)
            continue;
        const auto transaction = lineItem->transaction();
        const auto mainLineItem = transaction ? transaction->mainLineItem() : nullptr;
        const auto mainAccount = mainLineItem ? mainLineItem->account() : nullptr;
        const auto account = lineItem->account();
        // Converted one line item at a time, so an amount that cannot be converted leaves only its
        // own message without one.
        const auto amount = ORVReportCurrencyConversion::totalForLineItems({lineItem}, run.currency).amount;
        // Locked again because the consumer may have gone since the check at the top. An absent
        // transaction or account goes out as empty text or none, and the line item is still sent.
        if (const auto consumer = m_lineItemConsumer.lock())
            consumer->processTransactionTitle(this, transaction ? transaction->title() : QString(),
                                              transaction ? transaction->date() : std::nullopt, amount,
                                              transaction ? transaction->checkNumber() : std::nullopt, lineItem->uniqueID(),
                                              account ? account->uniqueID() : QString(), mainAccount ? mainAccount->fullName() : QString());
    }
}

std::optional<orv::Decimal> ORVBudgetedCategoriesOperation::envelopeBalance(const Run& run, const Node& node, orv::Date date,
                                                                            const Upcoming& upcoming) const
{
    // A spending category that was never given an envelope and of which nothing is expected holds
    // no envelope cash: what it spent is unbudgeted spending, not an envelope overdrawn by it (so
    // it is never listed as budgeted for a balance worked back from its spending).
    const auto& account = node.account();
    // The false asks for a lookup only, so that reading a balance does not give the category an
    // envelope.
    const bool hasEnvelope = account && run.cashFlow && run.cashFlow->findOrCreateCashFlowCategory(account->uniqueID(), false);
    if (account && !hasEnvelope && node.shouldReportAsExpenseFromStartDate(m_startDate, m_endDate, run.currency)) {
        // The exception needs both halves to be empty: nothing expected in the period and nothing
        // in the months ahead. A category without an envelope that spent 80 and expects nothing
        // answers 0; with 25 expected next month it goes on to the ordinary balance.
        const auto expected = budgetedCategoriesSum(node.totalExpectedUnscheduledAmountFromStartDate(m_startDate, m_endDate, run.currency),
                                                    node.totalExpectedScheduledAmountFromStartDate(m_startDate, m_endDate, run.currency));
        const bool planned = (expected && !expected->isZero()) || (upcoming.amount && !upcoming.amount->isZero());
        // A real zero, not none, so the consumer gets a balance it can show and add.
        if (!planned)
            return orv::Decimal();
    }
    // Income, accounts with an envelope and planned categories come here. The result may be none,
    // which the sums over descendants skip.
    return node.cashFlowBalanceByDate(date, run.currency);
}

// Sends everything about one account and then calls itself for its children, so a consumer meets a
// parent before its sub-categories. The account's own figures and the sum over its descendants
// travel as separate values and are not added together here. The upcoming figures passed to
// envelopeBalance must belong to the same account, or its test for planned spending would judge
// the wrong one.
void ORVBudgetedCategoriesOperation::reportOnDestinationAccount(Run& run, const Node& node)
{
    const auto& currency = run.currency;
    // Decided once for the whole period and repeated in the account's messages, so they all agree
    // on its side.
    const bool expense = node.shouldReportAsExpenseFromStartDate(m_startDate, m_endDate, currency);
    const auto& account = node.account();
    const QString accountID = account ? account->uniqueID() : QString();
    const auto parent = node.parentReportDestinationAccount();
    // Empty for a top-level account, and also when the parent carries no account.
    const QString parentID = parent && parent->account() ? parent->account()->uniqueID() : QString();
    if (const auto consumer = m_consumer.lock())
        consumer->beginProcessDestinationAccountID(this, accountID, account ? account->name() : QString(),
                                                   account ? account->fullName() : QString(), expense);

    const auto lineItems = node.lineItemsFromStartDate(m_startDate, m_endDate);
    sendLineItems(run, lineItems);
    const auto actual = ORVReportCurrencyConversion::totalForLineItems(lineItems, currency).amount;
    const Upcoming own = upcoming(run, node);
    const auto target = node.cashFlowTargetBalanceByDate(m_endDate, orv::CalendarUnitMonth, currency);
    const auto unscheduled = node.totalExpectedUnscheduledAmountFromStartDate(m_startDate, m_endDate, currency);

    // The descendants' figures, read afresh for every node.
    orv::Decimal childrenUnscheduled, childrenUpcoming, childrenTarget, childrenStartBalance, childrenEndBalance, childrenUnmatched,
        childrenScheduled;
    // None as soon as one descendant's actual amount cannot be converted (never a partial sum).
    std::optional<orv::Decimal> childrenActual = orv::Decimal();
    ORVBudgetScheduledEvents childrenUpcomingEvents, childrenEvents;
    std::optional<orv::Date> childrenUpcomingDate;
    for (const auto& child : node.deepChildReportDestinationAccounts()) {
        if (!child)
            continue;
        budgetedCategoriesAdd(childrenUnscheduled, child->totalExpectedUnscheduledAmountFromStartDate(m_startDate, m_endDate, currency));
        const Upcoming childUpcoming = upcoming(run, *child);
        // Each descendant adds its own first month, and these may differ: 30 in April from one and
        // 50 in June from another give 80.
        budgetedCategoriesAdd(childrenUpcoming, childUpcoming.amount);
        if (childUpcoming.events)
            childrenUpcomingEvents.append(*childUpcoming.events);
        // The earliest month wins, so the 80 of that example is dated 1 April.
        if (childUpcoming.date && (!childrenUpcomingDate || *childUpcoming.date < *childrenUpcomingDate))
            childrenUpcomingDate = childUpcoming.date;
        budgetedCategoriesAdd(childrenTarget, child->cashFlowTargetBalanceByDate(m_endDate, orv::CalendarUnitMonth, currency));
        const auto childLineItems = child->lineItemsFromStartDate(m_startDate, m_endDate);
        const auto childActual = ORVReportCurrencyConversion::totalForLineItems(childLineItems, currency).amount;
        childrenActual = childrenActual && childActual ? std::optional(childrenActual->adding(*childActual)) : std::nullopt;
        // Without envelopes these sums stay zero and are not sent.
        if (m_calculateEnvelopeBalances) {
            budgetedCategoriesAdd(childrenStartBalance, envelopeBalance(run, *child, m_startDate, childUpcoming));
            budgetedCategoriesAdd(childrenEndBalance, envelopeBalance(run, *child, m_endDate, childUpcoming));
        }
        const auto childEvents = child->expectedScheduledEventsFromStartDate(m_startDate, m_endDate);
        // Two layers: the outer one tells whether the call below wrote an answer at all, the inner
        // one whether that answer holds an amount.
        std::optional<std::optional<orv::Decimal>> childUnmatched;
        // Only the unmatched amount is wanted here, so the matched total it returns is dropped.
        child->totalAmountOfLineItemsMatchedToExpectedScheduledEvents(childLineItems, childEvents, currency, &childUnmatched);
        if (childUnmatched)
            budgetedCategoriesAdd(childrenUnmatched, *childUnmatched);
        // An event with no amount in this currency adds nothing to the sum and is still passed on
        // in the event list.
        for (const auto& event : childEvents)
            if (event)
                budgetedCategoriesAdd(childrenScheduled, event->expectedAmountWithCurrency(currency));
        childrenEvents.append(childEvents);
    }

    if (m_calculateEnvelopeBalances) {
        // The balance is sent twice, first for the start date and after the movements for the end
        // date; the date argument tells the two apart. Keeping this order lets a consumer list
        // opening cash, movements and closing cash as they arrive.
        if (const auto consumer = m_cashFlowConsumer.lock())
            consumer->processDestinationAccountIDCashFlowBalance(this, accountID, envelopeBalance(run, node, m_startDate, own),
                                                                 childrenStartBalance, parentID, m_startDate, expense);
        for (const auto& envelopeLineItem : node.cashFlowLineItemsFromStartDate(m_startDate, m_endDate)) {
            // The description needs lookups in the context, so it is made only while someone is
            // there to receive it.
            if (!envelopeLineItem || m_cashFlowConsumer.expired())
                continue;
            const QString description = orvBudgetFundsSourceDescription(*envelopeLineItem, *run.context);
            if (const auto consumer = m_cashFlowConsumer.lock())
                consumer->processCashFlowLineItem(this, envelopeLineItem, accountID, description);
        }
        if (const auto consumer = m_cashFlowConsumer.lock()) {
            consumer->processDestinationAccountIDCashFlowBalance(this, accountID, envelopeBalance(run, node, m_endDate, own),
                                                                 childrenEndBalance, parentID, m_endDate, expense);
            consumer->processDestinationAccountIDExpectedCashFlowTargetAmount(this, accountID, target, childrenTarget, parentID, expense);
        }
    }

    // From here the account gets the same sums for itself that its descendants got in the loop
    // above.
    const auto events = node.expectedScheduledEventsFromStartDate(m_startDate, m_endDate);
    orv::Decimal scheduled;
    for (const auto& event : events)
        if (event)
            budgetedCategoriesAdd(scheduled, event->expectedAmountWithCurrency(currency));
    std::optional<std::optional<orv::Decimal>> unmatched;
    node.totalAmountOfLineItemsMatchedToExpectedScheduledEvents(lineItems, events, currency, &unmatched);
    if (const auto consumer = m_consumer.lock()) {
        // The account's own unmatched amount can be none, while the descendants' sum starts at
        // zero and is always a number.
        consumer->processDestinationAccountIDTotalExpectedScheduled(this, accountID, scheduled, childrenScheduled, events, childrenEvents,
                                                                    unmatched ? *unmatched : std::nullopt, childrenUnmatched, parentID,
                                                                    expense);
    }
    if (const auto consumer = m_consumer.lock()) {
        consumer->processDestinationAccountIDTotalExpectedUnscheduled(this, accountID, unscheduled, childrenUnscheduled, actual,
                                                                      childrenActual, parentID, expense);
    }
    if (const auto consumer = m_consumer.lock()) {
        // All three own values are none when nothing is expected up to the horizon.
        consumer->processDestinationAccountIDExpectedFutureUnscheduled(this, accountID, own.amount, own.events, own.date, childrenUpcoming,
                                                                       childrenUpcomingEvents, childrenUpcomingDate, parentID, expense);
    }

    // Direct children only: the recursion reaches the deeper ones, and the deep list used above
    // would report a grandchild more than once.
    for (const auto& child : node.childReportDestinationAccounts())
        if (child)
            reportOnDestinationAccount(run, *child);
}

bool ORVBudgetedCategoriesOperation::isBudgetedInPeriod(const Run& run, const Node& node) const
{
    // As the page sorts a top-level row: something expected of it or its sub-categories in the
    // period, or cash in their envelopes at its end.
    orv::Decimal expected;
    // Kept apart from the expected sum so that an expected -35 and envelope cash of 35 do not
    // cancel out and hide the account.
    orv::Decimal envelope;
    const auto addFigures = [&](const Node& member) {
        budgetedCategoriesAdd(expected, member.totalExpectedUnscheduledAmountFromStartDate(m_startDate, m_endDate, run.currency));
        budgetedCategoriesAdd(expected, member.totalExpectedScheduledAmountFromStartDate(m_startDate, m_endDate, run.currency));
        // Envelope cash counts for each member with its own upcoming figures. In a budget without
        // envelopes only expected amounts decide.
        if (m_calculateEnvelopeBalances)
            budgetedCategoriesAdd(envelope, envelopeBalance(run, member, m_endDate, upcoming(run, member)));
    };
    addFigures(node);
    for (const auto& child : node.deepChildReportDestinationAccounts())
        if (child)
            addFigures(*child);
    // Either sum is enough: with nothing expected in the whole family, 35 left in one
    // sub-category's envelope still makes it budgeted.
    return !expected.isZero() || !envelope.isZero();
}

QList<std::shared_ptr<ORVBudgetedCategoriesOperation::Node>>
ORVBudgetedCategoriesOperation::graphedNodes(const Run& run, const ORVCAccountingBudgetReport& report) const
{
    QList<std::shared_ptr<Node>> graphed;
    // The account itself is added as well as its descendants, because a node's figures do not
    // include those of its children.
    const auto addFamily = [&](const std::shared_ptr<Node>& node) {
        graphed.append(node);
        for (const auto& child : node->deepChildReportDestinationAccounts())
            if (child)
                graphed.append(child);
    };
    if (!m_destinationAccountID.isEmpty()) {
        // The chosen account is looked for at every depth, so a sub-category can be graphed on its
        // own, and it is taken whether or not it is budgeted in the period.
        for (const auto& node : report.deepDestinationAccountReports())
            if (node && node->account() && node->account()->uniqueID() == m_destinationAccountID)
                addFamily(node);
        // An account that is not in the report leaves the list empty, and each interval is then
        // sent with zeros.
        return graphed;
    }
    for (const auto& node : report.destinationAccountReports())
        if (node && isBudgetedInPeriod(run, *node))
            addFamily(node);
    return graphed;
}

void ORVBudgetedCategoriesOperation::sendIntervalTotals(Run& run, const ORVCAccountingBudgetReport& report)
{
    // Two dates are needed to bound one interval. Three dates such as 1 January, 1 February and 1
    // March give two.
    if (incrementalDates.size() < 2 || m_incrementalConsumer.expired())
        return;
    // Chosen once by the whole period, so every interval is summed over the same accounts.
    const QList<std::shared_ptr<Node>> graphed = graphedNodes(run, report);
    for (qsizetype index = 1; index < incrementalDates.size(); ++index) {
        const orv::Date from = incrementalDates.at(index - 1);
        const orv::Date to = incrementalDates.at(index);
        ORVReportAmount actual{orv::Decimal(), {}};
        orv::Decimal expected;
        bool cancelled = false;
        for (const auto& node : graphed) {
            // The side is asked afresh for each interval, so an account may count in one interval
            // and be left out of another; income does not enter these totals.
            if (!node || !node->shouldReportAsExpenseFromStartDate(from, to, run.currency))
                continue;
            actual = actual.adding(ORVReportCurrencyConversion::totalForLineItems(node->lineItemsFromStartDate(from, to), run.currency));
            budgetedCategoriesAdd(expected, node->totalExpectedUnscheduledAmountFromStartDate(from, to, run.currency));
            budgetedCategoriesAdd(expected, node->totalExpectedScheduledAmountFromStartDate(from, to, run.currency));
            if (isCancelled()) {
                cancelled = true;
                break;
            }
        }
        if (const auto consumer = m_incrementalConsumer.lock())
            consumer->expectedAmountActualAmount(this, expected, actual.amount, from, to);
        if (cancelled || isCancelled())
            break;
    }
}

// Goals are sent to the cash flow consumer alone, one message for each goal, after all accounts
// and intervals.
void ORVBudgetedCategoriesOperation::sendGoals(Run& run, const ORVCAccountingBudgetReport& report)
{
    for (const auto& goalNode : report.goalReports()) {
        if (!goalNode || !goalNode->goal())
            continue;
        const auto planned = goalNode->totalPlannedContributionsFromStartDate(m_startDate, m_endDate, run.currency);
        orv::Decimal received;
        for (const auto& lineItem : goalNode->cashFlowLineItemsFromStartDate(m_startDate, m_endDate)) {
            // Amounts keep their sign: 100 put in and 30 taken out give 70 received.
            if (lineItem)
                budgetedCategoriesAdd(received, lineItem->amount());
            if (isCancelled())
                break;
        }
        const auto required = goalNode->cashFlowBalanceByDate(m_endDate, run.currency);
        // The break above leaves only the inner loop; this second test keeps a sum that was cut
        // short from being sent.
        if (isCancelled())
            break;
        if (const auto consumer = m_cashFlowConsumer.lock())
            consumer->processGoalID(this, goalNode->goal()->uniqueID(), goalNode->goal()->name(), planned, required, received,
                                    run.currencyInfo);
    }
}

// Looks the envelope's owner up by its kind: a goal gives its name, an account its full name. An
// owner that is not found and any other kind give an empty text, which
// orvBudgetFundsSourceDescription turns into its unknown source wording.
QString orvBudgetEnvelopeName(const ORVCAccountingCashFlowEnvelope& envelope, ORVCAccountingContext& context)
{
    switch (envelope.entityType()) {
    case ORVCAccountingCashFlowEnvelopeTypeGoal: {
        const auto goals = goalContextExtension(context);
        const auto goal = goals ? goals->goalForID(envelope.entityID()) : nullptr;
        return goal ? goal->name() : QString();
    }
    case ORVCAccountingCashFlowEnvelopeTypeAccount: {
        // An empty id is not looked up.
        const auto account = envelope.entityID().isEmpty() ? nullptr : context.accountBaseForId(envelope.entityID());
        return account ? account->fullName() : QString();
    }
    default:
        return {};
    }
}

QString orvBudgetFundsSourceDescription(const ORVCAccountingCashFlowLineItem& lineItem, ORVCAccountingContext& context)
{
    const auto transaction = lineItem.cashFlowTransaction();
    // The line item is told from the others by its address, so the caller must pass the very
    // object the transaction holds. A copy would find the original among the others and could name
    // its own envelope as the source.
    QList<ORVCAccountingCashFlowLineItemRef> others;
    if (transaction)
        for (const auto& other : transaction->orderedCashFlowLineItems())
            if (other && other.get() != &lineItem)
                others.append(other);
    // Also the answer when there is no transaction at all.
    if (others.isEmpty())
        return budgetedCategoriesText("Adjustment");

    ORVCAccountingCashFlowLineItemRef counterpart;
    // A single other line item is the counterpart whatever its amount.
    if (others.size() == 1) {
        counterpart = others.first();
    } else {
        const auto amount = lineItem.amount();
        qsizetype opposites = 0;
        for (const auto& other : others) {
            // Looks for the exact opposite amount. For -100 among 100, -40 and 40 only the 100
            // fits, so its envelope is named.
            if (amount && other->amount() && *other->amount() == amount->negated()) {
                counterpart = other;
                ++opposites;
            }
        }
        // None or several opposites leave the source open: 100 filled by -50 and -50 has no single
        // match. Past this point the counterpart is set, which the next step relies on.
        if (opposites != 1)
            return budgetedCategoriesText("Multiple sources");
    }
    const auto envelope = counterpart->cashFlowCategory();
    const QString name = envelope ? orvBudgetEnvelopeName(*envelope, context) : QString();
    if (name.isEmpty())
        return budgetedCategoriesText("Unknown source");
    // A missing or zero amount counts as incoming. Only an amount below zero reads as going out,
    // so -25 whose counterpart is Groceries becomes "To Groceries" and 25 becomes "From
    // Groceries".
    const bool incoming = !lineItem.amount() || !lineItem.amount()->isNegative() || lineItem.amount()->isZero();
    return (incoming ? budgetedCategoriesText("From %1") : budgetedCategoriesText("To %1")).arg(name);
}
