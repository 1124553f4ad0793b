// The bank summary of the account page on the 20,000-row account of the shared large document
// (AccountingBenchDocument.h: 100,000 transactions), in one run:
//
//   BankSummaryRun        one run of the bank summary's calculation in a fresh context, with a
//                         one-year spending period: 23 month-end balances, the totals (final,
//                         today's, uncleared, cleared, future), the spending per category and tag
//   _baseline             hand-written SQLite with its statements prepared once computing the same
//                         figures: the 23 month-end balances, the uncleared total and count, the
//                         future total and the spending per category over the year
//
// Target: within 5x of the SQLite statements. The document has no template or goal store, so no
// scheduled transactions or goal plans take part.
//
//   InvestmentSummaryRun  one run of the investment summary's calculation in a fresh context on the
//                         lot engine's bench document (LotEngineBenchDocument.h: 200 securities,
//                         50,000 trades): holdings, totals with the account's rate of return,
//                         deposits of the year and 25 monthly bars
//   _baseline             the model's own portfolio load in a fresh context and the holding values
//                         (positive and negative) for the same 26 dates
//
// Target: within 2x of the model's own load. Set-up (the documents) is not timed.

#include "AccountingBenchDocument.h"
#include "BenchRequire.h"
#include "OpenLargeDocument.h"
#include "RatioReporter.h"

#include "LotEngineBenchDocument.h"

#include "AccountViews/Presenters/ORVPrimaryAccountCashSummaryOperations.h"
#include "AccountViews/Presenters/ORVPrimaryAccountInvestmentSummaryOperation.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <atomic>

