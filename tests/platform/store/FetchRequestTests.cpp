/*
 * Runs fetch requests against a small saved ledger and checks which objects come back and in what
 * order. Each test builds its own Ledger, so stored rows and pending changes never carry over from
 * one test to the next. A request goes from sorted() through Ledger::names(), which executes it on
 * the stack's context and reduces the objects to strings that can be compared with a literal list.
 * Several tests first fetch with everything saved, then change objects without saving and fetch
 * again, so that stored rows and in-memory state must both give the right answer. Others look
 * through a child context or a second root context to see what reaches them.
 */
#include "StoreTestSupport.h"
#include "support/CallError.h"

#include "platform/store/EntityDescription.h"
#include "platform/store/StoreConstants.h"

#include <gtest/gtest.h>

using namespace orv;
using storetest::StoreStack;

namespace {

// Accounts "Cash" (balance 9), "bank" (10.5), "Zeta" (-2) and categories "Food", "Auto";
// line items point at the accounts.
struct Ledger {
    StoreStack stack;
    // Everything is saved before the constructor returns, so a test starts with no pending changes
    // and whatever it leaves unsaved is its own doing.
    Ledger()
    {
        const auto& context = stack.context;
        context->performAndWait([&] {
            // The balances are chosen so that text order and number order differ: as text "10.5"
            // comes before "9", as numbers 9 comes before 10.5. The lower-case "bank" does the
            // same for case-sensitive and case-insensitive name order. Changing either weakens the
            // sort tests.
            const QList<std::pair<QString, QString>> accounts{{QStringLiteral("Cash"), QStringLiteral("9")},
                                                              {QStringLiteral("bank"), QStringLiteral("10.5")},
                                                              {QStringLiteral("Zeta"), QStringLiteral("-2")}};
            int sequence = 0;
            for (const auto& [name, balance] : accounts) {
                const auto account = context->insertNewObject(QStringLiteral("PrimaryAccount"));
                account->setValueForKey(name, QStringLiteral("pName"));
                account->setValueForKey(balance, QStringLiteral("pBalance"));
                const auto item = context->insertNewObject(QStringLiteral("LineItem"));
                // The increment comes first, so the items number 1 for Cash, 2 for bank and 3 for
                // Zeta. Later tests rely on this pairing when they pick an item by sequence and
                // expect a certain account.
                item->setValueForKey(++sequence, QStringLiteral("pSequence"));
                EXPECT_TRUE(item->setObjectForKey(account, QStringLiteral("pAccount"), orvtest::callError())) << orvtest::callErrorText();
            }
            for (const QString& name : {QStringLiteral("Food"), QStringLiteral("Auto")}) {
                const auto category = context->insertNewObject(QStringLiteral("Category"));
                category->setValueForKey(name, QStringLiteral("pName"));
            }
        });
        EXPECT_TRUE(context->save());
    }

    // The key may be a key path such as pAccount.pName. The values are read inside the block,
    // while still on the context's queue. A failed fetch records a test failure and yields an
    // empty list, so a test that expects no names cannot pass because of an error.
    QStringList names(const FetchRequest& request, const QString& key = QStringLiteral("pName"))
    {
        QStringList result;
        stack.context->performAndWait([&] {
            Error error;
            const auto objects = stack.context->executeFetchRequest(request, &error);
            EXPECT_TRUE(objects) << error.debugDescription().toStdString();
            if (objects)
                result = storetest::valuesOf(*objects, key);
        });
        return result;
    }
};

// A limit of 0 means no limit, which is why callers that leave it out get all the matching
// objects.
FetchRequest sorted(const QString& entity, const QList<SortDescriptor>& sort, int limit = 0)
{
    FetchRequest request(entity);
    request.setSortDescriptors(sort);
    request.setFetchLimit(limit);
    return request;
}

} // namespace

