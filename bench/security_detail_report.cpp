// The security detail calculation over the lot engine's bench document (LotEngineBenchDocument.h:
// 200 securities, 50,000 trades), in one run, each path in a fresh context:
//
//   SecurityDetail_<range>_<n>Accounts   the investment reports' calculation over every security and
//                                        every account, with a consumer that keeps every callback
//   _baseline                            what no such report can do without: the model's own
//                                        portfolio load of every account, each lot's shares and cost
//                                        basis at the period's start and end, and each holding's value
//                                        at the end
//
//   SecurityDetailPage_<range>_<n>Accounts
//                                        the same with the security details page's run as consumer:
//                                        every call collected into the page's rows, published at
//                                        the finish (totals, running shares, order) and taken on
//                                        the main thread
//
//   CapitalGainsPage_<range>_<n>Accounts
//                                        the same with the capital gains and income page's run as
//                                        consumer: sales, gains passed through and income collected
//                                        into its rows, totalled and ordered at the finish and
//                                        taken on the main thread
//
// Ranges: the whole history, and a year that starts halfway through the trades (so that lots lie
// before the period). The four-account document holds the same trades spread over four accounts,
// each holding every security: the calculation's walk finds each account's holding by the security,
// so it must not grow with securities × holdings. Target: within 3x of the baseline.

#include "BenchRequire.h"
#include "LotEngineBenchDocument.h"
#include "RatioReporter.h"

#include "Investments/Presenters/ORVInvestmentCapitalGainsReportRun.h"
#include "Investments/Presenters/ORVInvestmentSecurityDetailReportRun.h"
#include "Reports/Public/ORVInvestmentSecurityDetailOperation.h"

#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityItem.h"
#include "Accounting/Investments/Lots/ORVCAccountingPortfolioSecurityLot.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

#include <QCoreApplication>
#include <QTimeZone>

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

namespace {

using orvbench::lotEngineContext;
using orvbench::LotEngineDocument;
using orvbench::lotEngineDocument;

// The bench document's trades are one day apart per round of securities from this date on.
constexpr double kFirstTradeDate = 700000000.0;
// Whole days that the trades span, one per round over the securities: 50,000 trades over 200
// securities give 250. The division drops a remainder, so a trade count that is no multiple of the
// securities would leave its last, partial round uncounted.
constexpr int kTradeDays = orvbench::kTransactions / orvbench::kSecurities;

// One benchmark's input, copied into the registered benchmark and handed to each function by
// value. The measured path and its baseline must get the same case, or their ratio compares
// different work.
struct SecurityDetailBenchCase {
    bool halfwayYear = false;
    int accounts = 1;
};

// One callback as the consumer keeps it.
struct SecurityDetailKeptCall {
    // Which callback made the record, numbered in the order the consumer declares them: 1 for the
    // begin of the calculation, 6 for a sale, 12 for the end market value, 13 to 16 for the
    // performance metrics. Callbacks without an ID or date leave those fields default constructed.
    int kind = 0;
    // The records are filled by position, and these three IDs share a type. Changing their order
    // here still compiles but puts IDs in the wrong fields, so every push_back below has to change
    // with it.
    QString securityID;
    QString accountID;
    QString lineItemID;
    orv::Date date;
    // Six is the most any callback stores (a sale and the end market value); shorter ones leave
    // the tail default constructed. A seventh value in a braced list would not compile until the
    // array grows.
    std::array<ORVInvestmentAmount, 6> amounts;
};

// Keeps every callback of the calculation, as a page's run collects them.
class SecurityDetailKeepingConsumer : public ORVInvestmentSecurityDetailOperationConsumer {
public:
    // Starts empty for each consumer and grows without a reserve, so the reallocations are part of
    // the measured time, as they would be for a consumer that cannot know the number of calls
    // beforehand.
    std::vector<SecurityDetailKeptCall> calls;
    // Stays false both when the finish callback never arrives and when it arrives with done false,
    // so one check after the run covers both.
    bool finished = false;

