// The tests a recommendation of the advisor can name: each reads the document through the given
// context (inside its perform) and answers a priority with the facts it found.
#include "Dashboards/Presenters/ORVAdvisor.h"

#include "Shell/Public/ORVAccountingContextUIState.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBaseClassTables.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingLineItemQueries.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Import/ORVCAccountingImportBankServiceAccountInfo.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReport.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "MacOSSupport/Progress/ORVMProgress.h"

#include <QSet>

#include <functional>

#include <algorithm>

namespace {

using AccountList = QList<std::shared_ptr<ORVCAccountingPrimaryAccount>>;

// Keeps the order of orderedActiveSourceAccounts and drops null entries, so the callers below
// dereference the elements without a check.
AccountList advisorSpendingAccounts(ORVCAccountingContext& context)
{
    AccountList spending;
    for (const auto& account : context.orderedActiveSourceAccounts())
        if (account && ORVAdvisorRecommendation::isSpendingAccount(*account))
            spending.append(account);
    return spending;
}

// Ids come out in the order of the accounts given. The list must hold no null account, which
// advisorSpendingAccounts ensures.
QStringList advisorAccountIDs(const AccountList& accounts)
{
    QStringList ids;
    for (const auto& account : accounts)
        ids.append(account->uniqueID());
    return ids;
}

// Activity older than this many days has the highest value.
constexpr qint64 advisorOldestActivityDays = 30;

// The value of an account's last activity `days` ago.
qint64 advisorActivityValue(qint64 days)
{
    // A negative count means the activity is dated after now; it ranks with the oldest activity,
    // not with the recent.
    if (days < 0)
        return 5;
    // The upper bounds are inclusive and the first match returns, so the checks must stay in
    // rising order: 7 days give 0, 8 and 14 give 2, 15 gives 3, 30 gives 4, and 31 falls through
    // to 5.
    if (days <= 7)
        return 0;
    if (days <= 14)
        return 2;
    if (days <= 21)
        return 3;
    if (days <= advisorOldestActivityDays)
        return 4;
    return 5;
}

// The budget tests' dates in the context's calendar.
struct AdvisorBudgetDates {
    // Start of the current day, the end of the ranges that include the running month.
    orv::Date today;
    // First day of the running month, the end of the ranges that stop at the last complete month.
    orv::Date monthStart;
    // First day of the month before, where the one-month tests begin.
    orv::Date previousMonthStart;
    // First day of the month three before the running one; also the earliest day the budget review
    // loads data for.
    orv::Date threeMonthsBack;
};

// With now at 15 March 14:30, today is 15 March 00:00, monthStart 1 March, previousMonthStart 1
// February and threeMonthsBack 1 December of the year before.
AdvisorBudgetDates advisorBudgetDates(const orv::Calendar& calendar, const orv::Date& now)
{
    AdvisorBudgetDates dates;
    // The order matters: monthStart is derived from today, and both earlier months from
    // monthStart, which keeps them on the first of a month. A calendar step that fails falls back
    // to the date it started from, so a range may shrink to nothing but no field is left unset.
    dates.today = orvfDateByRoundingDateDownToCalendarUnit(calendar, now, orv::CalendarUnitDay).value_or(now);
    dates.monthStart = orvfDateByRoundingDateDownToCalendarUnit(calendar, dates.today, orv::CalendarUnitMonth).value_or(dates.today);
    dates.previousMonthStart = orvfDateByAddingInterval(calendar, -1, orv::CalendarUnitMonth, dates.monthStart).value_or(dates.monthStart);
    dates.threeMonthsBack = orvfDateByAddingInterval(calendar, -3, orv::CalendarUnitMonth, dates.monthStart).value_or(dates.monthStart);
    return dates;
}

// A total that could not be had (a missing exchange rate) holds no test.
bool advisorGreater(const orv::Decimal& actual, const orv::Decimal& expected)
{
    // The comparison is strict: equal totals do not count as greater.
    return !actual.isNaN() && !expected.isNaN() && actual > expected;
}

// Null when the report has no budget; the totals are then asked for with a null currency.
std::shared_ptr<ORVCAccountingCurrency> advisorBudgetCurrency(const ORVCAccountingBudgetReport& report)
{
    return report.budget() ? report.budget()->currency() : nullptr;
}

// The first day the budget plans: the earliest effective day of its items; none for a budget
// without items (one of schedules alone), whose ranges are taken as they stand.
std::optional<orv::Date> advisorBudgetPlanStart(const ORVCAccountingBudget& budget, const orv::Calendar& calendar)
{
    std::optional<orv::Date> earliest;
    // The items are scanned in full because nothing here relies on their being sorted by date.
    for (const auto& item : budget.budgetItems())
        if (item && (!earliest || item->effectiveDate() < *earliest))
            earliest = item->effectiveDate();
    if (!earliest)
        return std::nullopt;
    // Rounded down to the day so that it compares evenly with the range starts, which are day
    // starts too. An item effective at 09:00 on 1 March would otherwise cut the first nine hours
    // off a range beginning that day.
    return orvfDateByRoundingDateDownToCalendarUnit(calendar, *earliest, orv::CalendarUnitDay).value_or(*earliest);
}

// Writes three entries for a test that held: the flag itself, and the flag's name with the start
// and the end suffix. A reader must build the date keys with the same suffixes.
void advisorAddFlag(QVariantMap& properties, const QString& flag, const orv::Date& start, const orv::Date& end)
{
    properties.insert(flag, true);
    properties.insert(flag + ORVAdvisorResultKeys::startDateSuffix, start.toQDateTime());
    properties.insert(flag + ORVAdvisorResultKeys::endDateSuffix, end.toQDateTime());
}

} // namespace

