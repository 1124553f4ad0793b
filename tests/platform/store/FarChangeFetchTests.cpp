// Fetches over unsaved changes of objects a predicate reaches through relationships: the rows,
// their order and counts must be those the same change gives once saved.

#include "StoreTestSupport.h"

#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/store/StoreConstants.h"

#include <gtest/gtest.h>

#include <functional>

using namespace orv;
using storetest::StoreStack;

namespace {

using ContextRef = std::shared_ptr<ManagedObjectContext>;

// Day n is n times 86400 seconds from the zero point of Date, so day 0 is that zero point itself
// and whole days compare and sort without any calendar or time zone.
QVariant farChangeDay(int day)
{
    return QVariant::fromValue(Date(86400.0 * day));
}

// Accounts Cash (EUR) and Bank (USD); six transactions, one a day, each with one line item:
// sequence n on day n, amount 10·n, in Cash for odd days and Bank for even ones.
void buildFarChangeLedger(const ContextRef& context)
{
    // Everything is made and saved in one block on the context's own queue. No object leaves it,
    // so later code finds what it needs by a predicate.
    context->performAndWait([&] {
        const auto euro = storetest::insert(context, QStringLiteral("Currency"), {{QStringLiteral("pCode"), QStringLiteral("EUR")}});
        const auto dollar = storetest::insert(context, QStringLiteral("Currency"), {{QStringLiteral("pCode"), QStringLiteral("USD")}});
        const auto cash = storetest::insert(context, QStringLiteral("PrimaryAccount"), {{QStringLiteral("pName"), QStringLiteral("Cash")}});
        const auto bank = storetest::insert(context, QStringLiteral("PrimaryAccount"), {{QStringLiteral("pName"), QStringLiteral("Bank")}});
        EXPECT_TRUE(cash->setObjectForKey(euro, QStringLiteral("pCurrency")));
        EXPECT_TRUE(bank->setObjectForKey(dollar, QStringLiteral("pCurrency")));
        for (int day = 1; day <= 6; ++day) {
            const auto transaction = storetest::insert(
                context, QStringLiteral("Transaction"),
                {{QStringLiteral("pDate"), farChangeDay(day)}, {QStringLiteral("pNote"), QStringLiteral("T%1").arg(day)}});
            const auto item = storetest::insert(
                context, QStringLiteral("LineItem"),
                {{QStringLiteral("pSequence"), day}, {QStringLiteral("pAmount"), QVariant::fromValue(Decimal(10 * day))}});
            EXPECT_TRUE(item->setObjectForKey(transaction, QStringLiteral("pTransaction")));
            // The account alternates: items 1, 3 and 5 belong to Cash, items 2, 4 and 6 to Bank. A
            // condition on account or currency therefore splits every date range.
            EXPECT_TRUE(item->setObjectForKey(day % 2 ? cash : bank, storetest::kAccount));
        }
        // The ledger has to be in the store before a change is applied: the changes under test are
        // then updates of stored rows, whose old values the store still answers with until the
        // next save.
        EXPECT_TRUE(context->save());
    });
}

// Finds the single object a format matches, in the context given, so that a change lands in that
// context and not in its parent. No match or several fail the test; several still give the first,
// none gives null.
ManagedObjectRef farChangeObject(const ContextRef& context, const QString& entity, const QString& format,
                                 const QVariantList& arguments = {})
{
    FetchRequest request(entity);
    request.setPredicate(*Predicate::predicateWithFormat(format, arguments));
    const auto objects = context->executeFetchRequest(request);
    EXPECT_TRUE(objects && objects->size() == 1) << format.toStdString();
    return objects && !objects->isEmpty() ? objects->first() : ManagedObjectRef();
}

// One edit, kept apart from the context it is made in: `apply` looks its objects up through its
// argument, and the same edit can run in a root or in a child. It is called inside that context's
// performAndWait.
struct FarChange {
    const char* name;
    std::function<void(const ContextRef&)> apply;
};

// Changes of objects the fetched ones reach through a relationship, never of the fetched ones.
const QList<FarChange>& farChanges()
{
    // Built once and shared. The order matters for the first entry, which the register test at the
    // end takes by position.
    static const QList<FarChange> changes{
        {"a transaction moves from day 1 to day 3",
         [](const ContextRef& context) {
             // Brings an item into a range: "register from day 2" gives 3, 5 before and 1, 3, 5
             // after, as items 1 and 3 then share day 3 and the sequence decides.
             farChangeObject(context, QStringLiteral("Transaction"), QStringLiteral("pNote == 'T1'"))
                 ->setValueForKey(farChangeDay(3), QStringLiteral("pDate"));
         }},
        {"a transaction moves from day 5 to day 0",
         [](const ContextRef& context) {
             // The opposite case, an item leaving a range: "register from day 2" shrinks from 3, 5
             // to 3.
             farChangeObject(context, QStringLiteral("Transaction"), QStringLiteral("pNote == 'T5'"))
                 ->setValueForKey(farChangeDay(0), QStringLiteral("pDate"));
         }},
        {"an account is renamed",
         [](const ContextRef& context) {
             // Afterwards two accounts are named Cash, so conditions on the name match the items
             // of both: "register from day 2" grows to 2, 3, 4, 5, 6.
             farChangeObject(context, QStringLiteral("PrimaryAccount"), QStringLiteral("pName == 'Bank'"))
                 ->setValueForKey(QStringLiteral("Cash"), storetest::kName);
         }},
        {"a currency changes its code (two relationships away)",
         [](const ContextRef& context) {
             // "By currency" goes from 1, 3, 5 to no rows, which covers an empty result over
             // unsaved changes.
             farChangeObject(context, QStringLiteral("Currency"), QStringLiteral("pCode == 'EUR'"))
                 ->setValueForKey(QStringLiteral("CHF"), QStringLiteral("pCode"));
         }},
        {"a line item's amount changes (seen from its transaction)",
         [](const ContextRef& context) {
             // The amount goes from 20 to 500 and crosses the limit of 45, so T2 joins T5 and T6
             // among the transactions with a large line item.
             farChangeObject(context, QStringLiteral("LineItem"), QStringLiteral("pSequence == 2"))
                 ->setValueForKey(QVariant::fromValue(Decimal(500)), QStringLiteral("pAmount"));
         }},
        {"a line item moves to the other account (seen from its transaction)",
         [](const ContextRef& context) {
             // Item 4 leaves Bank, so T4 no longer has a USD item and joins T1, T3 and T5 in
             // "transactions of a currency". The line-item queries run over this edit too, and
             // there item 4 is itself a fetched object.
             const auto item = farChangeObject(context, QStringLiteral("LineItem"), QStringLiteral("pSequence == 4"));
             EXPECT_TRUE(item->setObjectForKey(
                 farChangeObject(context, QStringLiteral("PrimaryAccount"), QStringLiteral("pName == 'Cash'")), storetest::kAccount));
         }},
    };
    return changes;
}

struct FarQuery {
    const char* name;
    QString entity;
    QString format;
    QVariantList arguments;
    QList<SortDescriptor> sort;
    // Zero sets no limit; the queries with a limit check that it is applied after the unsaved
    // changes are counted in.
    int limit = 0;
    // Must be unique among the rows and untouched by the edits, as pSequence and pNote are;
    // otherwise two different results could read the same.
    QString identity; // the key the result is told by
};

// The shapes registers, line-item queries and the budget report fetch with.
QList<FarQuery> farQueries()
{
    const SortDescriptor byDate(QStringLiteral("pTransaction.pDate"));
    // With a limit of 1 this picks the latest item before day 4: item 3 at first, but item 1 once
    // T1 is on day 3 too, since the sequence breaks the tie upwards.
    const SortDescriptor byDateDescending(QStringLiteral("pTransaction.pDate"), false);
    const SortDescriptor bySequence(QStringLiteral("pSequence"));
    const QString sequence = QStringLiteral("pSequence");
    const QString note = QStringLiteral("pNote");
    return {
        {"register from day 2",
         QStringLiteral("LineItem"),
         QStringLiteral("pAccount.pName == 'Cash' AND pTransaction.pDate >= %@"),
         {farChangeDay(2)},
         {byDate, bySequence},
         0,
         sequence},
        {"register window",
         QStringLiteral("LineItem"),
         QStringLiteral("pTransaction.pDate >= %@ AND pTransaction.pDate < %@"),
         {farChangeDay(2), farChangeDay(5)},
         {byDate, bySequence},
         0,
         sequence},
        {"the line item before day 4",
         QStringLiteral("LineItem"),
         QStringLiteral("pTransaction.pDate < %@"),
         {farChangeDay(4)},
         {byDateDescending, bySequence},
         1,
         sequence},
        {"first screen by sequence",
         QStringLiteral("LineItem"),
         QStringLiteral("pTransaction.pDate <= %@"),
         {farChangeDay(3)},
         {bySequence},
         2,
         sequence},
        {"budget actuals of the period",
         QStringLiteral("LineItem"),
         QStringLiteral("pTransaction.pDate >= %@ AND pTransaction.pDate < %@ AND pAccount.pName IN %@"),
         {farChangeDay(1), farChangeDay(4), QStringList{QStringLiteral("Cash")}},
         {bySequence},
         0,
         sequence},
        {"by currency", QStringLiteral("LineItem"), QStringLiteral("pAccount.pCurrency.pCode == 'EUR'"), {}, {bySequence}, 0, sequence},
        {"transactions with a large line item",
         QStringLiteral("Transaction"),
         QStringLiteral("SUBQUERY(pLineItems, $x, $x.pAmount > 45).@count > 0"),
         {},
         {SortDescriptor(note)},
         0,
         note},
        {"transactions touching Cash",
         QStringLiteral("Transaction"),
         QStringLiteral("ANY pLineItems.pAccount.pName == 'Cash'"),
         {},
         {SortDescriptor(note)},
         2,
         note},
        {"transactions of a currency",
         QStringLiteral("Transaction"),
         QStringLiteral("SUBQUERY(pLineItems, $x, $x.pAccount.pCurrency.pCode == 'USD').@count == 0"),
         {},
         {SortDescriptor(note)},
         0,
         note},
    };
}

// Equality compares the rows as an ordered list together with the count, so a right set in the
// wrong order still fails.
struct FarAnswer {
    QStringList rows;
    // Real counts are not negative: -1 means not asked yet, -2 that the count request failed.
    qint64 count = -1;
    bool operator==(const FarAnswer&) const = default;
};

// Lets a failed comparison print the rows and count in readable form.
std::ostream& operator<<(std::ostream& out, const FarAnswer& answer)
{
    return out << answer.rows.join(QLatin1Char(',')).toStdString() << " (count " << answer.count << ")";
}

FarAnswer farAnswer(const ContextRef& context, const FarQuery& query)
{
    FetchRequest request(query.entity);
    request.setPredicate(*Predicate::predicateWithFormat(query.format, query.arguments));
    request.setSortDescriptors(query.sort);
    request.setFetchLimit(query.limit);
    FarAnswer answer;
    // The fetch, the reading of the values and the count share one block, so both answers describe
    // the same state of the context.
    context->performAndWait([&] {
        Error error;
        const auto objects = context->executeFetchRequest(request, &error);
        EXPECT_TRUE(objects) << error.debugDescription().toStdString();
        if (objects)
            answer.rows = storetest::valuesOf(*objects, query.identity);
        answer.count = context->countForFetchRequest(request, &error).value_or(-2);
    });
    return answer;
}

// Where the change is made and where the fetch runs.
enum class FarLayout {
    RootContext,
    // The edit stays unsaved in the root, and a child without changes of its own has to see it
    // through its parent.
    ChildOfChangedRoot,
    ChangedChild
};

// The expected answers are not written out: each query is asked over the unsaved edit, then again
// after saving, and the two must agree.
void checkFarChange(const FarChange& change, FarLayout layout)
{
    // A new ledger for each call keeps edits from adding up; a second rename, for example, would
    // find no account named Bank.
    StoreStack stack;
    buildFarChangeLedger(stack.context);
    const ContextRef changed = layout == FarLayout::ChangedChild ? storetest::childOf(stack.context) : stack.context;
    changed->performAndWait([&] { change.apply(changed); });
    const ContextRef asking = layout == FarLayout::ChildOfChangedRoot ? storetest::childOf(stack.context) : changed;
    // All answers are gathered before the save, because afterwards there is no unsaved change left
    // to test.
    QList<FarAnswer> unsaved;
    for (const FarQuery& query : farQueries())
        unsaved.append(farAnswer(asking, query));

    changed->performAndWait([&] {
        Error error;
        EXPECT_TRUE(changed->save(&error)) << error.debugDescription().toStdString();
    });
    // Saving a child only hands its changes to the root, so the root must save as well before the
    // store holds them.
    if (changed != stack.context)
        stack.context->performAndWait([&] { EXPECT_TRUE(stack.context->save()); });
    // A new root context holds none of the edited objects, so its answers come from what was
    // saved.
    const ContextRef fresh = stack.makeRootContext();
    // The list is built anew but in the same order, which is what lets index i pair a query with
    // its earlier answer.
    const QList<FarQuery> queries = farQueries();
    for (qsizetype i = 0; i < queries.size(); ++i)
        EXPECT_EQ(unsaved[i], farAnswer(fresh, queries[i])) << change.name << " / " << queries[i].name;
}

} // namespace

