// An incremental sync of two documents kept in step through the fake sync service over loopback
// TLS, through the service layer's sync operation: after 1,000 transactions were changed on both
// documents (the title on the first, the memo of a line item on the second, so every record
// merges), the first syncs (its edits go up), the second (the first's edits come down and merge,
// its own go up) and the first again (the second's come down). Timed: those three runs.
//
// SyncIncremental_100000 on the 100,000-transaction benchmark document (AccountingBenchDocument.h)
// beside SyncIncremental_100000_baseline, the same on the 10,000-transaction document. Target:
// within 1.5x — a sync costs what changed, not the size of the document. Both documents start as
// the setup assistants start them (a type-2 upload, then a type-1 download into an empty one),
// outside the timing. Peak memory of the timed runs is printed for both pairs (the fake service
// runs in a child process, SyncBenchDocuments.h: the figures are the two clients'). Built with
// the project and run by hand; the set-up of the large pair takes a few minutes.

#include "RatioReporter.h"
#include "SyncBenchDocuments.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

using orvbench::SyncBenchDevice;

constexpr int syncIncrementalChanged = 1000;
const QString syncIncrementalTitle = QStringLiteral("Changed on the first device");
const QString syncIncrementalMemo = QStringLiteral("Changed on the second device");

// Ids of the transactions changed: every (size / 1,000)-th of the document.
QStringList syncIncrementalIDs(const QString& database, int size)
{
    sqlite3* db = nullptr;
    requireSuccess(sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK, "open ids");
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT pUniqueID FROM E_Transaction WHERE _pk % ? = 0 ORDER BY _pk LIMIT ?", -1, &statement, nullptr);
    sqlite3_bind_int(statement, 1, size / syncIncrementalChanged);
    sqlite3_bind_int(statement, 2, syncIncrementalChanged);
    QStringList ids;
    while (statement && sqlite3_step(statement) == SQLITE_ROW)
        ids.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    requireSuccess(ids.size() == syncIncrementalChanged, "ids of the changed transactions");
    return ids;
}

// Edits the transactions in the document's own context, as a user would, and commits.
void syncIncrementalEdit(SyncBenchDevice& device, const QStringList& ids, bool title)
{
    device.context->performBlockAndWait([&] {
        const auto transactions = transactionsForIDs(*device.context, ids);
        requireSuccess(transactions.size() == ids.size(), "changed transactions found");
        for (const auto& transaction : transactions) {
            if (title)
                requireSuccess(transaction->setTitle(syncIncrementalTitle), "title");
            else
                requireSuccess(transaction->orderedLineItems().at(0)->setMemo(syncIncrementalMemo), "memo");
        }
        orv::Error error;
        requireSuccess(device.context->commitChanges(&error), "commit edits", error);
    });
}

// Both edits are in the transaction on the device.
bool syncIncrementalMerged(SyncBenchDevice& device, const QStringList& ids)
{
    bool merged = true;
    device.context->performBlockAndWait([&] {
        const auto transactions = transactionsForIDs(*device.context, ids);
        for (const QString& id : ids) {
            const auto transaction = transactions.value(id);
            merged = merged && transaction && transaction->title() == syncIncrementalTitle
                && transaction->orderedLineItems().at(0)->memo() == syncIncrementalMemo;
        }
    });
    return merged;
}

void syncIncremental(benchmark::State& state, int size)
{
    const auto& source = orvbench::accountingBenchDocumentOfSize(size);
    const QStringList ids = syncIncrementalIDs(source.database(), size);
    for (auto _ : state) {
        state.PauseTiming();
        const QString documentID = orvbench::syncBenchService().newDocument();
        auto first = std::make_unique<SyncBenchDevice>(source.document());
        first->bind(documentID, 2);
        requireSuccess(first->sync(), "first upload");
        auto second = std::make_unique<SyncBenchDevice>();
        second->bind(documentID, 1);
        requireSuccess(second->sync(), "first download");
        syncIncrementalEdit(*first, ids, true);
        syncIncrementalEdit(*second, ids, false);
        orvbench::resetPeakMemory();
        // What the two open documents hold before the runs start.
        const double start = orvbench::residentMemoryMiB();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        orv::Error error;
        const bool synced = first->sync(&error) && second->sync(&error) && first->sync(&error);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        state.PauseTiming();
        const double peak = orvbench::peakMemoryMiB();
        if (!synced) {
            state.SkipWithError(("a sync failed: " + error.debugDescription().toStdString()).c_str());
            return;
        }
        if (!syncIncrementalMerged(*first, ids) || !syncIncrementalMerged(*second, ids)) {
            state.SkipWithError("the edits did not reach both documents");
            return;
        }
        state.counters["peak_MiB"] = peak;
        state.counters["seconds"] = seconds;
        state.counters["start_MiB"] = start;
        // The 10,000 pair runs first; the large pair's row shows both peaks.
        static double smallPeak = 0;
        char note[128];
        if (size != orvbench::AccountingBenchDocument::kTransactions)
            smallPeak = peak;
        else if (smallPeak > 0)
            std::snprintf(note, sizeof note, "peak %.0f MiB (%.0f MiB at the start), 10,000 pair %.0f MiB", peak, start, smallPeak);
        else
            std::snprintf(note, sizeof note, "peak %.0f MiB (%.0f MiB at the start)", peak, start);
        if (size == orvbench::AccountingBenchDocument::kTransactions)
            orvbench::notePath("SyncIncremental_100000", note);
        first.reset();
        second.reset();
        state.ResumeTiming();
    }
}

void SyncIncremental_100000(benchmark::State& state)
{
    syncIncremental(state, orvbench::AccountingBenchDocument::kTransactions);
}
void SyncIncremental_100000_baseline(benchmark::State& state)
{
    syncIncremental(state, 10000);
}

BENCHMARK(SyncIncremental_100000_baseline)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(SyncIncremental_100000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (const auto served = orvbench::runSyncBenchServiceIfChild())
        return *served;
    QTemporaryDir defaultsFolder;
    orv::UserDefaults::setStandardFilePath(defaultsFolder.filePath(QStringLiteral("standard.defaults")));
    orvbench::measuredColumnName() = "100,000";
    orvbench::describePath("SyncIncremental_100000",
                           "sync of 1,000 transactions changed on both documents: 100,000-transaction document vs 10,000", 1.5);
    return orvbench::runWithRatios(argc, argv);
}
