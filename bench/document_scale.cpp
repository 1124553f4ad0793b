// The shared bench document (AccountingBenchDocument.h) at 100,000 transactions and at a larger
// size (--transactions=N, default 200,000 so a plain run takes about a minute; 1,000,000 is 57
// years of a household's data), the same work at both sizes in one run (a widget application,
// offscreen):
//
//   Open          configure a working copy of the document with every extension, unlock, open
//                 the object store (the other extensions' empty tables added to the copy)
//   OpenInPlace   the same store opened read-only in the package itself, as a document the user
//                 may not write to opens: what the open costs without the copy
//   FirstScreen   the largest account's register (a fifth of the transactions) as the account page
//                 shows it: the register source loaded on a main-queue context and its first
//                 screen of rows, running balances included, laid out in a 1000x700 window (the
//                 source counts the rows and reads the pages shown)
//   AccountPage   the same account opened on the program's account page (the page in a window of
//                 that size, its item loaded in register mode, the header and the register's first
//                 screen laid out and drawn; the page's register counts the rows and reads the pages
//                 shown); the table also prints its cost over FirstScreen's at each size
//   RegisterFetch the register fetch of every row of the account in register order, with their
//                 transactions (what the source reads once something needs the whole register)
//   NewestRows    the model's register read of the same account's newest 40 rows with their date,
//                 amount and running balance (what a first screen needs, read alone)
//   LastPage      the model's page read of the same rows in register order: the register's length,
//                 then its last 40 rows with the same values (what a register that loads its rows as
//                 they come into view reads for its first screen)
//   Lookup        1,000 transactions looked up by unique id (spread over the whole document) in a
//                 fresh context, timed per lookup
//   BudgetReport  the budget report of the document's first year (sources, categories, each
//                 node's year and twelve months, the year's expenses), as bench/budget_report
//   Entry         one transaction entered in the largest account at its newest date (inserted
//                 with balances held, committed into its parent context)
//   ImportQIF     a 2,500-row QIF statement imported into the largest account (the importer's
//                 matching, the inserts with their sources, its commit into the parent), the
//                 rows dated over the account's last 120 days, none of them already there (a few
//                 dozen meet a category line of another account's transaction of the same amount
//                 that week and are matched to it as the other side of a transfer; the rest are
//                 added)
//
// Entry and ImportQIF work in a child of a fresh root context that is let go unsaved, so the
// documents stay as they were made for the other rows.
//
// After the usual table it prints each row's cost at both sizes, the ratio of the costs and the
// ratio per transaction (the cost divided by the number of transactions, larger over smaller).
// Targets: each costs at most 1.3x per transaction what it costs at 100,000; the open and the
// first screen should not grow at all (judged as the ratio of the costs within 1.3x). Making the
// documents (about a minute per million transactions) is not timed; peak memory is printed.

#include "AccountPageShown.h"
#include "AccountingBenchDocument.h"
#include "BenchRequire.h"
#include "BudgetReportYearWork.h"
#include "EveryExtensionStore.h"
#include "OpenLargeDocument.h"
#include "RatioReporter.h"
#include "RegisterTableScreen.h"

#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"
#include "TransactionEntry/Public/ORVTransactionEntryLayoutElements.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingRegisterFetch.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Import/ORVCAccountingImportAccountSpec.h"
#include "Accounting/Import/ORVCAccountingQIFImporter.h"
#include "BankServices/QIF/ORVCQIFDocument.h"
#include "BankServices/QIF/ORVCQIFParser.h"
#include "MacOSSupport/Xml/ORVMLayoutElements.h"
#include "platform/store/StoreConstants.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <utility>
#include <string>
#include <vector>

