// The object store beside hand-written SQLite doing the same work on the same rows, in one run.
//
// The document is shaped like a real one: transactions (indexed date and unique id, payee,
// amount), line items (to-one transaction with its to-many inverse, amount, memo, indexed
// account) and payees, made from a fixed seed. The baseline uses the sqlite3 C API with every
// statement prepared once, the indexes the model declares (checked against the store's file
// before anything is timed), the store's connection settings, and reads the same attribute and
// key columns into the same value types (QString, Decimal, Date); the store's own bookkeeping
// columns (entity number, update count) have no counterpart in a hand-written schema and are
// the store's cost. Set-up and releasing what a pass made happen off the clock; each path is
// repeated, repetitions of all paths interleaved, and medians compared. The summary at the end
// prints "path | store | baseline | ratio | target", with the SQL statements the store ran for
// one pass of a path and, for the date range, the plan SQLite chose for the store's query.
//
//   store_object_store                     the full sizes (a 100,000-transaction document)
//   store_object_store --scale=0.1         everything ten times smaller, for a quick run
//   ORV_BENCH_SCALE=0.1 store_object_store the same through the environment

#include "BenchRequire.h"
#include "RatioReporter.h"

#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/predicate/PredicateSqlFunctions.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

using namespace orv;

namespace {

// ---- Sizes ----

struct Sizes {
    int documentTransactions = 100000; // each with two line items; the first one has many more
    int bankAccounts = 5;              // one of the two line items of a transaction goes to one of these
    int bigToMany = 5000;              // line items of the first transaction
    // Counts objects, not groups: the default 100000 becomes 25,000 transactions and 75,000 line
    // items, because insertData makes one transaction for every four objects.
    int insertedObjects = 100000;      // a transaction and three line items per group
    int lookups = 10000;
    int smallToManyFaults = 1000;
    int rangeTransactions = 20000;
    int rangeRows = 50;
    int payees = 500;
};

// The sizes behind the data sets, the expected counts and the path titles. The data sets are
// static locals that read these values on first use and then stay as made, so changing a size
// later would leave the data and the counts the checks expect in disagreement. That is why main
// applies the scale before it registers a path.
Sizes& sizes()
{
    static Sizes s;
    return s;
}

// Multiplies the current values in place, so a second call would compound the first. The numbers
// of bank accounts, payees and rows per date window are left alone; the other counts are scaled
// and then adjusted so that the exact row counts checked after each pass still hold at a very
// small scale.
void applyScale(double scale)
{
    // Rounds to the nearest count and then applies a floor. At a scale of 0.001 the first
    // transaction's 5000 line items would come to 5, so the floor of 10 is used instead.
    const auto scaled = [scale](int count, int smallest) { return std::max(smallest, int(std::lround(count * scale))); };
    Sizes& s = sizes();
    // Rounded down to a multiple of the bank accounts, so each account gets exactly the same
    // number of transactions and registerRows() divides without a remainder. At a scale of 0.12344
    // the 12344 transactions become 12340, which is 2468 rows for each of the five accounts.
    s.documentTransactions = scaled(s.documentTransactions, 100) / s.bankAccounts * s.bankAccounts;
    s.bigToMany = scaled(s.bigToMany, 10);
    // Kept a multiple of four because an insert group is one transaction and three line items; the
    // title of the insert path would otherwise name more objects than are made.
    s.insertedObjects = scaled(s.insertedObjects, 100) / 4 * 4;
    // pickTransactions draws distinct indexes from all transactions but the first, so there are at
    // most documentTransactions - 1 to give. At a scale of 0.001 both counts come to 100 and the
    // lookups are cut to 99. Without the cap, its resize would pad the list with zeros and the
    // same transaction would be picked repeatedly.
    s.lookups = std::min(scaled(s.lookups, 100), s.documentTransactions - 1);
    s.smallToManyFaults = std::min(scaled(s.smallToManyFaults, 10), s.documentTransactions - 1);
    // The floor of 20 windows' worth of rows (1000 with 50 rows each) leaves dateWindows at least
    // 20 disjoint windows to search.
    s.rangeTransactions = scaled(s.rangeTransactions, 20 * s.rangeRows);
}

// Groups digits in threes with commas, for titles and notes. Counts passed here are zero or more;
// a minus sign would be taken for a digit.
QString thousands(qint64 count)
{
    QString digits = QString::number(count);
    // Works from the right, so an insertion does not move the positions still to be visited. For
    // 1234567 the first comma goes in at 4 and the next at 1, giving 1,234,567; a number of three
    // digits or fewer never enters the loop.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return digits;
}

// ---- The document, from a fixed seed ----

class Random {
public:
    explicit Random(quint64 seed) : m_state(seed) { }
    // The SplitMix64 generator: the state advances by a fixed step and the output is a mix of its
    // bits. It uses nothing but unsigned 64-bit arithmetic, where overflow wraps by definition, so
    // a seed gives the same sequence everywhere. Each call moves the shared state, which means
    // that adding or removing one draw changes all data drawn after it from the same generator.
    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Gives 0 to bound - 1. The bound must be above zero, since it is the divisor of the
    // remainder.
    int below(int bound) { return int(next() % quint64(bound)); }

    // 0 … count-1 in a shuffled order (Fisher–Yates on our own generator, so every platform agrees).
    std::vector<int> permutation(int count)
    {
        std::vector<int> values(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            values[size_t(i)] = i;
        // Position i swaps with any position from 0 to i, itself included. Counts of 0 and 1 skip
        // the loop and draw nothing; otherwise count - 1 numbers are drawn.
        for (int i = count - 1; i > 0; --i)
            std::swap(values[size_t(i)], values[size_t(below(i + 1))]);
        return values;
    }

private:
    quint64 m_state;
};

struct TransactionData {
    QString uniqueID;
    Date date;
    QString payee;
    Decimal amount;
};

struct LineItemData {
    int transaction; // index into the transactions
    Decimal amount;
    QString memo;
    QString account;
};

struct PayeeData {
    QString uniqueID;
    QString name;
};

struct DocumentData {
    std::vector<PayeeData> payees;
    std::vector<TransactionData> transactions;
    std::vector<LineItemData> lineItems;
};

// Hour 0 of every data set. All dates lie a whole number of hours after it, so their seconds are
// whole numbers that a double holds exactly, and a comparison at the edge of a date window cannot
// be off by a rounding error.
const Date kFirstDate = Date(700000000.0);
constexpr double kHour = 3600.0;

// Makes 32 upper-case hexadecimal digits in groups of 8, 4, 4, 4 and 12, 36 characters with the
// hyphens. The first draw fills the first three groups and the second draw the other two; both are
// padded with zeros so that all ids have the same length.
QString uniqueIDFrom(Random& random)
{
    const quint64 high = random.next();
    const quint64 low = random.next();
    return QStringLiteral("%1-%2-%3-%4-%5")
        .arg(high >> 32, 8, 16, QLatin1Char('0'))
        .arg((high >> 16) & 0xFFFF, 4, 16, QLatin1Char('0'))
        .arg(high & 0xFFFF, 4, 16, QLatin1Char('0'))
        .arg(low >> 48, 4, 16, QLatin1Char('0'))
        .arg(low & 0xFFFFFFFFFFFFULL, 12, 16, QLatin1Char('0'))
        .toUpper();
}

// Draws a whole number of cents and then moves the decimal point, so no binary fraction is
// involved. The range is -5000.00 to 4999.99: a draw of 512345 becomes 12345 and then 123.45.
Decimal centsFrom(Random& random) { return Decimal(qint64(random.below(1000000)) - 500000).multiplyingByPowerOf10(-2); }

QString bankAccount(int index) { return QStringLiteral("BANK-%1").arg(index); }

// Transactions an hour apart in a shuffled order, so no sort finds its input already in order.
std::vector<TransactionData> makeTransactions(Random& random, int count, const std::vector<PayeeData>& payees)
{
    // A permutation rather than random hours: each hour from 0 to count - 1 is used exactly once.
    // The date-range check depends on this, because it expects a window of 50 hours to hold
    // exactly 50 transactions.
    const std::vector<int> hours = random.permutation(count);
    std::vector<TransactionData> transactions;
    transactions.reserve(size_t(count));
    // The values in the braces are evaluated from left to right, as C++ guarantees for a braced
    // list, so the id is drawn before the payee and the payee before the amount. Moving a draw
    // would change the whole document. The payee is stored as a name, not as a reference to the
    // payee's row.
    for (int i = 0; i < count; ++i)
        transactions.push_back({uniqueIDFrom(random), kFirstDate.addingTimeInterval(hours[size_t(i)] * kHour),
                                payees[size_t(random.below(int(payees.size())))].name, centsFrom(random)});
    return transactions;
}

std::vector<PayeeData> makePayees(Random& random)
{
    std::vector<PayeeData> payees;
    for (int i = 0; i < sizes().payees; ++i)
        payees.push_back({uniqueIDFrom(random), QStringLiteral("Payee %1").arg(i)});
    return payees;
}

// Every transaction moves money between a bank account and a category; the first one is an
// opening balance spread over many categories, which gives one large to-many.
const DocumentData& document()
{
    // Built once, on the first call, from the sizes in force at that moment. Later calls return
    // the same object, so the store, the baseline and the checks all work from identical rows.
    static const DocumentData data = [] {
        Random random(0x5EED0001);
        DocumentData made;
        made.payees = makePayees(random);
        made.transactions = makeTransactions(random, sizes().documentTransactions, made.payees);
        // Line items 2i and 2i + 1 belong to transaction i, and their amounts cancel out. The bank
        // accounts are dealt in turn, so with five of them BANK-0 is used by transactions 0, 5, 10
        // and so on.
        for (int i = 0; i < int(made.transactions.size()); ++i) {
            const Decimal amount = made.transactions[size_t(i)].amount;
            made.lineItems.push_back({i, amount, QString(), bankAccount(i % sizes().bankAccounts)});
            made.lineItems.push_back({i, -amount, QStringLiteral("Memo %1").arg(random.below(100000)),
                                      QStringLiteral("CATEGORY-%1").arg(random.below(40))});
        }
        // Starts at 2 because the first transaction already has its two ordinary line items; it
        // ends up with exactly bigToMany of them. With the default sizes this adds 4998 to the
        // 200,000 made above. Their account is neither a bank account nor a category, so they do
        // not add rows to the register of BANK-0.
        for (int extra = 2; extra < sizes().bigToMany; ++extra)
            made.lineItems.push_back({0, centsFrom(random), QStringLiteral("Opening %1").arg(extra), QStringLiteral("OPENING")});
        return made;
    }();
    return data;
}

// A small ledger for the date-range search.
const DocumentData& ledger()
{
    // Has payees and transactions but no line items, since the date-range search reads
    // transactions alone. Its own seed keeps it independent of changes to the main document.
    static const DocumentData data = [] {
        Random random(0x5EED0002);
        DocumentData made;
        made.payees = makePayees(random);
        made.transactions = makeTransactions(random, sizes().rangeTransactions, made.payees);
        return made;
    }();
    return data;
}

// Groups of one transaction and three line items, for the insert.
struct InsertData {
    std::vector<TransactionData> transactions;
    std::vector<LineItemData> lineItems;
};

const InsertData& insertData()
{
    // Payees are drawn for their names only and are not kept, so the timed insert consists of
    // transactions and line items. The generator is passed on after the payees have used it: they
    // are made before the body of makeTransactions starts.
    static const InsertData data = [] {
        Random random(0x5EED0003);
        InsertData made;
        made.transactions = makeTransactions(random, sizes().insertedObjects / 4, makePayees(random));
        for (int i = 0; i < int(made.transactions.size()); ++i)
            for (int part = 0; part < 3; ++part)
                made.lineItems.push_back({i, centsFrom(random), QStringLiteral("Split %1").arg(part), bankAccount(part)});
        return made;
    }();
    return data;
}

// ---- The store ----

const char* const kModel = R"({"entities": [
  {"name": "Payee", "attributes": [
     {"name": "pUniqueID", "type": "string", "indexed": true}, {"name": "pName", "type": "string"}]},
  {"name": "Transaction", "attributes": [
     {"name": "pUniqueID", "type": "string", "indexed": true}, {"name": "pDate", "type": "date", "indexed": true},
     {"name": "pPayee", "type": "string"}, {"name": "pAmount", "type": "decimal"}],
   "relationships": [{"name": "pLineItems", "destination": "LineItem", "toMany": true, "inverse": "pTransaction",
                      "deleteRule": "cascade"}]},
  {"name": "LineItem", "attributes": [
     {"name": "pAmount", "type": "decimal"}, {"name": "pMemo", "type": "string"},
     {"name": "pAccount", "type": "string", "indexed": true}],
   "relationships": [{"name": "pTransaction", "destination": "Transaction", "inverse": "pLineItems"}]}
]})";

