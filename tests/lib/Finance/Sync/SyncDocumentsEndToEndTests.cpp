// Two documents kept in step through the sync operation (its real engine, session and adaptor)
// and the fake sync service on 127.0.0.1; the records of both compared through each one's adaptor.

#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroup.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLot.h"
#include "Accounting/Reports/Model/ORVCAccountingReport.h"
#include "Finance/Sync/ORVSSyncOperation.h"
#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"
#include "SyncServices/Service/ORVCSyncCipher.h"
#include "lib/Accounting/SyncAdaptor/SyncDeviceTestSupport.h"
#include "lib/Accounting/SyncAdaptor/SyncStoreTestSupport.h"
#include "support/FakeSyncService.h"
#include "support/SyncTestDriver.h"

#include <future>

namespace {

// The fake service, the fixture's session and the delegate share this user, and the document's key
// data and the delegate share the password. Changing a value in one place only would break the
// sign-in or the unlocking of the records.
const QString pairUser = QStringLiteral("pair-user");
const QString pairPassword = QStringLiteral("pair-secret");

// Amounts are written as text so that they are parsed as exact decimals.
orv::Decimal pairDecimal(const char* text)
{
    return orv::Decimal::fromString(QString::fromUtf8(text));
}

// The document's answers: the service token of the pair's user and the document's password.
class PairDelegate : public ORVSSyncOperationDelegate {
public:
    // The user id doubles as the service token, which fits SetUp, where the same text is added as
    // a user of the fake service.
    void syncOperationDidFailAuthentication(ORVSSyncOperation&, TokenHandler handler) override { handler(pairUser); }
    void syncOperationPasswordForDocument(ORVSSyncOperation&, const QString&, quint64 failedAttempts, PasswordHandler handler) override
    {
        // The password is given on the first request only. After a failed attempt the answer is a
        // null string, so the same password is not offered again and again.
        handler(failedAttempts == 0 ? pairPassword : QString());
    }
};

using PairAdaptorFactory = std::function<ORVCAccountingSyncDataSourceAdaptorRef(
    const QStringList& types, const std::shared_ptr<ORVCAccountingContext>& run, const QString& cache)>;

// The program's sync engine, noting each pass it is asked for.
class PairStepsEngine : public ORVSSyncOperationEngine {
public:
    // The list is held by reference and belongs to the PairDevice, so the device has to outlive
    // the engine.
    PairStepsEngine(std::shared_ptr<ORVSSyncOperationEngine> engine, QStringList& steps) : m_engine(std::move(engine)), m_steps(steps) {}
    void performSync(qint64 syncType, const QStringList& entityTypes, const std::optional<QByteArray>& syncToken,
                     ORVSSyncOperationSession& session, const std::optional<orv::Date>& lastSyncDate,
                     ORVSSyncOperationDataSource& dataSource, Completion completion) override
    {
        // The note is made before the call is passed on, so a pass that fails is listed too. A
        // first download is noted with its types, as in "first download Tag,Statement", and
        // another pass with its number, as in "sync 0".
        m_steps.append(syncType == ORVCSyncEngineSyncTypeFirstDownload
                           ? QStringLiteral("first download ") + entityTypes.join(QLatin1Char(','))
                           : QStringLiteral("sync %1").arg(syncType));
        m_engine->performSync(syncType, entityTypes, syncToken, session, lastSyncDate, dataSource, std::move(completion));
    }
    void reprocessEntities(const QStringList& entityTypes, const std::optional<QByteArray>& syncToken,
                           const std::optional<orv::Date>& lastSyncDate, ORVSSyncOperationDataSource& dataSource,
                           Completion completion) override
    {
        // Reprocessing is noted in the same list, which therefore shows the order of downloads,
        // reprocessing and full passes within one run.
        m_steps.append(QStringLiteral("reprocess ") + entityTypes.join(QLatin1Char(',')));
        m_engine->reprocessEntities(entityTypes, syncToken, lastSyncDate, dataSource, std::move(completion));
    }
    void cancelSync() override { m_engine->cancelSync(); }

private:
    const std::shared_ptr<ORVSSyncOperationEngine> m_engine;
    QStringList& m_steps;
};

// The sync operation with its own parts, its passes noted, and the adaptor a test hands in.
class PairSyncOperation : public ORVSSyncOperation {
public:
    // The factory is moved into the operation and may be empty; makeSyncDataSource then falls back
    // to the base class.
    PairSyncOperation(const QString& documentID, const QUrl& serviceURL, QStringList& steps, PairAdaptorFactory factory)
        : ORVSSyncOperation(documentID, serviceURL), m_steps(steps), m_factory(std::move(factory))
    {
    }

protected:
    std::shared_ptr<ORVSSyncOperationEngine> makeSyncEngine(const QString& documentID, const QString& cacheDirectory,
                                                            const std::shared_ptr<ORVFProgressItem>& progress) override
    {
        // The engine is the base class's own, wrapped only to note its passes, so the tests
        // exercise the real sync logic.
        return std::make_shared<PairStepsEngine>(ORVSSyncOperation::makeSyncEngine(documentID, cacheDirectory, progress), m_steps);
    }
    std::shared_ptr<ORVSSyncOperationDataSource> makeSyncDataSource(const QStringList& entityTypes,
                                                                    const std::shared_ptr<ORVCAccountingContext>& context,
                                                                    const QString& cacheDirectory) override
    {
        if (!m_factory)
            return ORVSSyncOperation::makeSyncDataSource(entityTypes, context, cacheDirectory);
        // The handed-in adaptor goes into the same source class the operation declares for
        // adaptors. The entity types are first put through servedSyncEntityTypes, so the factory
        // receives the list that the source serves.
        return std::make_shared<ORVSSyncOperationAdaptorSource>(
            m_factory(ORVSSyncOperationAdaptorSource::servedSyncEntityTypes(entityTypes), context, cacheDirectory));
    }

private:
    QStringList& m_steps;
    const PairAdaptorFactory m_factory;
};

// One device: a document bound to the service document, synced by the sync operation.
struct PairDevice {
    PairDevice(const QString& documentID, const QUrl& serviceURL) : documentID(documentID), serviceURL(serviceURL)
    {
        // Binding comes before the commit, so the document is saved already tied to the service
        // document. Both devices of a pair are given the same document id, which is what makes
        // them sync with each other.
        book.perform([&] {
            book.bound(documentID);
            // The default types are added only when the lookup of base type 2 finds nothing, so a
            // book that already has them gets no second set. The fixture makes T-PLAIN with this
            // type.
            if (!transactionTypeForBaseType(*book.context, 2))
                ORVCAccountingTransactionType::addDefaultTransactionTypesToManagedObjectContext(book.moc());
            EXPECT_TRUE(book.context->commitChanges());
        });
    }
    // One run of the operation, as the document's input queue runs it (on this thread); the
    // passes it asked the engine for are in `steps`.
    orv::Error sync()
    {
        // Cleared at the start, so the list never mixes two runs. A test that wants the passes of
        // a run reads them before the next sync().
        steps.clear();
        // A new operation is made for each run and takes a copy of adaptorFactory as it is now.
        // Changing the factory afterwards affects the next run only.
        const auto operation = std::make_shared<PairSyncOperation>(documentID, serviceURL, steps, adaptorFactory);
        operation->setParentContext(book.context);
        operation->setDelegate(delegate);
        operation->start();
        orv::Error error;
        if (operation->operationSucceeded(&error))
            return orv::Error();
        // A null error means success to the callers, so a run that failed without giving an error
        // is reported with a made-up one of code 1.
        return error.isNull() ? orv::Error(QStringLiteral("PairDevice"), 1) : error;
    }
    // The type of the next sync, as the setup assistants record it.
    void setSyncType(qint64 type) { syncdevicetest::setSyncType(book.context, book.sync, type); }
    // What the adaptor lists as created or changed since the last sync, over every served type.
    QStringList localChanges() { return syncdevicetest::localChanges(book.context, book.sync, ORVCSyncServiceCoffraDocumentType); }
    // Comparing this value before and after a sync shows whether anything was pushed in between.
    std::optional<QByteArray> token() { return syncdevicetest::syncToken(book.context, book.sync); }
    QString documentName()
    {
        QString value;
        book.perform([&] { value = book.sync->syncedDocument()->documentName(); });
        return value;
    }
    // The result belongs to the device's own context, so the tests look it up and use it inside
    // book.perform. It is null once the transaction is deleted.
    ORVCAccountingTransactionRef transaction(const QString& id) { return transactionForId(*book.context, id); }

