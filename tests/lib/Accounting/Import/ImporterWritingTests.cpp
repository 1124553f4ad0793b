/*
 * Checks what the importer writes for one scripted transaction at a time: whether it takes over an
 * existing line item or creates a transaction, and which fields, source and cleared state result.
 * WritingBook prepares the accounts, and the tests then call importTransaction or
 * processMatchedLineItem directly rather than a whole run. A row can take over the category leg of
 * a withdrawal elsewhere, a line item the data source names, or one handed in as matched. The
 * source's match type marks a transfer with 3 and a new transaction with 1, and the data source's
 * call count shows whether import rules were asked for.
 */
#include "lib/Accounting/Import/ImportTestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"

using namespace importtest;

namespace {

// Checking is the import account; savings (dollars) and travel (euros) hold the other sides of
// transfers, each a withdrawal whose second leg lies in the income category.
struct WritingBook : ImportBook {
    // The primary account has to be set before importTransaction, whose arguments do not name the
    // account to import into.
    WritingBook()
    {
        perform([&] {
            savings = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(accountIn(ORVCAccountClassSavings, "Savings", usd));
            travel = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(accountIn(ORVCAccountClassSavings, "Travel", eur));
            importer->setPrimaryAccount(cash());
        });
    }
    // Lets go of the accounts inside perform; left to the member destructors, which run after this
    // body, they would be released outside it.
    ~WritingBook()
    {
        perform([&] { savings = travel = nullptr; });
    }

    // A withdrawal of the amount from the account on the day; its leg in the income category.
    ORVCAccountingLineItemRef otherSide(const std::shared_ptr<ORVCAccountingPrimaryAccount>& account, int day, const char* amount)
    {
        const auto lineItem = cashTransaction(account, 2, day, amount);
        const auto siblings = lineItem->orderedSiblingLineItems();
        EXPECT_EQ(siblings.size(), 1);
        // With its second leg in a category, the withdrawal has no other account yet, which is
        // what lets a deposit move that leg into checking.
        siblings.last()->setAccount(dividends);
        // Returns the category leg and not the account's own line item, because the leg is what
        // the importer may move and what the tests compare against.
        return siblings.last();
    }

    qsizetype lineItemCount(const std::shared_ptr<ORVCAccountingPrimaryAccount>& account) const
    {
        return orderedLineItems(*account).size();
    }

    std::shared_ptr<ORVCAccountingPrimaryAccount> savings;
    std::shared_ptr<ORVCAccountingPrimaryAccount> travel;
};

} // namespace

// A withdrawal of 100 from savings on day 3 and a deposit of 100 on day 5 are two ends of one
// transfer, so the row must reuse the leg although the days differ.
TEST(ImporterWriting, ADepositFindsTheOtherSideOfATransferAndMovesItIn)
{
    WritingBook book;
    book.perform([&] {
        const auto leg = book.otherSide(book.savings, 3, "-100.00");
        orv::Error error;
        const auto tag = insertNewTagWithName(*book.context, QStringLiteral("moved"), QString(), &error);
        ASSERT_TRUE(tag);
        const auto deposit = ScriptedImportDataSource::transaction({.identifier = QStringLiteral("T1"),
                                                                    .date = noonOfDay(5),
                                                                    .amount = dec("100.00"),
                                                                    .baseType = 1,
                                                                    .title = QStringLiteral("From savings"),
                                                                    .tags = QList<orv::ManagedObjectRef>{tag}});
        const auto lineItem = book.importer->importTransaction(deposit, &error);
        // Compares identity: the leg itself has to come back, and the checks below read the result
        // through it.
        ASSERT_EQ(lineItem, leg);
        EXPECT_EQ(leg->account(), book.cash());
        EXPECT_EQ(book.lineItemCount(book.cash()), 1) << "no new transaction";
        EXPECT_EQ(leg->transaction()->title(), QStringLiteral("From savings")) << "an empty title is filled in";
        const auto source = leg->sourceForType(kORVCAccountingLineItemSourceOFX);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->matchType(), 3u);
        EXPECT_TRUE(leg->cleared());
        // Seen from the moved leg, the sibling is now the withdrawal in savings, and the imported
        // tag is expected on that side.
        const auto savingsLeg = leg->orderedSiblingLineItems().last();
        EXPECT_EQ(savingsLeg->account(), book.savings);
        EXPECT_EQ(savingsLeg->tags(), QList<orv::ManagedObjectRef>{tag});
        EXPECT_EQ(book.source->count(QStringLiteral("shouldApplyImportRulesToTransaction")), 0) << "no rules on a transfer";
    });
}

