#include "StoreTestSupport.h"

#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/StoredValueFetch.h"
#include "platform/store/sqlite/SQLiteConnection.h"
#include "support/SqlStatementTrace.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>

using namespace orv;
using storetest::StoreStack;

namespace {

// A primary account "Cash" and a category "Food"; transactions on two days and one without a
// date; line items of Cash on each of them, one without a transaction, and one of Food.
struct ValueLedger {
    StoreStack stack;
    ValueLedger()
    {
        const auto& context = stack.context;
        context->performAndWait([&] {
            const auto cash = context->insertNewObject(QStringLiteral("PrimaryAccount"));
            cash->setValueForKey(QStringLiteral("Cash"), QStringLiteral("pName"));
            cash->setValueForKey(QVariant::fromValue(Decimal::fromString(QStringLiteral("10.5"))), QStringLiteral("pBalance"));
            const auto food = context->insertNewObject(QStringLiteral("Category"));
            food->setValueForKey(QStringLiteral("Food"), QStringLiteral("pName"));
            const auto transaction = [&](std::optional<double> seconds) {
                const auto made = context->insertNewObject(QStringLiteral("Transaction"));
                if (seconds)
                    made->setValueForKey(QVariant::fromValue(Date(*seconds)), QStringLiteral("pDate"));
                return made;
            };
            const auto later = transaction(2000.0);
            const auto earlier = transaction(1000.0);
            const auto undated = transaction(std::nullopt);
            int sequence = 0;
            const auto item = [&](const ManagedObjectRef& account, const ManagedObjectRef& owner, const char* amount, const char* memo) {
                const auto made = context->insertNewObject(QStringLiteral("LineItem"));
                made->setValueForKey(++sequence, QStringLiteral("pSequence"));
                if (amount)
                    made->setValueForKey(QVariant::fromValue(Decimal::fromString(QString::fromLatin1(amount))), QStringLiteral("pAmount"));
                if (memo)
                    made->setValueForKey(QString::fromLatin1(memo), QStringLiteral("pMemo"));
                EXPECT_TRUE(made->setObjectForKey(account, QStringLiteral("pAccount")));
                if (owner) {
                    EXPECT_TRUE(made->setObjectForKey(owner, QStringLiteral("pTransaction")));
                }
            };
            item(cash, later, "1.25", "b");
            item(cash, earlier, "-3", nullptr);
            item(cash, undated, "7", "a");
            item(cash, nullptr, nullptr, "none");
            item(food, earlier, "3", "f");
            item(cash, earlier, "0.5", "same day");
        });
        Error error;
        EXPECT_TRUE(context->save(&error)) << error.debugDescription().toStdString();
    }

    // What objects answer for the key paths, row by row.
    QList<QVariantList> objectValues(const FetchRequest& request, const QStringList& keyPaths)
    {
        QList<QVariantList> rows;
        stack.context->performAndWait([&] {
            const auto objects = stack.context->executeFetchRequest(request);
            EXPECT_TRUE(objects);
            for (const ManagedObjectRef& object : objects.value_or(QList<ManagedObjectRef>())) {
                QVariantList row;
                for (const QString& keyPath : keyPaths)
                    row.append(object->valueForKeyPath(keyPath));
                rows.append(row);
            }
        });
        return rows;
    }

    StoredValueFetch storedValues(const FetchRequest& request, const QStringList& keyPaths)
    {
        Error error;
        StoredValueFetch fetched = fetchStoredValues(*stack.context, request, keyPaths, &error);
        EXPECT_NE(fetched.status, StoredValueFetch::Status::Failed) << error.debugDescription().toStdString();
        return fetched;
    }
};

QList<QVariantList> rowsOf(const StoredValueRows& values)
{
    QList<QVariantList> rows;
    for (qsizetype row = 0; row < values.size(); ++row) {
        QVariantList cells;
        for (int column = 0; column < values.columnCount(); ++column)
            cells.append(values.value(row, column));
        rows.append(cells);
    }
    return rows;
}

std::string describe(const QList<QVariantList>& rows)
{
    QStringList lines;
    for (const QVariantList& row : rows) {
        QStringList cells;
        for (const QVariant& value : row)
            cells.append(!value.isValid()                            ? QStringLiteral("nil")
                             : value.typeId() == qMetaTypeId<Date>() ? QString::number(value.value<Date>().timeIntervalSinceReferenceDate())
                             : value.typeId() == qMetaTypeId<Decimal>() ? QStringLiteral("d") + value.value<Decimal>().toString()
                                                                        : value.toString());
        lines.append(cells.join(QLatin1Char(',')));
    }
    return lines.join(QLatin1Char(';')).toStdString();
}

FetchRequest lineItemRequest(const QString& predicate, const QVariantList& arguments, const QList<SortDescriptor>& sort, int limit = 0)
{
    FetchRequest request(QStringLiteral("LineItem"));
    if (!predicate.isEmpty())
        request.setPredicate(Predicate::predicateWithFormat(predicate, arguments));
    request.setSortDescriptors(sort);
    request.setFetchLimit(limit);
    return request;
}

} // namespace

