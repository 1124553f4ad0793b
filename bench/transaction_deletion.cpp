// Deleting register rows of a long account through the document (a widget application,
// offscreen), on the shared large document (AccountingBenchDocument.h: 100,000 transactions, the
// largest account with 20,000 rows), in one run:
//
//   TransactionDeletion  1,000 rows of the largest account's register (every 20th, spread over
//                        the whole register) deleted with their whole transactions through the
//                        document's transaction deletion run, confirmed beforehand: the run on
//                        its context's queue, the account's running balances held and recomputed
//                        once, the one commit into the store, until the completion on the main
//                        thread
//   _baseline            hand-written SQLite on a copy of the same database file: the same
//                        transactions and their line items deleted, then the account's running
//                        balances recomputed with one window-function update, in one transaction
//                        with the store's journal settings (WAL, synchronous NORMAL)
//
// Target: within 5x. Every repetition starts from a fresh working copy of the unchanged document
// (opening it, the copy and picking the rows are not timed); afterwards both check that 19,000
// rows are left and that the last row's balance is the sum of the rows' amounts.
//
// The shared bench document holds the core model only; the program's documents hold every
// extension. It is opened once by the program and saved as a package of its own before anything
// is timed, as the launch benchmark does.

#include "BenchWait.h"
#include "AccountingBenchDocument.h"
#include "BenchRequire.h"
#include "RatioReporter.h"

#include "Shell/Public/ORVApplicationDelegate.h"
#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

using orvbench::AccountingBenchDocument;
using orvbench::accountingBenchDocument;

constexpr int TransactionDeletionCount = 1000;
constexpr int TransactionDeletionStep = AccountingBenchDocument::kLargestAccountLineItems / TransactionDeletionCount;

// The bench document as the program saves it.
QUrl transactionDeletionDocument()
{
    static const QUrl url = [] {
        const QUrl saved = QUrl::fromLocalFile(accountingBenchDocument().scratch(QStringLiteral("Deletion.tallora")));
        QElapsedTimer timer;
        timer.start();
        ORVDocument document;
        orv::Error error;
        requireSuccess(document.readFromURL(accountingBenchDocument().document(), ORVDocumentTypeName, &error), "first open", error);
        requireSuccess(document.writeSafelyToURL(saved, ORVDocumentTypeName, ORVDocument::SaveOperation::SaveAs, &error), "save as", error);
        document.close();
        std::printf("The core-only bench document opened by the program and saved as a package of its own in %lld ms\n",
                    static_cast<long long>(timer.elapsed()));
        return saved;
    }();
    return url;
}

QString transactionDeletionDatabase()
{
    return ORVCAccountingDataStore::databaseURLForPackageAtURL(transactionDeletionDocument()).toLocalFile();
}

// Handles events until `done` holds (two minutes at most).
void transactionDeletionWait(const std::function<bool()>& done)
{
    orvbench::waitForEventsUntil(done, "the deletion's end");
}

// The rows of the largest account in register order, read in a context of their own.
struct TransactionDeletionRegister {
    qsizetype rows = 0;
    orv::Decimal sum;
    std::optional<orv::Decimal> lastBalance;
    QSet<QString> chosen; // every 20th row's line item
};

TransactionDeletionRegister transactionDeletionReadRegister(ORVDocument& document)
{
    TransactionDeletionRegister result;
    orv::Error error;
    const auto context = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false, &error);
    requireSuccess(bool(context), "context", error);
    context->performBlockAndWait([&] {
        const auto account = context->primaryAccountForName(AccountingBenchDocument::largestAccountName());
        requireSuccess(bool(account), "largest account");
        const auto rows = orderedRegisterRows(*account, {});
        requireSuccess(rows.has_value(), "register");
        result.rows = rows->lineItems.size();
        for (qsizetype index = 0; index < rows->lineItems.size(); ++index) {
            const auto& lineItem = rows->lineItems.at(index);
            orv::Error failure;
            result.sum = result.sum.adding(lineItem->accountAmount(), nullptr, &failure);
            if (index % TransactionDeletionStep == TransactionDeletionStep / 2)
                result.chosen.insert(lineItem->uniqueID());
        }
        if (!rows->lineItems.isEmpty())
            result.lastBalance = rows->lineItems.last()->runningBalance();
    });
    return result;
}

