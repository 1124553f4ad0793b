// A whole version-5.5 document through the eleven passes into one new document.

#include "lib/Accounting/Migration/Tallora5TestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextRunningBalances.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroup.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Reports/Migration/ORVCTallora55MigrationPolicies.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>

using namespace tallora5test;

namespace {

// A document holding every entity of the version-5.5 model.
void documentMigrationFill(Store& old)
{
    // Kept in a variable because accounts, transactions and the security link to it. The euro that
    // follows is referred to only by its code, in the exchange rate further down.
    auto usd = old.add("Currency",
                       {{"uniqueID", QStringLiteral("USD-1")},
                        {"code", QStringLiteral("USD")},
                        {"name", QStringLiteral("US Dollar")},
                        {"symbol", QStringLiteral("$")}});
    old.add("Currency",
            {{"uniqueID", QStringLiteral("EUR-1")},
             {"code", QStringLiteral("EUR")},
             {"name", QStringLiteral("Euro")},
             {"symbol", QStringLiteral("E")}});
    // Transactions link to these two types. "Move Shares" says nothing of direction, which the
    // migration has to take from the shares moved.
    auto deposit = old.add("TransactionType", {{"uniqueID", QStringLiteral("T-DEP")}, {"name", QStringLiteral("Deposit")}});
    auto moveShares = old.add("TransactionType", {{"uniqueID", QStringLiteral("T-MS")}, {"name", QStringLiteral("Move Shares")}});
    // Added before the accounts so that they can link to it as their parent.
    auto group = old.add("GroupAccount", {{"uniqueID", QStringLiteral("G-1")}, {"name", QStringLiteral("Banking")}, {"index", 1}});
    auto checking = old.add("PrimaryAccount",
                            {{"uniqueID", QStringLiteral("A-CHK")},
                             {"name", QStringLiteral("Checking")},
                             {"type", 0},
                             {"bankName", QStringLiteral("First Bank")},
                             {"index", 2}})
                        .link("currency", usd)
                        .link("parentAccount", group);
    // Added after Checking but with the lower index, 0 against 2. The expected order of Savings,
    // then Checking, can therefore come only from sorting and not from the order of adding.
    old.add("PrimaryAccount", {{"uniqueID", QStringLiteral("A-SAV")}, {"name", QStringLiteral("Savings")}, {"type", 1}, {"index", 0}})
        .link("currency", usd)
        .link("parentAccount", group);
    // Has no parent group, unlike the two banking accounts, so G-1 is expected to hold just those
    // two.
    auto brokerage = old.add("PrimaryAccount", {{"uniqueID", QStringLiteral("A-INV")}, {"name", QStringLiteral("Brokerage")}, {"type", 4}})
                         .link("currency", usd);
    auto salary = old.add("Category",
                          {{"uniqueID", QStringLiteral("C-SAL")}, {"name", QStringLiteral("Salary")}, {"imageID", QStringLiteral("Tax")}});
    auto fees = old.add("Category", {{"uniqueID", QStringLiteral("C-FEE")}, {"name", QStringLiteral("Fees")}, {"debit", true}});
    // Becomes a report, which is one of the two counted at the end. It also brings in the group
    // for old smart accounts.
    old.add("SmartAccount", {{"name", QStringLiteral("Large")}, {"predicateData", archivedPredicate("accountAmount > 500")}});
    auto security = old.add("Security", {{"uniqueID", QStringLiteral("S-1")}, {"symbol", QStringLiteral("ABC")}}).link("currency", usd);
    // Made before the payday line that links to it, because a link needs an existing record as its
    // target.
    auto statement = old.add("Statement", {{"uniqueID", QStringLiteral("ST-1")}, {"endDate", QVariant::fromValue(day("2026-03-31"))}})
                         .link("account", checking);

    // A balanced transaction: 1200 into Checking and -1200 against the Salary category.
    auto payday = old.add("Transaction",
                          {{"uniqueID", QStringLiteral("TX-PAY")},
                           {"date", QVariant::fromValue(day("2026-03-02", 12))},
                           {"title", QStringLiteral("Payday")}})
                      .link("currency", usd)
                      .link("transactionType", deposit);
    // The only line on Checking, so its running balance after the migration must be its own
    // amount, 1200.
    auto paid = old.add("LineItem",
                        {{"uniqueID", QStringLiteral("L-PAY1")},
                         {"transactionAmount", QVariant::fromValue(dec("1200"))},
                         {"exchangeRate", QVariant::fromValue(dec("1"))},
                         {"cleared", true}})
                    .link("transaction", payday)
                    .link("account", checking)
                    .link("statement", statement);
    old.add("LineItem",
            {{"uniqueID", QStringLiteral("L-PAY2")},
             {"transactionAmount", QVariant::fromValue(dec("-1200"))},
             {"exchangeRate", QVariant::fromValue(dec("1"))}})
        .link("transaction", payday)
        .link("account", salary);
    // The import source hangs on the Checking line, not on the transaction, so it can only be
    // added once that line exists.
    old.add("LineItemSource",
            {{"sourceType", QStringLiteral("ofx")}, {"sourceIdentifier", QStringLiteral("FIT-1")}, {"pTransactionFlags", 5}})
        .link("pLineItem", paid);
    old.add("TransactionFileAttachment", {{"fileID", QStringLiteral("payslip.pdf")}}).link("transaction", payday);

    // A share move in which both line amounts are zero. Money gives no hint of the direction here,
    // so it has to come from the security part below.
    auto move = old.add("Transaction", {{"uniqueID", QStringLiteral("TX-MOVE")}, {"date", QVariant::fromValue(day("2026-03-05", 12))}})
                    .link("currency", usd)
                    .link("transactionType", moveShares);
    auto moved = old.add("LineItem",
                         {{"uniqueID", QStringLiteral("L-MV1")},
                          {"transactionAmount", QVariant::fromValue(dec("0"))},
                          {"exchangeRate", QVariant::fromValue(dec("1"))}})
                     .link("transaction", move)
                     .link("account", brokerage);
    old.add("LineItem",
            {{"uniqueID", QStringLiteral("L-MV2")},
             {"transactionAmount", QVariant::fromValue(dec("0"))},
             {"exchangeRate", QVariant::fromValue(dec("1"))}})
        .link("transaction", move)
        .link("account", fees);
    // The negative share count is what makes this a move out. The whole-document test expects base
    // type 211 for the transaction because of these -4 shares.
    auto part =
        old.add("SecurityLineItem", {{"pShares", QVariant::fromValue(dec("-4"))}}).link("pLineItem", moved).link("security", security);
    // The line and its security part refer to each other. This end has to wait until the part has
    // been made.
    moved.link("pSecurityLineItem", part);

    auto report = old.add("Report", {{"uniqueID", QStringLiteral("R-1")}, {"name", QStringLiteral("Spending")}, {"type", 0}});
    // Report items name their account or category by ID text and not through a link, so those IDs
    // must match the records added above.
    old.add("ReportAccountItem", {{"accountID", QStringLiteral("A-CHK")}}).link("report", report);
    old.add("ReportCategoryItem", {{"categoryID", QStringLiteral("C-FEE")}}).link("report", report);
    // A report type that the new version does not support. It must be left out and named in a
    // warning, so of the two old reports only "Spending" is carried over.
    old.add("Report", {{"uniqueID", QStringLiteral("R-GONE")}, {"name", QStringLiteral("Old")}, {"type", 7}});

    // The type field holds the type's name, "Deposit", and not its ID, T-DEP.
    auto rent = old.add(
        "TransactionTemplate",
        {{"uniqueID", QStringLiteral("TT-1")}, {"title", QStringLiteral("Rent")}, {"transactionTypeID", QStringLiteral("Deposit")}});
    old.add("LineItemTemplate", {{"accountID", QStringLiteral("A-CHK")}}).link("transactionTemplate", rent);
    // This is the first of three match templates on the rent template, along with the schedule and
    // payee ones. Each is expected to become a selector entity of its own kind.
    old.add("ImportSourceMatchTemplate", {{"uniqueID", QStringLiteral("IM-1")}, {"detailsExpression", QStringLiteral("RENT")}})
        .link("transactionTemplate", rent);
    // The archived event carries the ID SM-1, which belongs to the schedule template added next.
    // The two texts have to stay the same.
    auto recurring = old.add("RecurringTransaction",
                             {{"uniqueID", QStringLiteral("RT-1")},
                              {"pUnprocessedEvents", archivedLegacyEvents({{QStringLiteral("SM-1"), day("2026-04-01"), 0}})}});
    // Linked to two owners: the template that says what to enter and the recurring transaction
    // that says when.
    old.add("ScheduleMatchTemplate", {{"uniqueID", QStringLiteral("SM-1")}, {"accountID", QStringLiteral("A-CHK")}})
        .link("transactionTemplate", rent)
        .link("recurringTransaction", recurring);
    old.add("PayeeMatchTemplate", {{"payee", QStringLiteral("Landlord")}}).link("transactionTemplate", rent);

    // Refers to Savings by its ID text, so the account must keep that ID for the loan to find it.
    old.add("LoanDetails",
            {{"uniqueID", QStringLiteral("LOAN-1")},
             {"accountID", QStringLiteral("A-SAV")},
             {"pPaymentsPerYear", 12},
             {"pPaymentDate", QVariant::fromValue(day("2026-01-10"))}});
    // One old price becomes two new records, a SecurityPrice and a SecurityPriceItem, as the
    // counts below show.
    old.add("Price",
            {{"securityID", QStringLiteral("S-1")},
             {"date", QVariant::fromValue(day("2026-03-05"))},
             {"closingPrice", QVariant::fromValue(dec("12.5"))}});
    auto synced = old.add("SyncedDocument", {{"documentID", QStringLiteral("SRV-1")}});
    old.add("SyncEntity", {{"pEntityType", QStringLiteral("Account")}, {"pLocalID", QStringLiteral("A-CHK")}}).link("pDocument", synced);
    old.add("CurrencyExchangeRate",
            {{"fromCode", QStringLiteral("EUR")}, {"toCode", QStringLiteral("USD")}, {"exchangeRate", QVariant::fromValue(dec("1.1"))}});
    // The budget is a chain in which each record needs the one before: plan, cash flow budget,
    // then a category and a transaction side by side.
    auto plan = old.add("BudgetPlan", {{"uniqueID", QStringLiteral("B-1")}, {"name", QStringLiteral("Home")}});
    auto envelopes = old.add("CashFlowBudget", {}).link("budgetPlan", plan);
    auto envelope = old.add("CashFlowCategory", {{"accountID", QStringLiteral("C-FEE")}}).link("cashFlowBudget", envelopes);
    auto movement = old.add("CashFlowTransaction", {{"date", QVariant::fromValue(day("2026-03-01"))}}).link("cashFlowBudget", envelopes);
    // Joins the two branches of the budget, so it comes last, once both the transaction and the
    // category exist.
    old.add("CashFlowLineItem", {{"amount", QVariant::fromValue(dec("50"))}})
        .link("cashFlowTransaction", movement)
        .link("cashFlowCategory", envelope);
    // This ID is read back from the migration objects at the end of a run.
    old.add("DocumentAttributes", {{"uniqueID", QStringLiteral("DOC-5")}});
    // Has no row in the table of expected counts. It is needed for the check that the fixture
    // holds every concrete entity.
    old.add("BankServiceIndexEntry", {{"identifier", QStringLiteral("IDX-1")}});
}

} // namespace

