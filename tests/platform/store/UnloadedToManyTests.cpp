// Members joining and leaving a to-many set that is not loaded: the set is not read for it, and
// the set read afterwards (or saved, or handed to a parent) is the one the same edits give on the
// set loaded first.

#include "StoreTestSupport.h"
#include "support/CallError.h"

#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "platform/store/StoreConstants.h"

#include <gtest/gtest.h>

using namespace orv;
using storetest::StoreStack;

namespace {

using UnloadedContextRef = std::shared_ptr<ManagedObjectContext>;

// The line item's side of the relationship. The other side, on the transaction, is the set under
// storetest::kLineItems; the tag has a set under the same key.
const QString kUnloadedTransaction = QStringLiteral("pTransaction");
const QString kUnloadedMemo = QStringLiteral("pMemo");
const QString kUnloadedNote = QStringLiteral("pNote");
const QString kUnloadedTags = QStringLiteral("pTags");
const QString kUnloadedCurrency = QStringLiteral("pCurrency");
const QString kUnloadedAccounts = QStringLiteral("pAccounts");
// Every read of a transaction's line items by their foreign key (one owner or several).
const QString kUnloadedMembersRead = QStringLiteral("WHERE \"pTransaction\"");

// A base class or a local declared before the stack, so that tracing is switched on before the
// stack opens its connections.
struct UnloadedTracedConnections {
    UnloadedTracedConnections() { storetest::traceNewConnections(); }
};

// The saved ledger each run starts from: transaction "T" with line items L0, L1 and L2,
// transaction "U" with M0, line items F0 and F1 in no transaction; tag "G" on L0 and F0.
struct UnloadedLedger : UnloadedTracedConnections {
    // Everything is inserted in one block and saved. The base class has run by now and `stack` is
    // built, so the connections used here are already traced.
    UnloadedLedger()
    {
        const auto& context = stack.context;
        context->performAndWait([&] {
            const auto transaction = [&](const QString& note) {
                const auto made = context->insertNewObject(QStringLiteral("Transaction"));
                made->setValueForKey(note, kUnloadedNote);
                return made;
            };
            const auto t = transaction(QStringLiteral("T"));
            const auto u = transaction(QStringLiteral("U"));
            const auto tag = context->insertNewObject(QStringLiteral("Tag"));
            tag->setValueForKey(QStringLiteral("G"), storetest::kName);
            // A null owner leaves the line item outside any transaction, as F0 and F1 are.
            const auto item = [&](const QString& memo, const ManagedObjectRef& owner, bool tagged) {
                const auto made = context->insertNewObject(QStringLiteral("LineItem"));
                made->setValueForKey(memo, kUnloadedMemo);
                if (owner) {
                    EXPECT_TRUE(made->setObjectForKey(owner, kUnloadedTransaction, orvtest::callError())) << orvtest::callErrorText();
                }
                if (tagged) {
                    EXPECT_TRUE(made->addObjectForKey(tag, kUnloadedTags, orvtest::callError())) << orvtest::callErrorText();
                }
            };
            item(QStringLiteral("L0"), t, true);
            item(QStringLiteral("L1"), t, false);
            item(QStringLiteral("L2"), t, false);
            item(QStringLiteral("M0"), u, false);
            item(QStringLiteral("F0"), nullptr, true);
            item(QStringLiteral("F1"), nullptr, false);
        });
        EXPECT_TRUE(context->save(orvtest::callError())) << orvtest::callErrorText();
    }
    StoreStack stack;
};

// One run of a case: a fresh ledger, a context of its own holding every object by name, with
// the transactions' and the tag's sets loaded first or not.
struct UnloadedRun {
    // `loadFirst` is set before the body runs because name() reads it. The observers are added
    // after name(), so loading the objects leaves no notices. They capture `this`, so a run has to
    // stay where it was constructed.
    explicit UnloadedRun(bool loadFirst) : loadFirst(loadFirst)
    {
        // A new context, since the ledger's own one inserted these objects and may hold their sets
        // in memory already.
        context = ledger.stack.makeRootContext();
        // Created but not attached. The cases that undo attach it themselves, so the others run
        // without recording.
        undo = std::make_shared<UndoManager>(&center);
        name(context, objects);
        // What the context's notices name from here on.
        for (const QString& notice : {NSManagedObjectContextObjectsDidChangeNotification, NSManagedObjectContextDidSaveNotification})
            context->addObserver(notice, [this](const ContextNotification& n) {
                const auto names = [](const QList<ManagedObjectRef>& list) {
                    QStringList named;
                    for (const auto& object : list)
                        named.append(nameOf(*object));
                    // Sorted, so that the notices of two runs can be compared as text even if
                    // their objects come in a different order.
                    named.sort();
                    return named.join(QLatin1Char(' '));
                };
                notices.append(QStringLiteral("%1: inserted {%2} updated {%3} deleted {%4} refreshed {%5}")
                                   .arg(n.name, names(n.inserted), names(n.updated), names(n.deleted), names(n.refreshed)));
            });
    }

