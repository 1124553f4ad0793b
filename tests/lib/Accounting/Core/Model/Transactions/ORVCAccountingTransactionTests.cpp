/*
 * Covers the transaction as a whole: what counts as a split, which line item is the main one, how
 * setters normalize and stamp values, and how transactions are created, undone and deleted. Each
 * test builds its own Book and works on the model inside perform. Creation either returns a
 * balanced transaction or an empty reference, and removing a line item or an account goes through
 * the same balancing as an amount edit. Deletion is watched through a context extension that
 * records the notices sent before and after it.
 */
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "lib/Accounting/Core/Model/Transactions/TransactionTestSupport.h"
#include "platform/UndoManager.h"

using namespace transactiontest;

TEST(ORVCAccountingTransaction, SplitsHaveFourLineItemsOrThreeOfAnOrdinaryType)
{
    Book book;
    book.perform([&] {
        const auto two = book.transaction(book.a.usd, {book.a.checking, book.a.groceries}, {dec("-10"), dec("10")});
        EXPECT_FALSE(two->isSplit());
        const auto three =
            book.transaction(book.a.usd, {book.a.checking, book.a.groceries, book.a.salary}, {dec("-10"), dec("4"), dec("6")});
        EXPECT_TRUE(three->isSplit());
        // The property must give the same answer by key as through the method, since key-value
        // code reads it that way.
        EXPECT_EQ(three->valueForKey(QStringLiteral("isSplit")).toBool(), true);
        const auto four = book.transaction(book.a.usd, {book.a.checking, book.a.groceries, book.a.salary, book.a.savings},
                                           {dec("-10"), dec("4"), dec("3"), dec("3")});
        EXPECT_TRUE(four->isSplit());
        // A type that can transfer security value: three line items without distribution data still split.
        const auto buy =
            book.transaction(book.a.usd, {book.a.checking, book.a.groceries, book.a.salary}, {dec("-10"), dec("4"), dec("6")}, book.a.buy);
        EXPECT_TRUE(buy->isSplit());
    });
}

TEST(ORVCAccountingTransaction, TheMainLineItemIsTheLargestOutflowOfABalanceSheetAccount)
{
    Book book;
    book.perform([&] {
        // Savings comes first and holds 50, so neither position nor size alone would pick
        // checking. It is chosen because its -50 is the outflow.
        const auto transfer = book.transaction(book.a.usd, {book.a.savings, book.a.checking}, {dec("50"), dec("-50")}, book.a.transfer);
        ASSERT_TRUE(transfer->mainLineItem());
        EXPECT_EQ(transfer->mainLineItem()->account(), book.a.checking);
        EXPECT_EQ(transfer->bestLineItemForSourceAccounts({book.a.checking})->account(), book.a.checking);
        EXPECT_EQ(transfer->bestLineItemForSourceAccounts({book.a.savings})->account(), book.a.savings);
        // Groceries has no line item here, so the lookup falls back to the main line item instead
        // of answering with nothing.
        EXPECT_EQ(transfer->bestLineItemForSourceAccounts({book.a.groceries})->account(), book.a.checking);

        // Salary holds the only negative amount but is a category, so checking is the main line
        // item even though money flows into it.
        const auto deposit = book.transaction(book.a.usd, {book.a.salary, book.a.checking}, {dec("-20"), dec("20")}, book.a.deposit);
        EXPECT_EQ(deposit->mainLineItem()->account(), book.a.checking);

        // Savings holds 10 and checking 20. Savings is still chosen, so without an outflow the
        // order of creation decides and not the amount.
        const auto inflows =
            book.transaction(book.a.usd, {book.a.salary, book.a.savings, book.a.checking}, {dec("-30"), dec("10"), dec("20")});
        EXPECT_EQ(inflows->mainLineItem()->account(), book.a.savings) << "none negative: the first in creation order";

        const auto categoriesOnly = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
            ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, book.moc()));
        // The open session keeps the category-only transaction alive long enough to be inspected.
        // A pass at this point would delete it.
        categoriesOnly->beginEditing();
        categoriesOnly->insertNewLineItem()->setAccount(book.a.groceries);
        EXPECT_FALSE(categoriesOnly->mainLineItem());
        EXPECT_FALSE(categoriesOnly->endEditing()) << "no balance-sheet line item: balancing deletes it";
        EXPECT_TRUE(categoriesOnly->isDeleted());
        // Starting from the account side of the deposit, the lookup answers with the category on
        // the other side.
        EXPECT_EQ(deposit->categorizableLineItemForLineItem(deposit->mainLineItem())->account(), book.a.salary);
        EXPECT_EQ(deposit->categorizableLineItemForLineItem(transfer->mainLineItem()), nullptr) << "a line item of another transaction";
    });
}

