// The payee report of one year over the shared large document (AccountingBenchDocument.h: 100,000
// transactions, 250,000 line items, 12 bank accounts as sources, 8 expense categories, 1,000 payee
// titles), in one run:
//
//   PayeeReportYear     a fresh context, the report over the sources and categories, loaded once for
//                       the shown year and the comparison year before it, then the normalised payee
//                       groups of each of the two years
//   _baseline           one hand-written SQLite query (prepared once) grouping the same category line
//                       items by transaction title with their sums, run for each of the two years
//
// Target: within 6x of the query.

#include "AccountingBenchDocument.h"
#include "OpenLargeDocument.h"
#include "BenchRequire.h"
#include "RatioReporter.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingDataStore_ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Reports/Payees/ORVCAccountingPayeeReport.h"

#include <benchmark/benchmark.h>

namespace {

using orvbench::AccountingBenchDocument;
using orvbench::accountingBenchDocument;

constexpr double payeeReportYear = 365.0 * 86400.0;

void PayeeReportYear(benchmark::State& state)
{
    // The shown year is the document's second; the comparison year the first.
    const orv::Date comparisonStart(AccountingBenchDocument::kFirstDate);
    const orv::Date start = comparisonStart.addingTimeInterval(payeeReportYear);
    const orv::Date end = start.addingTimeInterval(payeeReportYear);
    qsizetype groups = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto context = orvbench::openLargeDocument().newContext();
        state.ResumeTiming();
        context->performBlockAndWait([&] {
            QList<std::shared_ptr<ORVCAccountingAccountBase>> sources;
            for (const auto& account : context->orderedAllSourceAccounts())
                sources.append(account);
            const auto destinations = context->defaultDestinationAccountsForExpenseReportingWithSourceAccounts(sources);
            const auto currency = context->orderedAllSourceAccounts().first()->currency();
            const auto report = std::make_shared<ORVCAccountingPayeeReport>(context, currency, sources, destinations,
                                                                            ORVCAccountingPayeeReport::TagList(), false, false);
            report->loadPayeeDataFromDate(comparisonStart, end, [] { return false; });
            groups = report->transactionTitlesFromStartDate(start, end, 1).size();
            benchmark::DoNotOptimize(report->transactionTitlesFromStartDate(comparisonStart, start, 1).size());
        });
        state.PauseTiming();
        context->performBlockAndWait([&] { context->managedObjectContext()->reset(); });
        state.ResumeTiming();
    }
    state.counters["groups"] = double(groups);
    if (groups != 1000)
        state.SkipWithError("the report does not hold every payee");
}

void PayeeReportYear_baseline(benchmark::State& state)
{
    sqlite3* db = nullptr;
    requireSuccess(sqlite3_open_v2(QFile::encodeName(accountingBenchDocument().database()).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
                       == SQLITE_OK,
                   "open");
    sqlite3_stmt* query = nullptr;
    // Category line items of the year, grouped by their transaction's title.
    sqlite3_prepare_v2(db,
                       "SELECT t.pTitle, SUM(CAST(l.pTransactionAmount AS REAL)) FROM E_LineItem l "
                       "JOIN E_Transaction t ON t._pk = l.pTransaction JOIN E_Account a ON a._pk = l.pAccount "
                       "WHERE t.pDate >= ? AND t.pDate < ? AND a.pAccountClass >= 6000 GROUP BY t.pTitle",
                       -1, &query, nullptr);
    requireSuccess(query != nullptr, "prepare");
    qsizetype rows = 0;
    for (auto _ : state) {
        for (int year = 1; year >= 0; --year) {
            rows = 0;
            sqlite3_bind_double(query, 1, AccountingBenchDocument::kFirstDate + year * payeeReportYear);
            sqlite3_bind_double(query, 2, AccountingBenchDocument::kFirstDate + (year + 1) * payeeReportYear);
            while (sqlite3_step(query) == SQLITE_ROW) {
                benchmark::DoNotOptimize(sqlite3_column_text(query, 0));
                benchmark::DoNotOptimize(sqlite3_column_double(query, 1));
                ++rows;
            }
            sqlite3_reset(query);
        }
    }
    state.counters["groups"] = double(rows);
    sqlite3_finalize(query);
    sqlite3_close(db);
}

} // namespace

int main(int argc, char** argv)
{
    accountingBenchDocument(); // made before anything is timed
    orvbench::describePath("PayeeReportYear", "payee report for a year (with its comparison year) vs one SQLite query", 6);
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
    };
    add("PayeeReportYear", PayeeReportYear);
    add("PayeeReportYear_baseline", PayeeReportYear_baseline);
    return orvbench::runWithRatios(argc, argv);
}