// Parsed once and shared by all stores made from kModel, so that parsing is not repeated for each
// iteration of the insert path.
ManagedObjectModelRef model()
{
    static const ManagedObjectModelRef m = ManagedObjectModel::fromJson(kModel);
    return m;
}

// Store files are named so that the SQL tracing below can tell them from the baseline's.
constexpr const char* kStoreFilePrefix = "store-";

// One store on disk in a folder of its own. Members are destroyed in reverse order, so the
// coordinator is released before the temporary folder is deleted; swapping the two declarations
// would delete the folder while the coordinator still exists.
struct StoreFile {
    QTemporaryDir folder;
    std::shared_ptr<PersistentStoreCoordinator> coordinator;
    // Lets faultsOf turn an index of the data into an object id. filledWideStore puts the ids of
    // its records here, in the order of the records; emptyStore leaves the list empty.
    std::vector<ManagedObjectID> transactionIDs; // in the order of the data's transactions
    QString path() const { return folder.filePath(QLatin1String(kStoreFilePrefix) + QStringLiteral("bench.sqlite")); }
};

// Each pass gets a context of its own, so it does not find objects that an earlier pass
// registered. The coordinator, and with it the open store, is shared by all passes on a fixture.
std::shared_ptr<ManagedObjectContext> freshContext(const StoreFile& store)
{
    auto context = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
    context->setPersistentStoreCoordinator(store.coordinator);
    return context;
}

// Makes a store file without objects, ready for a context. A failure ends the program, as a
// benchmark without its store has nothing to measure. The wide fixture passes its own model; the
// others use the default.
std::unique_ptr<StoreFile> emptyStore(const ManagedObjectModelRef& storeModel = model())
{
    auto store = std::make_unique<StoreFile>();
    store->coordinator = PersistentStoreCoordinator::create(storeModel);
    Error error;
    if (!store->coordinator->addPersistentStore(NSSQLiteStoreType, {}, QUrl::fromLocalFile(store->path()), {}, &error)) {
        std::fprintf(stderr, "The store could not be made: %s\n", qPrintable(error.debugDescription()));
        std::exit(1);
    }
    return store;
}

// Has to run on the context's queue; insertAndSave calls it inside performAndWait. Date and
// Decimal are not types QVariant converts by itself, hence the explicit fromValue, while a QString
// goes in directly.
ManagedObjectRef insertTransaction(ManagedObjectContext& context, const TransactionData& data)
{
    const ManagedObjectRef transaction = context.insertNewObject(QStringLiteral("Transaction"));
    transaction->setValueForKey(data.uniqueID, QStringLiteral("pUniqueID"));
    transaction->setValueForKey(QVariant::fromValue(data.date), QStringLiteral("pDate"));
    transaction->setValueForKey(data.payee, QStringLiteral("pPayee"));
    transaction->setValueForKey(QVariant::fromValue(data.amount), QStringLiteral("pAmount"));
    return transaction;
}

// Sets just the to-one side. The transaction's pLineItems is left to the inverse the model
// declares, and the to-many paths later check that it holds the right number of members.
void insertLineItem(ManagedObjectContext& context, const LineItemData& data, const ManagedObjectRef& transaction)
{
    const ManagedObjectRef lineItem = context.insertNewObject(QStringLiteral("LineItem"));
    lineItem->setValueForKey(QVariant::fromValue(data.amount), QStringLiteral("pAmount"));
    lineItem->setValueForKey(data.memo, QStringLiteral("pMemo"));
    lineItem->setValueForKey(data.account, QStringLiteral("pAccount"));
    requireSuccess(lineItem->setObjectForKey(transaction, QStringLiteral("pTransaction")), "setObjectForKey");
}

// Inserts everything and saves once; returns the transactions, saved.
QList<ManagedObjectRef> insertAndSave(ManagedObjectContext& context, const std::vector<PayeeData>& payees,
                                      const std::vector<TransactionData>& transactions, const std::vector<LineItemData>& lineItems)
{
    QList<ManagedObjectRef> inserted;
    bool saved = false;
    Error error;
    // The whole insert runs as one block on the context's queue. performAndWait returns after the
    // block has finished, so the flag, the error and the list can be captured by reference and
    // read below.
    context.performAndWait([&] {
        for (const PayeeData& payee : payees) {
            const ManagedObjectRef object = context.insertNewObject(QStringLiteral("Payee"));
            object->setValueForKey(payee.uniqueID, QStringLiteral("pUniqueID"));
            object->setValueForKey(payee.name, QStringLiteral("pName"));
        }
        // The list follows the order of the data, which lets the line items find their transaction
        // by index. The transactions must therefore all be inserted before the first line item.
        inserted.reserve(qsizetype(transactions.size()));
        for (const TransactionData& transaction : transactions)
            inserted.append(insertTransaction(context, transaction));
        for (const LineItemData& lineItem : lineItems)
            insertLineItem(context, lineItem, inserted[lineItem.transaction]);
        // One save for everything, to match the single SQL transaction of baselineInsert.
        saved = context.save(&error);
    });
    if (!saved) {
        std::fprintf(stderr, "The store could not save: %s\n", qPrintable(error.debugDescription()));
        std::exit(1);
    }
    return inserted;
}

std::unique_ptr<StoreFile> filledStore(const DocumentData& data)
{
    auto store = emptyStore();
    const auto context = freshContext(*store);
    const QList<ManagedObjectRef> transactions = insertAndSave(*context, data.payees, data.transactions, data.lineItems);
    // The ids are taken after the save and outlive the context, which is dropped on return. The
    // timed passes use these ids in contexts of their own and do not inherit the objects inserted
    // here.
    for (const ManagedObjectRef& transaction : transactions)
        store->transactionIDs.push_back(transaction->objectID());
    return store;
}

// ---- The baseline: hand-written SQLite ----

// The tables a developer would write for the same model, with the indexes the model declares
// (unique ids, the date, the account) and the one on the foreign key.
const char* const kBaselineSchema =
    "CREATE TABLE Payees (pk INTEGER PRIMARY KEY, pUniqueID TEXT, pName TEXT);"
    "CREATE INDEX Payees_pUniqueID ON Payees (pUniqueID);"
    "CREATE TABLE Transactions (pk INTEGER PRIMARY KEY, pUniqueID TEXT, pDate REAL, pPayee TEXT, pAmount TEXT);"
    "CREATE INDEX Transactions_pUniqueID ON Transactions (pUniqueID);"
    "CREATE INDEX Transactions_pDate ON Transactions (pDate);"
    "CREATE TABLE LineItems (pk INTEGER PRIMARY KEY, pTransaction INTEGER, pAmount TEXT, pMemo TEXT, pAccount TEXT);"
    "CREATE INDEX LineItems_pTransaction ON LineItems (pTransaction);"
    "CREATE INDEX LineItems_pAccount ON LineItems (pAccount);";

// Which store table answers to which baseline table, for the index comparison.
const std::pair<const char*, const char*> kTablePairs[] = {
    {"E_Payee", "Payees"}, {"E_Transaction", "Transactions"}, {"E_LineItem", "LineItems"}};

// Prints what was attempted with SQLite's message for the connection and ends the program, so
// callers need no error path after it. The message belongs to the latest call on that connection,
// so it has to be read before another call is made. The connection can be null when opening ran
// out of memory.
[[noreturn]] void fail(const char* what, sqlite3* db)
{
    std::fprintf(stderr, "%s: %s\n", what, db ? sqlite3_errmsg(db) : "no database");
    std::exit(1);
}

// Owns one prepared statement. It must be destroyed before its connection is closed, because
// sqlite3_close refuses to close while a statement is unfinalized. Copying is disabled since two
// owners would finalize the same statement twice.
class Statement {
public:
    Statement(sqlite3* db, const char* sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK)
            fail(sql, db);
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* operator*() const { return m_statement; }

private:
    sqlite3_stmt* m_statement = nullptr;
};

// The UTF-8 bytes are a local that is gone when the function returns, while the statement reads
// them later, in sqlite3_step. SQLITE_TRANSIENT makes SQLite take its own copy; SQLITE_STATIC
// would leave it with a dangling pointer.
void bindText(sqlite3_stmt* statement, int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// SQLite's pointer is valid until the statement is stepped, reset or finalized, so the text is
// copied into a QString here. The length comes from SQLite's byte count rather than from a
// terminating zero.
QString textColumn(sqlite3_stmt* statement, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)), sqlite3_column_bytes(statement, column));
}

