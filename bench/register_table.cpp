// The register on screen, on the 20,000-row account of the shared large document
// (AccountingBenchDocument.h), in one run (a widget application, offscreen):
//
//   RegisterTableOpen       the account page on the account's register: the page loaded and
//                           refreshed (the register fetch of the account on a main-queue context)
//                           and the first screen laid out
//   _baseline               the same fetch (orvcFetchRegisterRows) plus laying out the same visible
//                           band of plain label rows
//   RegisterTableScroll     a page down from the middle, then a jump to the end
//   _baseline               the same bands of plain label rows
//   RegisterTableResort     sorting by payee and laying out the first screen again
//   _baseline               reading the 20,000 titles once, sorting them by hand with the same
//                           comparison (case-folded collation keys) and laying out the band
//
// Targets: open within 1.5x, scrolling within 3x, re-sorting within 2x. Set-up is not timed.

#include "AccountingBenchDocument.h"
#include "BenchRequire.h"
#include "OpenLargeDocument.h"
#include "RatioReporter.h"
#include "RegisterTableScreen.h"

#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"
#include "TransactionEntry/Public/ORVTransactionEntryLayoutElements.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingDataStore_ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingRegisterFetch.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "MacOSSupport/Xml/ORVMLayoutElements.h"

#include <QApplication>
#include <QCollator>
#include <QScrollArea>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using orvbench::AccountingBenchDocument;
using orvbench::accountingBenchDocument;

using orvbench::RegisterTableFirstScreen;
using orvbench::RegisterTableScreen;

constexpr QSize RegisterTableWindow = orvbench::kRegisterTableWindow;

std::shared_ptr<ORVCAccountingContext> RegisterTableMainContext()
{
    return orvbench::registerTableMainContext();
}

QString RegisterTableAccountID(ORVCAccountingContext& context)
{
    return orvbench::registerTableAccountID(context);
}

// The baseline's table: one plain label a row, over the titles.
class RegisterTableLabels : public ORVCLayoutTablePrimitiveDataSource {
public:
    QStringList titles;
    qint64 tablePrimitiveNumberOfRowsInSection(ORVCLayoutTablePrimitive*, qint64) override { return titles.size(); }
    QVariant tablePrimitiveRepresentedObjectForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath& path) override
    {
        return titles.value(qsizetype(path.row));
    }
};

std::shared_ptr<ORVMLayoutTablePrimitive> RegisterTableLabelTable(const std::shared_ptr<RegisterTableLabels>& labels)
{
    auto table = std::make_shared<ORVMLayoutTablePrimitive>();
    auto row = std::make_shared<ORVMLayoutLabelPrimitive>();
    row->bindLayoutProperty(QStringLiteral("value"), QStringLiteral("representedObject"));
    table->setTemplatePrimitive(row);
    table->setDataSource(labels);
    return table;
}

void RegisterTableOpen(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const auto context = RegisterTableMainContext();
        const QString accountID = RegisterTableAccountID(*context);
        context->managedObjectContext()->reset();
        state.ResumeTiming();
        RegisterTableFirstScreen shown(context, accountID);
        benchmark::DoNotOptimize(shown.table->numberOfLineItems());
        state.PauseTiming();
        shown.close();
        state.ResumeTiming();
    }
}

void RegisterTableOpen_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const auto context = RegisterTableMainContext();
        const auto account = context->primaryAccountForId(RegisterTableAccountID(*context));
        context->managedObjectContext()->reset();
        state.ResumeTiming();
        const auto fresh = context->primaryAccountForId(account->uniqueID());
        const auto rows = orvcFetchRegisterRows(*fresh, *context->managedObjectContext(), {});
        requireSuccess(rows.has_value(), "register");
        auto labels = std::make_shared<RegisterTableLabels>();
        labels->titles = QStringList(rows->lineItems.size(), QStringLiteral("Payee"));
        RegisterTableScreen screen(RegisterTableLabelTable(labels));
    }
}

