// The sidebar of a document window is rebuilt on every document change. On a document of 2,000
// accounts (three transactions each) in 200 account groups four deep (50 chains of four nested
// groups, ten accounts in each group), in one run:
//
//   SourceList           the tree built from a fresh read-only context (sections, groups, account
//                        rows, web sites) and then the value update, handed the build's read of
//                        the accounts section as the sidebar hands it: every account's latest
//                        balance and every group's total in the display currency, formatted
//   _baseline            hand-written SQLite over a plain database holding the same accounts,
//                        groups and line items with their running balances: one query reading
//                        each account with its group and latest running balance, the group totals
//                        summed up the group chains in C++
//
// Target: within 5x of the baseline. Set-up is not timed.
#include "BenchRequire.h"
#include "GroupedAccountsBenchDocument.h"
#include "RatioReporter.h"

#include "SourceList/ORVSourceListModule.h"
#include "SourceList/Presenters/ORVDocumentSourceListOperation.h"
#include "SourceList/Views/ORVSourceListImages.h"

#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "platform/Decimal.h"
#include "platform/format/NumberFormatter.h"

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>

namespace {

// Times building the sidebar tree and filling in its values against SQLite queries that compute
// the same sums. One shared bench object holds the document and a plain database, both generated
// from the same groupedaccounts sizes and amounts. Before timing, the tree's titles and values are
// compared with those computed from the plain database, which also proves that the two data sets
// agree. The document must be made first, because the check takes its display currency and
// formatter from it. The main function closes both after the benchmarks.
constexpr int sourceListChains = groupedaccounts::chains;
constexpr int sourceListDepth = groupedaccounts::depth;
constexpr int sourceListAccountsPerGroup = groupedaccounts::accountsPerGroup;
constexpr int sourceListBookingsPerAccount = groupedaccounts::bookingsPerAccount;

// The plain database file lies in the folder, which is removed when this object is destroyed. The
// database handle is a bare pointer, so main has to close it before that.
struct SourceListBench {
    QTemporaryDir folder;
    std::unique_ptr<ORVDocument> document;
    QString displayCurrencyID;
    sqlite3* db = nullptr;
};

SourceListBench& sourceListBench()
{
    // Lives until the program exits, longer than the application object in main. For this reason
    // the document is closed explicitly at the end of main.
    static SourceListBench bench;
    return bench;
}

// The same accounts, groups and running balances in a plain database.
void sourceListMakeBaseline(SourceListBench& bench)
{
    requireSuccess(sqlite3_open(QFile::encodeName(bench.folder.filePath(QStringLiteral("plain.sqlite"))).constData(), &bench.db) == SQLITE_OK,
                   "open plain database");
    // Leaves a transaction open that the COMMIT at the end of this function closes, so the inserts
    // are written together. The index on account and date, which also carries the row id, lets the
    // latest line item of an account be found without sorting.
    groupedaccounts::exec(bench.db,
                          "CREATE TABLE groups (id INTEGER PRIMARY KEY, parent INTEGER, name TEXT);"
                          "CREATE TABLE accounts (id INTEGER PRIMARY KEY, group_id INTEGER, name TEXT);"
                          "CREATE TABLE line_items (id INTEGER PRIMARY KEY, account INTEGER, date REAL, running_balance TEXT);"
                          "CREATE INDEX line_items_by_account ON line_items (account, date);"
                          "BEGIN");
    sqlite3_stmt* group = nullptr;
    sqlite3_stmt* account = nullptr;
    sqlite3_stmt* lineItem = nullptr;
    sqlite3_prepare_v2(bench.db, "INSERT INTO groups VALUES (?, ?, ?)", -1, &group, nullptr);
    sqlite3_prepare_v2(bench.db, "INSERT INTO accounts VALUES (?, ?, ?)", -1, &account, nullptr);
    sqlite3_prepare_v2(bench.db, "INSERT INTO line_items (account, date, running_balance) VALUES (?, ?, ?)", -1, &lineItem, nullptr);
    // Runs on across the groups, from 0 to 1999, and so gives both the account's name and, plus
    // one, its id.
    int accountNumber = 0;
    for (int chain = 0; chain < sourceListChains; ++chain) {
        for (int depth = 0; depth < sourceListDepth; ++depth) {
            // Ids start at 1, which leaves 0 free to mean "no parent" when the groups are read.
            // Chain 2 at depth 3 gives 2 * 4 + 3 + 1 = 12.
            const int groupID = chain * sourceListDepth + depth + 1;
            sqlite3_bind_int(group, 1, groupID);
            // The outermost group of a chain has no parent. Any other one lies in the group
            // inserted just before it, so group 12 has parent 11.
            if (depth == 0)
                sqlite3_bind_null(group, 2);
            else
                sqlite3_bind_int(group, 2, groupID - 1);
            // The check matches rows by name, so this has to be the title that the document's
            // group shows, as "Group 2.3".
            const QByteArray name = QStringLiteral("Group %1.%2").arg(chain).arg(depth).toUtf8();
            sqlite3_bind_text(group, 3, name.constData(), -1, SQLITE_TRANSIENT);
            requireSuccess(sqlite3_step(group) == SQLITE_DONE, "insert group");
            sqlite3_reset(group);
            for (int index = 0; index < sourceListAccountsPerGroup; ++index, ++accountNumber) {
                sqlite3_bind_int(account, 1, accountNumber + 1);
                sqlite3_bind_int(account, 2, groupID);
                // Padded to four digits, "Account 0007", so that ordering by name is also ordering
                // by number. It has to equal the document's account name.
                const QByteArray accountName = QStringLiteral("Account %1").arg(accountNumber, 4, 10, QLatin1Char('0')).toUtf8();
                sqlite3_bind_text(account, 3, accountName.constData(), -1, SQLITE_TRANSIENT);
                requireSuccess(sqlite3_step(account) == SQLITE_DONE, "insert account");
                sqlite3_reset(account);
                // Starts again for each account, so every line item stores the sum of that
                // account's bookings so far.
                orv::Decimal balance;
                for (int booking = 0; booking < sourceListBookingsPerAccount; ++booking) {
                    balance = balance + orv::Decimal::fromString(groupedaccounts::amount(accountNumber, booking));
                    sqlite3_bind_int(lineItem, 1, accountNumber + 1);
                    // The booking's number serves as its date. Only the order matters, as the
                    // latest balance is the one with the highest date.
                    sqlite3_bind_double(lineItem, 2, booking);
                    // Stored as text, so that the decimal value comes back exactly and not rounded
                    // to a binary double.
                    const QByteArray text = balance.toString().toUtf8();
                    sqlite3_bind_text(lineItem, 3, text.constData(), -1, SQLITE_TRANSIENT);
                    requireSuccess(sqlite3_step(lineItem) == SQLITE_DONE, "insert line item");
                    sqlite3_reset(lineItem);
                }
            }
        }
    }
    sqlite3_finalize(group);
    sqlite3_finalize(account);
    sqlite3_finalize(lineItem);
    groupedaccounts::exec(bench.db, "COMMIT");
}

// The baseline's rows and sums in the document's display currency: each group's total (its own
// accounts and those of the groups inside it) and each account's balance, by name.
QHash<QString, QString> sourceListBaselineValues(SourceListBench& bench)
{
    QHash<int, int> parents;
    QHash<int, QString> groupNames;
    sqlite3_stmt* groups = nullptr;
    sqlite3_prepare_v2(bench.db, "SELECT id, parent, name FROM groups", -1, &groups, nullptr);
    while (sqlite3_step(groups) == SQLITE_ROW) {
        const int id = sqlite3_column_int(groups, 0);
        // A missing parent is stored as 0, the value that ends the walk up the chain below.
        parents.insert(id, sqlite3_column_type(groups, 1) == SQLITE_NULL ? 0 : sqlite3_column_int(groups, 1));
        groupNames.insert(id, QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(groups, 2))));
    }
    sqlite3_finalize(groups);
    sqlite3_stmt* accounts = nullptr;
    // The inner query picks one line item for each account, the last by date and then by id. Its
    // running balance is the account's balance, so nothing has to be summed in SQL.
    sqlite3_prepare_v2(bench.db,
                       "SELECT a.group_id, a.name, (SELECT l.running_balance FROM line_items l WHERE l.account = a.id "
                       "ORDER BY l.date DESC, l.id DESC LIMIT 1) FROM accounts a",
                       -1, &accounts, nullptr);
    QHash<int, orv::Decimal> totals;
    QHash<QString, orv::Decimal> balances;
    while (sqlite3_step(accounts) == SQLITE_ROW) {
        const orv::Decimal balance = orv::Decimal::fromString(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(accounts, 2))));
        balances.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(accounts, 1))), balance);
        // Adds the balance to the account's own group and to those around it. An account in group
        // 12 counts in groups 12, 11, 10 and 9, and the parent 0 of group 9 ends the loop.
        for (int group = sqlite3_column_int(accounts, 0); group != 0; group = parents.value(group))
            totals[group] = totals.value(group) + balance;
    }
    sqlite3_finalize(accounts);
    QHash<QString, QString> values;
    const auto context = bench.document->accountingContext();
    // The currency belongs to the document's context, so it is read inside the context's block.
    context->performBlockAndWait([&] {
        const auto currency = context->currencyForId(bench.displayCurrencyID);
        const auto formatter = currency ? currency->currencyInfo()->formatter() : nullptr;
        requireSuccess(bool(formatter), "display currency formatter");
        // Groups and accounts share one hash. Their names begin with "Group" or "Account", so they
        // cannot replace each other.
        for (auto it = totals.cbegin(); it != totals.cend(); ++it)
            values.insert(groupNames.value(it.key()), formatter->stringFromNumber(it.value()));
        for (auto it = balances.cbegin(); it != balances.cend(); ++it)
            values.insert(it.key(), formatter->stringFromNumber(it.value()));
    });
    return values;
}