    // Any entity other than LineItem and Transaction is read by storetest::kName, which fits Tag,
    // the one other kind these ledgers hold.
    static QString nameOf(const ManagedObject& object)
    {
        const QString& entity = object.entity()->name();
        const QString key = entity == QLatin1String("LineItem") ? kUnloadedMemo
            : entity == QLatin1String("Transaction")            ? kUnloadedNote
                                                                : storetest::kName;
        return object.primitiveValueForKey(key).toString();
    }

    // The objects of `in` by their names (memo, note or tag name), the sets loaded when asked.
    void name(const UnloadedContextRef& in, QHash<QString, ManagedObjectRef>& named) const
    {
        // Also used for a child or a second context, which then gets its sets loaded or left alone
        // just like the run's own. The hash keeps references to the objects, so they stay
        // available to the edits by name.
        in->performAndWait([&] {
            for (const auto& object : storetest::fetchAll(in, QStringLiteral("LineItem")))
                named.insert(object->valueForKey(kUnloadedMemo).toString(), object);
            for (const auto& object : storetest::fetchAll(in, QStringLiteral("Transaction")))
                named.insert(object->valueForKey(kUnloadedNote).toString(), object);
            for (const auto& object : storetest::fetchAll(in, QStringLiteral("Tag")))
                named.insert(object->valueForKey(storetest::kName).toString(), object);
            // Asking for the set is what loads it. T, U and G have three, one and two saved
            // members, so an empty answer would mean that nothing was loaded.
            if (loadFirst) {
                for (const QString& owner : {QStringLiteral("T"), QStringLiteral("U"), QStringLiteral("G")}) {
                    EXPECT_FALSE(named.value(owner)->objectsForKey(storetest::kLineItems).isEmpty());
                }
            }
        });
    }

    // An unknown name gives a null reference and adds no entry.
    ManagedObjectRef operator[](const QString& name) const { return objects.value(name); }
    void in(const std::function<void()>& block) const { context->performAndWait(block); }
    // Does not enter the context's queue, so cases call it from inside a block. The new item
    // belongs to no transaction until unloadedSet() gives it one.
    ManagedObjectRef insertItem(const QString& memo) const
    {
        const auto item = context->insertNewObject(QStringLiteral("LineItem"));
        item->setValueForKey(memo, kUnloadedMemo);
        return item;
    }

