// The transaction importer's worst case of recognition by amount and date: 300 foreign
// transactions of one amount against 300 line items of that amount, all within one week of each
// other (a month of identical subscription charges), so every one of the 90,000 pairs scores and
// competes. Measured: `bestMatchForTransactionsToImport` (reading the candidates, scoring, sorting
// and the assignment with its displacements). Baseline: a plain loop computing the 90,000 scores
// from dates already read. A statement like this must not stall an import.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Import/ORVCAccountingTransactionImporter.h"
#include "BenchRequire.h"
#include "ImportBenchDataSource.h"
#include "RatioReporter.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// The number of line items and also of foreign transactions, so the number of pairs grows with its
// square: 300 gives 90,000. It also sets the spacing of the dates, so raising it packs them closer
// within the same week instead of lengthening the span.
constexpr int kAssignmentCount = 300;
// Seven days in seconds. It is both the span the dates are spread over and the cut-off distance in
// the baseline, and every pair stays within range because the two agree.
constexpr double kAssignmentWeek = 604800.0;
constexpr double kAssignmentStart = 700000000.0;

// A document with one checking account holding the 300 line items, spread evenly over a week;
// the foreign transactions are spread over the same week in the other direction, so that each
// one's best candidate is another's too and the assignment has to displace.
struct AssignmentFixture {
    // Declared first so that it is destroyed last: the directory is deleted only after the members
    // below have let go of the store inside it.
    QTemporaryDir folder;
    std::shared_ptr<ORVCAccountingDataStore> dataStore;
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;
    std::shared_ptr<ORVCAccountingContext> context;
    std::shared_ptr<orvbench::ImportBenchDataSource> source;
    std::shared_ptr<ORVCAccountingTransactionImporter> importer;
    QList<ORVCAccountingLineItemRef> lineItems;
    ORVCAccountingTransactionImporter::ObjectList transactions;
    // The dates of both sides as plain seconds, filled in step with the two lists above, so that
    // the baseline can score without touching the store or the context's queue.
    std::vector<double> lineItemSeconds;
    std::vector<double> transactionSeconds;

    // Builds the store from the bottom up, each layer needing the one before: the data store is
    // configured and, where needed, unlocked, its model makes the coordinator, the store is opened
    // on that, and only then is the context put on top.
    AssignmentFixture()
    {
        const orv::Decimal amount = orv::Decimal::fromString(QStringLiteral("-9.99"));
        dataStore = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
        orv::Error error;
        requireSuccess(
            dataStore->configureWithURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("Assign.tallora"))), QUrl(), {}, &error),
            "configure", error);
        if (dataStore->configuration() != 1)
            requireSuccess(dataStore->unlockWithPasscode(std::nullopt, &error), "unlock", error);
        const auto model = dataStore->managedObjectModel(&error);
        requireSuccess(bool(model), "model", error);
        coordinator = orv::PersistentStoreCoordinator::create(model);
        requireSuccess(dataStore->openPersistentStore(coordinator, &error), "open", error);
        auto managedObjectContext = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
        managedObjectContext->setPersistentStoreCoordinator(coordinator);
        context = ORVCAccountingContext::create(dataStore, managedObjectContext);
        source = std::make_shared<orvbench::ImportBenchDataSource>();
        // The managed object context has a private queue, so its objects are created on that
        // queue. The call waits for the block, which is why capturing the local variables by
        // reference is sound.
        context->performBlockAndWait([&] {
            requireSuccess(ORVCAccountingTransactionType::addDefaultTransactionTypesToManagedObjectContext(context->managedObjectContext()),
                           "types");
            const auto usd = context->insertNewCurrency(QStringLiteral("USD"), QStringLiteral("US Dollar"), true, QStringLiteral("$"),
                                                        QString(), &error);
            requireSuccess(bool(usd), "currency", error);
            const auto account = context->insertNewPrimaryAccountOfClass(1001, QStringLiteral("Checking"), usd, true, QString(), &error);
            requireSuccess(bool(account), "account", error);
            // Can be looked up only once the default types have been added above.
            const auto withdrawal = transactionTypeForBaseType(*context, 2);
            // 604,800 s / 300 = 2,016 s between neighbouring dates.
            const double step = kAssignmentWeek / kAssignmentCount;
            account->beginEditingLineItems();
            for (int i = 0; i < kAssignmentCount; ++i) {
                const orv::Date date(kAssignmentStart + i * step);
                const auto lineItem = insertNewTransactionOfType(*account, withdrawal, date, amount, &error);
                requireSuccess(bool(lineItem), "line item", error);
                lineItems.append(lineItem);
                lineItemSeconds.push_back(date.timeIntervalSinceReferenceDate());
                // Runs backwards and half a step off, so no foreign date equals a line item's. For
                // i = 0 it is 299 × 2,016 + 1,008 = 603,792 s after the start, for i = 299 it is
                // 1,008 s. The widest gap between any pair is therefore 603,792 s, just under the
                // week.
                const orv::Date foreignDate(kAssignmentStart + (kAssignmentCount - 1 - i) * step + step / 2);
                transactions.append(orvbench::ImportBenchDataSource::wrap({QStringLiteral("A%1").arg(i), foreignDate, amount, 2}));
                transactionSeconds.push_back(foreignDate.timeIntervalSinceReferenceDate());
            }
            account->endEditingLineItems();
            importer = std::make_shared<ORVCAccountingTransactionImporter>(context);
            importer->setDataSource(source);
            importer->setSourceType(QStringLiteral("ofx"));
            importer->setPrimaryAccount(account);
        });
    }
};