// Before anything is timed: the tree shows the baseline's rows with the baseline's sums, so both
// sides do the same work.
void sourceListCheckSameRowsAndSums(SourceListBench& bench)
{
    auto build = std::make_shared<ORVDocumentSourceListOperation>();
    build->setParentContext(bench.document->accountingContext());
    build->setDisplayCurrencyID(bench.displayCurrencyID);
    build->start();
    const auto sections = build->sections();
    // The sections are optional and have to be present before they are dereferenced for the
    // update.
    requireSuccess(sections.has_value(), "build");
    // No callback is given here, and the values are read from the nodes afterwards. The timed run
    // passes a callback that sets and counts them.
    auto update = ORVDocumentSourceListOperations::makeNewValueUpdateOperationForItems(*sections, {}, build->storedAccountsSection());
    update->setParentContext(bench.document->accountingContext());
    update->start();
    requireSuccess(update->operationResult().toBool(), "value update");
    QHash<QString, QString> shown;
    // Calls itself, which a lambda held by auto could not do here, hence the std::function
    // captured by reference.
    const std::function<void(const ORVDocumentSourceListNodes&)> collect = [&](const ORVDocumentSourceListNodes& nodes) {
        for (const auto& node : nodes) {
            // Other kinds of node, such as the sections, are not compared, but their children are
            // still visited.
            if (node->type() == ORVDocumentSourceListNodeType::Group || node->type() == ORVDocumentSourceListNodeType::Account)
                shown.insert(node->title(), node->expandedValue());
            collect(node->children());
        }
    };
    collect(*sections);
    const QHash<QString, QString> expected = sourceListBaselineValues(bench);
    // 50 chains of 4 groups, each group with its 10 accounts, make 200 * 11 = 2,200 rows. A
    // duplicate name would make the hash smaller and fail here.
    requireSuccess(expected.size() == sourceListChains * sourceListDepth * (sourceListAccountsPerGroup + 1), "baseline rows");
    // Compares names and formatted texts alike, so a missing row, an extra one or a differently
    // formatted sum fails.
    requireSuccess(shown == expected, "the tree's rows and values are the baseline's");
}

