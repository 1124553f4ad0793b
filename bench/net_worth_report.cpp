// The net worth report's calculation by month over ten years on the shared large document
// (AccountingBenchDocument.h: 100,000 transactions, 12 bank accounts as sources), in one run:
//
//   NetWorthReport   a fresh read-only context runs the account value operation over the 12 bank
//                    accounts for one ten-year period with monthly bars (120 bar periods, 121
//                    boundaries), both passes over the accounts and the five totals of every bar
//   _baseline        one hand-written SQLite statement (prepared once) reading each account's
//                    running balances in date order, summing the same five totals at the same 121
//                    month boundaries
//
// Target: within 5x of the query.

#include "AccountingBenchDocument.h"
#include "BenchRequire.h"
#include "OpenLargeDocument.h"
#include "RatioReporter.h"

#include "Reports/Public/ORVAccountValueReportOperation.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimeZone>

#include <benchmark/benchmark.h>

namespace {

using orvbench::AccountingBenchDocument;
using orvbench::accountingBenchDocument;

// Receives the operation's callbacks and keeps only counts, the last net value and the finish
// flag, so little of the measured time is spent here. The benchmark reads the fields once start()
// has returned.
class NetWorthBenchConsumer : public ORVAccountValueReportOperationConsumer {
public:
    // Counts calls, not distinct accounts: an account reported in both passes adds two.
    int accounts = 0;
    int bars = 0;
    bool finished = false;
    // Overwritten by every bar, so it ends as the net value of the last bar reported.
    orv::Decimal lastNet;
    void accountValueOperationWillProcessAccountData(ORVAccountValueReportOperation*, const std::optional<orv::Date>&,
                                                     const std::optional<orv::Date>&, bool, const std::shared_ptr<ORVCAccountingCurrencyInfo>&) override
    {
    }
    void accountValueOperationProcessAccount(ORVAccountValueReportOperation*, const QString&, const QString&, const orv::Decimal&,
                                             const std::optional<orv::Decimal>&, quint64, bool, bool, const std::optional<orv::Date>&, bool) override
    {
        ++accounts;
    }
    void accountValueOperationDidProcessAccountData(ORVAccountValueReportOperation*, bool) override {}
    void accountValueOperationProcessBarPeriod(ORVAccountValueReportOperation*, const orv::Decimal& cashAsset, const orv::Decimal& realEstateAsset,
                                               const orv::Decimal& cashLiability, const orv::Decimal& securityAsset,
                                               const orv::Decimal& securityLiability, const orv::Date&, const orv::Date&, bool) override
    {
        ++bars;
        // Liabilities are added, not subtracted, so they have to arrive as negative amounts for
        // this to be a net value: 500 in assets and -200 in liabilities give 300.
        lastNet = cashAsset.adding(realEstateAsset).adding(cashLiability).adding(securityAsset).adding(securityLiability);
    }
    // Stays false when the operation reports an unfinished end or never makes this call, and the
    // benchmark treats both as an error.
    void accountValueOperationDidFinishProcessing(ORVAccountValueReportOperation*, bool done) override { finished = done; }
};

// Midnight in UTC, matching the UTC calendar with which the baseline computes its boundaries.
orv::Date netWorthBenchStart()
{
    return orv::Date::fromQDateTime(QDateTime(QDate(2023, 1, 1), QTime(0, 0), QTimeZone::utc()));
}

// The one definition of the monthly bars. The operation's configuration and the baseline's
// boundaries both come from it, so a change here moves both sides together.
std::shared_ptr<ORVCAccountingReportDateRangeConfiguration> netWorthBenchMonths()
{
    auto bars = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    bars->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1));
    bars->setReferenceDate(netWorthBenchStart());
    return bars;
}

