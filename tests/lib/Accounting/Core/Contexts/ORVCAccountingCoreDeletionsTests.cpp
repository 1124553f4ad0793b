/*
 * Checks what happens when currencies, accounts, categories, transactions, tags and statements are
 * deleted, and also covers the database integrity check and the estimated data start date. The
 * deletion tests register two recording extensions with one context, and both write their notices
 * to one shared log. A test sets up data, calls a deletion function inside `perform`, then
 * compares the log with the expected sequence of should, will and did notices. Setting a refusal
 * code on a recorder makes it veto deletions, which shows how errors reach the caller. Checks of
 * what became of related objects mostly follow `processPendingChanges`.
 */
#include "Accounting/Core/Contexts/ORVCAccountingContextDataStartDate.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextDeletions.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingOrganization.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "lib/Accounting/Core/Model/Registers/RegisterTestSupport.h"
#include "platform/store/StoreConstants.h"

using transactiontest::Book;
using transactiontest::dec;

namespace {

// A context extension is constructed with a data store extension, so the recorder has to bring one
// along. Both recorders return the same file name and type here; the id passed to the constructor
// is what differs between them.
class CoreDeletionsTestsStore : public ORVCAccountingDataStoreExtension {
public:
    explicit CoreDeletionsTestsStore(const QString& id) : ORVCAccountingDataStoreExtension(id) {}
    QString modelFileName() const override { return {}; }
    QString storeFileName() const override { return QStringLiteral("recorder.sql"); }
    QString storeType() const override { return orv::NSSQLiteStoreType; }
    QString configurationName() const override { return {}; }
    QString bundlePath() const override { return {}; }
};

// Records every notice into a log it shares with the other recorders, and refuses on demand.
class CoreDeletionsTestsRecorder : public ORVCAccountingContextExtension {
public:
    // Inside the initializer `log(std::move(log))` the inner name is the parameter, which hides
    // the member. Moving it gives up this constructor's own copy of the pointer, while the list
    // itself stays shared with the book and the other recorder.
    CoreDeletionsTestsRecorder(const QString& id, std::shared_ptr<QStringList> log)
        : ORVCAccountingContextExtension(std::make_shared<CoreDeletionsTestsStore>(id)), log(std::move(log))
    {
    }
    void willDeletePrimaryAccountWithId(const QString& id) override { note("will account", id); }
    void didDeletePrimaryAccountWithId(const QString& id) override { note("did account", id); }
    void willDeleteCategoryAccountWithId(const QString& id) override { note("will category", id); }
    void didDeleteCategoryAccountWithId(const QString& id) override { note("did category", id); }
    void willDeleteTransactionWithId(const QString& id) override { note("will transaction", id); }
    void didDeleteTransactionWithId(const QString& id) override { note("did transaction", id); }
    // The question is logged as well as answered, so a refused deletion still leaves a "should"
    // entry. Currencies, tags and statements have such a question here; for accounts, categories
    // and transactions the recorder logs just the will and did notices.
    bool shouldDeleteCurrencyWithId(const QString& id, orv::Error* error) override { return answer("currency", id, error); }
    void willDeleteCurrencyWithId(const QString& id) override { note("will currency", id); }
    void didDeleteCurrencyWithId(const QString& id) override { note("did currency", id); }
    bool shouldDeleteTagWithId(const QString& id, orv::Error* error) override { return answer("tag", id, error); }
    void willDeleteTagWithId(const QString& id) override { note("will tag", id); }
    void didDeleteTagWithId(const QString& id) override { note("did tag", id); }
    bool shouldDeleteStatementWithId(const QString& id, orv::Error* error) override { return answer("statement", id, error); }
    void willDeleteStatementWithId(const QString& id) override { note("will statement", id); }
    void didDeleteStatementWithId(const QString& id) override { note("did statement", id); }