    void securityDetailOperationDidBegin(Operation*, const std::optional<orv::Date>& startDate, const orv::Date& endDate,
                                         const std::shared_ptr<ORVCAccountingCurrencyInfo>&) override
    {
        // The start date is optional while the record's date is not: without a start, the end date
        // is stored in its place.
        calls.push_back({1, {}, {}, {}, startDate.value_or(endDate), {}});
    }
    void securityDetailOperationBeginSecurity(Operation*, const QString&, const QString&, const QString& securityID,
                                              const Amount& currentPrice, const Amount& priceChange, const orv::Date& priceDate) override
    {
        calls.push_back({2, securityID, {}, {}, priceDate, {currentPrice, priceChange}});
    }
    void securityDetailOperationBeginAccount(Operation*, const QString&, const QString&, const QString& accountID,
                                             const QString& securityID, const orv::Date& date) override
    {
        calls.push_back({3, securityID, accountID, {}, date, {}});
    }
    void securityDetailOperationBeginHolding(Operation*, const QString&, const QString&, const QString& securityID, qint64, qint64,
                                             const QString& accountID) override
    {
        // The holding's two integers are unnamed and dropped, and it brings no date, so only the
        // two IDs tell these records apart.
        calls.push_back({4, securityID, accountID, {}, {}, {}});
    }
    void securityDetailOperationProcessOpenLot(Operation*, const QString& securityID, const QString& accountID, const QString& lineItemID,
                                               const orv::Date&, const orv::Date& adjustedPurchaseDate, const Amount& purchasedShares,
                                               const Amount& adjustedShares, const Amount& sharePrice, const Amount& invested,
                                               bool) override
    {
        // Of the two dates delivered, the adjusted purchase date is the one kept; the first is
        // left unnamed, as is the trailing flag.
        calls.push_back(
            {5, securityID, accountID, lineItemID, adjustedPurchaseDate, {purchasedShares, adjustedShares, sharePrice, invested}});
    }
    void securityDetailOperationProcessSale(Operation*, const QString& securityID, const QString& accountID, const QString& lineItemID,
                                            const orv::Date& saleDate, const Amount& soldShares, const Amount& sharePrice,
                                            const Amount& costBasis, const Amount& proceeds, const Amount& shortGain,
                                            const Amount& longGain) override
    {
        calls.push_back(
            {6, securityID, accountID, lineItemID, saleDate, {soldShares, sharePrice, costBasis, proceeds, shortGain, longGain}});
    }
    void securityDetailOperationProcessSplit(Operation*, const QString& securityID, const QString& accountID, const QString& lineItemID,
                                             const orv::Date& splitDate, const Amount& shares) override
    {
        calls.push_back({7, securityID, accountID, lineItemID, splitDate, {shares}});
    }
    void securityDetailOperationProcessReturnOfCapital(Operation*, const QString& securityID, const QString& accountID,
                                                       const QString& lineItemID, const orv::Date& date, const Amount& shares,
                                                       const Amount& amount) override
    {
        calls.push_back({8, securityID, accountID, lineItemID, date, {shares, amount}});
    }
    void securityDetailOperationProcessEndLot(Operation*, const QString& securityID, const QString& accountID, const orv::Date& date,
                                              const Amount& remainingShares, const Amount& costBasis, const Amount& unrealizedShortGain,
                                              const Amount& unrealizedLongGain) override
    {
        calls.push_back({9, securityID, accountID, {}, date, {remainingShares, costBasis, unrealizedShortGain, unrealizedLongGain}});
    }
    void securityDetailOperationProcessIncome(Operation*, const QString& securityID, const QString& accountID, const QString& lineItemID,
                                              const orv::Date& incomeDate, const Amount& incomeAmount, qint32, qint64) override
    {
        calls.push_back({10, securityID, accountID, lineItemID, incomeDate, {incomeAmount}});
    }
    void securityDetailOperationProcessBeginningMarketPosition(Operation*, const QString& securityID, const QString& accountID,
                                                               const orv::Date& date, const Amount& invested, const Amount& shares,
                                                               const Amount& value) override
    {
        calls.push_back({11, securityID, accountID, {}, date, {invested, shares, value}});
    }
    void securityDetailOperationProcessEndMarketValue(Operation*, const QString& securityID, const QString& accountID,
                                                      const orv::Date& date, const Amount& marketValue, const Amount& costBasis,
                                                      const Amount& realizedShortGain, const Amount& realizedLongGain, const Amount&,
                                                      const Amount&, const Amount& roi, const Amount& irr) override
    {
        // Eight amounts arrive and six are kept: the two unnamed ones between the realized gains
        // and the return figures are left out, which is what lets the record fit the array.
        calls.push_back({12, securityID, accountID, {}, date, {marketValue, costBasis, realizedShortGain, realizedLongGain, roi, irr}});
    }
    // Answering true goes with the four metrics callbacks below, which store what they receive.
    // Any time the calculation spends on those figures therefore counts against the measured path,
    // while the baseline computes none of them.
    bool securityDetailOperationTakesPerformanceMetrics() const override { return true; }
    void securityDetailOperationProcessAcrossAccountsPerformanceMetrics(Operation*, const QString& securityID, const Amount& roi,
                                                                        const Amount& irr) override
    {
        calls.push_back({13, securityID, {}, {}, {}, {roi, irr}});
    }
    void securityDetailOperationProcessPerformanceMetricsForSecurityType(Operation*, qint64, const Amount& roi, const Amount& irr) override
    {
        // The integer that identifies the group is not stored here or in the next callback, so
        // records of kind 14, or of kind 15, differ only in their two figures.
        calls.push_back({14, {}, {}, {}, {}, {roi, irr}});
    }
    void securityDetailOperationProcessPerformanceMetricsForSecurityRisk(Operation*, qint64, const Amount& roi, const Amount& irr) override
    {
        calls.push_back({15, {}, {}, {}, {}, {roi, irr}});
    }
    void securityDetailOperationProcessPerformanceMetricsForAccount(Operation*, const QString& accountID, const Amount& roi,
                                                                    const Amount& irr) override
    {
        calls.push_back({16, {}, accountID, {}, {}, {roi, irr}});
    }
    // Nothing is stored for the end of an account, nor for the finish below, so the callbacks
    // counter is the number of records of kinds 1 to 16 and not of every call received.
    void securityDetailOperationEndAccount(Operation*, const QString&) override {}
    void securityDetailOperationDidFinishProcessing(Operation*, bool done) override { finished = done; }
};

// The period: a yearly range from a reference date halfway through the trades, or none.
std::shared_ptr<ORVCAccountingReportTaxConfiguration> securityDetailBenchPeriod(const SecurityDetailBenchCase& test)
{
    // Null means the whole history. The measured functions pass it on as a null raw pointer, and
    // securityDetailBenchDates turns it into two empty dates, so both sides of the ratio read the
    // same case from this one place.
    if (!test.halfwayYear)
        return nullptr;
    auto configuration = std::make_shared<ORVCAccountingReportTaxConfiguration>();
    auto years = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    years->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1));
    // Integer division picks a whole day: 250 / 2 = 125 days of 86,400 seconds, 10,800,000 seconds
    // after the first trade, which gives 710,800,000. About half the trades fall before that date,
    // which is how lots come to be open when the period starts.
    years->setReferenceDate(orv::Date(kFirstTradeDate + (kTradeDays / 2) * 86400.0));
    configuration->setReportDateRange(years);
    configuration->setDatePeriodIndexConfiguration(std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>());
    return configuration;
}

