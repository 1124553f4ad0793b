/*
 * Checks what the sync adaptor puts into transaction records when it reads the accounting model,
 * and which transaction ids it reports as created or modified. The fixture builds a small book
 * with one checking account and two expense categories; tests insert transactions into it, fetch
 * them through the adaptor and compare the resulting records with the model. Model objects are
 * created and changed inside book.perform, while the fetched records are mostly read outside it.
 * Most tests call the transaction fetch directly, so ids appear as the adaptor itself wrote them;
 * the currency pair test goes through the engine-facing fetch instead.
 */
#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "SyncServices/Records/ORVCSyncValue.h"
#include "lib/Accounting/SyncAdaptor/SyncAdaptorTestSupport.h"
#include "support/SqlStatementTrace.h"

#include <algorithm>

namespace {

// Shared setup for the tests below. Helpers return null on failure instead of stopping the test,
// because an ASSERT inside a perform lambda only leaves that lambda; callers therefore assert on
// the result before using it.
class SyncTransactionRecordsOut : public ::testing::Test {
protected:
    SyncTransactionRecordsOut()
    {
        adaptor = ORVCAccountingSyncDataSourceAdaptor::create({QStringLiteral("Tag"), QStringLiteral("Transaction")}, book.context,
                                                              book.cacheFolder.path());
        book.perform([&] {
            // The default types must exist before transaction() runs, since it looks its type up
            // by base type number in this context.
            ORVCAccountingTransactionType::addDefaultTransactionTypesToManagedObjectContext(book.moc());
            checking = book.account(ORVCAccountClassChecking, "Checking");
            food = book.accountIn(ORVCAccountClassExpenseCategory, "Food", nullptr);
            rent = book.accountIn(ORVCAccountClassExpenseCategory, "Rent", nullptr);
        });
    }
    // The account references are dropped inside perform while the book is still alive. Left to the
    // implicit member destruction, they would be released after this body, outside perform.
    ~SyncTransactionRecordsOut() override
    {
        book.perform([&] {
            checking.reset();
            food.reset();
            rent.reset();
        });
    }
    ORVCAccountingTransactionRef transaction(const char* id, const QList<ORVCAccountingAccountBaseRef>& accounts, qint64 baseType = 2)
    {
        ORVCAccountingTransactionRef made;
        book.perform([&] {
            QList<orv::ManagedObjectRef> lines(accounts.begin(), accounts.end());
            orv::Error error;
            made = insertNewTransactionOfType(*book.context, transactionTypeForBaseType(*book.context, baseType), book.day("2026-03-02"),
                                              book.usd, QString::fromUtf8(id), lines, std::nullopt, &error);
            ASSERT_TRUE(made) << error.debugDescription().toStdString();
        });
        return made;
    }
    // Fetches a single transaction and returns its record, or null if the adaptor left it out. A
    // fetch that fails as a whole also gives null, but is reported by the EXPECT here, so
    // EXPECT_FALSE(sent(...)) in a test cannot pass merely because the fetch failed.
    std::shared_ptr<ORVCSyncAccountingTransaction> sent(const char* id)
    {
        // The handler's own fetch, without the engine's mapping of ids.
        std::optional<ORVCSyncEngineDataSource::EntityMap> records;
        book.perform([&] {
            records =
                adaptor->fetchSyncTransactionEntitiesWithIDs({QString::fromUtf8(id)}, adaptor->syncDocument(), *book.context, nullptr);
        });
        EXPECT_TRUE(records);
        return records ? std::dynamic_pointer_cast<ORVCSyncAccountingTransaction>(records->value(QString::fromUtf8(id))) : nullptr;
    }
    // Unwraps the line at the index from the variant list of the record. The index must be in
    // range, so tests check or know the line count first; a value of another kind gives null.
    std::shared_ptr<ORVCSyncAccountingLineItem> sentLine(const std::shared_ptr<ORVCSyncAccountingTransaction>& record, qsizetype index)
    {
        return std::dynamic_pointer_cast<ORVCSyncAccountingLineItem>(ORVCSyncValue::object(record->lineItems().at(index)));
    }