    // Empty means the recorder agrees. The value applies to currencies, tags and statements alike
    // and stays in force until `reset()`, so a test has to clear it before it expects a deletion
    // to succeed.
    std::optional<qint64> refusal; // refuse with this error code
    std::shared_ptr<QStringList> log;

private:
    void note(const char* what, const QString& id) { log->append(QString::fromUtf8(what) + QLatin1Char(' ') + id); }
    // Logs before deciding, so the log shows who was asked even when the answer is no. The error
    // is written on refusal alone; after approval it keeps whatever it held before.
    bool answer(const char* what, const QString& id, orv::Error* error)
    {
        // The temporary string lives until the end of this full expression, so the pointer from
        // `c_str()` stays valid throughout the call to `note`.
        note((std::string("should ") + what).c_str(), id);
        if (!refusal)
            return true;
        orv::setError(error, orv::Error::make(QStringLiteral("CoreDeletionsTests"), *refusal, QStringLiteral("in use")));
        return false;
    }
};

// The recorders are initialized after the `Book` base and before the constructor body runs, so
// both the context and the extensions exist when they are registered.
struct CoreDeletionsTestsBook : Book {
    CoreDeletionsTestsBook()
    {
        context->addContextExtension(first);
        context->addContextExtension(second);
    }
    // Must be declared before `first` and `second`: members are initialized in declaration order,
    // and both recorders take a copy of this pointer.
    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    std::shared_ptr<CoreDeletionsTestsRecorder> first =
        std::make_shared<CoreDeletionsTestsRecorder>(QStringLiteral("CoreDeletionsFirst"), log);
    std::shared_ptr<CoreDeletionsTestsRecorder> second =
        std::make_shared<CoreDeletionsTestsRecorder>(QStringLiteral("CoreDeletionsSecond"), log);
    // The log of one recorder: the notices come in pairs, one from each.
    QStringList notices() const
    {
        // Keeps the even positions, so six entries give those at 0, 2 and 4. The skipped partners
        // are not compared. This relies on both recorders getting one notice before either gets
        // the next, and on the log starting empty or at a pair boundary.
        QStringList once;
        for (qsizetype i = 0; i < log->size(); i += 2)
            once.append(log->at(i));
        return once;
    }
};

bool coreDeletionsTestsIsDeleted(const orv::ManagedObjectRef& object)
{
    // Accepts either sign of deletion: the object is marked as deleted, or it no longer belongs to
    // a context. That way the check works both before and after the context has dealt with the
    // deletion.
    return object->isDeleted() || !object->managedObjectContext();
}

} // namespace

TEST(ORVCAccountingCoreDeletions, CurrenciesAreRefusedWhileUsedOrByTheExtensionsWithTheAggregatedError)
{
    CoreDeletionsTestsBook book;
    book.perform([&] {
        orv::Error error;
        // The refusal comes with code 1031 before the extensions are consulted, which is why the
        // log is still empty afterwards.
        EXPECT_FALSE(orvcDeleteCurrency(*book.context, book.a.usd, &error)) << "accounts use it";
        EXPECT_EQ(error.code(), 1031);
        EXPECT_TRUE(book.log->isEmpty()) << "the currency's own check comes first";

        const auto unused = book.context->currencyForCurrencyCode(QStringLiteral("CHF"), true);
        ASSERT_TRUE(unused);
        const QString id = unused->uniqueId();
        // Two different codes make the outcomes distinguishable: with both refusing, the caller
        // gets 1560 rather than 11 or 12. The two log entries show that the second recorder is
        // asked even though the first has already refused.
        book.first->refusal = 11;
        book.second->refusal = 12;
        EXPECT_FALSE(orvcDeleteCurrency(*book.context, unused, &error));
        EXPECT_EQ(error.code(), 1560);
        EXPECT_EQ(book.log->size(), 2) << book.log->join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(coreDeletionsTestsIsDeleted(unused));

        book.second->refusal.reset();
        // Asking without deleting also consults the extensions and so adds to the log. That is why
        // the log is cleared before the successful deletion is compared.
        EXPECT_FALSE(orvcCanDeleteCurrency(*book.context, *unused, &error));
        EXPECT_EQ(error.code(), 11) << "one refusal hands out its own error";

        book.first->refusal.reset();
        book.log->clear();
        EXPECT_TRUE(orvcDeleteCurrency(*book.context, unused, &error)) << error.debugDescription().toStdString();
        EXPECT_EQ(book.notices(), QStringList({"should currency " + id, "will currency " + id, "did currency " + id}));
        EXPECT_TRUE(coreDeletionsTestsIsDeleted(unused));
    });
}

