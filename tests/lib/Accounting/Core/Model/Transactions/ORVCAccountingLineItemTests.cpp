/*
 * Exercises line items within their transaction: the reconciled state, moves between accounts, the
 * optional security line item and tags. Each test builds a book and works inside book.perform,
 * calling setters on one line item and then reading that item, its siblings and its transaction,
 * because a change on one side often shows on the other. Moving to another account is the most
 * far-reaching step: it drops the statement, may reset the exchange rate and can leave a separate
 * transaction behind for the old account.
 */
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "lib/Accounting/Core/Model/Transactions/TransactionTestSupport.h"

using namespace transactiontest;

namespace {

// Makes a bare statement with just its account set, enough for a line item to count as reconciled.
// It inserts into the book's context, so call it inside book.perform.
orv::ManagedObjectRef lineItemTestStatement(Book& book, const ORVCAccountingAccountBaseRef& account)
{
    orv::Error error;
    auto statement = book.moc()->insertNewObject(QStringLiteral("Statement"), &error);
    EXPECT_TRUE(statement) << error.debugDescription().toStdString();
    EXPECT_TRUE(statement->setObjectForKey(account, QStringLiteral("pAccount"), &error)) << error.debugDescription().toStdString();
    return statement;
}

} // namespace

TEST(ORVCAccountingLineItem, ReconciledStateAndCurrencyFollowStatementClearedAndAccount)
{
    Book book;
    book.perform([&] {
        // The null account makes an uncategorized side, which has no currency of its own.
        const auto transaction = book.transaction(book.a.usd, {book.a.checking, nullptr}, {dec("-5"), dec("5")});
        const auto checking = transaction->orderedLineItems().first();
        const auto uncategorized = transaction->orderedLineItems().last();
        orv::Error error;
        // The state is derived, not stored: it rises from NotCleared to Cleared with the flag and
        // to Reconciled once a statement is set as well.
        EXPECT_EQ(checking->reconciledState(), ORVCAccountingLineItem::NotCleared);
        EXPECT_TRUE(checking->setCleared(true, &error));
        EXPECT_EQ(checking->reconciledState(), ORVCAccountingLineItem::Cleared);
        EXPECT_TRUE(checking->setStatement(lineItemTestStatement(book, book.a.checking), &error));
        EXPECT_EQ(checking->reconciledState(), ORVCAccountingLineItem::Reconciled);
        // Read by key, the state arrives as a plain number, so the enum's numeric values matter to
        // such readers: Reconciled must remain 2.
        EXPECT_EQ(checking->valueForKey(QStringLiteral("reconciledState")).toLongLong(), 2);
        // Without an account the line item takes the transaction's currency, so there is nothing
        // to convert and the rate can't be varied.
        EXPECT_EQ(uncategorized->accountCurrency(), book.a.usd);
        EXPECT_FALSE(uncategorized->canVaryExchangeRate());
        EXPECT_EQ(checking->orderedSiblingLineItems(), QList<ORVCAccountingLineItemRef>{uncategorized});
        // The derived state has to name pStatement as something it depends on, or observers of
        // reconciledState wouldn't hear of a new statement.
        EXPECT_TRUE(
            checking->keyPathsForValuesAffectingValueForKey(QStringLiteral("reconciledState")).contains(QStringLiteral("pStatement")));
        EXPECT_TRUE(transaction->setTitle(QStringLiteral("Grocer"), &error));
        const QString description = checking->debugDescription();
        // Just the parts that hold from run to run are compared; the address after 0x changes.
        EXPECT_TRUE(description.startsWith(QStringLiteral("<ORVCAccountingLineItem: 0x"))) << description.toStdString();
        EXPECT_TRUE(description.contains(QStringLiteral(" WID Grocer amt"))) << description.toStdString();
        EXPECT_TRUE(description.contains(QStringLiteral("5.00"))) << description.toStdString();
        // The accounts offered to one side leave out those the other sides use: checking is
        // missing, while groceries and savings can be chosen.
        const auto destinations = uncategorized->orderedValidDestinationAccounts();
        EXPECT_FALSE(destinations.contains(book.a.checking)) << "used by the other side";
        EXPECT_TRUE(destinations.contains(book.a.groceries));
        EXPECT_TRUE(destinations.contains(book.a.savings));
    });
}

