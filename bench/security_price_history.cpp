// Storing a year of daily history for 100 securities (36,500 prices) through the price update's
// write path: each security's year arrives in four quarterly pieces, written through the history
// step's in-memory price cache of the security in the operation's child context (opened with the
// securities' windows, as the step does), with one commit into the document's
// context and its save to the store at the end. Against the same rows (100 price histories and
// their prices) written by hand-written SQLite with statements prepared once, into the same kind
// of fresh document, in one run. Run it with --benchmark_repetitions=3 for medians.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesExtension.h"
#include "BankServices/Quotes/ORVCQuoteServiceHistoricalPrice.h"
#include "BenchRequire.h"
#include "Finance/Quotes/ORVSSecuritiesPriceUpdateOperation.h"
#include "RatioReporter.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>

namespace {

// ORV_BENCH_SECURITIES overrides the count for a quick look.
const int kSecurities = qEnvironmentVariableIsSet("ORV_BENCH_SECURITIES") ? qEnvironmentVariableIntValue("ORV_BENCH_SECURITIES") : 100;
// 2021 is not a leap year, so day indexes 0 to 364 run from 1 January to 31 December.
constexpr int kDays = 365;
// Noon UTC of 1 January 2021, seconds since the reference date.
constexpr double kFirstDay = 631195200.0;

double securityPriceHistorySeconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Both sides take their closes from here, so they store equal prices. Security 3 on day 7 gives
// 13.07, the day padded to two digits; day 107 gives 13.07 again, as the cents repeat every 100
// days.
QString securityPriceHistoryClose(int security, int day)
{
    return QStringLiteral("%1.%2").arg(10 + security).arg(day % 100, 2, 10, QLatin1Char('0'));
}

// A fresh document of the core and securities extensions with the securities, its root context
// in UTC and the ids of the securities.
struct SecurityPriceHistoryDocument {
    // Declared first and so destroyed last: the directory is removed only after the members that
    // work on its files are gone.
    QTemporaryDir folder;
    std::shared_ptr<ORVCAccountingDataStore> dataStore;
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;
    ORVCAccountingContextRef context;
    QStringList securityIDs;

    SecurityPriceHistoryDocument()
    {
        const QList<ORVCAccountingDataStoreExtensionRef> extensions{std::make_shared<ORVCAccountingSecuritiesExtension>()};
        dataStore = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
        // The extensions join the data store before it is configured and asked for its model; the
        // same list is attached to the context further down.
        for (const auto& extension : extensions)
            dataStore->addDataStoreExtension(extension);
        orv::Error error;
        requireSuccess(
            dataStore->configureWithURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("Prices.tallora"))), QUrl(), {}, &error),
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
        for (const auto& extension : extensions)
            extension->addContextExtenstionToAccountingContext(context);
        // The context works on a private queue, so its objects are touched inside a block. The
        // call waits for the block, which makes capturing locals by reference valid.
        context->performBlockAndWait([&] {
            // A fixed zone keeps day boundaries independent of the machine's own; the prices are
            // dated at noon UTC.
            context->setContextCalendar(orv::Calendar(QStringLiteral("UTC"), QStringLiteral("en_US")));
            const auto usd =
                context->insertNewCurrency(QStringLiteral("USD"), QStringLiteral("US Dollar"), false, QStringLiteral("$"), QString());
            requireSuccess(bool(usd), "currency");
            for (int i = 0; i < kSecurities; ++i) {
                // The first letter of the symbol's suffix changes fastest: index 0 gives SECAA, 27
                // gives SECBB and 99 gives SECVD. The pairs stay distinct, and within A to Z for
                // up to 676 securities.
                const auto security = insertNewSecurity(*context, QStringLiteral("Security %1").arg(i),
                                                        QStringLiteral("SEC%1").arg(QChar(u'A' + i % 26)) + QString(QChar(u'A' + i / 26)),
                                                        QString(), usd, false, QString(), &error);
                requireSuccess(bool(security), "security", error);
                // Ids are kept rather than objects: the child context has to look up its own
                // instances, and the baseline needs the ids after the document is closed.
                securityIDs << security->uniqueID();
            }
            // The securities are committed during setup, so neither side's timing includes
            // creating them.
            requireSuccess(context->commitChanges(&error), "commit", error);
        });
    }
    ~SecurityPriceHistoryDocument() { close(); }
    // Closes the document; its files stay until the object goes.
    void close()
    {
        // The baseline closes the document itself and the destructor calls this again, so a second
        // call must do nothing.
        if (!dataStore)
            return;
        // Released from the top down: the context uses the coordinator and the data store, and the
        // coordinator has the store open, so both go before the configuration is discarded.
        context.reset();
        coordinator.reset();
        dataStore->discardConfiguration();
        dataStore.reset();
    }
    QString database() const
    {
        return ORVCAccountingDataStore::databaseURLForPackageAtURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("Prices.tallora"))))
            .toLocalFile();
    }
};

