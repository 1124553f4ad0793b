/*
 * Pushes tag and statement records through a sync adaptor into a test book, then checks the model,
 * the corrections written back into the records and the pairs of remote and local ids. The
 * statement tests build on the tag fixture, so they run with the same kind of book and an adaptor
 * that handles both types. Records go in through apply, and the model is read back inside
 * book.perform. The pairs are compared as text: R1=L1 means that record R1 belongs to local object
 * L1, and a trailing exclamation mark shows that the local object was deleted.
 */
#include "Accounting/Core/Contexts/ORVCAccountingContextDeletions.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "lib/Accounting/SyncAdaptor/SyncAdaptorTestSupport.h"

namespace {

// The same two names register the types with the adaptor and later pick the type that a call is
// about.
const QString TagType = QStringLiteral("Tag");
const QString StatementType = QStringLiteral("Statement");

// GoogleTest builds a new fixture for each test, so ids such as R1 and L1 can be used again
// without meeting leftovers.
class SyncTagRecords : public ::testing::Test {
protected:
    SyncTagRecords()
    {
        // Created in the body, once the book member is complete, because the adaptor takes the
        // book's context and cache folder.
        adaptor = ORVCAccountingSyncDataSourceAdaptor::create({TagType, StatementType}, book.context, book.cacheFolder.path());
    }

    static std::shared_ptr<ORVCSyncAccountingTag> tagRecord(const char* id, const char* name)
    {
        // The adaptor gets this same object through the shared pointer, so a test that keeps it
        // can read the corrected name afterwards.
        auto made = std::make_shared<ORVCSyncAccountingTag>(QString::fromUtf8(id));
        made->setName(QString::fromUtf8(name));
        return made;
    }
    // Applies the records; answers the ids reported as corrected.
    QStringList apply(const ORVCSyncEngineDataSource::Entities& records, const QString& type, bool expectSuccess = true)
    {
        QStringList updated;
        orv::Error error;
        // The result is compared with the expectation instead of required to be true, so a test of
        // a refused record can pass false and still reach its later checks.
        const bool ok = adaptor->updateModelWithSyncEntities(book.engine, records, type, true, orv::Date::now(), &updated, nullptr, &error);
        EXPECT_EQ(ok, expectSuccess) << error.debugDescription().toStdString();
        return updated;
    }
    QStringList rows(const QString& type)
    {
        QStringList result;
        book.perform([&] { result = book.rows(type); });
        return result;
    }
    // Inserts straight into the model and not through the adaptor, so the tag has no pair until a
    // record adopts it.
    ORVCAccountingTagRef localTag(const char* name, const char* id = "")
    {
        ORVCAccountingTagRef made;
        book.perform([&] { made = insertNewTagWithName(*book.context, QString::fromUtf8(name), QString::fromUtf8(id)); });
        EXPECT_TRUE(made);
        return made;
    }
    // Every tag as "id:name", sorted.
    QStringList tags()
    {
        QStringList result;
        book.perform([&] {
            for (const auto& tag : orderedTags(*book.context))
                result.append(tag->uniqueID() + QLatin1Char(':') + tag->name());
        });
        // Sorting makes the comparison independent of the order in which the context lists its
        // tags. The id leads the text, so it decides the order first.
        result.sort();
        return result;
    }

