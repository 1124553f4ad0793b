/*
 * Checks how a transaction brings its line items back to a sum of zero after an amount or account
 * changes. A setter called outside an editing session starts a balancing pass at once, while
 * beginEditing and endEditing hold the pass back until the outermost session ends. The pass keeps
 * one line item fixed and lets another absorb the difference, adds a line item when none can
 * absorb it, or deletes a transaction that has no balance-sheet account left. The tests work
 * inside Book::perform and mostly compare the ordered amounts before and after an edit.
 */
#include "lib/Accounting/Core/Model/Transactions/TransactionTestSupport.h"
#include "platform/KeyValueObserving.h"

using namespace transactiontest;

TEST(ORVCAccountingTransactionBalancing, OutsideASessionTheOtherSideAbsorbsAtOnce)
{
    Book book;
    book.perform([&] {
        const auto transaction = book.transaction(book.a.usd, {book.a.checking, book.a.groceries}, {dec("-100"), dec("100")});
        orv::Error error;
        // No session is open, so the setter itself runs the pass: checking stays at the typed -120
        // and groceries moves from 100 to 120.
        EXPECT_TRUE(transaction->orderedLineItems().first()->setTransactionAmount(dec("-120"), &error));
        EXPECT_EQ(amountsOf(*transaction), (QStringList{QStringLiteral("-120@1"), QStringLiteral("120@1")}));
        EXPECT_FALSE(transaction->lastFixedLineItem()) << "forgotten after the pass";
    });
}

TEST(ORVCAccountingTransactionBalancing, SessionsNestAndBalanceOnceWhenTheOutermostEnds)
{
    Book book;
    book.perform([&] {
        const auto transaction = book.transaction(book.a.usd, {book.a.checking, book.a.groceries}, {dec("-100"), dec("100")});
        const auto checking = transaction->orderedLineItems().first();
        const auto groceries = transaction->orderedLineItems().last();
        orv::Error error;
        transaction->beginEditing();
        // Sessions are counted, so two calls to beginEditing need two calls to endEditing before a
        // pass runs.
        transaction->beginEditing();
        EXPECT_TRUE(checking->setTransactionAmount(dec("-120"), &error));
        // The amounts now sum to 10, which is allowed while a session is open.
        EXPECT_TRUE(groceries->setTransactionAmount(dec("130"), &error));
        EXPECT_EQ(transaction->lastFixedLineItem(), checking) << "a source account outranks a category typed later";
        EXPECT_TRUE(transaction->endEditing());
        EXPECT_EQ(amountsOf(*transaction), (QStringList{QStringLiteral("-120@1"), QStringLiteral("130@1")}))
            << "inner session: no pass yet";
        EXPECT_TRUE(transaction->isEditing());
        // The outermost end runs the pass with checking as the fixed side, so the 130 typed for
        // groceries gives way to 120.
        EXPECT_TRUE(transaction->endEditing());
        EXPECT_FALSE(transaction->isEditing());
        EXPECT_EQ(amountsOf(*transaction), (QStringList{QStringLiteral("-120@1"), QStringLiteral("120@1")}));
    });
}