// The result is handed a shared pointer to this recommendation, so the recommendation must already
// be owned by a shared_ptr; shared_from_this throws otherwise.
ORVAdvisorRecommendationResult::Ref ORVAdvisorRecommendation::resultWithPriority(qint64 priority, const QVariantMap& properties)
{
    return ORVAdvisorRecommendationResult::resultWithRecommendation(shared_from_this(), priority, properties);
}

// Looks up the member function for this recommendation's condition and runs it inside the
// context's perform. The tests themselves do not enter the context, so they should be reached
// through here.
ORVAdvisorRecommendationResult::Ref ORVAdvisorRecommendation::performInContext(ORVCAccountingContext& context, ORVMProgress* progress)
{
    using Test = ORVAdvisorRecommendationResult::Ref (ORVAdvisorRecommendation::*)(ORVCAccountingContext&, ORVMProgress*);
    // A new condition needs an entry here as well as its method; without one it yields a null
    // result.
    static const QHash<ORVAdvisorCondition, Test> tests = {
        {ORVAdvisorCondition::AddSpendingAccounts, &ORVAdvisorRecommendation::recommendAddSpendingAccounts},
        {ORVAdvisorCondition::AddNewTransaction, &ORVAdvisorRecommendation::recommendAddNewTransaction},
        {ORVAdvisorCondition::CategorizeTransactions, &ORVAdvisorRecommendation::recommendCategorizeTransactions},
        {ORVAdvisorCondition::ReviewSpending, &ORVAdvisorRecommendation::recommendReviewSpending},
        {ORVAdvisorCondition::AddBudget, &ORVAdvisorRecommendation::recommendAddBudget},
        {ORVAdvisorCondition::ReviewBudget, &ORVAdvisorRecommendation::recommendReviewBudget},
        {ORVAdvisorCondition::ReviewExpenses, &ORVAdvisorRecommendation::recommendReviewExpenses},
    };
    const Test test = tests.value(condition, nullptr);
    // Null means that no test exists for the condition, which differs from a test that ran and
    // answered 0 or -1.
    if (!test)
        return nullptr;
    ORVAdvisorRecommendationResult::Ref result;
    // Capturing the local result by reference works because the call waits for the block to finish
    // before returning.
    context.performBlockAndWait([&] { result = (this->*test)(context, progress); });
    return result;
}