    // Before the book: its store's connections report their statements.
    const bool traced = orvtest::traceNewSqlConnections();
    // Declared ahead of the adaptor and the account references because members are initialised in
    // this order and destroyed in reverse: the adaptor is built from the book's context and cache
    // folder, and goes away before them.
    syncadaptortest::AdaptorBook book;
    ORVCAccountingSyncDataSourceAdaptorRef adaptor;
    ORVCAccountingAccountBaseRef checking;
    ORVCAccountingAccountBaseRef food;
    ORVCAccountingAccountBaseRef rent;
};

TEST_F(SyncTransactionRecordsOut, OnlyTransactionsWithAPrimaryAccountLineTravel)
{
    // The model makes transactions with a primary account line; the line then moves to a category.
    const auto categories = transaction("CATS", {checking, food});
    book.perform([&] { categories->orderedLineItems().at(0)->setAccount(rent); });
    transaction("BANK", {checking, food});
    EXPECT_FALSE(sent("CATS")) << "categories only: not sent";
    const auto record = sent("BANK");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->lineItems().size(), 2);
    book.perform([&] {
        EXPECT_EQ(sentLine(record, 0)->account()->uniqueID(), checking->uniqueID());
        EXPECT_EQ(record->currency()->uniqueID(), book.usd->uniqueID());
    });
    EXPECT_EQ(record->transactionType()->baseType(), 2u);
    EXPECT_EQ(record->date(), book.day("2026-03-02"));
}

// The references to the currency's pair are kept for the records of one fetch only: a pair
// changed between two fetches is named by the second.
TEST_F(SyncTransactionRecordsOut, CurrencyPairsAreLookedUpAgainByTheNextFetch)
{
    transaction("ONE", {checking, food});
    transaction("TWO", {checking, rent});
    // Runs one complete fetch of both transactions and returns their currency ids as one string,
    // in the fixed order ONE, TWO. A missing record or currency shows up as "-", so a partial
    // failure stays visible in the comparison.
    const auto currencies = [&] {
        const auto records = adaptor->fetchSyncEntitiesWithIDs(book.engine, {QStringLiteral("ONE"), QStringLiteral("TWO")},
                                                               QStringLiteral("Transaction"), nullptr);
        QStringList ids;
        for (const char* id : {"ONE", "TWO"}) {
            const auto record =
                records ? std::dynamic_pointer_cast<ORVCSyncAccountingTransaction>(records->value(QString::fromUtf8(id))) : nullptr;
            ids.append(record && record->currency() ? record->currency()->uniqueID() : QStringLiteral("-"));
        }
        return ids.join(u' ');
    };
    QString usdID;
    book.perform([&] {
        usdID = book.usd->uniqueID();
        // Pairs the local currency id with a remote one. From here on, records should name the
        // currency as R-FIRST and not by its local id.
        ASSERT_TRUE(adaptor->syncDocument()->insertNewSyncedHostedEntity(QStringLiteral("Currency"), usdID, QStringLiteral("R-FIRST")));
    });
    EXPECT_EQ(currencies(), QStringLiteral("R-FIRST R-FIRST"));
    book.perform([&] {
        const auto row = adaptor->syncDocument()->syncedHostedEntityOfTypeWithLocalID(QStringLiteral("Currency"), usdID);
        ASSERT_TRUE(row);
        // The existing row is changed instead of adding a second one, so the currency still has
        // one pair. A reference remembered from the first fetch would still give R-FIRST below.
        row->setRemoteIDLocalID(QStringLiteral("R-SECOND"), usdID);
    });
    EXPECT_EQ(currencies(), QStringLiteral("R-SECOND R-SECOND"));
}