AssignmentFixture& assignmentFixture()
{
    // Built on the first call and then shared by both benchmarks, so they work on the same dates.
    static AssignmentFixture fixture;
    return fixture;
}

void ImportAssignment(benchmark::State& state)
{
    AssignmentFixture& fixture = assignmentFixture();
    // The whole measuring loop runs inside one block, so the switch to the context's queue is not
    // paid again in each iteration.
    fixture.context->performBlockAndWait([&] {
        qsizetype pairs = 0;
        for (auto _ : state) {
            const auto assigned = fixture.importer->bestMatchForTransactionsToImport(fixture.transactions, fixture.lineItems);
            pairs = assigned.size();
            benchmark::DoNotOptimize(pairs);
        }
        // A run that leaves transactions unmatched has not done the full assignment, so its time
        // is reported as an error instead of a result.
        if (pairs != kAssignmentCount)
            state.SkipWithError(QStringLiteral("%1 of %2 transactions matched").arg(pairs).arg(kAssignmentCount).toStdString().c_str());
    });
}

// Reads only the plain seconds, so it needs no block on the context's queue.
void ImportAssignment_baseline(benchmark::State& state)
{
    const AssignmentFixture& fixture = assignmentFixture();
    for (auto _ : state) {
        double total = 0;
        for (const double foreign : fixture.transactionSeconds)
            for (const double recorded : fixture.lineItemSeconds) {
                const double seconds = foreign - recorded;
                const double distance = std::fabs(seconds);
                // Never taken with the fixture's dates; it keeps the range test part of the
                // baseline's cost.
                if (distance > kAssignmentWeek)
                    continue;
                // A foreign date on or after the recorded one gives 0 to 1, an earlier one 1 to 2;
                // squaring and quartering brings both under 1. At 1,008 s after, the value is
                // 0.0017 and the score nearly 0; at 1,008 s before, 1.0017 and about 0.251.
                const double value = (seconds >= 0 ? 0.0 : 1.0) + distance / kAssignmentWeek;
                total += value * value * 0.25;
            }
        // Uses the sum, without which the compiler could drop both loops.
        benchmark::DoNotOptimize(total);
    }
}

} // namespace

int main(int argc, char** argv)
{
    assignmentFixture(); // the document is made before anything is timed
    orvbench::describePath("ImportAssignment", "300 × 300 of one amount within a week: assignment vs. scores alone", 10);
    benchmark::RegisterBenchmark("ImportAssignment_baseline", ImportAssignment_baseline)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ImportAssignment", ImportAssignment)->Unit(benchmark::kMillisecond);
    return orvbench::runWithRatios(argc, argv);
}
