/*
 * Checks what applying a template to one line item does to the transaction around it. The line
 * item is the fixed point: template lines are scaled to its amount and written to its siblings,
 * and the transaction has to stay balanced. The field mask given to applyToLineItem decides which
 * parts are written. The tests build a template and a transaction in the same book, apply the one
 * to the other and read the siblings back as short texts.
 */
#include "lib/Accounting/Templates/TemplateTestSupport.h"

#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"

using namespace templatetest;

namespace {

// The other line items of the transaction, as "account:amount" in order.
QStringList applicationSiblingsOf(const ORVCAccountingLineItem& lineItem)
{
    QStringList siblings;
    // The line item itself is not in this list, so the result shows just the side of the
    // transaction that the template fills.
    for (const auto& sibling : lineItem.orderedSiblingLineItems()) {
        const auto account = sibling->account();
        // A sibling without an account appears as a dash. Amounts lose their trailing zeros, so
        // -30.00 reads "-30".
        siblings.append(QStringLiteral("%1:%2").arg(account ? account->name() : QStringLiteral("-"), textOf(sibling->transactionAmount())));
    }
    return siblings;
}

struct ApplicationCase {
    const char* name;
    QStringList templateLines; // '!' marks a fixed line; all go to Groceries
    qsizetype siblingCount; // other line items of the transaction before applying
    const char* lineItemAmount; // the applied line item's amount
    QStringList expectedSiblings;
};

} // namespace

TEST(ORVCAccountingTemplateApplication, LinesAreScaledToTheLineItemsAmount)
{
    // The ratio is the line item's amount over the template's. Lines of -60 and -40 make a
    // template of 100, so 50 gives one half: -30 and -20. A fixed line is taken out first: of 70,
    // the fixed 40 leaves 30 for the line of -60, again one half. In the last case 200 over 100
    // doubles each line.
    const ApplicationCase cases[] = {
        {"ratio one half", {"-60.00", "-40.00"}, 1, "50.00", {"Groceries:-30", "Groceries:-20"}},
        {"a fixed line is copied unscaled", {"-60.00", "!-40.00"}, 1, "70.00", {"Groceries:-30", "Groceries:-40"}},
        {"a one-line template fills the first sibling and drops the others", {"-100.00"}, 3, "25.00", {"Groceries:-25"}},
        {"extra lines make new line items",
         {"-10.00", "-20.00", "-70.00"},
         1,
         "200.00",
         {"Groceries:-20", "Groceries:-40", "Groceries:-140"}},
    };
    TemplateBook book;
    book.perform([&] {
        for (const ApplicationCase& c : cases) {
            SCOPED_TRACE(c.name);
            QList<ORVCAccountingAccountBaseRef> accounts;
            for (qsizetype index = 0; index < c.templateLines.size(); ++index)
                accounts.append(book.a.groceries);
            const auto made = book.makeTemplate(QStringLiteral("Template"), c.templateLines, accounts);
            QList<ORVCAccountingAccountBaseRef> transactionAccounts{book.a.checking};
            QList<orv::Decimal> amounts{dec(c.lineItemAmount)};
            for (qsizetype index = 0; index < c.siblingCount; ++index) {
                transactionAccounts.append(book.a.salary);
                // The first sibling balances the line item alone and the others get a default
                // amount. With three siblings and 25.00 the first one starts at -25.
                amounts.append(index == 0 ? dec(c.lineItemAmount).negated() : orv::Decimal());
            }
            const auto transaction = book.transactionIn(transactionAccounts, amounts);
            ASSERT_TRUE(transaction);
            const auto lineItem = transaction->orderedLineItems().first();
            // Only the line items are asked for, so the amount of the applied line item must stay
            // as it was; the next check holds it to that.
            made->applyToLineItem(lineItem, ORVCAccountingTransactionFieldLineItems);
            EXPECT_EQ(textOf(lineItem->transactionAmount()), textOf(dec(c.lineItemAmount)));
            EXPECT_EQ(applicationSiblingsOf(*lineItem), c.expectedSiblings);
            EXPECT_TRUE(transaction->isTransactionBalanced());
        }
    });
}

TEST(ORVCAccountingTemplateApplication, AZeroTemplateLeavesTheDifferenceToBalancing)
{
    TemplateBook book;
    book.perform([&] {
        // The order of the accounts counts: Salary is last and so becomes the line that takes the
        // difference. 5 and -5 add up to 0, which leaves no amount to scale by. Both lines become
        // 0, and Salary then gets -25 to offset the 25 of the line item.
        const auto made =
            book.makeTemplate(QStringLiteral("Zero"), {QStringLiteral("5.00"), QStringLiteral("-5.00")}, {book.a.groceries, book.a.salary});
        const auto transaction = book.transactionIn({book.a.checking, book.a.savings}, {dec("25.00"), dec("-25.00")});
        const auto lineItem = transaction->orderedLineItems().first();
        made->applyToLineItem(lineItem, ORVCAccountingTransactionFieldLineItems);
        EXPECT_EQ(applicationSiblingsOf(*lineItem), (QStringList{QStringLiteral("Groceries:0"), QStringLiteral("Salary:-25")}))
            << "ratio 0 empties the lines; the fix-up line (the last one) takes the difference";
        EXPECT_TRUE(transaction->isTransactionBalanced());
    });
}

