// The cost-basis fix-up's look at an investment account: on the lot engine's bench document
// (200 securities, 50,000 trades in "Brokerage") with one buy in 25 booked as a share adjustment,
// a fresh context checks whether the account needs a fix-up (the walk stops at the first
// adjustment) and makes the fix-ups of every security (one read of the account through its
// portfolio). Baseline: the model's own load of the account's portfolio in a fresh context, done
// by hand (target: within 2x).

#include "BenchRequire.h"
#include "RatioReporter.h"

#include "LotEngineBenchDocument.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Investments/Presenters/ORVCostBasisFixupActions.h"

#include <benchmark/benchmark.h>

namespace {

using orvbench::lotEngineContext;
using orvbench::LotEngineDocument;
using orvbench::lotEngineDocument;

constexpr int kAdjustedBuyEvery = 25;

// Flags one buy in 25 of the account as a share adjustment, once per process.
LotEngineDocument& costBasisDocument()
{
    static LotEngineDocument* document = [] {
        auto& made = lotEngineDocument();
        const auto context = lotEngineContext(made);
        context->performBlockAndWait([&] {
            const auto account = context->primaryAccountForId(made.accountID);
            requireSuccess(account != nullptr, "find the account");
            // The account's order is round by round, one trade of every security a round, and a
            // round's trades are all of one type: every 25th round of buys is adjusted, so that
            // every security has adjusted shares.
            int buys = 0;
            for (const auto& lineItem : orderedSecurityLineItems(*account)) {
                const auto transaction = lineItem->transaction();
                const auto type = transaction ? transaction->transactionType() : nullptr;
                if (!type || type->baseType() != ORVCAccountingBaseTypeBuy || (buys++ / orvbench::kSecurities) % kAdjustedBuyEvery != 0)
                    continue;
                orv::Error error;
                requireSuccess(transaction->setAdjustment(true, &error), "flag a share adjustment", error);
            }
            orv::Error error;
            requireSuccess(context->managedObjectContext()->save(&error), "save the adjustments", error);
        });
        return &made;
    }();
    return *document;
}

void CostBasisFixup_CheckAndCreate(benchmark::State& state)
{
    auto& document = costBasisDocument();
    qint64 fixups = 0;
    orv::Decimal shares;
    for (auto _ : state) {
        const auto context = lotEngineContext(document);
        context->performBlockAndWait([&] {
            requireSuccess(ORVCostBasisFixupActions::accountNeedsCostBasisFixup(*context, document.accountID), "find an adjustment");
            const ORVSecurityFixupList made = ORVCostBasisFixupActions::makeAccountSecurityFixups(*context, document.accountID);
            fixups = made.size();
            shares = orv::Decimal();
            for (const auto& fixup : made)
                shares = shares + fixup->numberOfSharesToFix().value_or(orv::Decimal());
        });
        benchmark::DoNotOptimize(shares);
    }
    requireSuccess(fixups == orvbench::kSecurities, "a fix-up per security");
    state.counters["fixups"] = double(fixups);
}

// The portfolio load alone: what the creation cannot do without.
void CostBasisFixup_CheckAndCreate_baseline(benchmark::State& state)
{
    auto& document = costBasisDocument();
    qint64 lots = 0;
    for (auto _ : state) {
        const auto context = lotEngineContext(document);
        context->performBlockAndWait([&] {
            const auto account = context->primaryAccountForId(document.accountID);
            requireSuccess(account != nullptr, "find the account");
            const auto portfolio = ORVCAccountingAccountPortfolio::makeWithAccount(account);
            portfolio->reloadData();
            lots = 0;
            for (const auto& item : portfolio->orderedSecurityItems())
                lots += item->lots().size();
        });
        benchmark::DoNotOptimize(lots);
    }
    state.counters["lots"] = double(lots);
}

} // namespace

int main(int argc, char** argv)
{
    costBasisDocument(); // the document is made before anything is timed
    orvbench::measuredColumnName() = "fix-up";
    orvbench::describePath("CostBasisFixup_CheckAndCreate",
                           "200 securities, 50,000 trades, 1 buy in 25 adjusted: check the account and make its fix-ups", 2);
    benchmark::RegisterBenchmark("CostBasisFixup_CheckAndCreate_baseline", CostBasisFixup_CheckAndCreate_baseline)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CostBasisFixup_CheckAndCreate", CostBasisFixup_CheckAndCreate)->Unit(benchmark::kMillisecond);
    // The run's end closes the kept document (and its store) while the file locks it holds are
    // still known (KeptUntilExit.h); nothing of it is reached afterwards.
    return orvbench::runWithRatios(argc, argv);
}