namespace {

using orvbench::AccountingBenchDocument;
using orvbench::accountingBenchDocument;

// "Now" three years into the document's six: the older bars, the year of spending and future
// transactions all hold rows.
const orv::Date accountSummariesNow(AccountingBenchDocument::kFirstDate + 3 * 365.0 * 86400.0);

// Counts what the run hands on.
class AccountSummariesCounter : public ORVPrimaryAccountBankSummaryAspectOperationConsumer {
public:
    // The counters are atomic, so callbacks may arrive on a thread other than the one that reads
    // them, without a lock. BankSummaryRun makes a new counter for each iteration, so the numbers
    // belong to a single run and do not add up over the loop.
    std::atomic<int> bars = 0;
    std::atomic<int> categories = 0;
    std::atomic<bool> finished = false;
    void processAccountBalance(ORVPrimaryAccountCashSummaryAspectOperationBase*, const ORVPrimaryAccountBankAspectBarItem&) override { ++bars; }
    void processTotals(ORVPrimaryAccountCashSummaryAspectOperationBase*, const ORVPrimaryAccountBankSummaryTotals& totals) override
    {
        // One field is enough to keep the compiler from treating the delivered totals as unused.
        benchmark::DoNotOptimize(totals.finalBalance);
    }
    void processUpcomingReminder(ORVPrimaryAccountCashSummaryAspectOperationBase*, const QString&, const orv::Date&, const std::optional<orv::Decimal>&,
                                 const std::shared_ptr<ORVCAccountingCurrencyInfo>&, qint64, const QString&) override
    {
    }
    void processCategorySpending(ORVPrimaryAccountCashSummaryAspectOperationBase*, const std::optional<orv::Decimal>&, const QString&,
                                 const QString&) override
    {
        // Counts calls and not amounts. Tag spending goes to a callback of its own with an empty
        // body, so tags do not enter the reported number of categories.
        ++categories;
    }
    void processTagSpending(ORVPrimaryAccountCashSummaryAspectOperationBase*, const std::optional<orv::Decimal>&, const QString&, const QString&) override
    {
    }
    // Stores the operation's own verdict: a run that ends with done false leaves the flag false,
    // just like a run that has not ended, and both fail the check after start().
    void didFinish(ORVPrimaryAccountCashSummaryAspectOperationBase*, bool done) override { finished = done; }
};

// Looks the account up by name once per process and returns a copy of the remembered ID
// afterwards. BankSummaryRun calls it before its loop, so the lookup stays out of the timing.
QString accountSummariesAccountID()
{
    static const QString id = [] {
        const auto context = orvbench::openLargeDocument().newContext();
        QString found;
        // The block fills a local variable by reference, which works because this call returns
        // only after the block has run.
        context->performBlockAndWait([&] {
            const auto account = ORVCAccountingPrimaryAccount::primaryAccountForName(AccountingBenchDocument::largestAccountName(),
                                                                                     *context->managedObjectContext());
            requireSuccess(bool(account), "largest account");
            found = account->uniqueID();
        });
        return found;
    }();
    return id;
}

// Times start() alone on an operation built while the clock is paused. Dates are worked out once
// before the loop, and each iteration gets its own counter, operation and context, so no run
// begins with objects loaded by the previous one.
void BankSummaryRun(benchmark::State& state)
{
    const QString accountID = accountSummariesAccountID();
    const orv::Calendar calendar;
    // The spending and month limits are calendar steps from the start of the day, not from the
    // exact time of "now". Should the rounding yield nothing, "now" itself is used, and a failed
    // step below falls back to today.
    const orv::Date today = orvfDateByRoundingDateDownToCalendarUnit(calendar, accountSummariesNow, orv::CalendarUnitDay).value_or(accountSummariesNow);
    const orv::Date yearBack = orvfDateByAddingInterval(calendar, -1, orv::CalendarUnitYear, today).value_or(today);
    const orv::Date monthBack = orvfDateByAddingInterval(calendar, -1, orv::CalendarUnitMonth, today).value_or(today);
    const orv::Date monthAhead = orvfDateByAddingInterval(calendar, 1, orv::CalendarUnitMonth, today).value_or(today);
    int bars = 0;
    int categories = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto counter = std::make_shared<AccountSummariesCounter>();
        const auto operation = std::make_shared<ORVPrimaryAccountBankSummaryAspectOperation>(accountID, monthAhead, std::nullopt, yearBack,
                                                                                            monthBack, counter);
        // Pins the operation's clock to the same instant the limits above were derived from. With
        // the real time the bars and the split into past and future would move from day to day
        // against a document whose dates are fixed.
        operation->setClock([] { return accountSummariesNow; });
        // Has to be set before start(), and is done while paused so that making the context is not
        // measured.
        operation->setParentContext(orvbench::openLargeDocument().newContext());
        state.ResumeTiming();
        operation->start();
        state.PauseTiming();
        // Reading the flag straight after start() relies on the operation having finished by the
        // time start() returns. An operation that carried on in the background would fail here,
        // and the time measured would not cover its work.
        requireSuccess(counter->finished, "the run finished");
        bars = counter->bars;
        categories = counter->categories;
        // The timer must run again before the iteration ends. The counter and operation are
        // destroyed at the closing brace, after this call, so releasing this function's references
        // to them counts towards the time.
        state.ResumeTiming();
    }
    state.counters["bars"] = bars;
    state.counters["categories"] = categories;
    // Turns a run with the wrong amount of work into a reported error, since its time could not be
    // compared with the baseline's 23 balance queries. The number checked is that of the last
    // iteration.
    if (bars != 23)
        state.SkipWithError("the run did not send 23 bars");
}