TEST(ORVCAccountingLineItem, MovingALineItemResetsTheRateOnlyInTheTransactionCurrency)
{
    Book book;
    book.perform([&] {
        const auto transaction = book.transaction(book.a.usd, {book.a.checking, book.a.poundAccount}, {dec("-100"), dec("100")});
        const auto foreign = transaction->orderedLineItems().last();
        orv::Error error;
        // The account amount of 100 is kept and the transaction amount gives way: 100 / 0.8 = 125,
        // so the checking side has to become -125.
        EXPECT_TRUE(foreign->setExchangeRate(dec("0.8"), &error));
        EXPECT_TRUE(foreign->setStatement(lineItemTestStatement(book, book.a.poundAccount), &error));
        // Pounds to euros: both differ from the transaction's dollars, so the rate 0.8 stays
        // although it was set for the other currency. The statement is dropped, as it belongs to
        // the pound account.
        foreign->setAccount(book.a.euroAccount);
        EXPECT_EQ(foreign->exchangeRate(), dec("0.8")) << "another foreign currency keeps the rate";
        EXPECT_FALSE(foreign->statement()) << "the reconciliation stays behind";
        EXPECT_EQ(foreign->accountAmount(), dec("100")) << "a new rate keeps the account amount";
        // Savings is in the transaction's own currency, where the rate must be 1. This time the
        // transaction amount of 125 is kept and not the account amount of 100, so both sides stay
        // at 125 and the transaction still balances.
        foreign->setAccount(book.a.savings);
        EXPECT_EQ(foreign->exchangeRate(), dec("1"));
        EXPECT_EQ(amountsOf(*transaction), (QStringList{QStringLiteral("-125@1"), QStringLiteral("125@1")}));
    });
}

TEST(ORVCAccountingLineItem, LeavingATransferLeavesTheOldAccountItsRecord)
{
    Book book;
    book.perform([&] {
        const auto transfer = book.transaction(book.a.usd, {book.a.checking, book.a.savings}, {dec("-75"), dec("75")}, book.a.transfer);
        const auto savingsSide = transfer->orderedLineItems().last();
        orv::Error error;
        EXPECT_TRUE(transfer->setTitle(QStringLiteral("Move"), &error));
        EXPECT_TRUE(transfer->setNote(QStringLiteral("rainy day"), &error));
        // Statement and import source are what tie the savings side to its account's record; the
        // test follows both through the move.
        const auto statement = lineItemTestStatement(book, book.a.savings);
        EXPECT_TRUE(savingsSide->setStatement(statement, &error));
        ASSERT_TRUE(savingsSide->insertNewSourceForType(kORVCAccountingLineItemSourceOFX, QStringLiteral("FIT-1"), orv::Date(1.0),
                                                        dec("75"), QStringLiteral("TRANSFER"), 1, true));

        // The true argument asks for a record to be left in the old account: savings gets a new
        // transaction that takes over the 75, the statement and the source, while this line item
        // moves on to groceries without them.
        EXPECT_TRUE(savingsSide->setAccount(book.a.groceries, true, &error)) << error.debugDescription().toStdString();

        EXPECT_EQ(savingsSide->account(), book.a.groceries);
        EXPECT_FALSE(savingsSide->statement());
        EXPECT_TRUE(savingsSide->sources().isEmpty());
        EXPECT_EQ(savingsSide->exchangeRate(), dec("1"));
        const auto savingsItems = book.a.savings->lineItems();
        // Exactly one line item: the moved one must be gone from savings and the one left behind
        // must have taken its place. ASSERT stops the test before first() is called on an empty
        // list.
        ASSERT_EQ(savingsItems.size(), 1);
        // The account hands out its line items under a more general type, so a cast is needed to
        // reach the transaction and the sources.
        const auto left = std::dynamic_pointer_cast<ORVCAccountingLineItem>(savingsItems.first());
        ASSERT_TRUE(left);
        const auto copy = left->transaction();
        EXPECT_NE(copy, transfer);
        // Date, title, note and currency are copied, so the entry in savings still reads as it did
        // before the move.
        EXPECT_EQ(copy->date(), transfer->date());
        EXPECT_EQ(copy->title(), QStringLiteral("Move"));
        EXPECT_EQ(copy->note(), QStringLiteral("rainy day"));
        EXPECT_EQ(copy->currency(), book.a.usd);
        EXPECT_EQ(left->accountAmount(), dec("75"));
        EXPECT_EQ(left->statement(), statement) << "the statement belonged to the old account";
        ASSERT_EQ(left->sources().size(), 1);
        EXPECT_EQ(left->sources().first()->sourceIdentifier(), QStringLiteral("FIT-1"));
        EXPECT_EQ(copy->transactionType(), book.a.transfer) << "savings allow transfers";
        // The new transaction has to balance by itself, since the transfer no longer carries its
        // 75 in savings.
        EXPECT_TRUE(copy->isTransactionBalanced());
        // Saving at the end shows that the store accepts both transactions in the state the move
        // left them in.
        EXPECT_TRUE(book.moc()->save(&error)) << error.debugDescription().toStdString();
    });
}