// Decimal text is ASCII: widened on the stack rather than through a QString.
Decimal decimalColumn(sqlite3_stmt* statement, int column)
{
    const auto* text = sqlite3_column_text(statement, column);
    const int length = sqlite3_column_bytes(statement, column);
    char16_t wide[64];
    // A text of exactly 64 characters still fits the buffer; from 65 on the value takes the slower
    // way through a QString. The view handed to fromString below points into this buffer, so it
    // must not be kept beyond the call.
    if (length > int(std::size(wide)))
        return Decimal::fromString(textColumn(statement, column));
    for (int i = 0; i < length; ++i)
        wide[i] = char16_t(text[i]);
    return Decimal::fromString(QStringView(wide, length));
}

struct TransactionRow {
    qint64 key;
    QString uniqueID;
    Date date;
    QString payee;
    Decimal amount;
};

struct LineItemRow {
    qint64 key;
    qint64 transaction;
    Decimal amount;
    QString memo;
    QString account;
};

// Columns 0-4 of a statement selecting pk, pUniqueID, pDate, pPayee, pAmount.
TransactionRow transactionRow(sqlite3_stmt* statement)
{
    return {sqlite3_column_int64(statement, 0), textColumn(statement, 1), Date(sqlite3_column_double(statement, 2)),
            textColumn(statement, 3), decimalColumn(statement, 4)};
}

// Columns 0-4 of a statement selecting pk, pTransaction, pAmount, pMemo, pAccount.
LineItemRow lineItemRow(sqlite3_stmt* statement)
{
    return {sqlite3_column_int64(statement, 0), sqlite3_column_int64(statement, 1), decimalColumn(statement, 2),
            textColumn(statement, 3), textColumn(statement, 4)};
}

