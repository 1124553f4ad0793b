// The lot engine over a whole portfolio: 200 securities in one investment account with 50,000
// security transactions (buys, sales, cash dividends and a split per security). Measured: a
// fresh context loads the account's portfolio (fetch and replay of every security line item)
// and computes shares, cost basis and realized gains of every holding. Baseline: the same rows
// and columns fetched by hand-written SQLite from the same store file, statement prepared once
// (target: within 10x; the engine does real work per row).

#include "BenchRequire.h"
#include "RatioReporter.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingAccountPortfolio.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "platform/KeyValueCoding.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QDirIterator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kSecurities = 200;
constexpr int kTransactions = 50000;
constexpr int kSaveEvery = 2000;

struct LotEngineDocument {
    QTemporaryDir folder;
    std::shared_ptr<ORVCAccountingDataStore> store;
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;
    QString accountID;
    QString storeFile;
};

ORVCAccountingContextRef lotEngineContext(LotEngineDocument& document)
{
    auto objects = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    objects->setPersistentStoreCoordinator(document.coordinator);
    return ORVCAccountingContext::create(document.store, objects);
}

// Stores a value under its stored key, as a document read from disk holds it.
void lotEngineStore(const orv::ManagedObjectRef& object, const char* key, const QVariant& value)
{
    orv::Error error;
    requireSuccess(object->setValueForKey(value, QString::fromLatin1(key), &error), key, error);
}

// One trade written as stored records (transaction, line item, security line item) with the
// cash identity worked out here: the editor's path recomputes the account's running balances on
// every booking, which would dominate making the document.
void lotEngineBook(ORVCAccountingContext& context, const ORVCAccountingCurrencyRef& currency, const ORVCAccountingAccountBaseRef& account,
                   const ORVCAccountingSecurityRef& security, qint64 baseType, int day, const char* shares, const char* price,
                   const char* income)
{
    orv::Error error;
    const auto& objects = context.managedObjectContext();
    const auto transaction = ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, objects, &error);
    const auto lineItem = ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingLineItem::EntityName, objects, &error);
    const auto data = ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingSecurityLineItem::EntityName, objects, &error);
    requireSuccess(transaction && lineItem && data, "insert a trade", error);
    lotEngineStore(transaction, "pDate", QVariant::fromValue(orv::Date(700000000.0 + day * 86400.0)));
    lotEngineStore(transaction, "pCurrency", orv::variantFromObject(currency));
    lotEngineStore(transaction, "pTransactionType", orv::variantFromObject(transactionTypeForBaseType(context, baseType)));
    lotEngineStore(lineItem, "pTransaction", orv::variantFromObject(transaction));
    lotEngineStore(lineItem, "pAccount", orv::variantFromObject(account));
    lotEngineStore(lineItem, "pSecurityLineItem", orv::variantFromObject(data));
    lotEngineStore(data, "pSecurity", orv::variantFromObject(security));
    const orv::Decimal commission(-1);
    orv::Decimal amount;
    if (shares) {
        const orv::Decimal count = orv::Decimal::fromString(QString::fromUtf8(shares));
        lotEngineStore(data, "pShares", QVariant::fromValue(count));
        if (price) {
            const orv::Decimal each = orv::Decimal::fromString(QString::fromUtf8(price));
            amount = commission - count * each;
            lotEngineStore(data, "pPricePerShare", QVariant::fromValue(each));
            lotEngineStore(data, "pCommission", QVariant::fromValue(commission));
            lotEngineStore(data, "pAmount", QVariant::fromValue(amount));
        }
    }
    if (income)
        lotEngineStore(data, "pIncome", QVariant::fromValue(orv::Decimal::fromString(QString::fromUtf8(income))));
    lotEngineStore(data, "pCostBasisMethod", qint64(baseType == 101 ? 1 : 0));
    lotEngineStore(lineItem, "pTransactionAmount", QVariant::fromValue(orv::Decimal()));
}

