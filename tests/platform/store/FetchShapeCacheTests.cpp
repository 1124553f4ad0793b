// Fetches of one shape repeated with other values: the store binds and steps the statement it
// wrote for the shape instead of compiling the predicate again, and the answers are those of
// compiling every fetch (the tests check each use against compiling, see StoreTestSupport.cpp)
// and of judging every object in memory, whatever kinds of values come along.

#include "StoreTestSupport.h"

#include "platform/Date.h"
#include "platform/Decimal.h"
#include "platform/store/sqlite/SQLiteConnection.h"
#include "platform/store/sqlite/SQLiteStore.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

using namespace orv;
using storetest::StoreStack;

namespace {

// Two currencies, four accounts of both sub-entities, six dated transactions (one without a
// date) with line items of every account; memos include the empty string and nil.
struct ShapeLedger {
    ShapeLedger()
    {
        const auto& context = stack.context;
        context->performAndWait([&] {
            const auto currency = [&](const char* code) {
                const auto made = context->insertNewObject(QStringLiteral("Currency"));
                made->setValueForKey(QString::fromLatin1(code), QStringLiteral("pCode"));
                made->setValueForKey(QStringLiteral("C-%1").arg(QString::fromLatin1(code)), QStringLiteral("pUniqueID"));
                return made;
            };
            const QList<ManagedObjectRef> currencies{currency("USD"), currency("EUR")};
            for (int i = 0; i < 4; ++i) {
                const auto account = context->insertNewObject(i % 2 ? QStringLiteral("Category") : QStringLiteral("PrimaryAccount"));
                account->setValueForKey(QStringLiteral("account %1").arg(i), storetest::kName);
                EXPECT_TRUE(account->setObjectForKey(currencies.at(i % 2), QStringLiteral("pCurrency")));
                accounts.append(account);
            }
            int sequence = 0;
            for (int t = 0; t < 6; ++t) {
                const auto transaction = context->insertNewObject(QStringLiteral("Transaction"));
                if (t != 5)
                    transaction->setValueForKey(QVariant::fromValue(Date(1000.0 * t)), QStringLiteral("pDate"));
                transaction->setValueForKey(QStringLiteral("T%1").arg(t), QStringLiteral("pUniqueID"));
                transactions.append(transaction);
                for (int i = 0; i < t % 3 + 1; ++i) {
                    const auto item = context->insertNewObject(QStringLiteral("LineItem"));
                    item->setValueForKey(sequence - 3, QStringLiteral("pSequence"));
                    const int memo = sequence % 4;
                    item->setValueForKey(memo == 0 ? QVariant()
                                                   : QVariant(memo == 1 ? QString(QLatin1String("")) : QStringLiteral("memo %1").arg(memo)),
                                         QStringLiteral("pMemo"));
                    item->setValueForKey(QVariant::fromValue(Decimal(sequence).multiplyingByPowerOf10(-1)), QStringLiteral("pAmount"));
                    if (sequence % 5 != 4) {
                        EXPECT_TRUE(item->setObjectForKey(accounts.at(sequence % 4), storetest::kAccount));
                    }
                    EXPECT_TRUE(item->setObjectForKey(transaction, QStringLiteral("pTransaction")));
                    ++sequence;
                }
            }
            for (int i = 0; i < 4; ++i) {
                const auto attachment = context->insertNewObject(QStringLiteral("Attachment"));
                attachment->setValueForKey(i == 3 ? QVariant() : QVariant(0.5 * i - 0.5), QStringLiteral("pRatio"));
            }
            Error error;
            EXPECT_TRUE(context->save(&error)) << error.debugDescription().toStdString();
        });
    }

    // The ids of the matching objects, as the store answers in a fresh context and as judging
    // every object of the entity in memory answers.
    std::pair<QSet<ManagedObjectID>, QSet<ManagedObjectID>> answers(const QString& entity, const Predicate& predicate) const
    {
        const auto judge = stack.makeRootContext();
        QSet<ManagedObjectID> inStore, inMemory;
        judge->performAndWait([&] {
            FetchRequest request(entity);
            request.setPredicate(predicate);
            Error error;
            const auto found = judge->executeFetchRequest(request, &error);
            EXPECT_TRUE(found) << error.debugDescription().toStdString();
            for (const ManagedObjectRef& object : found.value_or(QList<ManagedObjectRef>()))
                inStore.insert(object->objectID());
            for (const ManagedObjectRef& object : storetest::fetchAll(judge, entity))
                if (predicate.evaluateWithObject(variantFromObject(object)))
                    inMemory.insert(object->objectID());
        });
        return {inStore, inMemory};
    }