// Decides by account class alone. The advisor's spending tests share this one definition, so
// widening it changes which accounts they examine and report.
bool ORVAdvisorRecommendation::isSpendingAccount(const ORVCAccountingAccountBase& account)
{
    const ORVCAccountClass accountClass = account.accountClass();
    return accountClass == ORVCAccountClassChecking || accountClass == ORVCAccountClassSavings
        || accountClass == ORVCAccountClassCreditCard;
}

// One spending account among the active ones is enough for 0; with none, including a document
// without accounts, the priority is 5.
ORVAdvisorRecommendationResult::Ref ORVAdvisorRecommendation::recommendAddSpendingAccounts(ORVCAccountingContext& context, ORVMProgress*)
{
    const auto accounts = context.orderedActiveSourceAccounts();
    const bool hasSpending =
        std::any_of(accounts.cbegin(), accounts.cend(), [](const auto& account) { return account && isSpendingAccount(*account); });
    return resultWithPriority(hasSpending ? 0 : 5);
}

// The later of the account's newest transaction that is not ahead of `now` and its last successful
// import. Empty when the account has no transactions, or when its newest one lies ahead and
// neither the last month nor an import offers a date.
std::optional<orv::Date> ORVAdvisorRecommendation::lastActivityDate(ORVCAccountingContext& context,
                                                                    const ORVCAccountingPrimaryAccount& account, orv::Date now)
{
    const std::optional<orv::Date> newest = newestTransactionDate(account);
    // This returns before imports are looked at, so an import date alone never counts as activity
    // for an account without transactions.
    if (!newest)
        return std::nullopt;
    std::optional<orv::Date> latest = newest;
    if (*newest > now) {
        // A transaction dated ahead (a paycheck or bill posted early) has not happened yet: the
        // account's activity is its newest transaction up to now. Only the last month is read, as
        // anything older has the highest value anyway.
        const orv::Calendar calendar = context.contextCalendar();
        const orv::Date since =
            orvfDateByAddingInterval(calendar, -(advisorOldestActivityDays + 1), orv::CalendarUnitDay, now).value_or(now);
        // The end lies one second past now, so that a transaction dated exactly now stays in
        // range. The last line item is taken as the newest, which relies on the query's ascending
        // date order.
        const auto lineItems = orderedLineItemsBetweenStartDate(account, since, now.addingTimeInterval(1), std::nullopt, false);
        const auto transaction = lineItems.isEmpty() || !lineItems.last() ? nullptr : lineItems.last()->transaction();
        // This replaces the future date even when nothing was found; keeping it would make the
        // account look active on a day still to come.
        latest = transaction ? transaction->date() : std::nullopt;
    }
    const auto imports = importContextExtension(context);
    const auto info = imports ? imports->importBankServiceInfoForPrimaryAccountID(account.uniqueID()) : nullptr;
    const std::optional<orv::Date> imported = info ? info->lastSuccessfulImportDate() : std::nullopt;
    // An import counts as activity even if it brought nothing new: with the newest transaction 20
    // days old and an import 2 days ago, the account is 2 days old and gets the value 0, not 3.
    if (imported && (!latest || *imported > *latest))
        latest = imported;
    return latest;
}