    // Declared before the adaptor and therefore destroyed after it, so the context outlives the
    // fixture's reference to the adaptor that uses it.
    syncadaptortest::AdaptorBook book;
    ORVCAccountingSyncDataSourceAdaptorRef adaptor;
};

TEST_F(SyncTagRecords, AnUnpairedTagOfTheNameIsAdoptedAndKeepsItsID)
{
    localTag("Food", "L1");
    // Names equal in canonical form adopt the tag; the model keeps the record's spelling.
    const auto incoming = tagRecord("R1", "food");
    // An empty list means the record stood as it came. The change of spelling from Food to food
    // went into the model, which is no correction of the record.
    EXPECT_TRUE(apply({incoming}, TagType).isEmpty());
    EXPECT_EQ(tags(), QStringList{QStringLiteral("L1:food")});
    EXPECT_EQ(rows(TagType), QStringList{QStringLiteral("R1=L1")});
}

// A tag that already has a pair cannot be adopted by another record, so the newcomer gets a
// number. R2 finds Food taken and becomes Food1; R3 finds Food and Food1 taken and becomes Food2.
// The records go in as separate batches, so the earlier tags are already paired when the next one
// arrives.
TEST_F(SyncTagRecords, ANamePairedElsewhereIsNumbered)
{
    apply({tagRecord("R1", "Food")}, TagType);
    const auto second = tagRecord("R2", "Food");
    EXPECT_EQ(apply({second}, TagType), QStringList{QStringLiteral("R2")});
    EXPECT_EQ(second->name(), QStringLiteral("Food1"));
    const auto third = tagRecord("R3", "Food");
    EXPECT_EQ(apply({third}, TagType), QStringList{QStringLiteral("R3")});
    EXPECT_EQ(third->name(), QStringLiteral("Food2"));
    EXPECT_EQ(tags(), (QStringList{QStringLiteral("R1:Food"), QStringLiteral("R2:Food1"), QStringLiteral("R3:Food2")}));
    EXPECT_EQ(rows(TagType), (QStringList{QStringLiteral("R1=R1"), QStringLiteral("R2=R2"), QStringLiteral("R3=R3")}));
}

TEST_F(SyncTagRecords, AMappedTagDeletedHereIsRecreatedUnderItsLocalID)
{
    localTag("Trip", "L1");
    apply({tagRecord("R1", "Trip")}, TagType);
    book.perform([&] { ASSERT_TRUE(orvcDeleteTag(*book.context, tagForID(*book.context, QStringLiteral("L1")))); });
    // The pair outlives the tag and is only marked, so the local id L1 is still known when R1
    // comes in again.
    EXPECT_EQ(rows(TagType), QStringList{QStringLiteral("R1=L1!")});

    apply({tagRecord("R1", "Trip")}, TagType);
    // The new tag takes L1 from the pair and not R1 from the record, so anything that still names
    // the tag by its local id finds it again.
    EXPECT_EQ(tags(), QStringList{QStringLiteral("L1:Trip")});
    EXPECT_EQ(rows(TagType), QStringList{QStringLiteral("R1=L1")}) << "one pair, no longer marked";
}

// R1 is two things here: the local id of Other and the remote id of the record named Car. A new
// tag normally takes the id of its record, which gives pairs like R1=R1. That id is in use, so Car
// gets another one and the pair has to carry the difference.
TEST_F(SyncTagRecords, AnIDTakenByAnUnrelatedTagGivesAFreshID)
{
    localTag("Other", "R1");
    book.perform([&] { ASSERT_TRUE(book.bound()); });
    // "Other" is paired elsewhere, so the incoming "Car" cannot adopt it and needs its own id.
    book.perform([&] { book.bound()->insertNewSyncedHostedEntity(TagType, QStringLiteral("R1"), QStringLiteral("X9")); });
    apply({tagRecord("R1", "Car")}, TagType);
    const QStringList all = tags();
    ASSERT_EQ(all.size(), 2);
    EXPECT_TRUE(all.contains(QStringLiteral("R1:Other")));
    QString carID;
    // The new id cannot be foretold, so the tag is looked up by its name.
    book.perform([&] { carID = tagForName(*book.context, QStringLiteral("Car"), false)->uniqueID(); });
    EXPECT_NE(carID, QStringLiteral("R1"));
    // Only membership is checked, since the pair entered by hand for Other is in the table as
    // well.
    EXPECT_TRUE(rows(TagType).contains(QStringLiteral("R1=") + carID));
}

// White space goes from both ends, be it spaces, tabs or a line break. The record's id is reported
// because its name no longer is what was sent.
TEST_F(SyncTagRecords, NamesAreTrimmedAndTheRecordCorrected)
{
    struct Case {
        const char* id;
        const char* name;
        const char* modelName;
    };
    for (const Case& c : {Case{"R1", "  Holiday \n", "Holiday"}, Case{"R2", "\tGifts", "Gifts"}}) {
        SCOPED_TRACE(c.id);
        const auto incoming = tagRecord(c.id, c.name);
        EXPECT_EQ(apply({incoming}, TagType), QStringList{QString::fromUtf8(c.id)});
        EXPECT_EQ(incoming->name(), QString::fromUtf8(c.modelName));
    }
    // A rename of an existing tag is trimmed the same way.
    const auto renamed = tagRecord("R1", " Vacation ");
    // R1 was paired in the loop above, so this record renames Holiday to Vacation and makes no
    // second tag.
    EXPECT_EQ(apply({renamed}, TagType), QStringList{QStringLiteral("R1")});
    EXPECT_TRUE(tags().contains(QStringLiteral("R1:Vacation")));
}

// The same bad name ends in two ways. An existing tag has a name to fall back on, so the call
// succeeds and the record is set back to Keep. A new tag has none, so the call fails.
TEST_F(SyncTagRecords, ARefusedNewNameFailsTheBatchAndAnExistingTagIsCorrected)
{
    localTag("Keep", "L1");
    apply({tagRecord("R1", "Keep")}, TagType);
    // A rename the model refuses leaves the tag as it is and corrects the record.
    const auto refused = tagRecord("R1", "Bad#Name");
    EXPECT_EQ(apply({refused}, TagType), QStringList{QStringLiteral("R1")});
    EXPECT_EQ(refused->name(), QStringLiteral("Keep"));
    // A new tag that cannot be made fails the call, but the records before it stand.
    apply({tagRecord("R5", "Fine"), tagRecord("R6", "Bad#Name")}, TagType, false);
    // The failure of R6 does not roll back the batch: R5 came before it and keeps its tag.
    EXPECT_TRUE(tags().contains(QStringLiteral("R5:Fine")));
    EXPECT_FALSE(rows(TagType).contains(QStringLiteral("R6=R6")));
}

// A tag written by sync must not count as an edit made here, or the next search for local changes
// would pick it up and send it back.
TEST_F(SyncTagRecords, AppliedTagsAreNotLocalChanges)
{
    const orv::Date before = orv::Date::now();
    localTag("Old", "L1");
    // This date lies long before the cut-off taken above. A new tag stamped with the present time
    // would be listed below, while one stamped with this date is not.
    const orv::Date effective = book.day("2020-01-01");
    QStringList updated;
    // Called directly because the apply helper passes the present time as the effective date.
    ASSERT_TRUE(adaptor->updateModelWithSyncEntities(book.engine, {tagRecord("R1", "New"), tagRecord("R2", "Old")}, TagType, true,
                                                     effective, &updated, nullptr, nullptr));
    const auto modified = adaptor->fetchSyncEntityIDsModifiedAfterDate(book.engine, TagType, before, nullptr);
    ASSERT_TRUE(modified);
    EXPECT_FALSE(modified->contains(QStringLiteral("R1"))) << "a created tag is floored to the effective date";
    const auto added = adaptor->fetchSyncEntityIDsAddedAfterDate(book.engine, TagType, before, nullptr);
    EXPECT_FALSE(added->contains(QStringLiteral("R1")));
    book.perform([&] {
        const auto adopted = tagForID(*book.context, QStringLiteral("L1"));
        EXPECT_GE(*adopted->modificationDate(), before) << "the adopted local tag keeps its own dates";
        // Floored to the run's date as the model's millisecond stamps see it.
        EXPECT_EQ(*tagForID(*book.context, QStringLiteral("R1"))->modificationDate(),
                  ORVCAccountingSyncDataSourceAdaptor::modelDateForSyncDate(effective));
    });
}

// Remote ids and local ids are translated in both directions, here between R1 and L1. An id
// without a pair passes through unchanged.
TEST_F(SyncTagRecords, RecordsAndReferencesGoThroughThePairs)
{
    localTag("Food", "L1");
    apply({tagRecord("R1", "Food")}, TagType);
    const auto records = adaptor->fetchSyncEntitiesWithIDs(book.engine, {QStringLiteral("R1"), QStringLiteral("gone")}, TagType, nullptr);
    ASSERT_TRUE(records);
    // The unknown id is left out of the result and does not fail the fetch.
    ASSERT_EQ(records->keys(), QStringList{QStringLiteral("R1")});
    EXPECT_EQ(std::dynamic_pointer_cast<ORVCSyncAccountingTag>(records->value(QStringLiteral("R1")))->name(), QStringLiteral("Food"));
    book.perform([&] {
        auto& a = *adaptor;
        const auto document = a.syncDocument();
        EXPECT_EQ(a.tagEntityReferenceForTagID(QStringLiteral("L1"), document)->uniqueID(), QStringLiteral("R1"));
        EXPECT_EQ(a.tagEntityReferenceForTagID(QStringLiteral("L7"), document)->uniqueID(), QStringLiteral("L7"));
        EXPECT_FALSE(a.tagEntityReferenceForTagID(QString(), document));
        EXPECT_EQ(a.tagIDForTagEntityReference(ORVCSyncEntityReference(TagType, QStringLiteral("R1")), document), QStringLiteral("L1"));
        EXPECT_EQ(a.tagIDForTagEntityReference(ORVCSyncEntityReference(TagType, QStringLiteral("Z")), document), QStringLiteral("Z"));
        // The type counts as well as the id: R1 has a pair as a tag, but a reference of type
        // Statement gets a null answer.
        EXPECT_TRUE(a.tagIDForTagEntityReference(ORVCSyncEntityReference(StatementType, QStringLiteral("R1")), document).isNull());
        const auto tag = a.tagForEntityReference(ORVCSyncEntityReference(TagType, QStringLiteral("R1")), document);
        ASSERT_TRUE(tag);
        EXPECT_EQ(tag->uniqueID(), QStringLiteral("L1"));
        // The cache is asked with the remote reference, yet it answers the local object that the
        // lookup above returned.
        EXPECT_EQ(a.cachedManagedObject(ORVCSyncEntityReference(TagType, QStringLiteral("R1"))), tag);
    });
}

// An id with no tag behind it is neither an error nor a rejection, and it does not keep R1 in the
// same call from being deleted.
TEST_F(SyncTagRecords, DeletionsSkipUnknownIDs)
{
    apply({tagRecord("R1", "Food")}, TagType);
    QStringList rejected;
    ASSERT_TRUE(adaptor->deleteModelForSyncEntitiesWithIDs(book.engine, {QStringLiteral("R1"), QStringLiteral("nothing")}, TagType,
                                                           orv::Date::now(), &rejected, nullptr));
    EXPECT_TRUE(rejected.isEmpty());
    EXPECT_TRUE(tags().isEmpty());
}

// ---- Statements ----

class SyncStatementRecords : public SyncTagRecords {
protected:
    // The base constructor has already run, so the book is ready. The ids are copied into strings
    // because tests use them outside book.perform.
    SyncStatementRecords()
    {
        book.perform([&] {
            checking = book.account(ORVCAccountClassChecking, "Checking");
            savings = book.account(ORVCAccountClassSavings, "Savings");
            checkingID = checking->uniqueID();
            savingsID = savings->uniqueID();
        });
    }
    // The accounts are released inside book.perform while the book still exists; the base class
    // members go only after this body.
    ~SyncStatementRecords() override
    {
        book.perform([&] {
            checking.reset();
            savings.reset();
        });
    }
    // The end date is given as the record carries it, one day before the one the model will hold.
    // The account is only a reference by id, so a test can name one that does not exist.
    std::shared_ptr<ORVCSyncAccountingStatement> statementRecord(const char* id, const QString& accountID, const char* start,
                                                                 const char* end, const char* startBalance = "100",
                                                                 const char* endBalance = "250")
    {
        auto made = std::make_shared<ORVCSyncAccountingStatement>(QString::fromUtf8(id));
        made->setAccount(ORVCSyncEntityReference(QStringLiteral("Account"), accountID));
        made->setStartDate(book.day(start));
        made->setEndDate(book.day(end));
        made->setStartBalance(orv::Decimal::fromString(QString::fromUtf8(startBalance)));
        made->setEndBalance(orv::Decimal::fromString(QString::fromUtf8(endBalance)));
        return made;
    }
    // Gives null when there is no such statement. The object leaves the block, so callers open one
    // of their own to read its fields.
    std::shared_ptr<ORVCAccountingStatement> statement(const char* id)
    {
        std::shared_ptr<ORVCAccountingStatement> found;
        book.perform([&] { found = statementForID(*book.context, QString::fromUtf8(id)); });
        return found;
    }