    StoreStack stack;
    QList<ManagedObjectRef> accounts;
    QList<ManagedObjectRef> transactions;
};

QVariant objectValue(const ManagedObjectRef& object)
{
    return variantFromObject(object);
}
QVariant idValue(const ManagedObjectRef& object)
{
    return QVariant::fromValue(object->objectID());
}

} // namespace

// Each shape runs with every set of values three times over, so that it is learnt and then used
// with values of every kind: nil, empty and null strings, zero and signs, huge unsigned numbers,
// infinities and not-a-number, valid and invalid dates, saved and unsaved objects and ids,
// objects of another table, lists of other lengths, values of the wrong kind.
TEST(FetchShapeCache, RepeatedShapesAnswerAsCompilingAndMemoryDo)
{
    ShapeLedger ledger;
    const auto unsaved = ledger.stack.makeRootContext();
    ManagedObjectRef unsavedAccount;
    unsaved->performAndWait([&] { unsavedAccount = unsaved->insertNewObject(QStringLiteral("PrimaryAccount")); });
    const ManagedObjectRef a0 = ledger.accounts.at(0), a1 = ledger.accounts.at(1), a2 = ledger.accounts.at(2);
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        QString entity;
        QString format;
        QList<QVariantList> values;
    };
    const QList<Case> cases{
        {"LineItem",
         "pSequence == %@",
         {{3},
          {7},
          {0},
          {-2},
          {QVariant()},
          {std::numeric_limits<qulonglong>::max()},
          {qulonglong(4)},
          {2.0},
          {2.5},
          {QStringLiteral("3")},
          {true}}},
        {"LineItem", "pSequence >= %@ AND pSequence < %@", {{2, 8}, {5, 6}, {0, 0}, {-1, 1.5}, {QVariant(), 4}, {-infinity, infinity}}},
        {"LineItem",
         "pMemo == %@ OR pMemo == %@",
         {{QStringLiteral("memo 2"), QStringLiteral("memo 3")},
          {QString(QLatin1String("")), QString()},
          {QVariant(), QStringLiteral("x")},
          {QStringLiteral("memo 3"), QStringLiteral("memo 3")}}},
        {"LineItem", "pMemo != %@", {{QStringLiteral("memo 2")}, {QString(QLatin1String(""))}, {QVariant()}, {QStringLiteral("memo 3")}}},
        {"LineItem",
         "pAccount == %@",
         {{objectValue(a0)},
          {idValue(a1)},
          {objectValue(a2)},
          {objectValue(unsavedAccount)},
          {QVariant()},
          {objectValue(ledger.transactions.at(1))},
          {idValue(a0)}}},
        {"LineItem",
         "pAccount IN %@",
         {{QVariantList{objectValue(a0), objectValue(a1)}},
          {QVariantList{idValue(a2)}},
          {QVariantList{objectValue(a1), QVariant()}},
          {QVariantList{}},
          {QVariantList{idValue(a0), idValue(a2)}},
          {QVariantList{objectValue(unsavedAccount), objectValue(a1)}}}},
        {"LineItem", "pSequence BETWEEN %@", {{QVariantList{2, 5}}, {QVariantList{5, 2}}, {QVariantList{1}}, {QVariantList{-3, 0}}}},
        {"LineItem",
         "NOT (pMemo == %@) OR pTransaction.pDate < %@",
         {{QStringLiteral("memo 2"), QVariant::fromValue(Date(2500))},
          {QVariant(), QVariant::fromValue(Date(0))},
          {QStringLiteral("memo 3"), QDateTime()},
          {QStringLiteral("memo 2"), QVariant::fromValue(Date(4500))}}},
        {"LineItem", "pAmount >= %@", {{1}, {2}, {1.5}, {QVariant::fromValue(Decimal(3))}}},
        {"LineItem",
         "pTransaction == %@ AND pSequence > %@",
         {{objectValue(ledger.transactions.at(2)), -5}, {idValue(ledger.transactions.at(4)), 3}, {objectValue(a0), 0}}},
        {"Transaction",
         "pDate >= %@",
         {{QVariant::fromValue(Date(1000))},
          {QDateTime::fromSecsSinceEpoch(978307200 + 3000, Qt::UTC)},
          {QDateTime()},
          {QVariant::fromValue(Date(3500))},
          {QVariant()}}},
        {"Transaction", "pLineItems.@count == %@", {{1}, {2}, {0}, {3}, {0}}},
        {"Transaction", "pUniqueID IN %@", {{QStringList{"T1", "T2"}}, {QStringList{"T4", "T0"}}, {QStringList{"T3"}}, {QStringList{}}}},
        {"Account", "SELF == %@", {{objectValue(a1)}, {idValue(a2)}, {objectValue(a0)}, {QVariant()}}},
        {"Account",
         "pCurrency.pCode == %@ AND SELF != %@",
         {{QStringLiteral("USD"), objectValue(a0)}, {QStringLiteral("EUR"), idValue(a1)}, {QStringLiteral("USD"), objectValue(a1)}}},
        {"Attachment", "pRatio < %@", {{0.25}, {0.75}, {infinity}, {-infinity}, {std::nan("")}, {0}, {1}}},
        {"LineItem", "pMemo ==[c] %@", {{QStringLiteral("MEMO 2")}, {QStringLiteral("memo 3")}}},
    };
    for (const Case& shape : cases) {
        for (int round = 0; round < 3; ++round) {
            for (const QVariantList& values : shape.values) {
                Error error;
                const auto predicate = Predicate::predicateWithFormat(shape.format, values, &error);
                ASSERT_TRUE(predicate) << shape.format.toStdString() << ": " << error.debugDescription().toStdString();
                const auto [inStore, inMemory] = ledger.answers(shape.entity, *predicate);
                EXPECT_EQ(inStore, inMemory) << shape.entity.toStdString() << ": " << predicate->predicateFormat().toStdString()
                                             << " (round " << round << ")";
            }
        }
    }
}