// The period's dates as the calculation reads them (start and end), none across the history.
std::pair<std::optional<orv::Date>, std::optional<orv::Date>> securityDetailBenchDates(LotEngineDocument& document,
                                                                                       const SecurityDetailBenchCase& test)
{
    // Built by the same function that configures the measured calculation, so the baseline cannot
    // drift to another range when the period changes.
    const auto period = securityDetailBenchPeriod(test);
    if (!period)
        return {};
    const orv::Calendar calendar = lotEngineContext(document)->contextCalendar();
    // Asks for one period from index 0 in the document's own calendar. The first and last dates of
    // the answer are taken as the period's bounds.
    const auto dates = period->reportDateRange()->reportDatesForStartIndex(0, 1, calendar);
    // Calling first() or last() on an empty QList is invalid, and a single date would make start
    // and end the same, so at least two are required before either is read.
    requireSuccess(dates.size() >= 2, "the period's dates");
    return {dates.first(), dates.last()};
}

// Reads the currency from the document's single accountID, also when the document has four
// accounts, so one currency serves the whole report. It is called ahead of the timed loops, and
// its context is not the one being measured.
QString securityDetailBenchCurrencyID(LotEngineDocument& document)
{
    // Declared outside the block so that the ID outlives the managed objects it is read from;
    // performBlockAndWait returns only after the block has run, so it is set by the time it is
    // returned.
    QString currencyID;
    const auto context = lotEngineContext(document);
    context->performBlockAndWait([&] {
        const auto account = std::dynamic_pointer_cast<ORVCAccountingAccountBase>(
            context->managedObjectForId(document.accountID, ORVCAccountingAccountBase::EntityName));
        // The cast yields null for a missing object as well as for one of another type. The
        // account is tested before its currency is, so the lookup failing ends in this message and
        // not in a null dereference.
        requireSuccess(account && account->currency(), "find the account's currency");
        currencyID = account->currency()->uniqueId();
    });
    return currencyID;
}