TEST(ORVCAccountingTransaction, CheckNumbersAreWholeAndNeverZero)
{
    // A value as a caller might pass it, and what must come back from validation, from the
    // accessor by key and from the stored primitive.
    struct CheckCase {
        QVariant given;
        QVariant stored;
    };
    // Fractions are cut toward zero and not rounded: 12.7 gives 12 and -3.9 gives -3. A result of
    // zero means no check number, which is why 0.4 ends up as an empty value. Text holding a
    // number is converted as well.
    const CheckCase cases[] = {
        {12.7, qint64(12)},
        {-3.9, qint64(-3)},
        {QVariant::fromValue(dec("101.99")), qint64(101)},
        {QStringLiteral("1042"), qint64(1042)},
        {0, QVariant()},
        {0.4, QVariant()},
        {QVariant(), QVariant()},
    };
    Book book;
    book.perform([&] {
        const auto transaction = book.transaction(book.a.usd, {book.a.checking, book.a.groceries}, {dec("-1"), dec("1")});
        for (const CheckCase& testCase : cases) {
            SCOPED_TRACE(testCase.given.toString().toStdString());
            // Validation rewrites its argument in place. The copy keeps the raw input for the
            // setter, which must do the same normalizing by itself.
            QVariant value = testCase.given;
            EXPECT_TRUE(transaction->validateCheckNumber(value));
            EXPECT_EQ(value, testCase.stored);
            orv::Error error;
            EXPECT_TRUE(transaction->setCheckNumber(testCase.given, &error)) << error.debugDescription().toStdString();
            EXPECT_EQ(transaction->valueForKey(QStringLiteral("checkNumber")), testCase.stored);
            EXPECT_EQ(transaction->primitiveValueForKey(QStringLiteral("pCheckNumber")), testCase.stored);
        }
        // A zero stored by someone else still reads as none.
        EXPECT_TRUE(transaction->setPrimitiveValueForKey(qint64(0), QStringLiteral("pCheckNumber")));
        // The value was written as a primitive, past validation, so the getter has to turn zero
        // into none on its own.
        EXPECT_FALSE(transaction->checkNumber());
    });
}