    bool loadFirst;
    UnloadedLedger ledger;
    UnloadedContextRef context;
    NotificationCenter center;
    std::shared_ptr<UndoManager> undo;
    QHash<QString, ManagedObjectRef> objects;
    QStringList notices;
};

// Edits from the line item's side, which leaves the owner's set to be adjusted through the
// inverse. A null owner takes the item out of its transaction. Both objects must belong to the
// same context, and the call has to be made inside a block of it.
void unloadedSet(const ManagedObjectRef& object, const ManagedObjectRef& owner)
{
    EXPECT_TRUE(object->setObjectForKey(owner, kUnloadedTransaction, orvtest::callError())) << orvtest::callErrorText();
}

// What a case reads: the members of T, U and G by name and the line items left, sorted.
struct UnloadedReading {
    // Lists of names instead of objects, so that readings from different contexts, ledgers and
    // coordinators can be compared with one another.
    QStringList t, u, g, items;
    QStringList crowded; // the line items whose transaction has four or more, as a fetch selects them
    bool operator==(const UnloadedReading&) const = default;
};

// GoogleTest finds this function by its name and argument type and uses it to print a reading when
// a comparison fails.
void PrintTo(const UnloadedReading& reading, std::ostream* out)
{
    *out << "T {" << reading.t.join(QLatin1Char(' ')).toStdString() << "} U {" << reading.u.join(QLatin1Char(' ')).toStdString() << "} G {"
         << reading.g.join(QLatin1Char(' ')).toStdString() << "} items {" << reading.items.join(QLatin1Char(' ')).toStdString()
         << "} crowded {" << reading.crowded.join(QLatin1Char(' ')).toStdString() << "}";
}

// Reading has side effects: it loads the sets. A run's edits, and its save where the unread state
// matters, therefore have to come first.
UnloadedReading unloadedReadingIn(const UnloadedContextRef& context)
{
    UnloadedReading reading;
    context->performAndWait([&] {
        const auto memos = [](const QList<ManagedObjectRef>& objects) {
            QStringList names;
            for (const auto& object : objects)
                names.append(object->valueForKey(kUnloadedMemo).toString());
            names.sort();
            return names;
        };
        // Finds the owner by name and reads its set. An owner that no longer exists gives
        // "(gone)", which keeps a deleted transaction apart from one with an empty set.
        const auto members = [&](const QString& entity, const QString& key, const QString& name) {
            for (const auto& owner : storetest::fetchAll(context, entity))
                if (owner->valueForKey(key).toString() == name)
                    return memos(owner->objectsForKey(storetest::kLineItems));
            return QStringList{QStringLiteral("(gone)")};
        };
        // Before the sets are read: the fetch alone must see that T's set changed.
        FetchRequest crowded(QStringLiteral("LineItem"));
        // T is saved with three members, so one that joins tips the count. After N joins, the
        // fetch has to select L0, L1, L2 and N; judged by the saved rows alone it would select
        // nothing.
        crowded.setPredicate(Predicate::predicateWithFormat(QStringLiteral("pTransaction.pLineItems.@count >= 4")));
        const auto found = context->executeFetchRequest(crowded, orvtest::callError());
        EXPECT_TRUE(found) << orvtest::callErrorText();
        // A failed fetch is reported above and counts as an empty list here, so the rest of the
        // reading still takes place.
        reading.crowded = memos(found.value_or(QList<ManagedObjectRef>()));
        reading.t = members(QStringLiteral("Transaction"), kUnloadedNote, QStringLiteral("T"));
        reading.u = members(QStringLiteral("Transaction"), kUnloadedNote, QStringLiteral("U"));
        reading.g = members(QStringLiteral("Tag"), storetest::kName, QStringLiteral("G"));
        reading.items = memos(storetest::fetchAll(context, QStringLiteral("LineItem")));
    });
    return reading;
}

// The same ledger read through a coordinator of its own, as a document opened again.
UnloadedReading unloadedReadingReopened(const UnloadedRun& run)
{
    // A coordinator of its own shares nothing with the run's context, so this shows what was saved
    // and nothing that is still pending.
    return unloadedReadingIn(run.ledger.stack.makeRootContext(run.ledger.stack.openCoordinator()));
}

// One entry of the table: a name that becomes part of the test's name, and edits that are run on a
// loaded and on an unloaded ledger.
struct UnloadedCase {
    const char* name;
    std::function<void(UnloadedRun&)> edits;
    bool readsMembers = false; // the edits have to read T's members (a cascade of T)
};

// Prints the case by its name in GoogleTest's messages.
void PrintTo(const UnloadedCase& c, std::ostream* out)
{
    *out << c.name;
}

// Each case edits the sets in one particular way and states no expected result: the run with
// loaded sets supplies it. The edits run under the statement trace, so unless `readsMembers` is
// set they must not cause T's or U's members to be read.
const UnloadedCase kUnloadedCases[] = {
    {"NewObjectJoins", [](UnloadedRun& r) { r.in([&] { unloadedSet(r.insertItem(QStringLiteral("N")), r["T"]); }); }},
    {"SavedObjectJoins", [](UnloadedRun& r) { r.in([&] { unloadedSet(r["F0"], r["T"]); }); }},
    {"MemberOfAnotherMovesOver", [](UnloadedRun& r) { r.in([&] { unloadedSet(r["M0"], r["T"]); }); }},
    {"SavedMemberLeaves", [](UnloadedRun& r) { r.in([&] { unloadedSet(r["L0"], nullptr); }); }},
    {"SavedMemberMovesAway", [](UnloadedRun& r) { r.in([&] { unloadedSet(r["L1"], r["U"]); }); }},
    {"JoinsThenLeaves",
     [](UnloadedRun& r) {
         // Joins that are withdrawn before anything is read. F0 ends where it began, and N passes
         // through T into U, so T keeps its three saved members and U has M0 and N.
         r.in([&] {
             unloadedSet(r["F0"], r["T"]);
             unloadedSet(r["F0"], nullptr);
             const auto n = r.insertItem(QStringLiteral("N"));
             unloadedSet(n, r["T"]);
             unloadedSet(n, r["U"]);
         });
     }},
    {"LeavesThenComesBack",
     [](UnloadedRun& r) {
         // The leaving and the return cancel out. L0 must be in T once: neither missing nor
         // counted both as a saved and as a joined member.
         r.in([&] {
             unloadedSet(r["L0"], nullptr);
             unloadedSet(r["L0"], r["T"]);
         });
     }},
    {"MembersDeleted",
     [](UnloadedRun& r) {
         // L2 is a saved member and F0 one that has just joined. Deletion has to take both out of
         // T, which leaves L0 and L1.
         r.in([&] {
             r.context->deleteObject(r["L2"]);
             unloadedSet(r["F0"], r["T"]);
             r.context->deleteObject(r["F0"]);
         });
     }},
    {"ThroughTheOwnersSide",
     [](UnloadedRun& r) {
         // The same kind of edits, started from the transaction. Adding M0 to T must also take it
         // out of U through the inverse, leaving T with F1, L1, L2 and M0 and U with nothing.
         r.in([&] {
             EXPECT_TRUE(r["T"]->addObjectForKey(r["F1"], storetest::kLineItems, orvtest::callError())) << orvtest::callErrorText();
             EXPECT_TRUE(r["T"]->addObjectForKey(r["M0"], storetest::kLineItems, orvtest::callError())) << orvtest::callErrorText();
             EXPECT_TRUE(r["T"]->removeObjectForKey(r["L0"], storetest::kLineItems, orvtest::callError())) << orvtest::callErrorText();
         });
     }},
    {"OwnerDeletedCascadesToEveryMember",
     [](UnloadedRun& r) {
         // The cascade has to follow the edited set and not the saved one: F0 goes with T though
         // its row names no transaction, and L0 stays though its row still names T. Besides L0,
         // the items left are M0 and F1.
         r.in([&] {
             unloadedSet(r["F0"], r["T"]);
             unloadedSet(r["L0"], nullptr);
             r.context->deleteObject(r["T"]);
         });
     },
     true},
    {"Undone",
     [](UnloadedRun& r) {
         // Attached before the edits, so both blocks are recorded as steps.
         r.context->setUndoManager(r.undo);
         r.in([&] {
             unloadedSet(r["F0"], r["T"]);
             unloadedSet(r["L0"], r["U"]);
             unloadedSet(r.insertItem(QStringLiteral("N")), r["T"]);
         });
         // A second step, and the one that the single undo takes back. L1 returns while the first
         // step stays, so T has F0, L1, L2 and N and U has L0 and M0.
         r.in([&] { unloadedSet(r["L1"], nullptr); });
         r.context->undo();
     }},
    {"UndoneAndRedone",
     [](UnloadedRun& r) {
         // Goes back and forward over one step that mixes a join, a move, an insert and a
         // deletion. After the redo T must have F0, L1 and N, with L0 in U and L2 deleted.
         r.context->setUndoManager(r.undo);
         r.in([&] {
             unloadedSet(r["F0"], r["T"]);
             unloadedSet(r["L0"], r["U"]);
             unloadedSet(r.insertItem(QStringLiteral("N")), r["T"]);
             r.context->deleteObject(r["L2"]);
         });
         r.context->undo();
         r.context->redo();
     }},
    {"RolledBack",
     [](UnloadedRun& r) {
         // The rollback runs inside the same block, before the edits have been announced at a
         // block's end. T has to read L0, L1 and L2 again, N must be gone, and F0 is free once
         // more.
         r.in([&] {
             unloadedSet(r["F0"], r["T"]);
             unloadedSet(r["L0"], r["U"]);
             unloadedSet(r.insertItem(QStringLiteral("N")), r["T"]);
             r.context->rollback();
         });
     }},
    {"SavedFromAChild",
     [](UnloadedRun& r) {
         // The edits are made in a child and reach the run's context through the child's save, so
         // the parent takes members into and out of sets that it may not have loaded.
         const auto child = storetest::childOf(r.context);
         QHash<QString, ManagedObjectRef> named;
         // The child needs its own objects, and name() loads their sets or leaves them alone just
         // as for the run itself.
         r.name(child, named);
         child->performAndWait([&] {
             unloadedSet(named["F0"], named["T"]);
             unloadedSet(named["L0"], nullptr);
             unloadedSet(named["M0"], named["T"]);
             const auto n = child->insertNewObject(QStringLiteral("LineItem"));
             n->setValueForKey(QStringLiteral("N"), kUnloadedMemo);
             unloadedSet(n, named["T"]);
         });
         EXPECT_TRUE(child->save(orvtest::callError())) << orvtest::callErrorText();
     }},
    {"AnotherContextsSaveMerged",
     [](UnloadedRun& r) {
         // These edits stay unsaved while another context saves, so the merge has to keep them and
         // bring in the other's changes as well.
         r.in([&] {
             unloadedSet(r["F0"], r["T"]);
             unloadedSet(r["L1"], nullptr);
         });
         const auto other = r.ledger.stack.makeRootContext();
         QHash<QString, ManagedObjectRef> named;
         r.name(other, named);
         ContextNotification saved;
         // Keeps the notice, because the merge is asked for after save() has returned.
         other->addObserver(NSManagedObjectContextDidSaveNotification, [&](const ContextNotification& n) { saved = n; });
         other->performAndWait([&] {
             named["L2"]->setValueForKey(QStringLiteral("L2 renamed"), kUnloadedMemo);
             // The note is given the value it already has, so T is touched by the other context
             // and can still be found by its name in the reading.
             named["T"]->setValueForKey(QStringLiteral("T"), kUnloadedNote);
             const auto o = other->insertNewObject(QStringLiteral("LineItem"));
             o->setValueForKey(QStringLiteral("O"), kUnloadedMemo);
             unloadedSet(o, named["U"]);
         });
         EXPECT_TRUE(other->save(orvtest::callError())) << orvtest::callErrorText();
         r.context->mergeChangesFromContextDidSave(saved);
     }},
    {"MembersDeletedByAnotherContext",
     [](UnloadedRun& r) {
         // F0 has joined T here without a save, while the other context deletes its row. L2 is a
         // saved member that this context has not touched. The merge meets a pending member and a
         // plain one in the same set.
         r.in([&] {
             unloadedSet(r["F0"], r["T"]);
             unloadedSet(r["L1"], nullptr);
         });
         const auto other = r.ledger.stack.makeRootContext();
         QHash<QString, ManagedObjectRef> named;
         r.name(other, named);
         ContextNotification saved;
         other->addObserver(NSManagedObjectContextDidSaveNotification, [&](const ContextNotification& n) { saved = n; });
         other->performAndWait([&] {
             other->deleteObject(named["F0"]);
             other->deleteObject(named["L2"]);
         });
         EXPECT_TRUE(other->save(orvtest::callError())) << orvtest::callErrorText();
         r.context->mergeChangesFromContextDidSave(saved);
     }},
    {"BatchDeletedMember",
     [](UnloadedRun& r) {
         r.in([&] {
             unloadedSet(r["F0"], r["T"]);
             // F0 and F1 both join without a save, and one of them is about to be deleted behind
             // the context's edits.
             unloadedSet(r["F1"], r["T"]);
         });
         FetchRequest doomed(QStringLiteral("LineItem"));
         // Picks one pending member, F1, and one saved member, L1. Both rows exist, so exactly two
         // deletions are expected.
         doomed.setPredicate(Predicate::predicateWithFormat(QStringLiteral("pMemo == 'F1' OR pMemo == 'L1'")));
         const auto deleted = r.context->executeBatchDelete(doomed, orvtest::callError());
         EXPECT_TRUE(deleted && deleted->size() == 2) << orvtest::callErrorText();
     }},
    {"TagsOfLineItemsInJoinRows",
     [](UnloadedRun& r) {
         // Tags are kept in join rows instead of a foreign key on the line item. G gains F1 and
         // loses L0 from the line item's side, which leaves it with F0 and F1.
         r.in([&] {
             EXPECT_TRUE(r["F1"]->addObjectForKey(r["G"], kUnloadedTags, orvtest::callError())) << orvtest::callErrorText();
             EXPECT_TRUE(r["L0"]->removeObjectForKey(r["G"], kUnloadedTags, orvtest::callError())) << orvtest::callErrorText();
             unloadedSet(r["F1"], r["T"]);
         });
     }},
    {"EditedAgainAfterASave",
     [](UnloadedRun& r) {
         // The save turns F0 from a pending member into a saved one. The edits after it must start
         // from that state: a join left over from before would put F0 back into T after it has
         // moved to U.
         r.in([&] { unloadedSet(r["F0"], r["T"]); });
         EXPECT_TRUE(r.context->save(orvtest::callError())) << orvtest::callErrorText();
         r.in([&] {
             unloadedSet(r["L0"], nullptr);
             unloadedSet(r["F0"], r["U"]);
         });
     }},
};

// Holds no state of its own; each test builds its ledgers from the parameter.
class UnloadedToManyEdits : public ::testing::TestWithParam<UnloadedCase> {};

// Runs the case's edits on a fresh run and answers the members' reads they made.
QStringList unloadedEditsOf(UnloadedRun& run)
{
    // GetParam() is static, so a free function can call it, but only while one of the
    // parameterized tests is running. The edits run inside the trace, and the statements that
    // match the members' pattern are returned.
    return storetest::statementsRun(kUnloadedMembersRead, [&] { UnloadedToManyEdits::GetParam().edits(run); });
}

} // namespace

