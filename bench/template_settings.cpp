// The settings page of payees, import rules and scheduled transactions on the shared large
// document (AccountingBenchDocument.h: 100,000 transactions, opened with every extension) with
// 2,000 templates added once per process: 1,500 scheduled monthly from the 12 bank accounts into
// the 8 categories (every tenth titled "Rent …") and 500 payees, 200 of them with an import rule.
// In one run (a widget application, offscreen), "now" pinned to 15 March 2026:
//
//   TemplateSettingsOpen            the page in its window on the settings item: refreshed on a
//                                   main-queue context, the scheduled list sorted by title, its
//                                   first band of rows laid out and the window drawn offscreen
//   TemplateSettingsOpen_baseline   orvcOrderedActiveScheduledTransactionTemplatesForDate at the list
//                                   date, each listed template's title, amount and current schedule's
//                                   account read, and the same band of plain label rows laid out and
//                                   drawn in a window of the same size
//   TemplateSettingsSearch          on the shown page's payee list, a search for "rent 12"
//   TemplateSettingsSearch_baseline the template search predicate for "rent 12" evaluated by hand over
//                                   the same 2,000 templates
//
// Targets: both within 2x. Set-up is not timed.

#include "BenchWait.h"
#include "AccountPageShown.h"
#include "AccountingBenchDocument.h"
#include "BenchRequire.h"
#include "RatioReporter.h"
#include "ScheduledBenchDocument.h"

#include "Schedules/ORVSchedulesActions.h"
#include "Schedules/ORVSchedulesModule.h"
#include "Schedules/Templates/ORVTransactionTemplateSettingsViewController.h"
#include "TransactionEntry/Public/ORVTransactionEntryLayoutElements.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Templates/Schedules/ORVCAccountingScheduledTemplateQueries.h"
#include "Accounting/Templates/Search/ORVCAccountingTransactionTemplateSearch.h"
#include "Accounting/Templates/Selectors/ORVCAccountingImportSourceTemplateSelector.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "platform/KeyValueCoding.h"
#include "platform/predicate/Predicate.h"

#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QTimeZone>

#include <benchmark/benchmark.h>

namespace {

using orvbench::AccountingBenchDocument;
using orvbench::ScheduledBenchDocument;

constexpr int kScheduled = 1500;
constexpr int kPayees = 500;
// Rules go to the first payees, so this must not exceed kPayees; a larger number would just give
// each payee one.
constexpr int kImportRules = 200;
// The baseline's scroll area gets this size too, so both sides lay out and draw the same area.
constexpr QSize kSettingsWindow(1000, 700);

orv::Date utcDay(int year, int month, int day)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(0, 0), QTimeZone::utc()));
}

// Noon UTC instead of midnight, so the date is still 15 March in time zones less than twelve hours
// from UTC. It has static storage, so the clock lambdas can use it without a capture.
const orv::Date templateBenchNow = utcDay(2026, 3, 15).addingTimeInterval(12 * 3600.0);

// The number alone decides the content, so the templates are the same in each process. Number 120
// becomes "Rent 120" over -140.50, starting on 9 January 2025 (120 % 28 is 8, plus 1).
orvbench::BenchRecurring templateBenchScheduled(int i)
{
    orvbench::BenchRecurring made;
    made.title = (i % 10 == 0 ? QStringLiteral("Rent %1") : QStringLiteral("Bill %1")).arg(i);
    // Built from text, so the decimal is exact and passes through no floating-point value.
    made.amount = orv::Decimal::fromString(QStringLiteral("-%1.50").arg(20 + i));
    // The day stays within 1 to 28, which exists in each month, so no monthly occurrence falls on
    // a missing day.
    made.start = utcDay(2025, 1, 1 + i % 28);
    made.interval = orv::CalendarUnitMonth;
    return made;
}