// A small document with one record of most kinds, so that a basic failure is easier to place than
// in the full fixture. It also opens the result as a document, which the larger test does not do.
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
    // Explicitly not a debit category, and expected to arrive with account class 6000.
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
    // The group is added after the account, so the parent link is set on the account afterwards.
    // It could not be part of the chain that made it.
    auto group = old.add("GroupAccount", {{"uniqueID", QStringLiteral("G-1")}, {"name", QStringLiteral("Banking")}, {"index", 1}});
    checking.link("parentAccount", group);
    old.add("DocumentAttributes", {{"uniqueID", QStringLiteral("DOC-5")}});
    // Receives the reason when writing the old store fails, so that a broken fixture is told apart
    // from a broken migration.
    orv::Error error;
    ASSERT_TRUE(old.write(&error)) << error.debugDescription().toStdString();

    ASSERT_TRUE(migration.run(old)) << migration.error.debugDescription().toStdString();
    // One list of issues is recorded for each pass, so the size shows that none of the eleven was
    // skipped.
    EXPECT_EQ(migration.passIssues.size(), 11);
    EXPECT_TRUE(migration.hadDestinationContextAtEnd);
    EXPECT_EQ(migration.migrationObjects.value(QStringLiteral("ORVTallora5DocumentID")).toString(), QStringLiteral("DOC-5"));

    const auto accounts = migration.rows(QStringLiteral("PrimaryAccount"), {QStringLiteral("pUniqueID"), QStringLiteral("pAccountClass")});
    ASSERT_EQ(accounts.size(), 1);
    EXPECT_EQ(accounts.first().value(QStringLiteral("pAccountClass")).toLongLong(), 1001);
    // This helper returns values as text, so the numeric class is compared as a string.
    EXPECT_EQ(migration.values(QStringLiteral("Category"), QStringLiteral("pAccountClass")), QStringList{QStringLiteral("6000")});
    EXPECT_EQ(migration.values(QStringLiteral("Transaction"), QStringLiteral("pUniqueID")), QStringList{QStringLiteral("TX-1")});
    EXPECT_EQ(migration.values(QStringLiteral("LineItem"), QStringLiteral("pUniqueID")),
              (QStringList{QStringLiteral("L-1"), QStringLiteral("L-2")}));
    EXPECT_EQ(migration.values(QStringLiteral("Organization"), QStringLiteral("pName")), QStringList{QStringLiteral("First Bank")});
    // Reading rows shows what was stored, while opening shows that the result works as a document.
    // A null context ends the test here.
    const auto context = migration.open();
    ASSERT_TRUE(context);
    // Waits for the block to finish, so capturing local variables by reference is sound.
    context->performBlockAndWait([&] {
        QStringList wrong;
        orv::Error failure;
        // The list collects what failed the check, and it is joined into the message so that a
        // failure says where to look.
        EXPECT_TRUE(verifyRunningBalances(*context, false, &wrong, &failure)) << wrong.join(QLatin1Char(',')).toStdString();
        const auto banking = ORVCAccountingGroup::groupForID(QStringLiteral("G-1"), *context->managedObjectContext());
        ASSERT_TRUE(banking);
        // Checked fatally first, because taking the first element of an empty list is not allowed.
        ASSERT_EQ(banking->orderedItems().size(), 1);
        EXPECT_EQ(banking->orderedItems().first().itemID, QStringLiteral("A-CHK"));
    });
}