// Stored values answer what the objects of the same fetch answer, row for row: attributes of
// several types, a destination's attribute (nil without a destination or without a value), a
// destination on a sub-entity, orders through a join both ways with ties in key order, a limit,
// a predicate through a relationship, no rows at all.
TEST(StoredValueFetch, AnswersAsTheObjectsOfTheFetch)
{
    ValueLedger ledger;
    const SortDescriptor byDate(QStringLiteral("pTransaction.pDate"), true);
    const SortDescriptor bySequence(QStringLiteral("pSequence"), true);
    const QStringList keyPaths{QStringLiteral("pSequence"), QStringLiteral("pAmount"), QStringLiteral("pMemo"),
                               QStringLiteral("pTransaction.pDate"), QStringLiteral("pAccount.pName")};
    struct Case {
        const char* name;
        FetchRequest request;
        qsizetype rows;
    };
    const QList<Case> cases{
        {"every line item by sequence", lineItemRequest({}, {}, {bySequence}), 6},
        {"by date, nil first, ties by key", lineItemRequest({}, {}, {byDate}), 6},
        {"by date descending", lineItemRequest({}, {}, {SortDescriptor(QStringLiteral("pTransaction.pDate"), false), bySequence}), 6},
        {"by date, limited", lineItemRequest({}, {}, {byDate, bySequence}, 3), 3},
        {"one account in a date range",
         lineItemRequest(QStringLiteral("pAccount.pName == %@ AND pTransaction.pDate >= %@ AND pTransaction.pDate < %@"),
                         {QStringLiteral("Cash"), QVariant::fromValue(Date(1000.0)), QVariant::fromValue(Date(2000.0))},
                         {byDate, bySequence}),
         2},
        {"by a decimal of the entity",
         lineItemRequest(QStringLiteral("pAmount != nil"), {}, {SortDescriptor(QStringLiteral("pAmount"), false)}), 5},
        {"nothing matches", lineItemRequest(QStringLiteral("pSequence > 100"), {}, {byDate}), 0},
    };
    for (const Case& c : cases) {
        const StoredValueFetch stored = ledger.storedValues(c.request, keyPaths);
        ASSERT_EQ(stored.status, StoredValueFetch::Status::Answered) << c.name;
        const QList<QVariantList> expected = ledger.objectValues(c.request, keyPaths);
        EXPECT_EQ(expected.size(), c.rows) << c.name;
        EXPECT_EQ(describe(rowsOf(stored.rows)), describe(expected)) << c.name;
    }
}

// Ids read as the objects of the same fetch name them: the row's own, a to-one's destination
// (on a sub-entity; nil without one) and a destination's to-one (nil where the account has no
// currency or the line item no account), also read through the predicate's join of the same
// destination.
TEST(StoredValueFetch, ReadsIdsOfRowsAndDestinations)
{
    ValueLedger ledger;
    ledger.stack.context->performAndWait([&] {
        const auto accounts = ledger.stack.context->executeFetchRequest(FetchRequest(QStringLiteral("PrimaryAccount")));
        ASSERT_TRUE(accounts && accounts->size() == 1);
        const auto dollar = ledger.stack.context->insertNewObject(QStringLiteral("Currency"));
        dollar->setValueForKey(QStringLiteral("USD"), QStringLiteral("pCode"));
        ASSERT_TRUE(accounts->first()->setObjectForKey(dollar, QStringLiteral("pCurrency")));
        const auto loose = ledger.stack.context->insertNewObject(QStringLiteral("LineItem"));
        loose->setValueForKey(7, QStringLiteral("pSequence"));
        Error error;
        ASSERT_TRUE(ledger.stack.context->save(&error)) << error.debugDescription().toStdString();
    });
    const auto idOf = [](const ManagedObjectRef& object) { return object ? QVariant::fromValue(object->objectID()) : QVariant(); };
    const QStringList keyPaths{QStringLiteral("objectID"), QStringLiteral("pAccount"), QStringLiteral("pTransaction"),
                               QStringLiteral("pAccount.pCurrency"), QStringLiteral("pMemo")};
    const SortDescriptor bySequence(QStringLiteral("pSequence"), true);
    const QList<std::pair<FetchRequest, qsizetype>> requests{
        {lineItemRequest({}, {}, {bySequence}), 7},
        {lineItemRequest(QStringLiteral("pAccount.pName == %@"), {QStringLiteral("Cash")}, {bySequence}), 5}};
    for (const auto& [request, count] : requests) {
        const StoredValueFetch stored = ledger.storedValues(request, keyPaths);
        ASSERT_EQ(stored.status, StoredValueFetch::Status::Answered);
        QList<QVariantList> expected;
        ledger.stack.context->performAndWait([&] {
            for (const ManagedObjectRef& object : ledger.stack.context->executeFetchRequest(request).value_or(QList<ManagedObjectRef>())) {
                const auto account = object->objectForKey(QStringLiteral("pAccount"));
                expected.append({idOf(object), idOf(account), idOf(object->objectForKey(QStringLiteral("pTransaction"))),
                                 idOf(account ? account->objectForKey(QStringLiteral("pCurrency")) : nullptr),
                                 object->valueForKey(QStringLiteral("pMemo"))});
            }
        });
        ASSERT_EQ(expected.size(), count);
        ASSERT_EQ(stored.rows.size(), expected.size());
        for (qsizetype row = 0; row < expected.size(); ++row)
            for (int column = 0; column < int(keyPaths.size()); ++column)
                EXPECT_EQ(stored.rows.value(row, column), expected[row][column]) << "row " << row << ", " << keyPaths[column].toStdString();
        EXPECT_EQ(stored.rows.value(0, 1).value<ManagedObjectID>().entity()->name(), QStringLiteral("PrimaryAccount"));
        EXPECT_TRUE(stored.rows.value(0, 3).isValid());
    }
}

