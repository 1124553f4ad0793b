#pragma once
// The year's budget report as the budget benchmarks time it: over an accounting context, the
// report of the sources and categories loaded for the year from a start date, and the actual
// total of every node for the year and for each of its twelve months, plus the report's expenses.
// Call it on the context's queue (inside performBlockAndWait).

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReport.h"
#include "platform/Date.h"

#include "AccountingBenchDocument.h"
#include "OpenLargeDocument.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

namespace orvbench {

inline constexpr double kBudgetReportYear = 365.0 * 86400.0;

struct BudgetReportYearResult {
    qsizetype nodes = 0;
    std::string yearTotal;
};

inline BudgetReportYearResult runBudgetReportYear(const std::shared_ptr<ORVCAccountingContext>& context, const orv::Date& start)
{
    const orv::Date end = start.addingTimeInterval(kBudgetReportYear);
    QList<std::shared_ptr<ORVCAccountingAccountBase>> sources;
    for (const auto& account : context->orderedAllSourceAccounts())
        sources.append(account);
    const auto destinations = context->defaultDestinationAccountsForExpenseReportingWithSourceAccounts(sources);
    ORVCAccountingBudgetReport report(context, nullptr, sources, destinations);
    report.loadBudgetDataFromDate(start, end);
    const auto calendar = context->contextCalendar();
    for (const auto& node : report.deepDestinationAccountReports()) {
        benchmark::DoNotOptimize(node->totalActualAmountFromStartDate(start, end, nullptr));
        orv::Date month = start;
        for (int i = 0; i < 12; ++i) {
            // The last month ends with the loaded year (365 days reach one day short of twelve
            // calendar months over a leap day).
            const orv::Date next = std::min(calendar.dateByAddingUnit(orv::CalendarUnitMonth, 1, month).value_or(end), end);
            benchmark::DoNotOptimize(node->totalActualAmountFromStartDate(month, next, nullptr));
            month = next;
        }
    }
    BudgetReportYearResult result;
    result.yearTotal = report.totalActualExpensesFromStartDate(start, end, nullptr).toString().toStdString();
    result.nodes = report.deepDestinationAccountReports().size();
    return result;
}

// The timed loop of the budget benchmarks: each iteration reports the year from the document's
// first date over a fresh context of `document` (letting go of its objects is not timed), and the
// run fails unless the report holds every category.
inline BudgetReportYearResult timeBudgetReportYear(benchmark::State& state, OpenLargeDocument& document)
{
    const orv::Date start(AccountingBenchDocument::kFirstDate);
    BudgetReportYearResult result;
    for (auto _ : state) {
        state.PauseTiming();
        const auto context = document.newContext();
        state.ResumeTiming();
        context->performBlockAndWait([&] { result = runBudgetReportYear(context, start); });
        state.PauseTiming();
        context->performBlockAndWait([&] { context->managedObjectContext()->reset(); });
        state.ResumeTiming();
    }
    state.counters["nodes"] = double(result.nodes);
    if (result.nodes != AccountingBenchDocument::kCategories)
        state.SkipWithError("the report does not hold every category");
    return result;
}

} // namespace orvbench