// Runs the full fixture, then checks in turn that the fixture is complete, how many records
// arrived, the issues raised, the balances and the model's own lookups.
TEST(Tallora5DocumentMigration, AWholeDocumentThroughTheElevenPasses)
{
    Migration migration;
    Store old(migration.folder.filePath(QStringLiteral("old/Whole.coffra")));
    documentMigrationFill(old);
    orv::Error error;
    ASSERT_TRUE(old.write(&error)) << error.debugDescription().toStdString();
    // Walks the old model itself and not a fixed list, so an entity added to the model without a
    // record in the fixture fails here. Abstract entities are passed over because they have no
    // records of their own.
    for (const auto* entity : old.model()->entities()) {
        if (!entity->isAbstract()) {
            EXPECT_TRUE(old.addedEntities().contains(entity->name())) << "the fixture lacks " << entity->name().toStdString();
        }
    }
    ASSERT_TRUE(migration.run(old)) << migration.error.debugDescription().toStdString();

    struct Count {
        const char* entity;
        qsizetype count;
    };
    // These are new entities, so the numbers need not match the fixture. Reports are "Spending"
    // plus the smart account, since "Old" is dropped. The four groups are Banking, the top groups
    // for accounts and reports, and the one for old smart accounts.
    const Count counts[] = {
        {"Currency", 2},
        {"TransactionType", 3},
        {"PrimaryAccount", 3},
        {"Category", 2},
        {"Organization", 1},
        {"Group", 4},
        {"Report", 2},
        {"Transaction", 2},
        {"LineItem", 4},
        {"LineItemSource", 1},
        {"SecurityLineItem", 1},
        {"Security", 1},
        {"Statement", 1},
        {"TransactionFileAttachment", 1},
        {"TransactionTemplate", 1},
        {"LineItemTemplate", 1},
        {"ImportSourceTemplateSelector", 1},
        {"ScheduledTemplateSelector", 1},
        {"PayeeTemplateSelector", 1},
        {"RecurringTransaction", 1},
        {"LoanAccountInfo", 1},
        {"SecurityPrice", 1},
        {"SecurityPriceItem", 1},
        {"SyncedDocument", 1},
        {"SyncedHostedEntity", 1},
        {"ExchangeRate", 1},
        {"Budget", 1},
        {"CashFlowBudget", 1},
        {"CashFlowCategory", 1},
        {"CashFlowTransaction", 1},
        {"CashFlowLineItem", 1},
    };
    // No columns are requested because only the number of rows counts. The check is not fatal, so
    // one run shows every entity that is off.
    for (const Count& c : counts)
        EXPECT_EQ(migration.rows(QLatin1String(c.entity), {}).size(), c.count) << c.entity;

    EXPECT_TRUE(migration.hadDestinationContextAtEnd) << "the destination context is there for the assistant after the passes";
    EXPECT_EQ(migration.migrationObjects.value(QStringLiteral("ORVTallora5DocumentID")).toString(), QStringLiteral("DOC-5"));
    // Works on a sorted copy, highest issue type first, so that the checks do not depend on the
    // pass that raised each issue. A stable sort keeps issues of equal type in the order they were
    // raised.
    QList<ORVCAccountingMigrationIssue> ordered = migration.warnings;
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.issueType() > b.issueType(); });
    EXPECT_EQ(types(ordered), (QList<qint64>{2, 1}));
    EXPECT_EQ(messages(ordered).first(),
              QStringLiteral("The report \"Old\" was not migrated because that report type is no longer supported."));

    const auto balances = migration.rows(QStringLiteral("LineItem"), {QStringLiteral("pUniqueID"), QStringLiteral("pRunningBalance")});
    // Looks the line up by ID, because the position of a row in the result is not something to
    // rely on.
    const auto paid = std::find_if(balances.cbegin(), balances.cend(), [](const QVariantMap& row) {
        return row.value(QStringLiteral("pUniqueID")) == QStringLiteral("L-PAY1");
    });
    // The end iterator must not be dereferenced, so a missing line has to stop the test here.
    ASSERT_NE(paid, balances.cend());
    EXPECT_EQ(paid->value(QStringLiteral("pRunningBalance")).value<orv::Decimal>(), dec("1200")) << "the register's balance is computed";
    migration.perform([&](ORVCAccountingContext& context) {
        QStringList wrong;
        orv::Error failure;
        EXPECT_TRUE(verifyRunningBalances(context, false, &wrong, &failure)) << wrong.join(QLatin1Char(',')).toStdString();
        const auto banking = ORVCAccountingGroup::groupForID(QStringLiteral("G-1"), *context.managedObjectContext());
        ASSERT_TRUE(banking);
        QStringList items;
        for (const auto& item : banking->orderedItems())
            items.append(item.itemID);
        // Savings had index 0 and Checking 2. The gap between them does no harm, since only the
        // relative order counts.
        EXPECT_EQ(items, (QStringList{QStringLiteral("A-SAV"), QStringLiteral("A-CHK")})) << "ordered by the old indexes";

        // The document reads through the model's own lookups.
        const auto checking = context.primaryAccountForId(QStringLiteral("A-CHK"));
        // The fatal checks in this block come before each pointer is followed, and they leave just
        // the block, not the whole test.
        ASSERT_TRUE(checking);
        ASSERT_TRUE(checking->currency());
        EXPECT_EQ(checking->currency()->code(), QStringLiteral("USD"));
        ASSERT_TRUE(checking->organization());
        const auto payday = transactionForId(context, QStringLiteral("TX-PAY"));
        ASSERT_TRUE(payday);
        EXPECT_EQ(payday->orderedLineItems().size(), 2);
        ASSERT_TRUE(payday->transactionType());
        // The type named "Deposit" has to arrive with a base type, which the old record did not
        // state.
        EXPECT_EQ(payday->transactionType()->baseType(), 1);
        const auto move = transactionForId(context, QStringLiteral("TX-MOVE"));
        ASSERT_TRUE(move && move->transactionType());
        // Shows that the direction was taken from the -4 shares, as both line amounts of this
        // transaction are zero.
        EXPECT_EQ(move->transactionType()->baseType(), 211) << "negative shares move out";
    });
}

