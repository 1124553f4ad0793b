// The lot engine over a whole portfolio: 200 securities in one investment account with 50,000
// security transactions (buys, sales, cash dividends and a split per security). Measured: a
// fresh context loads the account's portfolio (fetch and replay of every security line item)
// and computes shares, cost basis and realized gains of every holding. Baseline: the same rows
// and columns fetched by hand-written SQLite from the same store file, statement prepared once
// (target: within 5x).

#include "BenchRequire.h"
#include "RatioReporter.h"

#include "LotEngineBenchDocument.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

using orvbench::kSecurities;
using orvbench::kTransactions;
using orvbench::LotEngineDocument;
using orvbench::lotEngineContext;
using orvbench::lotEngineDocument;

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
    orvbench::describePath("LotEngine_Portfolio", "200 securities, 50,000 trades: load the portfolio, shares, cost basis, gains, income",
                           5);
    benchmark::RegisterBenchmark("LotEngine_Portfolio_baseline", LotEngine_Portfolio_baseline)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("LotEngine_Portfolio", LotEngine_Portfolio)->Unit(benchmark::kMillisecond);
    return orvbench::runWithRatios(argc, argv);
}