TEST(ORVCAccountingCoreDeletions, AnAccountTakesItsLineItemsAndItsLastOrganizationWithIt)
{
    CoreDeletionsTestsBook book;
    book.perform([&] {
        orv::Error error;
        const auto bank = ORVCAccountingOrganization::insertNewOrganization(QStringLiteral("Bank"), std::nullopt, book.moc(), &error);
        ASSERT_TRUE(bank) << error.debugDescription().toStdString();
        const auto checking = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.a.checking);
        const auto savings = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.a.savings);
        // Both accounts share the organization, so deleting the first leaves it one account and
        // deleting the second leaves it none.
        ASSERT_TRUE(checking->setOrganization(bank) && savings->setOrganization(bank));
        // The two transactions differ in what remains without checking: the spending has just a
        // category left, while the transfer still has savings, a primary account.
        const auto spending = book.transaction(book.a.usd, {book.a.checking, book.a.groceries}, {dec("-30"), dec("30")});
        const auto moving = book.transaction(book.a.usd, {book.a.checking, book.a.savings}, {dec("-10"), dec("10")});

        const QString id = checking->uniqueId();
        const QString spent = spending->uniqueID();
        // The transaction's notices are nested between the account's will and did notices. The
        // transfer does not appear among them because it survives.
        EXPECT_TRUE(orvcDeletePrimaryAccount(*book.context, checking, &error));
        // A transaction left without a source account is invalid and goes with its own notices.
        EXPECT_EQ(book.notices(),
                  QStringList({"will account " + id, "will transaction " + spent, "did transaction " + spent, "did account " + id}));
        // Lets the context work through its pending changes before the state of the related
        // objects is examined.
        book.moc()->processPendingChanges();
        EXPECT_TRUE(coreDeletionsTestsIsDeleted(checking));
        EXPECT_TRUE(coreDeletionsTestsIsDeleted(spending));
        // The transfer keeps its savings side (balanced again by the transaction's own rules).
        QList<ORVCAccountingAccountBaseRef> accounts;
        // Tests membership alone, so it fixes neither the number of line items left nor the
        // account of any item that balances the transfer.
        for (const auto& lineItem : moving->lineItems())
            accounts.append(lineItem->account());
        EXPECT_TRUE(accounts.contains(book.a.savings));
        EXPECT_FALSE(accounts.contains(book.a.checking));
        EXPECT_FALSE(coreDeletionsTestsIsDeleted(bank)) << "savings still belongs to it";

        EXPECT_TRUE(orvcDeletePrimaryAccount(*book.context, savings, &error));
        book.moc()->processPendingChanges();
        EXPECT_TRUE(coreDeletionsTestsIsDeleted(bank)) << "its last account is gone";
    });
}

TEST(ORVCAccountingCoreDeletions, ACategoryMovesItsChildrenUpOrDeletesTheWholeSubtree)
{
    CoreDeletionsTestsBook book;
    book.perform([&] {
        // Uses `EXPECT_TRUE` because a fatal assertion contains a plain `return;`, which is not
        // allowed in a lambda that returns a value.
        const auto insert = [&](const char* name, const ORVCAccountingAccountBaseRef& parent) {
            orv::Error error;
            auto category = book.context->insertNewCategoryWithName(QString::fromUtf8(name), true, parent, false, QString(), &error);
            EXPECT_TRUE(category) << error.debugDescription().toStdString();
            return category;
        };
        const auto food = insert("Food", nullptr);
        const auto dining = insert("Dining", food);
        const auto clash = insert("Groceries", food); // the name of a top-level category
        const auto lunch = insert("Lunch", dining);
        const auto meal = book.transaction(book.a.usd, {book.a.checking, food}, {dec("-8"), dec("8")});

        // A second tree, Other with child A and grandchild B, is kept apart from Food so that
        // deleting the whole subtree can be tested on its own.
        const auto other = insert("Other", nullptr);
        const auto a = insert("A", other);
        const auto b = insert("B", a);

        orv::Error error;
        // With `false` the direct children take over the parent of the deleted category. Food is
        // at the top level, so Dining and the clashing category end up without a parent. Moving
        // them sends no notices; Food alone is announced.
        EXPECT_TRUE(orvcDeleteCategory(*book.context, food, false, &error));
        EXPECT_EQ(book.notices(), QStringList({"will category " + food->uniqueId(), "did category " + food->uniqueId()}));
        EXPECT_FALSE(dining->parentAccount());
        EXPECT_FALSE(clash->parentAccount());
        EXPECT_NE(clash->name(), QStringLiteral("Groceries")) << "moved up under a name of its own";
        EXPECT_TRUE(clash->name().startsWith(QStringLiteral("Groceries")));
        EXPECT_EQ(lunch->parentAccount(), dining) << "grandchildren stay with their parent";
        // The meal keeps both line items: -8 on checking, and 8 that has lost its category.
        ASSERT_EQ(meal->lineItems().size(), 2);
        for (const auto& lineItem : meal->lineItems()) {
            if (lineItem->account() != book.a.checking) {
                EXPECT_FALSE(lineItem->account()) << "the category's line items are uncategorized";
            }
        }

        book.log->clear();
        // With `true` the descendants are deleted too. The will notices run from Other down to B
        // and the did notices back up from B to Other, so a parent's pair encloses those of its
        // children.
        EXPECT_TRUE(orvcDeleteCategory(*book.context, other, true, &error));
        // Each with its own notices; the deepest children go before their parents.
        EXPECT_EQ(book.notices(),
                  QStringList({"will category " + other->uniqueId(), "will category " + a->uniqueId(), "will category " + b->uniqueId(),
                               "did category " + b->uniqueId(), "did category " + a->uniqueId(), "did category " + other->uniqueId()}));
        book.moc()->processPendingChanges();
        for (const auto& category : {other, a, b})
            EXPECT_TRUE(coreDeletionsTestsIsDeleted(category));
    });
}

