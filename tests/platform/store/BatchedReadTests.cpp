// Batched reads: to-many faults of objects fetched together, prefetching, sorts through
// relationships and merges give the same results as reading one object at a time, in few
// statements.

#include "StoreTestSupport.h"
#include "support/CallError.h"

#include "platform/Date.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/StoreConstants.h"
#include "platform/store/sqlite/SQLiteConnection.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace orv;
using storetest::StoreStack;

namespace {

using storetest::traceNewConnections;

template <typename Work>
QStringList batchStatementsRun(const QString& fragment, Work work)
{
    return storetest::statementsRun(fragment, work);
}

// ---- A small ledger: transactions with line items, accounts of two sub-entities, tags ----

const QString kBatchTransaction = QStringLiteral("pTransaction");
const QString kBatchDate = QStringLiteral("pDate");
const QString kBatchSequence = QStringLiteral("pSequence");
const QString kBatchTags = QStringLiteral("pTags");

struct BatchTracedConnections {
    BatchTracedConnections() { traceNewConnections(); }
};

struct BatchLedger : BatchTracedConnections {
    // 12 transactions (dates out of order, two without a date), 3 line items each, plus 4 line
    // items without a transaction; accounts alternate between primary accounts and categories.
    BatchLedger()
    {
        const auto& context = stack.context;
        context->performAndWait([&] {
            QList<ManagedObjectRef> accounts;
            for (int i = 0; i < 4; ++i) {
                const auto account = context->insertNewObject(i % 2 ? QStringLiteral("Category") : QStringLiteral("PrimaryAccount"));
                account->setValueForKey(QStringLiteral("account %1").arg(3 - i), storetest::kName);
                accounts.append(account);
            }
            QList<ManagedObjectRef> tags;
            for (int i = 0; i < 3; ++i) {
                tags.append(context->insertNewObject(QStringLiteral("Tag")));
                tags.last()->setValueForKey(QStringLiteral("tag %1").arg(i), storetest::kName);
            }
            int sequence = 0;
            const auto lineItem = [&](const ManagedObjectRef& transaction) {
                const auto item = context->insertNewObject(QStringLiteral("LineItem"));
                item->setValueForKey(sequence, kBatchSequence);
                EXPECT_TRUE(item->setObjectForKey(accounts[sequence % 4], storetest::kAccount, orvtest::callError()))
                    << orvtest::callErrorText();
                if (transaction) {
                    EXPECT_TRUE(item->setObjectForKey(transaction, kBatchTransaction, orvtest::callError())) << orvtest::callErrorText();
                }
                if (sequence % 3 != 2) {
                    EXPECT_TRUE(item->addObjectForKey(tags[sequence % 3], kBatchTags, orvtest::callError())) << orvtest::callErrorText();
                }
                ++sequence;
            };
            for (int i = 0; i < 12; ++i) {
                const auto transaction = context->insertNewObject(QStringLiteral("Transaction"));
                transaction->setValueForKey(QStringLiteral("note %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("pNote"));
                if (i % 5 != 4)
                    transaction->setValueForKey(QVariant::fromValue(Date((i * 7) % 12 * 86400.0)), kBatchDate);
                for (int j = 0; j < 3; ++j)
                    lineItem(transaction);
            }
            for (int i = 0; i < 4; ++i)
                lineItem(nullptr);
        });
        Error error;
        EXPECT_TRUE(context->save(&error)) << error.debugDescription().toStdString();
    }
    StoreStack stack;
};

// What a test reads of an object: its sort keys and the ids of its to-many relationships.
struct BatchReading {
    QVariantList keys;
    QMap<QString, QStringList> toMany;
    bool operator==(const BatchReading&) const = default;
};

QStringList batchIDsOf(const QList<ManagedObjectRef>& objects)
{
    QStringList ids;
    for (const ManagedObjectRef& object : objects)
        ids.append(object->objectID().uriRepresentation().toString());
    ids.sort();
    return ids;
}

BatchReading batchReadingOf(const ManagedObjectRef& object, const QList<SortDescriptor>& sort)
{
    BatchReading reading;
    for (const SortDescriptor& descriptor : sort)
        reading.keys.append(object->valueForKeyPath(descriptor.key()));
    for (const QString& key : {storetest::kLineItems, kBatchTags})
        if (const PropertySlot* slot = object->entity()->slotNamed(key); slot && slot->kind == PropertySlot::Kind::ToMany)
            reading.toMany.insert(key, batchIDsOf(object->objectsForKey(key)));
    return reading;
}

struct BatchFetchCase {
    const char* name;
    QString entity;
    QList<SortDescriptor> sort;
    int batchSize = 0;
    QStringList prefetch = {};
    QString predicate = {};
};

QList<BatchFetchCase> batchFetchCases()
{
    const SortDescriptor bySequence(kBatchSequence);
    return {
        {"line items by their transaction's date",
         QStringLiteral("LineItem"),
         {SortDescriptor(QStringLiteral("pTransaction.pDate")), bySequence}},
        {"the same, descending and paged",
         QStringLiteral("LineItem"),
         {SortDescriptor(QStringLiteral("pTransaction.pDate"), false), bySequence},
         5},
        {"line items by their account's name (two sub-entities)",
         QStringLiteral("LineItem"),
         {SortDescriptor(QStringLiteral("pAccount.pName")), bySequence},
         0,
         {QStringLiteral("pAccount"), kBatchTags}},
        {"accounts of every sub-entity with their line items",
         QStringLiteral("Account"),
         {SortDescriptor(storetest::kName)},
         0,
         {QStringLiteral("pLineItems.pTransaction")}},
        {"transactions by date, paged",
         QStringLiteral("Transaction"),
         {SortDescriptor(kBatchDate), SortDescriptor(QStringLiteral("pNote"))},
         4},
        {"tags with their line items (many-to-many)",
         QStringLiteral("Tag"),
         {SortDescriptor(storetest::kName)},
         0,
         {storetest::kLineItems}},
        {"line items of some accounts by date, the predicate joining too",
         QStringLiteral("LineItem"),
         {SortDescriptor(QStringLiteral("pTransaction.pDate"), false), SortDescriptor(QStringLiteral("pAccount.pName")), bySequence},
         0,
         {},
         QStringLiteral("pAccount.pName != 'account 1' AND pTransaction.pNote != 'note 03'")},
    };
}

// The fetch as the context runs it, against the same objects read one at a time: each object
// on its own (no fetch to batch with), the order by sorting those readings in memory.
void expectSameAsOneAtATime(const std::shared_ptr<ManagedObjectContext>& context, const std::shared_ptr<ManagedObjectContext>& reference,
                            const BatchFetchCase& fetchCase)
{
    SCOPED_TRACE(fetchCase.name);
    FetchRequest request(fetchCase.entity);
    request.setSortDescriptors(fetchCase.sort);
    request.setFetchBatchSize(fetchCase.batchSize);
    request.setRelationshipKeyPathsForPrefetching(fetchCase.prefetch);
    if (!fetchCase.predicate.isEmpty())
        request.setPredicate(Predicate::predicateWithFormat(fetchCase.predicate));
    QList<ManagedObjectID> ids;
    QList<BatchReading> readings;
    context->performAndWait([&] {
        const auto objects = context->executeFetchRequest(request);
        ASSERT_TRUE(objects);
        for (const ManagedObjectRef& object : *objects) {
            ids.append(object->objectID());
            readings.append(batchReadingOf(object, fetchCase.sort));
        }
    });
    QList<ManagedObjectID> expectedIDs;
    QList<BatchReading> expected;
    reference->performAndWait([&] {
        FetchRequest unsorted(fetchCase.entity);
        if (!fetchCase.predicate.isEmpty())
            unsorted.setPredicate(Predicate::predicateWithFormat(fetchCase.predicate));
        const auto all = reference->executeFetchRequestForObjectIDs(unsorted);
        ASSERT_TRUE(all);
        QList<std::pair<ManagedObjectID, BatchReading>> one;
        // Objects made one by one (no fetch to batch their faults with), except those the
        // context holds for their unsaved changes.
        for (const ManagedObjectID& id : *all)
            one.append({id, batchReadingOf(reference->objectWithID(id), fetchCase.sort)});
        std::stable_sort(one.begin(), one.end(), [&](const auto& a, const auto& b) {
            for (qsizetype i = 0; i < fetchCase.sort.size(); ++i)
                if (const int order = fetchCase.sort[i].compare(a.second.keys[i], b.second.keys[i]); order != 0)
                    return order < 0;
            return false;
        });
        for (const auto& [id, reading] : one) {
            expectedIDs.append(id);
            expected.append(reading);
        }
    });
    EXPECT_EQ(ids, expectedIDs);
    EXPECT_EQ(readings, expected);
}

} // namespace

TEST(BatchedReads, FetchesMatchReadingOneObjectAtATime)
{
    BatchLedger ledger;
    for (const BatchFetchCase& fetchCase : batchFetchCases())
        expectSameAsOneAtATime(ledger.stack.makeRootContext(), ledger.stack.makeRootContext(), fetchCase);
}

TEST(BatchedReads, FetchesWithUnsavedChangesAndInChildContextsMatchReadingOneObjectAtATime)
{
    BatchLedger ledger;
    const auto context = ledger.stack.context;
    // Unsaved here: a transaction moved to the latest date, one losing its date, a line item
    // without a transaction moved to one, a new line item and a deleted one.
    context->performAndWait([&] {
        const auto transactions = context->executeFetchRequest(FetchRequest(QStringLiteral("Transaction")));
        ASSERT_TRUE(transactions && transactions->size() == 12);
        (*transactions)[0]->setValueForKey(QVariant::fromValue(Date(99 * 86400.0)), kBatchDate);
        (*transactions)[1]->setValueForKey(QVariant(), kBatchDate);
        FetchRequest loose(QStringLiteral("LineItem"));
        loose.setPredicate(Predicate::predicateWithFormat(QStringLiteral("pTransaction == nil")));
        const auto looseItems = context->executeFetchRequest(loose);
        ASSERT_TRUE(looseItems && looseItems->size() == 4);
        EXPECT_TRUE(looseItems->first()->setObjectForKey((*transactions)[2], kBatchTransaction, orvtest::callError()))
            << orvtest::callErrorText();
        const auto added = context->insertNewObject(QStringLiteral("LineItem"));
        added->setValueForKey(100, kBatchSequence);
        EXPECT_TRUE(added->setObjectForKey((*transactions)[3], kBatchTransaction, orvtest::callError())) << orvtest::callErrorText();
        context->deleteObject(looseItems->last());
    });
    const auto child = storetest::childOf(context);
    const auto otherChild = storetest::childOf(context);
    for (const BatchFetchCase& fetchCase : batchFetchCases()) {
        // The context with the changes, read against itself (the changed objects are its own)
        // and a child against another child.
        expectSameAsOneAtATime(context, context, fetchCase);
        expectSameAsOneAtATime(child, otherChild, fetchCase);
    }
}

TEST(BatchedReads, ToManyFaultsOfAFetchLoadTogether)
{
    BatchLedger ledger;
    const auto context = ledger.stack.makeRootContext();
    QList<ManagedObjectRef> transactions;
    context->performAndWait([&] { transactions = *context->executeFetchRequest(FetchRequest(QStringLiteral("Transaction"))); });
    ASSERT_EQ(transactions.size(), 12);
    qsizetype lineItems = 0;
    const QStringList reads = batchStatementsRun(QStringLiteral("\"E_LineItem\""), [&] {
        context->performAndWait([&] {
            for (const ManagedObjectRef& transaction : std::as_const(transactions))
                lineItems += transaction->objectsForKey(storetest::kLineItems).size();
        });
    });
    EXPECT_EQ(lineItems, 36);
    EXPECT_EQ(reads.size(), 1) << reads.join(QLatin1Char('\n')).toStdString();

    // Many-to-many sets come through their join table the same way.
    QList<ManagedObjectRef> items;
    context->performAndWait([&] { items = *context->executeFetchRequest(FetchRequest(QStringLiteral("LineItem"))); });
    qsizetype tagged = 0;
    const QStringList joinReads = batchStatementsRun(QStringLiteral("SELECT"), [&] {
        context->performAndWait([&] {
            for (const ManagedObjectRef& item : std::as_const(items))
                tagged += item->objectsForKey(kBatchTags).isEmpty() ? 0 : 1;
        });
    });
    EXPECT_EQ(tagged, 27);
    EXPECT_EQ(joinReads.size(), 1) << joinReads.join(QLatin1Char('\n')).toStdString();
}

TEST(BatchedReads, PrefetchAndSortsThroughRelationshipsReadTheDestinationsOnce)
{
    BatchLedger ledger;
    FetchRequest request(QStringLiteral("LineItem"));
    request.setSortDescriptors({SortDescriptor(QStringLiteral("pTransaction.pDate")), SortDescriptor(kBatchSequence)});
    // With nothing changed, the store sorts through a join: one statement.
    const auto context = ledger.stack.makeRootContext();
    const QStringList joined = batchStatementsRun(
        QStringLiteral("SELECT"), [&] { context->performAndWait([&] { EXPECT_EQ(context->executeFetchRequest(request)->size(), 40); }); });
    ASSERT_EQ(joined.size(), 1) << joined.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(joined[0].contains(QStringLiteral("LEFT JOIN")));
    // With a transaction changed here, the sort runs in memory after one read of the transactions.
    const auto changed = ledger.stack.makeRootContext();
    changed->performAndWait([&] {
        FetchRequest first(QStringLiteral("Transaction"));
        first.setFetchLimit(1);
        changed->executeFetchRequest(first)->first()->setValueForKey(QStringLiteral("changed"), QStringLiteral("pNote"));
    });
    const QStringList transactionReads = batchStatementsRun(QStringLiteral("\"E_Transaction\""), [&] {
        changed->performAndWait([&] { EXPECT_EQ(changed->executeFetchRequest(request)->size(), 40); });
    });
    ASSERT_EQ(transactionReads.size(), 1) << transactionReads.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(transactionReads[0].contains(QStringLiteral("_pk IN")));

    FetchRequest prefetching(QStringLiteral("Transaction"));
    prefetching.setRelationshipKeyPathsForPrefetching({QStringLiteral("pLineItems.pAccount")});
    const auto other = ledger.stack.makeRootContext();
    const QStringList reads = batchStatementsRun(
        QStringLiteral("SELECT"), [&] { other->performAndWait([&] { ASSERT_EQ(other->executeFetchRequest(prefetching)->size(), 12); }); });
    // The transactions, their line items' keys, the line items' rows, the accounts' rows.
    EXPECT_EQ(reads.size(), 4) << reads.join(QLatin1Char('\n')).toStdString();
}

TEST(BatchedReads, MergingASaveReadsTheUpdatedObjectsTogether)
{
    BatchLedger ledger;
    const auto reader = ledger.stack.makeRootContext();
    reader->setAutomaticallyMergesChangesFromParent(true);
    QList<ManagedObjectRef> held;
    reader->performAndWait([&] { held = *reader->executeFetchRequest(FetchRequest(QStringLiteral("Transaction"))); });
    const auto writer = ledger.stack.makeRootContext();
    writer->performAndWait([&] {
        const auto transactions = writer->executeFetchRequest(FetchRequest(QStringLiteral("Transaction")));
        ASSERT_TRUE(transactions);
        for (const ManagedObjectRef& transaction : *transactions)
            transaction->setValueForKey(QStringLiteral("merged"), QStringLiteral("pNote"));
    });
    const QStringList reads = batchStatementsRun(QStringLiteral("FROM \"E_Transaction\" WHERE _pk"), [&] {
        ASSERT_TRUE(writer->save());
        reader->performAndWait([] {}); // the merge runs on the reader's queue before this
    });
    EXPECT_EQ(reads.size(), 1) << reads.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(storetest::valuesOf(held, QStringLiteral("pNote")), QStringList(12, QStringLiteral("merged")));
}

namespace {

// One transaction with many line items, saved; traced from the start.
struct LargeToManyLedger : BatchTracedConnections {
    static constexpr int kMembers = 1200;
    explicit LargeToManyLedger(int members = kMembers)
    {
        stack.context->performAndWait([&] {
            const auto transaction = stack.context->insertNewObject(QStringLiteral("Transaction"));
            for (int i = 0; i < members; ++i) {
                const auto item = stack.context->insertNewObject(QStringLiteral("LineItem"));
                item->setValueForKey(i, kBatchSequence);
                item->setValueForKey(QStringLiteral("memo %1").arg(i), QStringLiteral("pMemo"));
                EXPECT_TRUE(item->setObjectForKey(transaction, kBatchTransaction));
            }
            Error error;
            EXPECT_TRUE(stack.context->save(&error)) << error.debugDescription().toStdString();
            transactionID = transaction->objectID();
        });
    }
    StoreStack stack;
    ManagedObjectID transactionID;
};

} // namespace

// Reading every member's values right after a to-many loads the members with one read of the
// relationship's foreign key, not one row per member nor reads by key.
TEST(BatchedReads, MembersOfAToManyLoadTogetherWhenFirstRead)
{
    LargeToManyLedger ledger;
    const auto context = ledger.stack.makeRootContext();
    qint64 sequenceSum = 0;
    qsizetype memos = 0;
    const QStringList reads = batchStatementsRun(QStringLiteral("\"E_LineItem\""), [&] {
        context->performAndWait([&] {
            const ManagedObjectRef transaction = context->objectWithID(ledger.transactionID);
            for (const ManagedObjectRef& item : transaction->objectsForKey(storetest::kLineItems)) {
                sequenceSum += item->valueForKey(kBatchSequence).toLongLong();
                memos += item->valueForKey(QStringLiteral("pMemo")).toString().startsWith(QStringLiteral("memo ")) ? 1 : 0;
            }
        });
    });
    const int n = LargeToManyLedger::kMembers;
    EXPECT_EQ(sequenceSum, qint64(n) * (n - 1) / 2);
    EXPECT_EQ(memos, n);
    // The first rows (a set this large is found by them), the set's keys, then the members'
    // rows in one read on the same index.
    ASSERT_EQ(reads.size(), 3) << reads.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(reads.filter(QStringLiteral("_pk IN")).isEmpty());
    EXPECT_TRUE(reads.at(0).contains(QStringLiteral(" LIMIT "))) << reads.at(0).toStdString();
    EXPECT_TRUE(reads.at(2).contains(QStringLiteral("\"pTransaction\" = "))) << reads.at(2).toStdString();
}

// A to-many of 5,000 members faults with a read of its first rows (which tells it is large) and
// one of its keys, and makes its members as faults without loading any of them; their values
// then come in one more read, and the same reads of another context prepare no statement.
TEST(BatchedReads, AToManyOfFiveThousandMembersFaultsWithoutLoadingItsMembers)
{
    constexpr int kMembers = 5000;
    LargeToManyLedger ledger(kMembers);
    const auto readMembers = [&](const std::shared_ptr<ManagedObjectContext>& context, QStringList* keyReads, QStringList* rowReads) {
        qint64 sequenceSum = 0;
        context->performAndWait([&] {
            const ManagedObjectRef transaction = context->objectWithID(ledger.transactionID);
            QList<ManagedObjectRef> members;
            *keyReads =
                batchStatementsRun(QStringLiteral("\"E_LineItem\""), [&] { members = transaction->objectsForKey(storetest::kLineItems); });
            EXPECT_EQ(members.size(), kMembers);
            EXPECT_TRUE(std::all_of(members.cbegin(), members.cend(), [](const ManagedObjectRef& member) { return member->isFault(); }));
            *rowReads = batchStatementsRun(QStringLiteral("\"E_LineItem\""), [&] {
                for (const ManagedObjectRef& member : std::as_const(members))
                    sequenceSum += member->valueForKey(kBatchSequence).toLongLong();
            });
        });
        EXPECT_EQ(sequenceSum, qint64(kMembers) * (kMembers - 1) / 2);
    };
    QStringList keyReads, rowReads;
    readMembers(ledger.stack.makeRootContext(), &keyReads, &rowReads);
    ASSERT_EQ(keyReads.size(), 2) << keyReads.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(rowReads.size(), 1) << rowReads.join(QLatin1Char('\n')).toStdString();
    const quint64 preparedBefore = sqlite::Connection::statementsCompiled();
    readMembers(ledger.stack.makeRootContext(), &keyReads, &rowReads);
    EXPECT_EQ(keyReads.size(), 2);
    EXPECT_EQ(rowReads.size(), 1);
    EXPECT_EQ(sqlite::Connection::statementsCompiled(), preparedBefore);
}

// A small to-many hands out its members loaded by the relationship's own read: one statement
// for the set and every member's values, none when the values are read. Counting the set reads
// its keys alone and makes no member.
TEST(BatchedReads, ASmallToManyReadsItsMembersWithTheSetInOneStatement)
{
    LargeToManyLedger ledger(3);
    const auto context = ledger.stack.makeRootContext();
    QStringList setReads, valueReads, countReads;
    QStringList memos;
    context->performAndWait([&] {
        const ManagedObjectRef transaction = context->objectWithID(ledger.transactionID);
        QList<ManagedObjectRef> members;
        setReads =
            batchStatementsRun(QStringLiteral("\"E_LineItem\""), [&] { members = transaction->objectsForKey(storetest::kLineItems); });
        ASSERT_EQ(members.size(), 3);
        EXPECT_TRUE(std::none_of(members.cbegin(), members.cend(), [](const ManagedObjectRef& member) { return member->isFault(); }));
        valueReads = batchStatementsRun(QStringLiteral("\"E_LineItem\""), [&] {
            for (const ManagedObjectRef& member : std::as_const(members)) {
                memos.append(member->valueForKey(QStringLiteral("pMemo")).toString());
                EXPECT_EQ(member->objectForKey(kBatchTransaction), transaction);
            }
        });
    });
    ASSERT_EQ(setReads.size(), 1) << setReads.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(setReads.at(0).contains(QStringLiteral("\"pTransaction\" = "))) << setReads.at(0).toStdString();
    EXPECT_TRUE(setReads.filter(QStringLiteral("_pk IN")).isEmpty());
    EXPECT_TRUE(valueReads.isEmpty()) << valueReads.join(QLatin1Char('\n')).toStdString();
    memos.sort();
    EXPECT_EQ(memos, (QStringList{QStringLiteral("memo 0"), QStringLiteral("memo 1"), QStringLiteral("memo 2")}));

    // Another context only counts: the keys alone, no member made.
    const auto counting = ledger.stack.makeRootContext();
    counting->performAndWait([&] {
        const ManagedObjectRef transaction = counting->objectWithID(ledger.transactionID);
        const PropertySlot* slot = transaction->entity()->slotNamed(storetest::kLineItems);
        ASSERT_NE(slot, nullptr);
        qsizetype count = 0;
        countReads = batchStatementsRun(QStringLiteral("\"E_LineItem\""), [&] { count = transaction->countInSlot(*slot); });
        EXPECT_EQ(count, 3);
        EXPECT_EQ(counting->registeredObjects().size(), 1);
    });
    ASSERT_EQ(countReads.size(), 1) << countReads.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(countReads.at(0).startsWith(QStringLiteral("SELECT _pk FROM"))) << countReads.at(0).toStdString();
}

// Members read with the set keep what the context holds: a member changed here keeps its
// change, one moved here to another transaction leaves the set, one added here joins it, and
// the others come with their stored values.
TEST(BatchedReads, ASmallToManyReadWithItsMembersKeepsTheContextsChanges)
{
    LargeToManyLedger ledger(4);
    const auto context = ledger.stack.makeRootContext();
    context->performAndWait([&] {
        FetchRequest request(QStringLiteral("LineItem"));
        request.setPredicate(Predicate::predicateWithFormat(QStringLiteral("pSequence IN {1, 2}")));
        request.setSortDescriptors({SortDescriptor(kBatchSequence)});
        const auto found = context->executeFetchRequest(request);
        ASSERT_TRUE(found && found->size() == 2);
        found->at(0)->setValueForKey(QStringLiteral("changed here"), QStringLiteral("pMemo"));
        const auto elsewhere = context->insertNewObject(QStringLiteral("Transaction"));
        EXPECT_TRUE(found->at(1)->setObjectForKey(elsewhere, kBatchTransaction));
        const ManagedObjectRef transaction = context->objectWithID(ledger.transactionID);
        const auto added = context->insertNewObject(QStringLiteral("LineItem"));
        added->setValueForKey(QStringLiteral("added here"), QStringLiteral("pMemo"));
        EXPECT_TRUE(added->setObjectForKey(transaction, kBatchTransaction));

        QStringList memos;
        for (const ManagedObjectRef& member : transaction->objectsForKey(storetest::kLineItems))
            memos.append(member->valueForKey(QStringLiteral("pMemo")).toString());
        memos.sort();
        EXPECT_EQ(memos,
                  (QStringList{QStringLiteral("added here"), QStringLiteral("changed here"), QStringLiteral("memo 0"),
                               QStringLiteral("memo 3")}));
        EXPECT_TRUE(found->at(0)->hasChanges());
        EXPECT_EQ(found->at(0)->valueForKey(QStringLiteral("pMemo")), QStringLiteral("changed here"));
    });
}

// A few faults among members loaded already are read by key: the relationship's read would
// bring every member's row again.
TEST(BatchedReads, AFewUnloadedMembersLoadByKey)
{
    LargeToManyLedger ledger;
    const auto context = ledger.stack.makeRootContext();
    qsizetype memos = 0;
    QStringList reads;
    context->performAndWait([&] {
        FetchRequest most(QStringLiteral("LineItem"));
        most.setPredicate(Predicate::predicateWithFormat(QStringLiteral("pSequence >= 10")));
        const auto loaded = context->executeFetchRequest(most);
        ASSERT_TRUE(loaded && loaded->size() == LargeToManyLedger::kMembers - 10);
        reads = batchStatementsRun(QStringLiteral("\"E_LineItem\""), [&] {
            for (const ManagedObjectRef& item : context->objectWithID(ledger.transactionID)->objectsForKey(storetest::kLineItems))
                memos += item->valueForKey(QStringLiteral("pMemo")).toString().startsWith(QStringLiteral("memo ")) ? 1 : 0;
        });
    });
    EXPECT_EQ(memos, LargeToManyLedger::kMembers);
    // The first rows, the set's keys, then the ten others by key.
    ASSERT_EQ(reads.size(), 3) << reads.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(reads.at(2).contains(QStringLiteral("_pk IN"))) << reads.at(2).toStdString();
}

// Members whose rows moved to another owner after the set was read, or went away, are not in
// the relationship's read: the first loads by key, the second is left to the fault rules; a
// member added here and not saved keeps its values; a child sees its parent's unsaved values.
TEST(BatchedReads, MembersLoadedTogetherFollowRowsThatMovedOrWentAway)
{
    LargeToManyLedger ledger;
    const auto context = ledger.stack.makeRootContext();
    QList<ManagedObjectRef> members;
    ManagedObjectRef transaction;
    context->performAndWait([&] {
        transaction = context->objectWithID(ledger.transactionID);
        members = transaction->objectsForKey(storetest::kLineItems);
    });
    ASSERT_EQ(members.size(), LargeToManyLedger::kMembers);
    ManagedObjectID movedID, deletedID;
    const auto& writer = ledger.stack.context;
    writer->performAndWait([&] {
        const auto elsewhere = writer->insertNewObject(QStringLiteral("Transaction"));
        FetchRequest items(QStringLiteral("LineItem"));
        items.setPredicate(Predicate::predicateWithFormat(QStringLiteral("pSequence IN {3, 4}")));
        items.setSortDescriptors({SortDescriptor(kBatchSequence)});
        const auto found = writer->executeFetchRequest(items);
        ASSERT_TRUE(found && found->size() == 2);
        EXPECT_TRUE(found->at(0)->setObjectForKey(elsewhere, kBatchTransaction));
        found->at(0)->setValueForKey(QStringLiteral("moved"), QStringLiteral("pMemo"));
        movedID = found->at(0)->objectID();
        deletedID = found->at(1)->objectID();
        writer->deleteObject(found->at(1));
    });
    ASSERT_TRUE(writer->save());
    context->performAndWait([&] {
        qsizetype loaded = 0;
        for (const ManagedObjectRef& member : members) {
            const QVariant memo = member->valueForKey(QStringLiteral("pMemo"));
            if (member->objectID() == movedID)
                EXPECT_EQ(memo, QStringLiteral("moved"));
            else if (member->objectID() == deletedID)
                EXPECT_FALSE(memo.isValid());
            else if (memo.toString().startsWith(QStringLiteral("memo ")))
                ++loaded;
        }
        EXPECT_EQ(loaded, LargeToManyLedger::kMembers - 2);
    });

    // A child reads the members as its parent holds them, unsaved changes included.
    const auto parent = ledger.stack.makeRootContext();
    const auto child = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
    child->setParentContext(parent);
    parent->performAndWait([&] {
        const auto items = parent->objectWithID(ledger.transactionID)->objectsForKey(storetest::kLineItems);
        for (const ManagedObjectRef& item : items)
            if (item->valueForKey(kBatchSequence).toInt() == 10)
                item->setValueForKey(QStringLiteral("changed in the parent"), QStringLiteral("pMemo"));
        const auto added = parent->insertNewObject(QStringLiteral("LineItem"));
        added->setValueForKey(QStringLiteral("added in the parent"), QStringLiteral("pMemo"));
        EXPECT_TRUE(added->setObjectForKey(parent->objectWithID(ledger.transactionID), kBatchTransaction));
    });
    child->performAndWait([&] {
        QStringList memos;
        for (const ManagedObjectRef& item : child->objectWithID(ledger.transactionID)->objectsForKey(storetest::kLineItems))
            memos.append(item->valueForKey(QStringLiteral("pMemo")).toString());
        EXPECT_EQ(memos.size(), LargeToManyLedger::kMembers - 2 + 1);
        EXPECT_TRUE(memos.contains(QStringLiteral("changed in the parent")));
        EXPECT_TRUE(memos.contains(QStringLiteral("added in the parent")));
        EXPECT_FALSE(memos.contains(QStringLiteral("memo 10")));
        EXPECT_FALSE(memos.contains(QStringLiteral("moved")));
    });
}

// A member already loaded and changed (not saved) keeps its values when the others load around it.
TEST(BatchedReads, MembersLoadedTogetherKeepUnsavedChanges)
{
    LargeToManyLedger ledger;
    const auto context = ledger.stack.makeRootContext();
    context->performAndWait([&] {
        FetchRequest seventh(QStringLiteral("LineItem"));
        seventh.setPredicate(Predicate::predicateWithFormat(QStringLiteral("pSequence == 7")));
        const auto found = context->executeFetchRequest(seventh);
        ASSERT_TRUE(found && found->size() == 1);
        found->first()->setValueForKey(-1, kBatchSequence);
        const ManagedObjectRef transaction = context->objectWithID(ledger.transactionID);
        qint64 sum = 0;
        for (const ManagedObjectRef& item : transaction->objectsForKey(storetest::kLineItems))
            sum += item->valueForKey(kBatchSequence).toLongLong();
        const int n = LargeToManyLedger::kMembers;
        EXPECT_EQ(sum, qint64(n) * (n - 1) / 2 - 7 - 1);
        EXPECT_TRUE(found->first()->hasChanges());
    });
}

// A fetch reads again the rows reaching an unsaved change only when the key its path reads
// there changed: an identity test (`pAccount == x`) or another key of the changed object needs
// no second read.
TEST(BatchedReads, RowsReachingAChangeAreReadAgainOnlyForTheChangedKey)
{
    BatchLedger ledger;
    const auto context = ledger.stack.makeRootContext();
    context->performAndWait([&] {
        FetchRequest accounts(QStringLiteral("Account"));
        accounts.setPredicate(Predicate::predicateWithFormat(QStringLiteral("pName == 'account 3'")));
        const auto found = context->executeFetchRequest(accounts);
        ASSERT_TRUE(found && found->size() == 1);
        const ManagedObjectRef account = found->first();
        account->setValueForKey(QStringLiteral("renamed"), storetest::kName);
        const auto lineItemReads = [&](const QString& format, const QVariantList& arguments) {
            FetchRequest request(QStringLiteral("LineItem"));
            request.setPredicate(Predicate::predicateWithFormat(format, arguments));
            qsizetype matches = -1;
            const QStringList reads = batchStatementsRun(QStringLiteral("\"E_LineItem\""), [&] {
                matches = context->executeFetchRequest(request).value_or(QList<ManagedObjectRef>()).size();
            });
            return std::pair(reads.size(), matches);
        };
        EXPECT_EQ(lineItemReads(QStringLiteral("pAccount == %@"), {variantFromObject(account)}), std::pair(qsizetype(1), qsizetype(10)));
        EXPECT_EQ(lineItemReads(QStringLiteral("pAccount.pUniqueID == nil AND pSequence < 4"), {}), std::pair(qsizetype(1), qsizetype(4)));
        EXPECT_EQ(lineItemReads(QStringLiteral("pAccount.pName == 'renamed'"), {}), std::pair(qsizetype(2), qsizetype(10)));
        EXPECT_EQ(lineItemReads(QStringLiteral("pAccount.pName == 'account 3'"), {}), std::pair(qsizetype(2), qsizetype(0)));
    });
}

TEST(BatchedReads, PrefetchingRelationshipsOfSomeObjectsReadsEachLevelOnce)
{
    BatchLedger ledger;
    const auto context = ledger.stack.makeRootContext();
    QList<ManagedObjectRef> transactions;
    context->performAndWait([&] { transactions = *context->executeFetchRequest(FetchRequest(QStringLiteral("Transaction"))); });
    ASSERT_EQ(transactions.size(), 12);
    // A band in the middle of a larger fetch: only its own sets are read.
    const QList<ManagedObjectRef> band = transactions.mid(5, 4);
    QList<ManagedObjectRef> held;
    const QStringList reads = batchStatementsRun(QStringLiteral("SELECT"), [&] {
        context->performAndWait(
            [&] { held = context->prefetchRelationships(band, {storetest::kLineItems + QStringLiteral(".") + kBatchTags}); });
    });
    // The line items' keys, their rows, the tags' join rows, the tags' rows.
    EXPECT_EQ(reads.size(), 4) << reads.join(QLatin1Char('\n')).toStdString();
    qsizetype lineItems = 0;
    QSet<QString> tagNames;
    const QStringList after = batchStatementsRun(QStringLiteral("SELECT"), [&] {
        context->performAndWait([&] {
            for (const ManagedObjectRef& transaction : band)
                for (const ManagedObjectRef& item : transaction->objectsForKey(storetest::kLineItems)) {
                    ++lineItems;
                    for (const ManagedObjectRef& tag : item->objectsForKey(kBatchTags))
                        tagNames.insert(tag->valueForKey(storetest::kName).toString());
                }
        });
    });
    EXPECT_EQ(lineItems, 12);
    EXPECT_FALSE(tagNames.isEmpty());
    EXPECT_TRUE(after.isEmpty()) << after.join(QLatin1Char('\n')).toStdString();
    // The transactions outside the band read their sets when used, as before.
    const QStringList outside = batchStatementsRun(QStringLiteral("\"E_LineItem\""), [&] {
        context->performAndWait([&] { EXPECT_EQ(transactions.first()->objectsForKey(storetest::kLineItems).size(), 3); });
    });
    EXPECT_FALSE(outside.isEmpty());
}

// Paths that begin alike (and a path given twice) read what they share once, and every
// relationship along each of them is loaded.
TEST(BatchedReads, PrefetchingPathsThatBeginAlikeReadsEachRelationshipOnce)
{
    BatchLedger ledger;
    const auto context = ledger.stack.makeRootContext();
    QList<ManagedObjectRef> transactions;
    context->performAndWait([&] { transactions = *context->executeFetchRequest(FetchRequest(QStringLiteral("Transaction"))); });
    ASSERT_EQ(transactions.size(), 12);
    const QList<ManagedObjectRef> band = transactions.mid(2, 5);
    const QString lineItemTags = storetest::kLineItems + QStringLiteral(".") + kBatchTags;
    const QString lineItemAccounts = storetest::kLineItems + QStringLiteral(".") + storetest::kAccount;
    QList<ManagedObjectRef> held;
    const QStringList reads = batchStatementsRun(QStringLiteral("SELECT"), [&] {
        context->performAndWait([&] { held = context->prefetchRelationships(band, {lineItemTags, lineItemAccounts, lineItemTags}); });
    });
    // The line items' keys, their rows, the tags' join rows, the tags' rows, the accounts' rows.
    EXPECT_EQ(reads.size(), 5) << reads.join(QLatin1Char('\n')).toStdString();
    QSet<QString> names;
    qsizetype lineItems = 0;
    const QStringList after = batchStatementsRun(QStringLiteral("SELECT"), [&] {
        context->performAndWait([&] {
            for (const ManagedObjectRef& transaction : band)
                for (const ManagedObjectRef& item : transaction->objectsForKey(storetest::kLineItems)) {
                    ++lineItems;
                    names.insert(item->objectForKey(storetest::kAccount)->valueForKey(storetest::kName).toString());
                    for (const ManagedObjectRef& tag : item->objectsForKey(kBatchTags))
                        names.insert(tag->valueForKey(storetest::kName).toString());
                }
        });
    });
    EXPECT_EQ(lineItems, 15);
    EXPECT_EQ(names.size(), 6) << "four accounts and the two tags in use";
    EXPECT_TRUE(after.isEmpty()) << after.join(QLatin1Char('\n')).toStdString();
    // What was reached is held once each.
    QSet<const ManagedObject*> distinct;
    for (const ManagedObjectRef& object : held)
        distinct.insert(object.get());
    EXPECT_EQ(distinct.size(), held.size());
}

namespace {

// Each listed transaction's line items as the context holds them after fetching the line items
// of those transactions with `predicate`, and the statements reading members by their
// transaction that using the sets ran afterwards.
struct ListedOwnerReading {
    QMap<QString, QStringList> members; // by the transaction's note
    QStringList memberReads;
};

ListedOwnerReading readListedOwners(const std::shared_ptr<ManagedObjectContext>& context, const QString& predicate, int fetchLimit,
                                    qsizetype owners)
{
    ListedOwnerReading reading;
    QList<ManagedObjectRef> transactions;
    context->performAndWait([&] {
        FetchRequest request(QStringLiteral("Transaction"));
        request.setSortDescriptors({SortDescriptor(QStringLiteral("pNote"))});
        transactions = context->executeFetchRequest(request).value_or(QList<ManagedObjectRef>()).mid(0, owners);
        QVariantList listed;
        for (const ManagedObjectRef& transaction : std::as_const(transactions))
            listed.append(variantFromObject(transaction));
        FetchRequest members(QStringLiteral("LineItem"));
        members.setPredicate(Predicate::predicateWithFormat(predicate, {owners == 1 ? listed.first() : QVariant(listed)}));
        members.setFetchLimit(fetchLimit);
        EXPECT_TRUE(context->executeFetchRequest(members));
    });
    reading.memberReads = batchStatementsRun(QStringLiteral("WHERE \"pTransaction\" IN"), [&] {
        context->performAndWait([&] {
            for (const ManagedObjectRef& transaction : std::as_const(transactions))
                reading.members.insert(transaction->valueForKey(QStringLiteral("pNote")).toString(),
                                       batchIDsOf(transaction->objectsForKey(storetest::kLineItems)));
        });
    });
    return reading;
}

// The same transactions' line items read in a context of their own, one set at a time.
QMap<QString, QStringList> listedOwnersOneAtATime(const std::shared_ptr<ManagedObjectContext>& reference, qsizetype owners)
{
    QMap<QString, QStringList> members;
    reference->performAndWait([&] {
        FetchRequest request(QStringLiteral("Transaction"));
        request.setSortDescriptors({SortDescriptor(QStringLiteral("pNote"))});
        const auto ids = reference->executeFetchRequestForObjectIDs(request).value_or(QList<ManagedObjectID>()).mid(0, owners);
        for (const ManagedObjectID& id : ids) {
            const ManagedObjectRef transaction = reference->objectWithID(id);
            members.insert(transaction->valueForKey(QStringLiteral("pNote")).toString(),
                           batchIDsOf(transaction->objectsForKey(storetest::kLineItems)));
        }
    });
    return members;
}

// Unsaved in `context`: a line item moved from the first transaction to the second, a new line
// item in the third and one of the fourth's deleted.
void moveAddAndDeleteLineItems(const std::shared_ptr<ManagedObjectContext>& context)
{
    context->performAndWait([&] {
        FetchRequest request(QStringLiteral("Transaction"));
        request.setSortDescriptors({SortDescriptor(QStringLiteral("pNote"))});
        const auto transactions = context->executeFetchRequest(request);
        ASSERT_TRUE(transactions && transactions->size() == 12);
        const auto firstItems = (*transactions)[0]->objectsForKey(storetest::kLineItems);
        ASSERT_EQ(firstItems.size(), 3);
        EXPECT_TRUE(firstItems.first()->setObjectForKey((*transactions)[1], kBatchTransaction, orvtest::callError()))
            << orvtest::callErrorText();
        const auto added = context->insertNewObject(QStringLiteral("LineItem"));
        added->setValueForKey(100, kBatchSequence);
        EXPECT_TRUE(added->setObjectForKey((*transactions)[2], kBatchTransaction, orvtest::callError())) << orvtest::callErrorText();
        context->deleteObject((*transactions)[3]->objectsForKey(storetest::kLineItems).first());
    });
}

struct ListedOwnerCase {
    const char* name;
    QString predicate;
    int fetchLimit = 0;
    qsizetype owners = 5;
    bool fillsSets = true; // the fetch read every member of the listed transactions
};

} // namespace

// Fetching the line items of listed transactions fills those transactions' line-item sets from
// the rows it read, with no second read; the sets are the ones read one at a time, in a root
// context, under a parent with unsaved changes and with unsaved changes of their own. Fetches
// that may leave members out (another condition, a limit) fill nothing.
TEST(BatchedReads, FetchingTheMembersOfListedOwnersFillsTheirSets)
{
    const QList<ListedOwnerCase> cases = {
        {"IN a list of transactions", QStringLiteral("pTransaction IN %@")},
        {"one transaction", QStringLiteral("pTransaction == %@"), 0, 1},
        {"every transaction", QStringLiteral("pTransaction IN %@"), 0, 12},
        {"another condition besides", QStringLiteral("pTransaction IN %@ AND pSequence > 4"), 0, 5, false},
        {"a limit", QStringLiteral("pTransaction IN %@"), 4, 5, false},
    };
    for (const ListedOwnerCase& listed : cases) {
        SCOPED_TRACE(listed.name);
        {
            SCOPED_TRACE("saved");
            BatchLedger ledger;
            const ListedOwnerReading reading =
                readListedOwners(ledger.stack.makeRootContext(), listed.predicate, listed.fetchLimit, listed.owners);
            EXPECT_EQ(reading.members, listedOwnersOneAtATime(ledger.stack.makeRootContext(), listed.owners));
            EXPECT_EQ(reading.memberReads.isEmpty(), listed.fillsSets) << reading.memberReads.join(QLatin1Char('\n')).toStdString();
        }
        {
            SCOPED_TRACE("a child of a context with unsaved changes");
            BatchLedger ledger;
            moveAddAndDeleteLineItems(ledger.stack.context);
            const ListedOwnerReading reading =
                readListedOwners(storetest::childOf(ledger.stack.context), listed.predicate, listed.fetchLimit, listed.owners);
            const auto expected = listedOwnersOneAtATime(storetest::childOf(ledger.stack.context), listed.owners);
            EXPECT_EQ(reading.members, expected);
            EXPECT_EQ(expected.value(QStringLiteral("note 00")).size(), 2);
        }
        {
            SCOPED_TRACE("unsaved changes in the context itself");
            BatchLedger ledger;
            const auto context = ledger.stack.makeRootContext();
            moveAddAndDeleteLineItems(context);
            // The edits loaded the first and fourth sets; the second and third hold their
            // joined members as pending, to be laid over what is read.
            const ListedOwnerReading reading = readListedOwners(context, listed.predicate, listed.fetchLimit, listed.owners);
            EXPECT_EQ(reading.members, listedOwnersOneAtATime(storetest::childOf(context), listed.owners));
        }
    }
}

namespace {

// A line item as both reads give it: its sequence and memo by id.
using MemberValues = QMap<QString, QPair<qint64, QString>>;

MemberValues memberValues(const QList<ManagedObjectRef>& items)
{
    MemberValues values;
    for (const ManagedObjectRef& item : items)
        values.insert(item->objectID().uriRepresentation().toString(),
                      {item->valueForKey(kBatchSequence).toLongLong(), item->valueForKey(QStringLiteral("pMemo")).toString()});
    return values;
}

// The set's fault fired in the context against a fetch of the rows naming the transaction in a
// fresh context.
// `kept` (when given) holds the transaction and its members afterwards, as a view would.
void expectFaultMatchesFetch(const StoreStack& stack, const std::shared_ptr<ManagedObjectContext>& context,
                             const ManagedObjectID& transactionID, qsizetype expectedCount, QList<ManagedObjectRef>* kept = nullptr)
{
    MemberValues faulted;
    context->performAndWait([&] {
        const ManagedObjectRef transaction = context->objectWithID(transactionID);
        const QList<ManagedObjectRef> items = transaction->objectsForKey(storetest::kLineItems);
        faulted = memberValues(items);
        if (kept)
            *kept = items + QList<ManagedObjectRef>{transaction};
    });
    const auto fresh = stack.makeRootContext();
    MemberValues fetched;
    fresh->performAndWait([&] {
        FetchRequest request(QStringLiteral("LineItem"));
        request.setPredicate(
            Predicate::predicateWithFormat(QStringLiteral("pTransaction == %@"), {variantFromObject(fresh->objectWithID(transactionID))}));
        const auto found = fresh->executeFetchRequest(request);
        ASSERT_TRUE(found.has_value());
        fetched = memberValues(*found);
    });
    EXPECT_EQ(faulted.size(), expectedCount);
    EXPECT_EQ(faulted, fetched);
}

} // namespace

// A to-many's fault (read with its members' rows when small, by its keys when large) gives the
// members and values a fetch of the same rows gives, after a save, an undo, a refresh and a delete.
TEST(BatchedReads, ToManyFaultsMatchAFetchOfTheSameRowsThroughEdits)
{
    for (const int members : {3, 40}) {
        SCOPED_TRACE(members);
        LargeToManyLedger ledger(members);
        const StoreStack& stack = ledger.stack;
        const auto& writer = stack.context;
        NotificationCenter center;
        const auto undo = std::make_shared<UndoManager>(&center);
        writer->setUndoManager(undo);
        // A reader that faulted the set before the edits, to be refreshed after them.
        const auto reader = stack.makeRootContext();
        QList<ManagedObjectRef> readerHolds;
        expectFaultMatchesFetch(stack, reader, ledger.transactionID, members, &readerHolds);

        ManagedObjectRef transaction, other, movedItem, changedItem;
        writer->performAndWait([&] {
            transaction = writer->objectWithID(ledger.transactionID);
            other = writer->insertNewObject(QStringLiteral("Transaction"));
            const QList<ManagedObjectRef> items = transaction->objectsForKey(storetest::kLineItems);
            ASSERT_EQ(items.size(), members);
            movedItem = items.at(0);
            changedItem = items.at(1);
        });
        ASSERT_TRUE(writer->save());
        undo->removeAllActions();
        ManagedObjectID otherID;
        writer->performAndWait([&] {
            otherID = other->objectID();
            EXPECT_TRUE(movedItem->setObjectForKey(other, kBatchTransaction));
            changedItem->setValueForKey(QStringLiteral("changed"), QStringLiteral("pMemo"));
            const auto added = writer->insertNewObject(QStringLiteral("LineItem"));
            added->setValueForKey(members, kBatchSequence);
            added->setValueForKey(QStringLiteral("added"), QStringLiteral("pMemo"));
            EXPECT_TRUE(added->setObjectForKey(transaction, kBatchTransaction));
        });
        ASSERT_TRUE(writer->save());
        {
            SCOPED_TRACE("after a save");
            expectFaultMatchesFetch(stack, stack.makeRootContext(), ledger.transactionID, members);
            expectFaultMatchesFetch(stack, stack.makeRootContext(), otherID, 1);
        }
        {
            SCOPED_TRACE("after a refresh");
            reader->performAndWait([&] {
                for (const ManagedObjectRef& object : reader->registeredObjects())
                    reader->refreshObject(object, false);
            });
            expectFaultMatchesFetch(stack, reader, ledger.transactionID, members, &readerHolds);
        }
        {
            SCOPED_TRACE("after an undo");
            writer->undo();
            ASSERT_TRUE(writer->save());
            expectFaultMatchesFetch(stack, stack.makeRootContext(), ledger.transactionID, members);
            expectFaultMatchesFetch(stack, stack.makeRootContext(), otherID, 0);
        }
        {
            SCOPED_TRACE("after a delete");
            writer->performAndWait([&] { writer->deleteObject(changedItem); });
            ASSERT_TRUE(writer->save());
            expectFaultMatchesFetch(stack, stack.makeRootContext(), ledger.transactionID, members - 1);
            reader->performAndWait([&] {
                for (const ManagedObjectRef& object : reader->registeredObjects())
                    reader->refreshObject(object, false);
            });
            expectFaultMatchesFetch(stack, reader, ledger.transactionID, members - 1, &readerHolds);
        }
    }
}
