/*
 * Carries security transactions out to sync records and back in, and checks that trades, closed
 * lots and cost basis survive the trip. The tests book trades, turn them into records, delete the
 * transactions and then apply the records, so whatever is found afterwards was rebuilt from the
 * records. Lots need two passes: applying the records creates the transactions and reports which
 * ones need post-processing, and post-processing then links a sale to the buys it closes.
 */
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLot.h"
#include "Accounting/SyncAdaptor/Adaptor/ORVCAccountingSyncDataSourceAdaptor.h"
#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"
#include "SyncServices/Records/ORVCSyncValue.h"
#include "lib/Accounting/Investments/InvestmentTestSupport.h"

#include <QTemporaryDir>

using namespace investmenttest;

namespace {

enum : qint64 {
    SyncInBuy = 100,
    SyncInSell = 101
};

// Security parts of records in, on a document without sync (references carry the ids).
class SyncTransactionLotsIn : public ::testing::Test {
protected:
    SyncTransactionLotsIn()
    {
        adaptor = ORVCAccountingSyncDataSourceAdaptor::create({QStringLiteral("Transaction")}, book.context, cache.path());
    }
    // Keeps the order of the given ids, which lets a test decide what arrives first. An id without
    // a record is left out silently, so callers check the size of the result.
    ORVCSyncEngineDataSource::Entities recordsOf(const QStringList& ids)
    {
        const auto records = adaptor->fetchSyncTransactionEntitiesWithIDs(ids, nullptr, *book.context, nullptr);
        ORVCSyncEngineDataSource::Entities result;
        for (const QString& id : ids)
            if (records && records->contains(id))
                result.append(records->value(id));
        return result;
    }
    // Returns the ids the adaptor wants post-processed; running that second pass is left to the
    // test. A failed update is reported through EXPECT, since ASSERT cannot be used in a function
    // that returns a value.
    QStringList apply(const ORVCSyncEngineDataSource::Entities& records)
    {
        QStringList postProcess;
        orv::Error error;
        EXPECT_TRUE(adaptor->updateModelWithSyncTransactionEntities(records, nullptr, true, orv::Date::now(), *book.context, nullptr,
                                                                    &postProcess, &error))
            << error.debugDescription().toStdString();
        return postProcess;
    }
    // "opening transaction:share count" of every lot the sale closes.
    QStringList lotsOf(const QString& saleID)
    {
        QStringList lots;
        const auto sale = transactionForId(*book.context, saleID);
        const auto item = sale ? Portfolio::dataOf(sale->mainLineItem()) : nullptr;
        // A missing sale yields a marker text instead of an empty list, so an empty result proves
        // that the sale exists and has no lots.
        if (!item)
            return {QStringLiteral("no sale")};
        for (const auto& lot : item->securityOpeningLots())
            lots.append(lot->openSecurityLineItem()->lineItem()->transaction()->uniqueID() + QLatin1Char(':')
                        + lot->shareCount()->toString());
        return lots;
    }

