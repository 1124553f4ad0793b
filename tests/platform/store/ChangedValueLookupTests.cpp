// Fetches by `key == value` and `key IN {…}` over many unsaved changes judge only the changed
// objects a value index files under those values; fetches by `SELF IN {…}` only the objects listed. Every result must be what judging every changed
// object gives, whatever happened after the index was made: values moved, objects deleted,
// inserted and deleted, to-ones changed from the other side, ids renamed, undo, merges, a child's
// save, in the context itself and seen from a child.

#include "StoreTestSupport.h"

#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/KeyValueCoding.h"
#include "platform/UndoManager.h"
#include "platform/predicate/PredicateValues.h"
#include "platform/store/ChangedValueIndex.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace orv;
using storetest::StoreStack;

namespace {

using ContextRef = std::shared_ptr<ManagedObjectContext>;

// More unsaved line items than the context judges one by one before it makes an index.
constexpr int kUnsavedItems = 90;

// Counts days in seconds from Date's zero point: day 1 is Date(86400.0), day 40 is
// Date(3456000.0), so each saved transaction gets a date of its own.
QVariant lookupDay(int day)
{
    return QVariant::fromValue(Date(86400.0 * day));
}

// Saved: accounts Cash, Bank and Savings, twelve line items (sequence 1–12, in Cash, Bank,
// Savings in turn, memo "m<sequence mod 3>", each in a transaction of its day). Unsaved:
// kUnsavedItems line items (sequence 100 on, in Bank, Savings, Cash in turn; every fifth
// without an account), the first ten in a new transaction.
struct LookupLedger {
    StoreStack stack;
    // Index 0 is the unsaved transaction; index n from 1 to 90 is the item inserted with sequence
    // 99 + n, so held.at(6) is item 105. Holding the references lets a query name an object that
    // has since been deleted, which a fetch by sequence could no longer find.
    QList<ManagedObjectRef> held; // the unsaved objects the cases reach by index

