// The investment summary's refresh over the lot engine's bench document (LotEngineBenchDocument.h:
// 200 securities, 50,000 trades), each path in fresh contexts, over a year that starts halfway
// through the trades (so that lots lie before it) with monthly bars:
//
//   InvestmentSummary_<n>Accounts            the page's three calculations (the accounts' values
//                                            over the 12 bars, their cash flows, the security
//                                            detail calculation) with the page's run collecting
//                                            every call and finishing (groups, sums, type and risk
//                                            groups, totals, chart lists), taken on the main thread
//   InvestmentSummary_<n>Accounts_baseline   what the figures cannot do without: the model's own
//                                            portfolio load of each account, its holdings' values
//                                            at the 13 month boundaries, each lot's shares and
//                                            cost basis at the period's start and end, and the
//                                            account's balances at the 13 boundaries
//
// The four-account document holds the same trades over four accounts. Target: within 3x.

#include "BenchRequire.h"
#include "LotEngineBenchDocument.h"
#include "RatioReporter.h"

#include "Investments/Presenters/ORVInvestmentSummaryReportPageReads.h"
#include "Investments/Presenters/ORVInvestmentSummaryReportRun.h"

#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityItem.h"
#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityLot.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Accounting/Reports/Values/ORVCAccountingAccountPortfolio_SecurityLimit.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <string>

namespace {

using orvbench::lotEngineContext;
using orvbench::LotEngineDocument;
using orvbench::lotEngineDocument;

// The bench document's trades are one day apart per round of securities from this date on.
constexpr double kFirstTradeDate = 700000000.0;
constexpr int kTradeDays = orvbench::kTransactions / orvbench::kSecurities;

QString summaryBenchCurrencyID(LotEngineDocument& document)
{
    QString currencyID;
    const auto context = lotEngineContext(document);
    context->performBlockAndWait([&] {
        const auto account = std::dynamic_pointer_cast<ORVCAccountingAccountBase>(
            context->managedObjectForId(document.accountID, ORVCAccountingAccountBase::EntityName));
        requireSuccess(account && account->currency(), "find the account's currency");
        currencyID = account->currency()->uniqueId();
    });
    return currencyID;
}

// A portfolio report of the year from halfway through the trades, monthly bars, every account.
ORVCAccountingReportDefinitionRef summaryBenchDefinition(LotEngineDocument& document)
{
    auto configuration = std::make_shared<ORVCAccountingReportPortfolioConfiguration>();
    auto sources = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    sources->setIncludedAccountIDs(QSet<QString>(document.accountIDs.begin(), document.accountIDs.end()));
    configuration->setSourceAccounts(sources);
    auto years = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    years->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1));
    years->setReferenceDate(orv::Date(kFirstTradeDate + (kTradeDays / 2) * 86400.0));
    configuration->setReportAcrossEntireDateRange(false);
    configuration->setReportDateRange(years);
    configuration->setDatePeriodIndexConfiguration(std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>());
    auto months = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    months->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitMonth, 1));
    configuration->setBarDateRange(months);
    configuration->setCurrencyID(summaryBenchCurrencyID(document));
    return std::make_shared<ORVCAccountingReportDefinition>(QStringLiteral("Investment Summary"), ORVCAccountingSecuritySummaryReportType,
                                                            configuration);
}

void InvestmentSummary(benchmark::State& state, int accounts)
{
    auto& document = lotEngineDocument(accounts);
    const auto definition = summaryBenchDefinition(document);
    qsizetype rows = 0;
    qsizetype bars = 0;
    for (auto _ : state) {
        const auto run = std::make_shared<ORVInvestmentSummaryReportRun>();
        bool published = false;
        run->didPublishBars = [&](const auto& published) { bars = published.size(); };
        run->didFinish = [&](const ORVInvestmentSummaryFigures& figures) {
            published = true;
            rows = 0;
            for (const auto& group : figures.accountContainers)
                rows += group->securitySummaries().size();
        };
        const auto refresh = ORVInvestmentSummaryReportPageReads::makeRefresh(definition, lotEngineContext(document), run);
        for (const auto& operation : {refresh.accountValues, refresh.cashFlows, refresh.securities}) {
            const auto accounting = std::dynamic_pointer_cast<ORVCAccountingOperation>(operation);
            requireSuccess(accounting != nullptr, "make the calculations");
            accounting->setParentContext(lotEngineContext(document));
            accounting->start();
        }
        // The page takes the publications on the main thread.
        QCoreApplication::processEvents();
        if (!published)
            state.SkipWithError("the run did not publish");
    }
    state.counters["rows"] = double(rows);
    state.counters["bars"] = double(bars);
}

void InvestmentSummary_baseline(benchmark::State& state, int accounts)
{
    auto& document = lotEngineDocument(accounts);
    const auto definition = summaryBenchDefinition(document);
    const auto configuration = std::dynamic_pointer_cast<ORVCAccountingReportPortfolioConfiguration>(definition->configuration());
    const orv::Calendar calendar = lotEngineContext(document)->contextCalendar();
    const auto period = configuration->reportDateRange()->reportDatesForStartIndex(0, 1, calendar);
    requireSuccess(period.size() >= 2, "the period's dates");
    const QList<orv::Date> boundaries =
        configuration->barDateRange()->reportDatesForStartDate(period.first(), period.last(), calendar, true);
    requireSuccess(boundaries.size() == 13, "the 13 month boundaries");
    qint64 lots = 0;
    for (auto _ : state) {
        lots = 0;
        orv::Decimal sum;
        const auto context = lotEngineContext(document);
        context->performBlockAndWait([&] {
            for (const QString& accountID : document.accountIDs) {
                const auto account = std::dynamic_pointer_cast<ORVCAccountingAccountBase>(
                    context->managedObjectForId(accountID, ORVCAccountingAccountBase::EntityName));
                requireSuccess(account != nullptr, "find an account");
                const auto portfolio = ORVCAccountingAccountPortfolio::makeWithAccount(account);
                if (const auto values = orvcPortfolioValuesForDates(*portfolio, boundaries, std::nullopt))
                    for (const auto& value : *values)
                        sum = sum + value;
                for (const auto& item : portfolio->orderedSecurityItems())
                    for (const auto& lot : item->lots()) {
                        ++lots;
                        sum = sum + lot->numberOfSharesOnDate(period.first(), false) + lot->costBasisOnDate(period.first(), false)
                            + lot->numberOfSharesOnDate(period.last(), false) + lot->costBasisOnDate(period.last(), false);
                    }
                for (const auto& balance : balanceByDates(*account, boundaries))
                    sum = sum + balance;
            }
        });
        benchmark::DoNotOptimize(sum);
    }
    state.counters["lots"] = double(lots);
}

void registerSummaryPair(const std::string& name, const std::string& path, int accounts)
{
    orvbench::describePath(name, path, 3);
    benchmark::RegisterBenchmark((name + "_baseline").c_str(), InvestmentSummary_baseline, accounts)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark(name.c_str(), InvestmentSummary, accounts)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // The documents are made before anything is timed.
    lotEngineDocument(1);
    lotEngineDocument(4);
    orvbench::measuredColumnName() = "refresh";
    registerSummaryPair("InvestmentSummary_1Account", "200 securities, 50,000 trades, one account, a year with monthly bars", 1);
    registerSummaryPair("InvestmentSummary_4Accounts", "the same trades over four accounts", 4);
    return orvbench::runWithRatios(argc, argv);
}
