// The watch list on the lot engine's bench document (LotEngineBenchDocument.h: 200 securities,
// 50,000 trades in one account), in one run:
//
//   WatchListRun        one run of the portfolio calculation in a fresh context for the day after
//                       the last trades (every holding's shares, price and change, cost basis,
//                       gains, value, previous value and rate of return; the account's, the
//                       securities', types', risks' and the portfolio's rates of return) and the
//                       watch list's finishing step (sorting, the type and risk groups, the totals)
//   _baseline           the model's own work it rests on: a fresh context's portfolio load of the
//                       same account, each holding's shares, cost basis and value for the day and
//                       its price history's daily change
//
// Target: within 2x of the model's own work. Set-up (the document) is not timed.

#include "BenchRequire.h"
#include "LotEngineBenchDocument.h"
#include "RatioReporter.h"

#include "Dashboards/Presenters/ORVPortfolioSummaryOperation.h"
#include "Dashboards/Presenters/ORVWatchListSummaryRun.h"

#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityItem.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"

#include <benchmark/benchmark.h>

namespace {

// The day after the document's last trades (one a day from its first date).
const orv::Date watchListNow(700000000.0 + (orvbench::kTransactions / orvbench::kSecurities + 2) * 86400.0);

orv::Date watchListDay(const orv::Calendar& calendar)
{
    return orvfDateByRoundingDateDownToCalendarUnit(calendar, watchListNow, orv::CalendarUnitDay).value_or(watchListNow);
}

// The watch list's run, finished on the calculation thread itself (no page to publish to).
class WatchListBenchRun : public ORVWatchListSummaryRun {
public:
    ORVWatchListSummaryResults results;
    bool finished = false;
    void didBeginWithCurrencyInfo(ORVPortfolioSummaryOperation*, const std::shared_ptr<ORVCAccountingCurrencyInfo>&) override {}
    void processTotalIRR(ORVPortfolioSummaryOperation*, const std::optional<orv::Decimal>& irr) override { benchmark::DoNotOptimize(irr); }
    void didFinishProcessing(ORVPortfolioSummaryOperation*, bool done) override
    {
        finished = done;
        if (done)
            results = finish(take());
    }
};

QString watchListCurrencyID(orvbench::LotEngineDocument& document)
{
    QString currencyID;
    const auto context = orvbench::lotEngineContext(document);
    context->performBlockAndWait([&] {
        const auto account = std::dynamic_pointer_cast<ORVCAccountingAccountBase>(
            context->managedObjectForId(document.accountID, ORVCAccountingAccountBase::EntityName));
        requireSuccess(account && account->currency(), "find the account's currency");
        currencyID = account->currency()->uniqueId();
    });
    return currencyID;
}

void WatchListRun(benchmark::State& state)
{
    auto& document = orvbench::lotEngineDocument();
    const QString currencyID = watchListCurrencyID(document);
    const orv::Calendar calendar;
    qsizetype rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto configuration = std::make_shared<ORVCAccountingReportPortfolioConfiguration>();
        auto accounts = std::make_shared<ORVCAccountingReportAccountConfiguration>();
        accounts->setIncludedAccountIDs(QSet<QString>{document.accountID});
        configuration->setSourceAccounts(accounts);
        configuration->setSecurityConfiguration(std::make_shared<ORVCAccountingReportSecurityConfiguration>());
        configuration->setCurrencyID(currencyID);
        const auto run = std::make_shared<WatchListBenchRun>();
        run->setInputs({{{QStringLiteral("name"), true}}, {}, false, nullptr, nullptr});
        const auto operation = std::make_shared<ORVPortfolioSummaryOperation>(configuration, watchListDay(calendar), currencyID, run);
        operation->setParentContext(orvbench::lotEngineContext(document));
        state.ResumeTiming();
        operation->start();
        state.PauseTiming();
        requireSuccess(run->finished, "the watch list run finished");
        rows = 0;
        for (const auto& group : run->results.accountContainers)
            rows += group->securitySummaries().size();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
    if (rows != orvbench::kSecurities)
        state.SkipWithError("the watch list run did not give a row per security");
}

void WatchListRun_baseline(benchmark::State& state)
{
    auto& document = orvbench::lotEngineDocument();
    const orv::Calendar calendar;
    const orv::Date day = watchListDay(calendar);
    const orv::Date nextDay = orvfDateByAddingInterval(calendar, 1, orv::CalendarUnitDay, day).value_or(day);
    qsizetype holdings = 0;
    for (auto _ : state) {
        const auto context = orvbench::lotEngineContext(document);
        context->performBlockAndWait([&] {
            const auto account = std::dynamic_pointer_cast<ORVCAccountingAccountBase>(
                context->managedObjectForId(document.accountID, ORVCAccountingAccountBase::EntityName));
            requireSuccess(account != nullptr, "find the account");
            const auto portfolio = ORVCAccountingAccountPortfolio::makeWithAccount(account);
            const auto histories = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(*context);
            holdings = 0;
            for (const auto& item : portfolio->orderedSecurityItems()) {
                ORVFAmount close, previous;
                bool matches = false;
                const auto history = histories ? histories->findSecurityPriceItemForId(item->securityUniqueID(), false) : nullptr;
                if (history)
                    benchmark::DoNotOptimize(history->dailyChangeForDate(nextDay, &close, &previous, &matches));
                benchmark::DoNotOptimize(item->numberOfSharesOnDate(nextDay, false));
                benchmark::DoNotOptimize(item->costBasisOnDate(nextDay, false));
                benchmark::DoNotOptimize(item->holdingValueWithSecurityPrice(close.value_or(orv::Decimal()), nextDay));
                ++holdings;
            }
        });
    }
    state.counters["holdings"] = double(holdings);
}

} // namespace

int main(int argc, char** argv)
{
    orvbench::lotEngineDocument(); // made before anything is timed
    orvbench::describePath("WatchListRun", "watch list run vs the model's portfolio load and each holding's figures for the day", 2);
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
    };
    add("WatchListRun", WatchListRun);
    add("WatchListRun_baseline", WatchListRun_baseline);
    return orvbench::runWithRatios(argc, argv);
}
