/*
 * Checks the security part of synced transaction records: distribution types, cost basis methods
 * and opening lots. Each test books security transactions in a test portfolio, changes the
 * security data on the model, and fetches the owning transaction through the adaptor to see what
 * its record says. The fixture's lookup matches model lines to record lines by id, and both tests
 * do all their work inside a single book.perform call.
 */
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLot.h"
#include "Accounting/SyncAdaptor/Adaptor/ORVCAccountingSyncDataSourceAdaptor.h"
#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"
#include "SyncServices/Records/ORVCSyncValue.h"
#include "lib/Accounting/Investments/InvestmentTestSupport.h"

#include <QTemporaryDir>

using namespace investmenttest;

namespace {

// Base types the tests book with. For lots, SyncOutSell counts as closing a position and
// SyncOutBuy does not.
enum : qint64 {
    SyncOutBuy = 100,
    SyncOutSell = 101,
    SyncOutDividend = 301
};

// Security parts of records out, on a document without sync (no pairs: references carry ids).
class SyncTransactionSecurityRecordsOut : public ::testing::Test {
protected:
    SyncTransactionSecurityRecordsOut()
    {
        adaptor = ORVCAccountingSyncDataSourceAdaptor::create({QStringLiteral("Transaction")}, book.context, cache.path());
    }
    // Fetches the whole transaction that owns the line and returns the security part of the
    // matching record line. Null means that no record was sent, no line has this id, or the line
    // has no security part. It does not enter perform itself, so call it from inside one, as both
    // tests do.
    std::shared_ptr<ORVCSyncAccountingSecurityLineItem> sentSecurity(const ORVCAccountingLineItemRef& lineItem)
    {
        const QString id = lineItem->transaction()->uniqueID();
        const auto records = adaptor->fetchSyncTransactionEntitiesWithIDs({id}, nullptr, *book.context, nullptr);
        const auto record = records ? std::dynamic_pointer_cast<ORVCSyncAccountingTransaction>(records->value(id)) : nullptr;
        if (!record)
            return nullptr;
        for (const QVariant& value : record->lineItems()) {
            const auto line = std::dynamic_pointer_cast<ORVCSyncAccountingLineItem>(ORVCSyncValue::object(value));
            // Lines are matched by id because a booked transaction can hold other lines, and the
            // caller does not know the position.
            if (line && line->identifier() == lineItem->uniqueID())
                return line->securityLineItem();
        }
        return nullptr;
    }