namespace {

using orvbench::AccountingBenchDocument;

constexpr int documentScaleSmall = AccountingBenchDocument::kTransactions;
constexpr int documentScaleDefaultLarge = 200000;
constexpr int documentScaleLookups = 1000;
constexpr qsizetype documentScaleScreenRows = 40;

// One row of the closing table: the benchmark's name (without the size), what it measures, how
// many times the work runs in one iteration (the table shows one), and whether it must not grow.
struct DocumentScaleRow {
    std::string name;
    std::string path;
    int perIteration = 1;
    bool flat = false;
};

const std::vector<DocumentScaleRow>& documentScaleRows()
{
    static const std::vector<DocumentScaleRow> rows = {
        {"Open", "open with every extension (working copy)", 1, true},
        {"OpenInPlace", "  the same open read-only in place (no copy)", 1, true},
        {"FirstScreen", "first screen of the largest account's register with balances", 1, true},
        {"AccountPage", "  the account page opened on it: header and first screen", 1, true},
        // Every row of an account ten times as long: judged per transaction, as it must grow.
        {"RegisterFetch", "  the register's fetch of all its rows (another sort)", 1, false},
        {"NewestRows", "  the model's read of its newest 40 rows with balances", 1, true},
        {"LastPage", "  the model's count and page read of its last 40 rows", 1, true},
        {"Lookup", "a by-id lookup (a transaction by unique id)", documentScaleLookups, false},
        {"BudgetReport", "the year's budget report", 1, false},
        {"Entry", "one transaction entered in the largest account", 1, true},
        {"ImportQIF", "a 2,500-row QIF statement imported into it", 1, true},
    };
    return rows;
}

std::string documentScaleName(const std::string& row, int transactions)
{
    return row + "/" + std::to_string(transactions);
}

// The unique ids of 1,000 transactions spread evenly over the document, read once by hand.
const QStringList& documentScaleLookupIDs(int transactions)
{
    static std::map<int, QStringList> made;
    QStringList& ids = made[transactions];
    if (!ids.isEmpty())
        return ids;
    sqlite3* db = nullptr;
    requireSuccess(sqlite3_open_v2(QFile::encodeName(orvbench::accountingBenchDocumentOfSize(transactions).database()).constData(), &db,
                                   SQLITE_OPEN_READONLY, nullptr)
                       == SQLITE_OK,
                   "open");
    sqlite3_stmt* query = nullptr;
    sqlite3_prepare_v2(db, "SELECT pUniqueID FROM E_Transaction WHERE _pk = ?", -1, &query, nullptr);
    requireSuccess(query != nullptr, "prepare");
    for (int i = 0; i < documentScaleLookups; ++i) {
        sqlite3_bind_int64(query, 1, 1 + qint64(i) * transactions / documentScaleLookups);
        requireSuccess(sqlite3_step(query) == SQLITE_ROW, "transaction");
        ids.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(query, 0))));
        sqlite3_reset(query);
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    return ids;
}

void documentScaleOpen(benchmark::State& state, int transactions)
{
    const AccountingBenchDocument& document = orvbench::accountingBenchDocumentOfSize(transactions);
    for (auto _ : state)
        orvbench::openDocumentPackageOnce(state, orvbench::storeWithEveryExtension(), document.document(), document.working());
}

// The open a read-only document gets: the package's own database, no working copy (the other
// extensions' tables are empty tables of each connection's own), so nothing is copied or written.
void documentScaleOpenInPlace(benchmark::State& state, int transactions)
{
    const AccountingBenchDocument& document = orvbench::accountingBenchDocumentOfSize(transactions);
    for (auto _ : state)
        orvbench::openDocumentPackageOnce(state, orvbench::storeWithEveryExtension(), document.document(), {},
                                          {{orv::NSReadOnlyPersistentStoreOption, true}});
}

// A main-queue context of the document of that size holding no objects, and its largest account's id.
std::pair<std::shared_ptr<ORVCAccountingContext>, QString> documentScaleFreshRegisterContext(int transactions)
{
    auto context = orvbench::registerTableMainContext(orvbench::openLargeDocumentOfSize(transactions));
    QString accountID = orvbench::registerTableAccountID(*context);
    context->managedObjectContext()->reset();
    return {std::move(context), std::move(accountID)};
}

// Times `open` (what shows or reads the largest account's register on a fresh main-queue context)
// and checks every row of the account is there; what it made is let go of off the clock, as a
// register shows its rows until it closes. `rowsOf` counts the rows it holds.
template <typename Open, typename RowsOf>
void documentScaleTimeRegisterOpen(benchmark::State& state, int transactions, Open open, RowsOf rowsOf, const char* missingRows)
{
    const AccountingBenchDocument& document = orvbench::accountingBenchDocumentOfSize(transactions);
    qsizetype rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto [context, accountID] = documentScaleFreshRegisterContext(transactions);
        state.ResumeTiming();
        auto opened = open(context, accountID);
        rows = rowsOf(*opened);
        state.PauseTiming();
        opened.reset();
        context.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
    if (rows != document.largestAccountLineItems())
        state.SkipWithError(missingRows);
}