TEST(ORVCAccountingTransaction, SettersStampTheModificationDateOnlyWhenSomethingChanged)
{
    Book book;
    book.perform([&] {
        const auto transaction = book.transaction(book.a.usd, {book.a.checking, book.a.groceries}, {dec("-1"), dec("1")});
        // A date far in the past, so that a stamp made during the test is later than it.
        const orv::Date floor(1.0);
        // Resets the modification date to the floor. The return value of floorModifiedDateTo can't
        // tell whether that worked, because it is also false when the date was already there, so
        // the dates are compared.
        const auto lowered = [&] {
            (void)transaction->floorModifiedDateTo(floor); // false when it is there already
            return *transaction->modificationDate() == floor;
        };
        orv::Error error;
        ASSERT_TRUE(lowered());
        EXPECT_TRUE(transaction->setDate(transaction->date(), &error));
        EXPECT_EQ(*transaction->modificationDate(), floor) << "the same date changes nothing";
        EXPECT_TRUE(transaction->setTitle(QString(), &error));
        EXPECT_EQ(*transaction->modificationDate(), floor);
        // One real change for each setter. The date is lowered again before every change, as
        // otherwise the stamp left by one setter would hide a missing stamp in the next.
        for (const auto& change : std::initializer_list<std::function<bool()>>{
                 [&] { return transaction->setDate(orv::Date(900000000.0), &error); },
                 [&] { return transaction->setTitle(QStringLiteral("Grocer"), &error); },
                 [&] { return transaction->setNote(QStringLiteral("weekly"), &error); },
                 [&] { return transaction->setAdjustment(true, &error); },
                 [&] { return transaction->setCheckNumber(7, &error); },
                 [&] { return transaction->setTransactionType(book.a.check, &error); },
             }) {
            ASSERT_TRUE(lowered());
            EXPECT_TRUE(change()) << error.debugDescription().toStdString();
            EXPECT_GT(*transaction->modificationDate(), floor);
        }
        EXPECT_TRUE(transaction->adjustment());
        // The modification date can only be moved back: a later date is refused, and so is a
        // missing one.
        EXPECT_FALSE(transaction->floorModifiedDateTo(orv::Date(2000000000.0)));
        EXPECT_FALSE(transaction->floorModifiedDateTo(std::nullopt));

        // A transaction must have a date. The check by key and the typed check have to refuse an
        // empty one with the same error code.
        QVariant none;
        EXPECT_FALSE(transaction->validateValueForKey(none, QStringLiteral("date"), &error));
        EXPECT_TRUE(error.is(kORVAccountModelErrorsDomain, 1));
        EXPECT_FALSE(transaction->validateDate(std::nullopt, &error));
        EXPECT_TRUE(error.is(kORVAccountModelErrorsDomain, 1));
        // The error carries the id of the transaction under the account key, so readers of that
        // key can't assume it names an account.
        EXPECT_EQ(error.userInfo().value(kORVAccountModelErrorsAccountKey).toString(), transaction->uniqueID());
    });
}

