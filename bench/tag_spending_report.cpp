// The tag reports on a copy of the large document (AccountingBenchDocument.h: 100,000
// transactions, 12 bank accounts as sources, 8 expense categories) into which this benchmark
// writes five tags with hand-written SQLite: every third category line item carries one, every
// ninth a second. In one run:
//
//   TagSpendingReport                 a fresh read-only context runs the tag spending calculation
//                                     over 2025 and its comparison year 2024, consumed by the tag
//                                     summary page's run (rows merged by name, totals)
//   _baseline                         the budget report engine over the same tags loading both
//                                     years, each node's disjoint tag summaries asked for each
//                                     year by hand
//   TagSpendingDetails                the tag details of one tag for 2025: the category
//                                     transaction calculation limited to the tag, consumed by the
//                                     details page's run
//   _baseline                         the engine loading the year, each node's line items of the
//                                     year filtered by that tag by hand
//
// Targets: both within 3x.

#include "BenchWait.h"
#include "AccountingBenchDocument.h"
#include "BenchRequire.h"
#include "OpenLargeDocument.h"
#include "RatioReporter.h"

#include "SpendingReports/Presenters/ORVCategoryTransactionReportRun.h"
#include "SpendingReports/Presenters/ORVTagSpendingDetailsPageReads.h"
#include "SpendingReports/Presenters/ORVTagSpendingReportPageReads.h"
#include "SpendingReports/Presenters/ORVTagSpendingReportRun.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReport.h"
#include "Accounting/Planning/Budgets/ORVCAccountingTagSummary.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTimeZone>

#include <benchmark/benchmark.h>

namespace {

using orvbench::AccountingBenchDocument;
// The count drives the inserts, the spread of the links and the checks on the results. It must be
// at least 2: with a single tag, the second link of a line item would repeat its first.
constexpr int tagBenchTags = 5;

// Midnight UTC on 1 January, so the period bounds do not depend on the time zone of the machine.
// The date of the following year serves as the end of a year: 2025 runs from tagBenchDate(2025) to
// tagBenchDate(2026).
orv::Date tagBenchDate(int year)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, 1, 1), QTime(0, 0), QTimeZone::utc()));
}