LotEngineDocument& lotEngineDocument()
{
    static std::unique_ptr<LotEngineDocument> document = [] {
        auto made = std::make_unique<LotEngineDocument>();
        orv::Error error;
        made->store = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
        made->store->addDataStoreExtension(std::make_shared<ORVCAccountingSecuritiesExtension>());
        requireSuccess(made->store->configureWithURL(QUrl::fromLocalFile(made->folder.filePath(QStringLiteral("Bench.tallora"))), QUrl(), {}, &error),
                       "configure the document", error);
        if (made->store->configuration() != 1)
            requireSuccess(made->store->unlockWithPasscode(std::nullopt, &error), "unlock the document", error);
        made->coordinator = orv::PersistentStoreCoordinator::create(made->store->managedObjectModel(&error));
        requireSuccess(made->store->openPersistentStore(made->coordinator, &error), "open the document", error);
        // Each batch books in a context of its own, so no context gathers all the objects.
        const auto context = lotEngineContext(*made);
        // Permanent ids are obtained once per save, not once per insert.
        context->setDeferObtainingPermanentIDs(true);
        context->performBlockAndWait([&] {
            const auto& objects = context->managedObjectContext();
            requireSuccess(ORVCAccountingTransactionType::addDefaultTransactionTypesToManagedObjectContext(objects), "add the transaction types");
            const auto usd = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("USD"), QStringLiteral("US Dollar"), false, QStringLiteral("$"),
                                                                       QString(), objects, &error);
            requireSuccess(usd != nullptr, "insert the currency", error);
            const auto account = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassInvestment, nullptr, QStringLiteral("Brokerage"),
                                                                                    false, usd, QString(), objects, &error);
            requireSuccess(account != nullptr, "insert the account", error);
            made->accountID = account->uniqueId();
            QList<ORVCAccountingSecurityRef> securities;
            for (int s = 0; s < kSecurities; ++s) {
                securities.append(ORVCAccountingSecurity::insertNewSecurity(QStringLiteral("Security %1").arg(s), QStringLiteral("S%1").arg(s),
                                                                            QString(), usd, false, QString(), objects, &error));
                requireSuccess(securities.last() != nullptr, "insert a security", error);
            }
            for (int i = 0; i < kTransactions; ++i) {
                const auto& security = securities[i % kSecurities];
                const int round = i / kSecurities;
                if (round == kTransactions / kSecurities / 2)
                    lotEngineBook(*context, usd, account, security, 250, round, "10", nullptr, nullptr);
                else if (round % 10 == 9)
                    lotEngineBook(*context, usd, account, security, 101, round, "-7", "12", nullptr);
                else if (round % 10 == 4)
                    lotEngineBook(*context, usd, account, security, 301, round, nullptr, nullptr, "5");
                else
                    lotEngineBook(*context, usd, account, security, 100, round, "10", round % 3 == 0 ? "10.25" : "9.5", nullptr);
                if ((i + 1) % kSaveEvery == 0)
                    requireSuccess(objects->save(&error), "save a batch", error);
            }
            requireSuccess(objects->save(&error), "save", error);
        });
        // The core store file of the document (or of its working copy).
        QDirIterator files(made->folder.path(), {QStringLiteral("core.sql")}, QDir::Files, QDirIterator::Subdirectories);
        requireSuccess(files.hasNext(), "find the core store file");
        made->storeFile = files.next();
        return made;
    }();
    return *document;
}

// What both paths add up, so that neither can skip its work.
struct LotEngineTotals {
    qint64 rows = 0;
    orv::Decimal sum;
};

void LotEngine_Portfolio(benchmark::State& state)
{
    auto& document = lotEngineDocument();
    LotEngineTotals totals;
    for (auto _ : state) {
        totals = {};
        const auto context = lotEngineContext(document);
        context->performBlockAndWait([&] {
            const auto account = std::dynamic_pointer_cast<ORVCAccountingAccountBase>(
                context->managedObjectForId(document.accountID, ORVCAccountingAccountBase::EntityName));
            requireSuccess(account != nullptr, "find the account");
            const auto portfolio = ORVCAccountingAccountPortfolio::makeWithAccount(account);
            for (const auto& item : portfolio->orderedSecurityItems()) {
                totals.rows += item->lots().size() + item->incomes().size();
                totals.sum = totals.sum + item->numberOfSharesOnDate(std::nullopt, false) + item->costBasisOnDate(std::nullopt, false)
                    + item->realizedCapitalGainsFromDate(std::nullopt, std::nullopt, std::nullopt, std::nullopt, nullptr)
                    + item->securityIncomeType(0, 0, std::nullopt, std::nullopt);
            }
        });
        benchmark::DoNotOptimize(totals.sum);
    }
    state.counters["lots_and_incomes"] = double(totals.rows);
}

