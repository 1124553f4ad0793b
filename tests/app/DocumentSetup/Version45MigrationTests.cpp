// The repair of security line items of stores that came through version 4. Each case writes the
// values as the old program stored them (straight into the item's attributes, past the setters'
// rules), runs the repair and checks the item, its transaction and the issues.
#include "DocumentSetup/Migration/ORVCAccountingSecurityLineItem_Version45Migration.h"

#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

using SecurityItemRef = std::shared_ptr<ORVCAccountingSecurityLineItem>;

// Both the stored and the expected numbers go through this parser, so the cases compare decimals
// by value: an income stored as "25.00" equals an expected "25".
orv::Decimal version45Decimal(const char* text)
{
    return orv::Decimal::fromString(QString::fromLatin1(text));
}

// One security line item as a version-4 store left it.
struct Version45Stored {
    // A null pointer is written as an empty value, which the cases keep apart from a stored zero
    // such as the shares "0".
    const char* income = nullptr;
    // The raw number in the attribute. The repair turns 0 into 1 and calls that cash in its
    // message; the reinvested cases use 3.
    qint64 distribution = 0;
    // Not an attribute of the item: it picks the transaction type, and the repair may change the
    // answer of transactionBaseType() with it.
    qint64 baseType = ORVCAccountingBaseTypeDividend;
    const char* shares = nullptr;
    const char* price = nullptr;
    // The last member, so a case can leave it out of its braces and keep an account.
    bool withAccount = true;
};

// SetUp builds a new document with one currency, one investment account and one security, and
// insertStored() hangs the damaged items on them. The model objects belong to the context, so
// tests create, repair and read them inside performBlockAndWait.
class Version45MigrationTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The default locale is process-wide. It is kept here and put back in TearDown, so tests
        // that run later don't inherit the United States formats.
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        orv::Error error;
        ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.debugDescription().toStdString();
        context = document.accountingContext();
        context->performBlockAndWait([&] {
            const auto moc = context->managedObjectContext();
            usd = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("USD"), QStringLiteral("US Dollar"), false, QStringLiteral("$"),
                                                            QString(), moc, &error);
            brokerage = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassInvestment, nullptr, QStringLiteral("Brokerage"),
                                                                           false, usd, QString(), moc, &error);
            acme = ORVCAccountingSecurity::insertNewSecurity(QStringLiteral("Acme Corporation"), QStringLiteral("ACME"), QString(), usd,
                                                             false, QString(), moc, &error);
        });
        // Checked after the block, because a fatal assertion inside a lambda leaves only the
        // lambda and SetUp would carry on with null objects.
        ASSERT_TRUE(usd && brokerage && acme) << error.debugDescription().toStdString();
    }

    void TearDown() override
    {
        // The fixture's references are dropped on the context's queue and before the document
        // closes, so no model object is held past its context by these members.
        context->performBlockAndWait([&] {
            usd = nullptr;
            brokerage = nullptr;
            acme = nullptr;
        });
        document.close();
        QLocale::setDefault(m_locale);
    }

    // On the context's queue.
    SecurityItemRef insertStored(const Version45Stored& stored)
    {
        orv::Error error;
        // The transaction gets its currency, date and type before any line item exists. The date
        // and the account set below come back in the text of the issues.
        auto transaction =
            std::dynamic_pointer_cast<ORVCAccountingTransaction>(ORVCAccountingManagedObject::insertNewObjectForEntityForName(
                ORVCAccountingTransaction::EntityName, context->managedObjectContext()));
        EXPECT_TRUE(transaction);
        EXPECT_TRUE(transaction->setCurrency(usd, &error));
        EXPECT_TRUE(transaction->setDate(date, &error));
        EXPECT_TRUE(transaction->setTransactionType(transactionTypeForBaseType(*context, stored.baseType), &error));
        const auto lineItem = transaction->insertNewLineItem();
        lineItem->setAccount(brokerage);
        auto item = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->findSecurityLineItemCreate(true));
        EXPECT_TRUE(item);
        // The function returns a value, so a fatal assertion can't be used here. Callers get null
        // and stop with their own ASSERT_TRUE.
        if (!item)
            return nullptr;
        item->setSecurity(acme);
        // Writes the attribute by key, so values that don't fit together, such as income 100
        // beside 10 shares at 9.50, stay as given until the repair sees them.
        const auto store = [&](const char* text, const char* key) {
            EXPECT_TRUE(
                item->setPrimitiveValueForKey(text ? QVariant::fromValue(version45Decimal(text)) : QVariant(), QString::fromLatin1(key)));
        };
        store(stored.income, "pIncome");
        store(stored.shares, "pShares");
        store(stored.price, "pPricePerShare");
        EXPECT_TRUE(item->setPrimitiveValueForKey(stored.distribution, QStringLiteral("pDistributionType")));
        // The account is taken away last, after the security item has been built and filled while
        // the line still had one.
        if (!stored.withAccount)
            lineItem->setAccount(nullptr);
        return item;
    }

    // Built with the formatter rather than written as a literal, so the expected text follows the
    // platform's short date form.
    QString dateText() const
    {
        return ORVFDateFormatter::localizedStringFromDate(date, ORVFDateFormatter::Style::Short, ORVFDateFormatter::Style::None);
    }

    ORVDocument document;
    std::shared_ptr<ORVCAccountingContext> context;
    std::shared_ptr<ORVCAccountingCurrency> usd;
    std::shared_ptr<ORVCAccountingAccountBase> brokerage;
    std::shared_ptr<ORVCAccountingSecurity> acme;
    // Noon in UTC keeps the calendar day at February 14 for local zones from twelve hours behind
    // up to less than twelve hours ahead.
    const orv::Date date = orv::Date::fromQDateTime(QDateTime(QDate(2026, 2, 14), QTime(12, 0), QTimeZone::utc()));

