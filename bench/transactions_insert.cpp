// Inserting 100,000 transactions with two or three line items each (250,000 line items) and
// saving them in one save, through the entity classes (editing sessions, amounts validated,
// each transaction balanced) against the same rows written by hand-written SQLite with
// statements prepared once, into the same empty document file, in one run. The entity run
// also prints the heap its unsaved objects take.

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "BenchRequire.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "RatioReporter.h"
#include "platform/predicate/PredicateSqlFunctions.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <chrono>

namespace {

// ORV_BENCH_TRANSACTIONS overrides the count for a quick look.
const int kTransactions = qEnvironmentVariableIsSet("ORV_BENCH_TRANSACTIONS") ? qEnvironmentVariableIntValue("ORV_BENCH_TRANSACTIONS") : 100000;

// Counts the bytes in blocks malloc has handed out and not got back, so freed memory the process
// still holds is left out. One reading means little by itself; the insert run uses the difference
// between two.
double heapInUseMB()
{
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

// Amount of transaction i, in cents: never zero.
orv::Decimal transactionAmount(int i)
{
    // The whole part runs from 1 to 500 and the cents from 00 to 99: i = 0 gives 1.00, i = 7 gives
    // 8.07, i = 499 gives 500.99, and i = 500 starts again at 1.00. Without the padding to two
    // digits, i = 7 would read as 8.7.
    return orv::Decimal::fromString(QStringLiteral("%1.%2").arg(1 + i % 500).arg(i % 100, 2, 10, QLatin1Char('0')));
}

// An empty document (schema, metadata, the accounts, currency and types) copied once per run.
struct Template {
    // Holds the template and the copies made from it. The directory goes with its files when this
    // object is destroyed, so a copy must not be used longer than the Template lives.
    QTemporaryDir folder;
    QString path;

    // Builds the document once through the entity classes, saves it and closes the store. A
    // failure at any step is handed to requireSuccess with the step's name.
    Template()
    {
        path = folder.filePath(QStringLiteral("template.sql"));
        const auto model = ORVCAccountingCoreExtension().managedObjectModel();
        requireSuccess(bool(model), "core model");
        auto coordinator = orv::PersistentStoreCoordinator::create(model);
        orv::Error error;
        requireSuccess(bool(coordinator->addPersistentStore(orv::NSSQLiteStoreType, {}, QUrl::fromLocalFile(path), {}, &error)), "store", error);
        auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
        context->setPersistentStoreCoordinator(coordinator);
        // The call blocks until the block has run on the context's queue, which is why the block
        // can capture the local error, coordinator and context by reference.
        context->performAndWait([&] {
            const auto usd = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("USD"), QStringLiteral("US Dollar"), false,
                                                                      QStringLiteral("$"), QString(), context, &error);
            requireSuccess(bool(usd), "currency", error);
            const auto account = [&](ORVCAccountClass accountClass, const char* name) {
                // Account classes numbered 6000 and above are given no currency; those below get
                // the dollar made just before, so the currency has to be inserted first.
                auto made = ORVCAccountingAccountBase::insertNewAccountOfClass(accountClass, nullptr, QString::fromUtf8(name), false,
                                                                               accountClass < 6000 ? usd : nullptr, QString(), context, &error);
                requireSuccess(bool(made), name, error);
            };
            account(ORVCAccountClassChecking, "Checking");
            account(ORVCAccountClassSavings, "Savings");
            account(ORVCAccountClassExpenseCategory, "Groceries");
            account(ORVCAccountClassExpenseCategory, "Fuel");
            account(ORVCAccountClassIncomeCategory, "Salary");
            requireSuccess(ORVCAccountingTransactionType::addDefaultTransactionTypesToManagedObjectContext(context), "types");
            requireSuccess(context->save(&error), "template save", error);
        });
        // The store is closed before anyone copies the file. copy() takes the one file at path and
        // no write-ahead log beside it, so everything saved has to be in that file by then; SQLite
        // moves a log's content into it when the last connection closes.
        requireSuccess(coordinator->removePersistentStore(coordinator->persistentStores().first(), &error), "close", error);
    }

    // Gives a fresh document under the given name and returns its path. QFile::copy does not
    // overwrite, so a file left under that name by an earlier call is removed first. The two
    // benchmarks use different names and so do not touch each other's file.
    QString copy(const QString& name) const
    {
        const QString target = folder.filePath(name);
        QFile::remove(target);
        requireSuccess(QFile::copy(path, target), "copy");
        return target;
    }
};

// Built on the first call and shared from then on. Whoever calls first pays for making the
// template, which is why main does so before the benchmarks run.
Template& fixture()
{
    static Template made;
    return made;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Reports its own time through SetIterationTime: copying the template, opening the store and
// looking up the accounts stay outside the measured span, while building the objects, working out
// the balances and the save are inside it.
void TransactionsInsert(benchmark::State& state)
{
    double heapPerTransaction = 0;
    for (auto _ : state) {
        const auto model = ORVCAccountingCoreExtension().managedObjectModel();
        auto coordinator = orv::PersistentStoreCoordinator::create(model);
        orv::Error error;
        requireSuccess(bool(coordinator->addPersistentStore(orv::NSSQLiteStoreType, {}, QUrl::fromLocalFile(fixture().copy(QStringLiteral("entities.sql"))),
                                                            {}, &error)),
                       "store", error);
        auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
        context->setPersistentStoreCoordinator(coordinator);
        // Bulk work takes permanent ids at the save, as importers do (ORV_BENCH_IMMEDIATE_IDS=1
        // takes one at each insert instead).
        orvcSetDeferObtainingPermanentIDs(*context, !qEnvironmentVariableIsSet("ORV_BENCH_IMMEDIATE_IDS"));
        context->performAndWait([&] {
            // The accounts are fetched again in this context and looked up by name, since the
            // objects made for the template belong to another context.
            QHash<QString, ORVCAccountingAccountBaseRef> accounts;
            const auto all = ORVCAccountingAccountBase::orderedAccountsForAccoutsClasses({}, *context);
            requireSuccess(all.has_value(), "accounts");
            for (const auto& account : *all)
                accounts.insert(account->name(), account);
            const auto usd = ORVCAccountingCurrency::currencyForCurrencyCode(QStringLiteral("USD"), *context);
            // Base type 2 is also what the baseline selects through pBaseType, so both runs refer
            // to the same transaction type.
            const auto withdrawal = ORVCAccountingTransactionType::transactionTypeForBaseType(2, QString(), *context);
            const QList<ORVCAccountingAccountBaseRef> categories{accounts.value(QStringLiteral("Groceries")), accounts.value(QStringLiteral("Fuel"))};
            const auto checking = accounts.value(QStringLiteral("Checking"));
            // The editing of line items is called on the primary account, not on the base class
            // the lookup returns. A missing account and one of another class both give null here
            // and stop at the check below.
            const auto register_ = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(checking);
            requireSuccess(register_ != nullptr, "checking account");
            // Read after the accounts, currency and type are loaded, so that they do not count
            // towards the growth caused by the transactions.
            const double heapBefore = heapInUseMB();

            const auto start = std::chrono::steady_clock::now();
            // A bulk insert (an import) holds the register's running balances and works them out once.
            register_->beginEditingLineItems();
            // Keeps a reference to each new transaction until the heap has been read and the save
            // is done, so none of them can be released early and lower the figure.
            QList<ORVCAccountingTransactionRef> made;
            made.reserve(kTransactions);
            for (int i = 0; i < kTransactions; ++i) {
                auto transaction = std::static_pointer_cast<ORVCAccountingTransaction>(
                    ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, context));
                transaction->beginEditing();
                // The chain stops at the first setter that fails, so error describes that one.
                // Dates lie one hour apart, so i = 24 falls a day after i = 0, and the titles
                // repeat after 1,000 payees.
                requireSuccess(transaction->setCurrency(usd, &error) && transaction->setDate(orv::Date(700000000.0 + i * 3600.0), &error)
                                   && transaction->setTransactionType(withdrawal, &error)
                                   && transaction->setTitle(QStringLiteral("Payee %1").arg(i % 1000), &error),
                               "fields", error);
                const orv::Decimal amount = transactionAmount(i);
                // The bank side carries the negated amount and the category side the positive one,
                // so a transaction's line items add up to zero.
                const auto bank = transaction->insertNewLineItem();
                bank->setAccount(checking);
                requireSuccess(bank->setTransactionAmount(amount.negated(), &error), "bank amount", error);
                const auto first = transaction->insertNewLineItem();
                // Even transactions go to Groceries alone. Odd ones start with Fuel and get
                // Groceries as their second category below.
                first->setAccount(categories.at(i % 2));
                if (i % 2 == 1) {
                    // A split: half of it to the other category.
                    const orv::Decimal half = amount.dividing(orv::Decimal(2)).rounded(2, orv::RoundingMode::Plain);
                    // An odd i always gives an odd number of cents, so the half never fits into
                    // whole cents: i = 1 gives 2.01 and a half of 1.005. After rounding, the two
                    // parts differ by one cent and still have to add up to 2.01.
                    requireSuccess(first->setTransactionAmount(half, &error), "split amount", error);
                    // No amount is set on this line item, nor on the single category item of an
                    // even transaction; it is left to the transaction's balancing. The baseline
                    // has to work out the same remainder itself.
                    transaction->insertNewLineItem()->setAccount(categories.at(0));
                }
                transaction->endEditing();
                made.append(std::move(transaction));
            }
            // Ends the hold taken before the loop. It comes before the clock is read and before
            // the save, so the balance work counts as building and its results are part of what is
            // saved.
            register_->endEditingLineItems();
            // Taken before the save, so it measures the objects while they are still unsaved.
            const double heapGrowth = heapInUseMB() - heapBefore;
            const double building = secondsSince(start);
            requireSuccess(context->save(&error), "save", error);
            const double total = secondsSince(start);
            state.counters["building_s"] = building;
            state.counters["save_s"] = total - building;
            state.SetIterationTime(total);
            // Turns megabytes back into bytes for one transaction with its line items: a growth of
            // 500 MB over 100,000 transactions would be about 5,243 bytes each.
            heapPerTransaction = heapGrowth * 1024.0 * 1024.0 / kTransactions;
            state.counters["heap_MB"] = heapGrowth;
            // The references are dropped here, still on the context's queue. The reset follows in
            // a block of its own, when the locals of this one are gone too.
            made.clear();
        });
        context->performAndWait([&] { context->reset(); });
    }
    state.counters["heap_B_per_transaction_with_items"] = heapPerTransaction;
}

// The same rows by hand: one SQLite transaction, statements prepared once, ids and keys made here.
void TransactionsInsert_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        const QString path = fixture().copy(QStringLiteral("baseline.sql"));
        sqlite3* db = nullptr;
        requireSuccess(sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK, "open");
        // The collation and fold function the document's columns and indexes use.
        orv::Error registration;
        // SQLite keeps collations and functions per connection, not in the file. Without this,
        // statements that need them would fail on the new connection, so it comes before any other
        // SQL.
        requireSuccess(orv::registerPredicateSqlFunctions(db, &registration), "functions", registration);
        // Returns the first column of the first row, or 0 when there is no row.
        const auto scalar = [&](const char* sql) {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
            qint64 value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
            sqlite3_finalize(statement);
            return value;
        };
        // Entity numbers are read from the document's own table by name, so the rows written below
        // carry the numbers this file uses.
        const qint64 transactionEntity = scalar("SELECT number FROM _entities WHERE name = 'Transaction'");
        const qint64 lineItemEntity = scalar("SELECT number FROM _entities WHERE name = 'LineItem'");
        const qint64 categoryEntity = scalar("SELECT number FROM _entities WHERE name = 'Category'");
        const qint64 primaryEntity = scalar("SELECT number FROM _entities WHERE name = 'PrimaryAccount'");
        const qint64 usd = scalar("SELECT _pk FROM E_Currency LIMIT 1");
        const qint64 withdrawal = scalar("SELECT _pk FROM E_TransactionType WHERE pBaseType = 2");
        const qint64 checking = scalar("SELECT _pk FROM E_Account WHERE pName = 'Checking'");
        // Same order as the list in the entity run, Groceries at 0 and Fuel at 1, so that i % 2
        // means the same in both.
        const qint64 categories[] = {scalar("SELECT _pk FROM E_Account WHERE pName = 'Groceries'"),
                                     scalar("SELECT _pk FROM E_Account WHERE pName = 'Fuel'")};

