// The account register users open most, on the shared large document (AccountingBenchDocument.h:
// 100,000 transactions, 250,000 line items, the largest account with 20,000), in one run:
//
//   RegisterFetch       the largest account's whole register in order, with each row's date,
//                       amount and running balance read, in a fresh context
//   _baseline           one hand-written SQLite query (prepared once) returning the same rows
//                       with the balance as a window function over the same order
//   RegisterDateChange  moving one transaction in the middle of that register three days later:
//                       the date change and the running balances it updates
//   _baseline           a full recompute of that register's running balances (the work a date
//                       change would cost if it recomputed everything)
//   RegisterOpen        opening the document through the data store (working copy made and
//                       opened) and showing the first screen (the newest 40 rows) of the register
//   _baseline           copying the document's database file
//
// Targets: fetch within 3x of SQLite, a date change well under a full recompute, the open within
// 5x of the copy. Set-up and clean-up are not timed.

#include "AccountingBenchDocument.h"
#include "OpenLargeDocument.h"
#include "BenchRequire.h"
#include "RatioReporter.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingDataStore_ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"

#include <benchmark/benchmark.h>

namespace {

using orvbench::AccountingBenchDocument;
using orvbench::accountingBenchDocument;

std::shared_ptr<ORVCAccountingPrimaryAccount> largestAccount(orv::ManagedObjectContext& context)
{
    auto account = ORVCAccountingPrimaryAccount::primaryAccountForName(AccountingBenchDocument::largestAccountName(), context);
    requireSuccess(bool(account), "largest account");
    return account;
}

// What a register row shows of its line item: date, amount and balance.
void readRow(const ORVCAccountingLineItem& lineItem, benchmark::State& state)
{
    const auto transaction = lineItem.transaction();
    benchmark::DoNotOptimize(transaction->date());
    benchmark::DoNotOptimize(lineItem.accountAmount());
    const auto balance = lineItem.runningBalance();
    if (!balance)
        state.SkipWithError("a row without a running balance");
}

void RegisterFetch(benchmark::State& state)
{
    qsizetype rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto context = orvbench::openLargeDocument().newContext();
        std::optional<ORVCAccountingRegisterRows> register_;
        state.ResumeTiming();
        context->performBlockAndWait([&] {
            const auto account = largestAccount(*context->managedObjectContext());
            register_ = orderedRegisterRows(*account, {});
            requireSuccess(register_.has_value(), "register");
            for (const auto& lineItem : register_->lineItems)
                readRow(*lineItem, state);
            rows = register_->lineItems.size();
        });
        state.PauseTiming();
        // The rows are let go untimed: a register window keeps them while it shows them.
        context->performBlockAndWait([&] {
            register_.reset();
            context->managedObjectContext()->reset();
        });
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
    if (rows != AccountingBenchDocument::kLargestAccountLineItems)
        state.SkipWithError("the register does not hold every row");
}

void RegisterFetch_baseline(benchmark::State& state)
{
    sqlite3* db = nullptr;
    requireSuccess(sqlite3_open_v2(QFile::encodeName(accountingBenchDocument().database()).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
                       == SQLITE_OK,
                   "open");
    orv::Error registration;
    requireSuccess(orv::registerPredicateSqlFunctions(db, &registration), "functions", registration);
    const qint64 account = orvbench::accountingbenchdocument::scalar(
        db, QStringLiteral("SELECT _pk FROM E_Account WHERE pName = '%1'").arg(AccountingBenchDocument::largestAccountName()));
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT l._pk, t.pDate, l.pTransactionAmount, l.pExchangeRate, "
                       "SUM(CAST(l.pTransactionAmount AS REAL)) OVER (ORDER BY t.pDate, l.pIntraDaySortIndex, l.pCreationTime "
                       "ROWS UNBOUNDED PRECEDING) "
                       "FROM E_LineItem l JOIN E_Transaction t ON t._pk = l.pTransaction WHERE l.pAccount = ? "
                       "ORDER BY t.pDate, l.pIntraDaySortIndex, l.pCreationTime",
                       -1, &query, nullptr);
    requireSuccess(query != nullptr, "prepare");
    qsizetype rows = 0;
    for (auto _ : state) {
        rows = 0;
        sqlite3_bind_int64(query, 1, account);
        while (sqlite3_step(query) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int64(query, 0));
            benchmark::DoNotOptimize(orv::Date(sqlite3_column_double(query, 1)));
            benchmark::DoNotOptimize(orv::Decimal::fromString(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query, 2)))));
            benchmark::DoNotOptimize(orv::Decimal::fromString(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query, 3)))));
            benchmark::DoNotOptimize(sqlite3_column_double(query, 4));
            ++rows;
        }
        sqlite3_reset(query);
    }
    state.counters["rows"] = double(rows);
    sqlite3_finalize(query);
    sqlite3_close(db);
}