// Opens the document's database file directly and prepares its statements before the loop, so the
// timing covers binding, stepping and reading the results. Amounts are summed as floating point in
// SQL, and the values are read only to be kept from the optimizer; nothing here compares them with
// the run's figures.
void BankSummaryRun_baseline(benchmark::State& state)
{
    sqlite3* db = nullptr;
    // Read-only mode keeps the baseline from changing the shared document, and makes a missing
    // file an error instead of creating an empty database.
    requireSuccess(sqlite3_open_v2(QFile::encodeName(accountingBenchDocument().database()).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
                       == SQLITE_OK,
                   "open");
    // Copies the db pointer, so it must be defined after the open call has set it. SQL that does
    // not compile leaves the statement null, and the failure then carries the SQL text as its
    // label.
    const auto prepare = [db](const char* sql) {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        requireSuccess(statement != nullptr, sql);
        return statement;
    };
    sqlite3_stmt* account = prepare("SELECT _pk FROM E_Account WHERE pName = ?");
    const QByteArray name = AccountingBenchDocument::largestAccountName().toUtf8();
    // SQLITE_STATIC makes SQLite keep the pointer without copying the text, so name has to outlive
    // the statement's use. It does: the statement is finalized a few lines below, in the same
    // scope.
    sqlite3_bind_text(account, 1, name.constData(), int(name.size()), SQLITE_STATIC);
    requireSuccess(sqlite3_step(account) == SQLITE_ROW, "account");
    // The integer key must be read before finalize, which ends the life of the row. The line items
    // refer to their account by this key, not by the unique ID that BankSummaryRun uses.
    const sqlite3_int64 accountKey = sqlite3_column_int64(account, 0);
    sqlite3_finalize(account);

    // The balance just before a date: the running balance of the account's last line item before it.
    sqlite3_stmt* balance = prepare("SELECT CAST(l.pRunningBalance AS REAL) FROM E_LineItem l JOIN E_Transaction t ON t._pk = l.pTransaction "
                                    "WHERE l.pAccount = ?1 AND t.pDate < ?2 ORDER BY t.pDate DESC LIMIT 1");
    // The IS NULL tests are needed because NULL = 0 is not true in SQL: without them, rows whose
    // cleared or adjustment flag was never set would drop out of the count and the sum.
    sqlite3_stmt* uncleared = prepare("SELECT COUNT(*), SUM(CAST(l.pTransactionAmount AS REAL)) FROM E_LineItem l "
                                      "JOIN E_Transaction t ON t._pk = l.pTransaction WHERE l.pAccount = ?1 "
                                      "AND (l.pCleared IS NULL OR l.pCleared = 0) AND l.pStatement IS NULL "
                                      "AND (t.pAdjustment IS NULL OR t.pAdjustment = 0)");
    sqlite3_stmt* future = prepare("SELECT SUM(CAST(l.pTransactionAmount AS REAL)) FROM E_LineItem l JOIN E_Transaction t ON t._pk = l.pTransaction "
                                   "WHERE l.pAccount = ?1 AND t.pDate >= ?2 AND (t.pAdjustment IS NULL OR t.pAdjustment = 0)");
    // EXISTS asks only whether the transaction touches the account. A join to the account's line
    // items would repeat a category's row for each match, so a transaction with two line items in
    // the account would count its spending twice. The date range includes its start and excludes
    // its end.
    sqlite3_stmt* spending = prepare("SELECT l.pAccount, SUM(CAST(l.pTransactionAmount AS REAL)) FROM E_LineItem l "
                                     "JOIN E_Transaction t ON t._pk = l.pTransaction JOIN E_Account a ON a._pk = l.pAccount "
                                     "WHERE t.pDate >= ?2 AND t.pDate < ?3 AND a.pAccountClass >= 6000 "
                                     "AND EXISTS (SELECT 1 FROM E_LineItem b WHERE b.pTransaction = t._pk AND b.pAccount = ?1) "
                                     "GROUP BY l.pAccount");
    const orv::Calendar calendar;
    const orv::Date end = orvfDateByRoundingDateUpToCalendarUnit(calendar, accountSummariesNow, orv::CalendarUnitMonth).value_or(accountSummariesNow);
    QList<double> monthEnds;
    // Gives 23 dates, oldest first. If end is 1 April 2024, month 22 gives 1 June 2022 and month 0
    // gives 1 April 2024. The query takes dates strictly before the bound, so 1 June yields the
    // closing balance of May.
    for (int month = 22; month >= 0; --month)
        monthEnds.append(orvfDateByAddingInterval(calendar, -month, orv::CalendarUnitMonth, end).value_or(end).timeIntervalSinceReferenceDate());
    // The future total starts at this bound inclusively, so transactions later on the current day
    // are not yet future.
    const double tomorrow =
        orvfDateByRoundingDateUpToCalendarUnit(calendar, accountSummariesNow, orv::CalendarUnitDay).value_or(accountSummariesNow).timeIntervalSinceReferenceDate();
    // Subtracts 365 days of 86,400 seconds, or 31,536,000 seconds. All bounds are passed as
    // seconds since the reference date, the unit in which the queries compare pDate.
    const double yearBack = accountSummariesNow.timeIntervalSinceReferenceDate() - 365.0 * 86400.0;
    int categories = 0;
    for (auto _ : state) {
        for (const double date : std::as_const(monthEnds)) {
            sqlite3_bind_int64(balance, 1, accountKey);
            sqlite3_bind_double(balance, 2, date);
            // No row comes back when the account has no line item before the date; that month then
            // has no value to read.
            if (sqlite3_step(balance) == SQLITE_ROW)
                benchmark::DoNotOptimize(sqlite3_column_double(balance, 0));
            // A statement that has returned a row must be reset before SQLite accepts new bindings
            // for it, so leaving this out would break the next month's query.
            sqlite3_reset(balance);
        }
        sqlite3_bind_int64(uncleared, 1, accountKey);
        // An aggregate without GROUP BY returns one row even when nothing matches: the count is
        // then 0 and the sum NULL, which sqlite3_column_double reads as 0.0.
        if (sqlite3_step(uncleared) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int64(uncleared, 0));
            benchmark::DoNotOptimize(sqlite3_column_double(uncleared, 1));
        }
        sqlite3_reset(uncleared);
        sqlite3_bind_int64(future, 1, accountKey);
        sqlite3_bind_double(future, 2, tomorrow);
        if (sqlite3_step(future) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_double(future, 0));
        sqlite3_reset(future);
        // Cleared in each iteration so that the counter reports the categories of one pass and not
        // a total that grows with the number of iterations.
        categories = 0;
        sqlite3_bind_int64(spending, 1, accountKey);
        sqlite3_bind_double(spending, 2, yearBack);
        sqlite3_bind_double(spending, 3, accountSummariesNow.timeIntervalSinceReferenceDate());
        // Unlike the sums above, this query is grouped: it returns one row per category account,
        // and none if there was no spending in the range.
        while (sqlite3_step(spending) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_double(spending, 1));
            ++categories;
        }
        sqlite3_reset(spending);
    }
    state.counters["categories"] = categories;
    for (sqlite3_stmt* statement : {balance, uncleared, future, spending})
        sqlite3_finalize(statement);
    // Comes after the finalize loop because sqlite3_close refuses to close a connection that still
    // has open statements.
    sqlite3_close(db);
}