// The baseline's file and its one connection, which the benchmark functions use directly. The
// destructor closes the connection before the folder member is destroyed, so the file is closed
// when it is deleted. Statements on the connection have to be gone by then; those of the benchmark
// functions are locals, while the fixtures live until the program exits.
struct BaselineFile {
    QTemporaryDir folder;
    sqlite3* db = nullptr;
    QString path() const { return folder.filePath(QStringLiteral("baseline.sqlite")); }
    explicit BaselineFile(const char* schema = kBaselineSchema)
    {
        // The same open flags and settings as the store's connection.
        if (sqlite3_open_v2(path().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
            fail("The baseline could not be opened", db);
        if (sqlite3_exec(db, schema, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail("The baseline schema could not be made", db);
    }
    ~BaselineFile() { sqlite3_close(db); }
};

void execute(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(sql, db);
}

// Runs a statement that returns no rows and makes it ready for the next one. The reset is needed
// because values cannot be bound to a statement that is still active. It leaves the old bindings
// in place, so a caller must bind every parameter for every row or the previous row's value is
// written again.
void stepDone(sqlite3_stmt* statement)
{
    if (sqlite3_step(statement) != SQLITE_DONE)
        fail("A baseline write failed", sqlite3_db_handle(statement));
    sqlite3_reset(statement);
}

// The hand-written save: one transaction, statements prepared once, keys from SQLite.
void baselineInsert(sqlite3* db, const std::vector<PayeeData>& payees, const std::vector<TransactionData>& transactions,
                    const std::vector<LineItemData>& lineItems)
{
    // Takes the write lock at once instead of at the first insert. Without an explicit transaction
    // SQLite would commit after each row, which would measure commits and not inserts.
    execute(db, "BEGIN IMMEDIATE");
    {
        // The inner block ends before COMMIT, so the three statements are finalized by the time
        // the transaction is closed.
        const Statement payee(db, "INSERT INTO Payees (pUniqueID, pName) VALUES (?, ?)");
        for (const PayeeData& data : payees) {
            bindText(*payee, 1, data.uniqueID);
            bindText(*payee, 2, data.name);
            stepDone(*payee);
        }
        const Statement transaction(db, "INSERT INTO Transactions (pUniqueID, pDate, pPayee, pAmount) VALUES (?, ?, ?, ?)");
        const Statement lineItem(db, "INSERT INTO LineItems (pTransaction, pAmount, pMemo, pAccount) VALUES (?, ?, ?, ?)");
        // Maps an index of the data to the key SQLite assigned. The key is read right after each
        // insert, since the next insert on the connection replaces it. In these new tables the
        // keys run 1, 2, 3 and so on, which the to-many baselines later use as index + 1.
        std::vector<qint64> keys;
        keys.reserve(transactions.size());
        for (const TransactionData& data : transactions) {
            bindText(*transaction, 1, data.uniqueID);
            sqlite3_bind_double(*transaction, 2, data.date.timeIntervalSinceReferenceDate());
            bindText(*transaction, 3, data.payee);
            bindText(*transaction, 4, data.amount.toString());
            stepDone(*transaction);
            keys.push_back(sqlite3_last_insert_rowid(db));
        }
        for (const LineItemData& data : lineItems) {
            sqlite3_bind_int64(*lineItem, 1, keys[size_t(data.transaction)]);
            bindText(*lineItem, 2, data.amount.toString());
            bindText(*lineItem, 3, data.memo);
            bindText(*lineItem, 4, data.account);
            stepDone(*lineItem);
        }
    }
    execute(db, "COMMIT");
}

std::unique_ptr<BaselineFile> filledBaseline(const DocumentData& data)
{
    auto baseline = std::make_unique<BaselineFile>();
    baselineInsert(baseline->db, data.payees, data.transactions, data.lineItems);
    return baseline;
}

// ---- Fairness check: the store's file has the indexes the baseline has ----

std::set<std::string> leadingIndexColumns(sqlite3* db, const char* table)
{
    // Column number 0 is the first column of an index, the one that decides which searches it can
    // serve. An index on (a, b) is therefore listed as a. The integer primary key is the table's
    // rowid and has no index of its own, so it does not appear.
    const Statement query(db, "SELECT i.name FROM pragma_index_list(?1) l, pragma_index_info(l.name) i WHERE i.seqno = 0");
    sqlite3_bind_text(*query, 1, table, -1, SQLITE_STATIC);
    std::set<std::string> columns;
    while (sqlite3_step(*query) == SQLITE_ROW)
        columns.insert(reinterpret_cast<const char*>(sqlite3_column_text(*query, 0)));
    return columns;
}

// The caller closes the connection. For a store file this matters twice: its name carries the
// prefix, so onConnectionOpened adds the connection to the log, and it is the close event that
// takes it out again.
sqlite3* openReadOnly(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        fail("The store file could not be read", db);
    return db;
}

// Compares, table by table, the set of leading index columns; index names and further columns do
// not count. Both sides must use the same column names, so a baseline table has to call its
// foreign key pTransaction or pRecord as the model does. Adding an index to a model or a schema
// without the other makes the program exit here, before a path on that fixture is timed.
template <size_t N>
void requireSameIndexes(const StoreFile& store, const BaselineFile& baseline, const std::pair<const char*, const char*> (&tablePairs)[N])
{
    sqlite3* storeDb = openReadOnly(store.path());
    for (const auto& [storeTable, baselineTable] : tablePairs) {
        const auto inStore = leadingIndexColumns(storeDb, storeTable);
        const auto inBaseline = leadingIndexColumns(baseline.db, baselineTable);
        if (inStore != inBaseline) {
            std::fprintf(stderr, "%s and %s are indexed differently: the comparison would not be fair.\n", storeTable, baselineTable);
            std::exit(1);
        }
    }
    // The statements of leadingIndexColumns were finalized when it returned, so nothing keeps this
    // connection from closing.
    sqlite3_close(storeDb);
}

// ---- Fixtures, made once ----

struct Fixture {
    std::unique_ptr<StoreFile> store;
    std::unique_ptr<BaselineFile> baseline;
};

// Fills the store and the baseline from the same rows and then compares their indexes. This takes
// place on the first use of a fixture, ahead of the timed loop of whichever benchmark function
// runs first.
Fixture makeFixture(const DocumentData& data)
{
    Fixture fixture{filledStore(data), filledBaseline(data)};
    requireSameIndexes(*fixture.store, *fixture.baseline, kTablePairs);
    return fixture;
}

Fixture& documentFixture()
{
    static Fixture fixture = makeFixture(document());
    return fixture;
}

Fixture& ledgerFixture()
{
    static Fixture fixture = makeFixture(ledger());
    return fixture;
}

// ---- What the store asks SQLite (untimed diagnostics) ----
//
// Every connection opened in this process gets a close hook; store connections are remembered
// so that a diagnostic run can switch statement tracing on for them. Timed runs trace nothing.

struct StatementLog {
    std::mutex mutex;
    std::set<sqlite3*> storeConnections;
    bool recording = false;
    int statements = 0;
    std::vector<std::string> sql;
};

StatementLog& statementLog()
{
    // First made while a fixture is still being built, when its store file is opened. Static
    // objects are destroyed in reverse order of completion, so the log outlives the fixtures, and
    // the close events of their connections at exit still find it.
    static StatementLog log;
    return log;
}

// What `subject` points to depends on the event: the connection for a close, the prepared
// statement for a statement start. Removing a closed connection is essential, because
// recordStatements calls SQLite with every pointer in the set.
int traceEvent(unsigned type, void*, void* subject, void* detail)
{
    StatementLog& log = statementLog();
    std::lock_guard lock(log.mutex);
    if (type == SQLITE_TRACE_CLOSE) {
        log.storeConnections.erase(static_cast<sqlite3*>(subject));
    } else if (type == SQLITE_TRACE_STMT && log.recording) {
        const char* text = static_cast<const char*>(detail);
        if (std::strncmp(text, "--", 2) != 0) { // trigger bodies are not statements of their own
            ++log.statements;
            // sqlite3_sql gives the text as it was prepared, with its parameters unfilled, so
            // queryPlan can prepare it again. It is copied because the store may finalize the
            // statement at any time after this.
            log.sql.emplace_back(sqlite3_sql(static_cast<sqlite3_stmt*>(subject)));
        }
    }
    return 0;
}

// SQLite calls this for every connection the process opens, the baseline's included, so the file
// name decides which ones are the store's. A missing name or one without a slash is handled. Any
// result but SQLITE_OK would make the opening of the connection fail.
int onConnectionOpened(sqlite3* db, char**, const sqlite3_api_routines*)
{
    const char* file = sqlite3_db_filename(db, "main");
    const char* slash = file ? std::strrchr(file, '/') : nullptr;
    const char* baseName = slash ? slash + 1 : file;
    if (baseName && std::strncmp(baseName, kStoreFilePrefix, std::strlen(kStoreFilePrefix)) == 0) {
        std::lock_guard lock(statementLog().mutex);
        statementLog().storeConnections.insert(db);
        // Asks for the close event alone, so a timed statement causes no callback.
        // recordStatements adds the statement event for the length of one pass.
        sqlite3_trace_v2(db, SQLITE_TRACE_CLOSE, traceEvent, nullptr);
    }
    return SQLITE_OK;
}

// Applies to connections opened from now on, so main calls it before a fixture can open a store.
// The cast is how sqlite3_auto_extension takes an entry point; SQLite calls it with the three
// arguments onConnectionOpened declares.
void watchStoreConnections()
{
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(onConnectionOpened));
}

// Runs `work` once with the store's statements recorded; returns them. The store's connections
// are idle here (the work waits for its context), so switching tracing on and off is safe.
template <typename Work>
std::vector<std::string> recordStatements(Work work)
{
    StatementLog& log = statementLog();
    // Sets the recording flag and the trace mask of all known store connections under one lock.
    // The list is emptied on switching on, so a recording holds nothing from an earlier one; on
    // switching off the mask goes back to the close event, which must stay on to keep the set of
    // connections correct.
    const auto setTracing = [&](bool on) {
        std::lock_guard lock(log.mutex);
        log.recording = on;
        log.statements = 0;
        if (on)
            log.sql.clear();
        for (sqlite3* db : log.storeConnections)
            sqlite3_trace_v2(db, SQLITE_TRACE_CLOSE | (on ? SQLITE_TRACE_STMT : 0u), traceEvent, nullptr);
    };
    setTracing(true);
    work();
    std::vector<std::string> recorded;
    {
        std::lock_guard lock(log.mutex);
        recorded = log.sql;
    }
    setTracing(false);
    return recorded;
}

// The plan SQLite chooses for a statement on a file, as "SEARCH … USING INDEX …".
std::string queryPlan(const QString& path, const std::string& sql)
{
    sqlite3* db = openReadOnly(path);
    // The store's SQL may call functions that the store registers on its own connection. This is a
    // new connection, and a statement that names a function unknown to it could not be prepared.
    requireSuccess(registerPredicateSqlFunctions(db), "registerPredicateSqlFunctions");
    std::string plan;
    sqlite3_stmt* explain = nullptr;
    // The statement's parameters stay unbound, as planning needs no values. The fourth column of
    // each result row is the readable step, and several steps are joined with semicolons. If the
    // statement cannot be prepared, the message takes the place of the plan and the benchmark goes
    // on.
    if (sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &explain, nullptr) == SQLITE_OK) {
        while (sqlite3_step(explain) == SQLITE_ROW)
            plan += (plan.empty() ? "" : "; ") + std::string(reinterpret_cast<const char*>(sqlite3_column_text(explain, 3)));
    } else {
        plan = std::string("(no plan: ") + sqlite3_errmsg(db) + ")";
    }
    sqlite3_finalize(explain);
    sqlite3_close(db);
    return plan;
}

// Notes a path once: how many statements the store ran for one pass of it.
template <typename Work>
void noteStatementCount(const std::string& name, Work work)
{
    static std::set<std::string> noted;
    // The framework calls a benchmark function again for each repetition. Only the first call for
    // a name gets past this line, so the extra untimed pass is made once. Whatever `work` does is
    // counted, including the context and faults it sets up for itself.
    if (!noted.insert(name).second)
        return;
    const auto statements = recordStatements(work);
    const qsizetype count = qsizetype(statements.size());
    orvbench::notePath(name, "store ran " + thousands(count).toStdString() + (count == 1 ? " SQL statement" : " SQL statements"));
}

// ---- Timing ----

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration: `setup` untimed; `work` timed, its time divided by the `units` it did; then
// `verify` and the release of what setup made, both untimed.
template <typename Setup, typename Work, typename Verify>
void timeEach(benchmark::State& state, Setup setup, Work work, Verify verify, int units = 1)
{
    for (auto _ : state) {
        // `prepared` lives until the end of the iteration. What it holds is released after the
        // time has been reported, and a new one is made for the next iteration, so no result
        // carries over.
        auto prepared = setup();
        const auto start = std::chrono::steady_clock::now();
        work(prepared);
        // Reports the time per unit. A pass over 100 date windows that takes 50 ms is reported as
        // 0.5 ms, the time of one fetch.
        state.SetIterationTime(secondsSince(start) / units);
        verify(prepared);
    }
}

// Keeps the first error of a run: once one has been set, later failures do not replace its
// message. The message goes to the framework, which marks the run as failed instead of reporting
// its time.
void check(benchmark::State& state, bool ok, const char* what)
{
    if (!ok && !state.error_occurred())
        state.SkipWithError(what);
}

// Bytes the heap has handed out and not had back: what live objects hold.
double heapInUseMegabytes() { return double(mallinfo2().uordblks) / (1024.0 * 1024.0); }

// What a timed store pass made; released off the clock.
struct StorePass {
    // Declared first so that it is destroyed last, after the objects that belong to it.
    std::shared_ptr<ManagedObjectContext> context;
    QList<ManagedObjectRef> objects;
    // What a pass was handed and a caller would still hold (a to-many's members), released off
    // the clock as the baseline's rows are: a context keeps unchanged objects only weakly, so
    // dropping them at once would time their freeing.
    QList<QList<ManagedObjectRef>> held;
    qsizetype count = 0;
    // Read when the pass is made, after the context has been created, since members are
    // initialised in order. The difference taken after the work is therefore what the fetch added,
    // without the context itself.
    double heapBefore = heapInUseMegabytes();
};

// An empty pass on a new context; the last member takes its default and records the heap at this
// moment.
StorePass freshPass(const Fixture& fixture) { return StorePass{freshContext(*fixture.store), {}, {}, 0}; }

// A failed fetch gives an empty list instead of stopping the pass. The row count checked after
// each pass turns it into an error.
QList<ManagedObjectRef> fetch(ManagedObjectContext& context, const FetchRequest& request)
{
    return context.executeFetchRequest(request).value_or(QList<ManagedObjectRef>());
}

// Checked off the clock, on the context's queue (objects are read only there).
bool datesAscend(StorePass& pass, const QString& keyPath)
{
    // Equal dates are accepted, and the starting value lies below any date used here. An empty
    // list counts as ascending, so the callers compare the number of objects as well.
    bool ascending = true;
    pass.context->performAndWait([&] {
        double previous = -1e300;
        for (const ManagedObjectRef& object : std::as_const(pass.objects)) {
            const double seconds = object->valueForKeyPath(keyPath).value<Date>().timeIntervalSinceReferenceDate();
            if (seconds < previous)
                ascending = false;
            previous = seconds;
        }
    });
    return ascending;
}

// Distinct transactions of the document, never the first (its to-many is the large one).
std::vector<int> pickTransactions(quint64 seed, int count)
{
    Random random(seed);
    // With n transactions this shuffles 0 to n - 2, and the loop below moves the values to 1 to n
    // - 1, which leaves out index 0. The count must not exceed n - 1; applyScale sees to that for
    // both callers.
    std::vector<int> picked = random.permutation(int(document().transactions.size()) - 1);
    picked.resize(size_t(count));
    for (int& index : picked)
        index += 1;
    return picked;
}

// ---- Insert in one save ----

void InsertOneSave(benchmark::State& state)
{
    const InsertData& data = insertData();
    // The context is declared after the store and so is released before it, and before the store's
    // folder is deleted.
    struct Prepared {
        std::unique_ptr<StoreFile> store;
        std::shared_ptr<ManagedObjectContext> context;
        qsizetype saved = 0;
    };
    timeEach(
        state,
        [] {
            // Each iteration inserts into a new file, otherwise later iterations would write to a
            // larger store than the first. The context is made before the store is moved; moving
            // the unique_ptr leaves the StoreFile where it is.
            auto store = emptyStore();
            auto context = freshContext(*store);
            return Prepared{std::move(store), std::move(context)};
        },
        [&](Prepared& prepared) { prepared.saved = insertAndSave(*prepared.context, {}, data.transactions, data.lineItems).size(); },
        [&](Prepared& prepared) { check(state, prepared.saved == qsizetype(data.transactions.size()), "not saved"); });
}

void InsertOneSave_baseline(benchmark::State& state)
{
    const InsertData& data = insertData();
    // There is nothing to verify: a failing statement or commit has already ended the program
    // inside baselineInsert.
    timeEach(
        state, [] { return std::make_unique<BaselineFile>(); },
        [&](auto& baseline) { baselineInsert(baseline->db, {}, data.transactions, data.lineItems); }, [](auto&) { });
}

// ---- All transactions sorted by their indexed date ----

// What the fetched transactions hold in memory, store and baseline, for the summary.
struct HeldMemory {
    double store = 0;
    double baseline = 0;
    qsizetype storeStatements = 0;
    void note() const
    {
        char text[160];
        // The length of the first part is where the second is appended. The test on it keeps a
        // failed snprintf, which returns a negative number, from being used as an offset.
        const int length = std::snprintf(text, sizeof text, "store ran %lld SQL statement(s)", static_cast<long long>(storeStatements));
        // The heap figures stay at zero under a sanitizer, whose allocator the heap does not see.
        if (store > 0 && length > 0)
            std::snprintf(text + length, sizeof text - size_t(length), "; objects hold %.0f MB (baseline rows %.0f MB)", store, baseline);
        orvbench::notePath("SortedFetch", text);
    }
};

HeldMemory& sortedFetchMemory()
{
    static HeldMemory held;
    return held;
}

void sortTransactionsByDate(StorePass& pass, int batchSize)
{
    FetchRequest request(QStringLiteral("Transaction"));
    request.setSortDescriptors({SortDescriptor(QStringLiteral("pDate"))});
    request.setFetchBatchSize(batchSize);
    pass.objects = fetch(*pass.context, request);
}

void SortedFetch(benchmark::State& state)
{
    Fixture& fixture = documentFixture();
    timeEach(state, [&] { return freshPass(fixture); }, [](StorePass& pass) { sortTransactionsByDate(pass, 0); }, [&](StorePass& pass) {
        // Measured first, while the pass still holds its objects and before the checks can
        // allocate anything. The largest figure of all repetitions is kept, as a pass that reuses
        // memory may show less.
        sortedFetchMemory().store = std::max(sortedFetchMemory().store, heapInUseMegabytes() - pass.heapBefore);
        // The objects are loaded: reading their dates touches memory only.
        check(state, pass.objects.size() == qsizetype(document().transactions.size()) && datesAscend(pass, QStringLiteral("pDate")),
              "wrong result");
    });
    // The number of statements is taken from one extra pass and just once; later repetitions find
    // it set and skip the recording.
    if (sortedFetchMemory().storeStatements == 0)
        sortedFetchMemory().storeStatements = qsizetype(recordStatements([&] {
                                                            StorePass pass = freshPass(fixture);
                                                            sortTransactionsByDate(pass, 0);
                                                        }).size());
    sortedFetchMemory().note();
}

void SortedFetch_baseline(benchmark::State& state)
{
    Fixture& fixture = documentFixture();
    const Statement query(fixture.baseline->db, "SELECT pk, pUniqueID, pDate, pPayee, pAmount FROM Transactions ORDER BY pDate");
    struct Rows {
        std::vector<TransactionRow> rows;
        double heapBefore = heapInUseMegabytes();
    };
    timeEach(
        state, [] { return Rows(); },
        [&](Rows& read) {
            while (sqlite3_step(*query) == SQLITE_ROW)
                read.rows.push_back(transactionRow(*query));
            // Resetting ends the read and returns the statement to its start, so that the next
            // iteration reads all rows again.
            sqlite3_reset(*query);
        },
        [&](const Rows& read) {
            sortedFetchMemory().baseline = std::max(sortedFetchMemory().baseline, heapInUseMegabytes() - read.heapBefore);
            check(state, read.rows.size() == document().transactions.size(), "wrong count");
        });
    sortedFetchMemory().note();
}

// The same order in batches of 100: the store reads the keys, then the first batch's rows.
constexpr int kBatchSize = 100;

// A paged result makes objects only for the batches asked for; the pass reads the first one.
struct PagedPass {
    StorePass pass;
    std::optional<BatchedFetchResult> result;
};

void PagedSortedFetch(benchmark::State& state)
{
    Fixture& fixture = documentFixture();
    const auto run = [](PagedPass& paged) {
        FetchRequest request(QStringLiteral("Transaction"));
        request.setSortDescriptors({SortDescriptor(QStringLiteral("pDate"))});
        request.setFetchBatchSize(kBatchSize);
        paged.result = paged.pass.context->executeBatchedFetchRequest(request);
        if (!paged.result)
            return;
        paged.pass.context->performAndWait([&] {
            // Reads one attribute of each object in the first batch, so the batch really has to be
            // loaded. Adding up the lengths uses what was read: a full batch of 100 ids with 36
            // characters each gives 3600, and the check asks for more than zero.
            for (qsizetype i = 0; i < std::min<qsizetype>(kBatchSize, paged.result->size()); ++i)
                paged.pass.count += paged.result->objectAt(i)->valueForKey(QStringLiteral("pUniqueID")).toString().size();
        });
    };
    timeEach(state, [&] { return PagedPass{freshPass(fixture), {}}; }, run, [&](PagedPass& paged) {
        check(state, paged.result && paged.result->size() == qsizetype(document().transactions.size()) && paged.pass.count > 0,
              "wrong result");
    });
    noteStatementCount("PagedSortedFetch", [&] {
        PagedPass paged{freshPass(fixture), {}};
        run(paged);
    });
}

void PagedSortedFetch_baseline(benchmark::State& state)
{
    Fixture& fixture = documentFixture();
    const Statement keys(fixture.baseline->db, "SELECT pk FROM Transactions ORDER BY pDate");
    // The list begins with one placeholder and the loop adds 99, so the statement takes exactly
    // 100 keys. applyScale keeps the document at 100 transactions or more, so the first batch is
    // full even at the smallest scale.
    std::string batchSql = "SELECT pk, pUniqueID, pDate, pPayee, pAmount FROM Transactions WHERE pk IN (?";
    for (int i = 1; i < kBatchSize; ++i)
        batchSql += ",?";
    const Statement batch(fixture.baseline->db, (batchSql + ")").c_str());
    struct Read {
        std::vector<qint64> keys;
        std::vector<TransactionRow> firstBatch;
    };
    timeEach(
        state, [] { return Read(); },
        [&](Read& read) {
            while (sqlite3_step(*keys) == SQLITE_ROW)
                read.keys.push_back(sqlite3_column_int64(*keys, 0));
            sqlite3_reset(*keys);
            for (int i = 0; i < kBatchSize && i < int(read.keys.size()); ++i)
                sqlite3_bind_int64(*batch, i + 1, read.keys[size_t(i)]);
            // SQLite promises no order for an IN list, so these rows are not necessarily in date
            // order; the check counts them and compares nothing else.
            while (sqlite3_step(*batch) == SQLITE_ROW)
                read.firstBatch.push_back(transactionRow(*batch));
            sqlite3_reset(*batch);
        },
        [&](const Read& read) {
            check(state, read.keys.size() == document().transactions.size() && read.firstBatch.size() == size_t(kBatchSize),
                  "wrong result");
        });
}

// ---- One transaction by its unique id, many times ----

const QStringList& lookupIDs()
{
    static const QStringList ids = [] {
        // The ids are distinct and in random order, so the lookups jump about in the index. Store
        // and baseline ask for the same ids in the same order.
        QStringList made;
        for (int index : pickTransactions(0x5EED0004, sizes().lookups))
            made.append(document().transactions[size_t(index)].uniqueID);
        return made;
    }();
    return ids;
}

void FetchByUniqueID(benchmark::State& state)
{
    Fixture& fixture = documentFixture();
    // App code runs on its context's queue: one perform around the loop, as a caller would.
    const auto run = [](StorePass& pass) {
        pass.context->performAndWait([&] {
            // Building the request and parsing the predicate are repeated for each id and belong
            // to the measured cost. The objects are gathered in the pass, which keeps them alive
            // until the clock has stopped.
            for (const QString& id : lookupIDs()) {
                FetchRequest request(QStringLiteral("Transaction"));
                request.setPredicate(Predicate::predicateWithFormat(QStringLiteral("pUniqueID == %@"), {id}));
                request.setFetchLimit(1);
                pass.objects += fetch(*pass.context, request);
            }
        });
    };
    timeEach(state, [&] { return freshPass(fixture); }, run,
             [&](StorePass& pass) { check(state, pass.objects.size() == lookupIDs().size(), "a lookup failed"); });
    noteStatementCount("FetchByUniqueID", [&] {
        StorePass pass = freshPass(fixture);
        run(pass);
    });
}

void FetchByUniqueID_baseline(benchmark::State& state)
{
    Fixture& fixture = documentFixture();
    const Statement query(fixture.baseline->db, "SELECT pk, pUniqueID, pDate, pPayee, pAmount FROM Transactions WHERE pUniqueID = ?");
    timeEach(
        state, [] { return std::vector<TransactionRow>(); },
        [&](std::vector<TransactionRow>& rows) {
            for (const QString& id : lookupIDs()) {
                bindText(*query, 1, id);
                // A single step is enough, as the ids are unique. The reset afterwards is required
                // even so: the statement is still active after returning a row, and binding the
                // next id to it would fail.
                if (sqlite3_step(*query) == SQLITE_ROW)
                    rows.push_back(transactionRow(*query));
                sqlite3_reset(*query);
            }
        },
        [&](const std::vector<TransactionRow>& rows) { check(state, rows.size() == size_t(lookupIDs().size()), "a lookup failed"); });
}

// ---- Firing to-many faults: many small ones, one large one ----

// The transactions' objects, still faults, in a fresh context (made off the clock).
StorePass faultsOf(const Fixture& fixture, const std::vector<int>& transactions)
{
    StorePass pass = freshPass(fixture);
    pass.context->performAndWait([&] {
        for (int index : transactions)
            pass.objects.append(pass.context->objectWithID(fixture.store->transactionIDs[size_t(index)]));
    });
    return pass;
}

void fireLineItems(StorePass& pass)
{
    pass.context->performAndWait([&] {
        // as_const keeps the loop from detaching the shared list, which would copy it inside the
        // timed part.
        for (const ManagedObjectRef& transaction : std::as_const(pass.objects)) {
            // The members are kept in the pass and counted from there, so a relationship that
            // comes back short shows up in the check.
            pass.held.append(transaction->objectsForKey(QStringLiteral("pLineItems")));
            pass.count += pass.held.last().size();
        }
    });
}

void runToManyFaults(benchmark::State& state, const std::vector<int>& transactions, qsizetype expected, const std::string& name)
{
    Fixture& fixture = documentFixture();
    timeEach(state, [&] { return faultsOf(fixture, transactions); }, fireLineItems,
             [&](StorePass& pass) { check(state, pass.count == expected, "wrong number of line items"); });
    // The recorded pass makes its own faults, because those of the timed passes have already been
    // fired and released.
    noteStatementCount(name, [&] {
        StorePass pass = faultsOf(fixture, transactions);
        fireLineItems(pass);
    });
}

// The baseline reads the keys of each transaction's line items, as the to-many holds ids.
void runToManyBaseline(benchmark::State& state, const std::vector<int>& transactions, size_t expected)
{
    Fixture& fixture = documentFixture();
    const Statement query(fixture.baseline->db, "SELECT pk FROM LineItems WHERE pTransaction = ?");
    timeEach(
        state, [] { return std::vector<std::vector<qint64>>(); },
        [&](std::vector<std::vector<qint64>>& sets) {
            for (int index : transactions) {
                sqlite3_bind_int64(*query, 1, index + 1); // keys follow the insertion order
                // One vector per owner, as the store gives one list per relationship. The
                // reference stays valid while the rows are read because nothing is added to `sets`
                // in the meantime.
                std::vector<qint64>& keys = sets.emplace_back();
                while (sqlite3_step(*query) == SQLITE_ROW)
                    keys.push_back(sqlite3_column_int64(*query, 0));
                sqlite3_reset(*query);
            }
        },
        [&](const std::vector<std::vector<qint64>>& sets) {
            size_t count = 0;
            for (const auto& keys : sets)
                count += keys.size();
            check(state, count == expected, "wrong number of line items");
        });
}

const std::vector<int>& smallToManyOwners()
{
    // Shared by store and baseline, with and without values, so the four benchmarks read the same
    // relationships. The first transaction is not among them, so each owner has exactly two line
    // items and the expected count is twice the number of owners.
    static const std::vector<int> owners = pickTransactions(0x5EED0005, sizes().smallToManyFaults);
    return owners;
}

void SmallToManyFaults(benchmark::State& state)
{
    runToManyFaults(state, smallToManyOwners(), qsizetype(smallToManyOwners().size()) * 2, "SmallToManyFaults");
}

void SmallToManyFaults_baseline(benchmark::State& state)
{
    runToManyBaseline(state, smallToManyOwners(), smallToManyOwners().size() * 2);
}

void LargeToManyFault(benchmark::State& state) { runToManyFaults(state, {0}, sizes().bigToMany, "LargeToManyFault"); }

void LargeToManyFault_baseline(benchmark::State& state) { runToManyBaseline(state, {0}, size_t(sizes().bigToMany)); }

// ---- The same, reading four columns of every member right after the relationship ----

// As a register row or a split list does: the members' amount, memo, account and transaction.
void fireLineItemsWithValues(StorePass& pass)
{
    pass.context->performAndWait([&] {
        for (const ManagedObjectRef& transaction : std::as_const(pass.objects)) {
            pass.held.append(transaction->objectsForKey(QStringLiteral("pLineItems")));
            for (const ManagedObjectRef& item : std::as_const(pass.held.last())) {
                const QVariant amount = item->valueForKey(QStringLiteral("pAmount"));
                const QVariant memo = item->valueForKey(QStringLiteral("pMemo"));
                const QVariant account = item->valueForKey(QStringLiteral("pAccount"));
                const ManagedObjectRef owner = item->objectForKey(QStringLiteral("pTransaction"));
                // A member counts if all three attributes have a value and the relationship leads
                // back to the transaction it was reached from. A wrong value type or owner lowers
                // the count, and the check then fails. The comparison also uses the values that
                // were read.
                if (amount.isValid() && memo.isValid() && account.isValid() && owner == transaction)
                    ++pass.count;
            }
        }
    });
}

void runToManyFaultsWithValues(benchmark::State& state, const std::vector<int>& transactions, qsizetype expected, const std::string& name)
{
    Fixture& fixture = documentFixture();
    timeEach(state, [&] { return faultsOf(fixture, transactions); }, fireLineItemsWithValues,
             [&](StorePass& pass) { check(state, pass.count == expected, "wrong line items"); });
    noteStatementCount(name, [&] {
        StorePass pass = faultsOf(fixture, transactions);
        fireLineItemsWithValues(pass);
    });
}

// The baseline reads the same columns of each transaction's line items in one statement.
void runToManyWithValuesBaseline(benchmark::State& state, const std::vector<int>& transactions, size_t expected)
{
    Fixture& fixture = documentFixture();
    const Statement query(fixture.baseline->db, "SELECT pk, pTransaction, pAmount, pMemo, pAccount FROM LineItems WHERE pTransaction = ?");
    timeEach(
        state, [] { return std::vector<LineItemRow>(); },
        [&](std::vector<LineItemRow>& rows) {
            // All owners' rows go into one vector; the check compares the total, 2000 for 1000
            // small owners or 5000 for the large one at the default sizes.
            for (int index : transactions) {
                sqlite3_bind_int64(*query, 1, index + 1); // keys follow the insertion order
                while (sqlite3_step(*query) == SQLITE_ROW)
                    rows.push_back(lineItemRow(*query));
                sqlite3_reset(*query);
            }
        },
        [&](const std::vector<LineItemRow>& rows) { check(state, rows.size() == expected, "wrong line items"); });
}

void SmallToManyFaultsWithValues(benchmark::State& state)
{
    runToManyFaultsWithValues(state, smallToManyOwners(), qsizetype(smallToManyOwners().size()) * 2, "SmallToManyFaultsWithValues");
}

void SmallToManyFaultsWithValues_baseline(benchmark::State& state)
{
    runToManyWithValuesBaseline(state, smallToManyOwners(), smallToManyOwners().size() * 2);
}

void LargeToManyFaultWithValues(benchmark::State& state)
{
    runToManyFaultsWithValues(state, {0}, sizes().bigToMany, "LargeToManyFaultWithValues");
}

void LargeToManyFaultWithValues_baseline(benchmark::State& state) { runToManyWithValuesBaseline(state, {0}, size_t(sizes().bigToMany)); }

// ---- An account register sorted by the transactions' dates ----

int registerRows() { return sizes().documentTransactions / sizes().bankAccounts; }

void AccountRegister(benchmark::State& state)
{
    Fixture& fixture = documentFixture();
    const auto run = [](StorePass& pass) {
        FetchRequest request(QStringLiteral("LineItem"));
        request.setPredicate(Predicate::predicateWithFormat(QStringLiteral("pAccount == %@"), {bankAccount(0)}));
        // The sort key belongs to the transaction, not to the line item, so the store has to reach
        // across the to-one relationship. The baseline does this with a join.
        request.setSortDescriptors({SortDescriptor(QStringLiteral("pTransaction.pDate"))});
        pass.objects = fetch(*pass.context, request);
    };
    timeEach(state, [&] { return freshPass(fixture); }, run, [&](StorePass& pass) {
        // BANK-0 is on one line item of every fifth transaction, so the default document gives
        // 20,000 rows. The dates are read through the relationship, which is done off the clock.
        check(state, pass.objects.size() == registerRows() && datesAscend(pass, QStringLiteral("pTransaction.pDate")),
              "wrong register");
    });
    noteStatementCount("AccountRegister", [&] {
        StorePass pass = freshPass(fixture);
        run(pass);
    });
}

void AccountRegister_baseline(benchmark::State& state)
{
    Fixture& fixture = documentFixture();
    const Statement query(fixture.baseline->db,
                          "SELECT l.pk, l.pTransaction, l.pAmount, l.pMemo, l.pAccount FROM LineItems l"
                          " JOIN Transactions t ON t.pk = l.pTransaction WHERE l.pAccount = ? ORDER BY t.pDate");
    timeEach(
        state, [] { return std::vector<LineItemRow>(); },
        [&](std::vector<LineItemRow>& rows) {
            bindText(*query, 1, bankAccount(0));
            while (sqlite3_step(*query) == SQLITE_ROW)
                rows.push_back(lineItemRow(*query));
            sqlite3_reset(*query);
        },
        [&](const std::vector<LineItemRow>& rows) { check(state, rows.size() == size_t(registerRows()), "wrong register"); });
}

// ---- A date range on the indexed date: a few rows of many ----

// Disjoint windows of `rangeRows` hours; the ledger has one transaction in every hour.
struct DateWindow {
    Date from;
    Date to;
};

const std::vector<DateWindow>& dateWindows()
{
    static const std::vector<DateWindow> windows = [] {
        // At most 100 windows, spread evenly over the ledger. The default 20000 transactions give
        // 100 windows that start 200 hours apart and cover 50 hours each; the smallest ledger of
        // 1000 gives 20 that touch but do not overlap. The stride is at least rangeRows, so the
        // last window also ends within the ledger and each one holds exactly rangeRows
        // transactions.
        const int count = std::min(100, sizes().rangeTransactions / sizes().rangeRows);
        const int stride = sizes().rangeTransactions / count;
        std::vector<DateWindow> made;
        for (int i = 0; i < count; ++i) {
            const Date from = kFirstDate.addingTimeInterval(double(i) * stride * kHour);
            made.push_back({from, from.addingTimeInterval(sizes().rangeRows * kHour)});
        }
        return made;
    }();
    return windows;
}

// Used for the timed baseline query and for its plan, so the plan printed is that of the statement
// measured. The limits match the predicate in fetchDateWindows.
const char* const kDateRangeSql = "SELECT pk, pUniqueID, pDate, pPayee, pAmount FROM Transactions WHERE pDate >= ? AND pDate < ?";

void fetchDateWindows(StorePass& pass, const std::vector<DateWindow>& windows)
{
    pass.context->performAndWait([&] {
        for (const DateWindow& window : windows) {
            FetchRequest request(QStringLiteral("Transaction"));
            request.setPredicate(Predicate::predicateWithFormat(QStringLiteral("pDate >= %@ AND pDate < %@"),
                                                                {QVariant::fromValue(window.from), QVariant::fromValue(window.to)}));
            pass.objects += fetch(*pass.context, request);
        }
    });
}

void DateRangeFetch(benchmark::State& state)
{
    Fixture& fixture = ledgerFixture();
    const std::vector<DateWindow>& windows = dateWindows();
    // Passing the number of windows as the units makes the result the time of one fetch, as the
    // path's title says.
    timeEach(
        state, [&] { return freshPass(fixture); }, [&](StorePass& pass) { fetchDateWindows(pass, windows); },
        [&](StorePass& pass) { check(state, pass.objects.size() == qsizetype(windows.size()) * sizes().rangeRows, "wrong rows"); },
        int(windows.size()));
    static bool planned = false;
    if (!planned) {
        planned = true;
        StorePass pass = freshPass(fixture);
        const auto statements = recordStatements([&] { fetchDateWindows(pass, {windows.front()}); });
        // One window is enough to see the statement. The store may run others around it, so the
        // first one that mentions pDate is taken as the search, and its plan is shown next to the
        // baseline's.
        const auto search = std::find_if(statements.begin(), statements.end(),
                                         [](const std::string& sql) { return sql.find("pDate") != std::string::npos; });
        if (search == statements.end())
            orvbench::notePath("DateRangeFetch", "no store statement seen");
        else
            orvbench::notePath("DateRangeFetch", "store plan: " + queryPlan(fixture.store->path(), *search),
                               "store SQL " + *search + "\n  baseline plan: " + queryPlan(fixture.baseline->path(), kDateRangeSql));
    }
}

void DateRangeFetch_baseline(benchmark::State& state)
{
    Fixture& fixture = ledgerFixture();
    const std::vector<DateWindow>& windows = dateWindows();
    const Statement query(fixture.baseline->db, kDateRangeSql);
    timeEach(
        state, [] { return std::vector<TransactionRow>(); },
        [&](std::vector<TransactionRow>& rows) {
            for (const DateWindow& window : windows) {
                sqlite3_bind_double(*query, 1, window.from.timeIntervalSinceReferenceDate());
                sqlite3_bind_double(*query, 2, window.to.timeIntervalSinceReferenceDate());
                while (sqlite3_step(*query) == SQLITE_ROW)
                    rows.push_back(transactionRow(*query));
                sqlite3_reset(*query);
            }
        },
        [&](const std::vector<TransactionRow>& rows) { check(state, rows.size() == windows.size() * size_t(sizes().rangeRows), "wrong rows"); },
        int(windows.size()));
}

// ---- A register's shapes: one wide table and its two-member to-many ----
//
// What a register and a report ask of the store: records of nine columns (an indexed unique id
// among them) looked up one at a time by that id, and the two parts of many records read with
// every part's values. Both files are in WAL (the store is from its first write), and the
// baseline reads the same columns into the same value types with statements prepared once.

const char* const kWideModel = R"({"entities": [
  {"name": "Record", "attributes": [
     {"name": "pUniqueID", "type": "string", "indexed": true}, {"name": "pDate", "type": "date"},
     {"name": "pPayee", "type": "string"}, {"name": "pAmount", "type": "decimal"}, {"name": "pMemo", "type": "string"},
     {"name": "pNumber", "type": "integer64"}, {"name": "pCleared", "type": "boolean"}, {"name": "pRate", "type": "double"},
     {"name": "pCheck", "type": "string"}],
   "relationships": [{"name": "pParts", "destination": "Part", "toMany": true, "inverse": "pRecord", "deleteRule": "cascade"}]},
  {"name": "Part", "attributes": [
     {"name": "pAmount", "type": "decimal"}, {"name": "pMemo", "type": "string"}, {"name": "pAccount", "type": "string"},
     {"name": "pCleared", "type": "boolean"}],
   "relationships": [{"name": "pRecord", "destination": "Record", "inverse": "pParts"}]}
]})";