void TransactionDeletion(benchmark::State& state)
{
    QWidget window; // the window that carries the progress sheet
    window.resize(900, 600);
    window.show();
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_unique<ORVDocument>();
        orv::Error error;
        requireSuccess(document->readFromURL(transactionDeletionDocument(), ORVDocumentTypeName, &error), "open", error);
        const TransactionDeletionRegister before = transactionDeletionReadRegister(*document);
        requireSuccess(before.chosen.size() == TransactionDeletionCount, "1,000 rows chosen");
        bool ended = false;
        orv::Error outcome;
        state.ResumeTiming();
        document->deleteLineItems(before.chosen, 1, false, &window, [&](const orv::Error& failure) {
            outcome = failure;
            ended = true;
        });
        transactionDeletionWait([&] { return ended; });
        state.PauseTiming();
        requireSuccess(outcome.isNull(), "the deletion", outcome);
        const TransactionDeletionRegister after = transactionDeletionReadRegister(*document);
        requireSuccess(after.rows == before.rows - TransactionDeletionCount, "1,000 rows fewer");
        requireSuccess(after.lastBalance && *after.lastBalance == after.sum, "the last balance is the sum of the rows");
        document->close();
        document.reset();
        QCoreApplication::processEvents();
        QDir(ORVApplicationDelegate::findWorkingDocumentsDirectoryCreateIfNeeded(false).toLocalFile()).removeRecursively();
        state.ResumeTiming();
    }
}

qint64 transactionDeletionScalar(sqlite3* db, const char* sql, qint64 bound = 0)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    requireSuccess(statement != nullptr, sql);
    sqlite3_bind_int64(statement, 1, bound);
    const qint64 value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
    sqlite3_finalize(statement);
    return value;
}

void transactionDeletionExec(sqlite3* db, const char* sql)
{
    char* message = nullptr;
    const int result = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (result != SQLITE_OK)
        std::fprintf(stderr, "%s: %s\n", sql, message ? message : "?");
    sqlite3_free(message);
    requireSuccess(result == SQLITE_OK, "statement");
}

// The register's order, as the model sorts a register.
#define TRANSACTION_DELETION_ORDER "t.pDate, l.pIntraDaySortIndex, l.pCreationTime"