TEST(FetchRequests, SubEntitiesOnAndOff)
{
    Ledger ledger;
    const auto byName = QList<SortDescriptor>{SortDescriptor(QStringLiteral("pName"))};
    // Account covers both sub-entities, so accounts and categories mix in one list. The plain
    // descriptor compares case-sensitively, and capitals come before small letters, which puts
    // "bank" after "Zeta".
    EXPECT_EQ(ledger.names(sorted(QStringLiteral("Account"), byName)),
              (QStringList{QStringLiteral("Auto"), QStringLiteral("Cash"), QStringLiteral("Food"), QStringLiteral("Zeta"),
                           QStringLiteral("bank")}));
    FetchRequest onlyAccounts = sorted(QStringLiteral("Account"), byName);
    onlyAccounts.setIncludesSubentities(false);
    EXPECT_TRUE(ledger.names(onlyAccounts).isEmpty()); // abstract: no objects of its own
    EXPECT_EQ(ledger.names(sorted(QStringLiteral("Category"), byName)), (QStringList{QStringLiteral("Auto"), QStringLiteral("Food")}));
}

TEST(FetchRequests, SortsByDecimalsNumericallyInTheStoreAndInMemory)
{
    Ledger ledger;
    const QStringList expected{QStringLiteral("Zeta"), QStringLiteral("Cash"), QStringLiteral("bank")};
    EXPECT_EQ(ledger.names(sorted(QStringLiteral("PrimaryAccount"), {SortDescriptor(QStringLiteral("pBalance"))})), expected);
    // With an unsaved change the context sorts in memory, by number too.
    ledger.stack.context->performAndWait([&] {
        // This account stays unsaved, so the store alone cannot answer the next fetch. Descending
        // by number gives 100, 10.5, 9, -2; by text "9" would lead and Cash would come first.
        const auto extra = ledger.stack.context->insertNewObject(QStringLiteral("PrimaryAccount"));
        extra->setValueForKey(QStringLiteral("Extra"), QStringLiteral("pName"));
        extra->setValueForKey(QStringLiteral("100"), QStringLiteral("pBalance"));
    });
    EXPECT_EQ(ledger.names(sorted(QStringLiteral("PrimaryAccount"), {SortDescriptor(QStringLiteral("pBalance"), false)})),
              (QStringList{QStringLiteral("Extra"), QStringLiteral("bank"), QStringLiteral("Cash"), QStringLiteral("Zeta")}));
}

TEST(FetchRequests, SortComparisons)
{
    Ledger ledger;
    EXPECT_EQ(ledger.names(sorted(QStringLiteral("PrimaryAccount"), {SortDescriptor::localizedCaseInsensitive(QStringLiteral("pName"))})),
              (QStringList{QStringLiteral("bank"), QStringLiteral("Cash"), QStringLiteral("Zeta")}));
    // The comparator returns a negative, zero or positive number. All three names have four
    // letters, so it returns 0 for every pair here and the second descriptor decides the order.
    // The test thus shows that ties fall through to the next descriptor.
    const auto byLength = SortDescriptor::withComparator(QStringLiteral("pName"), false, [](const QVariant& a, const QVariant& b) {
        return int(a.toString().size() - b.toString().size());
    });
    EXPECT_EQ(ledger.names(sorted(QStringLiteral("PrimaryAccount"), {byLength, SortDescriptor(QStringLiteral("pName"))})),
              (QStringList{QStringLiteral("Cash"), QStringLiteral("Zeta"), QStringLiteral("bank")}));
}

TEST(FetchRequests, SortThroughAKeyPathWithALimit)
{
    Ledger ledger;
    // Descending by account name gives bank, Zeta, Cash, and the limit of 2 cuts off Cash. The
    // sort key lives on the related account, not on the line item itself.
    FetchRequest request = sorted(QStringLiteral("LineItem"), {SortDescriptor(QStringLiteral("pAccount.pName"), false)}, 2);
    request.setRelationshipKeyPathsForPrefetching({QStringLiteral("pAccount")});
    EXPECT_EQ(ledger.names(request, QStringLiteral("pAccount.pName")), (QStringList{QStringLiteral("bank"), QStringLiteral("Zeta")}));
    EXPECT_EQ(request.fetchLimit(), 2); // the caller's request is unchanged
    EXPECT_EQ(
        ledger.names(sorted(QStringLiteral("LineItem"), {SortDescriptor(QStringLiteral("pSequence"))}, 1), QStringLiteral("pSequence")),
        QStringList{QStringLiteral("1")});
    FetchRequest offset = sorted(QStringLiteral("LineItem"), {SortDescriptor(QStringLiteral("pSequence"))}, 1);
    // The offset is counted before the limit: sequence 1 is skipped, then one item is taken, which
    // is sequence 2.
    offset.setFetchOffset(1);
    EXPECT_EQ(ledger.names(offset, QStringLiteral("pSequence")), QStringList{QStringLiteral("2")});
}