TEST(ORVCAccountingLineItem, ASecurityLineItemIsMadeForSecurityTypesAndDroppedWithThem)
{
    Book book;
    book.perform([&] {
        const auto transaction = book.transaction(book.a.usd, {book.a.checking, book.a.groceries}, {dec("-10"), dec("10")});
        const auto checking = transaction->orderedLineItems().first();
        const auto groceries = transaction->orderedLineItems().last();
        // Even with create set to true the result is null while the transaction type has no use
        // for a security, so callers must check it.
        EXPECT_FALSE(checking->findSecurityLineItemCreate(true)) << "a cash type needs no security";
        orv::Error error;
        EXPECT_TRUE(transaction->setTransactionType(book.a.buy, &error));
        // With false the method just looks and makes nothing; the next call with true creates the
        // security line item, and repeated calls return that same object.
        EXPECT_FALSE(checking->findSecurityLineItemCreate(false));
        const auto security = checking->findSecurityLineItemCreate(true);
        ASSERT_TRUE(security);
        EXPECT_EQ(checking->findSecurityLineItemCreate(true), security);
        // A transaction holds one security line item at most: once checking has it, groceries is
        // refused even when asking to create. The side that has it becomes the main line item.
        EXPECT_FALSE(groceries->findSecurityLineItemCreate(true)) << "a sibling already has one";
        EXPECT_EQ(transaction->mainLineItem(), checking);

        // Going back to a cash type deletes the security line item, so references taken earlier
        // point to a deleted object.
        EXPECT_TRUE(transaction->setTransactionType(book.a.deposit, &error));
        EXPECT_FALSE(checking->securityLineItem());
        EXPECT_TRUE(security->isDeleted());
    });
}

TEST(ORVCAccountingLineItem, TagsChangeOnlyWhenMembershipChanges)
{
    Book book;
    book.perform([&] {
        const auto transaction = book.transaction(book.a.usd, {book.a.checking, book.a.groceries}, {dec("-10"), dec("10")});
        const auto item = transaction->orderedLineItems().first();
        orv::Error error;
        // Ids and names run in opposite directions: beta has id 1 and alpha id 2. That keeps the
        // order by name apart from the other one.
        const auto tag = [&](const char* id, const char* name) {
            auto made = book.moc()->insertNewObject(QStringLiteral("Tag"), &error);
            EXPECT_TRUE(made->setValueForKey(QString::fromUtf8(id), QStringLiteral("pUniqueID")));
            EXPECT_TRUE(made->setValueForKey(QString::fromUtf8(name), QStringLiteral("pCanonicalName")));
            return made;
        };
        const auto b = tag("1", "beta");
        const auto a = tag("2", "alpha");
        EXPECT_TRUE(item->addTag(b, &error));
        EXPECT_TRUE(item->addTag(a, &error));
        // Adding a tag twice succeeds and changes nothing; the count stays at 2.
        EXPECT_TRUE(item->addTag(a, &error));
        EXPECT_EQ(item->tags().size(), 2);
        EXPECT_EQ(item->orderedTags(), (QList<orv::ManagedObjectRef>{b, a}));
        EXPECT_EQ(item->orderedTagsByName(), (QList<orv::ManagedObjectRef>{a, b}));
        // Sets the modification date far back, to second 1, so that a later change shows as a
        // greater date without waiting for the clock.
        const orv::Date floor(1.0);
        (void)transaction->floorModifiedDateTo(floor);
        // Gamma was never on the line item: removing it succeeds, but the transaction must not
        // count as modified. Removing beta does change the set and moves the date on.
        EXPECT_TRUE(item->removeTag(tag("3", "gamma"), &error));
        EXPECT_EQ(*transaction->modificationDate(), floor);
        EXPECT_TRUE(item->removeTag(b, &error));
        EXPECT_GT(*transaction->modificationDate(), floor);
        EXPECT_TRUE(item->setTags({}, &error));
        EXPECT_TRUE(item->tags().isEmpty());
    });
}