// The objects the records name (accounts, currency, type, statements) are read together for the
// whole fetch: records built from saved objects that are faults are the records built from the
// same objects in memory, and reading them takes no statement per transaction or line.
TEST_F(SyncTransactionRecordsOut, RecordsOfSavedObjectsReadTheNamedObjectsOncePerFetch)
{
    QStringList ids;
    // Builds T0 to T11. Even numbers use rent and odd ones food, and every third transaction gets
    // its own statement: S0, S3, S6 and S9. The fetch thus meets shared accounts as well as
    // several different statements.
    for (int i = 0; i < 12; ++i) {
        const QByteArray id = QByteArray("T") + QByteArray::number(i);
        const auto made = transaction(id.constData(), {checking, i % 2 ? food : rent});
        if (i % 3 == 0)
            book.perform([&] {
                const auto statement = insertNewStatementWithStartDate(*checking, book.day("2026-03-01"), book.day("2026-04-01"),
                                                                       QStringLiteral("S%1").arg(i));
                ASSERT_TRUE(statement);
                ASSERT_TRUE(made->orderedLineItems().at(0)->setStatement(statement));
            });
        ids.append(QString::fromLatin1(id));
    }
    std::optional<ORVCSyncEngineDataSource::EntityMap> inMemory;
    book.perform([&] { inMemory = adaptor->fetchSyncTransactionEntitiesWithIDs(ids, adaptor->syncDocument(), *book.context, nullptr); });
    ASSERT_TRUE(inMemory);
    ASSERT_EQ(inMemory->size(), ids.size());

    // Without tracing no statements would be captured, and the counts below would say nothing.
    ASSERT_TRUE(traced);
    book.perform([&] {
        // The commit has to come before the refresh: the refreshed objects are to be read back
        // from the store, so their values must already be there.
        ASSERT_TRUE(book.context->commitChanges());
        for (const auto& object : book.moc()->registeredObjects())
            book.moc()->refreshObject(object, false);
    });
    std::optional<ORVCSyncEngineDataSource::EntityMap> saved;
    // Only the fetch runs inside the traced callback, so statements from the setup and the commit
    // are not counted.
    const QStringList statements = orvtest::sqlStatementsRun([&] {
        book.perform([&] { saved = adaptor->fetchSyncTransactionEntitiesWithIDs(ids, adaptor->syncDocument(), *book.context, nullptr); });
    });
    ASSERT_TRUE(saved);
    ASSERT_FALSE(statements.isEmpty()) << "the fetch reads the saved transactions";
    for (const QString& id : ids) {
        SCOPED_TRACE(id.toStdString());
        ASSERT_TRUE(saved->value(id) && inMemory->value(id));
        // The pointers are dereferenced so that the contents of the records are compared; the two
        // fetches build separate objects.
        EXPECT_TRUE(*saved->value(id) == *inMemory->value(id));
    }
    for (const char* table : {"E_Account", "E_Currency", "E_TransactionType", "E_Statement"}) {
        const auto reads = std::count_if(statements.cbegin(), statements.cend(), [&](const QString& sql) {
            return sql.startsWith(QLatin1String("SELECT")) && sql.contains(QLatin1String(table));
        });
        EXPECT_LE(reads, 2) << table << " read per transaction or line: " << statements.join(u'\n').toStdString();
    }
}

TEST_F(SyncTransactionRecordsOut, AOneLineTransactionIsPaddedInTheModelToo)
{
    const auto single = transaction("ONE", {checking, food});
    book.perform([&] {
        // Deletes the food line, which leaves only the checking line for the fetch to work with.
        book.moc()->deleteObject(single->orderedLineItems().at(1));
        ASSERT_EQ(single->orderedLineItems().size(), 1);
    });
    const auto record = sent("ONE");
    ASSERT_TRUE(record);
    ASSERT_EQ(record->lineItems().size(), 2);
    book.perform([&] {
        // The model is read again after the fetch. It now holds two lines although the test added
        // none, and the second line of the record carries the id of that new model line, which has
        // no account.
        const auto lines = single->orderedLineItems();
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(sentLine(record, 1)->identifier(), lines.at(1)->uniqueID());
        EXPECT_FALSE(sentLine(record, 1)->account());
    });
}