// The payees, each withdrawing from the first bank account into a category; the first 200 with an
// import rule.
void addTemplateBenchPayees(const ScheduledBenchDocument& document)
{
    const auto context = document.newContext();
    // Becomes true only through the commit at the end. Each early return leaves just the block,
    // with this still false, so the check after it stops the benchmark and passes on the error.
    bool added = false;
    orv::Error error;
    context->performBlockAndWait([&] {
        const auto bank = context->orderedAllSourceAccounts().value(0);
        const auto categories = context->orderedAllCategories();
        const auto extension = templateContextExtension(*context);
        const auto type = transactionTypeForBaseType(*context, ORVCAccountingBaseTypeWithdrawal);
        if (!bank || categories.isEmpty() || !extension || !type)
            return;
        for (int i = 0; i < kPayees; ++i) {
            const auto payee = extension->insertNewTransactionTemplateWithTitle(QStringLiteral("Payee %1").arg(i), type, bank->currency(),
                                                                                QString(), &error);
            if (!payee)
                return;
            // The line item is added and filled between beginEditing and the matching end call,
            // which then recalculates the transaction amount from it. Payee 10 gets the third of
            // the 8 categories (10 % 8 is 2) and a line of 13.25.
            payee->beginEditing();
            const auto line = payee->insertNewLineItemTemplate();
            if (!line || !line->setAccountID(categories.at(i % categories.size())->uniqueID(), &error)
                || !line->setTransactionAmount(orv::Decimal::fromString(QStringLiteral("%1.25").arg(3 + i)), &error))
                return;
            payee->endEditingAndRecalculateTransactionAmount(true);
            if (i < kImportRules) {
                // The expression is particular to one payee: the one for payee 12 reads PAYEE 12
                // #\d+ and so matches text such as "PAYEE 12 #345".
                const auto rule = ORVCAccountingImportSourceTemplateSelector::insertNewImportSourceTemplateSelectorWithExpression(
                    QStringLiteral("PAYEE %1 #\\d+").arg(i), context->managedObjectContext(), &error);
                if (!rule || !rule->setTransactionTemplate(payee, &error))
                    return;
            }
        }
        // One commit saves all payees and rules together, so a failure along the way leaves none
        // of them saved by this function.
        added = context->commitChanges(&error);
    });
    requireSuccess(added, "the payees", error);
}

// The payees are added inside the initializer of the outer static, so this happens once, and no
// caller sees the document with only the scheduled templates.
ScheduledBenchDocument& templateBenchDocument()
{
    static ScheduledBenchDocument& document = []() -> ScheduledBenchDocument& {
        static ScheduledBenchDocument made(orvbench::accountingBenchDocument(), kScheduled, templateBenchScheduled);
        addTemplateBenchPayees(made);
        return made;
    }();
    return document;
}

// A main-queue context belongs to the thread the benchmarks and widgets run on. That is why the
// code below may read its objects and reset it directly, without performBlockAndWait.
std::shared_ptr<ORVCAccountingContext> templateBenchMainContext()
{
    return templateBenchDocument().newContext(orv::ConcurrencyType::MainQueue);
}

void templateBenchRegister()
{
    // The library calls a benchmark function several times, for its repetitions and to find the
    // iteration count, and two benchmarks need the registration. The flag keeps it to once for the
    // process.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    ORVApplicationEnvironment environment;
    // With the clock pinned, the lists do not depend on the day the benchmark is run.
    environment.setClock([] { return templateBenchNow; });
    ORVTransactionEntryLayoutElements::registerLayoutElements();
    ORVSchedulesModule::registerModule(environment);
}

// Processes events until the condition holds (the page's refreshes are queued).
template <typename Condition>
void templateBenchProcessEventsUntil(Condition condition)
{
    orvbench::processEventsUntil(condition, "the page settled");
}

// Rendering into an image makes the drawing happen here and now, within the timed stretch, instead
// of at some later paint event. The picture itself is thrown away.
void templateBenchDraw(QWidget* window)
{
    QImage picture(window->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&picture);
    window->render(&painter);
}