TEST(ORVCAccountingTransaction, WholeTransactionsAreBuiltBalancedOrRefused)
{
    Book book;
    book.perform([&] {
        orv::Error error;
        const auto insert = [&](const QList<ORVCAccountingAccountBaseRef>& accounts, const QString& id = QString(),
                                const std::optional<QStringList>& ids = std::nullopt) {
            // Clears the error of the call before, so that a later check sees only what this
            // insertion reported.
            error = orv::Error();
            return ORVCAccountingTransaction::insertNewTransactionOfType(book.a.withdrawal, std::nullopt, book.a.usd, id, accounts, ids,
                                                                         book.moc(), &error);
        };
        EXPECT_FALSE(insert({book.a.groceries, book.a.salary})) << "categories only";
        // One account isn't enough, as a transaction needs two sides.
        EXPECT_FALSE(insert({book.a.checking}));
        // One line item id is given for two accounts. The ids must match the accounts in number,
        // or nothing is inserted.
        EXPECT_FALSE(insert({book.a.checking, book.a.groceries}, QString(), QStringList{QStringLiteral("one")}));
        EXPECT_FALSE(ORVCAccountingTransaction::insertNewTransactionOfType(
            nullptr, std::nullopt, book.a.usd, QString(), {book.a.checking, book.a.groceries}, std::nullopt, book.moc(), &error));
        // Bad arguments are refused without an error, here for the id count and the missing type.
        // Callers must test the returned reference and not rely on the error.
        EXPECT_TRUE(error.isNull());

        // An empty account is accepted beside a balance-sheet account and gives a line item
        // without an account. An empty string in the id list is accepted as well.
        const auto made = insert({book.a.checking, nullptr}, QStringLiteral("T-1"), QStringList{QStringLiteral("L-1"), QString()});
        ASSERT_TRUE(made) << error.debugDescription().toStdString();
        EXPECT_EQ(made->uniqueID(), QStringLiteral("T-1"));
        EXPECT_EQ(made->lineItems().size(), 2);
        EXPECT_EQ(made->orderedLineItems().first()->uniqueID(), QStringLiteral("L-1"));
        EXPECT_FALSE(made->orderedLineItems().last()->account());
        // No date was passed in, yet the transaction has one, as its own validation demands.
        EXPECT_TRUE(made->date());
        EXPECT_TRUE(made->isTransactionBalanced());
        EXPECT_EQ(transactionForId(*book.context, QStringLiteral("T-1")), made);
        EXPECT_EQ(lineItemForId(*book.context, QStringLiteral("L-1")), made->orderedLineItems().first());
        // Ids that aren't found are left out of the result and don't appear with an empty value.
        EXPECT_EQ(transactionsForIDs(*book.context, {QStringLiteral("T-1"), QStringLiteral("none")}).keys(),
                  QStringList{QStringLiteral("T-1")});

        // An id already in use is refused with an error of its own, unlike the malformed calls
        // above.
        EXPECT_FALSE(insert({book.a.checking, book.a.groceries}, QStringLiteral("T-1")));
        EXPECT_TRUE(error.is(kORVAccountModelErrorsDomain, 1017));
        EXPECT_FALSE(made->insertNewLineItemWithID(QStringLiteral("L-1"))) << "a line item id in use";

        // This shorter form returns the line item of the given account, not the transaction. The
        // 25 goes to savings and a counterpart of -25 is made along with it.
        const auto quick =
            ORVCAccountingTransaction::insertNewTransactionType(book.a.deposit, book.a.savings, std::nullopt, dec("25"), book.moc());
        ASSERT_TRUE(quick);
        EXPECT_EQ(quick->account(), book.a.savings);
        EXPECT_EQ(amountsOf(*quick->transaction()), (QStringList{QStringLiteral("25@1"), QStringLiteral("-25@1")}));
        EXPECT_EQ(quick->transaction()->currency(), book.a.usd);
    });
}

TEST(ORVCAccountingTransaction, DeletingALineItemDetachesItAndRebalances)
{
    Book book;
    book.perform([&] {
        const auto transaction =
            book.transaction(book.a.usd, {book.a.checking, book.a.groceries, book.a.salary}, {dec("-10"), dec("4"), dec("6")});
        const auto salary = transaction->orderedLineItems().at(2);
        orv::Error error;
        // Without the 6 of salary the rest sums to -10 + 4 = -6, so groceries goes from 4 to 10.
        // The deleted line item must also be gone from the transaction's own set, or it would
        // still count.
        EXPECT_TRUE(transaction->deleteLineItem(salary, &error));
        EXPECT_TRUE(salary->isDeleted());
        EXPECT_EQ(transaction->lineItems().size(), 2);
        EXPECT_TRUE(transaction->isTransactionBalanced());
        EXPECT_EQ(amountsOf(*transaction), (QStringList{QStringLiteral("-10@1"), QStringLiteral("10@1")}));
    });
}