// Five tags; every third category line item (by key) carries one, every ninth a second.
void tagBenchWriteTags(const AccountingBenchDocument& document)
{
    using namespace orvbench::accountingbenchdocument;
    sqlite3* db = nullptr;
    requireSuccess(sqlite3_open(QFile::encodeName(document.database()).constData(), &db) == SQLITE_OK, "open database");
    // Entity numbers are looked up in the document instead of being fixed here, because the tag
    // rows and both ends of each link store them beside the keys.
    const qint64 tagEntity = scalar(db, QStringLiteral("SELECT number FROM _entities WHERE name = 'Tag'"));
    const qint64 lineItemEntity = scalar(db, QStringLiteral("SELECT number FROM _entities WHERE name = 'LineItem'"));
    const qint64 categoryEntity = scalar(db, QStringLiteral("SELECT number FROM _entities WHERE name = 'Category'"));
    // New keys continue after the highest one present, and COALESCE turns the NULL of an empty
    // table into 0. With a highest key of 7 the five tags get 8 to 12; with no tags they get 1 to
    // 5.
    const qint64 firstTag = scalar(db, QStringLiteral("SELECT COALESCE(MAX(_pk), 0) FROM E_Tag")) + 1;
    // One transaction spans the tags and all links, as SQLite would otherwise commit each insert
    // on its own, which is far slower over this many rows. The checked COMMIT below fails if no
    // transaction is open.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    const double now = orv::Date::now().timeIntervalSinceReferenceDate();
    for (int t = 0; t < tagBenchTags; ++t) {
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO E_Tag (_pk, _ent, _opt, pUniqueID, pCreationTime, pModificationDate, pCanonicalName, pName) "
                           "VALUES (?, ?, 1, ?, ?, ?, ?, ?)",
                           -1, &insert, nullptr);
        // SQLite leaves the statement null when the SQL does not compile, for example when a table
        // or column is not there, so this one check covers the prepare call.
        requireSuccess(insert != nullptr, "prepare tag");
        sqlite3_bind_int64(insert, 1, firstTag + t);
        sqlite3_bind_int64(insert, 2, tagEntity);
        bindText(insert, 3, orvfGenerateUniqueId());
        sqlite3_bind_double(insert, 4, now);
        sqlite3_bind_double(insert, 5, now);
        bindText(insert, 6, QStringLiteral("bench tag %1").arg(t + 1));
        bindText(insert, 7, QStringLiteral("Bench Tag %1").arg(t + 1));
        requireSuccess(sqlite3_step(insert) == SQLITE_DONE, "tag");
        // Each pass prepares its own statement and must finalize it: sqlite3_close refuses to
        // close a connection that still has statements.
        sqlite3_finalize(insert);
    }
    sqlite3_stmt* lines = nullptr;
    // Only line items whose account is a category are read. The order by key gives each of them a
    // fixed position, so the same document gets the same tags each time.
    sqlite3_prepare_v2(db, "SELECT _pk FROM E_LineItem WHERE pAccount_ent = ? ORDER BY _pk", -1, &lines, nullptr);
    sqlite3_stmt* link = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO J_LineItem_pTags (src, src_ent, dst, dst_ent) VALUES (?, ?, ?, ?)", -1, &link, nullptr);
    requireSuccess(lines && link, "prepare links");
    sqlite3_bind_int64(lines, 1, categoryEntity);
    // Counts the category line items read so far. The spread follows this position and not the
    // key, so gaps between keys do not skew it.
    qint64 index = 0;
    // Takes the tag as an offset from 0 to tagBenchTags - 1 and adds the first key. The statement
    // is reused for each link, and the reset is needed before SQLite accepts new bindings.
    const auto linkTo = [&](qint64 lineItem, qint64 tag) {
        sqlite3_bind_int64(link, 1, lineItem);
        sqlite3_bind_int64(link, 2, lineItemEntity);
        sqlite3_bind_int64(link, 3, firstTag + tag);
        sqlite3_bind_int64(link, 4, tagEntity);
        requireSuccess(sqlite3_step(link) == SQLITE_DONE, "link");
        sqlite3_reset(link);
    };
    // The links go into another table than the one being read, so inserting while this SELECT is
    // open does not disturb its rows.
    while (sqlite3_step(lines) == SQLITE_ROW) {
        const qint64 lineItem = sqlite3_column_int64(lines, 0);
        // Positions 0, 3, 6, 9 and 12 get tag offsets 0, 1, 2, 3 and 4, and position 15 starts
        // again at 0, so the tags are used about equally often.
        if (index % 3 == 0)
            linkTo(lineItem, (index / 3) % tagBenchTags);
        // A multiple of 9 is also a multiple of 3, so this line item already has a tag, and the
        // added 1 picks the next one. Position 9 gets offsets 3 and 4; position 27 gets 4 and,
        // wrapping round, 0.
        if (index % 9 == 0)
            linkTo(lineItem, (index / 3 + 1) % tagBenchTags);
        ++index;
    }
    sqlite3_finalize(lines);
    sqlite3_finalize(link);
    // Brings the recorded highest key of E_Tag in line with the rows just written: with a first
    // key of 8 it becomes 12.
    sqlite3_exec(db,
                 QStringLiteral("INSERT OR REPLACE INTO _sequences (tbl, max) VALUES ('E_Tag', %1)")
                     .arg(firstTag + tagBenchTags - 1)
                     .toUtf8()
                     .constData(),
                 nullptr, nullptr, nullptr);
    requireSuccess(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK, "commit");
    // Refreshes the statistics of SQLite's query planner after the commit, so they take in the new
    // tags and links for the measured paths and the baselines alike.
    sqlite3_exec(db, "ANALYZE", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Built on the first call and kept for the process. The tags are written inside the initializer,
// so no caller can get the document before they are in it.
const AccountingBenchDocument& tagBenchDocument()
{
    static const auto made = [] {
        auto document = orvbench::accountingbenchdocument::make(AccountingBenchDocument::kTransactions);
        tagBenchWriteTags(*document);
        return document;
    }();
    return *made;
}

// The document is made as the constructor's argument, so the tags are committed before the store
// is opened. For the same reason the document is destroyed after this object at exit.
orvbench::OpenLargeDocument& tagBenchOpened()
{
    static orvbench::OpenLargeDocument opened(tagBenchDocument());
    return opened;
}

// Holds identifiers and configurations but no model objects, so it can outlive the context it was
// read from. The same two account configurations are handed to each definition.
struct TagBenchSetup {
    std::shared_ptr<ORVCAccountingReportAccountConfiguration> sources;
    std::shared_ptr<ORVCAccountingReportAccountConfiguration> destinations;
    // The first tag in the model's own order. The details report and its baseline both filter by
    // it, so they look for the same line items.
    QString firstTagID;
};

const TagBenchSetup& tagBenchSetup()
{
    static const TagBenchSetup setup = [] {
        TagBenchSetup made;
        made.sources = std::make_shared<ORVCAccountingReportAccountConfiguration>();
        made.destinations = std::make_shared<ORVCAccountingReportAccountConfiguration>();
        QSet<QString> sourceIDs;
        QSet<QString> categoryIDs;
        const auto context = tagBenchOpened().newContext();
        // Model objects are touched only inside the context's block, and just their ID strings are
        // carried out. The call waits, so capturing the locals by reference is sound.
        context->performBlockAndWait([&] {
            QList<std::shared_ptr<ORVCAccountingAccountBase>> all;
            for (const auto& source : context->orderedAllSourceAccounts()) {
                sourceIDs.insert(source->uniqueID());
                all.append(source);
            }
            // The baselines obtain their destinations through the same call, which keeps both
            // sides of each ratio on the same categories.
            for (const auto& category : context->defaultDestinationAccountsForExpenseReportingWithSourceAccounts(all))
                categoryIDs.insert(category->uniqueID());
            const auto tags = ORVCAccountingTag::orderedTagsForManagedObjectContext(*context->managedObjectContext());
            requireSuccess(tags.size() == tagBenchTags, "the tags");
            made.firstTagID = tags.first()->uniqueID();
        });
        // The IDs are a set, so a category returned twice counts once. Any other number than the
        // document's categories would mean the report covers something else than intended.
        requireSuccess(categoryIDs.size() == AccountingBenchDocument::kCategories, "the categories");
        made.sources->setIncludedAccountIDs(sourceIDs);
        made.destinations->setIncludedAccountIDs(categoryIDs);
        // Uncategorized amounts are switched off, which limits the report to the categories listed
        // above.
        made.destinations->setIncludeUncategorizedExpense(false);
        made.destinations->setIncludeUncategorizedIncome(false);
        return made;
    }();
    return setup;
}

// Builds either report from the same accounts and year. The summary compares with the year before;
// the details drop the comparison and are limited to the first tag.
ORVCAccountingReportDefinitionRef tagBenchDefinition(bool details)
{
    const auto& setup = tagBenchSetup();
    auto configuration = std::make_shared<ORVCAccountingReportTagSpendingConfiguration>();
    configuration->setSourceAccounts(setup.sources);
    configuration->setDestinationAccounts(setup.destinations);
    auto year = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    // One-year periods anchored at 1 January 2025: the report's own period is 2025, and comparison
    // index -1 below means one period earlier, 2024.
    year->setRecurrenceRule(ORVFDateRecurrenceRule(orv::CalendarUnitYear, 1));
    year->setReferenceDate(tagBenchDate(2025));
    configuration->setReportDateRange(year);
    auto periods = std::make_shared<ORVCAccountingReportDatePeriodIndexConfiguration>();
    // The comparison index is set in both cases, but this flag turns the comparison on for the
    // summary only.
    periods->setHasComparisonPeriod(!details);
    periods->setComparisonPeriodIndex(-1);
    configuration->setDatePeriodIndexConfiguration(periods);
    if (details) {
        auto tags = std::make_shared<ORVCAccountingReportTagConfiguration>();
        tags->setIncludedTagIDs(QSet<QString>{setup.firstTagID});
        configuration->setTagConfiguration(tags);
        return ORVCAccountingReportTagSpendingConfiguration::tagSpendingDetailsReportForConfiguration(configuration);
    }
    return ORVCAccountingReportTagSpendingConfiguration::tagSpendingReportForConfiguration(configuration);
}

// Must be entered with the timer paused and returns with it paused, so the caller has to resume
// it. The timed stretch runs from the operation's start until the run hands over its results.
template <typename Run, typename Results>
void tagBenchRunOnce(benchmark::State& state, const std::shared_ptr<orv::Operation>& made, const std::shared_ptr<Run>& run,
                     Results& results)
{
    bool finished = false;
    // The callback writes to locals and to the caller's results by reference. They stay alive
    // because this function does not return before the flag is set.
    run->didFinish = [&](const Results& taken) {
        results = taken;
        finished = true;
    };
    const auto operation = std::dynamic_pointer_cast<ORVCAccountingOperation>(made);
    requireSuccess(operation != nullptr, "the operation");
    // A new context for each iteration means that no objects loaded by an earlier one are reused.
    // The baselines do the same, also untimed.
    const auto calculation = tagBenchOpened().newContext();
    operation->setParentContext(calculation);
    state.ResumeTiming();
    operation->start();
    // Events are processed on this thread until the callback has fired, so the time to deliver the
    // results is part of the measurement.
    orvbench::processEventsUntil([&] { return finished; }, "the report's run");
    state.PauseTiming();
    calculation->performBlockAndWait([&] { calculation->managedObjectContext()->reset(); });
}

void TagSpendingReport(benchmark::State& state)
{
    qsizetype rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto run = std::make_shared<ORVTagSpendingReportRun>();
        ORVTagSpendingReportResults results;
        tagBenchRunOnce(state, ORVTagSpendingReportPageReads::makeOperation(tagBenchDefinition(false), nullptr, run), run, results);
        rows = results.tags.size();
        // The library stops the timer itself after the last iteration and expects it to be
        // running, so each iteration has to end resumed.
        state.ResumeTiming();
    }
    state.counters["tags"] = double(rows);
    // Rows are merged by name, so five tags must give five rows. Without this check an empty or
    // partial report would show up as a good time.
    if (rows != tagBenchTags)
        state.SkipWithError("the report does not hold every tag");
}