// "Now" a month after the lot document's last trades (one a day from its first date): its 25 bars
// cover the trades.
const orv::Date accountSummariesInvestmentNow(700000000.0 + (orvbench::kTransactions / orvbench::kSecurities + 30) * 86400.0);

// Counts what the investment run hands on.
class AccountSummariesInvestmentCounter : public ORVPrimaryAccountInvestmentSummaryAspectOperationConsumer {
public:
    // Filled and checked in the same way as the bank summary's counter, with a new object for each
    // iteration.
    std::atomic<int> bars = 0;
    std::atomic<int> holdings = 0;
    std::atomic<bool> finished = false;
    void processBar(ORVPrimaryAccountInvestmentSummaryAspectOperation*, const ORVPrimaryAccountInvestmentBarItem& bar) override
    {
        benchmark::DoNotOptimize(bar.securityAsset);
        ++bars;
    }
    void processHolding(ORVPrimaryAccountInvestmentSummaryAspectOperation*, const ORVPrimaryAccountInvestmentHolding& holding) override
    {
        benchmark::DoNotOptimize(holding.cost);
        ++holdings;
    }
    void processTotals(ORVPrimaryAccountInvestmentSummaryAspectOperation*, const ORVPrimaryAccountInvestmentTotals& totals) override
    {
        benchmark::DoNotOptimize(totals.totalMarketValue);
    }
    void processYearToDateDeposits(ORVPrimaryAccountInvestmentSummaryAspectOperation*, const orv::Decimal& deposits) override
    {
        benchmark::DoNotOptimize(deposits);
    }
    void didFinish(ORVPrimaryAccountInvestmentSummaryAspectOperation*, bool done) override { finished = done; }
};