const char* const kWideBaselineSchema =
    "CREATE TABLE Records (pk INTEGER PRIMARY KEY, pUniqueID TEXT, pDate REAL, pPayee TEXT, pAmount TEXT, pMemo TEXT,"
    " pNumber INTEGER, pCleared INTEGER, pRate REAL, pCheck TEXT);"
    "CREATE INDEX Records_pUniqueID ON Records (pUniqueID);"
    "CREATE TABLE Parts (pk INTEGER PRIMARY KEY, pRecord INTEGER, pAmount TEXT, pMemo TEXT, pAccount TEXT, pCleared INTEGER);"
    "CREATE INDEX Parts_pRecord ON Parts (pRecord);";

struct RecordData {
    QString uniqueID;
    Date date;
    QString payee;
    Decimal amount;
    QString memo;
    qint64 number;
    bool cleared;
    double rate;
    QString check;
};

struct WideData {
    std::vector<RecordData> records;
    std::vector<LineItemData> parts; // `transaction`: the index of the record
};

const WideData& wideData()
{
    static const WideData data = [] {
        Random random(0x5EED0006);
        WideData made;
        const int count = sizes().documentTransactions;
        made.records.reserve(size_t(count));
        // The fields are drawn in the order of the braces. Unlike the transactions, records take a
        // random hour each, so two may share a date; the wide paths search by id and by
        // relationship, not by date.
        for (int i = 0; i < count; ++i)
            made.records.push_back({uniqueIDFrom(random), kFirstDate.addingTimeInterval(random.below(count) * kHour),
                                    QStringLiteral("Payee %1").arg(random.below(500)), centsFrom(random),
                                    QStringLiteral("Memo %1").arg(random.below(100000)), qint64(random.below(1000000)),
                                    random.below(2) == 1, random.below(10000) / 100.0, QStringLiteral("%1").arg(random.below(9999))});
        // Two parts for every record without exception, so the expected number of parts is twice
        // the number of owners. LineItemData has no cleared flag; both fill functions work it out
        // from the index of the record.
        for (int i = 0; i < count; ++i)
            for (int part = 0; part < 2; ++part)
                made.parts.push_back({i, centsFrom(random), QStringLiteral("Part %1").arg(random.below(1000)),
                                      part == 0 ? bankAccount(i % sizes().bankAccounts) : QStringLiteral("CATEGORY-%1").arg(random.below(40))});
        return made;
    }();
    return data;
}

