// Category descriptors as a tabular import asks them, row by row and without a cache of its own:
// 5,000 two-word paths (a parent's word, then a child's) looked up in a document of 600 categories
// (60 top-level categories of 9 children each).
//
// - CategoryPathLookups: findCategoryForDescriptors for every row, in one context.
// - CategoryPathLookups_baseline: a plain loop folding the same two words and testing them
//   against the 600 category names folded beforehand.

#include "BenchRequire.h"
#include "RatioReporter.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Import/ORVCAccountingContext_CategoryDescriptor.h"
#include "platform/predicate/Predicate.h"
#include "platform/predicate/StringFolding.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QTemporaryDir>

#include <chrono>

namespace {

// 60 top-level names and 60 × 9 child names make the 600 categories. The parent word list has 20
// entries, so with 60 parents each word heads three categories, such as "Auto 0", "Auto 20" and
// "Auto 40".
constexpr int kTopLevel = 60;
constexpr int kChildren = 9;
// 20 parent words and 9 child words give 180 distinct pairs, so 5,000 rows ask for the same pair
// 27 or 28 times. A cache added to the lookup would therefore show up strongly in this benchmark.
constexpr int kRows = 5000;

// Indexed with a literal `% 20` in two places, so the list has to keep 20 entries unless both are
// changed with it.
const char* const descriptorBenchParentWords[] = {"Auto",     "Bills", "Dining",   "Education", "Entertainment", "Fees",     "Gifts",
                                                  "Health",   "Home",  "Income",   "Insurance", "Kids",          "Loans",    "Misc",
                                                  "Personal", "Pets",  "Shopping", "Taxes",     "Travel",        "Utilities"};
// `kChildren` indexes this list directly and must not exceed its 9 entries. "Café" brings a
// non-ASCII letter into the folding, which is why the words are decoded with fromUtf8.
const char* const descriptorBenchChildWords[] = {"Fuel", "Service", "Parking", "Supplies", "Café", "Rent", "Tips", "Fares", "Repairs"};

double descriptorBenchSecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Members are destroyed in reverse order, so the temporary folder, declared first, is removed
// after the context, the coordinator and the store have been released.
struct DescriptorBenchDocument {
    QTemporaryDir folder;
    std::shared_ptr<ORVCAccountingDataStore> store;
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;
    std::shared_ptr<ORVCAccountingContext> context;
    QStringList categoryNames;
    QList<QStringList> rows;

    DescriptorBenchDocument()
    {
        store = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
        orv::Error error;
        requireSuccess(
            store->configureWithURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("Descriptors.tallora"))), QUrl(), {}, &error),
            "configure", error);
        if (store->configuration() != 1)
            requireSuccess(store->unlockWithPasscode(std::nullopt, &error), "unlock", error);
        coordinator = orv::PersistentStoreCoordinator::create(store->managedObjectModel());
        requireSuccess(store->openPersistentStore(coordinator, &error), "open", error);
        auto managedObjectContext = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
        managedObjectContext->setPersistentStoreCoordinator(coordinator);
        context = ORVCAccountingContext::create(store, managedObjectContext);
        // The context has a private queue, so the inserts run as a block on it. The call waits for
        // the block, which lets the lambda fill `categoryNames` and `error` by reference.
        context->performBlockAndWait([&] {
            for (int i = 0; i < kTopLevel; ++i) {
                // The index keeps names unique although words repeat: i = 20 gives "Auto 20", and
                // its first child is "Fuel 20-0".
                const QString parentName = QStringLiteral("%1 %2").arg(QString::fromUtf8(descriptorBenchParentWords[i % 20])).arg(i);
                const auto parent = context->insertNewCategoryWithName(parentName, true, nullptr, false, QString(), &error);
                requireSuccess(bool(parent), "category", error);
                categoryNames.append(parentName);
                for (int j = 0; j < kChildren; ++j) {
                    const QString childName = QStringLiteral("%1 %2-%3").arg(QString::fromUtf8(descriptorBenchChildWords[j])).arg(i).arg(j);
                    requireSuccess(bool(context->insertNewCategoryWithName(childName, true, parent, false, QString(), &error)), "child",
                                   error);
                    categoryNames.append(childName);
                }
            }
            requireSuccess(context->commitChanges(&error), "save", error);
        });
        // The rows hold bare lower-case words without the numbers, so a lookup has to match part
        // of a name and ignore case. Row 0 is "auto", "fuel", row 20 is "auto", "service", row 80
        // is "auto", "café", and row 180 starts over with "auto", "fuel".
        for (int row = 0; row < kRows; ++row)
            rows.append({QString::fromUtf8(descriptorBenchParentWords[row % 20]).toLower(),
                         QString::fromUtf8(descriptorBenchChildWords[(row / 20) % kChildren]).toLower()});
    }
};