// Times the calculation with a consumer that only stores. The account set and the period are
// prepared once, outside the loop; the consumer, the operation and its context are made anew in
// every iteration and are timed. The result is read straight after start(), so this relies on
// start() running the calculation to its end on the calling thread.
void SecurityDetail(benchmark::State& state, SecurityDetailBenchCase test)
{
    auto& document = lotEngineDocument(test.accounts);
    const QString currencyID = securityDetailBenchCurrencyID(document);
    auto sources = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    sources->setIncludedAccountIDs(QSet<QString>(document.accountIDs.begin(), document.accountIDs.end()));
    // Kept in a shared pointer for the whole loop because the operations are given only the raw
    // pointer.
    const auto period = securityDetailBenchPeriod(test);
    size_t kept = 0;
    for (auto _ : state) {
        const auto consumer = std::make_shared<SecurityDetailKeepingConsumer>();
        const auto operation = std::make_shared<ORVInvestmentSecurityDetailOperation>(sources, nullptr, period.get(), currencyID, consumer);
        operation->setParentContext(lotEngineContext(document));
        operation->start();
        // Marks the benchmark as failed, so a calculation that stopped early is not reported as a
        // fast one.
        if (!consumer->finished)
            state.SkipWithError("the calculation did not finish");
        // Overwritten in each iteration, so the counter shows the last run's number and not a
        // total that grows with the iteration count.
        kept = consumer->calls.size();
        benchmark::DoNotOptimize(consumer->calls.data());
    }
    state.counters["callbacks"] = double(kept);
}