private:
    QLocale m_locale;
};

TEST_F(Version45MigrationTests, EachStoredFormIsRepairedAndDescribed)
{
    struct Case {
        const char* name;
        Version45Stored stored;
        // From here on the members are the expected state after the repair; the values put in are
        // those of the stored member.
        qint64 distribution;
        qint64 baseType;
        const char* income;
        // The start of each issue's text, in order.
        QStringList issues;
    };
    const QString unknown = QStringLiteral("Security distribution type was unknown, we changed it to cash");
    const QString capital = QStringLiteral("Security transaction was a Reinvested Capital Distribution");
    const QString adjusted = QStringLiteral("The income amount of a reinvested security transaction");
    // Members left out of a row keep their defaults, so the first and last rows have no shares and
    // no price. In the second row 4 times 10.00 is already 40.00, so only the base type changes
    // and one issue results. In the third, 10 times 9.50 is 95, so the income drops from 100. With
    // zero shares or no price there is no product to balance against, and the income stays.
    const Case cases[] = {
        {"income with an unknown distribution",
         {"25.00", 0, ORVCAccountingBaseTypeDividend},
         1,
         ORVCAccountingBaseTypeDividend,
         "25",
         {unknown}},
        {"a reinvested return of capital",
         {"40.00", 3, ORVCAccountingBaseTypeReturnOfCapital, "4", "10.00"},
         3,
         ORVCAccountingBaseTypeDividend,
         "40",
         {capital}},
        {"reinvested income off shares times price",
         {"100.00", 3, ORVCAccountingBaseTypeDividend, "10", "9.50"},
         3,
         ORVCAccountingBaseTypeDividend,
         "95",
         {adjusted}},
        {"reinvested income that balances",
         {"100.00", 3, ORVCAccountingBaseTypeDividend, "10", "10.00"},
         3,
         ORVCAccountingBaseTypeDividend,
         "100",
         {}},
        {"reinvested income without shares",
         {"100.00", 3, ORVCAccountingBaseTypeDividend, "0", "9.50"},
         3,
         ORVCAccountingBaseTypeDividend,
         "100",
         {}},
        {"reinvested income without a price",
         {"100.00", 3, ORVCAccountingBaseTypeDividend, "10", nullptr},
         3,
         ORVCAccountingBaseTypeDividend,
         "100",
         {}},
        {"cash income", {"12.00", 1, ORVCAccountingBaseTypeDividend}, 1, ORVCAccountingBaseTypeDividend, "12", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A failed ASSERT in this block ends only the current row; the loop goes on with the next
        // one. The rows share one document, and each inserts its own transaction.
        context->performBlockAndWait([&] {
            const SecurityItemRef item = insertStored(c.stored);
            ASSERT_TRUE(item);
            const QList<ORVCAccountingMigrationIssue> issues = validateAndFixAfterMigrationFromVersion(*item, 4.0);
            // Must be fatal: the loop below reads c.issues at the same index, which would be out
            // of range with a different count.
            ASSERT_EQ(issues.size(), c.issues.size());
            for (qsizetype index = 0; index < issues.size(); ++index) {
                EXPECT_TRUE(issues.at(index).message().startsWith(c.issues.at(index))) << issues.at(index).message().toStdString();
                EXPECT_TRUE(issues.at(index).message().contains(
                    QStringLiteral("for \"Acme Corporation\" on %1 in account/category \"Brokerage\"").arg(dateText())))
                    << issues.at(index).message().toStdString();
                EXPECT_EQ(issues.at(index).issueType(), 1);
            }
            // Read as the raw attribute, the same way it was stored, so the check sees the number
            // itself.
            EXPECT_EQ(item->primitiveValueForKey(QStringLiteral("pDistributionType")).toLongLong(), c.distribution);
            EXPECT_EQ(item->transactionBaseType(), c.baseType);
            // The income is optional, and reading it on the next line needs a value.
            ASSERT_TRUE(item->income());
            EXPECT_EQ(*item->income(), version45Decimal(c.income));
        });
    }
}

TEST_F(Version45MigrationTests, TheAdjustedIncomeIsShownInTheAccountCurrency)
{
    context->performBlockAndWait([&] {
        const SecurityItemRef item = insertStored({"100.00", 3, ORVCAccountingBaseTypeDividend, "10", "9.50"});
        ASSERT_TRUE(item);
        const QList<ORVCAccountingMigrationIssue> issues = validateAndFixAfterMigrationFromVersion(*item, 4.0);
        ASSERT_EQ(issues.size(), 1);
        // The end of the message is compared, which skips the part with the date. The new amount
        // is 10 times 9.50.
        EXPECT_TRUE(issues.first().message().endsWith(
            QStringLiteral("was adjusted. It was $100.00, we changed it to $95.00 to balance the shares and price.")))
            << issues.first().message().toStdString();
        // Shares and price are taken as right; the income is the value that gives way.
        EXPECT_EQ(item->shares(), version45Decimal("10"));
        EXPECT_EQ(item->pricePerShare(), version45Decimal("9.50"));
    });
}

TEST_F(Version45MigrationTests, ATradeWithoutIncomeGetsCashAndIsValidatedAgain)
{
    context->performBlockAndWait([&] {
        // No income is stored, yet the unknown distribution 0 is still repaired to 1 and reported
        // once.
        const SecurityItemRef item = insertStored({nullptr, 0, ORVCAccountingBaseTypeBuy, "10", "5.00"});
        ASSERT_TRUE(item);
        const QList<ORVCAccountingMigrationIssue> issues = validateAndFixAfterMigrationFromVersion(*item, 4.0);
        ASSERT_EQ(issues.size(), 1);
        EXPECT_TRUE(issues.first().message().startsWith(QStringLiteral("Security distribution type was unknown")));
        EXPECT_EQ(item->primitiveValueForKey(QStringLiteral("pDistributionType")).toLongLong(), 1);
        EXPECT_EQ(item->shares(), version45Decimal("10"));
        EXPECT_EQ(item->pricePerShare(), version45Decimal("5"));
        // insertStored() never writes a multiplier, so this is the value the item has without one
        // being given.
        EXPECT_EQ(item->priceMultiplier(), version45Decimal("1"));
        // Stored again with the cash identity: ten shares at 5 cost 50.
        EXPECT_EQ(item->amountValue(), version45Decimal("-50"));

        // A trade already known as cash is only validated.
        const SecurityItemRef known = insertStored({nullptr, 1, ORVCAccountingBaseTypeBuy, "2", "7.00"});
        ASSERT_TRUE(known);
        // No issue is reported, but the amount below is still worked out: 2 shares at 7.00 give
        // -14, negative because a buy costs money.
        EXPECT_TRUE(validateAndFixAfterMigrationFromVersion(*known, 4.0).isEmpty());
        EXPECT_EQ(known->amountValue(), version45Decimal("-14"));
    });
}

TEST_F(Version45MigrationTests, AnItemWithoutAccountIsNamedAsNoCategory)
{
    context->performBlockAndWait([&] {
        Version45Stored stored{"25.00", 0, ORVCAccountingBaseTypeDividend};
        // The distribution 0 is there to produce an issue, since without one there would be no
        // message in which to look for the missing account.
        stored.withAccount = false;
        const SecurityItemRef item = insertStored(stored);
        ASSERT_TRUE(item);
        const QList<ORVCAccountingMigrationIssue> issues = validateAndFixAfterMigrationFromVersion(*item, 4.0);
        ASSERT_EQ(issues.size(), 1);
        EXPECT_TRUE(issues.first().message().endsWith(QStringLiteral("in account/category \"no category\".")))
            << issues.first().message().toStdString();
    });
}

} // namespace