// Follows the pattern of BankSummaryRun: the operation and its context are made while paused and
// start() alone does the measured calculation. The fixed "now" is passed to makeMonthly, so no
// clock has to be set.
void InvestmentSummaryRun(benchmark::State& state)
{
    auto& document = orvbench::lotEngineDocument();
    const orv::Calendar calendar;
    int bars = 0;
    int holdings = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto counter = std::make_shared<AccountSummariesInvestmentCounter>();
        const auto operation =
            ORVPrimaryAccountInvestmentSummaryAspectOperation::makeMonthly(document.accountID, accountSummariesInvestmentNow, calendar, counter);
        operation->setParentContext(orvbench::lotEngineContext(document));
        state.ResumeTiming();
        operation->start();
        state.PauseTiming();
        requireSuccess(counter->finished, "the investment run finished");
        bars = counter->bars;
        holdings = counter->holdings;
        state.ResumeTiming();
    }
    state.counters["bars"] = bars;
    state.counters["holdings"] = holdings;
    // The baseline's 26 dates enclose 25 months, so any other number of bars would mean that the
    // two sides cover different periods.
    if (bars != 25)
        state.SkipWithError("the investment run did not send 25 bars");
}

// Loads the portfolio and values it through the model itself, without the operation, so the ratio
// shows what the summary adds on top of the model. Dates are prepared before the loop; making the
// context and finding the account are inside the timing.
void InvestmentSummaryRun_baseline(benchmark::State& state)
{
    auto& document = orvbench::lotEngineDocument();
    const orv::Calendar calendar;
    // The run's bar dates: the first instants of 26 months, from 24 months back to the next month.
    const orv::Date monthStart =
        orvfDateByRoundingDateDownToCalendarUnit(calendar, accountSummariesInvestmentNow, orv::CalendarUnitMonth).value_or(accountSummariesInvestmentNow);
    QList<orv::Date> dates;
    // Both ends are included, which makes 24 + 1 + 1 = 26 dates. With a month start of 1 March
    // 2024 they run from 1 March 2022 to 1 April 2024.
    for (int month = -24; month <= 1; ++month)
        dates.append(orvfDateByAddingInterval(calendar, month, orv::CalendarUnitMonth, monthStart).value_or(monthStart));
    qsizetype values = 0;
    for (auto _ : state) {
        // A context for each iteration makes the portfolio load its objects anew instead of
        // finding those of the previous pass.
        const auto context = orvbench::lotEngineContext(document);
        context->performBlockAndWait([&] {
            const auto account = std::dynamic_pointer_cast<ORVCAccountingAccountBase>(
                context->managedObjectForId(document.accountID, ORVCAccountingAccountBase::EntityName));
            // The cast gives null both when no object is found and when it has another type, so
            // this one check covers the two cases before the portfolio is made.
            requireSuccess(account != nullptr, "find the account");
            const auto portfolio = ORVCAccountingAccountPortfolio::makeWithAccount(account);
            const auto assets = portfolio->portfolioValuesForDates(dates, 1);
            const auto liabilities = portfolio->portfolioValuesForDates(dates, 2);
            requireSuccess(assets && liabilities, "value the holdings");
            // Assigned, not added up, so the reported counter is the number of values from one
            // pass.
            values = assets->size() + liabilities->size();
            benchmark::DoNotOptimize(assets->last());
        });
    }
    state.counters["values"] = double(values);
}

} // namespace

// Builds both documents first, then describes the two comparisons and registers each benchmark
// next to its baseline. The names passed to describePath match the registered names and must be
// changed together with them.
int main(int argc, char** argv)
{
    accountingBenchDocument(); // made before anything is timed
    orvbench::lotEngineDocument();
    orvbench::describePath("BankSummaryRun", "bank summary run vs hand-written SQLite statements", 5);
    orvbench::describePath("InvestmentSummaryRun", "investment summary run vs the model's portfolio load and values for its 26 dates", 2);
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        // With three repetitions and aggregates only, the output holds statistics such as mean and
        // median instead of the single runs. The library may enter a benchmark function several
        // times, so code before its loop must bear being repeated.
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
    };
    add("BankSummaryRun", BankSummaryRun);
    add("BankSummaryRun_baseline", BankSummaryRun_baseline);
    add("InvestmentSummaryRun", InvestmentSummaryRun);
    add("InvestmentSummaryRun_baseline", InvestmentSummaryRun_baseline);
    return orvbench::runWithRatios(argc, argv);
}