// A fetch by a long list of texts, given as texts and as values, with values repeated in it:
// the first two fetches compile and the cache learns from them, the third is answered from the
// learnt shape; each answers what compiling (checked on every use) and judging in memory answer,
// and what the list names.
TEST(FetchShapeCache, LongInListsOfTextsAnswerAsCompilingDoesOnceLearnt)
{
    constexpr int kLength = 5000;
    for (const bool asTexts : {true, false}) {
        ShapeLedger ledger; // a store of its own, whose cache has not seen the shape
        // Round r names "T<k mod m + shift>" at position k: every value comes twice or more, and
        // no two positions hold equal values in two rounds, so the second round tells them apart.
        const int moduli[] = {3000, 2999, 2998};
        const int shifts[] = {0, 3, 5};
        for (int round = 0; round < 3; ++round) {
            QStringList texts;
            texts.reserve(kLength);
            for (int k = 0; k < kLength; ++k)
                texts.append(QStringLiteral("T%1").arg(k % moduli[round] + shifts[round]));
            const QVariant list = asTexts ? QVariant(texts) : QVariant(QVariantList(texts.cbegin(), texts.cend()));
            const auto predicate = Predicate::predicateWithFormat(QStringLiteral("pUniqueID IN %@"), {list});
            ASSERT_TRUE(predicate);
            const auto context = ledger.stack.makeRootContext();
            context->performAndWait([&] {
                FetchRequest request(QStringLiteral("Transaction"));
                request.setPredicate(*predicate);
                const quint64 writtenBefore = sqlite::SQLiteStore::predicatesCompiled();
                Error error;
                const auto found = context->executeFetchRequest(request, &error);
                EXPECT_EQ(sqlite::SQLiteStore::predicatesCompiled() - writtenBefore, round < 2 ? 1U : 0U)
                    << (asTexts ? "texts" : "values") << ", round " << round;
                ASSERT_TRUE(found) << error.debugDescription().toStdString();
                QStringList inStore;
                for (const ManagedObjectRef& transaction : *found)
                    inStore.append(transaction->valueForKey(QStringLiteral("pUniqueID")).toString());
                std::sort(inStore.begin(), inStore.end());
                QStringList named, inMemory;
                for (int t = shifts[round]; t < 6; ++t)
                    named.append(QStringLiteral("T%1").arg(t));
                for (const ManagedObjectRef& transaction : storetest::fetchAll(context, QStringLiteral("Transaction")))
                    if (predicate->evaluateWithObject(variantFromObject(transaction)))
                        inMemory.append(transaction->valueForKey(QStringLiteral("pUniqueID")).toString());
                std::sort(inMemory.begin(), inMemory.end());
                EXPECT_EQ(inStore, named) << (asTexts ? "texts" : "values") << ", round " << round;
                EXPECT_EQ(inMemory, named) << (asTexts ? "texts" : "values") << ", round " << round;
            });
        }
    }
}