    syncstoretest::SyncBook book;
    const QString documentID;
    const QUrl serviceURL;
    std::shared_ptr<PairDelegate> delegate = std::make_shared<PairDelegate>();
    // The passes of the last run.
    QStringList steps;
    // Makes the run's adaptor (a test may hand in a subclass); the operation's own when unset.
    PairAdaptorFactory adaptorFactory;
};

// The generated fixture: accounts and categories, a group, a statement, a split with a source
// and tags, investments with lots, and a saved report. Ids are fixed where the tests name them.
void fillPairFixture(syncstoretest::SyncBook& book)
{
    // Everything is made in one block and committed once at its end, so a failure on the way
    // leaves the block before anything of this function is committed.
    book.perform([&] {
        auto& context = *book.context;
        const auto checking = book.account(ORVCAccountClassChecking, "Checking");
        const auto savings = book.account(ORVCAccountClassSavings, "Savings");
        const auto brokerage = book.accountIn(ORVCAccountClassInvestment, "Brokerage", book.usd);
        const auto food = book.accountIn(ORVCAccountClassExpenseCategory, "Food", nullptr);
        const auto rent = book.accountIn(ORVCAccountClassExpenseCategory, "Rent", nullptr);

        orv::Error error;
        syncdevicetest::fillGroupStatementTagsAndSplit(book, checking, savings, food, rent);
        // A failing ASSERT in the helper returns only from the helper. Without this test the
        // fixture would go on with records that may be half made.
        if (::testing::Test::HasFatalFailure())
            return;

        // The conflict tests address the lines of T-PLAIN by position: index 0 is the Checking
        // line and index 1 the one beside it. Reordering the accounts here would make those tests
        // edit the wrong line.
        const auto plain = insertNewTransactionOfType(context, transactionTypeForBaseType(context, 2), book.day("2026-03-05"), book.usd,
                                                      QStringLiteral("T-PLAIN"), {checking, food}, std::nullopt, &error);
        ASSERT_TRUE(plain) << error.debugDescription().toStdString();
        plain->beginEditing();
        ASSERT_TRUE(plain->orderedLineItems().at(0)->setTransactionAmount(pairDecimal("-12"), std::nullopt, pairDecimal("-12")));
        ASSERT_TRUE(plain->endEditing());

        // Two buys and a sale of specific lots.
        const auto security = ORVCAccountingSecurity::insertNewSecurity(QStringLiteral("Alpha"), QStringLiteral("ALP"), QString(), book.usd,
                                                                        false, QString(), book.moc(), &error);
        ASSERT_TRUE(security) << error.debugDescription().toStdString();
        QList<std::shared_ptr<ORVCAccountingSecurityLineItem>> trades;
        struct Trade {
            const char* id;
            qint64 baseType;
            const char* day;
            const char* shares;
            const char* price;
        };
        // The order of the rows matters below, where trades is read by index: 0 and 1 are the buys
        // and 2 is the sale. The shares are 10 at 5, 10 at 6, and -10 at 7.
        for (const Trade& trade : {Trade{"T-BUY1", 100, "2026-02-01", "10", "5"}, Trade{"T-BUY2", 100, "2026-02-02", "10", "6"},
                                   Trade{"T-SELL", 101, "2026-03-03", "-10", "7"}}) {
            const auto made = insertNewTransactionOfType(context, transactionTypeForBaseType(context, trade.baseType), book.day(trade.day),
                                                         book.usd, QString::fromUtf8(trade.id), {brokerage, nullptr}, std::nullopt, &error);
            ASSERT_TRUE(made) << trade.id << error.debugDescription().toStdString();
            made->beginEditing();
            // Only the first line item gets security data. It is the line of the brokerage
            // account, the first entry of the account list.
            const auto item =
                std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(made->orderedLineItems().at(0)->findSecurityLineItemCreate(true));
            ASSERT_TRUE(item);
            item->setSecurity(security);
            item->setShares(pairDecimal(trade.shares), pairDecimal(trade.price), std::nullopt, pairDecimal("0"), std::nullopt);
            ASSERT_TRUE(made->endEditing());
            trades.append(item);
            // The price of the day, as the transaction editor records it.
            const auto history = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(context)->findSecurityPriceItemForId(
                security->uniqueID(), true);
            ASSERT_TRUE(history);
            // Each trade falls on a different day, so the one price history of the security ends
            // with three prices: 5, 6 and 7.
            history->setSecurityPrice(0, std::nullopt, ORVCAccountingPriceValue(ORVFAmount(pairDecimal(trade.price))), std::nullopt,
                                      std::nullopt, std::nullopt, std::nullopt, std::nullopt, book.day(trade.day));
        }
        trades.at(2)->setCostBasisMethod(3);
        // The counts pair up with the buys by position and add up to the sale: -6 from T-BUY1 and
        // -4 from T-BUY2 make -10. They leave 4 and 6 shares open. Taking the oldest shares first
        // would use all 10 of T-BUY1, so lots rebuilt that way on the other side would differ from
        // these.
        trades.at(2)->setSecurityOpeningLotsSecuirtyLineItmes({trades.at(0), trades.at(1)}, {pairDecimal("-6"), pairDecimal("-4")});

        // The report gets a fixed id and a small property list, so that ReportV2 is among the
        // record types compared.
        const auto report = ORVCAccountingReport::insertNewReportWithConfigurationPropertyList(
            QStringLiteral("Spending"), true, QStringLiteral("CategorySpendingReport"),
            QVariantMap{{QStringLiteral("range"), QStringLiteral("year")}}, QStringLiteral("R-SPENDING"), book.moc(), &error);
        ASSERT_TRUE(report) << error.debugDescription().toStdString();
        ASSERT_TRUE(context.commitChanges(&error)) << error.debugDescription().toStdString();
    });
}

// An adaptor that runs a block (once) when the engine first asks for records, as a user's edit
// that lands in the middle of a run.
class PairEditingAdaptor : public ORVCAccountingSyncDataSourceAdaptor {
public:
    static std::shared_ptr<PairEditingAdaptor> make(const QStringList& types, const std::shared_ptr<ORVCAccountingContext>& run,
                                                    const QString& cache, std::function<void()> edit)
    {
        // The block is set after construction, because the inherited constructors take only the
        // arguments of the base class.
        auto made = std::shared_ptr<PairEditingAdaptor>(new PairEditingAdaptor(types, run, cache));
        made->m_edit = std::move(edit);
        return made;
    }
    std::optional<EntityMap> fetchSyncEntitiesWithIDs(ORVCSyncEngine& engine, const QStringList& entityIDs, const QString& type,
                                                      orv::Error* error) override
    {
        // The block is taken out of the member before it runs, so a later or nested fetch finds it
        // empty and the edit happens once. It runs ahead of the base class's fetch, so the edit is
        // in the document before these records are read.
        if (auto edit = std::exchange(m_edit, nullptr))
            edit();
        return ORVCAccountingSyncDataSourceAdaptor::fetchSyncEntitiesWithIDs(engine, entityIDs, type, error);
    }

private:
    using ORVCAccountingSyncDataSourceAdaptor::ORVCAccountingSyncDataSourceAdaptor;
    std::function<void()> m_edit;
};

// Gives each test its own cache folder, fake service and service document. The tests build their
// devices as locals, so those are gone before TearDown closes the session and looks at the cache
// folder.
class SyncDocumentsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The record classes are registered before any device syncs, and the cache root is set
        // before an operation is made, so that the runs keep their files in this test's folder.
        ORVCSyncAccountingRecords::registerSyncEntityClasses();
        ASSERT_TRUE(caches.isValid());
        ORVSSyncOperation::setTemporaryCacheRoot(caches.path());
        ASSERT_TRUE(service.start());
        service.addUser(pairUser);
        // This session serves only to make documents at the service. The sync runs open their own.
        session = std::make_shared<ORVCSyncServiceSession>(service.baseURL());
        session->setUserID(pairUser);
        documentID = newServiceDocument();
        ASSERT_FALSE(documentID.isEmpty());
    }
    // A new, empty document at the service; empty when it could not be made.
    QString newServiceDocument()
    {
        // The key data comes from a cipher made with the pair's password, the one the delegate
        // later hands to the operation. With another password here the devices could not open the
        // document's records.
        ORVCSyncCipher cipher(ORVCSyncCipherTypeAES128, pairPassword);
        ORVCSyncServiceDocumentInfo info;
        info.setName(QStringLiteral("Household"));
        info.setKeyData(cipher.rawData());
        std::promise<QString> made;
        auto task = session->submitDocumentOfType(ORVCSyncServiceCoffraDocumentType, info,
                                                  [&made](const ORVCSyncServiceDocumentRef& document, const orv::Error&) {
                                                      // The callback writes to a local promise by
                                                      // reference. That holds because the function waits
                                                      // on the future below and so does not return before
                                                      // the value is set. A missing document becomes an
                                                      // empty id.
                                                      made.set_value(document ? document->documentID() : QString());
                                                  });
        // Without a task the callback would never come, and waiting on the future would block for
        // good, so this returns first.
        if (!task)
            return QString();
        task->resume();
        return made.get_future().get();
    }
    void TearDown() override
    {
        // gtest calls TearDown even after a fatal failure in SetUp, so the session may still be
        // null here.
        if (session)
            session->invalidateSessionCancelingTasks(true);
        // The cache root is static and would outlast this test, while the folder it names is
        // removed with the fixture.
        ORVSSyncOperation::setTemporaryCacheRoot(QString());
        // Every run took its copy of the cache away.
        EXPECT_EQ(QDir(QDir(caches.path()).filePath(QStringLiteral("SyncCache")))
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList());
    }
    static void syncOK(PairDevice& device)
    {
        // ASSERT leaves only this helper. A test goes on after a failed sync, and its later
        // comparisons then report what followed from it.
        const orv::Error error = device.sync();
        ASSERT_TRUE(error.isNull()) << error.debugDescription().toStdString();
    }
    // A document with the fixture, pushed, and an empty one that pulled it.
    void startPair(PairDevice& a, PairDevice& b)
    {
        // As the setup assistants start them: a new server document from this one, and a
        // download into an empty one.
        fillPairFixture(a.book);
        // The type is recorded on each device before its first run: 2 for the side that fills the
        // service document, 1 for the side that downloads it. A has to finish first, or B would
        // find nothing to pull.
        a.setSyncType(2);
        syncOK(a);
        b.setSyncType(1);
        syncOK(b);
    }
    static std::string differences(PairDevice& a, PairDevice& b)
    {
        // An empty text means that the records of both contexts are equal. Otherwise the text
        // describes the differences, which is why the tests compare it with an empty string and do
        // not just test a flag.
        return orvtest::SyncTestDriver::differenceText(a.book.context, b.book.context);
    }

    // Declared first and so destroyed last: the folder stays until the session and the service are
    // gone.
    QTemporaryDir caches;
    orvtest::FakeSyncService service;
    std::shared_ptr<ORVCSyncServiceSession> session;
    QString documentID;
};