// Built on the first call and kept until the process ends. The operation is handed a raw pointer
// to this object, which stays valid because the static holds it.
const std::shared_ptr<ORVCAccountingReportAccountValueConfiguration>& netWorthBenchConfiguration()
{
    static const auto configuration = [] {
        auto made = std::make_shared<ORVCAccountingReportAccountValueConfiguration>();
        auto sources = std::make_shared<ORVCAccountingReportAccountConfiguration>();
        QSet<QString> ids;
        const auto context = orvbench::openLargeDocument().newContext();
        // The call waits for the block, so `ids` is filled when it returns. Only the ID strings
        // are kept, and none of the context's objects outlive this function through them.
        context->performBlockAndWait([&] {
            for (const auto& source : context->orderedAllSourceAccounts())
                ids.insert(source->uniqueID());
        });
        // The benchmark later expects twice this constant in account callbacks, so a different
        // number of sources has to be noticed here first.
        requireSuccess(ids.size() == AccountingBenchDocument::kBankAccounts, "the bank accounts");
        sources->setIncludedAccountIDs(ids);
        made->setSourceAccounts(sources);
        auto decade = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
        // One period of ten years from the same reference date as the monthly bars, which makes 10
        // * 12 = 120 bars.
        decade->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitYear, 10));
        decade->setReferenceDate(netWorthBenchStart());
        made->setReportDateRange(decade);
        made->setDatePeriodIndexConfiguration(std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>());
        made->setBarDateRange(netWorthBenchMonths());
        return made;
    }();
    return configuration;
}

// Times start() alone; building the context, consumer and operation, checking the result and
// clearing the context happen while timing is paused. The consumer is read right after start()
// returns, so the operation has to be complete by then, which the `finished` flag confirms.
void NetWorthReport(benchmark::State& state)
{
    int bars = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A new context for each iteration, so no round finds objects that the previous one loaded
        // into its context.
        const auto calculation = orvbench::openLargeDocument().newContext();
        const auto consumer = std::make_shared<NetWorthBenchConsumer>();
        const auto& configuration = netWorthBenchConfiguration();
        const auto operation = std::make_shared<ORVAccountValueReportOperation>(configuration->sourceAccounts(), nullptr, configuration.get(),
                                                                                configuration->barDateRange(), QString(), consumer);
        operation->setParentContext(calculation);
        state.ResumeTiming();
        operation->start();
        state.PauseTiming();
        bars = consumer->bars;
        // Two passes over 12 accounts make 24 callbacks. Fewer or more would mean that the time
        // belongs to a different amount of work.
        if (!consumer->finished || consumer->accounts != 2 * AccountingBenchDocument::kBankAccounts)
            state.SkipWithError("the calculation did not value every account in both passes");
        benchmark::DoNotOptimize(consumer->lastNet);
        // Dropping the loaded objects here, inside the context's own block, keeps that cost out of
        // the measured time.
        calculation->performBlockAndWait([&] { calculation->managedObjectContext()->reset(); });
        // The loop starts with PauseTiming, which requires a running timer, so timing has to be
        // resumed before the iteration ends.
        state.ResumeTiming();
    }
    state.counters["bars"] = double(bars);
    if (bars != 120)
        state.SkipWithError("not 120 monthly bars");
}

