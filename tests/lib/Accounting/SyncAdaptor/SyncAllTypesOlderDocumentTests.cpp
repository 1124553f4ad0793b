// Documents that synced with an older adaptor, and records that no handler can apply, with every
// type in play.

#include "lib/Accounting/SyncAdaptor/SyncAllTypesSupport.h"
#include "support/LogCapture.h"

namespace {

using OlderDevice = alltypestest::Device;

// googletest builds a new fixture object for each test, so each test has its own fake service and
// its own empty document, and no token or record carries over from one test to the next.
class SyncAllTypesOlderDocuments : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        documentID = service.newDocument();
        ASSERT_FALSE(documentID.isEmpty());
    }
    static void syncOK(OlderDevice& device)
    {
        // ASSERT_TRUE returns from this helper alone: after a failed sync the calling test is
        // marked as failed but runs on.
        const orv::Error error = device.sync();
        ASSERT_TRUE(error.isNull()) << error.debugDescription().toStdString();
    }
    void startPair(OlderDevice& a, OlderDevice& b)
    {
        alltypestest::fillFixture(a.book);
        // The filled device syncs first, so that the records are already at the service when the
        // second device makes its first sync.
        a.setSyncType(2);
        syncOK(a);
        b.setSyncType(1);
        syncOK(b);
    }

    alltypestest::Service service;
    QString documentID;
};

TEST_F(SyncAllTypesOlderDocuments, ADocumentAtVersionOneReprocessesTransactionsAndKeepsTheirDates)
{
    OlderDevice a(documentID, service.session);
    OlderDevice b(documentID, service.session);
    startPair(a, b);
    std::optional<orv::Date> splitDate;
    b.book.perform([&] {
        b.book.sync->syncedDocument()->setLastSyncedVersionForEntityTypes(1, orvtest::SyncTestDriver::allSyncEntityTypes());
        const auto split = transactionForId(*b.book.context, QStringLiteral("T-SPLIT"));
        // The first version left the statement out.
        ASSERT_TRUE(split->orderedLineItems().at(0)->setStatement(nullptr));
        // The bound lies one second before the last sync. An edit dated after that sync would
        // count as a local change, and removing the statement must not be pushed.
        split->floorModifiedDateTo(b.book.sync->syncedDocument()->lastSyncDate()->addingTimeInterval(-1));
        // Read after the date was lowered, so the check after the sync compares with the lowered
        // date and not with the time of the edit.
        splitDate = split->modificationDate();
        ASSERT_TRUE(b.book.context->commitChanges());
    });
    syncOK(b);
    EXPECT_TRUE(b.driver.steps.join(QLatin1Char('|')).contains(QStringLiteral("Transaction")))
        << b.driver.steps.join(QLatin1Char('|')).toStdString();
    b.book.perform([&] {
        const auto split = transactionForId(*b.book.context, QStringLiteral("T-SPLIT"));
        const auto statement = split->orderedLineItems().at(0)->statement();
        ASSERT_TRUE(statement) << "the statement is set again";
        EXPECT_EQ(split->modificationDate(), splitDate) << "and the transaction's date is kept";
        EXPECT_EQ(b.book.sync->syncedDocument()->lastSyncedVersionForEntityType(QStringLiteral("BudgetItem")), 2);
    });
    // Had the reprocessing on b pushed anything, this sync of a would fetch it and a's token would
    // move.
    const auto token = a.token();
    syncOK(a);
    EXPECT_EQ(a.token(), token) << "nothing was pushed by the reprocessing";
    EXPECT_EQ(orvtest::SyncTestDriver::differenceText(a.book.context, b.book.context), std::string());
}

TEST_F(SyncAllTypesOlderDocuments, ARecordNoHandlerCanApplyIsLoggedAndTheNextSyncIsQuiet)
{
    OlderDevice a(documentID, service.session);
    OlderDevice b(documentID, service.session);
    startPair(a, b);
    // A budget without a currency cannot be made on the other side, nor can its item be placed.
    a.book.perform([&] {
        const auto budgets = budgetContextExtension(*a.book.context);
        const auto budget =
            budgets->insertNewBudgetWithName(QStringLiteral("Loose"), false, a.book.usd, std::nullopt, QStringLiteral("B-LOOSE"));
        ASSERT_TRUE(budget);
        budget->setCurrency(nullptr);
        // The item borrows the account of BI-FOOD, which b already holds from the first sync, so
        // its budget is the part that b lacks.
        const QString foodID = budgets->budgetItemForId(QStringLiteral("BI-FOOD"))->accountID();
        const auto item = budget->insertNewBudgetItemForAccount(foodID, a.book.day("2026-02-01"), QStringLiteral("BI-LOOSE"));
        ASSERT_TRUE(item);
        item->setAmountAndInterval(alltypestest::decimal("20"), ORVCAccountingBudgetIntervalMonth);
        ASSERT_TRUE(a.book.context->commitChanges());
    });
    syncOK(a);
    {
        orvtest::LogCapture log;
        // The sync has to end without an error even though two records are skipped; the log is
        // where the skips show.
        syncOK(b);
        EXPECT_TRUE(log.contains(QStringLiteral("Skipped Budget record B-LOOSE"))) << log.lines().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("Skipped BudgetItem record BI-LOOSE")));
    }
    EXPECT_TRUE(service.fake.entityData(alltypestest::User, documentID, QStringLiteral("BudgetItem"), QStringLiteral("BI-LOOSE")))
        << "not deleted at the service by the device that could not apply it";
    // An empty list means that b does not take the skipped records for changes of its own to send.
    EXPECT_EQ(b.localChanges().join(QLatin1Char(' ')).toStdString(), std::string());
    // The device that met the record pushes nothing for it, and its next syncs are quiet.
    const QByteArray serviceToken = service.fake.currentToken(alltypestest::User, documentID);
    // The first capture ended with its block, so this one holds messages of the two following
    // syncs and none from the sync that skipped the records.
    orvtest::LogCapture log;
    syncOK(b);
    syncOK(b);
    EXPECT_EQ(service.fake.currentToken(alltypestest::User, documentID), serviceToken) << "nothing pushed";
    EXPECT_FALSE(log.contains(QStringLiteral("LOOSE")));
}

} // namespace