TEST(ORVCAccountingTemplateApplication, FieldsAreCopiedOnlyWhenAsked)
{
    TemplateBook book;
    book.perform([&] {
        orv::Error error;
        const auto made = book.makeTemplate(QStringLiteral("Grocer"), {QStringLiteral("-40.00")}, {book.a.groceries}, book.a.check);
        ASSERT_TRUE(made->setNote(QStringLiteral("weekly"), &error));
        const auto transaction = book.transactionIn({book.a.checking, book.a.salary}, {dec("-10.00"), dec("10.00")});
        ASSERT_TRUE(transaction->setTitle(QStringLiteral("Old"), &error));
        const auto lineItem = transaction->orderedLineItems().first();

        // An empty mask must change nothing, neither the fields nor the siblings.
        made->applyToLineItem(lineItem, 0);
        EXPECT_EQ(transaction->title(), QStringLiteral("Old"));
        EXPECT_EQ(textOf(lineItem->transactionAmount()), QStringLiteral("-10"));
        EXPECT_EQ(applicationSiblingsOf(*lineItem), QStringList{QStringLiteral("Salary:10")});

        // The amount is settled before the lines are scaled. The template's single line of -40
        // makes its amount 40, which replaces the -10, and the line is then copied at ratio 1 as
        // -40. Scaled to the old -10 it would have come out as 10.
        made->applyToLineItem(lineItem,
                              ORVCAccountingTransactionFieldAmount | ORVCAccountingTransactionFieldTitle
                                  | ORVCAccountingTransactionFieldNote | ORVCAccountingTransactionFieldTransactionType
                                  | ORVCAccountingTransactionFieldLineItems);
        EXPECT_EQ(transaction->title(), QStringLiteral("Grocer"));
        EXPECT_EQ(transaction->note(), QStringLiteral("weekly"));
        EXPECT_EQ(transaction->transactionType(), book.a.check) << "a checking account allows checks";
        EXPECT_EQ(textOf(lineItem->transactionAmount()), QStringLiteral("40"));
        EXPECT_EQ(applicationSiblingsOf(*lineItem), QStringList{QStringLiteral("Groceries:-40")});

        // A type the account does not allow is left, the other fields still apply.
        const auto buy = book.makeTemplate(QStringLiteral("Broker"), {QStringLiteral("-1.00")}, {}, book.a.buy);
        buy->applyToLineItem(lineItem, ORVCAccountingTransactionFieldTransactionType | ORVCAccountingTransactionFieldTitle);
        EXPECT_EQ(transaction->transactionType(), book.a.check);
        EXPECT_EQ(transaction->title(), QStringLiteral("Broker"));
    });
}

// The steps share one transaction and build on each other, so their order matters. The mask holds
// only the number field, so the transaction's type is changed by hand in between and not by the
// template.
TEST(ORVCAccountingTemplateApplication, TheTransactionNumberFollowsTheType)
{
    TemplateBook book;
    book.perform([&] {
        orv::Error error;
        const auto withdrawal = book.makeTemplate(QStringLiteral("W"), {QStringLiteral("-1.00")});
        const auto transaction = book.transactionIn({book.a.checking, book.a.salary}, {dec("-1.00"), dec("1.00")}, book.a.check);
        ASSERT_TRUE(transaction->setCheckNumber(qint64(107), &error));
        const auto inAccount = transaction->orderedLineItems().first();
        const auto inCategory = transaction->orderedLineItems().last();

        // The number is handled only from the side of a primary account. The same template does
        // remove it further down, when applied to the line item in checking.
        withdrawal->applyToLineItem(inCategory, ORVCAccountingTransactionFieldTransactionNumber);
        EXPECT_EQ(transaction->checkNumber(), 107) << "a line item in a category leaves the number";
        const auto check = book.makeTemplate(QStringLiteral("C"), {QStringLiteral("-1.00")}, {}, book.a.check);
        check->applyToLineItem(inAccount, ORVCAccountingTransactionFieldTransactionNumber);
        EXPECT_EQ(transaction->checkNumber(), 107) << "a check keeps its number";
        ASSERT_TRUE(transaction->setTransactionType(book.a.withdrawal, &error));
        withdrawal->applyToLineItem(inAccount, ORVCAccountingTransactionFieldTransactionNumber);
        EXPECT_FALSE(transaction->checkNumber()) << "a withdrawal in a primary account loses its number";

        // A check without a number takes the account's next one: 107 is still used by another check.
        const auto other = book.transactionIn({book.a.checking, book.a.salary}, {dec("-2.00"), dec("2.00")}, book.a.check);
        ASSERT_TRUE(other->setCheckNumber(qint64(107), &error));
        ASSERT_TRUE(transaction->setTransactionType(book.a.check, &error));
        check->applyToLineItem(inAccount, ORVCAccountingTransactionFieldTransactionNumber);
        EXPECT_EQ(transaction->checkNumber(), 108);
    });
}

TEST(ORVCAccountingTemplateApplication, ALineForTheAppliedAccountKeepsTheSiblingsAccount)
{
    TemplateBook book;
    book.perform([&] {
        // The template's line names checking, the account of the very line item it is applied to.
        // Taking it over would put both sides into one account, so the sibling keeps Salary. The
        // amount is still scaled: the template's amount is 10, the line item has -10, and the
        // ratio of -1 turns the line's -10 into 10.
        const auto made = book.makeTemplate(QStringLiteral("Self"), {QStringLiteral("-10.00")}, {book.a.checking});
        const auto transaction = book.transactionIn({book.a.checking, book.a.salary}, {dec("-10.00"), dec("10.00")});
        const auto lineItem = transaction->orderedLineItems().first();
        made->applyToLineItem(lineItem, ORVCAccountingTransactionFieldLineItems);
        EXPECT_EQ(applicationSiblingsOf(*lineItem), QStringList{QStringLiteral("Salary:10")});
    });
}