void SourceList(benchmark::State& state)
{
    SourceListBench& bench = sourceListBench();
    // Empty for the first build. Later builds receive the tree of the iteration before, as a
    // rebuild of an existing sidebar does.
    ORVDocumentSourceListNodes previous;
    int valued = 0;
    qint64 buildTime = 0;
    qint64 updateTime = 0;
    qint64 iterations = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        auto build = std::make_shared<ORVDocumentSourceListOperation>();
        build->setParentContext(bench.document->accountingContext());
        build->setDisplayCurrencyID(bench.displayCurrencyID);
        build->setSourceListNodes(previous);
        build->start();
        const auto sections = build->sections();
        requireSuccess(sections.has_value(), "build");
        // restart returns the milliseconds since the start and begins again at zero, so the second
        // reading covers the update alone.
        buildTime += timer.restart();
        // Reset in each iteration, so the counter reports the rows of one update and not a running
        // total.
        valued = 0;
        auto update = ORVDocumentSourceListOperations::makeNewValueUpdateOperationForItems(
            *sections,
            [&](const ORVDocumentSourceListNodeRef& node, const QString& expanded, const QString& collapsed) {
                node->setExpandedValue(expanded);
                node->setCollapsedValue(collapsed);
                ++valued;
            },
            build->storedAccountsSection());
        update->setParentContext(bench.document->accountingContext());
        update->start();
        requireSuccess(update->operationResult().toBool(), "value update");
        updateTime += timer.elapsed();
        ++iterations;
        // Keeps this tree alive for the next build.
        previous = *sections;
    }
    state.counters["valued rows"] = valued;
    // Where the time goes: the build and the value update, in milliseconds an iteration.
    state.counters["build ms"] = double(buildTime) / double(std::max<qint64>(iterations, 1));
    // The lower bound of 1 avoids dividing by zero. The timer counts whole milliseconds, so the
    // two parts are approximate.
    state.counters["update ms"] = double(updateTime) / double(std::max<qint64>(iterations, 1));
}