    ORVCAccountingAccountBaseRef checking;
    ORVCAccountingAccountBaseRef savings;
    QString checkingID;
    QString savingsID;
};

// The model's end date is the day after the record's: 2026-01-31 is stored as 2026-02-01 and sent
// as 2026-01-31 again. The cases cover a month end, the leap day of 2024 and a year end. The start
// date is not shifted.
TEST_F(SyncStatementRecords, TheEndDateIsOneDayApartBetweenWireAndModel)
{
    struct Case {
        const char* id;
        const char* wireEnd;
        const char* modelEnd;
    };
    for (const Case& c :
         {Case{"S1", "2026-01-31", "2026-02-01"}, Case{"S2", "2024-02-28", "2024-02-29"}, Case{"S3", "2025-12-31", "2026-01-01"}}) {
        SCOPED_TRACE(c.id);
        // The shifted end date is a conversion and not a correction, so no id is reported.
        EXPECT_TRUE(apply({statementRecord(c.id, checkingID, "2020-01-01", c.wireEnd)}, StatementType).isEmpty());
        const auto made = statement(c.id);
        ASSERT_TRUE(made);
        book.perform([&] {
            EXPECT_EQ(made->endDate(), book.day(c.modelEnd));
            EXPECT_EQ(made->startDate(), book.day("2020-01-01"));
            EXPECT_EQ(made->beginningBalance()->toString(), QStringLiteral("100"));
            EXPECT_EQ(made->endingBalance()->toString(), QStringLiteral("250"));
            EXPECT_EQ(made->account()->uniqueID(), checkingID);
        });
        const auto records = adaptor->fetchSyncEntitiesWithIDs(book.engine, {QString::fromUtf8(c.id)}, StatementType, nullptr);
        ASSERT_TRUE(records);
        const auto sent = std::dynamic_pointer_cast<ORVCSyncAccountingStatement>(records->value(QString::fromUtf8(c.id)));
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->endDate(), book.day(c.wireEnd));
        EXPECT_EQ(sent->account()->uniqueID(), checkingID);
        EXPECT_EQ(sent->account()->entityTypeName(), QStringLiteral("Account"));
    }
}