// Lists of one length whose elements' kinds come in another order are shapes of their own,
// however the kinds of a list are written.
TEST(FetchShapeCache, ListsWithKindsInAnotherOrderAnswerAsCompilingDoes)
{
    ShapeLedger ledger;
    const QString t1 = QStringLiteral("T1"), t2 = QStringLiteral("T2"), empty = QString(QLatin1String(""));
    const QList<QVariantList> lists{{t1, QVariant(), t2},     {QVariant(), t1, t2}, {t1, t2, QVariant()}, {t1, t1, empty},
                                    {empty, t2, t2},          {t2, empty, t1},      {t1, t2, t1, t2},     {t1, t1, t2, t2},
                                    {QVariant(), QVariant()}, {t1, QVariant()},     {QVariant(), empty}};
    for (int round = 0; round < 3; ++round) {
        for (const QVariantList& list : lists) {
            const auto predicate = Predicate::predicateWithFormat(QStringLiteral("pUniqueID IN %@"), {list});
            ASSERT_TRUE(predicate);
            const auto [inStore, inMemory] = ledger.answers(QStringLiteral("Transaction"), *predicate);
            EXPECT_EQ(inStore, inMemory) << predicate->predicateFormat().toStdString() << " (round " << round << ")";
        }
    }
}

// A lookup by unique id, or a register's fetch of one account from a date on, repeated with
// other values writes no statement and prepares none once its shape is known.
TEST(FetchShapeCache, RepeatedFetchesOfOneShapeWriteAndPrepareNoStatement)
{
    ShapeLedger ledger;
    const auto context = ledger.stack.makeRootContext();
    context->performAndWait([&] {
        const auto byUniqueID = [&](const QString& id) {
            FetchRequest request(QStringLiteral("Transaction"));
            request.setPredicate(Predicate::predicateWithFormat(QStringLiteral("pUniqueID == %@"), {id}));
            request.setFetchLimit(1);
            const auto found = context->executeFetchRequest(request);
            return found && !found->isEmpty() ? found->first()->valueForKey(QStringLiteral("pUniqueID")).toString() : QString();
        };
        const auto registerRows = [&](const ManagedObjectRef& account, double from) {
            FetchRequest request(QStringLiteral("LineItem"));
            request.setPredicate(Predicate::predicateWithFormat(
                QStringLiteral("pAccount == %@ AND pTransaction.pDate >= %@"),
                {variantFromObject(context->objectWithID(account->objectID())), QVariant::fromValue(Date(from))}));
            request.setSortDescriptors({SortDescriptor(QStringLiteral("pTransaction.pDate")), SortDescriptor(QStringLiteral("pSequence"))});
            const auto found = context->executeFetchRequest(request);
            return found ? found->size() : -1;
        };
        // Learnt from two fetches with other values.
        EXPECT_EQ(byUniqueID(QStringLiteral("T0")), QStringLiteral("T0"));
        EXPECT_EQ(byUniqueID(QStringLiteral("T1")), QStringLiteral("T1"));
        EXPECT_GE(registerRows(ledger.accounts.at(0), 0), 0);
        EXPECT_GE(registerRows(ledger.accounts.at(1), 1000), 0);
        const quint64 writtenBefore = sqlite::SQLiteStore::predicatesCompiled();
        const quint64 preparedBefore = sqlite::Connection::statementsCompiled();
        QStringList found;
        qsizetype rows = 0;
        for (int round = 0; round < 10; ++round) {
            for (const char* id : {"T3", "T2", "T9", "T5"})
                found.append(byUniqueID(QString::fromLatin1(id)));
            for (int account = 0; account < 4; ++account)
                rows += registerRows(ledger.accounts.at(account), 1000.0 * (round % 4));
        }
        EXPECT_EQ(sqlite::SQLiteStore::predicatesCompiled(), writtenBefore);
        EXPECT_EQ(sqlite::Connection::statementsCompiled(), preparedBefore);
        EXPECT_EQ(found.mid(0, 4), (QStringList{QStringLiteral("T3"), QStringLiteral("T2"), QString(), QStringLiteral("T5")}));
        EXPECT_GT(rows, 0);
    });
}