// The page of the register shared by the scroll and re-sort benchmarks.
struct RegisterTablePage {
    std::shared_ptr<ORVCAccountingContext> context = RegisterTableMainContext();
    RegisterTableFirstScreen shown{context, RegisterTableAccountID(*context)};
    const std::shared_ptr<ORVLineItemTablePrimitive>& table = shown.table;
    const std::unique_ptr<orvbench::RegisterTableArea>& screen = shown.screen;
    ~RegisterTablePage() { shown.close(); }
};

void RegisterTableScroll(benchmark::State& state)
{
    RegisterTablePage page;
    QScrollBar* bar = page.screen->area->verticalScrollBar();
    for (auto _ : state) {
        page.screen->scrollTo(bar->maximum() / 2);
        page.screen->scrollTo(bar->maximum() / 2 + RegisterTableWindow.height());
        page.screen->scrollTo(bar->maximum());
        state.PauseTiming();
        page.screen->scrollTo(0);
        state.ResumeTiming();
    }
}

void RegisterTableScroll_baseline(benchmark::State& state)
{
    auto labels = std::make_shared<RegisterTableLabels>();
    labels->titles = QStringList(20000, QStringLiteral("Payee"));
    RegisterTableScreen screen(RegisterTableLabelTable(labels));
    QScrollBar* bar = screen.area->verticalScrollBar();
    // The same distances as the register's rows (they are taller than one label).
    for (auto _ : state) {
        screen.scrollTo(bar->maximum() / 2);
        screen.scrollTo(bar->maximum() / 2 + RegisterTableWindow.height());
        screen.scrollTo(bar->maximum());
        state.PauseTiming();
        screen.scrollTo(0);
        state.ResumeTiming();
    }
}

void RegisterTableResort(benchmark::State& state)
{
    RegisterTablePage page;
    for (auto _ : state) {
        page.table->setSortedColumns({2, 1}, true);
        page.screen->layOut();
        state.PauseTiming();
        page.table->setSortedColumns({1}, false);
        page.screen->layOut();
        state.ResumeTiming();
    }
}

void RegisterTableResort_baseline(benchmark::State& state)
{
    RegisterTablePage page; // the same held rows, read as the register reads them
    const auto& lineItems = page.shown.lineItems();
    auto labels = std::make_shared<RegisterTableLabels>();
    RegisterTableScreen screen(RegisterTableLabelTable(labels));
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (auto _ : state) {
        std::vector<std::pair<QCollatorSortKey, qsizetype>> keys;
        keys.reserve(lineItems.size());
        for (qsizetype index = 0; index < lineItems.size(); ++index)
            keys.emplace_back(collator.sortKey(lineItems[index]->transaction()->title().toCaseFolded()), index);
        std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
        QStringList titles;
        titles.reserve(lineItems.size());
        for (const auto& [key, index] : keys)
            titles.append(lineItems[index]->transaction()->title());
        labels->titles = titles;
        screen.layOut();
        state.PauseTiming();
        labels->titles.clear();
        screen.layOut();
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    accountingBenchDocument(); // made before anything is timed
    ORVMLayoutElements::initializeMacLayout();
    ORVTransactionEntryLayoutElements::registerLayoutElements();
    ORVLineItemTablePrimitive::setShowsTransactionImagesReader([] { return true; });
    const orvbench::AccountPageServices services;
    orvbench::describePath("RegisterTableOpen", "account page register: fetch + first screen vs fetch + label rows", 1.5);
    orvbench::describePath("RegisterTableScroll", "page down mid-register + jump to end vs label rows", 3);
    orvbench::describePath("RegisterTableResort", "re-sort 20,000 rows by payee vs hand sort + label rows", 2);
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
    };
    add("RegisterTableOpen", RegisterTableOpen);
    add("RegisterTableOpen_baseline", RegisterTableOpen_baseline);
    add("RegisterTableScroll", RegisterTableScroll);
    add("RegisterTableScroll_baseline", RegisterTableScroll_baseline);
    add("RegisterTableResort", RegisterTableResort);
    add("RegisterTableResort_baseline", RegisterTableResort_baseline);
    return orvbench::runWithRatios(argc, argv);
}