// Runs the same edits on two separate ledgers, one with the sets loaded first and one without, and
// takes the loaded one as the truth for the sets, the fetch and the notices.
TEST_P(UnloadedToManyEdits, ReadAsOnTheLoadedSet)
{
    UnloadedRun loaded(true);
    unloadedEditsOf(loaded);
    // Taken before the save further down, which lets the reopened ledger be compared with the same
    // expectation.
    const UnloadedReading expected = unloadedReadingIn(loaded.context);

    UnloadedRun unloaded(false);
    const QStringList reads = unloadedEditsOf(unloaded);
    // Deleting T has to find its members in order to cascade, so that case may read them.
    if (!GetParam().readsMembers) {
        EXPECT_TRUE(reads.isEmpty()) << reads.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(unloadedReadingIn(unloaded.context), expected);
    // Without this, two runs that announced nothing at all would pass the comparison below.
    EXPECT_FALSE(loaded.notices.isEmpty());
    EXPECT_EQ(unloaded.notices, loaded.notices);

    // Saved, the loaded run is what the document holds when opened again.
    EXPECT_TRUE(loaded.context->save(orvtest::callError())) << orvtest::callErrorText();
    EXPECT_EQ(unloadedReadingReopened(loaded), expected);
}

// The companion of the test above: here the save comes before any reading, so the joins and leaves
// have to reach the rows without the set ever having been put together in memory.
TEST_P(UnloadedToManyEdits, SavedUnreadAsOnTheLoadedSet)
{
    UnloadedRun loaded(true);
    unloadedEditsOf(loaded);
    const UnloadedReading expected = unloadedReadingIn(loaded.context);

    // Saved before anything reads the sets: the edits still unapplied go with the save.
    UnloadedRun unloaded(false);
    unloadedEditsOf(unloaded);
    EXPECT_TRUE(unloaded.context->save(orvtest::callError())) << orvtest::callErrorText();
    // The store is read first, through its own coordinator, and then the context that saved. A
    // context that applied its pending edits a second time after the save would differ in the
    // second comparison.
    EXPECT_EQ(unloadedReadingReopened(unloaded), expected);
    EXPECT_EQ(unloadedReadingIn(unloaded.context), expected);
}

// The case names become the names of the tests, so they must be unique and consist of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, UnloadedToManyEdits, ::testing::ValuesIn(kUnloadedCases),
                         [](const ::testing::TestParamInfo<UnloadedCase>& info) { return std::string(info.param.name); });