void documentScaleFirstScreen(benchmark::State& state, int transactions)
{
    // The page's window is let go first, as a window closing does.
    const auto released = [](orvbench::RegisterTableFirstScreen* shown) {
        shown->close();
        delete shown;
    };
    documentScaleTimeRegisterOpen(
        state, transactions,
        [&](const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID) {
            return std::unique_ptr<orvbench::RegisterTableFirstScreen, decltype(released)>(
                new orvbench::RegisterTableFirstScreen(context, accountID), released);
        },
        [](orvbench::RegisterTableFirstScreen& shown) { return shown.table->numberOfLineItems(); },
        "the register does not hold every row of the account");
}

void documentScaleAccountPage(benchmark::State& state, int transactions)
{
    documentScaleTimeRegisterOpen(
        state, transactions,
        [](const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID) {
            return std::make_unique<orvbench::AccountPageShown>([context] { return context; }, accountID, false);
        },
        [](orvbench::AccountPageShown& shown) {
            const auto table = shown.page->registerTable();
            return table ? table->numberOfLineItemsInSection(0) : 0;
        },
        "the page's register does not hold every row of the account");
}

// The fetch the register source makes when something needs the whole register (every row of the
// account, in register order, with their transactions), on the same kind of context.
void documentScaleRegisterFetch(benchmark::State& state, int transactions)
{
    documentScaleTimeRegisterOpen(
        state, transactions,
        [](const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID) {
            const auto account = context->primaryAccountForId(accountID);
            auto fetched = orvcFetchRegisterRows(*account, *context->managedObjectContext(), {});
            requireSuccess(fetched.has_value(), "register");
            return std::make_unique<ORVCAccountingRegisterRows>(std::move(*fetched));
        },
        [](const ORVCAccountingRegisterRows& fetched) { return fetched.lineItems.size(); },
        "the fetch does not hold every row of the account");
}

// A read of the largest account's first screen of rows (40, with date, amount and running
// balance) in a fresh context, timed with the use of the rows.
using DocumentScaleScreenRead =
    std::function<std::optional<ORVCAccountingRegisterRows>(const ORVCAccountingPrimaryAccount&, orv::ManagedObjectContext&)>;

void documentScaleTimeScreenRead(benchmark::State& state, int transactions, const DocumentScaleScreenRead& read)
{
    qsizetype rows = 0;
    bool balances = true;
    for (auto _ : state) {
        state.PauseTiming();
        const auto context = orvbench::openLargeDocumentOfSize(transactions).newContext();
        std::optional<ORVCAccountingRegisterRows> screen;
        state.ResumeTiming();
        context->performBlockAndWait([&] {
            const auto account = ORVCAccountingPrimaryAccount::primaryAccountForName(AccountingBenchDocument::largestAccountName(),
                                                                                     *context->managedObjectContext());
            requireSuccess(bool(account), "largest account");
            screen = read(*account, *context->managedObjectContext());
            requireSuccess(screen.has_value(), "first screen");
            for (const auto& lineItem : screen->lineItems) {
                benchmark::DoNotOptimize(lineItem->transaction()->date());
                benchmark::DoNotOptimize(lineItem->accountAmount());
                balances = balances && lineItem->runningBalance().has_value();
            }
            rows = screen->lineItems.size();
        });
        state.PauseTiming();
        context->performBlockAndWait([&] {
            screen.reset();
            context->managedObjectContext()->reset();
        });
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
    if (rows != documentScaleScreenRows || !balances)
        state.SkipWithError("the first screen lacks rows or running balances");
}

void documentScaleNewestRows(benchmark::State& state, int transactions)
{
    documentScaleTimeScreenRead(state, transactions, [](const ORVCAccountingPrimaryAccount& account, orv::ManagedObjectContext&) {
        ORVCAccountingRegisterQuery query;
        query.newestFirst = true;
        query.fetchLimit = documentScaleScreenRows;
        return orderedRegisterRows(account, query);
    });
}

void documentScaleLastPage(benchmark::State& state, int transactions)
{
    documentScaleTimeScreenRead(state, transactions, [](const ORVCAccountingPrimaryAccount& account, orv::ManagedObjectContext& context) {
        const auto length = orvcCountRegisterRows(account, context);
        requireSuccess(length.has_value(), "register length");
        return orvcFetchRegisterPage(account, context, *length - documentScaleScreenRows, documentScaleScreenRows);
    });
}

void documentScaleLookup(benchmark::State& state, int transactions)
{
    const QStringList& ids = documentScaleLookupIDs(transactions);
    qsizetype found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto context = orvbench::openLargeDocumentOfSize(transactions).newContext();
        std::vector<std::shared_ptr<ORVCAccountingTransaction>> held;
        held.reserve(size_t(ids.size()));
        state.ResumeTiming();
        context->performBlockAndWait([&] {
            for (const QString& id : ids)
                held.push_back(transactionForId(*context, id));
        });
        // The objects found are let go after the clock stops, as a caller keeps what it looked up.
        state.PauseTiming();
        context->performBlockAndWait([&] {
            found = 0;
            for (size_t i = 0; i < held.size(); ++i)
                found += held[i] && held[i]->uniqueID() == ids.at(qsizetype(i)) ? 1 : 0;
            held.clear();
            context->managedObjectContext()->reset();
        });
        state.ResumeTiming();
    }
    state.counters["found"] = double(found);
    if (found != ids.size())
        state.SkipWithError("a transaction was not found by its unique id");
}