// Uses the full fixture so that there are records to write before the stop, and then checks that
// nothing of the new document is left.
TEST(Tallora5DocumentMigration, CancellingInAPassLeavesNoDocument)
{
    Migration migration;
    Store old(migration.folder.filePath(QStringLiteral("old/Whole.coffra")));
    documentMigrationFill(old);
    ASSERT_TRUE(old.write());
    // Must be set before the run starts. Cancelling at pass 4 of eleven stops the work midway,
    // when earlier passes have already been through.
    migration.onPass = [&](int pass, bool* cancel) {
        if (pass == 4)
            *cancel = true;
    };
    EXPECT_FALSE(migration.run(old));
    // In the Cocoa domain 3072 is NSUserCancelledError, so a caller can tell a cancelled migration
    // from one that failed.
    EXPECT_TRUE(migration.error.is(orv::NSCocoaErrorDomain, 3072)) << migration.error.debugDescription().toStdString();
    // The working file must be gone from disk, or a half-migrated document could be taken for a
    // finished one.
    EXPECT_FALSE(QFileInfo::exists(migration.store->workingDocumentURL().toLocalFile()));
    // The store object outlives the cancelled run, but it must no longer hold a persistent store
    // for the removed file.
    EXPECT_FALSE(migration.store->persistentStore());
}