// A visited read hands over the rows the kept read answers, in its order, each value when asked
// for; it visits nothing where only objects can answer.
TEST(StoredValueFetch, VisitedRowsAreTheRowsOfTheRead)
{
    ValueLedger ledger;
    const QStringList keyPaths{QStringLiteral("objectID"), QStringLiteral("pAmount"), QStringLiteral("pMemo"), QStringLiteral("pAccount"),
                               QStringLiteral("pTransaction.pDate")};
    const auto request =
        lineItemRequest(QStringLiteral("pTransaction.pDate >= %@ OR pMemo != nil"), {QVariant::fromValue(Date(1000.0))},
                        {SortDescriptor(QStringLiteral("pTransaction.pDate"), false), SortDescriptor(QStringLiteral("pSequence"), true)});
    const StoredValueFetch kept = ledger.storedValues(request, keyPaths);
    ASSERT_EQ(kept.status, StoredValueFetch::Status::Answered);
    ASSERT_GT(kept.rows.size(), 3);
    QList<QVariantList> visited;
    const auto visit = [&](const StoredValueRow& row) {
        QVariantList values;
        for (int column = int(keyPaths.size()) - 1; column >= 0; --column) // in any order
            values.prepend(row.value(column));
        visited.append(values);
    };
    Error error;
    const StoredValueFetch answer = visitStoredValues(*ledger.stack.context, request, keyPaths, visit, &error);
    ASSERT_EQ(answer.status, StoredValueFetch::Status::Answered) << error.debugDescription().toStdString();
    EXPECT_TRUE(answer.rows.isEmpty());
    EXPECT_EQ(describe(visited), describe(rowsOf(kept.rows)));
    ASSERT_EQ(visited.size(), kept.rows.size());
    for (qsizetype row = 0; row < visited.size(); ++row)
        EXPECT_EQ(visited[row][0], kept.rows.value(row, 0)) << "row " << row;

    visited.clear();
    ledger.stack.context->performAndWait([&] { ASSERT_TRUE(ledger.stack.context->insertNewObject(QStringLiteral("LineItem"))); });
    EXPECT_EQ(visitStoredValues(*ledger.stack.context, request, keyPaths, visit).status, StoredValueFetch::Status::NotAnswerable);
    EXPECT_TRUE(visited.isEmpty());
    ledger.stack.context->performAndWait([&] { ledger.stack.context->rollback(); });
}

// A count is the number of objects of the same fetch, whatever the request's sort and limit: by
// a to-one through an index, through a join, with none matching, every row; objects answer with
// unsaved changes.
TEST(StoredValueFetch, CountsTheRowsOfTheFetch)
{
    ValueLedger ledger;
    const SortDescriptor byDate(QStringLiteral("pTransaction.pDate"), true);
    ManagedObjectRef cash;
    ledger.stack.context->performAndWait([&] {
        FetchRequest accounts(QStringLiteral("PrimaryAccount"));
        const auto found = ledger.stack.context->executeFetchRequest(accounts);
        ASSERT_TRUE(found && found->size() == 1);
        cash = found->first();
    });
    struct Case {
        const char* name;
        FetchRequest request;
        qlonglong count;
    };
    const QList<Case> cases{
        {"one account's line items", lineItemRequest(QStringLiteral("pAccount == %@"), {variantFromObject(cash)}, {}), 5},
        {"sorted and limited all the same", lineItemRequest(QStringLiteral("pAccount == %@"), {variantFromObject(cash)}, {byDate}, 2), 5},
        {"through a join", lineItemRequest(QStringLiteral("pTransaction.pDate >= %@"), {QVariant::fromValue(Date(1000.0))}, {}), 4},
        {"none match", lineItemRequest(QStringLiteral("pSequence > 100"), {}, {}), 0},
        {"every row", lineItemRequest({}, {}, {}), 6},
    };
    for (const Case& c : cases) {
        Error error;
        const StoredValueFetch counted = countStoredValues(*ledger.stack.context, c.request, &error);
        ASSERT_EQ(counted.status, StoredValueFetch::Status::Answered) << c.name << ": " << error.debugDescription().toStdString();
        ASSERT_EQ(counted.rows.size(), 1) << c.name;
        FetchRequest unlimited = c.request;
        unlimited.setFetchLimit(0);
        EXPECT_EQ(counted.rows.value(0, 0).toLongLong(), qlonglong(ledger.objectValues(unlimited, {}).size())) << c.name;
        EXPECT_EQ(counted.rows.value(0, 0).toLongLong(), c.count) << c.name;
    }
    ledger.stack.context->performAndWait([&] { ASSERT_TRUE(ledger.stack.context->insertNewObject(QStringLiteral("LineItem"))); });
    EXPECT_EQ(countStoredValues(*ledger.stack.context, lineItemRequest({}, {}, {})).status, StoredValueFetch::Status::NotAnswerable);
    // With the context's own changes left to the caller, the store's rows are counted without them.
    const StoredValueFetch storedOnly =
        countStoredValues(*ledger.stack.context, lineItemRequest({}, {}, {}), nullptr, OwnUnsavedChanges::LeftToTheCaller);
    ASSERT_EQ(storedOnly.status, StoredValueFetch::Status::Answered);
    EXPECT_EQ(storedOnly.rows.value(0, 0).toLongLong(), 6);
    // Saved, the row is counted: no count keeps reading what the store held before.
    Error error;
    ASSERT_TRUE(ledger.stack.context->save(&error)) << error.debugDescription().toStdString();
    const StoredValueFetch after = countStoredValues(*ledger.stack.context, lineItemRequest({}, {}, {}));
    ASSERT_EQ(after.status, StoredValueFetch::Status::Answered);
    EXPECT_EQ(after.rows.value(0, 0).toLongLong(), 7);
}

