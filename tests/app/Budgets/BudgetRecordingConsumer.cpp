/*
 * Turns each callback of the budgeted-categories calculation into stored figures plus one line of
 * text. A callback finds the category's entry through the account's name, fills in its fields, and
 * last of all passes the line to note, which appends it and runs the test's hook. Names are
 * learned only when a category begins, so the begin call has to come before any other call about
 * that account. Because the figures are stored before note runs, a hook already sees the values of
 * the call it is told about.
 */
#include "app/Budgets/BudgetRecordingConsumer.h"

#include "app/Budgets/BudgetTestBook.h"

namespace budgettest {

namespace {

// Gives the parent part of a call line. Only a null name becomes "top"; an empty string that is
// not null would be written as it is.
QString parentText(const QString& parentName)
{
    return parentName.isNull() ? QStringLiteral("top") : parentName;
}

} // namespace

const RecordedCategory& RecordingConsumer::category(const QString& name) const
{
    static const RecordedCategory none;
    const auto found = categories.constFind(name);
    // A missing name is a non-fatal failure: the test is marked failed but goes on with the empty
    // record, so its later comparisons may fail too.
    EXPECT_NE(found, categories.cend()) << "no category " << name.toStdString();
    return found != categories.cend() ? *found : none;
}

QString RecordingConsumer::nameOf(const QString& accountID, bool expense) const
{
    // Uncategorized amounts come with a null id on both sides of the budget, so only the expense
    // flag can tell them apart. For all other ids the flag is ignored.
    if (accountID.isNull())
        return expense ? QStringLiteral("(uncategorized expense)") : QStringLiteral("(uncategorized income)");
    // An id that never began stays visible in the record: "A1" becomes "(unknown A1)" and does not
    // stop the test.
    return m_names.value(accountID, QStringLiteral("(unknown %1)").arg(accountID));
}

RecordedCategory& RecordingConsumer::record(const QString& accountID, bool expense)
{
    // Creates an empty record the first time a name is seen. The reference points into the hash,
    // so it must not be kept across a later insertion. Two accounts with the same full name would
    // share one record.
    return categories[nameOf(accountID, expense)];
}

void RecordingConsumer::note(ORVBudgetedCategoriesOperation* operation, const QString& call)
{
    // Appended before the hook runs, so inside the hook the current call is already the last entry
    // of calls.
    calls.append(call);
    // Calling an empty std::function throws, and tests that need no hook leave it unset.
    if (afterCall)
        afterCall(operation, call);
}

void RecordingConsumer::willStartWithDate(ORVBudgetedCategoriesOperation* operation, orv::Date startDate, orv::Date endDate,
                                          const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo)
{
    note(operation,
         QStringLiteral("start %1 %2 %3")
             .arg(dayText(startDate), dayText(endDate), currencyInfo ? QStringLiteral("info") : QStringLiteral("none")));
}

void RecordingConsumer::beginProcessDestinationAccountID(ORVBudgetedCategoriesOperation* operation, const QString& accountID,
                                                         const QString& name, const QString& fullName, bool expense)
{
    // Must come before record and nameOf below, which look the id up; otherwise the category would
    // be filed under "(unknown ...)". The full name is the key, while the short name is only kept
    // as a field.
    if (!accountID.isNull())
        m_names.insert(accountID, fullName);
    RecordedCategory& category = record(accountID, expense);
    category.accountID = accountID;
    category.name = name;
    category.expense = expense;
    order.append(nameOf(accountID, expense));
    note(operation, QStringLiteral("begin %1").arg(nameOf(accountID, expense)));
}

void RecordingConsumer::processDestinationAccountIDTotalExpectedScheduled(
    ORVBudgetedCategoriesOperation* operation, const QString& accountID, const std::optional<orv::Decimal>& totalExpectedScheduled,
    const std::optional<orv::Decimal>& totalChildrenExpectedScheduled, const ORVBudgetScheduledEvents& scheduledEvents,
    const ORVBudgetScheduledEvents& childrenScheduledEvents, const std::optional<orv::Decimal>& unmatchedAmount,
    const std::optional<orv::Decimal>& childrenUnmatchedAmount, const QString& parentAccountID, bool expense)
{
    RecordedCategory& category = record(accountID, expense);
    category.scheduled = totalExpectedScheduled;
    category.childrenScheduled = totalChildrenExpectedScheduled;
    category.events = scheduledEvents;
    category.childrenEvents = childrenScheduledEvents;
    category.unmatched = unmatchedAmount;
    category.childrenUnmatched = childrenUnmatchedAmount;
    // The parent is looked up on the child's own side, and its name is known only if the parent
    // has already begun. A null result marks a top-level category.
    category.parentName = parentAccountID.isNull() ? QString() : nameOf(parentAccountID, expense);
    // A category that began as "Food" and has no parent gives "scheduled Food top".
    note(operation, QStringLiteral("scheduled %1 %2").arg(nameOf(accountID, expense), parentText(category.parentName)));
}

void RecordingConsumer::processDestinationAccountIDTotalExpectedUnscheduled(
    ORVBudgetedCategoriesOperation* operation, const QString& accountID, const std::optional<orv::Decimal>& totalExpectedUnscheduled,
    const std::optional<orv::Decimal>& totalChildrenExpectedUnscheduled, const std::optional<orv::Decimal>& actualAmount,
    const std::optional<orv::Decimal>& childrenActualAmount, const QString& parentAccountID, bool expense)
{
    RecordedCategory& category = record(accountID, expense);
    category.unscheduled = totalExpectedUnscheduled;
    category.childrenUnscheduled = totalChildrenExpectedUnscheduled;
    category.actual = actualAmount;
    category.childrenActual = childrenActualAmount;
    // The parent goes only into the line here and parentName is left alone, so a parent that
    // differs from the one in the scheduled call shows up in calls.
    note(operation,
         QStringLiteral("unscheduled %1 %2")
             .arg(nameOf(accountID, expense), parentText(parentAccountID.isNull() ? QString() : nameOf(parentAccountID, expense))));
}

void RecordingConsumer::processDestinationAccountIDExpectedFutureUnscheduled(
    ORVBudgetedCategoriesOperation* operation, const QString& accountID, const std::optional<orv::Decimal>& expectedFutureUnscheduled,
    const std::optional<ORVBudgetScheduledEvents>& expectedFutureScheduledEvents, const std::optional<orv::Date>& futureDate,
    const std::optional<orv::Decimal>& childrenExpectedFutureUnscheduled, const ORVBudgetScheduledEvents& childrenFutureScheduledEvents,
    const std::optional<orv::Date>& futureDateForChildren, const QString& parentAccountID, bool expense)
{
    RecordedCategory& category = record(accountID, expense);
    category.upcoming = expectedFutureUnscheduled;
    // Kept as an optional, so that no list at all and an empty list remain different results.
    category.upcomingEvents = expectedFutureScheduledEvents;
    category.upcomingDate = futureDate;
    category.childrenUpcoming = childrenExpectedFutureUnscheduled;
    category.childrenUpcomingEvents = childrenFutureScheduledEvents;
    category.childrenUpcomingDate = futureDateForChildren;
    note(operation,
         QStringLiteral("upcoming %1 %2")
             .arg(nameOf(accountID, expense), parentText(parentAccountID.isNull() ? QString() : nameOf(parentAccountID, expense))));
}

void RecordingConsumer::didFinshProcessing(ORVBudgetedCategoriesOperation* operation, bool done)
{
    // Set before note, so a hook reacting to the finish line can read it. A run that ends with
    // false is recorded as well, as "finish NO".
    finished = done;
    note(operation, QStringLiteral("finish %1").arg(done ? QStringLiteral("YES") : QStringLiteral("NO")));
}

void RecordingConsumer::processDestinationAccountIDCashFlowBalance(ORVBudgetedCategoriesOperation* operation, const QString& accountID,
                                                                   const std::optional<orv::Decimal>& cashFlowBalance,
                                                                   const std::optional<orv::Decimal>& childrenCashFlowBalance,
                                                                   const QString&, orv::Date onDate, bool expense)
{
    RecordedCategory& category = record(accountID, expense);
    // A category can be reported for several dates, so balances are appended and not overwritten.
    // The three lists grow together: the entry at index 1 of each belongs to the second report.
    category.balances.append(cashFlowBalance);
    category.childrenBalances.append(childrenCashFlowBalance);
    category.balanceDates.append(onDate);
    note(operation, QStringLiteral("balance %1 %2").arg(nameOf(accountID, expense), dayText(onDate)));
}

void RecordingConsumer::processCashFlowLineItem(ORVBudgetedCategoriesOperation* operation, const ORVCAccountingCashFlowLineItemRef&,
                                                const QString& destinationAccountID, const QString& fundsSourceDescription)
{
    // This call carries no expense flag, so the account is looked up on the expense side; a null
    // id is therefore filed as "(uncategorized expense)".
    const QString name = nameOf(destinationAccountID, true);
    categories[name].fundsSources.append(fundsSourceDescription);
    note(operation, QStringLiteral("envelope %1 %2").arg(name, fundsSourceDescription));
}

void RecordingConsumer::processDestinationAccountIDExpectedCashFlowTargetAmount(
    ORVBudgetedCategoriesOperation* operation, const QString& accountID, const std::optional<orv::Decimal>& expectedCashFlowTargetAmount,
    const std::optional<orv::Decimal>& expectedChildrenCashFlowTargetAmount, const QString&, bool expense)
{
    RecordedCategory& category = record(accountID, expense);
    // A later target for the same category replaces the earlier one, unlike the balances, which
    // pile up.
    category.target = expectedCashFlowTargetAmount;
    category.childrenTarget = expectedChildrenCashFlowTargetAmount;
    note(operation, QStringLiteral("target %1").arg(nameOf(accountID, expense)));
}

void RecordingConsumer::processGoalID(ORVBudgetedCategoriesOperation* operation, const QString& goalID, const QString& goalName,
                                      const std::optional<orv::Decimal>& plannedAmount,
                                      const std::optional<orv::Decimal>& requiredEnvelopeBalance, const orv::Decimal& actualEnvelopeAmount,
                                      const std::shared_ptr<ORVCAccountingCurrencyInfo>&)
{
    // The values are matched to the fields of RecordedGoal by position. Planned and required have
    // the same type, so swapping them would still compile. The currency is not kept.
    goals.append({goalID, goalName, plannedAmount, requiredEnvelopeBalance, actualEnvelopeAmount});
    note(operation, QStringLiteral("goal %1").arg(goalName));
}

void RecordingConsumer::expectedAmountActualAmount(ORVBudgetedCategoriesOperation* operation, const orv::Decimal& expectedAmount,
                                                   const std::optional<orv::Decimal>& actualAmount, orv::Date from, orv::Date to)
{
    intervals.append({expectedAmount, actualAmount, from, to});
    note(operation, QStringLiteral("interval %1 %2").arg(dayText(from), dayText(to)));
}

void RecordingConsumer::processTransactionTitle(ORVBudgetedCategoriesOperation* operation, const QString& title,
                                                const std::optional<orv::Date>& date, const std::optional<orv::Decimal>& amount,
                                                const std::optional<qint64>& checkNumber, const QString& lineItemID,
                                                const QString& lineItemAccountID, const QString& mainLineItemAccountName)
{
    // Also filled by position; the last three values are all strings, so their order must follow
    // RecordedLineItem. The call line shows only the title, and the other values are checked
    // through lineItems.
    lineItems.append({title, date, amount, checkNumber, lineItemID, lineItemAccountID, mainLineItemAccountName});
    note(operation, QStringLiteral("line %1").arg(title));
}

} // namespace budgettest