// Set up like SecurityDetail, but the consumer is the page's own run, which is judged by whether
// its result arrives and not by a finished flag. Counting the rows happens inside the callback and
// so belongs to the measured time; it is small next to building them.
void SecurityDetailPage(benchmark::State& state, SecurityDetailBenchCase test)
{
    auto& document = lotEngineDocument(test.accounts);
    const QString currencyID = securityDetailBenchCurrencyID(document);
    auto sources = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    sources->setIncludedAccountIDs(QSet<QString>(document.accountIDs.begin(), document.accountIDs.end()));
    const auto period = securityDetailBenchPeriod(test);
    qsizetype rows = 0;
    for (auto _ : state) {
        const auto run = std::make_shared<ORVInvestmentSecurityDetailReportRun>();
        bool published = false;
        // Captures published and rows by reference, and published lives for one iteration only.
        // The callback therefore has to run before the iteration ends, which is why events are
        // processed right after start().
        run->didFinish = [&](const ORVInvestmentSecurityDetailResult& result) {
            published = true;
            // Reset here because rows outlives the iterations; otherwise the counter would add up
            // all of them.
            rows = 0;
            // The result is nested by security and then by account, so in the four-account
            // document a security adds up the activity and lot rows of each account listed under
            // it.
            for (const auto& container : result.securityContainers)
                for (const auto& account : container->accountSummaries())
                    rows += account->activitySummaries().size() + account->lotSummaries().size();
        };
        const auto operation = std::make_shared<ORVInvestmentSecurityDetailOperation>(sources, nullptr, period.get(), currencyID, run);
        operation->setParentContext(lotEngineContext(document));
        operation->start();
        // The page takes the result on the main thread.
        QCoreApplication::processEvents();
        if (!published)
            state.SkipWithError("the run did not publish");
    }
    state.counters["rows"] = double(rows);
}

// The same steps as SecurityDetailPage with the capital gains run as consumer. The operation is
// still the full security detail calculation, so the two pages differ only in what their runs do
// with the callbacks.
void CapitalGainsPage(benchmark::State& state, SecurityDetailBenchCase test)
{
    auto& document = lotEngineDocument(test.accounts);
    const QString currencyID = securityDetailBenchCurrencyID(document);
    auto sources = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    sources->setIncludedAccountIDs(QSet<QString>(document.accountIDs.begin(), document.accountIDs.end()));
    const auto period = securityDetailBenchPeriod(test);
    qsizetype rows = 0;
    for (auto _ : state) {
        const auto run = std::make_shared<ORVInvestmentCapitalGainsReportRun>();
        bool published = false;
        run->didFinish = [&](const ORVInvestmentCapitalGainsResult& result) {
            published = true;
            rows = 0;
            // Nested the other way round from the detail page, by account and then by security,
            // and it counts gain and income items. The rows counters of the two pages are
            // therefore not comparable with each other.
            for (const auto& account : result.accountContainers)
                for (const auto& security : account->securitySummaries)
                    rows += security->capGainsItemSummaries.size() + security->capGainsIncomeItemSummaries.size();
        };
        const auto operation = std::make_shared<ORVInvestmentSecurityDetailOperation>(sources, nullptr, period.get(), currencyID, run);
        operation->setParentContext(lotEngineContext(document));
        operation->start();
        // The page takes the result on the main thread.
        QCoreApplication::processEvents();
        if (!published)
            state.SkipWithError("the run did not publish");
    }
    state.counters["rows"] = double(rows);
}

// The reference for all three measured paths: it loads each account's portfolio and reads the
// figures directly from its lots, with no callbacks and no rows. Loading dominates only if the
// context is new, so each iteration takes its own, as the measured paths do.
void SecurityDetail_baseline(benchmark::State& state, SecurityDetailBenchCase test)
{
    auto& document = lotEngineDocument(test.accounts);
    // Worked out once, before the loop. The lambda below captures these structured bindings, which
    // the language allows from C++20 on.
    const auto [start, end] = securityDetailBenchDates(document, test);
    qint64 lots = 0;
    for (auto _ : state) {
        // Starts again from zero so that the counter is the number of lots in one pass over the
        // accounts.
        lots = 0;
        // Adds shares and money together and means nothing as a figure; it only gives every value
        // read a use, so that the reads cannot be dropped as dead code.
        orv::Decimal sum;
        const auto context = lotEngineContext(document);
        context->performBlockAndWait([&] {
            for (const QString& accountID : document.accountIDs) {
                const auto account = std::dynamic_pointer_cast<ORVCAccountingAccountBase>(
                    context->managedObjectForId(accountID, ORVCAccountingAccountBase::EntityName));
                requireSuccess(account != nullptr, "find an account");
                const auto portfolio = ORVCAccountingAccountPortfolio::makeWithAccount(account);
                for (const auto& item : portfolio->orderedSecurityItems()) {
                    for (const auto& lot : item->lots()) {
                        ++lots;
                        // Four reads for each lot, whatever the case. Over the whole history start
                        // and end are both empty, so the second pair repeats the first pair's
                        // arguments, but the number of calls per lot stays the same as for the
                        // year.
                        sum = sum + lot->numberOfSharesOnDate(start, false) + lot->costBasisOnDate(start, false)
                            + lot->numberOfSharesOnDate(end, false) + lot->costBasisOnDate(end, false);
                    }
                    // Once per holding and not per lot. Without an end date the holding is valued
                    // at the current moment, so in the whole-history cases this date moves with
                    // the time of the run.
                    sum = sum + item->holdingValueForDate(end.value_or(orv::Date::now()));
                }
            }
        });
        benchmark::DoNotOptimize(sum);
    }
    state.counters["lots"] = double(lots);
}

