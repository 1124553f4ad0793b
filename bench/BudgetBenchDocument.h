/*
 * Builds a budget on top of the shared document and offers two ways to read one month of it.
 * Constructing a BudgetBenchDocument first opens the scheduled document, then writes and commits
 * the budget through one temporary context, and stops the run if any part cannot be made.
 * Afterwards it holds just IDs and dates, so a benchmark takes a context of its own from
 * newContext() and looks the budget up there. BudgetNullConsumer can receive a calculation's
 * results at almost no cost, while the SQL text and its runner total the same kind of month range
 * directly from the database.
 */
#pragma once
// The budget benchmarks' book: the shared bench document (AccountingBenchDocument.h, of any size)
// opened with every extension and four monthly schedules (ScheduledBenchDocument.h), with one
// budget over its 12 bank accounts and 8 categories: a monthly item for every category and an
// envelope budget from a start date with each category's allocation on the first of every month
// up to the benchmarked month. Also a consumer of the budgeted-categories calculation that keeps
// nothing, and the month's total per category by one hand-written SQLite aggregate.

#include "AccountingBenchDocument.h"
#include "BenchRequire.h"
#include "ScheduledBenchDocument.h"

#include "Budgets/Public/ORVBudgetedCategoriesOperation.h"

#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowEnvelope.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowTransaction.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"

#include <QDateTime>
#include <QTimeZone>

#include <sqlite3.h>

namespace orvbench {

// A consumer of every interface that keeps nothing.
class BudgetNullConsumer : public ORVBudgetedCategoriesOperationConsumer,
                           public ORVBudgetedCategoriesCashFlowOperationConsumer,
                           public ORVBudgetedCategoriesIncrementalOperationConsumer,
                           public ORVBudgetedCategoriesLineItemConsumer {
public:
    // Counts the result callbacks, so a benchmark can tell that a calculation delivered something.
    // The count is a plain integer that nothing here resets: a consumer used for a second run goes
    // on from the first run's total.
    qint64 calls = 0;
    // Holds the flag of the last didFinshProcessing call, not merely the fact that one came. It
    // keeps that value into a later run unless the caller clears it.
    bool finished = false;
    void willStartWithDate(ORVBudgetedCategoriesOperation*, orv::Date, orv::Date,
                           const std::shared_ptr<ORVCAccountingCurrencyInfo>&) override
    {
        ++calls;
    }
    void beginProcessDestinationAccountID(ORVBudgetedCategoriesOperation*, const QString&, const QString&, const QString&, bool) override
    {
        ++calls;
    }
    void processDestinationAccountIDTotalExpectedScheduled(ORVBudgetedCategoriesOperation*, const QString&,
                                                           const std::optional<orv::Decimal>&, const std::optional<orv::Decimal>&,
                                                           const ORVBudgetScheduledEvents&, const ORVBudgetScheduledEvents&,
                                                           const std::optional<orv::Decimal>&, const std::optional<orv::Decimal>&,
                                                           const QString&, bool) override
    {
        ++calls;
    }
    void processDestinationAccountIDTotalExpectedUnscheduled(ORVBudgetedCategoriesOperation*, const QString&,
                                                             const std::optional<orv::Decimal>&, const std::optional<orv::Decimal>&,
                                                             const std::optional<orv::Decimal>&, const std::optional<orv::Decimal>&,
                                                             const QString&, bool) override
    {
        ++calls;
    }
    void processDestinationAccountIDExpectedFutureUnscheduled(ORVBudgetedCategoriesOperation*, const QString&,
                                                              const std::optional<orv::Decimal>&,
                                                              const std::optional<ORVBudgetScheduledEvents>&,
                                                              const std::optional<orv::Date>&, const std::optional<orv::Decimal>&,
                                                              const ORVBudgetScheduledEvents&, const std::optional<orv::Date>&,
                                                              const QString&, bool) override
    {
        ++calls;
    }
    // The spelling has to match the interface, since override would not compile otherwise. This
    // callback leaves the count alone, so calls covers the start and the results but not the end.
    void didFinshProcessing(ORVBudgetedCategoriesOperation*, bool done) override { finished = done; }
    void processDestinationAccountIDCashFlowBalance(ORVBudgetedCategoriesOperation*, const QString&, const std::optional<orv::Decimal>&,
                                                    const std::optional<orv::Decimal>&, const QString&, orv::Date, bool) override
    {
        ++calls;
    }
    void processCashFlowLineItem(ORVBudgetedCategoriesOperation*, const ORVCAccountingCashFlowLineItemRef&, const QString&,
                                 const QString&) override
    {
        ++calls;
    }
    void processDestinationAccountIDExpectedCashFlowTargetAmount(ORVBudgetedCategoriesOperation*, const QString&,
                                                                 const std::optional<orv::Decimal>&, const std::optional<orv::Decimal>&,
                                                                 const QString&, bool) override
    {
        ++calls;
    }
    void processGoalID(ORVBudgetedCategoriesOperation*, const QString&, const QString&, const std::optional<orv::Decimal>&,
                       const std::optional<orv::Decimal>&, const orv::Decimal&, const std::shared_ptr<ORVCAccountingCurrencyInfo>&) override
    {
        ++calls;
    }
    void expectedAmountActualAmount(ORVBudgetedCategoriesOperation*, const orv::Decimal&, const std::optional<orv::Decimal>&, orv::Date,
                                    orv::Date) override
    {
        ++calls;
    }
    void processTransactionTitle(ORVBudgetedCategoriesOperation*, const QString&, const std::optional<orv::Date>&,
                                 const std::optional<orv::Decimal>&, const std::optional<qint64>&, const QString&, const QString&,
                                 const QString&) override
    {
        ++calls;
    }
};

// Midnight UTC on the first of the month, so (2024, 3) gives 2024-03-01 00:00 UTC whatever the
// machine's time zone. The month runs from 1 to 12.
inline orv::Date budgetBenchMonthStart(int year, int month)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, 1), QTime(0, 0), QTimeZone::utc()));
}