// Lookups of one text by one key path, found by their parts once learnt: shapes that differ only
// in their entity, limit, operator, sub-entities or the kind of text (nil, empty, some) each keep
// their own statement, interleaved as a program asks them.
TEST(FetchShapeCache, TextLookupsOfOtherEntitiesLimitsAndOperatorsKeepTheirOwnStatements)
{
    ShapeLedger ledger;
    const auto context = ledger.stack.makeRootContext();
    struct Lookup {
        QString entity;
        QString format;
        int limit;
        bool includesSubentities;
    };
    const QList<Lookup> lookups{
        {"Transaction", "pUniqueID == %@", 1, true}, {"Transaction", "pUniqueID == %@", 0, true}, {"Currency", "pUniqueID == %@", 1, true},
        {"Transaction", "pUniqueID != %@", 0, true}, {"Transaction", "pUniqueID != %@", 2, true}, {"Account", "pName == %@", 0, true},
        {"Account", "pName == %@", 0, false},        {"PrimaryAccount", "pName == %@", 1, true},  {"LineItem", "pMemo == %@", 0, true},
        {"LineItem", "pMemo != %@", 0, true},
    };
    const QList<QVariant> texts{QStringLiteral("T2"),
                                QStringLiteral("C-EUR"),
                                QStringLiteral("account 1"),
                                QStringLiteral("account 2"),
                                QStringLiteral("memo 2"),
                                QString(QLatin1String("")),
                                QString(),
                                QStringLiteral("T4")};
    const auto idsOf = [](const std::optional<QList<ManagedObjectRef>>& objects) {
        QSet<ManagedObjectID> ids;
        for (const ManagedObjectRef& object : objects.value_or(QList<ManagedObjectRef>()))
            ids.insert(object->objectID());
        return ids;
    };
    context->performAndWait([&] {
        for (int round = 0; round < 3; ++round) {
            for (const QVariant& text : texts) {
                for (const Lookup& lookup : lookups) {
                    const auto predicate = Predicate::predicateWithFormat(lookup.format, {text});
                    ASSERT_TRUE(predicate);
                    FetchRequest request(lookup.entity);
                    request.setPredicate(*predicate);
                    request.setFetchLimit(lookup.limit);
                    request.setIncludesSubentities(lookup.includesSubentities);
                    Error error;
                    const auto found = context->executeFetchRequest(request, &error);
                    ASSERT_TRUE(found) << error.debugDescription().toStdString();
                    // The same request judged in memory over every object of the entity.
                    FetchRequest all(lookup.entity);
                    all.setIncludesSubentities(lookup.includesSubentities);
                    QSet<ManagedObjectID> matching;
                    for (const ManagedObjectRef& object : context->executeFetchRequest(all).value_or(QList<ManagedObjectRef>()))
                        if (predicate->evaluateWithObject(variantFromObject(object)))
                            matching.insert(object->objectID());
                    const QString what = lookup.entity + QLatin1Char(' ') + predicate->predicateFormat()
                        + QStringLiteral(" limit %1 round %2").arg(lookup.limit).arg(round);
                    if (lookup.limit == 0) {
                        EXPECT_EQ(idsOf(found), matching) << what.toStdString();
                    } else {
                        EXPECT_EQ(found->size(), std::min<qsizetype>(lookup.limit, matching.size())) << what.toStdString();
                        EXPECT_TRUE(matching.contains(idsOf(found))) << what.toStdString();
                    }
                }
            }
        }
    });
}