TEST(ORVCAccountingCoreDeletions, ATransactionGoesWithItsLineItemsAndTheirSecurityData)
{
    CoreDeletionsTestsBook book;
    book.perform([&] {
        const auto trade = book.transaction(book.a.usd, {book.a.checking, book.a.savings}, {dec("-100"), dec("100")});
        // Fetched before the deletion, so the line items can still be examined once the
        // transaction is gone.
        const auto lineItems = trade->lineItems();
        // Created by entity name and tied to the first line item through `pLineItem`. Its deletion
        // therefore shows that the removal reaches beyond the line items to data that hangs on
        // them.
        auto security = book.moc()->insertNewObject(QStringLiteral("SecurityLineItem"));
        ASSERT_TRUE(security->setObjectForKey(lineItems.first(), QStringLiteral("pLineItem")));
        const QString id = trade->uniqueID();
        orv::Error error;
        EXPECT_TRUE(deleteTransaction(*book.context, trade, &error));
        EXPECT_EQ(book.notices(), QStringList({"will transaction " + id, "did transaction " + id}));
        book.moc()->processPendingChanges();
        EXPECT_TRUE(coreDeletionsTestsIsDeleted(trade));
        EXPECT_TRUE(coreDeletionsTestsIsDeleted(security));
        for (const auto& lineItem : lineItems)
            EXPECT_TRUE(coreDeletionsTestsIsDeleted(lineItem));
        // The trade is the one transaction this test books on checking, so no running balance
        // should remain.
        EXPECT_TRUE(registertest::runningBalances(*book.a.checking).isEmpty());
    });
}

TEST(ORVCAccountingCoreDeletions, TagsAndStatementsAskFirstAndLeaveTheirLineItems)
{
    CoreDeletionsTestsBook book;
    book.perform([&] {
        orv::Error error;
        const auto tag = ORVCAccountingTag::insertNewTagWithName(QStringLiteral("Trip"), QString(), book.moc(), &error);
        ASSERT_TRUE(tag) << error.debugDescription().toStdString();
        const auto checking = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.a.checking);
        const auto statement = ORVCAccountingStatement::insertNewStatementForAccount(checking, registertest::day(1), registertest::day(30),
                                                                                     QString(), book.moc(), &error);
        ASSERT_TRUE(statement) << error.debugDescription().toStdString();
        const auto lineItem = registertest::book(book, book.a.checking, registertest::day(3), "-5");
        ASSERT_TRUE(lineItem->addTag(tag) && lineItem->setStatement(statement));

        // Just the second recorder refuses, so its own code 4 is handed out. Both are asked for
        // the tag and again for the statement, which makes four entries and no will or did
        // notices.
        book.second->refusal = 4;
        EXPECT_FALSE(orvcDeleteTag(*book.context, tag, &error));
        EXPECT_EQ(error.code(), 4);
        EXPECT_FALSE(orvcDeleteStatement(*book.context, statement, &error));
        EXPECT_EQ(lineItem->statement(), statement);
        EXPECT_EQ(book.log->size(), 4) << "only asked: " << book.log->join(QLatin1Char('|')).toStdString();

        book.second->refusal.reset();
        book.log->clear();
        EXPECT_TRUE(orvcDeleteTag(*book.context, tag, &error));
        EXPECT_TRUE(orvcDeleteStatement(*book.context, statement, &error));
        EXPECT_EQ(book.notices(),
                  QStringList({"should tag " + tag->uniqueID(), "will tag " + tag->uniqueID(), "did tag " + tag->uniqueID(),
                               "should statement " + statement->uniqueID(), "will statement " + statement->uniqueID(),
                               "did statement " + statement->uniqueID()}));
        book.moc()->processPendingChanges();
        // The line item loses its links to the tag and the statement but is not deleted with them.
        EXPECT_FALSE(lineItem->statement());
        EXPECT_TRUE(lineItem->tags().isEmpty());
        EXPECT_FALSE(coreDeletionsTestsIsDeleted(lineItem));
    });
}