// The year's expenses the report found at each size (the first year holds the same transactions
// at every size, so they must agree).
std::map<int, std::string>& documentScaleYearTotals()
{
    static std::map<int, std::string> totals;
    return totals;
}

void documentScaleBudgetReport(benchmark::State& state, int transactions)
{
    const orvbench::BudgetReportYearResult result = orvbench::timeBudgetReportYear(state, orvbench::openLargeDocumentOfSize(transactions));
    documentScaleYearTotals()[transactions] = result.yearTotal;
}

// Times `write` (given a child of a fresh root context of the document and its largest account;
// it answers how many transactions it added) and checks the child's parent holds that many new
// transactions; the contexts are let go unsaved off the clock.
template <typename Write>
void documentScaleTimeWrite(benchmark::State& state, int transactions, Write write)
{
    qsizetype expected = -1;
    qsizetype added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto root = orvbench::openLargeDocumentOfSize(transactions).newContext();
        auto child = root->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue);
        requireSuccess(bool(child), "child context");
        std::shared_ptr<ORVCAccountingPrimaryAccount> account;
        child->performBlockAndWait([&] { account = child->primaryAccountForName(AccountingBenchDocument::largestAccountName()); });
        requireSuccess(bool(account), "largest account");
        state.ResumeTiming();
        child->performBlockAndWait([&] { expected = write(*child, account); });
        state.PauseTiming();
        root->performBlockAndWait([&] {
            added = 0;
            for (const auto& object : root->managedObjectContext()->insertedObjects())
                added += std::dynamic_pointer_cast<ORVCAccountingTransaction>(object) ? 1 : 0;
        });
        child->performBlockAndWait([&] { account.reset(); });
        child.reset();
        root->performBlockAndWait([&] { root->managedObjectContext()->reset(); });
        root.reset();
        state.ResumeTiming();
    }
    state.counters["added"] = double(added);
    if (added != expected)
        state.SkipWithError(
            QStringLiteral("the write added %1 transactions to the parent, not %2").arg(added).arg(expected).toStdString().c_str());
}

void documentScaleEntry(benchmark::State& state, int transactions)
{
    const orv::Date newest = AccountingBenchDocument::dateOfTransaction(transactions - 1);
    documentScaleTimeWrite(state, transactions,
                           [&](ORVCAccountingContext& context, const std::shared_ptr<ORVCAccountingPrimaryAccount>& account) -> qsizetype {
                               orv::Error error;
                               account->beginEditingLineItems();
                               const auto lineItem = insertNewTransactionOfType(*account, transactionTypeForBaseType(context, 2), newest,
                                                                                orv::Decimal::fromString(QStringLiteral("-42.17")), &error);
                               requireSuccess(bool(lineItem), "entry", error);
                               (void)lineItem->transaction()->setTitle(QStringLiteral("Corner shop"));
                               account->endEditingLineItems();
                               requireSuccess(context.commitChanges(&error), "commit", error);
                               return 1;
                           });
}