DescriptorBenchDocument& descriptorBenchDocument()
{
    // Built on the first call and shared by both benchmarks, so they work on the same categories
    // and rows.
    static DescriptorBenchDocument document;
    return document;
}

QString descriptorBenchFolded(const QString& text)
{
    return orv::foldedString(text, orv::CaseInsensitivePredicateOption | orv::DiacriticInsensitivePredicateOption);
}

void CategoryPathLookups_baseline(benchmark::State& state)
{
    DescriptorBenchDocument& document = descriptorBenchDocument();
    // The names are folded once, outside the clock, while the row's words are folded inside it.
    // What is timed is 5,000 × 2 foldings and 6,000,000 substring tests per iteration.
    QStringList folded;
    for (const QString& name : document.categoryNames)
        folded.append(descriptorBenchFolded(name));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Counts matching names, not rows: row 0 adds 63, three parents for "auto" and 60 children
        // for "fuel". The number is therefore not comparable with `found` in the other benchmark.
        int hits = 0;
        for (const QStringList& row : document.rows) {
            for (const QString& word : row) {
                const QString foldedWord = descriptorBenchFolded(word);
                for (const QString& name : folded)
                    hits += name.contains(foldedWord) ? 1 : 0;
            }
        }
        // The time is taken before the result is checked, so the check costs nothing in the
        // measurement.
        state.SetIterationTime(descriptorBenchSecondsSince(start));
        benchmark::DoNotOptimize(hits);
        requireSuccess(hits > 0, "baseline hits");
    }
}

void CategoryPathLookups(benchmark::State& state)
{
    DescriptorBenchDocument& document = descriptorBenchDocument();
    for (auto _ : state) {
        document.context->performBlockAndWait([&] {
            // The clock starts inside the block, which keeps the wait for the context's queue out
            // of the time. The iterations share one context, the same one that inserted the
            // categories.
            const auto start = std::chrono::steady_clock::now();
            int found = 0;
            for (const QStringList& row : document.rows)
                found += findCategoryForDescriptors(*document.context, row, true, 0) ? 1 : 0;
            state.SetIterationTime(descriptorBenchSecondsSince(start));
            // Each row's pair exists under three parents, so a miss means the lookup is wrong.
            // Without this check a lookup that fails early would look fast.
            requireSuccess(found == kRows, "every row finds its category");
        });
    }
}

} // namespace

int main(int argc, char** argv)
{
    descriptorBenchDocument(); // the document is made before anything is timed
    orvbench::describePath("CategoryPathLookups", "5,000 two-word paths over 600 categories vs. a loop over folded names", 3);
    // Both functions report their own time through SetIterationTime, so they have to be registered
    // with UseManualTime. The fixed iteration count keeps the library from choosing one itself.
    benchmark::RegisterBenchmark("CategoryPathLookups_baseline", CategoryPathLookups_baseline)
        ->UseManualTime()
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CategoryPathLookups", CategoryPathLookups)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
    return orvbench::runWithRatios(argc, argv);
}