// The second record differs in account, dates and balances, and only the account is ignored. Its
// end date 2026-02-27 arrives in the model as 2026-02-28.
TEST_F(SyncStatementRecords, AnExistingStatementKeepsItsAccountAndTakesTheRest)
{
    apply({statementRecord("S1", checkingID, "2026-01-01", "2026-01-31")}, StatementType);
    apply({statementRecord("S1", savingsID, "2026-01-02", "2026-02-27", "5", "6")}, StatementType);
    const auto made = statement("S1");
    book.perform([&] {
        EXPECT_EQ(made->account()->uniqueID(), checkingID);
        EXPECT_EQ(made->startDate(), book.day("2026-01-02"));
        EXPECT_EQ(made->endDate(), book.day("2026-02-28"));
        EXPECT_EQ(made->beginningBalance()->toString(), QStringLiteral("5"));
        EXPECT_EQ(made->endingBalance()->toString(), QStringLiteral("6"));
    });
}

// S1 names an account that is not in the book, so it gets a pair but no statement. That pair must
// stay unmarked, since a marked one would read as a deletion made here and remove the statement
// for everyone. S2 in the same batch is made as usual.
TEST_F(SyncStatementRecords, AStatementOfAnAbsentAccountWaitsAndIsNeverDeleted)
{
    EXPECT_TRUE(apply({statementRecord("S1", QStringLiteral("not-here"), "2026-01-01", "2026-01-31"),
                       statementRecord("S2", checkingID, "2026-01-01", "2026-01-31")},
                      StatementType)
                    .isEmpty());
    EXPECT_FALSE(statement("S1"));
    EXPECT_TRUE(statement("S2"));
    EXPECT_EQ(rows(StatementType), (QStringList{QStringLiteral("S1=S1"), QStringLiteral("S2=S2")}))
        << "no row marked, so no deletion goes to the service";
    const auto deleted = adaptor->fetchSyncEntityIDsDeletedAfterDate(book.engine, StatementType, std::nullopt, nullptr);
    ASSERT_TRUE(deleted);
    EXPECT_TRUE(deleted->isEmpty());
}