// The row's own id ("objectID") is the id of the object of the same fetch in that place, also for
// rows of sub-entities (the id names the row's own entity), and the other values stay as without it.
TEST(StoredValueFetch, AnswersEachRowsObjectID)
{
    ValueLedger ledger;
    struct Case {
        const char* name;
        FetchRequest request;
        QStringList keyPaths;
        qsizetype rows;
    };
    FetchRequest accounts(QStringLiteral("Account"));
    accounts.setSortDescriptors({SortDescriptor(QStringLiteral("pName"), false)});
    const QList<Case> cases{
        {"line items by date",
         lineItemRequest({}, {}, {SortDescriptor(QStringLiteral("pTransaction.pDate"), true)}),
         {QStringLiteral("pMemo"), QStringLiteral("pAccount.pName")},
         6},
        {"accounts and categories by name", accounts, {QStringLiteral("pName")}, 2},
        {"the id alone", lineItemRequest(QStringLiteral("pAmount != nil"), {}, {}), {}, 5},
        {"nothing matches", lineItemRequest(QStringLiteral("pSequence > 100"), {}, {}), {QStringLiteral("pMemo")}, 0},
    };
    for (const Case& c : cases) {
        const StoredValueFetch stored = ledger.storedValues(c.request, QStringList{storedValueObjectIDKey} + c.keyPaths);
        ASSERT_EQ(stored.status, StoredValueFetch::Status::Answered) << c.name;
        QList<ManagedObjectID> expectedIDs;
        QStringList expectedEntities;
        ledger.stack.context->performAndWait([&] {
            for (const ManagedObjectRef& object :
                 ledger.stack.context->executeFetchRequest(c.request).value_or(QList<ManagedObjectRef>())) {
                expectedIDs.append(object->objectID());
                expectedEntities.append(object->entity()->name());
            }
        });
        EXPECT_EQ(expectedIDs.size(), c.rows) << c.name;
        QList<ManagedObjectID> ids;
        QStringList entities;
        for (qsizetype row = 0; row < stored.rows.size(); ++row) {
            const auto id = stored.rows.value(row, 0).value<ManagedObjectID>();
            ids.append(id);
            entities.append(id.entity() ? id.entity()->name() : QString());
        }
        EXPECT_EQ(ids, expectedIDs) << c.name;
        EXPECT_EQ(entities, expectedEntities) << c.name;
        if (!c.keyPaths.isEmpty()) {
            EXPECT_EQ(describe(rowsOf(ledger.storedValues(c.request, c.keyPaths).rows)),
                      describe(ledger.objectValues(c.request, c.keyPaths)))
                << c.name;
        }
    }
}

// Whatever only objects can answer is left to them: unsaved changes, a child context, a filter
// in code, an offset, a key path that is not a stored attribute, a sort on a destination's
// decimal or with another comparison.
TEST(StoredValueFetch, LeavesToObjectsWhatTheStoreCannotDecide)
{
    ValueLedger ledger;
    const QStringList memo{QStringLiteral("pMemo")};
    const auto notAnswerable = [&](const char* name, const FetchRequest& request, const QStringList& keyPaths) {
        EXPECT_EQ(ledger.storedValues(request, keyPaths).status, StoredValueFetch::Status::NotAnswerable) << name;
    };
    FetchRequest filtered(QStringLiteral("LineItem"));
    filtered.setFilter([](const ManagedObject&) { return true; });
    notAnswerable("filter in code", filtered, memo);
    FetchRequest offset(QStringLiteral("LineItem"));
    offset.setFetchOffset(1);
    notAnswerable("offset", offset, memo);
    notAnswerable("to-many key path", FetchRequest(QStringLiteral("LineItem")), {QStringLiteral("pTags")});
    notAnswerable("sort on a to-one", lineItemRequest({}, {}, {SortDescriptor(QStringLiteral("pAccount"), true)}), memo);
    notAnswerable("sort on the row's id", lineItemRequest({}, {}, {SortDescriptor(QStringLiteral("objectID"), true)}), memo);
    notAnswerable("two steps", FetchRequest(QStringLiteral("LineItem")), {QStringLiteral("pAccount.pCurrency.pCode")});
    notAnswerable("unknown attribute", FetchRequest(QStringLiteral("LineItem")), {QStringLiteral("pNothing")});
    notAnswerable("sort on a destination's decimal", lineItemRequest({}, {}, {SortDescriptor(QStringLiteral("pAccount.pBalance"), true)}),
                  memo);
    FetchRequest caseless = lineItemRequest({}, {}, {SortDescriptor::localizedCaseInsensitive(QStringLiteral("pMemo"))});
    notAnswerable("case-insensitive sort", caseless, memo);

    // A child reads the store while neither it nor its parent has unsaved changes.
    const auto child = storetest::childOf(ledger.stack.context);
    const auto childStatus = [&] { return fetchStoredValues(*child, FetchRequest(QStringLiteral("LineItem")), memo).status; };
    EXPECT_EQ(childStatus(), StoredValueFetch::Status::Answered);

    const auto changeFirstMemo = [&](const std::shared_ptr<ManagedObjectContext>& context) {
        context->performAndWait([&] {
            const auto objects = context->executeFetchRequest(lineItemRequest({}, {}, {SortDescriptor(QStringLiteral("pSequence"), true)}));
            ASSERT_TRUE(objects && !objects->isEmpty());
            objects->first()->setValueForKey(QStringLiteral("changed"), QStringLiteral("pMemo"));
        });
    };
    changeFirstMemo(ledger.stack.context);
    notAnswerable("unsaved change", FetchRequest(QStringLiteral("LineItem")), memo);
    EXPECT_EQ(childStatus(), StoredValueFetch::Status::NotAnswerable) << "the parent's unsaved change";
    ledger.stack.context->performAndWait([&] { ledger.stack.context->rollback(); });
    EXPECT_EQ(ledger.storedValues(FetchRequest(QStringLiteral("LineItem")), memo).status, StoredValueFetch::Status::Answered);
    EXPECT_EQ(childStatus(), StoredValueFetch::Status::Answered);
    changeFirstMemo(child);
    EXPECT_EQ(childStatus(), StoredValueFetch::Status::NotAnswerable) << "the child's own unsaved change";
}