// A deny rule sees the members that joined the set while it was not loaded, and not those that
// left it.
TEST(UnloadedToMany, DenyRuleSeesPendingMembers)
{
    // The first two fields choose the edits, the third is the expected result of saving the
    // currency's deletion.
    struct Row {
        bool newAccountJoins;
        bool savedAccountLeaves;
        bool deletionSaves;
    };
    // In the first row Bank joins and Cash leaves, so Bank alone blocks the deletion although no
    // saved row refers to the currency. In the second Cash leaves and the set is empty, so the
    // deletion saves even though Cash's row still names the currency. In the third nothing changes
    // and Cash blocks it.
    for (const Row row : {Row{true, true, false}, Row{false, true, true}, Row{false, false, false}}) {
        UnloadedTracedConnections traced;
        StoreStack stack;
        stack.context->performAndWait([&] {
            const auto currency = stack.context->insertNewObject(QStringLiteral("Currency"));
            currency->setValueForKey(QStringLiteral("EUR"), QStringLiteral("pCode"));
            const auto account = stack.context->insertNewObject(QStringLiteral("PrimaryAccount"));
            account->setValueForKey(QStringLiteral("Cash"), storetest::kName);
            EXPECT_TRUE(account->setObjectForKey(currency, kUnloadedCurrency, orvtest::callError())) << orvtest::callErrorText();
        });
        ASSERT_TRUE(stack.context->save(orvtest::callError())) << orvtest::callErrorText();
        // A new context, in which the currency is loaded but its set of accounts has not been
        // asked for.
        const auto context = stack.makeRootContext();
        // value(0) gives a null reference when nothing was found; the assertion below stops the
        // test before it is used.
        const auto currency = storetest::fetchAll(context, QStringLiteral("Currency")).value(0);
        const auto account = storetest::fetchAll(context, QStringLiteral("Account")).value(0);
        ASSERT_TRUE(currency && account);
        // Covers the edits alone. The deletion follows outside the trace, since checking the deny
        // rule may well need the members.
        const QStringList reads = storetest::statementsRun(QStringLiteral("WHERE \"pCurrency\""), [&] {
            context->performAndWait([&] {
                if (row.newAccountJoins) {
                    const auto joining = context->insertNewObject(QStringLiteral("PrimaryAccount"));
                    joining->setValueForKey(QStringLiteral("Bank"), storetest::kName);
                    EXPECT_TRUE(joining->setObjectForKey(currency, kUnloadedCurrency, orvtest::callError())) << orvtest::callErrorText();
                }
                if (row.savedAccountLeaves) {
                    EXPECT_TRUE(account->setObjectForKey(nullptr, kUnloadedCurrency, orvtest::callError())) << orvtest::callErrorText();
                }
            });
        });
        EXPECT_TRUE(reads.isEmpty()) << reads.join(QLatin1Char('\n')).toStdString();
        // Deleting is accepted here in all three rows; it is the save below that applies the rule
        // and refuses with a validation error.
        context->performAndWait([&] { context->deleteObject(currency); });
        Error error;
        EXPECT_EQ(context->save(&error), row.deletionSaves) << row.newAccountJoins << row.savedAccountLeaves;
        if (!row.deletionSaves) {
            EXPECT_EQ(error.code(), NSValidationRelationshipDeniedDeleteError);
        }
    }
}