    // Comes before the adaptor, which is built from this context and the cache path and is
    // destroyed before both.
    Portfolio book;
    QTemporaryDir cache;
    ORVCAccountingSyncDataSourceAdaptorRef adaptor;
};

TEST_F(SyncTransactionSecurityRecordsOut, DistributionTypesAreMappedAndZeroIsNotWritten)
{
    book.perform([&] {
        const auto security = book.security("Alpha", "ALP", book.usd);
        struct Case {
            qint64 model;
            std::optional<quint64> wire;
        };
        int day = 1;
        // Types 2 and 3 trade places on the way out: model 2 is sent as 3, and model 3 as 2. The
        // values 0 and 4 have no counterpart and must not be written.
        for (const Case& c : {Case{1, 1}, Case{2, 3}, Case{3, 2}, Case{0, std::nullopt}, Case{4, std::nullopt}}) {
            SCOPED_TRACE(c.model);
            // Each case books a new line on its own day, so a value left from an earlier case
            // cannot affect the next one.
            const auto lineItem = book.book(book.brokerage, security, {SyncOutDividend, day++, nullptr, nullptr, nullptr, "5"});
            const auto data = Portfolio::dataOf(lineItem);
            ASSERT_TRUE(data);
            data->setDistributionType(c.model);
            const auto sent = sentSecurity(lineItem);
            ASSERT_TRUE(sent);
            // The model may keep its own value for a type it refuses; the record follows the model.
            const QVariant written = sent->dataValueForProperty(QStringLiteral("distributionType"));
            // Read back after the setter, because the expectation depends on what the model kept
            // and not on what was passed in.
            const qint64 held = data->distributionType();
            if (c.wire) {
                EXPECT_EQ(held, c.model);
                EXPECT_EQ(sent->distributionType(), *c.wire);
            } else if (held == 0 || held > 3) {
                // An invalid variant and an explicit null both count as not written.
                EXPECT_TRUE(!written.isValid() || ORVCSyncValue::isNull(written)) << "not written for " << held;
            } else {
                EXPECT_EQ(sent->distributionType(),
                          ORVCAccountingSyncDataSourceAdaptor::syncSecurityDistributionTypeForAccountingSecurityDistributionType(held));
            }
            EXPECT_EQ(sent->security()->uniqueID(), security->uniqueID());
        }
    });
}

TEST_F(SyncTransactionSecurityRecordsOut, LotsTravelOnlyWithACostBasisMethodOnAClosingType)
{
    book.perform([&] {
        const auto security = book.security("Alpha", "ALP", book.usd);
        const auto firstLine = book.book(book.brokerage, security, {SyncOutBuy, 1, "10", "5", "0"});
        const auto secondLine = book.book(book.brokerage, security, {SyncOutBuy, 2, "10", "6", "0"});
        const auto saleLine = book.book(book.brokerage, security, {SyncOutSell, 3, "-10", "7", "0"});
        const auto first = Portfolio::dataOf(firstLine);
        const auto second = Portfolio::dataOf(secondLine);
        const auto sale = Portfolio::dataOf(saleLine);
        ASSERT_TRUE(first && second && sale);

        // A buy does not close a position: method 0 and no lots.
        const auto buy = sentSecurity(firstLine);
        ASSERT_TRUE(buy);
        EXPECT_EQ(buy->costBasisMethod(), 0);
        EXPECT_TRUE(buy->openingLots().isEmpty());
        EXPECT_EQ(buy->shares()->toString(), QStringLiteral("10"));

        // Specific lots on a sale: the method and every lot with its opening transaction.
        sale->setCostBasisMethod(3);
        // The lot shares are negative like the sale: -6 from the first buy and -4 from the second
        // add up to the -10 sold.
        sale->setSecurityOpeningLotsSecuirtyLineItmes({first, second}, {dec("-6"), dec("-4")});
        const auto specific = sentSecurity(saleLine);
        ASSERT_TRUE(specific);
        EXPECT_EQ(specific->costBasisMethod(), 3);
        QStringList lots;
        for (const QVariant& value : specific->openingLots()) {
            const auto lot = std::dynamic_pointer_cast<ORVCSyncAccountingSecurityLot>(ORVCSyncValue::object(value));
            ASSERT_TRUE(lot);
            // Gives entries such as "<transaction id>:-6". The list is not sorted, so the
            // comparison also requires the lots to come out in the order they were set.
            lots.append(lot->openingTransaction()->uniqueID() + QLatin1Char(':') + lot->shareCount()->toString());
        }
        EXPECT_EQ(lots,
                  (QStringList{firstLine->transaction()->uniqueID() + QStringLiteral(":-6"),
                               secondLine->transaction()->uniqueID() + QStringLiteral(":-4")}));

        // Without a method on the model (0) neither field is written.
        sale->setCostBasisMethod(0);
        const auto none = sentSecurity(saleLine);
        ASSERT_TRUE(none);
        ASSERT_EQ(sale->costBasisMethod(), 0);
        // The raw property is read because it shows whether the field was written at all, which a
        // plain method number of 0 would not.
        const QVariant method = none->dataValueForProperty(QStringLiteral("costBasisMethod"));
        EXPECT_TRUE(!method.isValid() || ORVCSyncValue::isNull(method));
        const QVariant lotsValue = none->dataValueForProperty(QStringLiteral("openingLots"));
        EXPECT_TRUE(!lotsValue.isValid() || ORVCSyncValue::isNull(lotsValue));
    });
}

} // namespace