// The line item of the largest register's middle row.
std::shared_ptr<ORVCAccountingLineItem> middleRow(const ORVCAccountingPrimaryAccount& account)
{
    ORVCAccountingRegisterQuery query;
    const int middle = AccountingBenchDocument::kTransactions / 2;
    query.startDate = AccountingBenchDocument::dateOfTransaction(middle);
    query.fetchLimit = 1;
    const auto rows = orderedRegisterRows(account, query);
    requireSuccess(rows && !rows->lineItems.isEmpty(), "middle row");
    return rows->lineItems.first();
}

void RegisterDateChange(benchmark::State& state)
{
    const auto context = orvbench::openLargeDocument().newContext();
    for (auto _ : state) {
        state.PauseTiming();
        std::shared_ptr<ORVCAccountingTransaction> transaction;
        std::shared_ptr<ORVCAccountingPrimaryAccount> account; // a register window holds its account
        orv::Date later;
        context->performBlockAndWait([&] {
            account = largestAccount(*context->managedObjectContext());
            transaction = middleRow(*account)->transaction();
            later = transaction->date()->addingTimeInterval(3 * 86400.0);
        });
        state.ResumeTiming();
        context->performBlockAndWait([&] {
            orv::Error error;
            requireSuccess(transaction->setDate(later, &error), "date change", error);
        });
        state.PauseTiming();
        context->performBlockAndWait([&] {
            transaction.reset();
            account.reset();
            context->managedObjectContext()->rollback();
        });
        state.ResumeTiming();
    }
}

void RegisterDateChange_baseline(benchmark::State& state)
{
    const auto context = orvbench::openLargeDocument().newContext();
    for (auto _ : state) {
        state.PauseTiming();
        std::shared_ptr<ORVCAccountingPrimaryAccount> account;
        context->performBlockAndWait([&] { account = largestAccount(*context->managedObjectContext()); });
        state.ResumeTiming();
        context->performBlockAndWait([&] { account->setNeedsBalanceRecalcForDate(std::nullopt); });
        state.PauseTiming();
        context->performBlockAndWait([&] {
            account.reset();
            context->managedObjectContext()->rollback();
        });
        state.ResumeTiming();
    }
}

void RegisterOpen(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QDir(accountingBenchDocument().working().toLocalFile()).removeRecursively();
        state.ResumeTiming();
        {
            orvbench::OpenLargeDocument document(accountingBenchDocument().working());
            const auto context = document.newContext();
            context->performBlockAndWait([&] {
                const auto account = largestAccount(*context->managedObjectContext());
                ORVCAccountingRegisterQuery query;
                query.newestFirst = true;
                query.fetchLimit = 40;
                const auto screen = orderedRegisterRows(*account, query);
                requireSuccess(screen && screen->lineItems.size() == 40, "first screen");
                for (const auto& lineItem : screen->lineItems)
                    readRow(*lineItem, state);
            });
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}

void RegisterOpen_baseline(benchmark::State& state)
{
    const QString copy = accountingBenchDocument().scratch(QStringLiteral("copy.sql"));
    for (auto _ : state) {
        requireSuccess(QFile::copy(accountingBenchDocument().database(), copy), "copy");
        state.PauseTiming();
        QFile::remove(copy);
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char** argv)
{
    accountingBenchDocument(); // made before anything is timed
    orvbench::describePath("RegisterFetch", "20,000-row register with running balances", 3);
    orvbench::describePath("RegisterDateChange", "date change mid-register vs full recompute", 1);
    orvbench::describePath("RegisterOpen", "open document + first register screen vs file copy", 5);
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
    };
    add("RegisterFetch", RegisterFetch);
    add("RegisterFetch_baseline", RegisterFetch_baseline);
    add("RegisterDateChange", RegisterDateChange);
    add("RegisterDateChange_baseline", RegisterDateChange_baseline);
    add("RegisterOpen", RegisterOpen);
    add("RegisterOpen_baseline", RegisterOpen_baseline);
    return orvbench::runWithRatios(argc, argv);
}