// A deleted row: while the deletion is unsaved the store still holds the row, so only objects
// answer; once saved the stored values leave it out as the objects do, also under a limit.
TEST(StoredValueFetch, DeletedRowsAreLeftToObjectsUntilSaved)
{
    ValueLedger ledger;
    const auto& context = ledger.stack.context;
    const QStringList keyPaths{QStringLiteral("pSequence"), QStringLiteral("pMemo")};
    const FetchRequest bySequence = lineItemRequest({}, {}, {SortDescriptor(QStringLiteral("pSequence"), true)});
    const FetchRequest firstTwo = lineItemRequest({}, {}, {SortDescriptor(QStringLiteral("pSequence"), true)}, 2);
    context->performAndWait([&] {
        const auto objects = context->executeFetchRequest(bySequence);
        ASSERT_TRUE(objects && !objects->isEmpty());
        context->deleteObject(objects->first());
    });
    EXPECT_EQ(ledger.storedValues(bySequence, keyPaths).status, StoredValueFetch::Status::NotAnswerable) << "an unsaved deletion";
    EXPECT_EQ(ledger.objectValues(bySequence, keyPaths).size(), 5);
    context->performAndWait([&] {
        Error error;
        EXPECT_TRUE(context->save(&error)) << error.debugDescription().toStdString();
    });
    for (const FetchRequest& request : {bySequence, firstTwo}) {
        const StoredValueFetch stored = ledger.storedValues(request, keyPaths);
        ASSERT_EQ(stored.status, StoredValueFetch::Status::Answered);
        const QList<QVariantList> expected = ledger.objectValues(request, keyPaths);
        EXPECT_EQ(describe(rowsOf(stored.rows)), describe(expected));
        EXPECT_EQ(stored.rows.size(), request.fetchLimit() > 0 ? 2 : 5);
        EXPECT_NE(stored.rows.value(0, 0), QVariant(1)) << "the deleted first row is gone";
    }
}

namespace {

// The ledger with its statements traced, and one more account that has no line items. Tracing
// starts before the ledger's store opens, so every connection the store makes is traced.
struct StoredValueLastLedger {
    StoredValueLastLedger() { EXPECT_TRUE(traced); }
    const bool traced = orvtest::traceNewSqlConnections();
    std::unique_ptr<ValueLedger> ledger = std::make_unique<ValueLedger>();
    QList<ManagedObjectID> owners;

    void addOwners()
    {
        const auto& context = ledger->stack.context;
        context->performAndWait([&] {
            const auto empty = context->insertNewObject(QStringLiteral("PrimaryAccount"));
            empty->setValueForKey(QStringLiteral("Empty"), QStringLiteral("pName"));
            Error error;
            ASSERT_TRUE(context->save(&error)) << error.debugDescription().toStdString();
            const auto accounts = context->executeFetchRequest(FetchRequest(QStringLiteral("Account")));
            ASSERT_TRUE(accounts);
            QHash<QString, ManagedObjectID> byName;
            for (const ManagedObjectRef& account : *accounts)
                byName.insert(account->valueForKey(QStringLiteral("pName")).toString(), account->objectID());
            // Listed twice: answered twice.
            owners = {byName.value(QStringLiteral("Food")), byName.value(QStringLiteral("Cash")), byName.value(QStringLiteral("Empty")),
                      byName.value(QStringLiteral("Cash"))};
        });
    }

    // What objects answer: the key and values of the last object of the request narrowed to each owner.
    QList<QVariantList> lastObjectValues(const FetchRequest& request, const QStringList& keyPaths)
    {
        QList<QVariantList> rows;
        const auto& context = ledger->stack.context;
        context->performAndWait([&] {
            for (const ManagedObjectID& owner : owners) {
                FetchRequest narrowed = request;
                const auto account = context->objectWithID(owner);
                Predicate ownRows = *Predicate::predicateWithFormat(QStringLiteral("pAccount == %@"), {variantFromObject(account)});
                narrowed.setPredicate(request.predicate() ? Predicate::andPredicateWithSubpredicates({ownRows, *request.predicate()})
                                                          : ownRows);
                const auto objects = context->executeFetchRequest(narrowed);
                EXPECT_TRUE(objects);
                QVariantList row;
                if (!objects || objects->isEmpty()) {
                    for (qsizetype column = 0; column <= keyPaths.size(); ++column)
                        row.append(QVariant());
                } else {
                    row.append(qlonglong(objects->last()->objectID().primaryKey()));
                    for (const QString& keyPath : keyPaths)
                        row.append(objects->last()->valueForKeyPath(keyPath));
                }
                rows.append(row);
            }
        });
        return rows;
    }
};

} // namespace

