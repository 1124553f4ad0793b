// Exporting every account of the shared large document (AccountingBenchDocument.h: 100,000
// transactions, 250,000 line items, 12 bank accounts, 8 expense categories) as QIF, in one run:
//
//   QIFExportAllAccounts            a fresh context; the export operation over the 12 accounts and
//                                   the 8 categories, one QIF document in memory
//   QIFExportAllAccounts_baseline   the same records (account list with balances, category list,
//                                   each account's transactions with payee, category or split
//                                   lines) written through the same QIF writer from one
//                                   hand-written SQLite read of the same rows and names
//                                   (statements prepared once)
//
// Target: within 5x of the baseline.

#include "AccountingBenchDocument.h"
#include "BenchRequire.h"
#include "OpenLargeDocument.h"
#include "RatioReporter.h"

#include "ImportExport/Presenters/ORVQIFExportBuilderOperation.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Foundation/Export/ORVFQIFDataWriter.h"

#include <benchmark/benchmark.h>

#include <map>

namespace {

using orvbench::AccountingBenchDocument;
using orvbench::accountingBenchDocument;

// Each iteration works in a new context, so objects loaded by one pass cannot speed up the next.
// The clock runs from building the operation to measuring its document; collecting the ids and
// emptying the context are left out.
void QIFExportAllAccounts(benchmark::State& state)
{
    qint64 bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto context = orvbench::openLargeDocument().newContext();
        QStringList accountIDs, categoryIDs;
        // performBlockAndWait runs the block on the context's own queue and returns when it is
        // done, so both id lists are complete before the clock starts again.
        context->performBlockAndWait([&] {
            for (const auto& account : context->orderedAllSourceAccounts())
                accountIDs.append(account->uniqueId());
            for (const auto& category : context->orderedAllCategories())
                categoryIDs.append(category->uniqueId());
        });
        state.ResumeTiming();
        auto operation = std::make_shared<ORVQIFExportBuilderOperation>(accountIDs, categoryIDs, std::nullopt, std::nullopt);
        // The parent context has to be in place before start(), which is called directly here and
        // not through an operation queue. The result is read straight afterwards, so the export's
        // whole cost falls inside the timed part.
        operation->setParentContext(context);
        operation->start();
        orv::Error error;
        // A null result becomes an empty list, so a failed export shows up as size 0 in the check
        // below. Exactly one document is expected, because all accounts and categories go into the
        // same QIF text.
        const QVariantList documents = operation->operationResultError(&error).toList();
        requireSuccess(documents.size() == 1, "export", error);
        bytes = documents.first().toByteArray().size();
        state.PauseTiming();
        // Emptying the context releases the objects the export loaded. It is done with the clock
        // stopped, so their release is not charged to the export.
        context->performBlockAndWait([&] { context->managedObjectContext()->reset(); });
        state.ResumeTiming();
    }
    // The baseline sets a counter of the same name, so the sizes of the two outputs can be
    // compared in the results table.
    state.counters["bytes"] = double(bytes);
}

// sqlite3_column_text comes first because it may convert the value to UTF-8, and
// sqlite3_column_bytes then gives the length of that converted text. SQLite's pointer lasts only
// until the next step or reset, so the text is copied into a QString. A NULL column gives a null
// QString.
QString qifExportBenchText(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(statement, column)) : QString();
}

// Amounts go through their text form and not through a double, so a value such as 0.10 picks up no
// binary rounding. A NULL column, such as the balance of an account without line items, reaches
// fromString as a null string.
orv::Decimal qifExportBenchDecimal(sqlite3_stmt* statement, int column)
{
    return orv::Decimal::fromString(qifExportBenchText(statement, column));
}