struct WideRow {
    qint64 key;
    QString uniqueID;
    Date date;
    QString payee;
    Decimal amount;
    QString memo;
    qint64 number;
    bool cleared;
    double rate;
    QString check;
};

struct PartRow {
    qint64 key;
    qint64 record;
    Decimal amount;
    QString memo;
    QString account;
    bool cleared;
};

// Columns 0-9 of a statement selecting pk and then the nine attributes in the order of the Records
// table. The values are placed by position, so the SELECT, this function and WideRow must be
// changed together.
WideRow wideRow(sqlite3_stmt* statement)
{
    return {sqlite3_column_int64(statement, 0), textColumn(statement, 1), Date(sqlite3_column_double(statement, 2)),
            textColumn(statement, 3), decimalColumn(statement, 4), textColumn(statement, 5), sqlite3_column_int64(statement, 6),
            sqlite3_column_int(statement, 7) != 0, sqlite3_column_double(statement, 8), textColumn(statement, 9)};
}

// Columns 0-5 of a statement selecting pk, pRecord, pAmount, pMemo, pAccount, pCleared.
PartRow partRow(sqlite3_stmt* statement)
{
    return {sqlite3_column_int64(statement, 0), sqlite3_column_int64(statement, 1), decimalColumn(statement, 2),
            textColumn(statement, 3), textColumn(statement, 4), sqlite3_column_int(statement, 5) != 0};
}