namespace {

// The values the last-row reads below ask for.
const QStringList lastRowKeyPaths{QStringLiteral("pSequence"), QStringLiteral("pAmount"), QStringLiteral("pMemo"),
                                  QStringLiteral("pTransaction.pDate"), QStringLiteral("pAccount.pName")};

struct LastRowCase {
    const char* name;
    FetchRequest request;
    const char* cashLast; // the memo of Cash's last row, the fixture's own expectation
    bool numberKeys = true; // kept row by row (orv_last_row), else the first of the order turned round
};

QList<LastRowCase> lastRowCases()
{
    const SortDescriptor byDate(QStringLiteral("pTransaction.pDate"), true);
    const SortDescriptor bySequence(QStringLiteral("pSequence"), true);
    return {
        {"by date, ties by key", lineItemRequest({}, {}, {byDate}), "b"},
        {"before the later day: two on one day, the later key last",
         lineItemRequest(QStringLiteral("pTransaction.pDate < %@"), {QVariant::fromValue(Date(1500.0))}, {byDate}), "same day"},
        {"by date descending: nil dates last, then by sequence",
         lineItemRequest({}, {}, {SortDescriptor(QStringLiteral("pTransaction.pDate"), false), bySequence}), "none"},
        {"by a descending decimal",
         lineItemRequest(QStringLiteral("pAmount != nil"), {}, {SortDescriptor(QStringLiteral("pAmount"), false)}), nullptr, false},
        {"with a limit, which does not apply", lineItemRequest({}, {}, {bySequence}, 1), "same day"},
        {"nothing matches", lineItemRequest(QStringLiteral("pSequence > 100"), {}, {byDate}), ""},
    };
}

} // namespace

// The last row of each owner is the last object each owner's own fetch answers, in the owners'
// order: ties of the order in key order, nil sort keys first (so last when the order is turned
// round), an owner without rows (nil throughout), an owner listed twice, values through a join;
// one statement for every owner, which finds each owner's rows through the owner's index. The
// owners are listed out of key order (the store visits them in key order).
TEST(StoredValueFetch, LastRowOfEachOwnerIsTheLastObjectOfItsFetch)
{
    StoredValueLastLedger fixture;
    ASSERT_NO_FATAL_FAILURE(fixture.addOwners());
    ASSERT_GT(fixture.owners[2].primaryKey(), fixture.owners[3].primaryKey()) << "the account made last is listed before another";
    const QStringList& keyPaths = lastRowKeyPaths;
    const QList<LastRowCase> cases = lastRowCases();
    for (const LastRowCase& c : cases) {
        QStringList statements;
        StoredValueFetch stored;
        statements = storetest::statementsRun(QStringLiteral("json_each"), [&] {
            Error error;
            stored = fetchLastStoredValuesOfOwners(*fixture.ledger->stack.context, c.request, QStringLiteral("pAccount"), fixture.owners,
                                                   keyPaths, &error);
            EXPECT_NE(stored.status, StoredValueFetch::Status::Failed) << c.name << error.debugDescription().toStdString();
        });
        ASSERT_EQ(stored.status, StoredValueFetch::Status::Answered) << c.name;
        ASSERT_EQ(statements.size(), 1) << c.name;
        EXPECT_EQ(statements.first().contains(QStringLiteral("orv_last_row(")), c.numberKeys) << c.name;
        FetchRequest unlimited = c.request;
        unlimited.setFetchLimit(0);
        const QList<QVariantList> expected = fixture.lastObjectValues(unlimited, keyPaths);
        EXPECT_EQ(describe(rowsOf(stored.rows)), describe(expected)) << c.name;
        ASSERT_EQ(expected.size(), 4);
        if (c.cashLast) {
            EXPECT_EQ(expected[1].value(3).toString(), QString::fromUtf8(c.cashLast)) << c.name;
        }
        EXPECT_FALSE(expected[2].first().isValid()) << c.name << ": the account without line items";
        EXPECT_EQ(expected[1], expected[3]) << c.name;
    }

    // The statement searches the line items by the owner's index, whatever the number of owners.
    QStringList statements = storetest::statementsRun(QStringLiteral("json_each"), [&] {
        EXPECT_EQ(fetchLastStoredValuesOfOwners(*fixture.ledger->stack.context, cases[1].request, QStringLiteral("pAccount"),
                                                fixture.owners, keyPaths)
                      .status,
                  StoredValueFetch::Status::Answered);
    });
    ASSERT_EQ(statements.size(), 1);
    // Among the owner's rows the date bound and the date order read one join of the transaction
    // (the predicate's); the sort makes none of its own.
    EXPECT_EQ(statements.first().count(QStringLiteral("JOIN \"E_Transaction\"")), 2) << statements.first().toStdString();
    EXPECT_FALSE(statements.first().contains(QStringLiteral("JOIN \"E_Transaction\" val"))) << statements.first().toStdString();
    // On a connection of the store's own kind, which knows the store's SQL functions.
    sqlite::Connection connection;
    Error error;
    ASSERT_TRUE(connection.open(fixture.ledger->stack.storeUrl().toLocalFile(), true, false, &error))
        << error.debugDescription().toStdString();
    sqlite3* db = connection.handle();
    sqlite3_stmt* explain = nullptr;
    const QByteArray sql = (QStringLiteral("EXPLAIN QUERY PLAN ") + statements.first()).toUtf8();
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &explain, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    QStringList plan;
    while (sqlite3_step(explain) == SQLITE_ROW)
        plan.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(explain, 3))));
    sqlite3_finalize(explain);
    EXPECT_TRUE(std::any_of(plan.begin(), plan.end(), [](const QString& line) {
        return line.startsWith(QStringLiteral("SEARCH t0 USING INDEX")) && line.contains(QStringLiteral("pAccount=?"));
    })) << plan.join(QStringLiteral(" | ")).toStdString();
    EXPECT_FALSE(std::any_of(plan.begin(), plan.end(), [](const QString& line) { return line.startsWith(QStringLiteral("SCAN t0")); }))
        << plan.join(QStringLiteral(" | ")).toStdString();
}