constexpr int documentScaleImportRows = 2500;

// The statement of the document of that size: deposits over the largest account's last 120
// days in amounts it does not hold (its own rows are withdrawals), read into a QIF document.
ORVCQIFDocumentRef documentScaleQIFStatement(int transactions)
{
    const double end = AccountingBenchDocument::dateOfTransaction(transactions - 1).timeIntervalSinceReferenceDate();
    const double span = 120 * 86400.0;
    QByteArray text = "!Type:Bank\n";
    for (int j = 0; j < documentScaleImportRows; ++j) {
        const QDate day = orv::Date(end - span + j * span / documentScaleImportRows).toQDateTime().date();
        text += QStringLiteral("D%1\nT%2.%3\nPShop %4\nMCard\n^\n")
                    .arg(day.toString(QStringLiteral("MM/dd/yyyy")))
                    .arg(1 + j % 900)
                    .arg(j % 97, 2, 10, QLatin1Char('0'))
                    .arg(j % 500)
                    .toUtf8();
    }
    ORVCQIFParser parser;
    parser.setDateFormat(2);
    orv::Error error;
    auto document = parser.parseQIFData(text, &error);
    requireSuccess(document && document->accounts().size() == 1, "the statement", error);
    return document;
}

void documentScaleImportQIF(benchmark::State& state, int transactions)
{
    const ORVCQIFDocumentRef statement = documentScaleQIFStatement(transactions);
    ORVCAccountingImportCounts counts;
    documentScaleTimeWrite(
        state, transactions,
        [&](ORVCAccountingContext& context, const std::shared_ptr<ORVCAccountingPrimaryAccount>& account) -> qsizetype {
            auto importer = std::make_shared<ORVCAccountingQIFImporter>();
            importer->setApplyTemplateImportRules(false);
            const auto spec =
                ORVCAccountingImportAccountSpec::makeWithAccount(*account, ORVCAccountingImportObject::wrap(statement->accounts().first()));
            orv::Error error;
            requireSuccess(importer->importQIFDocument(statement, {spec}, context.shared_from_this(), &error), "import", error);
            counts = importer->importCounts();
            return counts.added;
        });
    state.counters["matched"] = double(counts.matched);
    state.counters["skipped"] = double(counts.skipped());
    if (counts.added + counts.matched + counts.skipped() != documentScaleImportRows)
        state.SkipWithError("the import did not decide every row of the statement");
}

class DocumentScaleReporter : public orvbench::RatioReporter {
public:
    DocumentScaleReporter(int small, int large) : m_small(small), m_large(large) {}