TEST_F(SyncStatementRecords, AppliedStatementsAreNotLocalChanges)
{
    apply({statementRecord("S1", checkingID, "2026-01-01", "2026-01-31")}, StatementType);
    // The cut-off lies between the two batches, so the change of end date would be listed if it
    // counted as a local edit.
    const orv::Date before = orv::Date::now();
    apply({statementRecord("S1", checkingID, "2026-01-01", "2026-02-27")}, StatementType);
    const auto modified = adaptor->fetchSyncEntityIDsModifiedAfterDate(book.engine, StatementType, before, nullptr);
    ASSERT_TRUE(modified);
    EXPECT_TRUE(modified->isEmpty());
}

TEST_F(SyncStatementRecords, DeletionsAndStatementsWithoutAnAccount)
{
    apply({statementRecord("S1", checkingID, "2026-01-01", "2026-01-31")}, StatementType);
    QStringList rejected;
    // S9 was never made and is passed over, as with tags.
    ASSERT_TRUE(adaptor->deleteModelForSyncEntitiesWithIDs(book.engine, {QStringLiteral("S1"), QStringLiteral("S9")}, StatementType,
                                                           orv::Date::now(), &rejected, nullptr));
    EXPECT_TRUE(rejected.isEmpty());
    EXPECT_FALSE(statement("S1"));
    book.perform([&] {
        // The id is taken from the reference even though its type is Tag and no document is given.
        // The tag counterpart is stricter and answers null for a foreign type.
        EXPECT_EQ(adaptor->statementIDForStatementEntityReference(ORVCSyncEntityReference(TagType, QStringLiteral("S4")), nullptr),
                  QStringLiteral("S4"));
        EXPECT_TRUE(adaptor->statementIDForStatementEntityReference(std::nullopt, nullptr).isNull());
    });
}

} // namespace