void TagSpendingReport_baseline(benchmark::State& state)
{
    const orv::Date comparisonStart = tagBenchDate(2024);
    const orv::Date start = tagBenchDate(2025);
    const orv::Date end = tagBenchDate(2026);
    qsizetype summaries = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto context = tagBenchOpened().newContext();
        state.ResumeTiming();
        context->performBlockAndWait([&] {
            QList<std::shared_ptr<ORVCAccountingAccountBase>> sources;
            for (const auto& account : context->orderedAllSourceAccounts())
                sources.append(account);
            const auto destinations = context->defaultDestinationAccountsForExpenseReportingWithSourceAccounts(sources);
            ORVCAccountingBudgetReport report(context, nullptr, sources, destinations);
            // One load spans both years, from 1 January 2024 to 1 January 2026; the loops below
            // then ask each node for 2025 and for 2024 separately.
            report.loadBudgetDataFromDate(comparisonStart, end);
            // Reset in each iteration, so the counter shows one pass and not the sum over all of
            // them.
            summaries = 0;
            for (const auto& node : report.deepDestinationAccountReports())
                for (const auto& [from, to] : {std::pair{start, end}, std::pair{comparisonStart, start}})
                    for (const auto& summary : node->tagSummariesFromStartDate(from, to, true, nullptr)) {
                        // Keeps the compiler from dropping the read of the total. A summary counts
                        // once for each node and year, so this counter is not comparable with the
                        // merged "tags" counter of the report.
                        benchmark::DoNotOptimize(summary->total());
                        ++summaries;
                    }
        });
        state.PauseTiming();
        context->performBlockAndWait([&] { context->managedObjectContext()->reset(); });
        state.ResumeTiming();
    }
    state.counters["summaries"] = double(summaries);
}