TEST(FetchRequests, SeeTheContextsUnsavedChanges)
{
    Ledger ledger;
    const auto& context = ledger.stack.context;
    ManagedObjectRef cash;
    context->performAndWait([&] {
        // The order is Cash, Zeta, bank, and the positions used below depend on it.
        const auto accounts = storetest::fetchAll(context, QStringLiteral("PrimaryAccount"), {SortDescriptor(QStringLiteral("pName"))});
        cash = accounts.value(0);
        cash->setValueForKey(QStringLiteral("Wallet"), QStringLiteral("pName"));
        context->deleteObject(accounts.value(1)); // Zeta
        const auto added = context->insertNewObject(QStringLiteral("PrimaryAccount"));
        added->setValueForKey(QStringLiteral("Added"), QStringLiteral("pName"));
        const auto food = context->insertNewObject(QStringLiteral("Category"));
        food->setValueForKey(QStringLiteral("Aardvark"), QStringLiteral("pName"));
    });
    const auto byName = QList<SortDescriptor>{SortDescriptor(QStringLiteral("pName"))};
    // Cash appears under its new name, Zeta is gone and Added has joined, although the store still
    // holds Cash, bank and Zeta.
    EXPECT_EQ(ledger.names(sorted(QStringLiteral("PrimaryAccount"), byName)),
              (QStringList{QStringLiteral("Added"), QStringLiteral("Wallet"), QStringLiteral("bank")}));
    // A limit applies after the changes are laid over the stored rows.
    EXPECT_EQ(ledger.names(sorted(QStringLiteral("Account"), byName, 2)),
              (QStringList{QStringLiteral("Aardvark"), QStringLiteral("Added")}));
    FetchRequest filtered(QStringLiteral("PrimaryAccount"));
    // No stored name starts with W, so a match proves that the filter sees the unsaved name.
    filtered.setFilter([](const ManagedObject& object) { return object.valueForKey(QStringLiteral("pName")).toString().startsWith(u'W'); });
    EXPECT_EQ(ledger.names(filtered), QStringList{QStringLiteral("Wallet")});
    context->performAndWait([&] {
        // Three stored accounts, less the deleted one, plus the inserted one, again make three.
        EXPECT_EQ(context->countForFetchRequest(FetchRequest(QStringLiteral("PrimaryAccount"))), std::optional<qint64>(3));
        EXPECT_EQ(context->countForFetchRequest(filtered), std::optional<qint64>(1));
    });
    // A child sees its parent's unsaved state, and its own on top.
    auto child = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
    child->setParentContext(context);
    child->performAndWait([&] {
        const auto names =
            storetest::valuesOf(storetest::fetchAll(child, QStringLiteral("PrimaryAccount"), byName), QStringLiteral("pName"));
        EXPECT_EQ(names, (QStringList{QStringLiteral("Added"), QStringLiteral("Wallet"), QStringLiteral("bank")}));
        // Food and Auto come from the store and Aardvark from the parent's unsaved insert.
        EXPECT_EQ(child->countForFetchRequest(FetchRequest(QStringLiteral("Category"))), std::optional<qint64>(3));
    });
}

