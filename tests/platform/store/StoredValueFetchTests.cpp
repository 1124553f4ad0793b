#include "StoreTestSupport.h"

#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/store/StoredValueFetch.h"

#include <gtest/gtest.h>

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
            cells.append(!value.isValid()                         ? QStringLiteral("nil")
                         : value.typeId() == qMetaTypeId<Date>()    ? QString::number(value.value<Date>().timeIntervalSinceReferenceDate())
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
        {"one account in a date range", lineItemRequest(QStringLiteral("pAccount.pName == %@ AND pTransaction.pDate >= %@ AND pTransaction.pDate < %@"),
                                                        {QStringLiteral("Cash"), QVariant::fromValue(Date(1000.0)), QVariant::fromValue(Date(2000.0))},
                                                        {byDate, bySequence}),
         2},
        {"by a decimal of the entity", lineItemRequest(QStringLiteral("pAmount != nil"), {}, {SortDescriptor(QStringLiteral("pAmount"), false)}), 5},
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
    notAnswerable("to-one itself", FetchRequest(QStringLiteral("LineItem")), {QStringLiteral("pAccount")});
    notAnswerable("two steps", FetchRequest(QStringLiteral("LineItem")), {QStringLiteral("pAccount.pCurrency.pCode")});
    notAnswerable("unknown attribute", FetchRequest(QStringLiteral("LineItem")), {QStringLiteral("pNothing")});
    notAnswerable("sort on a destination's decimal",
                  lineItemRequest({}, {}, {SortDescriptor(QStringLiteral("pAccount.pBalance"), true)}), memo);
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