    void Finalize() override
    {
        benchmark::ConsoleReporter::Finalize();
        const double sizes = double(m_large) / double(m_small);
        std::printf("\n%-64s | %10s | %10s | %8s | %8s | %-27s |\n", "path", sizeText(m_small).c_str(), sizeText(m_large).c_str(), "ratio",
                    "per tx", "target");
        std::printf("%s\n", std::string(144, '-').c_str());
        for (const DocumentScaleRow& row : documentScaleRows()) {
            const double small = timeOf(documentScaleName(row.name, m_small)) / row.perIteration;
            const double large = timeOf(documentScaleName(row.name, m_large)) / row.perIteration;
            if (small <= 0 && large <= 0)
                continue; // filtered out of this run
            const double ratio = small > 0 && large > 0 ? large / small : 0;
            const double perTransaction = ratio / sizes;
            const double judged = row.flat ? ratio : perTransaction;
            char ratioText[32] = "-";
            char perTransactionText[32] = "-";
            if (ratio > 0) {
                std::snprintf(ratioText, sizeof ratioText, "%.2fx", ratio);
                std::snprintf(perTransactionText, sizeof perTransactionText, "%.2fx", perTransaction);
            }
            const char* target = row.flat ? "no growth (cost <= 1.3x)" : "<= 1.3x per transaction";
            const char* verdict = ratio <= 0 ? "" : judged <= 1.3 ? "met" : "MISSED";
            std::printf("%-64s | %10s | %10s | %8s | %8s | %-27s | %s\n", row.path.c_str(), formatTime(small).c_str(),
                        formatTime(large).c_str(), ratioText, perTransactionText, target, verdict);
        }
        std::printf("(medians of the repetitions, per lookup for the by-id row; ratio = cost at %d / cost at %d, per tx = ratio / %.1f)\n",
                    m_large, m_small, sizes);
        printAccountPageOverFirstScreen();
        const auto& totals = documentScaleYearTotals();
        if (totals.size() == 2)
            std::printf("the first year's expenses: %s at %d, %s at %d%s\n", totals.at(m_small).c_str(), m_small,
                        totals.at(m_large).c_str(), m_large, totals.at(m_small) == totals.at(m_large) ? "" : "  DIFFER");
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        std::printf("peak memory of the run: %.2f GB\n", double(usage.ru_maxrss) / (1024.0 * 1024.0));
    }

private:
    // The program's account page against the plain register's first screen, size by size.
    void printAccountPageOverFirstScreen() const
    {
        for (const int size : {m_small, m_large}) {
            const double page = timeOf(documentScaleName("AccountPage", size));
            const double screen = timeOf(documentScaleName("FirstScreen", size));
            if (page > 0 && screen > 0)
                std::printf("account page / plain register's first screen at %d: %.2fx (%s / %s)\n", size, page / screen,
                            formatTime(page).c_str(), formatTime(screen).c_str());
        }
    }
    static std::string sizeText(int transactions) { return std::to_string(transactions) + " tx"; }

    int m_small;
    int m_large;
};

// Takes --transactions=N out of the arguments (Google Benchmark refuses flags it does not know).
int documentScaleTakeSize(int& argc, char** argv)
{
    int size = documentScaleDefaultLarge;
    const char* flag = "--transactions=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0)
            size = std::atoi(argv[i] + std::strlen(flag));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    requireSuccess(size >= 1000 && size != documentScaleSmall, "--transactions= names a size of at least 1,000 other than 100,000");
    return size;
}

void documentScaleMake(int transactions)
{
    QElapsedTimer timer;
    timer.start();
    const AccountingBenchDocument& document = orvbench::accountingBenchDocumentOfSize(transactions);
    std::printf("made the %d-transaction document in %.1f s (database %.0f MB)\n", transactions, double(timer.elapsed()) / 1000.0,
                double(QFileInfo(document.database()).size()) / (1024.0 * 1024.0));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    const int large = documentScaleTakeSize(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Both documents are made, opened and looked into before anything is timed.
    for (const int size : {documentScaleSmall, large}) {
        documentScaleMake(size);
        orvbench::openLargeDocumentOfSize(size);
        documentScaleLookupIDs(size);
    }
    ORVMLayoutElements::initializeMacLayout();
    ORVTransactionEntryLayoutElements::registerLayoutElements();
    ORVLineItemTablePrimitive::setShowsTransactionImagesReader([] { return true; });
    const orvbench::AccountPageServices pageServices;

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    using Work = void (*)(benchmark::State&, int);
    const std::map<std::string, Work> work = {{"Open", documentScaleOpen},
                                              {"OpenInPlace", documentScaleOpenInPlace},
                                              {"FirstScreen", documentScaleFirstScreen},
                                              {"AccountPage", documentScaleAccountPage},
                                              {"RegisterFetch", documentScaleRegisterFetch},
                                              {"NewestRows", documentScaleNewestRows},
                                              {"LastPage", documentScaleLastPage},
                                              {"Lookup", documentScaleLookup},
                                              {"BudgetReport", documentScaleBudgetReport},
                                              {"Entry", documentScaleEntry},
                                              {"ImportQIF", documentScaleImportQIF}};
    // Each row at both sizes one after the other, so the two see the same machine.
    for (const DocumentScaleRow& row : documentScaleRows())
        for (const int size : {documentScaleSmall, large})
            benchmark::RegisterBenchmark(documentScaleName(row.name, size).c_str(), work.at(row.name), size)
                ->Unit(benchmark::kMillisecond)
                ->Repetitions(3)
                ->ReportAggregatesOnly(true);
    DocumentScaleReporter reporter(documentScaleSmall, large);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