// Both cases offer a leg with the right amount two days before the deposit, so that the currency
// or the account of the withdrawal is left as the reason for refusing it.
TEST(ImporterWriting, NoTransferAcrossCurrenciesOrWithALegAlreadyInTheAccount)
{
    struct Case {
        const char* name;
        bool foreignCurrency;
    };
    for (const Case& c : {Case{"other currency", true}, Case{"leg already in the import account", false}}) {
        WritingBook book;
        book.perform([&] {
            // In the second case the withdrawal itself lies in checking; moving its leg in would
            // put both sides of the transaction into one account.
            const auto leg = c.foreignCurrency ? book.otherSide(book.travel, 3, "-100.00") : book.otherSide(book.cash(), 3, "-100.00");
            // Counted after otherSide, which itself adds a line item to checking in the second
            // case: 1 there, 0 in the first.
            const auto before = book.lineItemCount(book.cash());
            orv::Error error;
            const auto lineItem = book.importer->importTransaction(
                ScriptedImportDataSource::transaction(
                    {.identifier = QStringLiteral("T1"), .date = noonOfDay(5), .amount = dec("100.00"), .baseType = 1}),
                &error);
            ASSERT_TRUE(lineItem) << c.name;
            EXPECT_NE(lineItem, leg) << c.name;
            // The refused leg must also stay in its category, not just be missing from the result.
            EXPECT_EQ(leg->account(), book.dividends) << c.name;
            EXPECT_EQ(book.lineItemCount(book.cash()), before + 1) << c.name;
            EXPECT_EQ(lineItem->sourceForType(kORVCAccountingLineItemSourceOFX)->matchType(), 1u) << c.name;
        });
    }
}

TEST(ImporterWriting, APendingTransactionIsWrittenUnclearedWithAPendingSource)
{
    // The same row twice: on its own it gets a new transaction, and with the partner named by the
    // data source it takes the leg over.
    for (const bool named : {false, true}) {
        WritingBook book;
        book.perform([&] {
            // Right in amount and one day before the row, so being pending is what keeps the
            // unnamed row from claiming it.
            const auto leg = book.otherSide(book.savings, 3, "-100.00");
            orv::Error error;
            const auto lineItem =
                book.importer->importTransaction(ScriptedImportDataSource::transaction({.identifier = QStringLiteral("P"),
                                                                                        .date = noonOfDay(4),
                                                                                        .amount = dec("100.00"),
                                                                                        .baseType = 1,
                                                                                        .pending = true,
                                                                                        .transferLineItem = named ? leg : nullptr}),
                                                 &error);
            ASSERT_TRUE(lineItem);
            EXPECT_EQ(lineItem == leg, named) << "the built-in search skips a pending row; the data source's partner is used";
            // Holds for the claimed leg too: taking over an existing line item must not clear it
            // while the row is pending.
            EXPECT_FALSE(lineItem->cleared());
            const auto source = lineItem->sourceForType(kORVCAccountingLineItemSourceOFX);
            ASSERT_TRUE(source);
            // Not final, which leaves the line item open to the posted row, as with P1 and Q1 in
            // the tests of long runs.
            EXPECT_FALSE(source->permanent());
            EXPECT_EQ(source->matchType(), named ? 3u : 1u);
        });
    }
}