// Only the store's rows answer, so unsaved changes leave the read to objects, as do owners not
// saved in the store and owners named through anything but a to-one relationship.
TEST(StoredValueFetch, LastRowOfEachOwnerLeavesToObjectsWhatTheStoreCannotDecide)
{
    StoredValueLastLedger fixture;
    ASSERT_NO_FATAL_FAILURE(fixture.addOwners());
    const auto& context = fixture.ledger->stack.context;
    const QStringList memo{QStringLiteral("pMemo")};
    const FetchRequest request = lineItemRequest({}, {}, {SortDescriptor(QStringLiteral("pSequence"), true)});
    const auto status = [&](const QString& relationship, const QList<ManagedObjectID>& owners) {
        return fetchLastStoredValuesOfOwners(*context, request, relationship, owners, memo).status;
    };
    EXPECT_EQ(status(QStringLiteral("pAccount"), fixture.owners), StoredValueFetch::Status::Answered);
    EXPECT_EQ(status(QStringLiteral("pAccount"), {}), StoredValueFetch::Status::Answered);
    EXPECT_EQ(status(QStringLiteral("pTags"), fixture.owners), StoredValueFetch::Status::NotAnswerable) << "a to-many";
    EXPECT_EQ(status(QStringLiteral("pMemo"), fixture.owners), StoredValueFetch::Status::NotAnswerable) << "an attribute";
    EXPECT_EQ(status(QStringLiteral("pTransaction"), fixture.owners), StoredValueFetch::Status::NotAnswerable) << "owners of another table";

    // An account made elsewhere and not saved.
    const auto other = fixture.ledger->stack.makeRootContext();
    ManagedObjectID unsaved;
    other->performAndWait([&] { unsaved = other->insertNewObject(QStringLiteral("PrimaryAccount"))->objectID(); });
    EXPECT_EQ(status(QStringLiteral("pAccount"), {fixture.owners.first(), unsaved}), StoredValueFetch::Status::NotAnswerable);

    context->performAndWait([&] {
        const auto objects = context->executeFetchRequest(request);
        ASSERT_TRUE(objects && !objects->isEmpty());
        objects->last()->setValueForKey(QStringLiteral("changed"), QStringLiteral("pMemo"));
    });
    EXPECT_EQ(status(QStringLiteral("pAccount"), fixture.owners), StoredValueFetch::Status::NotAnswerable) << "an unsaved change";
}

// Read backwards along the order's first key, each owner's last row is the same: the cases above,
// whose rows the walk reads to their end or until every owner is settled, so that no owner's own
// rows are searched. Orders of other keys than numbers read the owners' rows as before.
TEST(StoredValueFetch, LastRowOfEachOwnerFromTheOrdersEndIsTheLastObjectOfItsFetch)
{
    StoredValueLastLedger fixture;
    ASSERT_NO_FATAL_FAILURE(fixture.addOwners());
    for (const LastRowCase& c : lastRowCases()) {
        StoredValueFetch stored;
        const QStringList statements = storetest::statementsRun(QStringLiteral("E_LineItem"), [&] {
            Error error;
            stored = fetchLastStoredValuesOfOwners(*fixture.ledger->stack.context, c.request, QStringLiteral("pAccount"), fixture.owners,
                                                   lastRowKeyPaths, &error, LastRowSearch::FromTheOrdersEnd);
            EXPECT_NE(stored.status, StoredValueFetch::Status::Failed) << c.name << error.debugDescription().toStdString();
        });
        ASSERT_EQ(stored.status, StoredValueFetch::Status::Answered) << c.name;
        FetchRequest unlimited = c.request;
        unlimited.setFetchLimit(0);
        EXPECT_EQ(describe(rowsOf(stored.rows)), describe(fixture.lastObjectValues(unlimited, lastRowKeyPaths))) << c.name;
        const bool searchedOwnersRows = std::any_of(statements.begin(), statements.end(), [](const QString& statement) {
            return statement.contains(QStringLiteral("t0.\"pAccount\" = owner0.value"));
        });
        EXPECT_EQ(searchedOwnersRows, !c.numberKeys) << c.name << ": " << statements.join(QStringLiteral(" | ")).toStdString();
    }
}