// Takes the highest activity value over the spending accounts. Accounts last used 3 and 20 days
// ago have the values 0 and 3, so the result is 3.
ORVAdvisorRecommendationResult::Ref ORVAdvisorRecommendation::recommendAddNewTransaction(ORVCAccountingContext& context, ORVMProgress*)
{
    const orv::Calendar calendar = context.contextCalendar();
    const orv::Date current = now();
    // Lies below every activity value, so it survives only when there are no spending accounts.
    qint64 priority = -1;
    const AccountList accounts = advisorSpendingAccounts(context);
    for (const auto& account : accounts) {
        const std::optional<orv::Date> latest = lastActivityDate(context, *account, current);
        // Stands for an account without any known activity, which ranks like one unused for more
        // than 30 days.
        qint64 value = 5;
        if (latest)
            value = advisorActivityValue(orvfIntervalInCalendarUnit(calendar, orv::CalendarUnitDay, *latest, current));
        // The least recently used account decides.
        priority = std::max(priority, value);
    }
    return resultWithPriority(priority, {{ORVAdvisorResultKeys::spendingAccounts, advisorAccountIDs(accounts)}});
}

// Counts the last 30 days' uncategorized transactions that touch a spending account. The priority
// is 5 from the first one found and -1 when there are none; the count goes along in the
// properties.
ORVAdvisorRecommendationResult::Ref ORVAdvisorRecommendation::recommendCategorizeTransactions(ORVCAccountingContext& context, ORVMProgress*)
{
    const AccountList accounts = advisorSpendingAccounts(context);
    // Account classes can share base types, so each is added once before the transaction types are
    // looked up.
    QList<qint64> baseTypes;
    for (const auto& account : accounts)
        for (const quint64 base : ORVCAccountingAccountBaseClassTables::validTransactionBaseTypesForAccountClass(account->accountClass()))
            if (!baseTypes.contains(qint64(base)))
                baseTypes.append(qint64(base));
    const auto types =
        baseTypes.isEmpty() ? QList<std::shared_ptr<ORVCAccountingTransactionType>>() : transactionTypesForBaseTypes(context, baseTypes);
    // Without types there is nothing to search for; this also covers a document without spending
    // accounts.
    if (types.isEmpty())
        return resultWithPriority(-1);
    const std::optional<orv::Date> since = orvfDateByAddingInterval(context.contextCalendar(), -30, orv::CalendarUnitDay, now());
    const QStringList ids = advisorAccountIDs(accounts);
    // A set, because the ids are checked for the line items of each transaction found.
    const QSet<QString> spendingIDs(ids.cbegin(), ids.cend());
    qint64 count = 0;
    for (const auto& transaction : orderedUncategorizedTransactionsOfTypes(context, types, since, std::nullopt)) {
        // Balance adjustments are left out of the count.
        if (!transaction || transaction->adjustment())
            continue;
        const auto lineItems = transaction->lineItems();
        // The query selects by type, not by account, so a transaction may belong to other accounts
        // entirely. Stopping at the first match counts a transfer between two spending accounts
        // once.
        if (std::any_of(lineItems.cbegin(), lineItems.cend(), [&](const auto& lineItem) {
                const auto account = lineItem ? lineItem->account() : nullptr;
                return account && spendingIDs.contains(account->uniqueID());
            }))
            ++count;
    }
    if (count == 0)
        return resultWithPriority(-1);
    return resultWithPriority(
        5, {{ORVAdvisorResultKeys::spendingAccounts, ids}, {ORVAdvisorResultKeys::uncategorizedTransactionCount, count}});
}

// Does not look at the spending itself: one spending account is enough for 3. The ids are what the
// review is later limited to.
ORVAdvisorRecommendationResult::Ref ORVAdvisorRecommendation::recommendReviewSpending(ORVCAccountingContext& context, ORVMProgress*)
{
    const AccountList accounts = advisorSpendingAccounts(context);
    return resultWithPriority(accounts.isEmpty() ? -1 : 3, {{ORVAdvisorResultKeys::spendingAccounts, advisorAccountIDs(accounts)}});
}