TEST(ImporterWriting, ANewTransactionTakesTheSourceFieldsAndAValidType)
{
    WritingBook book;
    book.perform([&] {
        orv::Error error;
        // A buy is not valid in a checking account: the amount's sign picks deposit or withdrawal.
        const auto lineItem =
            book.importer->importTransaction(ScriptedImportDataSource::transaction({.identifier = QStringLiteral("N1"),
                                                                                    .date = noonOfDay(8),
                                                                                    .amount = dec("-42.10"),
                                                                                    .baseType = 100,
                                                                                    .title = QStringLiteral("Grocer"),
                                                                                    .note = QStringLiteral("weekly"),
                                                                                    .details = QStringLiteral("GROCER 123"),
                                                                                    .number = 314,
                                                                                    .category = book.dividends}),
                                             &error);
        ASSERT_TRUE(lineItem) << error.debugDescription().toStdString();
        const auto transaction = lineItem->transaction();
        // The requested 100 is replaced by 2, the withdrawal, since -42.10 is below zero.
        EXPECT_EQ(transaction->transactionType()->baseType(), 2);
        EXPECT_EQ(transaction->title(), QStringLiteral("Grocer"));
        EXPECT_EQ(transaction->note(), QStringLiteral("weekly"));
        EXPECT_EQ(transaction->checkNumber(), 314);
        EXPECT_EQ(transaction->date(), noonOfDay(8));
        EXPECT_EQ(lineItem->accountAmount(), dec("-42.10"));
        // The category goes to the opposite leg, while the line item returned is the one that
        // carries the amount in checking.
        EXPECT_EQ(lineItem->orderedSiblingLineItems().last()->account(), book.dividends);
        const auto source = lineItem->sourceForType(kORVCAccountingLineItemSourceOFX);
        ASSERT_TRUE(source);
        // The source keeps the reported identifier, details and amount apart from the
        // transaction's own fields, so that a later match can tell the user's edits from earlier
        // imports.
        EXPECT_EQ(source->sourceIdentifier(), QStringLiteral("N1"));
        EXPECT_EQ(source->details(), QStringLiteral("GROCER 123"));
        EXPECT_EQ(source->amount(), dec("-42.10"));
        EXPECT_TRUE(source->permanent());
        EXPECT_EQ(book.source->count(QStringLiteral("shouldApplyImportRulesToTransaction")), 1);
    });
}

// Three ways of landing on an existing line item run one after the other against the same counter,
// which must still be 0 after the last.
TEST(ImporterWriting, ImportRulesAreAskedForOnlyForCreatedTransactions)
{
    WritingBook book;
    book.perform([&] {
        const auto leg = book.otherSide(book.savings, 3, "-100.00");
        // Agrees with row R in day and amount, but the row also names it outright through
        // idiosyncraticLineItem.
        const auto resolved = book.cashTransaction(book.cash(), 2, 20, "-7");
        orv::Error error;
        ASSERT_TRUE(book.importer->importTransaction(ScriptedImportDataSource::transaction({.identifier = QStringLiteral("R"),
                                                                                            .date = noonOfDay(20),
                                                                                            .amount = dec("-7"),
                                                                                            .baseType = 2,
                                                                                            .idiosyncraticLineItem = resolved}),
                                                     &error));
        ASSERT_TRUE(book.importer->importTransaction(
            ScriptedImportDataSource::transaction(
                {.identifier = QStringLiteral("T"), .date = noonOfDay(4), .amount = dec("100"), .baseType = 1}),
            &error));
        // Needed for the count below to mean anything: had the leg not been claimed, the row would
        // have become a new transaction.
        EXPECT_EQ(leg->account(), book.cash());
        // A null source stands for a line item that no import has marked yet.
        book.importer->processMatchedLineItem(
            book.cashTransaction(book.cash(), 2, 30, "-3"), nullptr,
            ScriptedImportDataSource::transaction({.identifier = QStringLiteral("M"), .date = noonOfDay(30), .amount = dec("-3")}), 2);
        // A line item the data source names gets 1, the same as a created one, so the match type
        // alone does not tell these two apart.
        EXPECT_EQ(resolved->sourceForType(kORVCAccountingLineItemSourceOFX)->matchType(), 1u);
        EXPECT_EQ(book.source->count(QStringLiteral("shouldApplyImportRulesToTransaction")), 0);

        // An investment transaction never takes a rule, whatever the data source says.
        book.importer->setPrimaryAccount(book.investment());
        const auto buy = book.cashTransaction(book.investment(), 100, 40, "0");
        // Calls the rule step directly with a buy in the investment account, which is the primary
        // account by now.
        EXPECT_FALSE(book.importer->applyImportSourceTemplatesToLineItem(buy));
    });
}