// A line item joining (and one leaving) an account of 5,000 saved line items reads none of them;
// the set read afterwards has them all with the change.
TEST(UnloadedToMany, JoiningALargeSetReadsNoMembers)
{
    // Also the sequence number of the item that joins later: the saved ones run from 0 to 4999, so
    // 5000 is free.
    constexpr int members = 5000;
    UnloadedTracedConnections traced;
    StoreStack stack;
    stack.context->performAndWait([&] {
        const auto account = stack.context->insertNewObject(QStringLiteral("PrimaryAccount"));
        account->setValueForKey(QStringLiteral("Cash"), storetest::kName);
        for (int i = 0; i < members; ++i) {
            const auto item = stack.context->insertNewObject(QStringLiteral("LineItem"));
            item->setValueForKey(i, QStringLiteral("pSequence"));
            EXPECT_TRUE(item->setObjectForKey(account, storetest::kAccount, orvtest::callError()));
        }
    });
    ASSERT_TRUE(stack.context->save(orvtest::callError())) << orvtest::callErrorText();

    // The context that inserted the items could hold the set in memory already, so the measuring
    // is done in a new one.
    const auto context = stack.makeRootContext();
    const auto account = storetest::fetchAll(context, QStringLiteral("Account")).value(0);
    ASSERT_TRUE(account);
    ManagedObjectRef joining;
    ManagedObjectRef leaving;
    const QStringList statements = storetest::statementsRun(QString(), [&] {
        context->performAndWait([&] {
            joining = context->insertNewObject(QStringLiteral("LineItem"));
            joining->setValueForKey(members, QStringLiteral("pSequence"));
            EXPECT_TRUE(joining->setObjectForKey(account, storetest::kAccount, orvtest::callError()));
        });
    });
    // Nothing is read at all: the account is loaded, the new line item has no row.
    EXPECT_TRUE(statements.isEmpty()) << statements.join(QLatin1Char('\n')).toStdString();

    // The item that leaves is fetched by itself and outside the traces, because this fetch has to
    // read a row.
    FetchRequest one(QStringLiteral("LineItem"));
    one.setPredicate(Predicate::predicateWithFormat(QStringLiteral("pSequence == 17")));
    const auto found = context->executeFetchRequest(one, orvtest::callError());
    ASSERT_TRUE(found && found->size() == 1) << orvtest::callErrorText();
    leaving = found->first();
    // Looks for reads by the account's foreign key, which is how the members would be fetched.
    const QStringList reads = storetest::statementsRun(QStringLiteral("WHERE \"pAccount\""), [&] {
        context->performAndWait([&] { EXPECT_TRUE(leaving->setObjectForKey(nullptr, storetest::kAccount, orvtest::callError())); });
    });
    EXPECT_TRUE(reads.isEmpty()) << reads.join(QLatin1Char('\n')).toStdString();

    context->performAndWait([&] {
        const auto set = account->objectsForKey(storetest::kLineItems);
        // One joined and one left, so the size is 5000 as before and proves nothing about the
        // change; the two checks that follow tell which members are in.
        EXPECT_EQ(set.size(), members);
        EXPECT_TRUE(set.contains(joining));
        EXPECT_FALSE(set.contains(leaving));
    });
}