// The service's answer for a security: a year of days, split into the quarter pieces the walk makes.
QList<QList<ORVCQuoteServiceHistoricalPriceRef>> securityPriceHistoryPieces(int security)
{
    // Starts with four empty pieces, so the index computed below is valid from the first day.
    QList<QList<ORVCQuoteServiceHistoricalPriceRef>> pieces(4);
    for (int day = 0; day < kDays; ++day) {
        auto price = std::make_shared<ORVCQuoteServiceHistoricalPrice>();
        price->setSymbol(QStringLiteral("SEC"));
        price->setTradingDate(orv::Date(kFirstDay + day * 86400.0));
        const orv::Decimal close = orv::Decimal::fromString(securityPriceHistoryClose(security, day));
        // All five prices get the same close, matching the single text the baseline binds to its
        // five price columns.
        for (const char* key : {"open-price", "close-price", "adjusted-close-price", "high-price", "low-price"})
            price->setValueForPriceKey(close, QString::fromLatin1(key));
        price->setValueForPriceKey(orv::Decimal(100000 + day), QStringLiteral("volume"));
        // Whole division by 92 puts days 0-91 in piece 0, 92-183 in 1, 184-275 in 2 and 276-364 in
        // 3, which makes 92, 92, 92 and 89 prices. The cap would matter only from day 368 on.
        pieces[std::min(3, day / 92)].append(price);
    }
    return pieces;
}

void SecurityPriceHistoryStore(benchmark::State& state)
{
    // Each iteration needs a new document, since a second run would meet the prices already
    // stored. Building it and the answers happens before the clock starts.
    for (auto _ : state) {
        SecurityPriceHistoryDocument document;
        QList<QList<QList<ORVCQuoteServiceHistoricalPriceRef>>> answers;
        for (int i = 0; i < kSecurities; ++i)
            answers.append(securityPriceHistoryPieces(i));
        // The invalid top-level domain is reserved and never resolves. The prices are handed
        // straight to the operation's write calls below.
        const auto operation = ORVSSecuritiesPriceUpdateOperation::makeWithServiceURL(QUrl(QStringLiteral("https://quotes.invalid/")));
        orv::Error error;
        const auto child = document.context->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, &error);
        requireSuccess(bool(child), "child", error);
        QList<ORVCAccountingSecurityRef> securities;
        child->performBlockAndWait([&] {
            // The securities are looked up in the child, where the writes take place, and in the
            // order of the ids, so that index i means the same security here and in answers.
            for (const QString& id : document.securityIDs)
                securities.append(securityForId(*child, id));
            child->setDeferObtainingPermanentIDs(true);
        });

        // Every security's window is the year, as the history step hands it over.
        QHash<QString, ORVSDateInterval> windows;
        // The window ends on the noon of the last day, not a day later: 364 days after the first.
        for (const QString& id : document.securityIDs)
            windows.insert(id, ORVSDateInterval(orv::Date(kFirstDay), orv::Date(kFirstDay + (kDays - 1) * 86400.0)));

        const auto start = std::chrono::steady_clock::now();
        // The windows have to be handed over before the first updateSecurity call, and
        // endHistoryWrites closes the sequence before the commit.
        child->performBlockAndWait([&] { operation->beginHistoryWrites(securities, windows, *child); });
        // Each piece goes through its own block on the child's queue, so 100 securities with four
        // pieces make 400 round trips, all of them timed.
        for (int i = 0; i < kSecurities; ++i)
            for (const auto& piece : answers.at(i))
                child->performBlockAndWait([&] { operation->updateSecurity(*securities.at(i), piece, *child); });
        child->performBlockAndWait([&] {
            operation->endHistoryWrites();
            requireSuccess(child->commitChanges(&error), "commit", error);
        });
        // Committing the child only hands its changes to the document's context; this second
        // commit writes them to the store, and the timing has to include it.
        requireSuccess(document.context->commitChanges(&error), "save", error);
        // The time is taken before the cleanup, so releasing the objects and closing the document
        // are not counted.
        state.SetIterationTime(securityPriceHistorySeconds(start));
        // The references belong to the child context, so they are let go on its queue while it
        // still exists.
        child->performBlockAndWait([&] { securities.clear(); });
    }
    state.counters["prices"] = double(kSecurities * kDays);
}