// Covers the plain way through: push, pull, compare, then a second round that has to change
// nothing. It also checks how often the runs asked for a service token.
TEST_F(SyncDocumentsEndToEnd, APushedDocumentPulledIntoAnEmptyOneGivesEqualRecordsOfEveryType)
{
    PairDevice a(documentID, service.baseURL());
    PairDevice b(documentID, service.baseURL());
    startPair(a, b);

    const auto records = orvtest::SyncTestDriver::records(a.book.context);
    QSet<QString> types;
    // The keys have the form type/id, so "Transaction/T-SELL" yields "Transaction". The loop below
    // then makes sure that the equality is not reached by leaving a type out on both sides.
    for (auto it = records.constBegin(); it != records.constEnd(); ++it)
        types.insert(it.key().section(QLatin1Char('/'), 0, 0));
    for (const char* type :
         {"Currency", "TransactionTypeV2", "Tag", "Group", "Account", "Statement", "Security", "Transaction", "ReportV2"})
        EXPECT_TRUE(types.contains(QString::fromUtf8(type))) << type << " is part of the comparison";
    EXPECT_TRUE(records.contains(QStringLiteral("Transaction/T-SELL")));
    EXPECT_EQ(differences(a, b), std::string());

    // The lots crossed with their opening transactions.
    b.book.perform([&] {
        const auto sale = b.transaction(QStringLiteral("T-SELL"));
        ASSERT_TRUE(sale);
        // The two lots are the ones the fixture opened from T-BUY1 and T-BUY2. They are read from
        // B, so they can only have come through the service.
        const auto item = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(sale->mainLineItem()->securityLineItem());
        ASSERT_TRUE(item);
        EXPECT_EQ(item->securityOpeningLots().size(), 2);
    });

    // Nothing applied counts as a local change, and another sync moves nothing.
    EXPECT_EQ(a.localChanges().join(QLatin1Char(' ')).toStdString(), std::string());
    EXPECT_EQ(b.localChanges().join(QLatin1Char(' ')).toStdString(), std::string());
    // B syncs first and A second. Had B pushed anything, A's run would pick it up and end with a
    // new token, so one comparison on A covers both sides.
    const auto tokenA = a.token();
    syncOK(b);
    syncOK(a);
    EXPECT_EQ(a.token(), tokenA) << "no push from either side";
    EXPECT_EQ(differences(a, b), std::string());
    // The list holds the passes of A's last run only. A single full pass shows that no type had to
    // be downloaded or reprocessed first.
    EXPECT_EQ(a.steps, QStringList{QStringLiteral("sync 0")});
    // The name was given to the service when the fixture made the document; neither device set it.
    EXPECT_EQ(a.documentName(), QStringLiteral("Household")) << "the service's name of the document is kept";
    // Each run's session starts without a service token and gets the user's from the delegate
    // once the service refused the first request.
    qsizetype withoutToken = 0;
    // The four runs are the two of startPair and the two above. Making the document adds none to
    // the count, as the fixture's session had its user set beforehand.
    for (const auto& request : service.requests())
        withoutToken += request.header("ORV-Authorization").isEmpty() ? 1 : 0;
    EXPECT_EQ(withoutToken, 4) << "one refused request for each of the four runs";
    EXPECT_EQ(b.documentName(), QStringLiteral("Household"));
}