        sqlite3_stmt* insertTransaction = nullptr;
        sqlite3_stmt* insertLineItem = nullptr;
        // _opt is a literal and takes no parameter number, so parameter 3 is pUniqueID although it
        // is the fourth column. The bind calls below depend on this order.
        sqlite3_prepare_v2(db,
                           "INSERT INTO E_Transaction (_pk, _ent, _opt, pUniqueID, pCreationTime, pModificationDate, pDate, pTitle, "
                           "pCurrency, pTransactionType) VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, ?)",
                           -1, &insertTransaction, nullptr);
        // Two columns are literals here, _opt and the exchange rate '1', so parameter 5 is the
        // amount and parameter 6 is already pTransaction. An account is stored as its key together
        // with its entity number.
        sqlite3_prepare_v2(db,
                           "INSERT INTO E_LineItem (_pk, _ent, _opt, pUniqueID, pCreationTime, pTransactionAmount, pExchangeRate, "
                           "pTransaction, pAccount, pAccount_ent) VALUES (?, ?, 1, ?, ?, ?, '1', ?, ?, ?)",
                           -1, &insertLineItem, nullptr);
        requireSuccess(insertTransaction && insertLineItem, "prepare");

        const auto start = std::chrono::steady_clock::now();
        // One transaction surrounds all rows; otherwise SQLite would commit after each insert.
        // IMMEDIATE takes the write lock at the start instead of at the first insert.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        // The template holds no line items, so keys can be counted from 1; the increment happens
        // before the bind.
        qint64 lineItemKey = 0;
        const auto addLineItem = [&](qint64 transactionKey, qint64 account, qint64 accountEntity, const orv::Decimal& amount, double now) {
            const QByteArray id = orvfGenerateUniqueId().toUtf8();
            const QByteArray text = amount.toString().toUtf8();
            sqlite3_bind_int64(insertLineItem, 1, ++lineItemKey);
            sqlite3_bind_int64(insertLineItem, 2, lineItemEntity);
            // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the statement does
            // not depend on the local byte array afterwards.
            sqlite3_bind_text(insertLineItem, 3, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(insertLineItem, 4, now);
            sqlite3_bind_text(insertLineItem, 5, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(insertLineItem, 6, transactionKey);
            sqlite3_bind_int64(insertLineItem, 7, account);
            sqlite3_bind_int64(insertLineItem, 8, accountEntity);
            sqlite3_step(insertLineItem);
            // A statement has to be reset before it can be bound again. Reset keeps the old
            // values, but each call binds all eight parameters anew, so nothing carries over from
            // the previous row.
            sqlite3_reset(insertLineItem);
        };
        for (int i = 0; i < kTransactions; ++i) {
            // One time is taken per transaction and shared by its creation time, its modification
            // date and its line items.
            const double now = orv::Date::now().timeIntervalSinceReferenceDate();
            const QByteArray id = orvfGenerateUniqueId().toUtf8();
            const QByteArray title = QStringLiteral("Payee %1").arg(i % 1000).toUtf8();
            const qint64 key = i + 1;
            sqlite3_bind_int64(insertTransaction, 1, key);
            sqlite3_bind_int64(insertTransaction, 2, transactionEntity);
            sqlite3_bind_text(insertTransaction, 3, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(insertTransaction, 4, now);
            sqlite3_bind_double(insertTransaction, 5, now);
            sqlite3_bind_double(insertTransaction, 6, 700000000.0 + i * 3600.0);
            sqlite3_bind_text(insertTransaction, 7, title.constData(), int(title.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(insertTransaction, 8, usd);
            sqlite3_bind_int64(insertTransaction, 9, withdrawal);
            sqlite3_step(insertTransaction);
            sqlite3_reset(insertTransaction);
            const orv::Decimal amount = transactionAmount(i);
            addLineItem(key, checking, primaryEntity, amount.negated(), now);
            if (i % 2 == 1) {
                const orv::Decimal half = amount.dividing(orv::Decimal(2)).rounded(2, orv::RoundingMode::Plain);
                // Fuel gets the rounded half and Groceries the rest, found by subtraction and not
                // by halving again, so no cent is lost: two halves of 2.01 rounded alike would not
                // add up to 2.01.
                addLineItem(key, categories[1], categoryEntity, half, now);
                addLineItem(key, categories[0], categoryEntity, amount.subtracting(half), now);
            } else {
                addLineItem(key, categories[0], categoryEntity, amount, now);
            }
        }
        // The commit belongs to the measured span, as the save does in the entity run.
        requireSuccess(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK, "commit");
        state.SetIterationTime(secondsSince(start));
        // Both statements are finalized before the close, because sqlite3_close refuses to close a
        // connection that still has open statements.
        sqlite3_finalize(insertTransaction);
        sqlite3_finalize(insertLineItem);
        sqlite3_close(db);
    }
}

} // namespace

int main(int argc, char** argv)
{
    fixture(); // the template document is made before anything is timed
    // Manual time makes the library use the seconds each run reports, not its own clock, which
    // would include the file copy and setup. A single iteration is fixed because one already
    // inserts the whole set.
    benchmark::RegisterBenchmark("TransactionsInsert_baseline", TransactionsInsert_baseline)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("TransactionsInsert", TransactionsInsert)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    return orvbench::runWithRatios(argc, argv);
}