// Three statements feed one writer: the accounts, the categories, then the line items of one
// account at a time. The line items arrive as one row for each other side of a transaction and are
// gathered back into whole transactions before being written. The statements live across
// iterations, so each is reset once it has been read to its end.
void QIFExportAllAccounts_baseline(benchmark::State& state)
{
    sqlite3* db = nullptr;
    requireSuccess(sqlite3_open_v2(QFile::encodeName(accountingBenchDocument().database()).constData(), &db, SQLITE_OPEN_READONLY, nullptr)
                       == SQLITE_OK,
                   "open");
    // A failed prepare leaves its statement null, so the one check after the three calls covers
    // them all.
    sqlite3_stmt* accounts = nullptr;
    sqlite3_stmt* categories = nullptr;
    sqlite3_stmt* lineItems = nullptr;
    // The bank accounts with the running balance of their last line item.
    sqlite3_prepare_v2(db,
                       "SELECT a._pk, a.pName, (SELECT l.pRunningBalance FROM E_LineItem l JOIN E_Transaction t ON t._pk = l.pTransaction "
                       "WHERE l.pAccount = a._pk ORDER BY t.pDate DESC, l._pk DESC LIMIT 1) "
                       "FROM E_Account a WHERE a.pAccountClass < 6000 ORDER BY a.pName",
                       -1, &accounts, nullptr);
    // This bound is the complement of the one in the account query, so an account falls into one
    // list or the other and its key is found in just one of the two name maps below.
    sqlite3_prepare_v2(db, "SELECT _pk, pName FROM E_Account WHERE pAccountClass >= 6000 ORDER BY pName", -1, &categories, nullptr);
    // An account's line items by date with their transaction and every other side of it.
    sqlite3_prepare_v2(db,
                       "SELECT t._pk, t.pDate, t.pTitle, b.pTransactionAmount, c.pAccount, c.pTransactionAmount FROM E_LineItem b "
                       "JOIN E_Transaction t ON t._pk = b.pTransaction JOIN E_LineItem c ON c.pTransaction = b.pTransaction AND c._pk != b._pk "
                       "WHERE b.pAccount = ? ORDER BY t.pDate, t._pk, c._pk",
                       -1, &lineItems, nullptr);
    requireSuccess(accounts && categories && lineItems, "prepare");

    qint64 bytes = 0;
    for (auto _ : state) {
        ORVFQIFDataWriter writer;
        orv::Error error;
        // Every writer call is chained behind this flag. After the first failure no later call
        // runs, and error still describes that failure when it is checked at the end.
        bool written = writer.beginWriting(&error) && writer.beginAccountList(&error);
        // The vector keeps the query's name order, which the account list and the transaction
        // sections both follow; the maps serve only to look up names by key.
        std::vector<std::pair<qint64, QString>> banks;
        while (sqlite3_step(accounts) == SQLITE_ROW) {
            banks.emplace_back(sqlite3_column_int64(accounts, 0), qifExportBenchText(accounts, 1));
            written = written && writer.writeAccountName(banks.back().second, 0, std::nullopt, qifExportBenchDecimal(accounts, 2),
                                                         std::nullopt, std::nullopt, &error);
        }
        sqlite3_reset(accounts);
        written = written && writer.endAccountList(&error) && writer.beginCategoryList(&error);
        std::map<qint64, QString> names;
        // QIF writes a transfer as the other account's name in square brackets, so a side on an
        // account named Savings appears as [Savings], while a category keeps its plain name.
        for (const auto& [key, name] : banks)
            names[key] = QStringLiteral("[%1]").arg(name);
        std::map<qint64, QString> categoryNames;
        while (sqlite3_step(categories) == SQLITE_ROW) {
            const QString name = qifExportBenchText(categories, 1);
            categoryNames[sqlite3_column_int64(categories, 0)] = name;
            written = written && writer.writeCategoryName(name, 2, std::nullopt, false, std::nullopt, &error);
        }
        sqlite3_reset(categories);
        written = written && writer.endCategoryList(&error);
        for (const auto& [key, name] : banks) {
            written = written && writer.beginTransactionListAccountName(name, 0, &error);
            // SQLite accepts a new binding only on a statement that is not in the middle of a run,
            // which is why the reset after each account's rows is needed.
            sqlite3_bind_int64(lineItems, 1, key);
            struct Side {
                qint64 account;
                orv::Decimal amount;
            };
            // -1 stands for no transaction read yet, so the flush set off by the first row writes
            // nothing.
            qint64 current = -1;
            orv::Date date;
            QString payee;
            orv::Decimal amount;
            std::vector<Side> sides;
            // Writes the transaction gathered so far from the variables above, which it captures
            // by reference. It must run before they are overwritten with the next transaction's
            // values.
            const auto flush = [&] {
                if (current < 0 || !written)
                    return;
                const auto sideName = [&](const Side& side) {
                    const auto category = categoryNames.find(side.account);
                    return category != categoryNames.end() ? category->second : names[side.account];
                };
                // A transaction with one other side is written as a plain entry under that side's
                // name. With more, it becomes a split: a payment of 100 shared as 60 and 40 over
                // two categories gives two rows, hence two sides, and is written as one
                // transaction of 100 with two split items.
                if (sides.size() == 1) {
                    written = writer.writeNonInvestmentTransactionAmount(amount, date, 0, std::nullopt, payee, std::nullopt, std::nullopt,
                                                                         sideName(sides.front()), {}, &error);
                } else {
                    written = writer.writeNonInvestmentSplitTransactionAmount(amount, date, 0, std::nullopt, payee, std::nullopt,
                                                                              std::nullopt, &error);
                    for (const Side& side : sides)
                        written = written && writer.writeNonInvestmentSplitItemAmount(side.amount, std::nullopt, sideName(side), {}, &error);
                }
                written = written && writer.endTransaction(&error);
            };
            while (sqlite3_step(lineItems) == SQLITE_ROW) {
                const qint64 transaction = sqlite3_column_int64(lineItems, 0);
                // The query sorts by date and then by transaction key, so the rows of one
                // transaction are adjacent and a change of key means the previous one is complete.
                // Without that order, one transaction could be written in several pieces.
                if (transaction != current) {
                    flush();
                    current = transaction;
                    date = orv::Date(sqlite3_column_double(lineItems, 1));
                    payee = qifExportBenchText(lineItems, 2);
                    amount = qifExportBenchDecimal(lineItems, 3);
                    sides.clear();
                }
                // Date, payee and amount repeat on each row of a transaction and are taken from
                // its first; only the side differs from row to row.
                sides.push_back({sqlite3_column_int64(lineItems, 4), qifExportBenchDecimal(lineItems, 5)});
            }
            // No later row follows the last transaction to set off its flush, so it is written
            // here. For an account without rows, current is still -1 and the section stays empty.
            flush();
            sqlite3_reset(lineItems);
            written = written && writer.endTransactionList(&error);
        }
        written = written && writer.endWriting(&error);
        requireSuccess(written, "baseline writing", error);
        bytes = writer.memoryData().size();
    }
    state.counters["bytes"] = double(bytes);
    // The statements are finalized before the connection is closed, because sqlite3_close refuses
    // to close one that still has open statements.
    sqlite3_finalize(accounts);
    sqlite3_finalize(categories);
    sqlite3_finalize(lineItems);
    sqlite3_close(db);
}

} // namespace

int main(int argc, char** argv)
{
    accountingBenchDocument(); // made before anything is timed
    orvbench::describePath("QIFExportAllAccounts", "QIF export of every account vs the same records from one SQLite read", 5);
    // Both benchmarks are registered with the same settings, and the second carries the first's
    // name plus _baseline, the pairing the ratio report relies on. Three repetitions are run and
    // only their aggregates are printed.
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
    };
    add("QIFExportAllAccounts", QIFExportAllAccounts);
    add("QIFExportAllAccounts_baseline", QIFExportAllAccounts_baseline);
    return orvbench::runWithRatios(argc, argv);
}