TEST_F(SyncTransactionRecordsOut, CheckNumbersAndUnknownBaseTypes)
{
    struct Case {
        const char* id;
        QVariant checkNumber;
        std::optional<qint64> expected;
    };
    // A check number of 0 is expected to be absent from the record, while 1207 arrives unchanged
    // as a number.
    for (const Case& c : {Case{"C0", QVariant(0), std::nullopt}, Case{"C7", QVariant(1207), 1207}}) {
        SCOPED_TRACE(c.id);
        const auto made = transaction(c.id, {checking, food});
        book.perform([&] { ASSERT_TRUE(made->setCheckNumber(c.checkNumber)); });
        const auto record = sent(c.id);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->checkNumber(), c.expected);
    }
    book.perform([&] {
        // Type 999 has to be inserted first, otherwise transaction() would find no type for it.
        // The transaction itself is then valid in the model, and it is the fetch that leaves it
        // out.
        ASSERT_TRUE(insertNewTransactionTypeWithBaseType(*book.context, 999, QStringLiteral("Odd"), QStringLiteral("ODD"), false,
                                                         QStringLiteral("T999")));
    });
    transaction("ODD", {checking, food}, 999);
    EXPECT_FALSE(sent("ODD")) << "a base type outside the twenty is not sent";
}

TEST_F(SyncTransactionRecordsOut, LineItemsCarryTheirStatementSourcesAndPairedTags)
{
    const auto made = transaction("T1", {checking, food});
    book.perform([&] {
        const auto line = made->orderedLineItems().at(0);
        ASSERT_TRUE(line->setMemo(QStringLiteral("weekly")));
        ASSERT_TRUE(line->setCleared(true));
        const auto statement =
            insertNewStatementWithStartDate(*checking, book.day("2026-03-01"), book.day("2026-04-01"), QStringLiteral("S1"));
        ASSERT_TRUE(statement);
        ASSERT_TRUE(line->setStatement(statement));
        ASSERT_TRUE(line->insertNewSourceForType(QStringLiteral("OFX"), QStringLiteral("FIT-1"), book.day("2026-03-02"),
                                                 orv::Decimal::fromString(QStringLiteral("-12.5")), QStringLiteral("memo"), 2, true));
        // Two tags cover both outcomes: L-TAG is paired with R-TAG below, while L-OWN gets no pair
        // and should keep its local id in the record.
        const auto paired = insertNewTagWithName(*book.context, QStringLiteral("Groceries"), QStringLiteral("L-TAG"));
        const auto unpaired = insertNewTagWithName(*book.context, QStringLiteral("Weekly"), QStringLiteral("L-OWN"));
        ASSERT_TRUE(paired && unpaired);
        ASSERT_TRUE(line->setTags({paired, unpaired}));
        adaptor->syncDocument()->insertNewSyncedHostedEntity(QStringLiteral("Tag"), QStringLiteral("L-TAG"), QStringLiteral("R-TAG"));
    });
    const auto record = sent("T1");
    ASSERT_TRUE(record);
    const auto line = sentLine(record, 0);
    EXPECT_EQ(line->memo(), QStringLiteral("weekly"));
    EXPECT_TRUE(line->cleared());
    EXPECT_EQ(line->statement()->uniqueID(), QStringLiteral("S1"));
    ASSERT_EQ(line->lineItemSources().size(), 1);
    const auto source = std::dynamic_pointer_cast<ORVCSyncAccountingLineItemSource>(ORVCSyncValue::object(line->lineItemSources().at(0)));
    ASSERT_TRUE(source);
    EXPECT_EQ(source->sourceType(), QStringLiteral("OFX"));
    EXPECT_EQ(source->sourceIdentifier(), QStringLiteral("FIT-1"));
    EXPECT_EQ(source->amount()->toString(), QStringLiteral("-12.5"));
    EXPECT_EQ(source->permanentFlag(), true);
    EXPECT_EQ(source->matchType(), 2);
    QStringList tagIDs;
    const ORVCSyncSet tags = line->tags(); // members() refers into the set, so the set is kept
    for (const QVariant& member : tags.members())
        tagIDs.append(member.value<ORVCSyncEntityReference>().uniqueID());
    // Sorted because the members come from a set, whose order the test does not rely on.
    tagIDs.sort();
    EXPECT_EQ(tagIDs, (QStringList{QStringLiteral("L-OWN"), QStringLiteral("R-TAG")})) << "tags travel under their pair's remote id";

    // The food line was given nothing above, so what was set on the checking line must not show up
    // here.
    const auto other = sentLine(record, 1);
    EXPECT_TRUE(other->lineItemSources().isEmpty());
    EXPECT_TRUE(other->tags().isEmpty());
    EXPECT_FALSE(other->statement());
    EXPECT_FALSE(other->securityLineItem());
}