class LotEngineStatement {
public:
    LotEngineStatement(sqlite3* db, const char* sql)
    {
        requireSuccess(sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) == SQLITE_OK, sqlite3_errmsg(db));
    }
    ~LotEngineStatement() { sqlite3_finalize(m_statement); }
    LotEngineStatement(const LotEngineStatement&) = delete;
    LotEngineStatement& operator=(const LotEngineStatement&) = delete;
    sqlite3_stmt* get() const { return m_statement; }

private:
    sqlite3_stmt* m_statement = nullptr;
};

orv::Decimal lotEngineDecimal(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? orv::Decimal::fromString(QString::fromLatin1(text)) : orv::Decimal();
}

// The rows the engine reads, by hand: every security line item of the account with its
// transaction's date and type, in the account's order, each decimal read into a decimal.
void LotEngine_Portfolio_baseline(benchmark::State& state)
{
    auto& document = lotEngineDocument();
    sqlite3* db = nullptr;
    requireSuccess(sqlite3_open_v2(qUtf8Printable(document.storeFile), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK, "open the store");
    {
        const LotEngineStatement query(db, "SELECT t.pDate, tt.pBaseType, s.pShares, s.pAmount, s.pIncome, s.pDistributionType, "
                                           "s.pCostBasisMethod, s.pSecurity, l.pUniqueID "
                                           "FROM E_LineItem l JOIN E_Transaction t ON t._pk = l.pTransaction "
                                           "JOIN E_SecurityLineItem s ON s._pk = l.pSecurityLineItem "
                                           "LEFT JOIN E_TransactionType tt ON tt._pk = t.pTransactionType "
                                           "WHERE l.pAccount = (SELECT _pk FROM E_Account WHERE pUniqueID = ?1) "
                                           "ORDER BY t.pDate, l.pIntraDaySortIndex, l.pCreationTime");
        const QByteArray accountID = document.accountID.toUtf8();
        LotEngineTotals totals;
        for (auto _ : state) {
            totals = {};
            sqlite3_reset(query.get());
            sqlite3_bind_text(query.get(), 1, accountID.constData(), int(accountID.size()), SQLITE_STATIC);
            while (sqlite3_step(query.get()) == SQLITE_ROW) {
                ++totals.rows;
                totals.sum = totals.sum + lotEngineDecimal(query.get(), 2) + lotEngineDecimal(query.get(), 3) + lotEngineDecimal(query.get(), 4);
                benchmark::DoNotOptimize(sqlite3_column_double(query.get(), 0) + sqlite3_column_int64(query.get(), 1)
                                         + sqlite3_column_int64(query.get(), 5) + sqlite3_column_int64(query.get(), 6)
                                         + sqlite3_column_int64(query.get(), 7) + sqlite3_column_bytes(query.get(), 8));
            }
            benchmark::DoNotOptimize(totals.sum);
        }
        state.counters["rows"] = double(totals.rows);
        requireSuccess(totals.rows == kTransactions, "fetch every security line item");
    }
    sqlite3_close(db);
}

} // namespace

int main(int argc, char** argv)
{
    lotEngineDocument(); // the document is made before anything is timed
    orvbench::measuredColumnName() = "lot engine";
    orvbench::describePath("LotEngine_Portfolio", "200 securities, 50,000 trades: load the portfolio, shares, cost basis, gains, income", 10);
    benchmark::RegisterBenchmark("LotEngine_Portfolio_baseline", LotEngine_Portfolio_baseline)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LotEngine_Portfolio", LotEngine_Portfolio)->Unit(benchmark::kMillisecond);
    return orvbench::runWithRatios(argc, argv);
}