// Both sides edit the same document before either syncs, so the second to sync meets a conflict.
// Each row gives the two edits and a check that has to hold on both devices, since both must end
// with the same outcome and not just without an error.
TEST_F(SyncDocumentsEndToEnd, ConflictsEndEqualWithEveryEditTheRulesKeep)
{
    struct Row {
        const char* label;
        std::function<void(PairDevice&)> editA;
        std::function<void(PairDevice&)> editB;
        std::function<void(PairDevice&)> check;
    };
    // The returned function keeps the bare pointer, so the name has to outlive the table. The rows
    // pass string literals, which do.
    const auto renameChecking = [](const char* name) {
        return [name](PairDevice& device) {
            device.book.perform([&] {
                const auto line = device.transaction(QStringLiteral("T-PLAIN"))->orderedLineItems().at(0);
                ASSERT_TRUE(line->account()->setName(QString::fromUtf8(name)));
                ASSERT_TRUE(device.book.context->commitChanges());
            });
        };
    };
    // The line ids are fixed by the caller, so the check can tell which side's line stayed. The
    // new line uses the account of the line at index 1, and endEditing closes the edit before the
    // commit.
    const auto addSplitLine = [](const char* id, const char* amount) {
        return [id, amount](PairDevice& device) {
            device.book.perform([&] {
                const auto made = device.transaction(QStringLiteral("T-PLAIN"));
                made->beginEditing();
                const auto line = made->insertNewLineItemWithID(QString::fromUtf8(id));
                line->setAccount(made->orderedLineItems().at(1)->account());
                ASSERT_TRUE(line->setTransactionAmount(pairDecimal(amount), std::nullopt, pairDecimal(amount)));
                ASSERT_TRUE(made->endEditing());
                ASSERT_TRUE(device.book.context->commitChanges());
            });
        };
    };
    const std::vector<Row> rows = {
        {"an account renamed on both: the other side's name wins", renameChecking("Checking A"), renameChecking("Checking B"),
         [](PairDevice& device) {
             device.book.perform([&] {
                 // A syncs first, so its name is already at the service when B runs. For B that is
                 // the other side's name, and it replaces "Checking B".
                 EXPECT_EQ(device.transaction(QStringLiteral("T-PLAIN"))->orderedLineItems().at(0)->account()->name(),
                           QStringLiteral("Checking A"));
             });
         }},
        {"memo on one side, amount on the other: both kept",
         [](PairDevice& device) {
             device.book.perform([&] {
                 ASSERT_TRUE(device.transaction(QStringLiteral("T-PLAIN"))->orderedLineItems().at(1)->setMemo(QStringLiteral("lunch")));
                 ASSERT_TRUE(device.book.context->commitChanges());
             });
         },
         [](PairDevice& device) {
             device.book.perform([&] {
                 const auto made = device.transaction(QStringLiteral("T-PLAIN"));
                 made->beginEditing();
                 // B changes the line at index 0 while A's memo is on index 1. Both edits are
                 // within one transaction, so the row shows that they are merged and not settled
                 // by taking one side's transaction whole.
                 ASSERT_TRUE(made->orderedLineItems().at(0)->setTransactionAmount(pairDecimal("-15"), std::nullopt, pairDecimal("-15")));
                 ASSERT_TRUE(made->endEditing());
                 ASSERT_TRUE(device.book.context->commitChanges());
             });
         },
         [](PairDevice& device) {
             device.book.perform([&] {
                 const auto lines = device.transaction(QStringLiteral("T-PLAIN"))->orderedLineItems();
                 EXPECT_EQ(lines.at(1)->memo(), QStringLiteral("lunch"));
                 EXPECT_EQ(lines.at(0)->accountAmount().toString(), QStringLiteral("-15"));
             });
         }},
        {"splits added on both: the followed side's list", addSplitLine("LINE-A", "3"), addSplitLine("LINE-B", "4"),
         [](PairDevice& device) {
             device.book.perform([&] {
                 // The first to sync is followed: its line (and the balancing line the model
                 // made with it) stays, the other side's goes.
                 const auto made = device.transaction(QStringLiteral("T-PLAIN"));
                 QStringList ids;
                 for (const auto& line : made->orderedLineItems())
                     ids.append(line->uniqueID());
                 // The test is by id and not by the number of lines, because the balancing line
                 // has no fixed id.
                 EXPECT_TRUE(ids.contains(QStringLiteral("LINE-A")));
                 EXPECT_FALSE(ids.contains(QStringLiteral("LINE-B")));
                 EXPECT_TRUE(made->isTransactionBalanced());
             });
         }},
        {"deleted on one side, edited on the other: deleted",
         [](PairDevice& device) {
             device.book.perform([&] {
                 // The deletion reaches the service first, and B then has an edited T-PLAIN that
                 // is gone there. The check expects it gone on both sides.
                 ASSERT_TRUE(deleteTransaction(*device.book.context, device.transaction(QStringLiteral("T-PLAIN"))));
                 ASSERT_TRUE(device.book.context->commitChanges());
             });
         },
         [](PairDevice& device) {
             device.book.perform([&] {
                 ASSERT_TRUE(device.transaction(QStringLiteral("T-PLAIN"))->setTitle(QStringLiteral("edited")));
                 ASSERT_TRUE(device.book.context->commitChanges());
             });
         },
         [](PairDevice& device) { device.book.perform([&] { EXPECT_FALSE(device.transaction(QStringLiteral("T-PLAIN"))); }); }},
        {"a tag made by name on both: adopted, and the line items keep it",
         [](PairDevice& device) {
             device.book.perform([&] {
                 // The two tags share a name but not an id, and each is put on a line item of a
                 // different transaction. Merging them therefore has to redirect one of the two
                 // line items to the tag that stays.
                 const auto tag = insertNewTagWithName(*device.book.context, QStringLiteral("Gift"), QStringLiteral("GIFT-A"));
                 ASSERT_TRUE(device.transaction(QStringLiteral("T-PLAIN"))->orderedLineItems().at(1)->addTag(tag));
                 ASSERT_TRUE(device.book.context->commitChanges());
             });
         },
         [](PairDevice& device) {
             device.book.perform([&] {
                 const auto tag = insertNewTagWithName(*device.book.context, QStringLiteral("Gift"), QStringLiteral("GIFT-B"));
                 ASSERT_TRUE(device.transaction(QStringLiteral("T-SPLIT"))->orderedLineItems().at(2)->addTag(tag));
                 ASSERT_TRUE(device.book.context->commitChanges());
             });
         },
         [](PairDevice& device) {
             device.book.perform([&] {
                 // Counted by name, so the row does not depend on whether GIFT-A or GIFT-B is the
                 // id that stays.
                 qsizetype gifts = 0;
                 for (const auto& tag : orderedTags(*device.book.context))
                     gifts += tag->name() == QStringLiteral("Gift") ? 1 : 0;
                 EXPECT_EQ(gifts, 1) << "one Gift tag";
                 // These are the two places tagged above, index 1 of T-PLAIN by A and index 2 of
                 // T-SPLIT by B. Both have to carry Gift after the merge, on either device.
                 for (const auto& [id, index] : {std::pair{"T-PLAIN", 1}, std::pair{"T-SPLIT", 2}}) {
                     QStringList names;
                     for (const auto& object : device.transaction(QString::fromUtf8(id))->orderedLineItems().at(index)->tags())
                         names.append(std::dynamic_pointer_cast<ORVCAccountingTag>(object)->name());
                     EXPECT_TRUE(names.contains(QStringLiteral("Gift"))) << id << ": " << names.join(QLatin1Char(',')).toStdString();
                 }
             });
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // A new service document for each row, since an earlier row may have renamed, split or
        // deleted T-PLAIN.
        const QString rowDocument = newServiceDocument();
        ASSERT_FALSE(rowDocument.isEmpty());
        PairDevice a(rowDocument, service.baseURL());
        PairDevice b(rowDocument, service.baseURL());
        startPair(a, b);
        // The pair has to be equal before the edits, or a difference found later could not be put
        // down to the conflict.
        ASSERT_EQ(differences(a, b), std::string());
        row.editA(a);
        row.editB(b);
        // The order decides the outcome: A's edit goes up first, B merges it with its own and
        // pushes the result, and A's second run fetches that. With only two runs A would not have
        // seen B's part.
        syncOK(a);
        syncOK(b);
        syncOK(a);
        EXPECT_EQ(differences(a, b), std::string());
        row.check(a);
        row.check(b);
    }
}

// Guards an edit that lands between the start of a run and its end. The run must not overwrite it
// or count it as synced, so the next run still sends it.
TEST_F(SyncDocumentsEndToEnd, AnEditMadeWhileASyncRunsStaysAndReachesTheOtherDocumentNextTime)
{
    PairDevice a(documentID, service.baseURL());
    PairDevice b(documentID, service.baseURL());
    startPair(a, b);

    // The user edits in the document's own context while the run is under way: after the run
    // took its date, when it first reads records to push.
    a.book.perform([&] { ASSERT_TRUE(a.transaction(QStringLiteral("T-PLAIN"))->setNote(QStringLiteral("to push"))); });
    bool edited = false;
    // The factory captures the test's locals by reference, which holds because it is used only
    // within the syncOK(a) below and is taken out right after.
    a.adaptorFactory = [&](const QStringList& types, const std::shared_ptr<ORVCAccountingContext>& run, const QString& cache) {
        return PairEditingAdaptor::make(types, run, cache, [&] {
            // The edit goes through the document's own context and not the one handed to the
            // adaptor, and it is committed at once. It touches T-SPLIT, a different transaction
            // from the one already waiting to be pushed.
            a.book.perform([&] {
                ASSERT_TRUE(a.transaction(QStringLiteral("T-SPLIT"))->setNote(QStringLiteral("edited during the sync")));
                ASSERT_TRUE(a.book.context->commitChanges());
            });
            edited = true;
        });
    };
    syncOK(a);
    // The following runs use the operation's own adaptor again, so no second edit is made.
    a.adaptorFactory = nullptr;
    // Without this check the test could pass with the block never called, and so without an edit
    // during the run.
    ASSERT_TRUE(edited);
    // Read straight after the run: applying the run's results to the document has not put the old
    // note back.
    a.book.perform([&] { EXPECT_EQ(a.transaction(QStringLiteral("T-SPLIT"))->note(), QStringLiteral("edited during the sync")); });

    // A's second run has to find the edit as a change of its own and push it, and B then pulls it.
    // If the first run had marked T-SPLIT as synced, B would not get the note.
    syncOK(a);
    syncOK(b);
    b.book.perform([&] { EXPECT_EQ(b.transaction(QStringLiteral("T-SPLIT"))->note(), QStringLiteral("edited during the sync")); });
    EXPECT_EQ(differences(a, b), std::string());
}

// A statement can arrive in a download that leaves out its account. The test follows one through
// such a run and checks that B ends up with it, and that B does not report it to the service as
// deleted.
TEST_F(SyncDocumentsEndToEnd, AStatementPulledBeforeItsAccountEndsInTheDocumentAndIsNeverDeleted)
{
    PairDevice a(documentID, service.baseURL());
    PairDevice b(documentID, service.baseURL());
    startPair(a, b);
    // B synced before versions were kept: its next run first downloads the types it never did.
    b.book.perform([&] {
        // With the map emptied, B has no version on record for any type, which brings on the extra
        // passes checked below.
        b.book.sync->syncedDocument()->setLastSyncedVersions(QVariantMap());
        ASSERT_TRUE(b.book.context->commitChanges());
    });
    QString newAccountID;
    a.book.perform([&] {
        // The account and its statement are both new, so B has neither when its run starts. The
        // account's id is kept to check later that the statement hangs on the right one.
        const auto box = a.book.account(ORVCAccountClassCash, "Cash Box");
        newAccountID = box->uniqueID();
        ASSERT_TRUE(insertNewStatementWithStartDate(*box, a.book.day("2026-03-01"), a.book.day("2026-04-01"), QStringLiteral("S-BOX")));
        ASSERT_TRUE(a.book.context->commitChanges());
    });
    syncOK(a);

    syncOK(b);
    // Transactions without a recorded version are reprocessed too, before the full pass.
    EXPECT_EQ(b.steps.join(QLatin1Char('|')).toStdString(),
              "first download Tag,TransactionTypeV2,Statement,LoanInfo|reprocess Transaction|sync 0");
    b.book.perform([&] {
        const auto statement = statementForID(*b.book.context, QStringLiteral("S-BOX"));
        ASSERT_TRUE(statement) << "applied by the full pass, once its account came";
        ASSERT_TRUE(statement->account());
        EXPECT_EQ(statement->account()->uniqueID(), newAccountID);
    });
    // Looks at the service itself: a statement that B could not place must not have been taken for
    // one that B removed.
    EXPECT_TRUE(service.entityData(pairUser, documentID, QStringLiteral("Statement"), QStringLiteral("S-BOX"))) << "no deletion was sent";
    // A syncs once more, because a deletion sent by B would reach it in this run.
    syncOK(a);
    a.book.perform([&] { EXPECT_TRUE(statementForID(*a.book.context, QStringLiteral("S-BOX"))); });
    EXPECT_EQ(differences(a, b), std::string());
}

// Checks that a sale keeps its chosen lots even though the buys they refer to come later in the
// same pull. This pair does not use the shared fixture, since there the buys are made first.
TEST_F(SyncDocumentsEndToEnd, ASaleAndItsBuysInOnePullSaleFirstKeepTheLots)
{
    PairDevice a(documentID, service.baseURL());
    PairDevice b(documentID, service.baseURL());
    // The sale is made first, so it travels (and is applied) before the buys it closes.
    a.book.perform([&] {
        auto& context = *a.book.context;
        orv::Error error;
        const auto brokerage = a.book.accountIn(ORVCAccountClassInvestment, "Brokerage", a.book.usd);
        const auto security = ORVCAccountingSecurity::insertNewSecurity(QStringLiteral("Beta"), QStringLiteral("BET"), QString(),
                                                                        a.book.usd, false, QString(), a.book.moc(), &error);
        ASSERT_TRUE(security) << error.debugDescription().toStdString();
        QList<std::shared_ptr<ORVCAccountingSecurityLineItem>> items;
        struct Trade {
            const char* id;
            qint64 baseType;
            const char* day;
            const char* shares;
        };
        // The order of creation is the reverse of the order of the dates: the sale of 3 March
        // comes before the buys of 1 and 2 February. In items the sale is therefore index 0 and
        // the buys are 1 and 2.
        for (const Trade& trade :
             {Trade{"T-SALE", 101, "2026-03-03", "-8"}, Trade{"T-B1", 100, "2026-02-01", "5"}, Trade{"T-B2", 100, "2026-02-02", "5"}}) {
            const auto made =
                insertNewTransactionOfType(context, transactionTypeForBaseType(context, trade.baseType), a.book.day(trade.day), a.book.usd,
                                           QString::fromUtf8(trade.id), {brokerage, nullptr}, std::nullopt, &error);
            ASSERT_TRUE(made) << trade.id << error.debugDescription().toStdString();
            made->beginEditing();
            const auto item =
                std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(made->orderedLineItems().at(0)->findSecurityLineItemCreate(true));
            ASSERT_TRUE(item);
            item->setSecurity(security);
            item->setShares(pairDecimal(trade.shares), pairDecimal("10"), std::nullopt, pairDecimal("0"), std::nullopt);
            ASSERT_TRUE(made->endEditing());
            items.append(item);
            // The price of the day, as the transaction editor records it.
            ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(context)
                ->findSecurityPriceItemForId(security->uniqueID(), true)
                ->setSecurityPrice(0, std::nullopt, ORVCAccountingPriceValue(ORVFAmount(pairDecimal("10"))), std::nullopt, std::nullopt,
                                   std::nullopt, std::nullopt, std::nullopt, a.book.day(trade.day));
        }
        items.at(0)->setCostBasisMethod(2);
        // The lots can be set only now, when both buys exist. The sale of 8 takes all 5 shares of
        // T-B1 and 3 of the 5 of T-B2, which leaves 2 open.
        items.at(0)->setSecurityOpeningLotsSecuirtyLineItmes({items.at(1), items.at(2)}, {pairDecimal("-5"), pairDecimal("-3")});
        ASSERT_TRUE(context.commitChanges(&error)) << error.debugDescription().toStdString();
    });
    // The sync types are set by hand here, because startPair would add the shared fixture. A
    // pushes and has to finish before B downloads.
    a.setSyncType(2);
    syncOK(a);
    b.setSyncType(1);
    syncOK(b);

    b.book.perform([&] {
        const auto sale = b.transaction(QStringLiteral("T-SALE"));
        ASSERT_TRUE(sale);
        const auto item = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(sale->mainLineItem()->securityLineItem());
        ASSERT_TRUE(item);
        // The method is checked along with the lots, as it is set on the sale separately from
        // them.
        EXPECT_EQ(item->costBasisMethod(), 2);
        QStringList lots;
        for (const auto& lot : item->securityOpeningLots())
            lots.append(lot->openSecurityLineItem()->lineItem()->transaction()->uniqueID() + QLatin1Char(':')
                        + lot->shareCount()->toString());
        EXPECT_EQ(lots.join(QLatin1Char(' ')).toStdString(), "T-B1:-5 T-B2:-3");
    });
    EXPECT_EQ(differences(a, b), std::string());
    // Joining the lots to their buys writes to B's document after the records were applied. Were
    // that listed as a change, B would push records it had only just received.
    EXPECT_EQ(b.localChanges().join(QLatin1Char(' ')).toStdString(), std::string()) << "post-processing is no local change";
}

} // namespace