// Title and date are judged separately: each follows the new row while it still equals what the
// source last reported, and otherwise keeps the user's value.
TEST(ImporterWriting, AMatchedTransactionFollowsTheSourceOnlyWhereTheUserLeftIt)
{
    struct Case {
        const char* name;
        const char* userTitle; // null: as the source reported it
        int userDay; // 0: as the source reported it
        const char* expectedTitle;
        int expectedDay;
    };
    const Case cases[] = {
        {"untouched", nullptr, 0, "SHOP NEW", 11},
        {"title edited", "My shop", 0, "My shop", 11},
        {"date edited", nullptr, 9, "SHOP NEW", 9},
    };
    for (const Case& c : cases) {
        WritingBook book;
        book.perform([&] {
            const auto lineItem = book.cashTransaction(book.cash(), 2, 10, "-30");
            const auto transaction = lineItem->transaction();
            orv::Error error;
            ASSERT_TRUE(transaction->setTitle(QStringLiteral("SHOP"), &error));
            // Agrees with the transaction on SHOP and day 10, as an untouched import would. It
            // starts out not final, so the flag checked below has to be set by the match.
            const auto source = lineItem->insertNewSourceForType(kORVCAccountingLineItemSourceOFX, QStringLiteral("A"), noonOfDay(10),
                                                                 dec("-30"), QStringLiteral("SHOP"), 1, false);
            ASSERT_TRUE(source);
            // Edits come after the source is stored, so that the transaction differs from it, for
            // example day 9 against the source's day 10.
            if (c.userTitle) {
                ASSERT_TRUE(transaction->setTitle(QString::fromUtf8(c.userTitle), &error));
            }
            if (c.userDay) {
                ASSERT_TRUE(transaction->setDate(noonOfDay(c.userDay), &error));
            }
            book.importer->processMatchedLineItem(lineItem, source,
                                                  ScriptedImportDataSource::transaction({.identifier = QStringLiteral("A"),
                                                                                         .date = noonOfDay(11),
                                                                                         .amount = dec("-31"),
                                                                                         .details = QStringLiteral("SHOP NEW"),
                                                                                         .sourceTitle = QStringLiteral("SHOP NEW")}),
                                                  2);
            EXPECT_EQ(transaction->title(), QString::fromUtf8(c.expectedTitle)) << c.name;
            EXPECT_EQ(transaction->date(), noonOfDay(c.expectedDay)) << c.name;
            EXPECT_EQ(lineItem->accountAmount(), dec("-31")) << c.name;
            // The source moves on to day 11 even where the transaction keeps the user's day 9; it
            // records the report, not the edit.
            EXPECT_EQ(source->date(), noonOfDay(11)) << c.name;
            EXPECT_EQ(source->details(), QStringLiteral("SHOP NEW")) << c.name;
            EXPECT_TRUE(source->permanent()) << c.name;
            EXPECT_TRUE(lineItem->cleared()) << c.name;
        });
    }
}

TEST(ImporterWriting, AnInvalidCategoryIsLeftOutAndTheImportGoesOn)
{
    WritingBook book;
    book.perform([&] {
        orv::Error error;
        const auto gone = book.accountIn(ORVCAccountClassExpenseCategory, "Gone", nullptr);
        // The shared pointer keeps the object reachable after its deletion, so the scripted row
        // can still hand it over as its category.
        book.moc()->deleteObject(gone);
        const auto lineItem = book.importer->importTransaction(
            ScriptedImportDataSource::transaction(
                {.identifier = QStringLiteral("C"), .date = noonOfDay(8), .amount = dec("-5"), .baseType = 2, .category = gone}),
            &error);
        ASSERT_TRUE(lineItem);
        // The opposite leg is left without an account instead of pointing at the deleted category.
        EXPECT_EQ(lineItem->orderedSiblingLineItems().last()->account(), nullptr);
        // The source is written all the same, so that the identifier C is on record with the line
        // item.
        EXPECT_TRUE(lineItem->sourceForType(kORVCAccountingLineItemSourceOFX));
    });
}