ManagedObjectModelRef wideModel()
{
    static const ManagedObjectModelRef m = ManagedObjectModel::fromJson(kWideModel);
    return m;
}

std::unique_ptr<StoreFile> filledWideStore(const WideData& data)
{
    auto store = emptyStore(wideModel());
    const auto context = freshContext(*store);
    bool saved = false;
    Error error;
    context->performAndWait([&] {
        // Parts find their record by its index in this list, so all records are inserted first.
        // The list ends with the block, when the ids have been copied.
        QList<ManagedObjectRef> records;
        records.reserve(qsizetype(data.records.size()));
        for (const RecordData& record : data.records) {
            const ManagedObjectRef object = context->insertNewObject(QStringLiteral("Record"));
            object->setValueForKey(record.uniqueID, QStringLiteral("pUniqueID"));
            object->setValueForKey(QVariant::fromValue(record.date), QStringLiteral("pDate"));
            object->setValueForKey(record.payee, QStringLiteral("pPayee"));
            object->setValueForKey(QVariant::fromValue(record.amount), QStringLiteral("pAmount"));
            object->setValueForKey(record.memo, QStringLiteral("pMemo"));
            object->setValueForKey(record.number, QStringLiteral("pNumber"));
            object->setValueForKey(record.cleared, QStringLiteral("pCleared"));
            object->setValueForKey(record.rate, QStringLiteral("pRate"));
            object->setValueForKey(record.check, QStringLiteral("pCheck"));
            records.append(object);
        }
        for (const LineItemData& part : data.parts) {
            const ManagedObjectRef object = context->insertNewObject(QStringLiteral("Part"));
            object->setValueForKey(QVariant::fromValue(part.amount), QStringLiteral("pAmount"));
            object->setValueForKey(part.memo, QStringLiteral("pMemo"));
            object->setValueForKey(part.account, QStringLiteral("pAccount"));
            // The flag is true for the parts of records 0, 3, 6 and so on. filledWideBaseline
            // applies the same rule, and the two must agree for the files to hold the same rows.
            object->setValueForKey(part.transaction % 3 == 0, QStringLiteral("pCleared"));
            requireSuccess(object->setObjectForKey(records[part.transaction], QStringLiteral("pRecord")), "setObjectForKey");
        }
        saved = context->save(&error);
        for (const ManagedObjectRef& record : std::as_const(records))
            store->transactionIDs.push_back(record->objectID());
    });
    if (!saved) {
        std::fprintf(stderr, "The store could not save: %s\n", qPrintable(error.debugDescription()));
        std::exit(1);
    }
    return store;
}