// Walks each account's running balances once, notes the balance at every month boundary, and adds
// it to that month's asset or liability total by its sign. Opening the store, listing the accounts
// and computing the boundaries come before the loop and are not timed.
void NetWorthReport_baseline(benchmark::State& state)
{
    sqlite3* db = nullptr;
    requireSuccess(sqlite3_open_v2(QFile::encodeName(accountingBenchDocument().database()).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
                       == SQLITE_OK,
                   "open");
    QList<qint64> accounts;
    {
        sqlite3_stmt* list = nullptr;
        sqlite3_prepare_v2(db, "SELECT _pk FROM E_Account WHERE pAccountClass < 6000 ORDER BY _pk", -1, &list, nullptr);
        while (list && sqlite3_step(list) == SQLITE_ROW)
            accounts.append(sqlite3_column_int64(list, 0));
        // Finalizing a null statement is a no-op, so this line also holds when the prepare gave no
        // statement.
        sqlite3_finalize(list);
    }
    const QList<orv::Date> boundaries = netWorthBenchMonths()->reportDatesForStartDate(
        netWorthBenchStart(), orv::Date::fromQDateTime(QDateTime(QDate(2033, 1, 1), QTime(0, 0), QTimeZone::utc())), orv::Calendar(QStringLiteral("UTC")),
        true);
    // 121 boundaries enclose 120 bars; the total lists below are one shorter than the boundary
    // list for that reason.
    requireSuccess(boundaries.size() == 121, "121 boundaries");
    sqlite3_stmt* query = nullptr;
    // One account's running balances in date order.
    sqlite3_prepare_v2(db,
                       "SELECT t.pDate, l.pRunningBalance FROM E_LineItem l JOIN E_Transaction t ON t._pk = l.pTransaction "
                       "WHERE l.pAccount = ? ORDER BY t.pDate",
                       -1, &query, nullptr);
    requireSuccess(query != nullptr, "prepare");
    for (auto _ : state) {
        // Made anew in each iteration, so totals do not pile up from one round to the next.
        QList<orv::Decimal> cashAssets(boundaries.size() - 1);
        QList<orv::Decimal> cashLiabilities(boundaries.size() - 1);
        for (const qint64 account : accounts) {
            sqlite3_bind_int64(query, 1, account);
            // The balance at each boundary: the running balance of the last line item before it.
            QList<orv::Decimal> balances(boundaries.size());
            // Index of the first boundary without a balance. It only moves forward, which works
            // because the rows come in date order and the boundaries ascend.
            qsizetype next = 0;
            orv::Decimal balance;
            while (sqlite3_step(query) == SQLITE_ROW) {
                const double date = sqlite3_column_double(query, 0);
                // Runs before `balance` takes this row's value, so a boundary gets the balance
                // from before the row. With rows at 90 (balance 50) and 100 (balance 70), a
                // boundary at 100 gets 50, since a row dated exactly on it counts as after it. The
                // loop fills several boundaries when months pass without a row.
                while (next < boundaries.size() && boundaries.at(next).timeIntervalSinceReferenceDate() <= date)
                    balances[next++] = balance;
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(query, 1));
                balance = text ? orv::Decimal::fromString(QString::fromUtf8(text)) : orv::Decimal();
            }
            // Boundaries later than the last row take the final balance. An account without rows
            // gets the default decimal at every boundary.
            while (next < boundaries.size())
                balances[next++] = balance;
            // SQLite refuses to bind to a statement that has been stepped and not reset, so
            // without this the next account's key would not take effect.
            sqlite3_reset(query);
            // Starts at 1 because a bar is valued at its end: boundary 0 only opens the first bar,
            // and boundary 1 gives the total at index 0.
            for (qsizetype bar = 1; bar < boundaries.size(); ++bar) {
                // Chosen separately for each account and bar. Balances of 300 and -120 at one
                // boundary give 300 in assets and -120 in liabilities, not 180 in one of them. A
                // zero balance goes to the assets.
                auto& total = balances.at(bar).sign() < 0 ? cashLiabilities[bar - 1] : cashAssets[bar - 1];
                total = total.adding(balances.at(bar));
            }
        }
        benchmark::DoNotOptimize(cashAssets);
        benchmark::DoNotOptimize(cashLiabilities);
    }
    state.counters["bars"] = double(boundaries.size() - 1);
    // The statement has to go first: sqlite3_close reports busy and leaves the connection open
    // while a prepared statement remains.
    sqlite3_finalize(query);
    sqlite3_close(db);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    accountingBenchDocument(); // made before anything is timed
    // Called for its side effect: the static configuration is built now, so reading the account
    // IDs does not fall into the first run.
    netWorthBenchConfiguration();
    orvbench::describePath("NetWorthReport", "net worth by month over ten years, 12 accounts, both passes vs one SQLite statement", 5);
    // Registers both benchmarks with the same unit and three repetitions, printing only the
    // aggregates, so the two results are comparable.
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
    };
    add("NetWorthReport", NetWorthReport);
    add("NetWorthReport_baseline", NetWorthReport_baseline);
    return orvbench::runWithRatios(argc, argv);
}