void SecurityPriceHistoryStore_baseline(benchmark::State& state)
{
    for (auto _ : state) {
        // The document is made the same way as for the other side, so the tables and the existing
        // securities match. It is then closed, leaving the database file to this connection.
        SecurityPriceHistoryDocument document;
        const QStringList ids = document.securityIDs;
        const QString path = document.database();
        document.close();
        // sqlite3_open creates an empty database when the file is missing, so a wrong path has to
        // be caught before it.
        requireSuccess(QFileInfo::exists(path), "database");

        sqlite3* db = nullptr;
        requireSuccess(sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK, "open");
        // Returns the first column of the first row. The result is 0 when there is no row and also
        // when the statement can't be prepared, as stepping a null statement gives no row and
        // finalizing it does nothing.
        const auto scalar = [&](const char* sql) {
            sqlite3_stmt* statement = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
            const qint64 value = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : 0;
            sqlite3_finalize(statement);
            return value;
        };
        // The entity numbers are read from the document's own table, because every inserted row
        // has to carry the number this file uses for its entity.
        const qint64 itemEntity = scalar("SELECT number FROM _entities WHERE name = 'SecurityPriceItem'");
        const qint64 priceEntity = scalar("SELECT number FROM _entities WHERE name = 'SecurityPrice'");
        sqlite3_stmt* insertItem = nullptr;
        sqlite3_stmt* insertPrice = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO E_SecurityPriceItem (_pk, _ent, _opt, pSecurityID, pLatestImportDate, pKnownDateRangeBegin, "
                           "pKnownDateRangeEnd) VALUES (?, ?, 1, ?, ?, ?, ?)",
                           -1, &insertItem, nullptr);
        // The literals 1 and 2 take no parameter number. The bindings are therefore 1 key, 2
        // entity, 3 date, 4 to 8 prices, 9 volume and 10 the owning item.
        sqlite3_prepare_v2(db,
                           "INSERT INTO E_SecurityPrice (_pk, _ent, _opt, pDate, pDataSource, pOpenPrice, pClosePrice, pHighPrice, "
                           "pLowPrice, pAdjustedClosePrice, pVolume, pSecurityPriceItem) VALUES (?, ?, 1, ?, 2, ?, ?, ?, ?, ?, ?, ?)",
                           -1, &insertPrice, nullptr);
        requireSuccess(insertItem && insertPrice, "prepare",
                       orv::Error::make(QStringLiteral("SQLite"), 1, QString::fromUtf8(sqlite3_errmsg(db))));

        const auto start = std::chrono::steady_clock::now();
        // One transaction covers all rows; without it every insert would commit on its own.
        // IMMEDIATE takes the write lock here rather than at the first insert.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        // Keys are counted up from 1, which works because a fresh document holds no prices yet.
        qint64 priceKey = 0;
        for (int i = 0; i < kSecurities; ++i) {
            const QByteArray id = ids.at(i).toUtf8();
            sqlite3_bind_int64(insertItem, 1, i + 1);
            sqlite3_bind_int64(insertItem, 2, itemEntity);
            sqlite3_bind_text(insertItem, 3, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(insertItem, 4, kFirstDay + (kDays - 1) * 86400.0);
            sqlite3_bind_double(insertItem, 5, kFirstDay);
            sqlite3_bind_double(insertItem, 6, kFirstDay + (kDays - 1) * 86400.0);
            sqlite3_step(insertItem);
            // A stepped statement must be reset before it can be bound again. Reset keeps the old
            // bindings, but each round binds every parameter anew.
            sqlite3_reset(insertItem);
            for (int day = 0; day < kDays; ++day) {
                // Converting through Decimal to text is part of the timed work, once for the close
                // and once for the volume of each day.
                const QByteArray close = orv::Decimal::fromString(securityPriceHistoryClose(i, day)).toString().toUtf8();
                const QByteArray volume = orv::Decimal(100000 + day).toString().toUtf8();
                sqlite3_bind_int64(insertPrice, 1, ++priceKey);
                sqlite3_bind_int64(insertPrice, 2, priceEntity);
                // The date is stored as a whole day number: 631195200 / 86400 is 7305.5, cut to
                // 7305, so the last day becomes 7669. The item's range columns above hold seconds
                // instead.
                sqlite3_bind_int64(insertPrice, 3, qint64(kFirstDay / 86400.0) + day);
                for (int column = 4; column <= 8; ++column)
                    sqlite3_bind_text(insertPrice, column, close.constData(), int(close.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(insertPrice, 9, volume.constData(), int(volume.size()), SQLITE_TRANSIENT);
                // The same i + 1 was bound as the item's key, which links each price to its
                // security's history.
                sqlite3_bind_int64(insertPrice, 10, i + 1);
                sqlite3_step(insertPrice);
                sqlite3_reset(insertPrice);
            }
        }
        // The commit lies within the timed part, as the save to the store does on the other side.
        requireSuccess(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK, "commit");
        state.SetIterationTime(securityPriceHistorySeconds(start));
        // The insert loop does not look at the step results, so this count, 36,500 for 100
        // securities, is what reveals a row that was not written. It runs after the time is taken.
        requireSuccess(scalar("SELECT count(*) FROM E_SecurityPrice") == kSecurities * kDays, "rows written");
        // Statements have to be finalized first, as sqlite3_close refuses to close a connection
        // that still has any.
        sqlite3_finalize(insertItem);
        sqlite3_finalize(insertPrice);
        sqlite3_close(db);
    }
}

} // namespace

int main(int argc, char** argv)
{
    orvbench::describePath("SecurityPriceHistoryStore", "a year of daily history for 100 securities, price cache, one commit", 5.0);
    // Manual time makes the benchmark report what SetIterationTime was given, so the costly
    // document setup stays out of the result. A single iteration keeps that setup from being
    // repeated many times within a run.
    benchmark::RegisterBenchmark("SecurityPriceHistoryStore_baseline", SecurityPriceHistoryStore_baseline)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SecurityPriceHistoryStore", SecurityPriceHistoryStore)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    return orvbench::runWithRatios(argc, argv);
}