void TransactionDeletion_baseline(benchmark::State& state)
{
    const QString copy = accountingBenchDocument().scratch(QStringLiteral("deletion-copy.sql"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(copy);
        QFile::remove(copy + QStringLiteral("-wal"));
        QFile::remove(copy + QStringLiteral("-shm"));
        requireSuccess(QFile::copy(transactionDeletionDatabase(), copy), "copy");
        sqlite3* db = nullptr;
        requireSuccess(sqlite3_open(QFile::encodeName(copy).constData(), &db) == SQLITE_OK, "open");
        transactionDeletionExec(db, "PRAGMA journal_mode = WAL");
        transactionDeletionExec(db, "PRAGMA synchronous = NORMAL");
        const qint64 account = transactionDeletionScalar(db, "SELECT _pk FROM E_Account WHERE pName = 'Checking 1'");
        requireSuccess(account != 0, "largest account");
        // The same rows as the document deletes: every 20th of the register, by the same order.
        std::vector<qint64> chosen;
        {
            sqlite3_stmt* rows = nullptr;
            sqlite3_prepare_v2(db,
                               "SELECT l.pTransaction FROM E_LineItem l JOIN E_Transaction t ON t._pk = l.pTransaction "
                               "WHERE l.pAccount = ? ORDER BY " TRANSACTION_DELETION_ORDER,
                               -1, &rows, nullptr);
            sqlite3_bind_int64(rows, 1, account);
            for (qint64 index = 0; sqlite3_step(rows) == SQLITE_ROW; ++index)
                if (index % TransactionDeletionStep == TransactionDeletionStep / 2)
                    chosen.push_back(sqlite3_column_int64(rows, 0));
            sqlite3_finalize(rows);
        }
        requireSuccess(chosen.size() == size_t(TransactionDeletionCount), "1,000 rows chosen");
        state.ResumeTiming();

        transactionDeletionExec(db, "BEGIN IMMEDIATE");
        transactionDeletionExec(db, "CREATE TEMP TABLE doomed (pk INTEGER PRIMARY KEY)");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO doomed (pk) VALUES (?)", -1, &insert, nullptr);
        for (const qint64 key : chosen) {
            sqlite3_bind_int64(insert, 1, key);
            requireSuccess(sqlite3_step(insert) == SQLITE_DONE, "doomed");
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        transactionDeletionExec(db, "DELETE FROM E_LineItem WHERE pTransaction IN (SELECT pk FROM doomed)");
        transactionDeletionExec(db, "DELETE FROM E_Transaction WHERE _pk IN (SELECT pk FROM doomed)");
        // Amounts are decimal text with cents: summed as whole cents, written back as text.
        sqlite3_stmt* balances = nullptr;
        sqlite3_prepare_v2(db,
                           "UPDATE E_LineItem SET pRunningBalance = b.balance FROM ("
                           "SELECT l._pk AS pk, printf('%.2f', SUM(CAST(round(CAST(l.pTransactionAmount AS REAL) * 100) AS INTEGER)) "
                           "OVER (ORDER BY " TRANSACTION_DELETION_ORDER " ROWS UNBOUNDED PRECEDING) / 100.0) AS balance "
                           "FROM E_LineItem l JOIN E_Transaction t ON t._pk = l.pTransaction WHERE l.pAccount = ?) AS b "
                           "WHERE E_LineItem._pk = b.pk",
                           -1, &balances, nullptr);
        requireSuccess(balances != nullptr, sqlite3_errmsg(db));
        sqlite3_bind_int64(balances, 1, account);
        requireSuccess(sqlite3_step(balances) == SQLITE_DONE, "balances");
        sqlite3_finalize(balances);
        transactionDeletionExec(db, "DROP TABLE doomed");
        transactionDeletionExec(db, "COMMIT");

        state.PauseTiming();
        const qint64 left = transactionDeletionScalar(db, "SELECT count(*) FROM E_LineItem WHERE pAccount = ?", account);
        requireSuccess(left == AccountingBenchDocument::kLargestAccountLineItems - TransactionDeletionCount, "1,000 rows fewer");
        const qint64 sumCents = transactionDeletionScalar(
            db, "SELECT SUM(CAST(round(CAST(pTransactionAmount AS REAL) * 100) AS INTEGER)) FROM E_LineItem WHERE pAccount = ?", account);
        const qint64 lastCents = transactionDeletionScalar(
            db,
            "SELECT CAST(round(CAST(l.pRunningBalance AS REAL) * 100) AS INTEGER) FROM E_LineItem l JOIN E_Transaction t ON t._pk = "
            "l.pTransaction WHERE l.pAccount = ? ORDER BY t.pDate DESC, l.pIntraDaySortIndex DESC, l.pCreationTime DESC LIMIT 1",
            account);
        requireSuccess(sumCents == lastCents, "the last balance is the sum of the rows");
        sqlite3_close(db);
        state.ResumeTiming();
    }
    QFile::remove(copy);
    QFile::remove(copy + QStringLiteral("-wal"));
    QFile::remove(copy + QStringLiteral("-shm"));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dataFolder;
    // Working copies and settings of the run's own.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataFolder.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dataFolder.path()));
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    transactionDeletionDocument(); // made before anything is timed
    orvbench::describePath("TransactionDeletion",
                           "delete 1,000 of 20,000 register rows with their transactions vs SQLite + window-function balances", 5);
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, function)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
    };
    add("TransactionDeletion", TransactionDeletion);
    add("TransactionDeletion_baseline", TransactionDeletion_baseline);
    return orvbench::runWithRatios(argc, argv);
}
