// The budget report for a year over the shared large document (AccountingBenchDocument.h: 100,000
// transactions, 250,000 line items, 12 bank accounts as sources, 8 expense categories), in one run:
//
//   BudgetReportYear    a fresh context, the report over the sources and categories, loaded for
//                       the year from the first transaction, and the actual total of every node
//                       for the year and for each of its twelve months, plus the report's expenses
//   _baseline           one hand-written SQLite aggregate query (prepared once) giving the year's
//                       total per category
//
// Target: within 5x of the query. The document has no budget store, so budgeted amounts (priced
// from at most a handful of items per category) are not part of the timed work.

#include "AccountingBenchDocument.h"
#include "BenchRequire.h"
#include "BudgetReportYearWork.h"
#include "OpenLargeDocument.h"
#include "RatioReporter.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingDataStore_ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"

#include <benchmark/benchmark.h>

namespace {

using orvbench::AccountingBenchDocument;
using orvbench::accountingBenchDocument;

void BudgetReportYear(benchmark::State& state)
{
    const orvbench::BudgetReportYearResult result = orvbench::timeBudgetReportYear(state, orvbench::openLargeDocument());
    orvbench::notePath("BudgetReportYear", "year's expenses " + result.yearTotal);
}

void BudgetReportYear_baseline(benchmark::State& state)
{
    sqlite3* db = nullptr;
    requireSuccess(sqlite3_open_v2(QFile::encodeName(accountingBenchDocument().database()).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
                       == SQLITE_OK,
                   "open");
    sqlite3_stmt* query = nullptr;
    // The same rule as the report: category line items of the year whose transaction touches a
    // bank account (every one does here), summed per category.
    sqlite3_prepare_v2(db,
                       "SELECT l.pAccount, SUM(CAST(l.pTransactionAmount AS REAL)) FROM E_LineItem l "
                       "JOIN E_Transaction t ON t._pk = l.pTransaction JOIN E_Account a ON a._pk = l.pAccount "
                       "WHERE t.pDate >= ? AND t.pDate < ? AND a.pAccountClass >= 6000 "
                       "AND EXISTS (SELECT 1 FROM E_LineItem b JOIN E_Account ba ON ba._pk = b.pAccount "
                       "WHERE b.pTransaction = t._pk AND ba.pAccountClass < 6000) "
                       "GROUP BY l.pAccount",
                       -1, &query, nullptr);
    requireSuccess(query != nullptr, "prepare");
    qsizetype rows = 0;
    for (auto _ : state) {
        rows = 0;
        sqlite3_bind_double(query, 1, AccountingBenchDocument::kFirstDate);
        sqlite3_bind_double(query, 2, AccountingBenchDocument::kFirstDate + orvbench::kBudgetReportYear);
        while (sqlite3_step(query) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int64(query, 0));
            benchmark::DoNotOptimize(sqlite3_column_double(query, 1));
            ++rows;
        }
        sqlite3_reset(query);
    }
    state.counters["nodes"] = double(rows);
    sqlite3_finalize(query);
    sqlite3_close(db);
}

} // namespace

int main(int argc, char** argv)
{
    accountingBenchDocument(); // made before anything is timed
    orvbench::describePath("BudgetReportYear", "budget report for a year vs one SQLite aggregate query", 5);
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
    };
    add("BudgetReportYear", BudgetReportYear);
    add("BudgetReportYear_baseline", BudgetReportYear_baseline);
    return orvbench::runWithRatios(argc, argv);
}