TEST(FarChangeFetches, UnsavedChangeOnAPathGivesTheSavedAnswer)
{
    for (const FarChange& change : farChanges())
        checkFarChange(change, FarLayout::RootContext);
}

TEST(FarChangeFetches, ChildSeesItsParentsUnsavedChangeOnAPath)
{
    for (const FarChange& change : farChanges())
        checkFarChange(change, FarLayout::ChildOfChangedRoot);
}

TEST(FarChangeFetches, ChildJudgesItsOwnChangeOnAPath)
{
    for (const FarChange& change : farChanges())
        checkFarChange(change, FarLayout::ChangedChild);
}

// The case a user met: running balances computed from a register read over an unsaved move.
TEST(FarChangeFetches, RegisterFromADayCountsAMovedTransaction)
{
    StoreStack stack;
    buildFarChangeLedger(stack.context);
    // Nothing is saved after this, so the store itself still has T1 on day 1.
    stack.context->performAndWait([&] { farChanges().first().apply(stack.context); }); // T1 to day 3
    FarQuery fromDayTwo = farQueries().first();
    // The account condition is dropped, so items of both accounts count, while the sort by date
    // and then sequence is kept from the copied query.
    fromDayTwo.format = QStringLiteral("pTransaction.pDate >= %@ AND pTransaction.pDate < %@");
    fromDayTwo.arguments = {farChangeDay(2), farChangeDay(4)};
    const FarAnswer answer = farAnswer(stack.context, fromDayTwo);
    // Item 2 is on day 2; items 1 and 3 share day 3 and follow by sequence. Without the move the
    // range would hold only 2 and 3.
    EXPECT_EQ(answer.rows, (QStringList{QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("3")}));
    EXPECT_EQ(answer.count, 3);
}
