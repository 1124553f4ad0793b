// Lookups by unique id and limited fetches while a context holds unsaved changes: the context
// judges only the changed objects that can match and keeps the limit below, and the results must
// be exactly what judging every object would give.

#include "StoreTestSupport.h"

#include "platform/UndoManager.h"
#include "platform/store/sqlite/SQLiteConnection.h"

#include <gtest/gtest.h>

using namespace orv;
using storetest::StoreStack;

namespace {

// The child has a private queue, so callers reach it through performAndWait. It starts with no
// changes of its own and takes what it sees from the parent.
std::shared_ptr<ManagedObjectContext> childOf(const std::shared_ptr<ManagedObjectContext>& parent)
{
    auto child = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
    child->setParentContext(parent);
    return child;
}

// Returns the codes in the order of the fetch, so the request's sort order is part of what callers
// compare.
QStringList codes(const std::shared_ptr<ManagedObjectContext>& context, const FetchRequest& request)
{
    QStringList result;
    context->performAndWait([&] {
        Error error;
        const auto objects = context->executeFetchRequest(request, &error);
        // EXPECT_TRUE lets the test go on, hence the check below before the result is
        // dereferenced. A failed fetch is reported and gives an empty list.
        EXPECT_TRUE(objects) << error.debugDescription().toStdString();
        if (objects)
            result = storetest::valuesOf(*objects, QStringLiteral("pCode"));
    });
    return result;
}

// A limit of 0 means no limit. The sort by code gives a limited fetch a definite head: with a
// limit of 1 over EUR and CHF the answer has to be CHF.
FetchRequest byUniqueID(const QString& format, const QVariantList& arguments, int limit = 0)
{
    FetchRequest request(QStringLiteral("Currency"));
    request.setPredicate(Predicate::predicateWithFormat(format, arguments));
    request.setFetchLimit(limit);
    request.setSortDescriptors({SortDescriptor(QStringLiteral("pCode"))});
    return request;
}

// The shared starting point: three saved currencies, and change(), which lays one of several kinds
// of unsaved change over them, each with its own way to mislead a lookup by id.
struct Currencies {
    StoreStack stack;
    // Saved: U1 USD, U2 EUR, U3 GBP.
    Currencies()
    {
        stack.context->performAndWait([&] {
            for (const auto& [id, code] : {std::pair{"U1", "USD"}, {"U2", "EUR"}, {"U3", "GBP"}})
                storetest::insert(
                    stack.context, QStringLiteral("Currency"),
                    {{QStringLiteral("pUniqueID"), QString::fromLatin1(id)}, {QStringLiteral("pCode"), QString::fromLatin1(code)}});
        });
        EXPECT_TRUE(stack.context->save());
    }
    // Goes through the same kind of lookup as the tests and gives null when nothing matches. It
    // does not enter the context's queue itself; change() calls it from inside a block.
    ManagedObjectRef withID(const QString& id)
    {
        const auto found = stack.context->executeFetchRequest(byUniqueID(QStringLiteral("pUniqueID == %@"), {id}));
        return found && !found->isEmpty() ? found->first() : nullptr;
    }
    // Unsaved: U4 CHF inserted; U2 renamed U5; U3 deleted; U6 inserted and deleted again; U7
    // inserted and renamed U8.
    void change()
    {
        // Needs U2 and U3 to be found under their saved ids, since the results are used without a
        // null check. It can run a second time only after the first run has been taken back, as
        // the rollback test does.
        const auto& context = stack.context;
        context->performAndWait([&] {
            storetest::insert(context, QStringLiteral("Currency"),
                              {{QStringLiteral("pUniqueID"), QStringLiteral("U4")}, {QStringLiteral("pCode"), QStringLiteral("CHF")}});
            // The insert above is already pending, so this lookup and the next one run over
            // unsaved changes themselves.
            withID(QStringLiteral("U2"))->setValueForKey(QStringLiteral("U5"), QStringLiteral("pUniqueID"));
            context->deleteObject(withID(QStringLiteral("U3")));
            // Inserted and deleted within one block, this object has no row and must match
            // nothing, although it passed through the context with the id U6.
            context->deleteObject(
                storetest::insert(context, QStringLiteral("Currency"),
                                  {{QStringLiteral("pUniqueID"), QStringLiteral("U6")}, {QStringLiteral("pCode"), QStringLiteral("SEK")}}));
            storetest::insert(context, QStringLiteral("Currency"),
                              {{QStringLiteral("pUniqueID"), QStringLiteral("U7")}, {QStringLiteral("pCode"), QStringLiteral("JPY")}})
                ->setValueForKey(QStringLiteral("U8"), QStringLiteral("pUniqueID"));
        });
    }
};

// `expected` lists codes in ascending order, because the requests sort by code.
struct LookupCase {
    const char* format;
    QVariantList arguments;
    QStringList expected;
};

// Runs each case twice, without a limit and with a limit of 1. The limited answer must be the head
// of the full one, so a case expecting CHF, EUR, JPY and USD gives CHF alone; where nothing is
// expected, mid(0, 1) is empty as well.
void expectLookups(const std::shared_ptr<ManagedObjectContext>& context, const QList<LookupCase>& cases)
{
    for (const LookupCase& lookup : cases) {
        // Names the format and its arguments in a failure, since all cases fail on the same two
        // lines.
        SCOPED_TRACE(QStringLiteral("%1 %2")
                         .arg(QString::fromLatin1(lookup.format), QVariant(lookup.arguments).toStringList().join(u','))
                         .toStdString());
        EXPECT_EQ(codes(context, byUniqueID(QString::fromLatin1(lookup.format), lookup.arguments)), lookup.expected);
        EXPECT_EQ(codes(context, byUniqueID(QString::fromLatin1(lookup.format), lookup.arguments, 1)), lookup.expected.mid(0, 1));
    }
}

// What lookups must give after change(), whether the changes are pending, in a parent or saved. U5
// shows the hard direction: before a save the row still carries U2, so the store alone would miss
// it under U5 and wrongly offer it under U2. In the long IN list, U2, U3 and U6 contribute nothing
// and the other four ids give one code each.
const QList<LookupCase>& changedCases()
{
    static const QList<LookupCase> cases{
        {"pUniqueID == %@", {QStringLiteral("U1")}, {QStringLiteral("USD")}},
        {"pUniqueID == %@", {QStringLiteral("U2")}, {}},
        {"pUniqueID == %@", {QStringLiteral("U5")}, {QStringLiteral("EUR")}},
        {"pUniqueID == %@", {QStringLiteral("U3")}, {}},
        {"pUniqueID == %@", {QStringLiteral("U4")}, {QStringLiteral("CHF")}},
        {"pUniqueID == %@", {QStringLiteral("U6")}, {}},
        {"pUniqueID == %@", {QStringLiteral("U7")}, {}},
        {"pUniqueID == %@", {QStringLiteral("U8")}, {QStringLiteral("JPY")}},
        {"pUniqueID IN %@", {QStringList{"U1", "U2", "U3", "U4", "U5", "U6", "U8"}}, {"CHF", "EUR", "JPY", "USD"}},
        {"pUniqueID IN {'U3', 'U5'}", {}, {QStringLiteral("EUR")}},
    };
    return cases;
}

TEST(UniqueIDLookup, FindsWhatTheUnsavedChangesMake)
{
    Currencies currencies;
    currencies.change();
    expectLookups(currencies.stack.context, changedCases());
}

TEST(UniqueIDLookup, ChildSeesItsParentsUnsavedChanges)
{
    Currencies currencies;
    currencies.change();
    // The child has changed nothing, so a right answer can come only from the parent's pending
    // changes.
    expectLookups(childOf(currencies.stack.context), changedCases());
}

TEST(UniqueIDLookup, RollbackUndoAndSaveLeaveNoStaleMatches)
{
    Currencies currencies;
    const auto& context = currencies.stack.context;
    // The saved state seen through the ids that change() touches: the old ids match again and the
    // new ones match nothing.
    const QList<LookupCase> asSaved{
        {"pUniqueID == %@", {QStringLiteral("U2")}, {QStringLiteral("EUR")}},
        {"pUniqueID == %@", {QStringLiteral("U3")}, {QStringLiteral("GBP")}},
        {"pUniqueID == %@", {QStringLiteral("U4")}, {}},
        {"pUniqueID == %@", {QStringLiteral("U5")}, {}},
        {"pUniqueID == %@", {QStringLiteral("U8")}, {}},
    };
    currencies.change();
    context->performAndWait([&] { context->rollback(); });
    expectLookups(context, asSaved);

    // Attached after the first round, so the history starts with the change() that follows.
    context->performAndWait([&] { context->setUndoManager(std::make_shared<UndoManager>()); });
    // The outer block makes the whole of change() one step, although change() enters a block of
    // its own inside it. One undo therefore takes everything back.
    context->performAndWait([&] { currencies.change(); });
    context->undo();
    expectLookups(context, asSaved);

    // After the save the same expectations have to hold from the rows, with no pending change left
    // to correct them.
    context->redo();
    ASSERT_TRUE(context->save());
    expectLookups(context, changedCases());
}

// A limited fetch (with an offset) over unsaved changes gives the head of the unlimited result,
// whether the changes move objects into the head, out of it or add new ones; in a child too.
TEST(UniqueIDLookup, LimitedFetchOverUnsavedChangesMatchesTheUnlimitedOne)
{
    StoreStack stack;
    const auto& context = stack.context;
    // Keyed by the code at insertion; the entries keep these keys after the objects are renamed
    // below.
    QHash<QString, ManagedObjectRef> saved;
    context->performAndWait([&] {
        for (const QString& code : QStringLiteral("A B C D E F G H").split(u' '))
            saved.insert(code, storetest::insert(context, QStringLiteral("Currency"), {{QStringLiteral("pCode"), code}}));
    });
    ASSERT_TRUE(context->save());
    context->performAndWait([&] {
        // The store's first two rows are A and B, and neither belongs in the head any more: A is
        // deleted and B moves to the end as ZZ. E comes forward as AA and the new AB follows it,
        // so a limit applied to the rows alone would give too few or wrong objects.
        context->deleteObject(saved[QStringLiteral("A")]);
        saved[QStringLiteral("E")]->setValueForKey(QStringLiteral("AA"), QStringLiteral("pCode"));
        saved[QStringLiteral("B")]->setValueForKey(QStringLiteral("ZZ"), QStringLiteral("pCode"));
        storetest::insert(context, QStringLiteral("Currency"), {{QStringLiteral("pCode"), QStringLiteral("AB")}});
    });
    const auto child = childOf(context);
    // The child adds its own layer over the parent's: C disappears and 0 sorts before every
    // letter, so the head changes once more.
    child->performAndWait([&] {
        child->deleteObject(child->objectWithID(saved[QStringLiteral("C")]->objectID()));
        storetest::insert(child, QStringLiteral("Currency"), {{QStringLiteral("pCode"), QStringLiteral("0")}});
    });
    const QList<std::pair<std::shared_ptr<ManagedObjectContext>, QStringList>> contexts{
        {context, {"AA", "AB", "C", "D", "F", "G", "H", "ZZ"}},
        {child, {"0", "AA", "AB", "D", "F", "G", "H", "ZZ"}},
    };
    for (const auto& [where, all] : contexts) {
        FetchRequest request(QStringLiteral("Currency"));
        request.setSortDescriptors({SortDescriptor(QStringLiteral("pCode"))});
        // The unlimited result has to be right first, because the limited ones below are cut from
        // the same expected list.
        ASSERT_EQ(codes(where, request), all);
        // Pairs of limit and offset. For the root, limit 3 with offset 1 gives AB, C and D, and
        // limit 3 with offset 5 gives the last three, G, H and ZZ. A limit of 9 exceeds the eight
        // objects and must return them all.
        for (const auto& [limit, offset] : {std::pair{1, 0}, {2, 0}, {3, 1}, {2, 3}, {3, 5}, {9, 0}}) {
            SCOPED_TRACE(testing::Message() << "limit " << limit << " offset " << offset << (where == child ? " child" : " root"));
            request.setFetchLimit(limit);
            request.setFetchOffset(offset);
            EXPECT_EQ(codes(where, request), all.mid(offset, limit));
        }
    }
}

} // namespace