// The page in its window on the settings item, shown and settled.
struct TemplateSettingsShown {
    std::unique_ptr<orvbench::AccountPageWindow> window;
    ORVTransactionTemplateSettingsViewController* page = new ORVTransactionTemplateSettingsViewController; // the window's
    explicit TemplateSettingsShown(const std::shared_ptr<ORVCAccountingContext>& context)
        : window(std::make_unique<orvbench::AccountPageWindow>([context] { return context; }))
    {
        // The clock is set before any data is loaded, so the first refresh already sees the pinned
        // date. The window likewise gets its size before it is shown, so the first band of rows is
        // laid out for that size.
        page->setClock([] { return templateBenchNow; });
        window->setContentViewController(page);
        window->window()->resize(kSettingsWindow);
        page->loadDataForDisplayableItem(
            ORVTransactionTemplatePresenterFactory::makeDisplayableItemForTransactionTemplateSettingsWithSelectedIDs(std::nullopt));
        window->window()->show();
        settle();
    }
    void settle()
    {
        // Before the first refresh nothing may be pending yet, so the count is checked as well as
        // the flag. On later calls the count is already above zero, and the flag is what makes
        // this wait for a new search.
        templateBenchProcessEventsUntil(
            [&] { return page->refreshCount() > 0 && !page->needsRefreshData() && page->tablePrimitive() != nullptr; });
        // Forces the pending layout now, so its cost falls to the step being timed and not to
        // whatever happens next.
        page->layoutRootView()->updatePrimitiveLayoutIfNeeded();
    }
    // Reads section 0 only and gives 0 when that section has no list. The table must exist, so
    // this is for use after settle().
    qsizetype shown() const
    {
        return page->tablePrimitive()->transactionTemplatesForSection(0).value_or(ORVTransactionTemplateList{}).size();
    }
};

// The baseline's table: one plain label a row, over the titles.
class TemplateBenchLabels : public ORVCLayoutTablePrimitiveDataSource {
public:
    QStringList titles;
    qint64 tablePrimitiveNumberOfRowsInSection(ORVCLayoutTablePrimitive*, qint64) override { return titles.size(); }
    QVariant tablePrimitiveRepresentedObjectForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath& path) override
    {
        // A row outside the list gives an empty string, as value() does not fail on a bad index.
        return titles.value(qsizetype(path.row));
    }
};

void TemplateSettingsOpen(benchmark::State& state)
{
    templateBenchRegister();
    qsizetype shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto context = templateBenchMainContext();
        state.ResumeTiming();
        {
            TemplateSettingsShown page(context);
            templateBenchDraw(page.window->window());
            shown = page.shown();
            // The timer stops before the page leaves its scope, so tearing down the window is not
            // measured. The context is reset only after that, when the page that showed its
            // objects is gone.
            state.PauseTiming();
            if (page.page->tableContentType() != ORVTransactionTemplateTableContentScheduled)
                state.SkipWithError("the page did not open on the scheduled list");
        }
        context->managedObjectContext()->reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(shown);
    // The time only counts for the full list: a page that settled with fewer rows would have had
    // less to fetch and sort.
    if (shown != kScheduled)
        state.SkipWithError("not the 1,500 scheduled transactions");
}

void TemplateSettingsOpen_baseline(benchmark::State& state)
{
    qsizetype shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto context = templateBenchMainContext();
        state.ResumeTiming();
        {
            const orv::Date listDate = context->contextCalendar().startOfDay(utcDay(2026, 3, 1)); // the page's list date
            const auto list = orvcOrderedActiveScheduledTransactionTemplatesForDate(*templateContextExtension(*context), listDate);
            auto labels = std::make_shared<TemplateBenchLabels>();
            for (const auto& made : list) {
                benchmark::DoNotOptimize(made->amount());
                // A template without a schedule gives null here, and the next line then reads no
                // account. Amount and account are read only for their cost; the label shows just
                // the title.
                const auto schedule = made->orderedScheduledTemplateSelectors().value(0);
                benchmark::DoNotOptimize(schedule ? schedule->account() : nullptr);
                labels->titles.append(made->title());
            }
            // Plain string order, in which digits compare as characters: "Bill 101" comes before
            // "Bill 2", and all bills come before the rents.
            std::sort(labels->titles.begin(), labels->titles.end());
            shown = labels->titles.size();
            auto table = std::make_shared<ORVMLayoutTablePrimitive>();
            auto row = std::make_shared<ORVMLayoutLabelPrimitive>();
            // The label takes its text from the object the data source returns for the row, which
            // is the title.
            row->bindLayoutProperty(QStringLiteral("value"), QStringLiteral("representedObject"));
            table->setTemplatePrimitive(row);
            table->setDataSource(labels);
            ORVMLayoutRootView* rootView = nullptr;
            QScrollArea* area = ORVMLayoutRootView::makeScrollArea(&rootView);
            area->resize(kSettingsWindow);
            area->show();
            rootView->setRootPrimitive(table);
            // The layout is marked as needed after the table is in place, so that the update on
            // the next line has work to do before the drawing.
            rootView->setNeedsPrimitiveLayout();
            rootView->updatePrimitiveLayoutIfNeeded();
            templateBenchDraw(area);
            // As in the page's benchmark, taking the view apart is left out of the time.
            state.PauseTiming();
            rootView->setRootPrimitive(nullptr);
            delete area;
        }
        context->managedObjectContext()->reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(shown);
    if (shown != kScheduled)
        state.SkipWithError("not the 1,500 scheduled transactions");
}