// Shapes whose compiled form the cache cannot follow (folding options, a value the compiler
// rewrites) are compiled each time.
TEST(FetchShapeCache, ShapesItCannotFollowCompileEveryTime)
{
    ShapeLedger ledger;
    const auto context = ledger.stack.makeRootContext();
    for (const auto& [format, values] : QList<std::pair<QString, QVariantList>>{
             {QStringLiteral("pMemo ==[c] %@"), {QStringLiteral("MEMO 2"), QStringLiteral("memo 3"), QStringLiteral("x")}},
             {QStringLiteral("pAmount >= %@"), {1, 2, 3}}}) {
        context->performAndWait([&] {
            for (int round = 0; round < 3; ++round) {
                for (const QVariant& value : values) {
                    const quint64 before = sqlite::SQLiteStore::predicatesCompiled();
                    FetchRequest request(QStringLiteral("LineItem"));
                    request.setPredicate(Predicate::predicateWithFormat(format, {value}));
                    EXPECT_TRUE(context->executeFetchRequest(request));
                    EXPECT_EQ(sqlite::SQLiteStore::predicatesCompiled(), before + 1) << format.toStdString();
                }
            }
        });
    }
}

// What the cache keeps of a fetch while it learns a shape holds no object: an object named by a
// fetch is freed with its last user, so the context reads its saved row the next time instead of
// handing out the object with the values it had (an account page read the class an account had
// before another context saved a new one).
TEST(FetchShapeCache, AnObjectAFetchNamedIsLetGoWithItsLastUser)
{
    ShapeLedger ledger;
    const auto reader = ledger.stack.makeRootContext();
    const ManagedObjectID accountID = ledger.accounts.at(0)->objectID();
    const QList<std::pair<QString, std::function<QVariantList(const ManagedObjectRef&)>>> shapes{
        {QStringLiteral("pAccount == %@"), [](const ManagedObjectRef& account) { return QVariantList{objectValue(account)}; }},
        {QStringLiteral("pAccount IN %@"),
         [](const ManagedObjectRef& account) { return QVariantList{QVariantList{objectValue(account)}}; }},
        // Two equal values: the shape waits for a fetch that tells them apart, keeping these.
        {QStringLiteral("pAccount == %@ OR pAccount == %@"),
         [](const ManagedObjectRef& account) {
             return QVariantList{objectValue(account), objectValue(account)};
         }},
    };
    int renamed = 0;
    for (const auto& [format, values] : shapes) {
        std::weak_ptr<ManagedObject> held;
        reader->performAndWait([&] {
            ManagedObjectRef account = reader->objectWithID(accountID);
            account->valueForKey(storetest::kName); // loaded
            held = account;
            FetchRequest request(QStringLiteral("LineItem"));
            request.setPredicate(Predicate::predicateWithFormat(format, values(account)));
            EXPECT_TRUE(reader->executeFetchRequest(request)) << format.toStdString();
        });
        EXPECT_TRUE(held.expired()) << format.toStdString() << ": the account outlived its last user";

        const QString name = QStringLiteral("renamed %1").arg(++renamed);
        ledger.stack.context->performAndWait([&] {
            ledger.accounts.at(0)->setValueForKey(name, storetest::kName);
            Error error;
            EXPECT_TRUE(ledger.stack.context->save(&error)) << error.debugDescription().toStdString();
        });
        reader->performAndWait([&] {
            FetchRequest request(QStringLiteral("Account"));
            request.setPredicate(Predicate::predicateWithFormat(QStringLiteral("SELF == %@"), {QVariant::fromValue(accountID)}));
            const auto found = reader->executeFetchRequest(request);
            ASSERT_TRUE(found && found->size() == 1);
            EXPECT_EQ(found->first()->valueForKey(storetest::kName).toString(), name) << format.toStdString() << ": the saved name";
        });
    }
}