// A lookup repeated with other ids binds and steps the statement its first run compiled.
TEST(UniqueIDLookup, RepeatedLookupsCompileNoStatement)
{
    Currencies currencies;
    // A context without changes, so the lookups are answered from the store and their statement is
    // the thing measured.
    const auto context = currencies.stack.makeRootContext();
    context->performAndWait([&] {
        // An unknown id gives an empty string, so misses can be listed beside hits.
        const auto lookUp = [&](const QString& id) {
            FetchRequest request(QStringLiteral("Currency"));
            request.setPredicate(Predicate::predicateWithFormat(QStringLiteral("pUniqueID == %@"), {id}));
            request.setFetchLimit(1);
            const auto found = context->executeFetchRequest(request);
            return found && !found->isEmpty() ? found->first()->valueForKey(QStringLiteral("pCode")).toString() : QString();
        };
        EXPECT_EQ(lookUp(QStringLiteral("U1")), QStringLiteral("USD"));
        // Read after the first lookup, which may compile. The test compares this count with a
        // later one and does not depend on what other tests compiled before.
        const quint64 compiledBefore = sqlite::Connection::statementsCompiled();
        QStringList found;
        // Twenty rounds of three ids make the 60 lookups checked below. U9 does not exist, so a
        // lookup without a match has to reuse the statement as well.
        for (int round = 0; round < 20; ++round)
            for (const char* id : {"U3", "U2", "U9"})
                found.append(lookUp(QString::fromLatin1(id)));
        EXPECT_EQ(sqlite::Connection::statementsCompiled(), compiledBefore);
        EXPECT_EQ(found.mid(0, 3), (QStringList{QStringLiteral("GBP"), QStringLiteral("EUR"), QString()}));
        EXPECT_EQ(found.size(), 60);
    });
}