void TagSpendingDetails(benchmark::State& state)
{
    qsizetype rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto run = std::make_shared<ORVCategoryTransactionReportRun>();
        run->keepsEmptySections = false;
        ORVCategoryTransactionReportResults results;
        tagBenchRunOnce(state, ORVTagSpendingDetailsPageReads::makeOperation(tagBenchDefinition(true), nullptr, run), run, results);
        rows = 0;
        // Expense and income sections are added up, so a tagged line item counts on whichever side
        // the report lists it.
        for (const auto& section : results.expenseAccounts + results.incomeAccounts)
            rows += section->lineItemSummaries.size();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
    // No rows would mean the tag filter matched nothing, and the time would be that of an empty
    // report.
    if (rows == 0)
        state.SkipWithError("no tagged line item");
}

void TagSpendingDetails_baseline(benchmark::State& state)
{
    const orv::Date start = tagBenchDate(2025);
    const orv::Date end = tagBenchDate(2026);
    const QString tagID = tagBenchSetup().firstTagID;
    qsizetype rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto context = tagBenchOpened().newContext();
        state.ResumeTiming();
        context->performBlockAndWait([&] {
            QList<std::shared_ptr<ORVCAccountingAccountBase>> sources;
            for (const auto& account : context->orderedAllSourceAccounts())
                sources.append(account);
            const auto destinations = context->defaultDestinationAccountsForExpenseReportingWithSourceAccounts(sources);
            ORVCAccountingBudgetReport report(context, nullptr, sources, destinations);
            report.loadBudgetDataFromDate(start, end);
            rows = 0;
            for (const auto& node : report.deepDestinationAccountReports())
                for (const auto& lineItem : node->lineItemsFromStartDate(start, end))
                    for (const auto& object : lineItem->orderedTags()) {
                        // The tags come as a more general type. An object that is not a tag gives
                        // null here and is skipped.
                        const auto tag = std::dynamic_pointer_cast<ORVCAccountingTag>(object);
                        if (tag && tag->uniqueID() == tagID) {
                            benchmark::DoNotOptimize(lineItem->accountAmount());
                            ++rows;
                            // Stops at the first match, so a line item with two tags counts once
                            // and its remaining tags are not looked at.
                            break;
                        }
                    }
        });
        state.PauseTiming();
        context->performBlockAndWait([&] { context->managedObjectContext()->reset(); });
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    tagBenchSetup(); // the document and its tags are made before anything is timed
    orvbench::describePath("TagSpendingReport", "tag summary of a year vs its comparison year, page's run vs the engine by hand", 3);
    orvbench::describePath("TagSpendingDetails", "tag details of one tag for a year, page's run vs the engine filtering by hand", 3);
    // Each benchmark runs three times in milliseconds, and only the aggregates, such as mean and
    // median, are reported. The baseline bears the measured name with _baseline added.
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
    };
    add("TagSpendingReport", TagSpendingReport);
    add("TagSpendingReport_baseline", TagSpendingReport_baseline);
    add("TagSpendingDetails", TagSpendingDetails);
    add("TagSpendingDetails_baseline", TagSpendingDetails_baseline);
    return orvbench::runWithRatios(argc, argv);
}