// The walk stops paying after 256 rows and four for each owner it found: an account with 300
// newer line items (on days of their own, or all on one day, when the walk stops before it could
// settle the account) leaves the other owners, and itself in the second case, to a search of
// their own rows; the answer is the same.
TEST(StoredValueFetch, LastRowOfEachOwnerFromTheOrdersEndSearchesTheOwnersItDidNotSettle)
{
    struct Case {
        const char* name;
        bool oneDay;
    };
    for (const Case& c : {Case{"newer rows on days of their own", false}, Case{"newer rows on one day", true}}) {
        StoredValueLastLedger fixture;
        ASSERT_NO_FATAL_FAILURE(fixture.addOwners());
        const auto& context = fixture.ledger->stack.context;
        context->performAndWait([&] {
            const auto busy = context->insertNewObject(QStringLiteral("PrimaryAccount"));
            busy->setValueForKey(QStringLiteral("Busy"), QStringLiteral("pName"));
            for (int row = 0; row < 300; ++row) {
                const auto transaction = context->insertNewObject(QStringLiteral("Transaction"));
                transaction->setValueForKey(QVariant::fromValue(Date(c.oneDay ? 3000.0 : 3000.0 + row)), QStringLiteral("pDate"));
                const auto item = context->insertNewObject(QStringLiteral("LineItem"));
                item->setValueForKey(100 + row, QStringLiteral("pSequence"));
                item->setValueForKey(QStringLiteral("busy %1").arg(row), QStringLiteral("pMemo"));
                EXPECT_TRUE(item->setObjectForKey(busy, QStringLiteral("pAccount")));
                EXPECT_TRUE(item->setObjectForKey(transaction, QStringLiteral("pTransaction")));
            }
            Error error;
            ASSERT_TRUE(context->save(&error)) << error.debugDescription().toStdString();
            fixture.owners.append(busy->objectID());
        });
        const FetchRequest request = lineItemRequest(QStringLiteral("pTransaction.pDate < %@"), {QVariant::fromValue(Date(5000.0))},
                                                     {SortDescriptor(QStringLiteral("pTransaction.pDate"), true)});
        StoredValueFetch stored;
        const QStringList searches = storetest::statementsRun(QStringLiteral("= owner0.value"), [&] {
            Error error;
            stored = fetchLastStoredValuesOfOwners(*context, request, QStringLiteral("pAccount"), fixture.owners, lastRowKeyPaths, &error,
                                                   LastRowSearch::FromTheOrdersEnd);
            EXPECT_NE(stored.status, StoredValueFetch::Status::Failed) << c.name << error.debugDescription().toStdString();
        });
        ASSERT_EQ(stored.status, StoredValueFetch::Status::Answered) << c.name;
        const QList<QVariantList> expected = fixture.lastObjectValues(request, lastRowKeyPaths);
        EXPECT_EQ(describe(rowsOf(stored.rows)), describe(expected)) << c.name;
        EXPECT_EQ(expected.last().value(3).toString(), QStringLiteral("busy 299")) << c.name;
        EXPECT_EQ(expected[1].value(3).toString(), QStringLiteral("b")) << c.name;
        const bool ownersSearched = std::any_of(searches.begin(), searches.end(), [](const QString& statement) {
            return statement.contains(QStringLiteral("t0.\"pAccount\" = owner0.value"));
        });
        EXPECT_TRUE(ownersSearched) << c.name;
    }
}

// The last-row aggregate agrees with SQLite's own order on the values a number column can hold:
// NULLs, integers and reals compared exactly (also beyond the range reals hold integers exactly),
// ties broken by the row key, either direction, two keys.
TEST(StoredValueFetch, LastRowAggregateFollowsSQLiteOrder)
{
    QTemporaryDir folder;
    sqlite::Connection connection;
    Error error;
    ASSERT_TRUE(connection.open(folder.filePath(QStringLiteral("order.sql")), false, true, &error))
        << error.debugDescription().toStdString();
    ASSERT_TRUE(connection.execute(QStringLiteral("CREATE TABLE r (k INTEGER PRIMARY KEY, g INTEGER, a, b)"), &error));
    // Groups of rows, each a list of (a, b) values as SQL literals.
    const QList<QStringList> groups{
        {"NULL", "NULL"},
        {"1", "2", "1.0", "0.5"},
        {"NULL", "-1.5", "-1", "-2"},
        {"9223372036854775807", "9223372036854775807.0", "9.3e18", "-9.3e18", "-9223372036854775808"},
        {"1.5", "1", "2", "1.5", "1.5"},
        {"0", "0.0", "-0.0", "NULL"},
        {"9007199254740993", "9007199254740992.0"}, // 2^53 + 1 against 2^53: one apart, equal as reals
        {"9223372036854775807", "9223372036854775807.0"}, // the largest integer against 2^63
    };
    int key = 0;
    for (qsizetype group = 0; group < groups.size(); ++group)
        for (qsizetype row = 0; row < groups[group].size(); ++row) {
            // b: a second key that ties on some rows and differs on others.
            const QString b = row % 2 ? QStringLiteral("NULL") : QString::number(row % 3);
            ASSERT_TRUE(connection.execute(
                QStringLiteral("INSERT INTO r VALUES (%1, %2, %3, %4)").arg(++key * 7 % 53).arg(group).arg(groups[group][row], b), &error))
                << error.debugDescription().toStdString();
        }
    struct Order {
        const char* directions;
        const char* keys;
        const char* reversed;
    };
    const Order orders[] = {
        {"A", "a", "a DESC"},
        {"D", "a", "a ASC"},
        {"AA", "a, b", "a DESC, b DESC"},
        {"DA", "a, b", "a ASC, b DESC"},
        {"AD", "b, a", "b DESC, a ASC"},
    };
    for (const Order& order : orders) {
        for (qsizetype group = 0; group < groups.size(); ++group) {
            const QVariant kept = connection.queryValue(QStringLiteral("SELECT orv_last_row('%1', %2, k) FROM r WHERE g = %3")
                                                            .arg(QString::fromLatin1(order.directions), QString::fromLatin1(order.keys))
                                                            .arg(group),
                                                        &error);
            const QVariant sorted = connection.queryValue(QStringLiteral("SELECT k FROM r WHERE g = %1 ORDER BY %2, k DESC LIMIT 1")
                                                              .arg(group)
                                                              .arg(QString::fromLatin1(order.reversed)),
                                                          &error);
            ASSERT_TRUE(sorted.isValid()) << error.debugDescription().toStdString();
            EXPECT_EQ(kept.toLongLong(), sorted.toLongLong()) << order.directions << " " << order.keys << ", group " << group;
        }
    }
    EXPECT_TRUE(connection.queryValue(QStringLiteral("SELECT orv_last_row('A', a, k) FROM r WHERE g = 100"), &error).isNull()) << "no rows";
    Error refused;
    EXPECT_FALSE(connection.queryValue(QStringLiteral("SELECT orv_last_row('A', 'text', k) FROM r"), &refused).isValid());
    EXPECT_FALSE(refused.isNull()) << "a key of text is refused";
}