using SecurityDetailBenchPath = void (*)(benchmark::State&, SecurityDetailBenchCase);

// The pair "<name>"/"<name>_baseline": the calculation (or a page's run) and the baseline.
void registerSecurityDetailPair(const std::string& name, const std::string& path, SecurityDetailBenchCase test,
                                SecurityDetailBenchPath measured)
{
    // Registered under the bare name, without the suffix, with 3 as the limit for the ratio. The
    // name here must match the one given to the measured benchmark below.
    orvbench::describePath(name, path, 3);
    // Every measured path gets a baseline of its own, although the function is the same: three
    // paths over four cases make 12 pairs. Each ratio thus rests on a baseline registered right
    // beside the path it judges.
    benchmark::RegisterBenchmark((name + "_baseline").c_str(), SecurityDetail_baseline, test)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true);
    benchmark::RegisterBenchmark(name.c_str(), measured, test)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
}

} // namespace

// Prepares the documents, registers every pair and only then runs them. Registration just records
// names, functions and cases.
int main(int argc, char** argv)
{
    // Has to exist before the page benchmarks run, since they depend on processEvents() to deliver
    // the finished result on this thread.
    QCoreApplication application(argc, argv);
    // The documents are made before anything is timed.
    lotEngineDocument(1);
    // The cases below use one and four accounts. A case with another number needs its own call
    // here to keep the making of its document ahead of all runs.
    lotEngineDocument(4);
    orvbench::measuredColumnName() = "calculation";
    // Each name is the suffix of a benchmark, so "HalfwayYear_4Accounts" becomes
    // "SecurityDetail_HalfwayYear_4Accounts" and the same with "_baseline". The inner braces fill
    // halfwayYear and then accounts, so {true, 4} is the year over four accounts.
    const struct {
        const char* name;
        const char* path;
        SecurityDetailBenchCase test;
    } cases[] = {
        {"WholeHistory_1Account", "200 securities, 50,000 trades, one account, whole history", {false, 1}},
        {"HalfwayYear_1Account", "the same over a year from halfway through the trades", {true, 1}},
        {"WholeHistory_4Accounts", "the same trades over four accounts, whole history", {false, 4}},
        {"HalfwayYear_4Accounts", "four accounts, a year from halfway through the trades", {true, 4}},
    };
    // One loop per path, so that the four cases of a path are registered together, ahead of the
    // next path's.
    for (const auto& test : cases)
        registerSecurityDetailPair(std::string("SecurityDetail_") + test.name, test.path, test.test, SecurityDetail);
    for (const auto& test : cases)
        registerSecurityDetailPair(std::string("SecurityDetailPage_") + test.name, std::string("page run: ") + test.path, test.test,
                                   SecurityDetailPage);
    for (const auto& test : cases)
        registerSecurityDetailPair(std::string("CapitalGainsPage_") + test.name, std::string("capital gains page run: ") + test.path,
                                   test.test, CapitalGainsPage);
    return orvbench::runWithRatios(argc, argv);
}