TEST(FetchRequests, ObjectIdResultsAndCounts)
{
    Ledger ledger;
    FetchRequest request(QStringLiteral("Account"));
    request.setResultType(FetchRequest::ResultType::ManagedObjectIDs);
    request.setReturnsDistinctResults(true);
    Error error;
    const auto ids = ledger.stack.context->executeFetchRequestForObjectIDs(request, &error);
    ASSERT_TRUE(ids);
    // Three accounts and two categories. The set in the next check has the same size only if no id
    // occurs twice.
    EXPECT_EQ(ids->size(), 5);
    EXPECT_EQ(QSet<ManagedObjectID>(ids->begin(), ids->end()).size(), 5);
    EXPECT_EQ(ledger.stack.context->countForFetchRequest(FetchRequest(QStringLiteral("Account"))), std::optional<qint64>(5));
    // An unknown entity gives no result at all, not an empty list, and the error says why.
    EXPECT_FALSE(ledger.stack.context->executeFetchRequest(FetchRequest(QStringLiteral("Nope")), &error));
    EXPECT_TRUE(error.is(ORVObjectStoreErrorDomain, ORVInvalidModelError));
}

TEST(FetchRequests, BatchDeleteAppliesRulesInTheStoreAndReachesContexts)
{
    Ledger ledger;
    const auto& context = ledger.stack.context;
    const auto watcher = ledger.stack.makeRootContext();
    watcher->setAutomaticallyMergesChangesFromParent(true);
    // Held outside the block so that the object stays alive through the delete. Its absence from
    // the watcher's registry at the end then comes from the merged delete and not from the last
    // reference going away.
    ManagedObjectRef watchedItem;
    watcher->performAndWait([&] {
        // Sequence 1 is the item of Cash, the account deleted below.
        watchedItem = storetest::fetchAll(watcher, QStringLiteral("LineItem"), {SortDescriptor(QStringLiteral("pSequence"))}).value(0);
    });
    // Stops the test here on a failed fetch, because watchedItem is dereferenced further down.
    ASSERT_TRUE(watchedItem);

    FetchRequest request(QStringLiteral("PrimaryAccount"));
    request.setFilter([](const ManagedObject& object) { return object.valueForKey(QStringLiteral("pName")) == QStringLiteral("Cash"); });
    Error error;
    const auto deleted = context->executeBatchDelete(request, &error);
    ASSERT_TRUE(deleted) << error.debugDescription().toStdString();
    EXPECT_EQ(deleted->size(), 2); // the account and, by cascade, its line item
    EXPECT_EQ(ledger.names(sorted(QStringLiteral("PrimaryAccount"), {SortDescriptor(QStringLiteral("pName"))})),
              (QStringList{QStringLiteral("Zeta"), QStringLiteral("bank")}));
    // A new context has nothing registered yet, so its count reflects the stored rows: three line
    // items less the one removed by cascade.
    const auto fresh = ledger.stack.makeRootContext();
    EXPECT_EQ(storetest::fetchAll(fresh, QStringLiteral("LineItem")).size(), 2);
    watcher->performAndWait([&] { EXPECT_FALSE(watcher->objectRegisteredForID(watchedItem->objectID())); });

    // Deny holds in the store as well.
    ledger.stack.context->performAndWait([&] {
        const auto currency = context->insertNewObject(QStringLiteral("Currency"));
        currency->setValueForKey(QStringLiteral("USD"), QStringLiteral("pCode"));
        // Either remaining account will do, since one reference is enough to deny the currency's
        // delete.
        EXPECT_TRUE(storetest::fetchAll(context, QStringLiteral("PrimaryAccount"))
                        .value(0)
                        ->setObjectForKey(currency, QStringLiteral("pCurrency"), orvtest::callError()))
            << orvtest::callErrorText();
    });
    // The batch delete works on stored rows, so the currency and the reference to it must be saved
    // first.
    ASSERT_TRUE(context->save());
    EXPECT_FALSE(context->executeBatchDelete(FetchRequest(QStringLiteral("Currency")), &error));
    EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSValidationRelationshipDeniedDeleteError));
    // The denied delete leaves the currency in place.
    EXPECT_EQ(storetest::fetchAll(fresh, QStringLiteral("Currency")).size(), 1);
}

