/*
 * Runs the engine's reprocessing over records kept in an in-memory data source and checks what the
 * completion callback receives. A fixture stores 250 transactions, a test picks the types the data
 * source wants reprocessed, and a helper turns the asynchronous call into a blocking one. The
 * batch sizes recorded by the data source show how far a run got, which is how the cancel and
 * bad-record cases are told apart from a full run.
 */
#include "SyncEngineTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace synctest;

struct ReprocessOutcome {
    SyncResult result;
};

SyncResult reprocessRun(ORVCSyncEngine& engine, const std::shared_ptr<orvtest::InMemorySyncDataSource>& model, const QStringList& types,
                        const std::optional<QByteArray>& token, const std::optional<orv::Date>& date)
{
    std::promise<SyncResult> done;
    // The callback fills a promise on this stack frame, so the function must not return before the
    // result is in; get() below holds it until then. A callback that did not come would hang the
    // test, and a second one would throw from set_value.
    engine.reprocessEntities(types, token, date, model,
                             [&done](const std::optional<orv::Date>& d, const std::optional<QByteArray>& t, const orv::Error& e) {
                                 done.set_value({d, t, e});
                             });
    return done.get_future().get();
}

class SyncEngineReprocessTest : public testing::Test {
protected:
    void SetUp() override
    {
        registerClasses();
        // 250 records make two full batches and a rest of 50. The padding to three digits gives
        // T-000 to T-249, so text order equals number order and T-000 falls in the first batch.
        for (int i = 0; i < 250; ++i) {
            const QByteArray record = namedTransaction(QStringLiteral("T-%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("x"))
                                          ->writeXMLDataPretty(false, true, nullptr);
            device.model->putStoredRecord(TransactionType, QStringLiteral("T-%1").arg(i, 3, 10, QLatin1Char('0')), record);
        }
    }
    SyncDevice device{QStringLiteral("doc")};
    const QByteArray token = QByteArrayLiteral("tok");
    const orv::Date date = orv::Date::fromSecondsSince1970(1.65e9);
};

TEST_F(SyncEngineReprocessTest, StoredRecordsGoInBatchesOfAHundred)
{
    device.model->setReprocessTypes({TransactionType});
    // Two types are requested but the data source lists one. The sizes add up to the 250
    // transactions, so HookedType contributes no batch.
    const SyncResult result = reprocessRun(*device.engine, device.model, {HookedType, TransactionType}, token, date);
    EXPECT_TRUE(result.error.isNull());
    EXPECT_EQ(result.token, token);
    EXPECT_EQ(result.date, date);
    EXPECT_EQ(device.model->reprocessedBatchSizes(), (QList<qsizetype>{100, 100, 50}));
}

TEST_F(SyncEngineReprocessTest, NothingToReprocessSucceedsAtOnce)
{
    // No reprocess types are set here, so the 250 stored records stay untouched and the given
    // token still comes back.
    const SyncResult result = reprocessRun(*device.engine, device.model, {TransactionType}, token, date);
    EXPECT_TRUE(result.error.isNull());
    EXPECT_EQ(result.token, token);
    EXPECT_TRUE(device.model->reprocessedBatchSizes().isEmpty());
}

TEST_F(SyncEngineReprocessTest, CancelGivesTheUserCancelledError)
{
    device.model->setReprocessTypes({TransactionType});
    device.model->setInterruption([this](const QString& point) {
        // The hook returns false, so the batch itself succeeds. The cancel takes effect before the
        // second batch, which leaves one recorded size of 100.
        if (point == QLatin1String("reprocess"))
            device.engine->cancelSync();
        return false;
    });
    const SyncResult result = reprocessRun(*device.engine, device.model, {TransactionType}, token, date);
    EXPECT_TRUE(result.error.is(orv::NSCocoaErrorDomain, orv::NSUserCancelledError));
    EXPECT_FALSE(result.token.has_value());
    EXPECT_EQ(device.model->reprocessedBatchSizes(), QList<qsizetype>{100});
}

TEST_F(SyncEngineReprocessTest, UndecodableRecordIsSkipped)
{
    // Replaces the valid T-000. The first batch shrinks to 99 and is not topped up from the next
    // one, so the sizes become 99, 100, 50.
    device.model->putStoredRecord(TransactionType, QStringLiteral("T-000"), QByteArrayLiteral("<not a record"));
    device.model->setReprocessTypes({TransactionType});
    const SyncResult result = reprocessRun(*device.engine, device.model, {TransactionType}, token, date);
    EXPECT_TRUE(result.error.isNull());
    EXPECT_EQ(device.model->reprocessedBatchSizes(), (QList<qsizetype>{99, 100, 50}));
}

TEST_F(SyncEngineReprocessTest, FailingBatchFailsTheWhole)
{
    device.model->setReprocessTypes({TransactionType});
    // Returning true makes the data source fail at this point. Its own error reaches the caller,
    // and the date is withheld.
    device.model->setInterruption([](const QString& point) { return point == QLatin1String("reprocess"); });
    const SyncResult result = reprocessRun(*device.engine, device.model, {TransactionType}, token, date);
    EXPECT_EQ(result.error.domain(), QStringLiteral("InMemorySyncDataSource"));
    EXPECT_FALSE(result.date.has_value());
}

} // namespace