// The book of one size: the month benchmarked and where the envelopes start.
struct BudgetBenchDocument {
    // Declared first and therefore constructed first: addBudget(), called from the constructor's
    // body, needs it open to get a context.
    ScheduledBenchDocument scheduled;
    // Kept as an ID because the budget object is made in a context local to addBudget(); code with
    // another context finds the budget by this.
    QString budgetID;
    QString currencyID;
    // At the default size the transactions run from March 2023 to November 2028 (100,000 half
    // hours are about 2,083 days), so a month outside that span has none to total.
    orv::Date monthStart;
    // Exclusive end, the start of the following month. It is set in addBudget(), not by the
    // constructor's initializers.
    orv::Date monthEnd;
    orv::Date envelopeStart;

    BudgetBenchDocument(const AccountingBenchDocument& document, orv::Date month, orv::Date envelopesFrom)
        : scheduled(document, 4,
                    [](int i) {
                        // The bills start one day apart: i = 2 gives "Bill 3" for -75, first due
                        // two days after the first transaction's date, then monthly.
                        return BenchRecurring{QStringLiteral("Bill %1").arg(i + 1), orv::Decimal::fromString(QStringLiteral("-75")),
                                              orv::Date(AccountingBenchDocument::kFirstDate + i * 86400.0), orv::CalendarUnitMonth, false};
                    }),
          monthStart(month), envelopeStart(envelopesFrom)
    {
        addBudget();
    }