    Portfolio book;
    QTemporaryDir cache;
    // Declared last, so the fixture's reference is released before the cache folder and the book
    // go away.
    ORVCAccountingSyncDataSourceAdaptorRef adaptor;
};

TEST_F(SyncTransactionLotsIn, ASaleArrivingBeforeItsBuysGetsItsLotsInPostProcessing)
{
    book.perform([&] {
        const auto security = book.security("Alpha", "ALP", book.usd);
        const auto first = book.book(book.brokerage, security, {SyncInBuy, 1, "10", "5", "0"});
        const auto second = book.book(book.brokerage, security, {SyncInBuy, 2, "10", "6", "0"});
        const auto saleLine = book.book(book.brokerage, security, {SyncInSell, 3, "-10", "7", "0"});
        const auto sale = Portfolio::dataOf(saleLine);
        ASSERT_TRUE(sale);
        sale->setCostBasisMethod(3);
        // The shares are negative like the sale's own: -6 and -4 add up to its -10. The first buy
        // alone could cover all 10, so this split is a choice that has to travel with the record.
        sale->setSecurityOpeningLotsSecuirtyLineItmes({Portfolio::dataOf(first), Portfolio::dataOf(second)}, {dec("-6"), dec("-4")});
        const QString firstID = first->transaction()->uniqueID();
        const QString secondID = second->transaction()->uniqueID();
        const QString saleID = saleLine->transaction()->uniqueID();
        const QStringList expected{firstID + QStringLiteral(":-6"), secondID + QStringLiteral(":-4")};
        ASSERT_EQ(lotsOf(saleID), expected);

        // The records must be taken while the transactions still exist, because the loop below
        // deletes all three.
        const auto saleRecord = recordsOf({saleID});
        const auto buyRecords = recordsOf({firstID, secondID});
        ASSERT_EQ(saleRecord.size(), 1);
        ASSERT_EQ(buyRecords.size(), 2);
        for (const QString& id : {saleID, firstID, secondID})
            ASSERT_TRUE(deleteTransaction(*book.context, transactionForId(*book.context, id)));

        // One pull, the sale first: its lots name transactions not yet made.
        const QStringList postProcess = apply(saleRecord + buyRecords);
        EXPECT_EQ(postProcess, (QStringList{saleID, saleID})) << "named once per lot";
        // Neither buy existed when the sale was applied, so its lots stay open until the second
        // pass.
        EXPECT_TRUE(lotsOf(saleID).isEmpty());
        EXPECT_EQ(Portfolio::dataOf(transactionForId(*book.context, saleID)->mainLineItem())->costBasisMethod(), 3);

        // Read after the first pass, so the comparison below covers post-processing alone.
        const auto modified = transactionForId(*book.context, saleID)->modificationDate();
        // The sale's record is enough here, as both buys are in the book by now.
        ASSERT_TRUE(adaptor->postProcessModelWithSyncTransactionEntities(saleRecord, nullptr, orv::Date::now(), *book.context, nullptr));
        EXPECT_EQ(lotsOf(saleID), expected) << "the lots are kept";
        EXPECT_EQ(transactionForId(*book.context, saleID)->modificationDate(), modified) << "post-processing is no local change";
    });
}

TEST_F(SyncTransactionLotsIn, SecurityPartsComeBackWithTheirTradeValuesAndDistributionTypes)
{
    book.perform([&] {
        const auto security = book.security("Alpha", "ALP", book.usd);
        const auto buy = book.book(book.brokerage, security, {SyncInBuy, 1, "10", "5", "1"});
        const QString buyID = buy->transaction()->uniqueID();
        const auto records = recordsOf({buyID});
        ASSERT_EQ(records.size(), 1);
        ASSERT_TRUE(deleteTransaction(*book.context, transactionForId(*book.context, buyID)));
        EXPECT_TRUE(apply(records).isEmpty()) << "a buy closes nothing";

        const auto made = transactionForId(*book.context, buyID);
        ASSERT_TRUE(made);
        const auto item = Portfolio::dataOf(made->mainLineItem());
        ASSERT_TRUE(item);
        // Compares pointers: the record must resolve to the security already in the book, not to a
        // second one with equal values.
        EXPECT_EQ(item->security().get(), security.get());
        EXPECT_EQ(item->shares()->toString(), QStringLiteral("10"));
        EXPECT_EQ(item->pricePerShare()->toString(), QStringLiteral("5"));
        EXPECT_EQ(item->commission()->toString(), QStringLiteral("1"));

        // The record's distribution numbers swap transfer and reinvest back.
        struct Case {
            quint64 wire;
            qint64 model;
        };
        // 1 maps to itself, while 3 becomes 2 and 2 becomes 3, so passing the numbers through
        // unchanged would fail the last two cases.
        for (const Case& c : {Case{1, 1}, Case{3, 2}, Case{2, 3}}) {
            EXPECT_EQ(ORVCAccountingSyncDataSourceAdaptor::accountingSecurityDistributionTypeForSyncSecurityDistributionType(c.wire),
                      c.model);
        }
    });
}

} // namespace