TEST(ORVCAccountingTransactionBalancing, AGivenFixupLineItemAbsorbsUnlessItIsTheFixedOne)
{
    Book book;
    book.perform([&] {
        const auto transaction =
            book.transaction(book.a.usd, {book.a.checking, book.a.groceries, book.a.salary}, {dec("-10"), dec("4"), dec("6")});
        const auto items = transaction->orderedLineItems();
        orv::Error error;
        transaction->beginEditing();
        EXPECT_TRUE(items.at(0)->setTransactionAmount(dec("-16"), &error));
        // After the edit the sum is -16 + 4 + 6 = -6. The given line item absorbs it and goes from
        // 4 to 10, while the third one keeps its 6.
        EXPECT_TRUE(transaction->endEditingWithFixupLineItem(items.at(1)));
        EXPECT_EQ(amountsOf(*transaction), (QStringList{QStringLiteral("-16@1"), QStringLiteral("10@1"), QStringLiteral("6@1")}));

        // A split with the user's amount fixed and no blank line item: a new line item takes it.
        transaction->beginEditing();
        EXPECT_TRUE(items.at(0)->setTransactionAmount(dec("-20"), &error));
        // The sum is -20 + 10 + 6 = -4, but the line item offered as fix-up is the one the user
        // just fixed, so it may not change. The other two are left alone and a fourth line item of
        // 4 closes the gap.
        EXPECT_TRUE(transaction->endEditingWithFixupLineItem(items.at(0)));
        EXPECT_EQ(amountsOf(*transaction),
                  (QStringList{QStringLiteral("-20@1"), QStringLiteral("10@1"), QStringLiteral("6@1"), QStringLiteral("4@1")}));
        // The added line item has no account yet, so code that walks the line items must cope with
        // an empty account.
        EXPECT_FALSE(transaction->orderedLineItems().last()->account());
        EXPECT_TRUE(transaction->isTransactionBalanced());
    });
}

TEST(ORVCAccountingTransactionBalancing, AOneSidedTransactionGetsAnEmptyOtherSide)
{
    Book book;
    book.perform([&] {
        auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
            ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, book.moc()));
        orv::Error error;
        // The session lets the transaction stay incomplete while its currency, account and amount
        // are set one by one.
        transaction->beginEditing();
        EXPECT_TRUE(transaction->setCurrency(book.a.usd, &error));
        const auto checking = transaction->insertNewLineItem();
        checking->setAccount(book.a.checking);
        EXPECT_TRUE(checking->setTransactionAmount(dec("-40"), &error));
        // With a single line item there is nothing to absorb the -40, so the pass inserts a
        // counterpart of 40 without an account.
        EXPECT_TRUE(transaction->endEditing());
        EXPECT_EQ(amountsOf(*transaction), (QStringList{QStringLiteral("-40@1"), QStringLiteral("40@1")}));
        EXPECT_FALSE(transaction->orderedLineItems().last()->account());
    });
}

TEST(ORVCAccountingTransactionBalancing, ATransactionWithoutABalanceSheetLineItemIsDeleted)
{
    Book book;
    book.perform([&] {
        const auto transaction = book.transaction(book.a.usd, {book.a.checking, book.a.groceries}, {dec("-5"), dec("5")});
        const auto items = transaction->orderedLineItems();
        // Checking was the only balance-sheet account. Once it is replaced by a category, the pass
        // started by setAccount finds none left and deletes the transaction with both line items.
        items.first()->setAccount(book.a.salary);
        EXPECT_TRUE(transaction->isDeleted());
        EXPECT_TRUE(items.first()->isDeleted());
        EXPECT_TRUE(items.last()->isDeleted());
        EXPECT_FALSE(transaction->endEditing()) << "a deleted transaction answers NO and changes nothing";
        orv::Error error;
        // The save shows that the deletion leaves nothing behind that would keep the context from
        // being stored.
        EXPECT_TRUE(book.moc()->save(&error)) << error.debugDescription().toStdString();
    });
}

namespace {

// Starts a pass from inside the pass: when the fix-up line item's amount changes.
class BalancingReentry : public orv::KeyValueObserver {
public:
    // Has to be set before the observer is registered, because the callback uses it without a null
    // check.
    ORVCAccountingTransaction* transaction = nullptr;
    int calls = 0;
    bool nestedAnswer = false;
    QStringList amountsSeen;

    void observeValueForKeyPath(const QString&, orv::KeyValueCoding*, const orv::KeyValueChange&, void*) override
    {
        // Changes made outside a pass are ignored, so calls counts only the notifications that
        // arrive while balancing is under way.
        if (!transaction->isBalancing())
            return;
        ++calls;
        amountsSeen = amountsOf(*transaction);
        // The nested call names no fixed line item and takes no error. Its answer is kept for the
        // test to check once the outer pass is over.
        nestedAnswer = transaction->balanceTransactionWithFixedLineItem(nullptr, false, nullptr);
    }
};

} // namespace