void TemplateSettingsSearch(benchmark::State& state)
{
    templateBenchRegister();
    const auto context = templateBenchMainContext();
    // The page is opened once, before the loop, so only the searches are timed and not the
    // opening.
    TemplateSettingsShown page(context);
    requireSuccess(page.page->performAction(ORVSchedulesActions::showAllTransactionTemplates), "the payee list");
    page.settle();
    // The list of all templates holds the scheduled ones as well as the payees, 1,500 + 500, which
    // is the same set the baseline goes through.
    requireSuccess(page.shown() == kScheduled + kPayees, "the 2,000 templates listed");
    qsizetype found = 0;
    for (auto _ : state) {
        // The titles containing this text, case aside, are "Rent 120" and "Rent 1200" to "Rent
        // 1290" in steps of ten, eleven in all. Number 12 is no multiple of ten, so it is a bill.
        page.page->setSearchString(QStringLiteral("rent 12"));
        page.settle();
        found = page.shown();
        state.PauseTiming();
        // Clearing the search and settling again, untimed, puts the full list back, so that the
        // next iteration starts from the same state and really changes the search.
        page.page->setSearchString(QString());
        page.settle();
        state.ResumeTiming();
    }
    state.counters["found"] = double(found);
}

void TemplateSettingsSearch_baseline(benchmark::State& state)
{
    const auto context = templateBenchMainContext();
    // The list is fetched once, outside the loop, so the baseline's time holds no fetch, only the
    // making of the predicate and its evaluation.
    const auto list = orvcOrderedActiveTransactionTemplatesForEffectiveDate(*templateContextExtension(*context), templateBenchNow);
    requireSuccess(list.size() == kScheduled + kPayees, "the 2,000 templates");
    qsizetype found = 0;
    for (auto _ : state) {
        ORVCAccountingTransactionTemplateSearchSpecification search;
        search.setText(QStringLiteral("rent 12"));
        // Made anew in each iteration, since the page also starts from the bare search text.
        const orv::Predicate predicate = search.predicate();
        found = 0;
        for (const auto& made : list)
            if (predicate.evaluateWithObject(orv::variantFromObject(made)))
                ++found;
    }
    // Neither search benchmark checks its count, so this counter and the page's own are there to
    // be compared by eye.
    state.counters["found"] = double(found);
}

} // namespace

int main(int argc, char** argv)
{
    // Qt chooses its platform plugin when the QApplication is constructed, so the variable has to
    // be set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    templateBenchDocument(); // made before anything is timed
    // A local of main, so it lives through all the benchmarks run below.
    orvbench::AccountPageServices services;
    orvbench::describePath("TemplateSettingsOpen", "the scheduled list's first screen vs the model's list and plain rows", 2);
    orvbench::describePath("TemplateSettingsSearch", "\"rent 12\" over the payee list vs the search predicate by hand", 2);
    // Three repetitions with only the aggregates reported; the baselines are registered under the
    // measured name with _baseline added.
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
    };
    add("TemplateSettingsOpen", TemplateSettingsOpen);
    add("TemplateSettingsOpen_baseline", TemplateSettingsOpen_baseline);
    add("TemplateSettingsSearch", TemplateSettingsSearch);
    add("TemplateSettingsSearch_baseline", TemplateSettingsSearch_baseline);
    return orvbench::runWithRatios(argc, argv);
}