TEST(ORVCAccountingTransaction, UndoOfAnEditRestoresTheTransactionAndItsLineItems)
{
    Book book;
    // Declared outside the blocks because the transaction is built, edited and undone in three
    // separate calls to perform.
    ORVCAccountingTransactionRef transaction;
    auto undo = std::make_shared<orv::UndoManager>();
    book.perform([&] {
        transaction = book.transaction(book.a.usd, {book.a.checking, book.a.groceries}, {dec("-100"), dec("100")});
        // Pending changes are processed before the undo manager is attached, so that creating the
        // transaction doesn't become part of what is undone.
        book.moc()->processPendingChanges();
        book.moc()->setUndoManager(undo);
    });
    book.perform([&] {
        orv::Error error;
        EXPECT_TRUE(transaction->setTitle(QStringLiteral("Market"), &error));
        EXPECT_TRUE(transaction->orderedLineItems().first()->setTransactionAmount(dec("-120"), &error));
        // Checking remains on the other side, so swapping one category for another leaves the
        // transaction valid.
        transaction->orderedLineItems().last()->setAccount(book.a.salary);
        (void)transaction->insertNewLineItem();
    });
    book.perform([&] {
        EXPECT_EQ(transaction->lineItems().size(), 3);
        ASSERT_TRUE(undo->canUndo());
        // A single undo takes back everything done in the previous block: title, amounts, account
        // and the inserted line item. It includes the 120 that balancing wrote to groceries, which
        // no setter call in the test asked for.
        undo->undo();
        EXPECT_EQ(transaction->title(), QString());
        EXPECT_EQ(amountsOf(*transaction), (QStringList{QStringLiteral("-100@1"), QStringLiteral("100@1")}));
        EXPECT_EQ(transaction->orderedLineItems().last()->account(), book.a.groceries);
        book.moc()->setUndoManager(nullptr);
    });
}

namespace {

// Records the transaction notices of the deletion protocol.
class TransactionDeletionRecorder : public ORVCAccountingContextExtension {
public:
    using ORVCAccountingContextExtension::ORVCAccountingContextExtension;
    // Notices in the order they arrive, so the test can check both that they were sent and that
    // "will" comes before "did".
    QStringList notices;
    void willDeleteTransactionWithId(const QString& id) override { notices.append(QStringLiteral("will ") + id); }
    void didDeleteTransactionWithId(const QString& id) override { notices.append(QStringLiteral("did ") + id); }
};

} // namespace

TEST(ORVCAccountingTransaction, DeletingATransactionTellsTheExtensionsAndTakesItsLineItems)
{
    Book book;
    book.perform([&] {
        auto recorder = std::make_shared<TransactionDeletionRecorder>(std::make_shared<ORVCAccountingCoreExtension>());
        // The recorder must be registered before the deletion, or it would miss the first notice.
        book.context->addContextExtension(recorder);
        const auto transaction = book.transaction(book.a.usd, {book.a.checking, book.a.groceries}, {dec("-8"), dec("8")});
        // The list holds on to the line items, so they can still be examined after the transaction
        // has been deleted.
        const auto items = transaction->orderedLineItems();
        orv::Error error;
        EXPECT_TRUE(deleteTransaction(*book.context, transaction, &error));
        EXPECT_EQ(recorder->notices,
                  (QStringList{QStringLiteral("will ") + transaction->uniqueID(), QStringLiteral("did ") + transaction->uniqueID()}));
        EXPECT_TRUE(transaction->isDeleted());
        for (const auto& item : items) {
            EXPECT_TRUE(item->isDeleted());
            // Deletion also cuts the link to the account. The account's own list is checked below,
            // because a leftover entry there would keep a deleted line item in the books.
            EXPECT_FALSE(item->account());
        }
        EXPECT_FALSE(book.a.checking->lineItems().contains(items.first()));

        // A pass that finds no balance-sheet line item deletes through the same protocol.
        recorder->notices.clear();
        const auto invalid = book.transaction(book.a.usd, {book.a.checking, book.a.groceries}, {dec("-3"), dec("3")});
        // No session is open, so changing the last balance-sheet account to a category starts the
        // pass that deletes the transaction.
        invalid->orderedLineItems().first()->setAccount(book.a.salary);
        EXPECT_TRUE(invalid->isDeleted());
        // Exactly one notice before and one after: deletion by balancing must neither skip the
        // extensions nor tell them twice.
        EXPECT_EQ(recorder->notices.size(), 2);
        EXPECT_TRUE(book.moc()->save(&error)) << error.debugDescription().toStdString();
    });
}