void SourceList_baseline(benchmark::State& state)
{
    SourceListBench& bench = sourceListBench();
    sqlite3_stmt* groups = nullptr;
    sqlite3_stmt* accounts = nullptr;
    // Both statements are prepared once, outside the loop. The persistent flag tells SQLite that
    // they will be kept and reused many times.
    sqlite3_prepare_v3(bench.db, "SELECT id, parent, name FROM groups", -1, SQLITE_PREPARE_PERSISTENT, &groups, nullptr);
    sqlite3_prepare_v3(bench.db,
                       "SELECT a.id, a.group_id, a.name, (SELECT l.running_balance FROM line_items l WHERE l.account = a.id "
                       "ORDER BY l.date DESC, l.id DESC LIMIT 1) FROM accounts a ORDER BY a.name",
                       -1, SQLITE_PREPARE_PERSISTENT, &accounts, nullptr);
    qsizetype rows = 0;
    for (auto _ : state) {
        QHash<int, int> parents;
        QHash<int, QString> names;
        while (sqlite3_step(groups) == SQLITE_ROW) {
            const int id = sqlite3_column_int(groups, 0);
            parents.insert(id, sqlite3_column_type(groups, 1) == SQLITE_NULL ? 0 : sqlite3_column_int(groups, 1));
            names.insert(id, QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(groups, 2))));
        }
        // Puts the statement back to its start, so the next iteration can read the rows again.
        sqlite3_reset(groups);
        QHash<int, orv::Decimal> totals;
        rows = 0;
        while (sqlite3_step(accounts) == SQLITE_ROW) {
            int group = sqlite3_column_int(accounts, 1);
            // The name is not needed for the sums, but it is converted all the same, so that
            // reading it counts in the baseline's time.
            benchmark::DoNotOptimize(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(accounts, 2))));
            const orv::Decimal balance = orv::Decimal::fromString(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(accounts, 3))));
            // Each group's total holds its own accounts and those of the groups inside it.
            for (; group != 0; group = parents.value(group))
                totals[group] = totals.value(group) + balance;
            ++rows;
        }
        sqlite3_reset(accounts);
        // Nothing reads the totals, so without this the compiler could drop the work that makes
        // them.
        benchmark::DoNotOptimize(totals);
    }
    // Finalized here so that main can close the database, which SQLite refuses while statements
    // remain.
    sqlite3_finalize(groups);
    sqlite3_finalize(accounts);
    state.counters["accounts"] = double(rows);
}

} // namespace

int main(int argc, char** argv)
{
    // Keeps a platform chosen by the caller and falls back to one that needs no display. It has to
    // be set before the application object is made.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dataFolder;
    // Points the user data location at a temporary folder before the application and the document
    // exist, so what is stored there disappears with the folder at exit.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataFolder.path()));
    QGuiApplication application(argc, argv);
    ORVSourceListModule::registerPresenterFactories();
    // The row icons, as the application's start-up registers them (the door's registerModule):
    // without them every row's icon lookup would log a missing image.
    ORVSourceListImages::registerImages();
    SourceListBench& bench = sourceListBench();
    // Fills in the document and returns its display currency, whose id both the tree and the
    // baseline's formatter use.
    bench.displayCurrencyID = groupedaccounts::makeDocument(bench.document).id;
    sourceListMakeBaseline(bench);
    // Needs both the document and the plain database, and stops a comparison of unequal work
    // before it is timed.
    sourceListCheckSameRowsAndSums(bench);
    orvbench::describePath("SourceList", "sidebar build + value update, 2,000 accounts in 200 groups four deep, vs hand-written SQLite", 5);
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
    };
    add("SourceList", SourceList);
    add("SourceList_baseline", SourceList_baseline);
    // The result is kept, so that the document and the database can be closed before returning it.
    const int result = orvbench::runWithRatios(argc, argv);
    bench.document->close();
    sqlite3_close(bench.db);
    return result;
}