    LookupLedger()
    {
        const ContextRef& context = stack.context;
        // The first block ends with a save, so its objects reach later fetches as store rows. The
        // second block does not save, so its objects remain pending changes.
        context->performAndWait([&] {
            QList<ManagedObjectRef> accounts;
            for (const char* name : {"Cash", "Bank", "Savings"})
                accounts.append(
                    storetest::insert(context, QStringLiteral("PrimaryAccount"), {{storetest::kName, QString::fromLatin1(name)}}));
            for (int sequence = 1; sequence <= 12; ++sequence) {
                const auto transaction =
                    storetest::insert(context, QStringLiteral("Transaction"), {{QStringLiteral("pDate"), lookupDay(sequence)}});
                const auto item = storetest::insert(
                    context, QStringLiteral("LineItem"),
                    {{QStringLiteral("pSequence"), sequence}, {QStringLiteral("pMemo"), QStringLiteral("m%1").arg(sequence % 3)}});
                // Sequence 1 goes to Cash, 2 to Bank, 3 to Savings, 4 to Cash again. The cases
                // below rely on this, for instance on items 2 and 5 being in Bank.
                EXPECT_TRUE(item->setObjectForKey(accounts[(sequence - 1) % 3], storetest::kAccount));
                EXPECT_TRUE(item->setObjectForKey(transaction, QStringLiteral("pTransaction")));
            }
            EXPECT_TRUE(context->save());
        });
        context->performAndWait([&] {
            const auto transaction = storetest::insert(context, QStringLiteral("Transaction"), {{QStringLiteral("pDate"), lookupDay(40)}});
            held.append(transaction);
            for (int i = 0; i < kUnsavedItems; ++i) {
                const auto item = storetest::insert(
                    context, QStringLiteral("LineItem"),
                    {{QStringLiteral("pSequence"), 100 + i}, {QStringLiteral("pMemo"), QStringLiteral("m%1").arg(i % 3)}});
                // The rotation starts at Bank, so item 100 is in Bank, 101 in Savings, 102 in
                // Cash. It also fixes the order in which the three accounts first become updated,
                // which the change list order test depends on.
                const QString names[] = {QStringLiteral("Bank"), QStringLiteral("Savings"), QStringLiteral("Cash")};
                // Leaves out i = 4, 9, 14 and so on: 18 of the 90 items, beginning with 104, have
                // no account and give the nil query something to find.
                if (i % 5 != 4) {
                    EXPECT_TRUE(item->setObjectForKey(account(names[i % 3]), storetest::kAccount));
                }
                // Items 100 to 109 share the transaction; the other 80 have none.
                if (i < 10) {
                    EXPECT_TRUE(item->setObjectForKey(transaction, QStringLiteral("pTransaction")));
                }
                held.append(item);
            }
        });
    }
    // Fetches the single object a case needs, saved or not. No match or several matches record a
    // failure that names the format, and the caller gets an empty reference.
    ManagedObjectRef one(const QString& entity, const QString& format, const QVariantList& arguments) const
    {
        FetchRequest request(entity);
        request.setPredicate(*Predicate::predicateWithFormat(format, arguments));
        const auto objects = stack.context->executeFetchRequest(request);
        EXPECT_TRUE(objects && objects->size() == 1) << format.toStdString();
        return objects && objects->size() == 1 ? objects->first() : ManagedObjectRef();
    }
    ManagedObjectRef account(const QString& name) const { return one(QStringLiteral("Account"), QStringLiteral("pName == %@"), {name}); }
    // The account of that name, or nil when there is none (yet).
    QVariant accountOrNil(const QString& name) const
    {
        // Does not go through one(), which would record a failure when nothing matches. The
        // account "New" exists only after one of the changes, and until then the query using it
        // compares with nil.
        FetchRequest request(QStringLiteral("Account"));
        request.setPredicate(*Predicate::predicateWithFormat(QStringLiteral("pName == %@"), {name}));
        const auto objects = stack.context->executeFetchRequest(request);
        return objects && objects->size() == 1 ? variantFromObject(objects->first()) : QVariant();
    }
    // Finds the item by its present sequence, not by the one it started with: once a change has
    // set 5 to 50, item(5) finds nothing.
    ManagedObjectRef item(int sequence) const { return one(QStringLiteral("LineItem"), QStringLiteral("pSequence == %@"), {sequence}); }
};

// The arguments come from a function because they name objects of one particular ledger. They are
// built anew for each comparison, so an ID that was renamed in between is taken in its current
// form.
struct LookupQuery {
    QString format;
    std::function<QVariantList(const LookupLedger&)> arguments;
};

// The argument functions run again after each change, so changes must leave saved items 1 and 4
// and the names Cash, Bank and Savings in place; otherwise one() fails before anything is
// compared.
QList<LookupQuery> lookupQueries()
{
    const auto accountArgument = [](const char* name) {
        return [name](const LookupLedger& ledger) { return QVariantList{variantFromObject(ledger.account(QString::fromLatin1(name)))}; };
    };
    const auto none = [](const LookupLedger&) { return QVariantList(); };
    // Covers single values, nil, lists, and an equality joined with a second condition that must
    // still filter the candidates. The argument 105.0 asks for an integer sequence with a double.
    // In the IN list, 3 is a saved item and 107 an unsaved one, while 50 and 200 match only after
    // certain changes.
    return {
        {QStringLiteral("pAccount == %@"), accountArgument("Cash")},
        {QStringLiteral("pAccount == %@"), accountArgument("Bank")},
        {QStringLiteral("pAccount == nil"), none},
        {QStringLiteral("pAccount == %@"),
         [](const LookupLedger& ledger) { return QVariantList{ledger.accountOrNil(QStringLiteral("New"))}; }},
        {QStringLiteral("pAccount IN %@"),
         [](const LookupLedger& ledger) {
             // One entry is an object and the other an object ID; both forms must find the items
             // of their account.
             return QVariantList{QVariantList{variantFromObject(ledger.account(QStringLiteral("Cash"))),
                                              QVariant::fromValue(ledger.account(QStringLiteral("Savings"))->objectID())}};
         }},
        {QStringLiteral("pAccount == %@ AND pSequence >= 40"), accountArgument("Bank")},
        {QStringLiteral("pAccount == %@ AND pMemo == 'm1'"), accountArgument("Savings")},
        {QStringLiteral("pAccount == %@ AND pMemo BEGINSWITH 'm2'"), accountArgument("Savings")},
        {QStringLiteral("pAccount == %@ AND pAmount > 5"), accountArgument("Bank")},
        {QStringLiteral("pSequence == 105"), none},
        {QStringLiteral("pSequence == %@"), [](const LookupLedger&) { return QVariantList{105.0}; }},
        {QStringLiteral("pSequence IN {3, 50, 107, 200}"), none},
        {QStringLiteral("pMemo == 'm2' AND pAccount != nil"), none},
        {QStringLiteral("pTransaction == %@"),
         [](const LookupLedger& ledger) { return QVariantList{variantFromObject(ledger.held.first())}; }},
        // By identity: saved and unsaved items, as objects and as ids, one of them perhaps deleted.
        {QStringLiteral("SELF IN %@"),
         [](const LookupLedger& ledger) {
             // Saved items 1 and 4, then unsaved items 100, 101 and 105. Item 105 is the one a
             // change deletes, so the unsaved ones come from held, where a deleted object can
             // still be named.
             return QVariantList{QVariantList{variantFromObject(ledger.item(1)), QVariant::fromValue(ledger.item(4)->objectID()),
                                              variantFromObject(ledger.held.at(1)), variantFromObject(ledger.held.at(2)),
                                              QVariant::fromValue(ledger.held.at(6)->objectID())}};
         }},
        {QStringLiteral("SELF IN %@ AND pSequence >= 100"),
         [](const LookupLedger& ledger) {
             // The second condition drops saved item 1, so being listed is not enough for a match.
             // Items 101 and 106 remain; one change gives 106 a permanent ID, so it must be found
             // after the renaming too.
             return QVariantList{QVariantList{variantFromObject(ledger.item(1)), variantFromObject(ledger.held.at(2)),
                                              variantFromObject(ledger.held.at(7))}};
         }},
        {QStringLiteral("SELF == %@"), [](const LookupLedger& ledger) { return QVariantList{variantFromObject(ledger.held.at(3))}; }},
    };
}

// Objects fetched as "<sequence>", in order.
QStringList lookupSequences(const ContextRef& context, const Predicate& predicate, int variant)
{
    // Variant 0 is unsorted, 1 sorts ascending by sequence, and 2 sorts descending and keeps three
    // rows. With no account, variant 2 gives 189, 184, 179 before any change.
    FetchRequest request(QStringLiteral("LineItem"));
    request.setPredicate(predicate);
    if (variant > 0)
        request.setSortDescriptors({SortDescriptor(QStringLiteral("pSequence"), variant == 1)});
    if (variant == 2)
        request.setFetchLimit(3);
    QStringList sequences;
    context->performAndWait([&] {
        Error error;
        const auto objects = context->executeFetchRequest(request, &error);
        EXPECT_TRUE(objects) << error.debugDescription().toStdString();
        // A failed fetch has already recorded its failure above; the empty list just lets the
        // remaining comparisons go on.
        for (const ManagedObjectRef& object : objects.value_or(QList<ManagedObjectRef>()))
            sequences.append(object->valueForKey(QStringLiteral("pSequence")).toString());
    });
    return sequences;
}

// The unsaved line items among the sequences, in their order (their place follows the change
// lists' order; the rows of saved ones come in whatever order SQLite reads them).
QStringList lookupUnsavedPart(const QStringList& sequences)
{
    // The border at 100 holds only while changes keep saved items below it and unsaved ones at or
    // above it: saved item 5 becomes 50, unsaved item 101 becomes 200.
    QStringList unsaved;
    for (const QString& sequence : sequences)
        if (sequence.toInt() >= 100)
            unsaved.append(sequence);
    return unsaved;
}

// Every query with and without an index (the same predicate under NOT NOT, which no index
// answers) gives the same rows: the same set unsorted, with the unsaved ones in the same order,
// and the same list sorted both ways and limited.
void expectLookupsAsWithoutIndex(const LookupLedger& ledger, const ContextRef& context, const char* caseName)
{
    // Compares the two paths with each other and not with fixed lists, so a new query or change
    // needs no expected rows. Running the queries also builds the indexes, which is why tests call
    // this once before they change anything.
    for (const LookupQuery& query : lookupQueries()) {
        QVariantList arguments;
        // Arguments are resolved in the ledger's own context even when the fetch runs in a child,
        // so the child is asked about objects and IDs that come from its parent.
        ledger.stack.context->performAndWait([&] { arguments = query.arguments(ledger); });
        const Predicate predicate = *Predicate::predicateWithFormat(query.format, arguments);
        const Predicate judgedOneByOne = Predicate::notPredicateWithSubpredicate(Predicate::notPredicateWithSubpredicate(predicate));
        for (int variant = 0; variant < 3; ++variant) {
            QStringList indexed = lookupSequences(context, predicate, variant);
            QStringList expected = lookupSequences(context, judgedOneByOne, variant);
            if (variant == 0) {
                // Checked before the sorting below, which would hide a wrong order among the
                // unsaved items.
                EXPECT_EQ(lookupUnsavedPart(indexed), lookupUnsavedPart(expected)) << caseName << ": " << query.format.toStdString();
                // A sort of strings, so "100" comes before "2"; that is harmless, since both lists
                // are sorted alike and only their contents matter here.
                indexed.sort();
                expected.sort();
            }
            // Variants 1 and 2 are compared as they came. Sequences are unique among the live
            // items, so sorting by them allows just one order.
            EXPECT_EQ(indexed, expected) << caseName << ": " << query.format.toStdString() << " variant " << variant;
        }
    }
}

// The name appears in failure messages; apply runs inside the context's performAndWait, so it may
// touch objects directly.
struct LookupChange {
    const char* name;
    std::function<void(LookupLedger&)> apply;
};

// Each change gets a fresh ledger, so its steps may assume the starting layout and need not undo
// anything.
QList<LookupChange> lookupChanges()
{
    // Several changes are chosen to move an object into or out of a query's result. Item 3, in
    // Savings with memo m0, becomes m1 and so joins the Savings and m1 query; sequences 50 and 200
    // enter the IN list; deleting 3 or 105 takes a queried item away.
    return {
        {"nothing", [](LookupLedger&) {}},
        {"an unsaved item moves to another account",
         [](LookupLedger& ledger) {
             // Item 100 is in Bank at first. Afterwards the Bank query must no longer give it and
             // the Cash query must, although it was filed under Bank.
             EXPECT_TRUE(ledger.item(100)->setObjectForKey(ledger.account(QStringLiteral("Cash")), storetest::kAccount));
         }},
        {"a saved item moves to another account",
         [](LookupLedger& ledger) {
             // Item 1 is a row in Cash in the store. Its pending value must win, so the Cash query
             // has to drop the row and the Bank query has to add it.
             EXPECT_TRUE(ledger.item(1)->setObjectForKey(ledger.account(QStringLiteral("Bank")), storetest::kAccount));
         }},
        {"a saved item changes only a key no index holds",
         [](LookupLedger& ledger) {
             // Item 2 is in Bank and was unchanged until now. The amount of 10 makes it a changed
             // object that must match "Bank and pAmount > 5", though neither its account nor its
             // sequence moved.
             EXPECT_TRUE(ledger.item(2)->setValueForKey(QVariant::fromValue(Decimal(10)), QStringLiteral("pAmount")));
         }},
        {"a saved item changes its sequence",
         [](LookupLedger& ledger) { EXPECT_TRUE(ledger.item(5)->setValueForKey(50, QStringLiteral("pSequence"))); }},
        {"a saved item changes its memo",
         [](LookupLedger& ledger) { EXPECT_TRUE(ledger.item(3)->setValueForKey(QStringLiteral("m1"), QStringLiteral("pMemo"))); }},
        {"an unsaved item changes its sequence",
         [](LookupLedger& ledger) { EXPECT_TRUE(ledger.item(101)->setValueForKey(200, QStringLiteral("pSequence"))); }},
        {"an unsaved item is deleted", [](LookupLedger& ledger) { ledger.stack.context->deleteObject(ledger.item(105)); }},
        {"a saved item is deleted", [](LookupLedger& ledger) { ledger.stack.context->deleteObject(ledger.item(3)); }},
        {"an item is inserted and deleted again",
         [](LookupLedger& ledger) {
             // While it lives, this item fits both the Bank query and the sequence list with 50.
             // After the deletion neither may give it.
             const auto item = storetest::insert(ledger.stack.context, QStringLiteral("LineItem"), {{QStringLiteral("pSequence"), 50}});
             EXPECT_TRUE(item->setObjectForKey(ledger.account(QStringLiteral("Bank")), storetest::kAccount));
             ledger.stack.context->deleteObject(item);
         }},
        {"an item joins an account from the account's side",
         [](LookupLedger& ledger) {
             // The items' own setters are not called; pAccount changes through the inverse. Saved
             // item 2 comes over from Bank, and unsaved item 104 had no account before.
             EXPECT_TRUE(ledger.account(QStringLiteral("Cash"))->addObjectForKey(ledger.item(2), storetest::kLineItems));
             EXPECT_TRUE(ledger.account(QStringLiteral("Cash"))->addObjectForKey(ledger.item(104), storetest::kLineItems));
         }},
        {"an item leaves its account from the account's side",
         [](LookupLedger& ledger) {
             // Both items are in Bank, one unsaved and one saved. Afterwards they must leave the
             // Bank query and turn up under pAccount == nil.
             EXPECT_TRUE(ledger.account(QStringLiteral("Bank"))->removeObjectForKey(ledger.item(100), storetest::kLineItems));
             EXPECT_TRUE(ledger.account(QStringLiteral("Bank"))->removeObjectForKey(ledger.item(2), storetest::kLineItems));
         }},
        {"the unsaved transaction is deleted with its items",
         [](LookupLedger& ledger) { ledger.stack.context->deleteObject(ledger.held.first()); }},
        {"a new account gets items and permanent ids",
         [](LookupLedger& ledger) {
             const auto account =
                 storetest::insert(ledger.stack.context, QStringLiteral("PrimaryAccount"), {{storetest::kName, QStringLiteral("New")}});
             // Item 106 comes from Bank and saved item 1 from Cash, so the new account is referred
             // to by a pending insertion and by a changed row before its ID is renamed.
             EXPECT_TRUE(ledger.item(106)->setObjectForKey(account, storetest::kAccount));
             EXPECT_TRUE(ledger.item(1)->setObjectForKey(account, storetest::kAccount));
             // Renames the account that the two items point to, and one of those items as well. A
             // lookup by the account's new ID must still find items filed under the old one.
             EXPECT_TRUE(ledger.stack.context->obtainPermanentIDsForObjects({account, ledger.item(106)}));
             // After the renaming the account gets another item, which then is renamed too.
             EXPECT_TRUE(ledger.item(107)->setObjectForKey(account, storetest::kAccount));
             // Here the item joins after the account's renaming and is renamed itself, the
             // opposite order to the step above. Looking up "New" must then give 1, 106 and 107.
             EXPECT_TRUE(ledger.stack.context->obtainPermanentIDsForObjects({ledger.item(107)}));
         }},
    };
}

// GoogleTest finds this overload through the argument's namespace, so it has to stay in the same
// namespace as LookupChange. Failures then show the change's name instead of raw bytes.
void PrintTo(const LookupChange& change, std::ostream* out)
{
    *out << change.name;
}

class ChangedValueLookups : public ::testing::TestWithParam<LookupChange> {};

// Runs the comparison three times: on the untouched ledger, after the change in the same context,
// and through a new child of that context.
TEST_P(ChangedValueLookups, AreWhatJudgingEveryChangedObjectGives)
{
    LookupLedger ledger;
    const ContextRef& context = ledger.stack.context;
    // Made before the change: every query's index exists when the change comes.
    expectLookupsAsWithoutIndex(ledger, context, "before");
    // The ledger goes in by reference, and performAndWait returns only when the change is
    // complete, so the next comparison sees all of it.
    context->performAndWait([&] { GetParam().apply(ledger); });
    expectLookupsAsWithoutIndex(ledger, context, GetParam().name);
    // A child sees its parent's changes through the parent's index.
    expectLookupsAsWithoutIndex(ledger, storetest::childOf(context), GetParam().name);
}

// Test names are built from the index because GoogleTest allows only letters, digits and
// underscores there, while the changes' names contain spaces and apostrophes.
INSTANTIATE_TEST_SUITE_P(Changes, ChangedValueLookups, ::testing::ValuesIn(lookupChanges()),
                         [](const ::testing::TestParamInfo<LookupChange>& info) { return "change" + std::to_string(info.index); });

TEST(ChangedValueLookup, FollowsUndoRedoAndRollback)
{
    LookupLedger ledger;
    const ContextRef& context = ledger.stack.context;
    NotificationCenter center;
    const auto undo = std::make_shared<UndoManager>(&center);
    context->performAndWait([&] {
        // Closes the round holding the ledger's own insertions before the undo manager is
        // attached, so the undo below takes back this test's changes and not the setup.
        context->processPendingChanges();
        context->setUndoManager(undo);
    });
    expectLookupsAsWithoutIndex(ledger, context, "indexed");
    context->performAndWait([&] {
        // Item 101 goes from Savings to Cash, item 4 from Cash to Bank, and item 102 is deleted.
        // Item 102 is held.at(3), the object of the SELF == query, so that query loses its row
        // here and regains it on undo.
        EXPECT_TRUE(ledger.item(101)->setObjectForKey(ledger.account(QStringLiteral("Cash")), storetest::kAccount));
        EXPECT_TRUE(ledger.item(4)->setObjectForKey(ledger.account(QStringLiteral("Bank")), storetest::kAccount));
        context->deleteObject(ledger.item(102));
        // Ends the round, so the three changes are processed together and the single undo below
        // can take them back as one step.
        context->processPendingChanges();
    });
    expectLookupsAsWithoutIndex(ledger, context, "changed");
    context->performAndWait([&] { context->undo(); });
    expectLookupsAsWithoutIndex(ledger, context, "undone");
    context->performAndWait([&] { context->redo(); });
    expectLookupsAsWithoutIndex(ledger, context, "redone");
    // Rollback drops the ledger's unsaved items as well, not just this test's changes. The held
    // references still serve as arguments, now for objects that are no longer pending.
    context->performAndWait([&] { context->rollback(); });
    expectLookupsAsWithoutIndex(ledger, context, "rolled back");
}

TEST(ChangedValueLookup, FollowsMergesAndAChildsSave)
{
    LookupLedger ledger;
    const ContextRef& context = ledger.stack.context;
    // With this on, a save made by another root context reaches this one as a merge, with no call
    // from the test.
    context->setAutomaticallyMergesChangesFromParent(true);
    expectLookupsAsWithoutIndex(ledger, context, "indexed");
    // Changed here on a key the merge leaves alone, moved to Bank by another context's save.
    context->performAndWait([&] { EXPECT_TRUE(ledger.item(7)->setValueForKey(QStringLiteral("m2"), QStringLiteral("pMemo"))); });
    expectLookupsAsWithoutIndex(ledger, context, "changed here"); // filed under its account before the merge
    const ContextRef other = ledger.stack.makeRootContext();
    other->performAndWait([&] {
        // The other context must fetch its own objects for item 7 and the account; the ledger's
        // objects belong to the first context.
        FetchRequest request(QStringLiteral("LineItem"));
        request.setPredicate(*Predicate::predicateWithFormat(QStringLiteral("pSequence == 7")));
        const auto items = other->executeFetchRequest(request);
        FetchRequest accounts(QStringLiteral("Account"));
        accounts.setPredicate(*Predicate::predicateWithFormat(QStringLiteral("pName == 'Savings'")));
        const auto savings = other->executeFetchRequest(accounts);
        // A failed ASSERT inside the lambda leaves only the lambda, not the test; it protects the
        // first() calls just below.
        ASSERT_TRUE(items && items->size() == 1 && savings && savings->size() == 1);
        // Item 7 starts in Cash with memo m1 and has a pending memo of m2 in the first context.
        // After the merge it must answer to Savings and m2 together: the account from the store,
        // the memo from the pending change.
        EXPECT_TRUE(items->first()->setObjectForKey(savings->first(), storetest::kAccount));
        EXPECT_TRUE(other->save());
    });
    // The merge is queued on the context's queue before this block.
    context->performAndWait([&] {});
    expectLookupsAsWithoutIndex(ledger, context, "merged");

    // A child moves one of the parent's unsaved items and saves into the parent.
    const ContextRef child = storetest::childOf(context);
    // Item 103 moves from Bank to Cash, while 108 is in Cash already, so one assignment changes
    // the account and the other gives the same one again.
    child->performAndWait([&] {
        FetchRequest request(QStringLiteral("LineItem"));
        request.setPredicate(*Predicate::predicateWithFormat(QStringLiteral("pSequence IN {103, 108}")));
        FetchRequest accounts(QStringLiteral("Account"));
        accounts.setPredicate(*Predicate::predicateWithFormat(QStringLiteral("pName == 'Cash'")));
        const auto items = child->executeFetchRequest(request);
        const auto cash = child->executeFetchRequest(accounts);
        ASSERT_TRUE(items && items->size() == 2 && cash && cash->size() == 1);
        for (const ManagedObjectRef& item : *items)
            EXPECT_TRUE(item->setObjectForKey(cash->first(), storetest::kAccount));
        // A child saves into its parent, so the items stay unsaved there and the parent's index
        // has to take up the new account.
        EXPECT_TRUE(child->save());
    });
    expectLookupsAsWithoutIndex(ledger, context, "after the child's save");
}

// A fetch of an entity with few changed objects among many of others walks only its own, and
// still lists them as the change lists hold them: updated ones in the order they changed, then
// inserted ones in the order they came.
TEST(ChangedValueLookup, FewChangedObjectsOfAnEntityAmongManyComeInTheChangeListsOrder)
{
    // The ledger supplies the many others: 90 changed line items and a transaction, against a
    // handful of changed accounts and a category.
    LookupLedger ledger;
    const ContextRef& context = ledger.stack.context;
    context->performAndWait([&] {
        // The unsaved items made Bank, Savings and Cash updated, in that order (their item sets).
        EXPECT_TRUE(ledger.account(QStringLiteral("Cash"))->setValueForKey(QStringLiteral("Nx"), storetest::kName));
        // Cash was renamed first and Savings second, yet Savings must be listed first: a further
        // change to an object already in the updated list does not move it.
        EXPECT_TRUE(ledger.account(QStringLiteral("Savings"))->setValueForKey(QStringLiteral("N3"), storetest::kName));
        // The old Bank is deleted and a new account of that name is inserted last. A result with
        // "Bank" at the end therefore shows the new one; the deleted one would have stood first.
        context->deleteObject(ledger.account(QStringLiteral("Bank")));
        storetest::insert(context, QStringLiteral("PrimaryAccount"), {{storetest::kName, QStringLiteral("N1")}});
        storetest::insert(context, QStringLiteral("Category"), {{storetest::kName, QStringLiteral("N2")}});
        storetest::insert(context, QStringLiteral("PrimaryAccount"), {{storetest::kName, QStringLiteral("Bank")}});
    });
    // Returns the names in fetch order. An empty sort list leaves the order to the change lists,
    // which is what the first three expectations examine.
    const auto names = [&](const QString& entity, bool subentities, const QList<SortDescriptor>& sort) {
        FetchRequest request(entity);
        request.setIncludesSubentities(subentities);
        // The two conditions are joined by OR, so this is not the plain equality a value index
        // answers; it picks out the renamed and inserted objects together with Bank.
        request.setPredicate(*Predicate::predicateWithFormat(QStringLiteral("pName BEGINSWITH 'N' OR pName == 'Bank'")));
        request.setSortDescriptors(sort);
        QStringList found;
        context->performAndWait([&] {
            const auto objects = context->executeFetchRequest(request);
            EXPECT_TRUE(objects);
            found = storetest::valuesOf(objects.value_or(QList<ManagedObjectRef>()), storetest::kName);
        });
        return found;
    };
    // Savings (N3) and Cash (Nx) come first as updated objects, then N1, N2 and Bank in the order
    // of insertion. N2 is a Category and is included because subentities are asked for.
    EXPECT_EQ(names(QStringLiteral("Account"), true, {}), (QStringList{"N3", "Nx", "N1", "N2", "Bank"}));
    // Without subentities N2 drops out, and the rest keep their relative order.
    EXPECT_EQ(names(QStringLiteral("PrimaryAccount"), false, {}), (QStringList{"N3", "Nx", "N1", "Bank"}));
    EXPECT_EQ(names(QStringLiteral("Category"), false, {}), QStringList{"N2"});
    // An explicit sort must override the order of the change lists: descending by name, Nx comes
    // before N3 because 'x' sorts after '3'.
    EXPECT_EQ(names(QStringLiteral("Account"), true, {SortDescriptor(storetest::kName, false)}),
              (QStringList{"Nx", "N3", "N2", "N1", "Bank"}));
}

// Values filed under one key are exactly the values predicate equality takes as equal.
TEST(ChangedValueLookup, KeysTellEqualValuesAsPredicatesDo)
{
    StoreStack stack;
    const auto account = storetest::insert(stack.context, QStringLiteral("PrimaryAccount"), {{storetest::kName, QStringLiteral("A")}});
    // Used twice below, as a Date counted from Date's reference point and as a QDateTime, so one
    // instant is present in two types.
    const QDateTime moment = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    // The values lie close together on purpose. 9007199254740993 has no exact double and would
    // round to 9007199254740992, which is listed as an integer and as a double. 1.5 is the same
    // number in float and double, while 0.1 is not. 9223372036854775808.0 is one more than the
    // largest qint64.
    const QList<QVariant> values{QVariant(),
                                 QVariant(0),
                                 QVariant(qlonglong(0)),
                                 QVariant(-0.0),
                                 QVariant(0.0),
                                 QVariant(false),
                                 QVariant(true),
                                 QVariant(1),
                                 QVariant(1u),
                                 QVariant(qulonglong(1)),
                                 QVariant(1.0f),
                                 QVariant(1.5),
                                 QVariant(1.5f),
                                 QVariant(0.1),
                                 QVariant(0.1f),
                                 QVariant(qlonglong(9007199254740993LL)),
                                 QVariant(9007199254740992.0),
                                 QVariant(qlonglong(9007199254740992LL)),
                                 QVariant(std::numeric_limits<double>::infinity()),
                                 QVariant(9223372036854775808.0),
                                 QVariant(qlonglong(std::numeric_limits<qint64>::max())),
                                 QVariant(QStringLiteral("1")),
                                 QVariant(QString()),
                                 QVariant(QStringLiteral("")),
                                 QVariant(QStringLiteral("a")),
                                 QVariant(QStringLiteral("A")),
                                 QVariant::fromValue(Date(moment.toSecsSinceEpoch() - Date::ReferenceDateSince1970)),
                                 QVariant(moment),
                                 QVariant::fromValue(Date(0.0)),
                                 QVariant::fromValue(Date(-0.0)),
                                 QVariant::fromValue(account->objectID()),
                                 variantFromObject(account)};
    // Tries all ordered pairs of the 32 values, 1024 in total, each value with itself included, so
    // an outcome that depended on the order of the operands would show up.
    stack.context->performAndWait([&] {
        for (const QVariant& a : values)
            for (const QVariant& b : values) {
                const auto keyA = changedValueKey(a);
                const auto keyB = changedValueKey(b);
                // A value without a key is never filed, so there is no equality between keys to
                // check for it.
                if (!keyA || !keyB)
                    continue;
                // Both directions matter: different keys for equal values would make a lookup miss
                // objects, and one key for unequal values would break the rule that a key stands
                // for a single value.
                EXPECT_EQ(*keyA == *keyB, valuesEqual(a, b, 0))
                    << a.typeName() << " " << a.toString().toStdString() << " / " << b.typeName() << " " << b.toString().toStdString();
                if (*keyA == *keyB) {
                    // Hash containers look only among entries with the same hash, so equal keys
                    // with different hashes would not find each other.
                    EXPECT_EQ(qHash(*keyA), qHash(*keyB));
                }
            }
    });
    // Values equal to nothing or compared through their own order have no key.
    EXPECT_FALSE(changedValueKey(QVariant(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_FALSE(changedValueKey(QVariant(QVariantList{1, 2})));
    // The largest qulonglong, 18446744073709551615, is beyond the signed 64-bit range and is
    // expected to get no key; the smaller unsigned 1 is among the values compared above.
    EXPECT_FALSE(changedValueKey(QVariant(std::numeric_limits<qulonglong>::max())));
}

} // namespace
