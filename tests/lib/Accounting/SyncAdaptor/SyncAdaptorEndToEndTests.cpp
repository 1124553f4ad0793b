/*
 * Syncs two separate documents through real engines and adaptors against a fake service in the
 * test process, and checks that equal currencies and securities are paired instead of duplicated.
 * SetUp creates the shared document, and each Device binds its own book to that document's id. A
 * device keeps its token and last date between runs, so the order of the sync calls decides what
 * each run sees.
 */
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "SyncServices/Service/ORVCSyncCipher.h"
#include "SyncServices/Service/ORVCSyncServiceSession.h"
#include "lib/Accounting/SyncAdaptor/SyncAdaptorTestSupport.h"
#include "support/FakeSyncService.h"

#include <future>

namespace {

const QString endToEndUser = QStringLiteral("adaptor-user");
const QString documentType = QStringLiteral("tallora-document");
// The engine, the adaptor and the local change check all use this list, so they cover the same
// types.
const QStringList endToEndTypes = {QStringLiteral("Currency"), QStringLiteral("ExchangeRate"), QStringLiteral("TransactionTypeV2"),
                                   QStringLiteral("Security")};

// One device: a document, the run's child context and the engine's own cache folder.
struct Device {
    // The engine takes its path from cache, which is declared before it and so already exists at
    // this point.
    explicit Device(const QString& documentID) : engine(std::make_shared<ORVCSyncEngine>(documentType, documentID, cache.path()))
    {
        // Binding and commit come before the child context is made, so the run starts from a book
        // already tied to the document.
        book.perform([&] { book.bound(documentID); });
        EXPECT_TRUE(book.context->commitChanges());
        orv::Error error;
        run = book.context->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, &error);
        EXPECT_TRUE(run) << error.debugDescription().toStdString();
        adaptor = ORVCAccountingSyncDataSourceAdaptor::create(endToEndTypes, run, cache.path());
    }
    ~Device()
    {
        // The adaptor was made with the run context and is released before it. Both go before the
        // book, whose context is the run's parent.
        adaptor.reset();
        run.reset();
    }
    // Syncs and records the date and token the way the sync operation does.
    orv::Error sync(const std::shared_ptr<ORVCSyncServiceSession>& session)
    {
        std::promise<std::tuple<std::optional<orv::Date>, std::optional<QByteArray>, orv::Error>> done;
        // The callback refers to the local promise. That holds because get() below waits for the
        // callback before this method returns.
        engine->performSync(
            0, endToEndTypes, token, session, lastSync, adaptor,
            [&done](const std::optional<orv::Date>& date, const std::optional<QByteArray>& newToken, const orv::Error& error) {
                done.set_value({date, newToken, error});
            });
        const auto [date, newToken, error] = done.get_future().get();
        // After an error the old token and date stay, so the next sync starts again from the last
        // successful one.
        if (error.isNull()) {
            token = newToken;
            lastSync = date;
        }
        return error;
    }
    // The ids the adaptor lists as created or changed since the last sync.
    QStringList localChanges()
    {
        // A failed fetch adds no ids. An id present in both the added and the modified list
        // appears twice.
        QStringList changed;
        for (const QString& type : endToEndTypes) {
            changed += adaptor->fetchSyncEntityIDsAddedAfterDate(*engine, type, lastSync, nullptr).value_or(QStringList());
            changed += adaptor->fetchSyncEntityIDsModifiedAfterDate(*engine, type, lastSync, nullptr).value_or(QStringList());
        }
        return changed;
    }
    // "symbol cusip currency-code → remote id" of every security.
    QStringList securities()
    {
        QStringList result;
        book.perform([&] {
            for (const auto& security : orderedAllSecurities(*book.context)) {
                const auto row =
                    book.sync->syncedDocument()->syncedHostedEntityOfTypeWithLocalID(QStringLiteral("Security"), security->uniqueID());
                // Without a synced row the part after the arrow is empty, so an unpaired security
                // is visible in the text.
                result.append(
                    QStringLiteral("%1 %2 %3 -> %4")
                        .arg(security->symbol(), security->cusip(), security->currency()->code(), row ? row->remoteID() : QString()));
            }
        });
        return result;
    }

    syncstoretest::SyncBook book;
    QTemporaryDir cache;
    std::shared_ptr<ORVCSyncEngine> engine;
    std::shared_ptr<ORVCAccountingContext> run;
    ORVCAccountingSyncDataSourceAdaptorRef adaptor;
    std::optional<QByteArray> token;
    std::optional<orv::Date> lastSync;
};

class SyncAdaptorEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ORVCSyncAccountingRecords::registerSyncEntityClasses();
        // The service must be running before its base URL is read for the session.
        ASSERT_TRUE(service.start());
        service.addUser(endToEndUser);
        session = std::make_shared<ORVCSyncServiceSession>(service.baseURL());
        session->setUserID(endToEndUser);
        ORVCSyncCipher cipher(ORVCSyncCipherTypeAES128, QString());
        ORVCSyncServiceDocumentInfo info;
        info.setName(QStringLiteral("Household"));
        info.setKeyData(cipher.rawData());
        std::promise<QString> made;
        auto task =
            session->submitDocumentOfType(documentType, info, [&made](const ORVCSyncServiceDocumentRef& document, const orv::Error&) {
                // A failed request yields an empty id, which the assertion at the end of SetUp
                // catches. The promise is fulfilled either way, so the wait cannot hang on an
                // error reply.
                made.set_value(document ? document->documentID() : QString());
            });
        ASSERT_TRUE(task);
        // The request is sent only once resumed; without this, get() would wait forever.
        task->resume();
        documentID = made.get_future().get();
        ASSERT_FALSE(documentID.isEmpty());
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped at a failed assertion, and then there may be no
        // session yet.
        if (session)
            session->invalidateSessionCancelingTasks(true);
    }

    orvtest::FakeSyncService service;
    std::shared_ptr<ORVCSyncServiceSession> session;
    QString documentID;
};

TEST_F(SyncAdaptorEndToEnd, TwoDocumentsPairTheirCurrenciesAndSecurities)
{
    Device a(documentID);
    Device b(documentID);
    for (Device* device : {&a, &b})
        device->book.perform([&] {
            orv::Error error;
            // Each device inserts the security by itself before any sync, so the two start as
            // unrelated objects that agree in symbol, CUSIP and currency.
            ASSERT_TRUE(insertNewSecurity(*device->book.context, QStringLiteral("ACME"), QStringLiteral("ACME"), QStringLiteral("000123"),
                                          device->book.usd, false, QString(), &error))
                << error.debugDescription().toStdString();
            ASSERT_TRUE(device->book.context->commitChanges());
        });

    // A goes first, so its ids become the ones known to the service. B then meets A's records and
    // pairs them with its own, and A's second run takes in whatever B sent.
    orv::Error error = a.sync(session);
    ASSERT_TRUE(error.isNull()) << error.debugDescription().toStdString();
    error = b.sync(session);
    ASSERT_TRUE(error.isNull()) << error.debugDescription().toStdString();
    error = a.sync(session);
    ASSERT_TRUE(error.isNull()) << error.debugDescription().toStdString();

    // One security on each side, known to the service under one id, in dollars on both.
    const QStringList onA = a.securities();
    const QStringList onB = b.securities();
    ASSERT_EQ(onA.size(), 1);
    // The text includes the remote id, so equality shows that both securities are paired under one
    // id, not merely alike.
    EXPECT_EQ(onA, onB);
    EXPECT_TRUE(onA.constFirst().startsWith(QStringLiteral("ACME 000123 USD -> "))) << onA.constFirst().toStdString();

    // The dollars pair too: B knows its own under A's id.
    QString remoteUSDOnB;
    QString usdOnA;
    a.book.perform([&] { usdOnA = a.book.usd->uniqueID(); });
    b.book.perform([&] {
        const auto row =
            b.book.sync->syncedDocument()->syncedHostedEntityOfTypeWithLocalID(QStringLiteral("Currency"), b.book.usd->uniqueID());
        ASSERT_TRUE(row);
        remoteUSDOnB = row->remoteID();
        EXPECT_EQ(ORVCAccountingCurrency::orderedCurrenciesForManagedObjectContext(*b.book.moc()).size(), 1) << "no second dollar";
    });
    // A's remote id is its own local one, because it introduced the dollar to the service.
    EXPECT_EQ(remoteUSDOnB, usdOnA);

    // What a run applied never counts as a local change at the next run.
    EXPECT_TRUE(a.localChanges().isEmpty()) << a.localChanges().join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(b.localChanges().isEmpty()) << b.localChanges().join(QLatin1Char(' ')).toStdString();

    // The run's commits reached the store: a context of its own sees the pairs.
    auto fresh = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    fresh->setPersistentStoreCoordinator(b.book.coordinator);
    fresh->performAndWait([&] {
        const auto documents = ORVCAccountingSyncedDocument::orderedActiveSyncedDocuments(*fresh);
        ASSERT_EQ(documents.size(), 1);
        EXPECT_TRUE(documents.constFirst()->syncedHostedEntityOfTypeWithRemoteID(QStringLiteral("Currency"), usdOnA));
    });
}

} // namespace
