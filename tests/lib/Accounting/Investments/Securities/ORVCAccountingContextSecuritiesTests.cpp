#include "lib/Accounting/Investments/InvestmentTestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"

using namespace investmenttest;

namespace {

TEST(ContextSecurities, FindSecurityScoresCusipSymbolAndName)
{
    Portfolio book;
    book.perform([&] {
        auto& context = *book.context;
        const auto named = book.security("Alpha Corp", "ALP", book.usd);
        const auto bare = book.security("", "ALP2", book.usd);
        ASSERT_TRUE(bare->setSymbol(QStringLiteral("alp"))); // a duplicate symbol under no name
        const auto euro = book.security("Euro Alpha", "EAL", book.eur);
        ASSERT_TRUE(euro->setCusip(QStringLiteral("C9")) && named->setCusip(QStringLiteral("C1")));

        // Name and symbol in other case: the named one scores 3 against 2.
        EXPECT_EQ(findSecurityWithName(context, QStringLiteral("alpha corp"), QStringLiteral("alp"), QString(), book.usd, false), named);
        // Full-width letters match their plain form.
        EXPECT_EQ(findSecurityWithName(context, QString(), QString::fromUtf8("ＡＬＰ"), QStringLiteral("C1"), book.usd, false), named);
        // A CUSIP only in another currency finds nothing.
        EXPECT_FALSE(findSecurityWithName(context, QString(), QString(), QStringLiteral("C9"), book.usd, false));
        EXPECT_EQ(findSecurityWithName(context, QString(), QString(), QStringLiteral("C9"), book.eur, false), euro);
        // A given field that differs from the security's excludes it.
        EXPECT_FALSE(findSecurityWithName(context, QStringLiteral("Alpha"), QStringLiteral("EAL"), QString(), book.eur, false));
        EXPECT_FALSE(findSecurityWithName(context, QString(), QString(), QString(), book.usd, false));

        EXPECT_EQ(securityForId(context, named->uniqueID()), named);
        EXPECT_FALSE(securityForId(context, QString()));
        EXPECT_EQ(securityWithSymbol(context, QStringLiteral("eal")), euro);
        EXPECT_EQ(orderedAllSecurities(context).size(), 3);
    });
}

TEST(ContextSecurities, DeletionTakesThePriceHistoryAndIsRefusedWhileInUse)
{
    Portfolio book;
    book.perform([&] {
        auto& context = *book.context;
        const auto extension = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(context);
        const auto used = book.security("Alpha", "ALP", book.usd);
        const auto unused = book.security("Beta", "BET", book.usd);
        ASSERT_TRUE(extension->findSecurityPriceItemForId(unused->uniqueID(), true));
        book.book(book.brokerage, used, {100, 1, "10", "5", "0"});

        orv::Error error;
        EXPECT_FALSE(deleteSecurity(context, used, &error));
        EXPECT_EQ(error.code(), 1034);
        EXPECT_TRUE(securityForId(context, used->uniqueID()));

        const QString id = unused->uniqueID();
        EXPECT_TRUE(deleteSecurity(context, unused, &error)) << error.debugDescription().toStdString();
        book.moc()->processPendingChanges();
        EXPECT_FALSE(securityForId(context, id));
        EXPECT_FALSE(extension->findSecurityPriceItemForId(id, false));
    });
}

} // namespace