// Answers -1 without active accounts, 0 when a budget exists, and otherwise compares actual
// expenses with income since the start of last month.
ORVAdvisorRecommendationResult::Ref ORVAdvisorRecommendation::recommendAddBudget(ORVCAccountingContext& context, ORVMProgress* progress)
{
    if (context.orderedActiveSourceAccounts().isEmpty())
        return resultWithPriority(-1);
    const auto budgets = budgetContextExtension(context);
    if (budgets && !budgets->orderedBudgets().isEmpty())
        return resultWithPriority(0);
    const AdvisorBudgetDates dates = advisorBudgetDates(context.contextCalendar(), now());
    // Made from the context because there is no budget yet; the report then serves for its actual
    // totals.
    ORVCAccountingBudgetReport report(context.shared_from_this());
    // The callback lets the load stop early when the run is cancelled; a null progress never
    // cancels.
    report.loadBudgetDataFromDate(dates.previousMonthStart, dates.today, [progress] { return progress && progress->isCancelled(); });
    // A cancelled load may have left the report incomplete, so its totals must not be read.
    if (progress && progress->isCancelled())
        return resultWithPriority(-1);
    const auto currency = ORVAccountingContextUIState::displayCurrency(context);
    const orv::Decimal income = report.totalActualIncomeFromStartDate(dates.previousMonthStart, dates.today, currency);
    const orv::Decimal expenses = report.totalActualExpensesFromStartDate(dates.previousMonthStart, dates.today, currency);
    if (income.isNaN() || expenses.isNaN())
        return resultWithPriority(-1);
    // Income totals are negative, hence the negation: expenses of 3200 against income of -3000
    // compare as 3200 > 3000 and give 3. Breaking even gives 1.
    return resultWithPriority(expenses > income.negated() ? 3 : 1);
}

// Runs four tests on the budget named by the advisor's data source. Any that holds raises the
// priority to 3 and leaves its flag and dates in the properties; with none the result is 0 and the
// properties stay empty.
ORVAdvisorRecommendationResult::Ref ORVAdvisorRecommendation::recommendReviewBudget(ORVCAccountingContext& context, ORVMProgress* progress)
{
    const auto owner = advisor();
    const auto source = owner ? owner->delegate() : nullptr;
    const QString budgetID = source ? source->budgetIDForAdvisor(*owner) : QString();
    const auto budgets = budgetContextExtension(context);
    const auto budget = budgets && !budgetID.isEmpty() ? budgets->budgetWithId(budgetID) : nullptr;
    // Reached without an advisor, a data source, a budget id or a budget of that id.
    if (!budget)
        return resultWithPriority(-1);
    const AdvisorBudgetDates dates = advisorBudgetDates(context.contextCalendar(), now());
    ORVCAccountingBudgetReport report(budget);
    // The load must span the widest range tested below, three months back to today.
    report.loadBudgetDataFromDate(dates.threeMonthsBack, dates.today, [progress] { return progress && progress->isCancelled(); });
    if (progress && progress->isCancelled())
        return resultWithPriority(-1);
    qint64 priority = 0;
    QVariantMap properties;
    // Each test looks only at the time the budget plans. The budget engine prices the time before
    // an account's first item at that item's amount, so a budget made today for this month would
    // otherwise be found "under budget" for last month's income it never planned, and its
    // categories "unbudgeted" in months it did not exist.
    const std::optional<orv::Date> planStart = advisorBudgetPlanStart(*budget, context.contextCalendar());
    using Test = std::function<bool(const orv::Date&, const orv::Date&)>;
    // For a budget planned from 1 March and reviewed on 15 March, a range of 1 February to 15
    // March becomes 1 to 15 March, while 1 February to 1 March becomes empty and its test is
    // skipped.
    const auto hold = [&](const Test& test, const QString& flag, const orv::Date& start, const orv::Date& end) {
        const orv::Date from = planStart && *planStart > start ? *planStart : start;
        if (!(from < end) || !test(from, end))
            return;
        priority = 3;
        // The shortened start is stored, so the dates shown with the flag are those actually
        // tested.
        advisorAddFlag(properties, flag, from, end);
    };
    hold([&](const orv::Date& from, const orv::Date& to) { return isSpendingOverBudget(report, from, to); },
         ORVAdvisorResultKeys::totalSpendingOverBudget, dates.previousMonthStart, dates.today);
    // Ends at the month's start, so income still due this month is not counted as missing.
    hold([&](const orv::Date& from, const orv::Date& to) { return isIncomeUnderBudget(report, from, to); },
         ORVAdvisorResultKeys::totalIncomeUnderBudget, dates.previousMonthStart, dates.monthStart);
    // Takes unplanned categories too, over complete months.
    hold([&](const orv::Date& from,
             const orv::Date& to) { return !spendingCategoriesOverBudget(report, true, std::nullopt, from, to).isEmpty(); },
         ORVAdvisorResultKeys::spendingCategoriesOverBudget, dates.threeMonthsBack, dates.monthStart);
    // Needs a planned amount to double, so unplanned categories are left out here. With 100
    // planned, spending 250 holds and spending 200 does not.
    hold(
        [&](const orv::Date& from, const orv::Date& to) {
            return !spendingCategoriesOverBudget(report, false, orv::Decimal::fromString(u"2.00"), from, to).isEmpty();
        },
        ORVAdvisorResultKeys::spendingCategories2XOverBudget, dates.previousMonthStart, dates.today);
    return resultWithPriority(priority, properties);
}