TEST(FetchRequests, PredicatesRunInSqlAndOnUnsavedObjectsAlike)
{
    Ledger ledger;
    const auto& context = ledger.stack.context;
    const auto byName = QList<SortDescriptor>{SortDescriptor(QStringLiteral("pName"))};
    // Builds a name-sorted request whose arguments fill the %@ places of the format in order. A
    // format that does not parse is reported here, next to its error text, rather than as a
    // puzzling fetch result later.
    const auto request = [&](const QString& format, const QVariantList& arguments,
                             const QString& entity = QStringLiteral("PrimaryAccount")) {
        FetchRequest r = sorted(entity, byName);
        Error error;
        r.setPredicate(Predicate::predicateWithFormat(format, arguments, &error));
        EXPECT_TRUE(r.predicate()) << error.debugDescription().toStdString();
        return r;
    };
    // Stored rows only: the store answers in SQL.
    EXPECT_EQ(ledger.names(request(QStringLiteral("pBalance > 5"), {})), (QStringList{QStringLiteral("Cash"), QStringLiteral("bank")}));
    // The [c] option ignores case, so "B" finds "bank".
    EXPECT_EQ(ledger.names(request(QStringLiteral("pName BEGINSWITH[c] %@"), {QStringLiteral("B")})), QStringList{QStringLiteral("bank")});
    EXPECT_EQ(ledger.names(request(QStringLiteral("pAccount.pName == %@"), {QStringLiteral("Zeta")}, QStringLiteral("LineItem")),
                           QStringLiteral("pAccount.pName")),
              QStringList{QStringLiteral("Zeta")});
    // ANY holds when at least one related item matches. The items number 1 for Cash, 2 for bank
    // and 3 for Zeta, so Cash drops out.
    EXPECT_EQ(ledger.names(request(QStringLiteral("ANY pLineItems.pSequence >= 2"), {})),
              (QStringList{QStringLiteral("Zeta"), QStringLiteral("bank")}));

    // Unsaved changes: a renamed, an inserted and a deleted account, judged in memory.
    context->performAndWait([&] {
        const auto accounts = storetest::fetchAll(context, QStringLiteral("PrimaryAccount"), byName);
        accounts.value(0)->setValueForKey(QStringLiteral("Bills"), QStringLiteral("pName")); // Cash
        context->deleteObject(accounts.value(2)); // bank
        const auto added = context->insertNewObject(QStringLiteral("PrimaryAccount"));
        added->setValueForKey(QStringLiteral("Brokerage"), QStringLiteral("pName"));
    });
    // The only stored name starting with b is bank, which is deleted, so both matches exist only
    // as unsaved state.
    EXPECT_EQ(ledger.names(request(QStringLiteral("pName BEGINSWITH[c] %@"), {QStringLiteral("B")})),
              (QStringList{QStringLiteral("Bills"), QStringLiteral("Brokerage")}));
    const auto limited = [&] {
        FetchRequest r = request(QStringLiteral("pName BEGINSWITH[c] %@"), {QStringLiteral("B")});
        // If the limit were applied to the stored rows first, the deleted bank would use up the
        // single place. The expected answer is Bills, the first name after the changes are counted
        // in.
        r.setFetchLimit(1);
        return r;
    }();
    EXPECT_EQ(ledger.names(limited), QStringList{QStringLiteral("Bills")});

    // A child judges its parent's unsaved objects the same way.
    auto child = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
    child->setParentContext(context);
    child->performAndWait([&] {
        const auto objects = child->executeFetchRequest(request(QStringLiteral("pName BEGINSWITH[c] %@"), {QStringLiteral("B")}));
        // Inside a lambda this returns from the lambda only, and it guards the dereference that
        // follows.
        ASSERT_TRUE(objects);
        EXPECT_EQ(storetest::valuesOf(*objects, QStringLiteral("pName")),
                  (QStringList{QStringLiteral("Bills"), QStringLiteral("Brokerage")}));
    });

    // A key the model does not know is an error, not an empty answer.
    Error error;
    FetchRequest unknown(QStringLiteral("PrimaryAccount"));
    unknown.setPredicate(Predicate::predicateWithFormat(QStringLiteral("pNoSuchKey == 1")));
    EXPECT_FALSE(context->executeFetchRequest(unknown, &error));
    EXPECT_FALSE(error.isNull());
}