std::unique_ptr<BaselineFile> filledWideBaseline(const WideData& data)
{
    auto baseline = std::make_unique<BaselineFile>(kWideBaselineSchema);
    sqlite3* db = baseline->db;
    // Both settings come before BEGIN, because SQLite does not change them inside a transaction.
    // WAL is remembered in the file, while the synchronous setting belongs to this connection, the
    // one the timed queries use.
    execute(db, "PRAGMA journal_mode=WAL");
    execute(db, "PRAGMA synchronous=NORMAL");
    execute(db, "BEGIN IMMEDIATE");
    {
        const Statement record(db, "INSERT INTO Records (pUniqueID, pDate, pPayee, pAmount, pMemo, pNumber, pCleared, pRate, pCheck)"
                                   " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // Within the loop `data` is the row and hides the parameter of the same name; the range
        // itself is still looked up outside and means the parameter.
        for (const RecordData& data : data.records) {
            bindText(*record, 1, data.uniqueID);
            sqlite3_bind_double(*record, 2, data.date.timeIntervalSinceReferenceDate());
            bindText(*record, 3, data.payee);
            bindText(*record, 4, data.amount.toString());
            bindText(*record, 5, data.memo);
            sqlite3_bind_int64(*record, 6, data.number);
            sqlite3_bind_int(*record, 7, data.cleared ? 1 : 0);
            sqlite3_bind_double(*record, 8, data.rate);
            bindText(*record, 9, data.check);
            stepDone(*record);
        }
        const Statement part(db, "INSERT INTO Parts (pRecord, pAmount, pMemo, pAccount, pCleared) VALUES (?, ?, ?, ?, ?)");
        for (const LineItemData& data : data.parts) {
            sqlite3_bind_int64(*part, 1, data.transaction + 1); // keys follow the insertion order
            bindText(*part, 2, data.amount.toString());
            bindText(*part, 3, data.memo);
            bindText(*part, 4, data.account);
            sqlite3_bind_int(*part, 5, data.transaction % 3 == 0 ? 1 : 0);
            stepDone(*part);
        }
    }
    execute(db, "COMMIT");
    return baseline;
}

Fixture& wideFixture()
{
    // The same steps as makeFixture, with the wide model and its own pairs of tables for the index
    // comparison.
    static Fixture fixture = [] {
        Fixture made{filledWideStore(wideData()), filledWideBaseline(wideData())};
        const std::pair<const char*, const char*> pairs[] = {{"E_Record", "Records"}, {"E_Part", "Parts"}};
        requireSameIndexes(*made.store, *made.baseline, pairs);
        return made;
    }();
    return fixture;
}

std::vector<int> pickRecords(quint64 seed, int count)
{
    Random random(seed);
    // Any record can be picked, the first included, since no record has an unusually large
    // to-many. The count must not exceed the number of records; the limits in applyScale are below
    // it.
    std::vector<int> picked = random.permutation(int(wideData().records.size()));
    picked.resize(size_t(count));
    return picked;
}

const QStringList& wideLookupIDs()
{
    static const QStringList ids = [] {
        QStringList made;
        for (int index : pickRecords(0x5EED0007, sizes().lookups))
            made.append(wideData().records[size_t(index)].uniqueID);
        return made;
    }();
    return ids;
}

void WideFetchByUniqueID(benchmark::State& state)
{
    Fixture& fixture = wideFixture();
    const auto run = [](StorePass& pass) {
        pass.context->performAndWait([&] {
            for (const QString& id : wideLookupIDs()) {
                FetchRequest request(QStringLiteral("Record"));
                request.setPredicate(Predicate::predicateWithFormat(QStringLiteral("pUniqueID == %@"), {id}));
                request.setFetchLimit(1);
                pass.objects += fetch(*pass.context, request);
            }
        });
    };
    timeEach(state, [&] { return freshPass(fixture); }, run,
             [&](StorePass& pass) { check(state, pass.objects.size() == wideLookupIDs().size(), "a lookup failed"); });
    noteStatementCount("WideFetchByUniqueID", [&] {
        StorePass pass = freshPass(fixture);
        run(pass);
    });
}

void WideFetchByUniqueID_baseline(benchmark::State& state)
{
    Fixture& fixture = wideFixture();
    const Statement query(fixture.baseline->db, "SELECT pk, pUniqueID, pDate, pPayee, pAmount, pMemo, pNumber, pCleared, pRate, pCheck"
                                                " FROM Records WHERE pUniqueID = ?");
    timeEach(
        state, [] { return std::vector<WideRow>(); },
        [&](std::vector<WideRow>& rows) {
            for (const QString& id : wideLookupIDs()) {
                bindText(*query, 1, id);
                if (sqlite3_step(*query) == SQLITE_ROW)
                    rows.push_back(wideRow(*query));
                sqlite3_reset(*query);
            }
        },
        [&](const std::vector<WideRow>& rows) { check(state, rows.size() == size_t(wideLookupIDs().size()), "a lookup failed"); });
}

const std::vector<int>& partOwners()
{
    static const std::vector<int> owners = pickRecords(0x5EED0008, sizes().smallToManyFaults);
    return owners;
}

// Every part's values read right after the relationship, as a register row does.
void firePartsWithValues(StorePass& pass)
{
    pass.context->performAndWait([&] {
        for (const ManagedObjectRef& record : std::as_const(pass.objects)) {
            pass.held.append(record->objectsForKey(QStringLiteral("pParts")));
            for (const ManagedObjectRef& part : std::as_const(pass.held.last())) {
                const QVariant amount = part->valueForKey(QStringLiteral("pAmount"));
                const QVariant memo = part->valueForKey(QStringLiteral("pMemo"));
                const QVariant account = part->valueForKey(QStringLiteral("pAccount"));
                const QVariant cleared = part->valueForKey(QStringLiteral("pCleared"));
                const ManagedObjectRef owner = part->objectForKey(QStringLiteral("pRecord"));
                // Counts a part only if all four attributes have a value and it leads back to its
                // own record, so the check covers the values as well as the number of parts.
                if (amount.isValid() && memo.isValid() && account.isValid() && cleared.isValid() && owner == record)
                    ++pass.count;
            }
        }
    });
}

void WideToManyFaultsWithValues(benchmark::State& state)
{
    Fixture& fixture = wideFixture();
    const qsizetype expected = qsizetype(partOwners().size()) * 2;
    timeEach(state, [&] { return faultsOf(fixture, partOwners()); }, firePartsWithValues,
             [&](StorePass& pass) { check(state, pass.count == expected, "wrong parts"); });
    noteStatementCount("WideToManyFaultsWithValues", [&] {
        StorePass pass = faultsOf(fixture, partOwners());
        firePartsWithValues(pass);
    });
}

void WideToManyFaultsWithValues_baseline(benchmark::State& state)
{
    Fixture& fixture = wideFixture();
    const Statement query(fixture.baseline->db, "SELECT pk, pRecord, pAmount, pMemo, pAccount, pCleared FROM Parts WHERE pRecord = ?");
    const size_t expected = partOwners().size() * 2;
    timeEach(
        state, [] { return std::vector<PartRow>(); },
        [&](std::vector<PartRow>& rows) {
            for (int index : partOwners()) {
                sqlite3_bind_int64(*query, 1, index + 1); // keys follow the insertion order
                while (sqlite3_step(*query) == SQLITE_ROW)
                    rows.push_back(partRow(*query));
                sqlite3_reset(*query);
            }
        },
        [&](const std::vector<PartRow>& rows) { check(state, rows.size() == expected, "wrong parts"); });
}

// ---- Registration ----

void registerPair(const std::string& name, void (*measured)(benchmark::State&), void (*baseline)(benchmark::State&),
                  const QString& path, double target, int iterations, int repetitions)
{
    const auto configure = [&](benchmark::internal::Benchmark* benchmark) {
        // timeEach reports its own times, and UseManualTime makes the framework use them; without
        // it set-up and release would be counted too. The number of iterations is fixed, as the
        // framework would otherwise choose it separately for store and baseline. The median is
        // taken over the repetitions.
        benchmark->UseManualTime()->Iterations(iterations)->Repetitions(repetitions)->DisplayAggregatesOnly(true)->Unit(benchmark::kMillisecond);
    };
    // The baseline first: it is the cheaper one to run while the fixture is built on first use.
    configure(benchmark::RegisterBenchmark((name + "_baseline").c_str(), baseline));
    configure(benchmark::RegisterBenchmark(name.c_str(), measured));
    orvbench::describePath(name, path.toStdString(), target);
}

// The titles contain the scaled sizes, so this must follow applyScale. The last three arguments of
// each call are the target ratio, the iterations per repetition and the repetitions; short paths,
// such as a single large to-many, get more iterations.
void registerPaths()
{
    const Sizes& s = sizes();
    const int transactions = s.insertedObjects / 4;
    registerPair("InsertOneSave", InsertOneSave, InsertOneSave_baseline,
                 QStringLiteral("insert %1 objects in one save (%2 transactions, 3 line items each)")
                     .arg(thousands(s.insertedObjects), thousands(transactions)),
                 2.0, 1, 5);
    registerPair("SortedFetch", SortedFetch, SortedFetch_baseline,
                 QStringLiteral("fetch %1 transactions sorted by indexed date").arg(thousands(s.documentTransactions)), 2.0, 1, 5);
    registerPair("PagedSortedFetch", PagedSortedFetch, PagedSortedFetch_baseline,
                 QStringLiteral("the same in batches of %1, reading the first batch").arg(kBatchSize), 3.0, 1, 5);
    registerPair("FetchByUniqueID", FetchByUniqueID, FetchByUniqueID_baseline,
                 QStringLiteral("fetch one object by unique id, %1 lookups").arg(thousands(s.lookups)), 1.5, 1, 5);
    registerPair("SmallToManyFaults", SmallToManyFaults, SmallToManyFaults_baseline,
                 QStringLiteral("fault a to-many of 2 objects, %1 times").arg(thousands(s.smallToManyFaults)), 2.0, 3, 5);
    registerPair("LargeToManyFault", LargeToManyFault, LargeToManyFault_baseline,
                 QStringLiteral("fault a to-many of %1 objects").arg(thousands(s.bigToMany)), 2.0, 10, 5);
    registerPair("SmallToManyFaultsWithValues", SmallToManyFaultsWithValues, SmallToManyFaultsWithValues_baseline,
                 QStringLiteral("fault a to-many of 2 objects, %1 times, reading four columns of every member").arg(thousands(s.smallToManyFaults)), 2.0, 3, 5);
    registerPair("LargeToManyFaultWithValues", LargeToManyFaultWithValues, LargeToManyFaultWithValues_baseline,
                 QStringLiteral("fault a to-many of %1 objects, reading four columns of every member").arg(thousands(s.bigToMany)), 2.0, 10, 5);
    registerPair("AccountRegister", AccountRegister, AccountRegister_baseline,
                 QStringLiteral("%1-row register sorted by pTransaction.pDate, %2-transaction document")
                     .arg(thousands(registerRows()), thousands(s.documentTransactions)),
                 2.0, 1, 5);
    registerPair("DateRangeFetch", DateRangeFetch, DateRangeFetch_baseline,
                 QStringLiteral("date-range fetch on indexed date, %1 of %2 rows (per fetch)")
                     .arg(thousands(s.rangeRows), thousands(s.rangeTransactions)),
                 0, 5, 5);
    registerPair("WideFetchByUniqueID", WideFetchByUniqueID, WideFetchByUniqueID_baseline,
                 QStringLiteral("fetch one of %1 nine-column records by its unique id (limit 1), %2 lookups, WAL on both")
                     .arg(thousands(s.documentTransactions), thousands(s.lookups)),
                 1.5, 1, 5);
    registerPair("WideToManyFaultsWithValues", WideToManyFaultsWithValues, WideToManyFaultsWithValues_baseline,
                 QStringLiteral("fault a record's to-many of 2 parts, %1 times, reading every part's values, WAL on both")
                     .arg(thousands(s.smallToManyFaults)),
                 2.0, 3, 5);
}

// The scale comes from --scale=<factor> or ORV_BENCH_SCALE; the flag is taken out of argv.
double takeScale(std::vector<char*>& arguments)
{
    double scale = 1.0;
    // Read first, so that the flag, handled below, takes precedence. Text that is not a number
    // becomes 0, which main then refuses.
    if (const char* environment = std::getenv("ORV_BENCH_SCALE"))
        scale = std::atof(environment);
    const std::string flag = "--scale=";
    for (auto it = arguments.begin(); it != arguments.end();) {
        if (std::strncmp(*it, flag.c_str(), flag.size()) == 0) {
            scale = std::atof(*it + flag.size());
            // erase returns the position of the next argument, so the iterator moves on only when
            // nothing was removed. If the flag is given more than once, the last one counts.
            it = arguments.erase(it);
        } else {
            ++it;
        }
    }
    return scale;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> arguments(argv, argv + argc);
    const double scale = takeScale(arguments);
    // Written as a negated range so that a NaN is refused too: every comparison with it is false,
    // which a test for values out of range would let through.
    if (!(scale > 0 && scale <= 10)) {
        std::fprintf(stderr, "The scale must be a number above 0 and at most 10.\n");
        return 1;
    }
    applyScale(scale);
    orvbench::measuredColumnName() = "store";
    watchStoreConnections();
    registerPaths();
    std::printf("Scale %g: a %s-transaction document; building fixtures on first use.\n", scale,
                qPrintable(thousands(sizes().documentTransactions)));
    // Repetitions of all paths run in a shuffled order, so a change in the machine's load
    // during the run falls on store and baseline alike.
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    const bool interleavingChosen = std::any_of(arguments.begin(), arguments.end(), [](const char* argument) {
        // Compares the 38 characters of the flag's name without its value, so a caller who turns
        // interleaving off keeps that choice.
        return std::strncmp(argument, "--benchmark_enable_random_interleaving", 38) == 0;
    });
    // Inserted after the program name, which has to stay first. The text is a static, writable
    // array because the argument list holds plain char pointers that must remain valid while the
    // framework runs.
    if (!interleavingChosen)
        arguments.insert(arguments.begin() + 1, interleave);
    return orvbench::runWithRatios(int(arguments.size()), arguments.data());
}