ORVAdvisorRecommendationResult::Ref ORVAdvisorRecommendation::recommendReviewExpenses(ORVCAccountingContext&, ORVMProgress*)
{
    return resultWithPriority(0);
}

bool ORVAdvisorRecommendation::isSpendingOverBudget(const ORVCAccountingBudgetReport& report, orv::Date start, orv::Date end)
{
    const auto currency = advisorBudgetCurrency(report);
    return advisorGreater(report.totalActualExpensesFromStartDate(start, end, currency),
                          report.totalExpectedExpensesFromStartDate(start, end, currency));
}

// Income is negative, so "greater" means less was earned: -800 actual against -1000 expected
// holds, -1200 does not.
bool ORVAdvisorRecommendation::isIncomeUnderBudget(const ORVCAccountingBudgetReport& report, orv::Date start, orv::Date end)
{
    const auto currency = advisorBudgetCurrency(report);
    return advisorGreater(report.totalActualIncomeFromStartDate(start, end, currency),
                          report.totalExpectedIncomeFromStartDate(start, end, currency));
}

// Returns the expense categories whose actual amount exceeds the expected one, multiplied by
// `percentage` if given. With `orUnbudgeted`, categories that have spending but no expected amount
// are included.
QList<std::shared_ptr<ORVCAccountingBudgetReportDestinationAccount>>
ORVAdvisorRecommendation::spendingCategoriesOverBudget(const ORVCAccountingBudgetReport& report, bool orUnbudgeted,
                                                       const std::optional<orv::Decimal>& percentage, orv::Date start, orv::Date end)
{
    const auto currency = advisorBudgetCurrency(report);
    const auto rounding = report.budget() ? report.budget()->roundingBehavior() : nullptr;
    QList<std::shared_ptr<ORVCAccountingBudgetReportDestinationAccount>> over;
    for (const auto& node : report.destinationAccountReports()) {
        // Nothing spent is never over a budget, planned or not.
        const std::optional<orv::Decimal> actual = node->totalActualAmountFromStartDate(start, end, currency);
        if (!actual || actual->isNaN() || actual->isZero() || !node->shouldReportAsExpenseFromStartDate(start, end, currency))
            continue;
        std::optional<orv::Decimal> expected = node->totalExpectedAmountFromStartDate(start, end, currency);
        if (percentage && expected)
            expected = expected->multiplying(*percentage, rounding.get());
        // An absent expected amount means unplanned, whereas one that is NaN was planned but could
        // not be computed; the latter never puts a category in the list.
        if ((orUnbudgeted && !expected) || (expected && advisorGreater(*actual, *expected)))
            over.append(node);
    }
    return over;
}