TEST(ORVCAccountingTransactionBalancing, APassStartedDuringAPassDoesNothing)
{
    Book book;
    book.perform([&] {
        const auto transaction = book.transaction(book.a.usd, {book.a.checking, book.a.groceries}, {dec("-100"), dec("100")});
        const auto groceries = transaction->orderedLineItems().last();
        BalancingReentry reentry;
        reentry.transaction = transaction.get();
        // Groceries is observed because checking will be the fixed side, so the pass has to write
        // to groceries. The observer lives on the stack and must be removed before this block
        // ends.
        groceries->addObserver(&reentry, QStringLiteral("pTransactionAmount"));
        orv::Error error;
        EXPECT_TRUE(transaction->orderedLineItems().first()->setTransactionAmount(dec("-70"), &error));
        groceries->removeObserver(&reentry, QStringLiteral("pTransactionAmount"));
        // Only a lower bound is checked, so the test doesn't depend on how many notifications one
        // amount change sends.
        EXPECT_GE(reentry.calls, 1);
        // A nested pass answers true although it does nothing, so callers can't read that answer
        // as proof that balancing took place.
        EXPECT_TRUE(reentry.nestedAnswer);
        EXPECT_EQ(amountsOf(*transaction), (QStringList{QStringLiteral("-70@1"), QStringLiteral("70@1")}));
        EXPECT_EQ(transaction->lineItems().size(), 2) << "the nested pass added nothing";
        EXPECT_FALSE(transaction->isBalancing());
    });
}

TEST(ORVCAccountingTransactionBalancing, AForeignLineItemAbsorbsThroughItsRate)
{
    Book book;
    book.perform([&] {
        // 3 line items: a split, so the foreign line item is chosen in rate mode.
        const auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
            ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, book.moc()));
        orv::Error error;
        // Without the session the first amount would start a pass, which would add a counterpart
        // before the other two line items exist.
        transaction->beginEditing();
        EXPECT_TRUE(transaction->setCurrency(book.a.usd, &error));
        const auto checking = transaction->insertNewLineItem();
        checking->setAccount(book.a.checking);
        EXPECT_TRUE(checking->setTransactionAmount(dec("-100"), &error));
        const auto groceries = transaction->insertNewLineItem();
        groceries->setAccount(book.a.groceries);
        EXPECT_TRUE(groceries->setTransactionAmount(dec("10"), &error));
        const auto euros = transaction->insertNewLineItem();
        euros->setAccount(book.a.euroAccount);
        // 90 in the transaction's currency at a rate of 0.9 gives 81 in the account's currency.
        // The three amounts sum to -100 + 10 + 90 = 0, so the pass has nothing to change.
        EXPECT_TRUE(euros->setTransactionAmount(dec("90"), dec("0.9"), std::nullopt, &error)) << error.debugDescription().toStdString();
        EXPECT_TRUE(transaction->endEditing());
        EXPECT_EQ(euros->accountAmount(), dec("81"));

        // The user fixes the checking side; the euro account keeps its 81.00 and gets a new rate.
        transaction->beginEditing();
        EXPECT_TRUE(checking->setTransactionAmount(dec("-110"), &error));
        EXPECT_TRUE(transaction->endEditing());
        // With checking at -110 and groceries at 10 the euro line item must supply 100. Its 81
        // stays as it was, so the rate becomes 81 / 100 = 0.81.
        EXPECT_EQ(euros->transactionAmount(), dec("100"));
        EXPECT_EQ(euros->accountAmount(), dec("81"));
        EXPECT_EQ(euros->exchangeRate(), dec("0.81"));
        // The rate took up the difference, so no extra line item was needed.
        EXPECT_EQ(transaction->lineItems().size(), 3);
        EXPECT_TRUE(transaction->isTransactionBalanced());
    });
}
