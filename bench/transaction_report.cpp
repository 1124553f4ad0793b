// The transaction report of "Checking 1" across its whole range over the shared large document
// (AccountingBenchDocument.h: 100,000 transactions; the account holds 20,000 line items), in one run:
//
//   TransactionReport   a fresh read-only context runs the line-item report operation with its totals
//                       (the report's own calculation, consumer calls included), then the page's
//                       table, sorted by date newest first, asks a second context for the rows of
//                       its first screen by their place in the 20,000-row section, as it does on
//                       screen (a page of rows made as objects), and each row's amount is read
//   _baseline           one hand-written SQLite query (prepared once) selecting the same line items
//                       newest first with their amounts, summing withdrawals and deposits as it reads
//
// Target: within 5x of the query.

#include "AccountingBenchDocument.h"
#include "BenchRequire.h"
#include "OpenLargeDocument.h"
#include "RatioReporter.h"

#include "Reports/Presenters/ORVLineItemReportOperation.h"
#include "Reports/Presenters/ORVReportHeldObjects.h"
#include "Reports/Public/ORVReportSectionRows.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>

#include <algorithm>

#include <benchmark/benchmark.h>

namespace {

using orvbench::AccountingBenchDocument;
using orvbench::accountingBenchDocument;

// What the report's page collects of one run.
class TransactionReportBenchConsumer : public ORVLineItemReportOperationConsumer {
public:
    QList<orv::ManagedObjectID> ids;
    ORVReportAmount withdrawals;
    ORVReportAmount deposits;
    bool finished = false;
    void lineItemReportOperationDidBegin(ORVLineItemReportOperation*, const std::optional<orv::Date>&, const std::optional<orv::Date>&,
                                         const std::shared_ptr<ORVCAccountingCurrencyInfo>&) override
    {
    }
    void lineItemReportOperationProcessAccount(ORVLineItemReportOperation*, const QString&, const QString&,
                                               const QList<orv::ManagedObjectID>& lineItemObjectIDs) override
    {
        ids += lineItemObjectIDs;
    }
    void lineItemReportOperationProcessTotals(ORVLineItemReportOperation*, const ORVReportAmount& totalWithdrawals,
                                              const ORVReportAmount& totalDeposits) override
    {
        withdrawals = totalWithdrawals;
        deposits = totalDeposits;
    }
    void lineItemReportOperationDidFinishProcessing(ORVLineItemReportOperation*, bool done) override { finished = done; }
};

struct TransactionReportBenchAccount {
    QString accountID;
    QString currencyID;
};

const TransactionReportBenchAccount& transactionReportBenchAccount()
{
    static const TransactionReportBenchAccount found = [] {
        TransactionReportBenchAccount account;
        const auto context = orvbench::openLargeDocument().newContext();
        context->performBlockAndWait([&] {
            for (const auto& source : context->orderedAllSourceAccounts())
                if (source->name() == AccountingBenchDocument::largestAccountName()) {
                    account.accountID = source->uniqueID();
                    account.currencyID = source->currency() ? source->currency()->uniqueId() : QString();
                }
        });
        requireSuccess(!account.accountID.isEmpty(), "the largest account");
        return account;
    }();
    return found;
}

std::shared_ptr<ORVCAccountingReportTransactionSpendingConfiguration> transactionReportBenchConfiguration()
{
    auto configuration = std::make_shared<ORVCAccountingReportTransactionSpendingConfiguration>();
    auto sources = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    sources->setIncludeUncategorizedIncome(false);
    sources->setIncludeUncategorizedExpense(false);
    sources->setIncludedAccountIDs(QSet<QString>{transactionReportBenchAccount().accountID});
    configuration->setSourceAccounts(sources);
    configuration->setDestinationAccounts(nullptr);
    configuration->setReportAcrossEntireDateRange(true);
    return configuration;
}

// The rows the report's window shows at once.
constexpr qsizetype kTransactionReportRowsInView = 40;

void TransactionReport(benchmark::State& state)
{
    qsizetype rows = 0;
    qsizetype shownRows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto calculation = orvbench::openLargeDocument().newContext();
        const auto shown = orvbench::openLargeDocument().newContext();
        const auto consumer = std::make_shared<TransactionReportBenchConsumer>();
        const auto operation = std::make_shared<ORVLineItemReportOperation>(transactionReportBenchConfiguration(), 0,
                                                                            transactionReportBenchAccount().currencyID, consumer);
        operation->setParentContext(calculation);
        state.ResumeTiming();
        operation->start();
        // The table asks for the rows in view, newest first, by their place in the section.
        shownRows = 0;
        ORVReportSectionRows section(consumer->ids);
        rows = section.count();
        shown->performBlockAndWait([&] {
            // What the report page does: its context holds the accounts and currencies, the rows
            // are read a page at a time.
            const auto held = ORVReportHeldObjects::accountsAndCurrencies(*shown->managedObjectContext());
            for (qsizetype row = 0; row < std::min(kTransactionReportRowsInView, rows); ++row)
                if (const auto lineItem = section.lineItemAtPlace(*shown, rows - 1 - row)) {
                    benchmark::DoNotOptimize(lineItem->accountAmount());
                    ++shownRows;
                }
        });
        state.PauseTiming();
        if (!consumer->finished || !consumer->withdrawals.isAvailable() || !consumer->deposits.isAvailable())
            state.SkipWithError("the report did not finish with its totals");
        calculation->performBlockAndWait([&] { calculation->managedObjectContext()->reset(); });
        shown->performBlockAndWait([&] { shown->managedObjectContext()->reset(); });
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
    state.counters["shown"] = double(shownRows);
    if (rows != AccountingBenchDocument::kLargestAccountLineItems)
        state.SkipWithError("the report does not hold every line item of the account");
    if (shownRows != kTransactionReportRowsInView)
        state.SkipWithError("the table could not show its first rows");
}

void TransactionReport_baseline(benchmark::State& state)
{
    sqlite3* db = nullptr;
    requireSuccess(sqlite3_open_v2(QFile::encodeName(accountingBenchDocument().database()).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
                       == SQLITE_OK,
                   "open");
    const qint64 account = orvbench::accountingbenchdocument::scalar(
        db, QStringLiteral("SELECT _pk FROM E_Account WHERE pName = '%1'").arg(AccountingBenchDocument::largestAccountName()));
    sqlite3_stmt* query = nullptr;
    // The account's line items of transactions that are no adjustment, newest first, with their amounts.
    sqlite3_prepare_v2(db,
                       "SELECT l._pk, l.pTransactionAmount, l.pExchangeRate FROM E_LineItem l JOIN E_Transaction t ON t._pk = l.pTransaction "
                       "WHERE l.pAccount = ? AND (t.pAdjustment IS NULL OR t.pAdjustment = 0) ORDER BY t.pDate DESC",
                       -1, &query, nullptr);
    requireSuccess(query != nullptr, "prepare");
    qsizetype rows = 0;
    for (auto _ : state) {
        rows = 0;
        orv::Decimal withdrawals;
        orv::Decimal deposits;
        sqlite3_bind_int64(query, 1, account);
        while (sqlite3_step(query) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int64(query, 0));
            const orv::Decimal amount = orv::Decimal::fromString(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query, 1))));
            const orv::Decimal rate = orv::Decimal::fromString(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query, 2))));
            const orv::Decimal accountAmount = amount.multiplying(rate);
            if (accountAmount.sign() < 0)
                withdrawals = withdrawals.adding(accountAmount);
            else if (accountAmount.sign() > 0)
                deposits = deposits.adding(accountAmount);
            ++rows;
        }
        sqlite3_reset(query);
        benchmark::DoNotOptimize(withdrawals);
        benchmark::DoNotOptimize(deposits);
    }
    state.counters["rows"] = double(rows);
    sqlite3_finalize(query);
    sqlite3_close(db);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    accountingBenchDocument(); // made before anything is timed
    transactionReportBenchAccount();
    orvbench::describePath("TransactionReport",
                           "transaction report of the largest account, whole range, first screen of rows vs one SQLite query", 5);
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
    };
    add("TransactionReport", TransactionReport);
    add("TransactionReport_baseline", TransactionReport_baseline);
    return orvbench::runWithRatios(argc, argv);
}