    std::shared_ptr<ORVCAccountingContext> newContext() const { return scheduled.newContext(); }

private:
    // Runs once, after the initializers have set monthStart and envelopeStart, which it reads.
    void addBudget()
    {
        const auto context = scheduled.newContext();
        orv::Error error;
        // Stays false through every early return in the block below, so whichever step fails, the
        // check after the block stops the run. The error may then carry no reason, as a missing
        // object need not set it.
        bool added = false;
        context->performBlockAndWait([&] {
            const auto moc = context->managedObjectContext();
            const auto calendar = context->contextCalendar();
            // Calendar arithmetic rather than a fixed number of days, as months differ in length.
            // This must come before the envelope loop, which stops at monthEnd.
            monthEnd = calendar.dateByAddingUnit(orv::CalendarUnitMonth, 1, monthStart).value_or(monthStart);
            const auto banks = context->orderedAllSourceAccounts();
            const auto categories = context->orderedAllCategories();
            // banks.first() below needs a list that is not empty, and without categories the
            // budget would have no items.
            if (banks.isEmpty() || categories.isEmpty())
                return;
            const auto currency = banks.first()->currency();
            currencyID = currency->uniqueId();
            const auto budget = ORVCAccountingBudget::insertNewBudgetWithName(QStringLiteral("Bench Budget"), false, currency,
                                                                              ORVCAccountingFiscalBoundary(), QString(), moc, &error);
            if (!budget)
                return;
            budgetID = budget->uniqueID();
            // The monthly item is -500 while the envelope allocation further down is +500; the two
            // amounts have opposite signs.
            for (const auto& category : categories)
                if (!budget->setBudgetItemWithAccountID(category->uniqueID(), orv::Decimal::fromString(QStringLiteral("-500")),
                                                        std::nullopt, ORVCAccountingBudgetIntervalMonth, envelopeStart, std::nullopt,
                                                        &error))
                    return;
            const auto cashFlow = budget->findOrCreateCashFlowBudget(true);
            if (!cashFlow)
                return;
            // Half-open range: envelopes from 2024-01-01 with March 2024 as the month give
            // January, February and March, which is 24 allocations over 8 categories. A start at
            // or after monthEnd gives none. If the calendar cannot add a month, value_or(monthEnd)
            // ends the loop instead of repeating the same month forever.
            for (orv::Date month = envelopeStart; month < monthEnd;
                 month = calendar.dateByAddingUnit(orv::CalendarUnitMonth, 1, month).value_or(monthEnd)) {
                const auto transaction = cashFlow->cashFlowTransactionOnDate(month, true);
                for (const auto& category : categories) {
                    const auto envelope = cashFlow->findOrCreateCashFlowCategory(category->uniqueID(), true);
                    // Asks for the line item only when both the transaction and the envelope
                    // exist, so a null from either call ends in the same return as a missing line
                    // item.
                    const auto lineItem =
                        transaction && envelope ? transaction->findCashFlowLineItemForCashFlowCategory(envelope, true) : nullptr;
                    if (!lineItem)
                        return;
                    lineItem->setAmount(orv::Decimal::fromString(QStringLiteral("500")));
                }
            }
            // The single commit for the budget, its items and all allocations, so contexts opened
            // later find the whole book.
            added = context->commitChanges(&error);
        });
        requireSuccess(added, "the budget", error);
    }
};

// The month's total per category of category line items whose transaction touches a bank account,
// by one hand-written SQLite aggregate (prepared once per call of the loop's body here).
inline qsizetype budgetBenchMonthQuery(sqlite3_stmt* query, const orv::Date& from, const orv::Date& to)
{
    // The caller owns the statement, prepared from budgetBenchMonthSQL(), and finalizes it. Both
    // bounds are bound on each call, in the seconds since the reference date that pDate is stored
    // in.
    qsizetype rows = 0;
    sqlite3_bind_double(query, 1, from.timeIntervalSinceReferenceDate());
    sqlite3_bind_double(query, 2, to.timeIntervalSinceReferenceDate());
    while (sqlite3_step(query) == SQLITE_ROW) {
        // Reading both columns through DoNotOptimize keeps the compiler from dropping reads whose
        // values nobody uses.
        benchmark::DoNotOptimize(sqlite3_column_int64(query, 0));
        benchmark::DoNotOptimize(sqlite3_column_double(query, 1));
        ++rows;
    }
    // Makes the statement ready for the next call: SQLite refuses new bindings on a statement that
    // is still being stepped.
    sqlite3_reset(query);
    return rows;
}

inline const char* budgetBenchMonthSQL()
{
    // Amounts are stored as text, hence the CAST; the sums are doubles, not exact decimals. EXISTS
    // tests for a bank line item without joining it, so a transaction with two of them would still
    // count each category amount once. A full 31-day month of the shared document has 1,488
    // transactions, half with one category line item and half with two, so 2,232 amounts are
    // summed into at most one row per category.
    return "SELECT l.pAccount, SUM(CAST(l.pTransactionAmount AS REAL)) FROM E_LineItem l "
           "JOIN E_Transaction t ON t._pk = l.pTransaction JOIN E_Account a ON a._pk = l.pAccount "
           "WHERE t.pDate >= ? AND t.pDate < ? AND a.pAccountClass >= 6000 "
           "AND EXISTS (SELECT 1 FROM E_LineItem b JOIN E_Account ba ON ba._pk = b.pAccount "
           "WHERE b.pTransaction = t._pk AND ba.pAccountClass < 6000) "
           "GROUP BY l.pAccount";
}

} // namespace orvbench