TEST_F(SyncTransactionRecordsOut, CreatedIDsComeFromTheDocument)
{
    transaction("T1", {checking, food});
    std::optional<QStringList> added;
    // No date is passed, so the new transaction must be reported without any time limit.
    book.perform([&] {
        added = adaptor->fetchSyncTransactionEntityIDsAddedAfterDate(adaptor->syncDocument(), std::nullopt, *book.context, nullptr);
    });
    ASSERT_TRUE(added);
    EXPECT_TRUE(added->contains(QStringLiteral("T1")));
}

TEST_F(SyncTransactionRecordsOut, CreatedAndModifiedIDsComeFromTheStoreOrFromUnsavedObjects)
{
    // Asks for created or modified ids and returns them sorted. A fetch without an answer becomes
    // the entry "no answer", which keeps it distinct from an empty list; several cases below
    // expect exactly that empty list.
    const auto ids = [&](bool created, const std::optional<orv::Date>& date) {
        std::optional<QStringList> answer;
        book.perform([&] {
            const auto document = adaptor->syncDocument();
            answer = created ? adaptor->fetchSyncTransactionEntityIDsAddedAfterDate(document, date, *book.context, nullptr)
                             : adaptor->fetchSyncTransactionEntityIDsModifiedAfterDate(document, date, *book.context, nullptr);
        });
        QStringList sorted = answer.value_or(QStringList{QStringLiteral("no answer")});
        sorted.sort();
        return sorted;
    };
    // The two dates lie on either side of the moment the transactions are created: both ids are
    // expected after the first and none after the second.
    const orv::Date past(0.0);
    const orv::Date future(4e9);
    transaction("T1", {checking, food});
    // Unsaved in the context: the objects answer.
    EXPECT_EQ(ids(true, std::nullopt), QStringList{QStringLiteral("T1")});
    book.perform([&] { ASSERT_TRUE(book.context->commitChanges()); });
    // T2 is added after the commit, so T1 is in the store while T2 exists only in the context. The
    // answer has to merge both sources.
    transaction("T2", {checking, food});
    EXPECT_EQ(ids(true, std::nullopt), (QStringList{QStringLiteral("T1"), QStringLiteral("T2")})) << "saved and unsaved together";
    book.perform([&] { ASSERT_TRUE(book.context->commitChanges()); });

    // Saved: the store's rows answer, with the same conditions.
    struct Case {
        bool created;
        std::optional<orv::Date> date;
        QStringList expected;
    };
    const QList<Case> cases = {
        {true, std::nullopt, {QStringLiteral("T1"), QStringLiteral("T2")}},
        {true, past, {QStringLiteral("T1"), QStringLiteral("T2")}},
        {true, future, {}},
        {false, std::nullopt, {}},
        {false, past, {}}, // created after the date: not a modification
        {false, future, {}},
    };
    // In a failure message, -1 stands for a case without a date.
    for (const Case& c : cases)
        EXPECT_EQ(ids(c.created, c.date), c.expected)
            << (c.created ? "created" : "modified") << " after " << (c.date ? c.date->timeIntervalSinceReferenceDate() : -1.0);
}

} // namespace
