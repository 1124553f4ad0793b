// A whole version-5.5 document through the eleven passes into one new document.

#include "lib/Accounting/Migration/Tallora5TestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextRunningBalances.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroup.h"
#include "Accounting/Reports/Migration/ORVCTallora55MigrationPolicies.h"

#include <gtest/gtest.h>

using namespace tallora5test;

TEST(Tallora5DocumentMigration, ASmallDocumentMigratesAndOpens)
{
    Migration migration;
    Store old(migration.folder.filePath(QStringLiteral("old/Old.coffra")));
    auto usd = old.add("Currency",
                       {{"uniqueID", QStringLiteral("USD-1")},
                        {"code", QStringLiteral("USD")},
                        {"name", QStringLiteral("US Dollar")},
                        {"symbol", QStringLiteral("$")}});
    auto deposit = old.add("TransactionType", {{"uniqueID", QStringLiteral("T-DEP")}, {"name", QStringLiteral("Deposit")}});
    auto checking = old.add("PrimaryAccount",
                            {{"uniqueID", QStringLiteral("A-CHK")},
                             {"name", QStringLiteral("Checking")},
                             {"type", 0},
                             {"bankName", QStringLiteral("First Bank")},
                             {"index", 2}})
                        .link("currency", usd);
    auto salary = old.add("Category", {{"uniqueID", QStringLiteral("C-SAL")}, {"name", QStringLiteral("Salary")}, {"debit", false}});
    auto transaction = old.add("Transaction",
                               {{"uniqueID", QStringLiteral("TX-1")},
                                {"date", QVariant::fromValue(day("2026-03-02", 12))},
                                {"title", QStringLiteral("Payday")}})
                           .link("currency", usd)
                           .link("transactionType", deposit);
    old.add("LineItem",
            {{"uniqueID", QStringLiteral("L-1")},
             {"transactionAmount", QVariant::fromValue(dec("100"))},
             {"exchangeRate", QVariant::fromValue(dec("1"))}})
        .link("transaction", transaction)
        .link("account", checking);
    old.add("LineItem",
            {{"uniqueID", QStringLiteral("L-2")},
             {"transactionAmount", QVariant::fromValue(dec("-100"))},
             {"exchangeRate", QVariant::fromValue(dec("1"))}})
        .link("transaction", transaction)
        .link("account", salary);
    auto group = old.add("GroupAccount", {{"uniqueID", QStringLiteral("G-1")}, {"name", QStringLiteral("Banking")}, {"index", 1}});
    checking.link("parentAccount", group);
    old.add("DocumentAttributes", {{"uniqueID", QStringLiteral("DOC-5")}});
    orv::Error error;
    ASSERT_TRUE(old.write(&error)) << error.debugDescription().toStdString();

    ASSERT_TRUE(migration.run(old)) << migration.error.debugDescription().toStdString();
    EXPECT_EQ(migration.passIssues.size(), 11);
    EXPECT_TRUE(migration.hadDestinationContextAtEnd);
    EXPECT_EQ(migration.migrationObjects.value(QStringLiteral("ORVTallora5DocumentID")).toString(), QStringLiteral("DOC-5"));

    const auto accounts = migration.rows(QStringLiteral("PrimaryAccount"), {QStringLiteral("pUniqueID"), QStringLiteral("pAccountClass")});
    ASSERT_EQ(accounts.size(), 1);
    EXPECT_EQ(accounts.first().value(QStringLiteral("pAccountClass")).toLongLong(), 1001);
    EXPECT_EQ(migration.values(QStringLiteral("Category"), QStringLiteral("pAccountClass")), QStringList{QStringLiteral("6000")});
    EXPECT_EQ(migration.values(QStringLiteral("Transaction"), QStringLiteral("pUniqueID")), QStringList{QStringLiteral("TX-1")});
    EXPECT_EQ(migration.values(QStringLiteral("LineItem"), QStringLiteral("pUniqueID")),
              (QStringList{QStringLiteral("L-1"), QStringLiteral("L-2")}));
    EXPECT_EQ(migration.values(QStringLiteral("Organization"), QStringLiteral("pName")), QStringList{QStringLiteral("First Bank")});
    const auto context = migration.open();
    ASSERT_TRUE(context);
    context->performBlockAndWait([&] {
        QStringList wrong;
        orv::Error failure;
        EXPECT_TRUE(verifyRunningBalances(*context, false, &wrong, &failure)) << wrong.join(QLatin1Char(',')).toStdString();
        const auto banking = ORVCAccountingGroup::groupForID(QStringLiteral("G-1"), *context->managedObjectContext());
        ASSERT_TRUE(banking);
        ASSERT_EQ(banking->orderedItems().size(), 1);
        EXPECT_EQ(banking->orderedItems().first().itemID, QStringLiteral("A-CHK"));
    });
}