TEST(ORVCAccountingCoreDeletions, TheIntegrityCheckFixesAWrongRunningBalanceAndAMissingDate)
{
    CoreDeletionsTestsBook book;
    book.perform([&] {
        registertest::book(book, book.a.checking, registertest::day(1), "100");
        const auto middle = registertest::book(book, book.a.checking, registertest::day(2), "-30");
        const auto undated = registertest::book(book, book.a.savings, registertest::day(3), "7");
        const QStringList correct = registertest::runningBalances(*book.a.checking);
        // Stored and recomputed balances must agree before anything is damaged; otherwise the
        // later comparison with `correct` would prove nothing.
        ASSERT_EQ(correct, registertest::recomputedBalances(*book.a.checking));
        // The result tells whether problems were found, not whether the document is sound: `false`
        // means there was nothing to repair.
        EXPECT_FALSE(book.context->verifyDatabaseIntegrityFix(true)) << "a sound document";

        // Overwrites the stored balance after the second booking, which should be 100 - 30 = 70,
        // with 999. The amounts stay as they were, so the right value can still be worked out.
        middle->setValueForKey(QVariant::fromValue(dec("999")), QStringLiteral("pRunningBalance"));
        ASSERT_TRUE(undated->transaction()->setValueForKey(QVariant(), QStringLiteral("pDate")));
        // Without fixing, the check reports the problems but leaves both the wrong balance and the
        // missing date in place.
        EXPECT_TRUE(book.context->verifyDatabaseIntegrityFix(false));
        EXPECT_NE(registertest::runningBalances(*book.a.checking), correct) << "no change without fix";
        EXPECT_FALSE(undated->transaction()->valueForKey(QStringLiteral("pDate")).isValid());

        // Still returns `true`, since problems were found on this run, even though it repairs
        // them. The second run below returns `false`.
        EXPECT_TRUE(book.context->verifyDatabaseIntegrityFix(true));
        EXPECT_EQ(registertest::runningBalances(*book.a.checking), correct);
        EXPECT_TRUE(undated->transaction()->valueForKey(QStringLiteral("pDate")).isValid());
        EXPECT_FALSE(book.context->verifyDatabaseIntegrityFix(true)) << "nothing is left to fix";
    });
}

TEST(ORVCAccountingCoreDeletions, TheEstimatedDataStartDate)
{
    CoreDeletionsTestsBook book;
    book.perform([&] {
        // Taken before the call, so the time determined inside it cannot be earlier. An exact
        // comparison would fail whenever the clock moves on in between.
        const orv::Date before = orv::Date::now();
        EXPECT_GE(orvcEstimatedTransactionDataStartDate(*book.context), before) << "an empty document: now";
        // The later day is booked first, so the expected day 2 shows that the earliest date
        // counts, not the order of entry.
        registertest::book(book, book.a.checking, registertest::day(5), "-5");
        registertest::book(book, book.a.checking, registertest::day(2), "-5");
        EXPECT_EQ(orvcEstimatedTransactionDataStartDate(*book.context), registertest::day(2));
        // A date set explicitly takes precedence over the transactions, even when it is later than
        // the earliest one: day 9 is returned, not day 2.
        book.context->setTransactionDataStartDate(registertest::day(9));
        EXPECT_EQ(orvcEstimatedTransactionDataStartDate(*book.context), registertest::day(9));
    });
}