// An owner's changed and committed values name its set with the pending members in and as it
// was read, whichever is asked first and whether the set was loaded before the edits or not.
TEST(UnloadedToMany, ChangedAndCommittedValuesAsOnTheLoadedSet)
{
    // Turns the variant list of objects into sorted memos. An invalid variant gives an empty list,
    // which then fails the comparison instead of crashing. The elements have to be managed
    // objects, as the result of the cast is used directly.
    const auto memosIn = [](const QVariant& list) {
        QStringList names;
        for (const QVariant& element : list.toList())
            names.append(std::dynamic_pointer_cast<ManagedObject>(objectFromVariant(element))->valueForKey(kUnloadedMemo).toString());
        names.sort();
        return names;
    };
    // Four combinations, each on a fresh run, because whichever value is asked first may load the
    // set and so change the conditions for the second.
    for (const bool loadFirst : {true, false}) {
        for (const bool committedFirst : {true, false}) {
            UnloadedRun run(loadFirst);
            run.in([&] {
                unloadedSet(run["F0"], run["T"]);
                unloadedSet(run["L0"], nullptr);
                // Both edits came from the line items' side. T itself was not assigned anything,
                // yet it has to report its set as changed.
                const auto t = run["T"];
                QStringList committed;
                QStringList changed;
                if (committedFirst)
                    committed = memosIn(t->committedValuesForKeys({storetest::kLineItems}).value(storetest::kLineItems));
                changed = memosIn(t->changedValues().value(storetest::kLineItems));
                if (!committedFirst)
                    committed = memosIn(t->committedValuesForKeys({storetest::kLineItems}).value(storetest::kLineItems));
                // F0 has joined and L0 has left, so the changed value holds F0 with the two
                // untouched members.
                EXPECT_EQ(changed, (QStringList{QStringLiteral("F0"), QStringLiteral("L1"), QStringLiteral("L2")}))
                    << loadFirst << committedFirst;
                // The set as saved: L0 is still in it and F0 is not, even when the changed values
                // were worked out first.
                EXPECT_EQ(committed, (QStringList{QStringLiteral("L0"), QStringLiteral("L1"), QStringLiteral("L2")}))
                    << loadFirst << committedFirst;
            });
        }
    }
}
