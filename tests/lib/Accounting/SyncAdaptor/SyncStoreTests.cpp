/*
 * Checks how the sync extension records what a book has bound to a server document, and what it
 * reports about local changes since. Work on the book runs inside book.perform, which puts it on
 * the context's queue. The usual path binds a document, inserts hosted rows that tie a local id to
 * a remote id under a type, changes or deletes something, and reads the rows back. A deletion
 * leaves its row in place but marked, so many expectations are about that mark. Tests that loop
 * over cases share one book, so each round first drops the binding of the round before.
 */
#include "Accounting/Core/Contexts/ORVCAccountingContextDeletions.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"
#include "lib/Accounting/SyncAdaptor/SyncStoreTestSupport.h"
#include "support/LogCapture.h"
#include "support/SqlStatementTrace.h"

#include "platform/store/ManagedObjectContext.h"

#include <functional>

namespace {

using syncstoretest::SyncBook;

class SyncStore : public ::testing::Test {
protected:
    SyncBook book;
};

// Two ways of asking for a document are compared here. syncedDocumentWithIDCreateType adds a
// second document beside the active one, while syncedDocumentWithID only ever answers for the
// active one and refuses to bind another id.
TEST_F(SyncStore, BindingFindsCreatesAndRefusesASecondServerDocument)
{
    book.perform([&] {
        auto& sync = *book.sync;
        EXPECT_FALSE(sync.syncedDocumentWithID(QStringLiteral("A"), false));
        EXPECT_TRUE(sync.orderedActiveSyncedDocuments().isEmpty()) << "a lookup without create inserts nothing";

        // The type 3 is passed on purpose: a new document reads 0 afterwards, so callers cannot
        // rely on this argument to set the sync type.
        auto created = sync.syncedDocumentWithIDCreateType(QStringLiteral("A"), true, 3);
        ASSERT_TRUE(created);
        EXPECT_EQ(created->syncType(), 0) << "the type passed is not stored";
        EXPECT_TRUE(created->creationTime());
        EXPECT_EQ(sync.syncedDocumentWithID(QStringLiteral("A"), false), created);

        // A second row made later becomes the active one.
        auto later = sync.syncedDocumentWithIDCreateType(QStringLiteral("B"), true, 0);
        ASSERT_TRUE(later);
        EXPECT_EQ(sync.syncedDocument(), later);
        // The newest document comes first, and syncedDocument() agrees with the head of this list.
        // That order decides which binding the later lookups are compared with.
        EXPECT_EQ(sync.orderedActiveSyncedDocuments(), (QList<ORVCAccountingSyncedDocumentRef>{later, created}));
        EXPECT_EQ(sync.syncedDocumentWithID(QStringLiteral("B"), true), later);

        struct Case {
            bool create;
            bool withError;
            bool expect1035;
        };
        // B is active while A is asked for, so all three lookups return nothing. Without create
        // that is a plain miss and the error stays unset; with create it is a refusal and the
        // error is filled in. The middle case passes no error pointer, which the refusal has to
        // tolerate.
        for (const Case& c : {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}}) {
            orv::Error error;
            EXPECT_FALSE(sync.syncedDocumentWithID(QStringLiteral("A"), c.create, c.withError ? &error : nullptr))
                << "only the active document is compared";
            EXPECT_EQ(error.is(kORVAccountModelErrorsDomain, ORVCAccountingSyncErrorBoundToAnotherDocument), c.expect1035)
                << "create " << c.create << " error pointer " << c.withError;
            if (c.expect1035) {
                EXPECT_TRUE(error.userInfo().isEmpty());
            }
        }
    });
}

// Deleting the binding has to take its hosted rows along, whatever their type.
TEST_F(SyncStore, StoppingSyncLeavesNoHostedRowBehind)
{
    book.perform([&] {
        auto document = book.bound();
        ASSERT_TRUE(document->insertNewSyncedHostedEntity(QStringLiteral("Tag"), QStringLiteral("L1"), QStringLiteral("R1")));
        ASSERT_TRUE(document->insertNewSyncedHostedEntity(QStringLiteral("Account"), QStringLiteral("A"), QStringLiteral("A")));
        // Committing first means the deletion below works on rows that are already in the store,
        // not on inserts that are still pending.
        ASSERT_TRUE(book.context->commitChanges());
        EXPECT_EQ(book.allHostedRows(), 2);

        EXPECT_TRUE(book.sync->deleteSyncedDocumentError());
        orv::Error error;
        // The deletion is itself only a change in the context until this commit, which must also
        // succeed with the rows and their document going together.
        ASSERT_TRUE(book.context->commitChanges(&error)) << error.debugDescription().toStdString();
        EXPECT_FALSE(book.sync->syncedDocument());
        // The count comes from a fetch on the context because book.rows() goes through
        // syncedDocument(), which is null by now.
        EXPECT_EQ(book.allHostedRows(), 0);
    });
}

// An entity type that has no recorded version reads as 0, so 0 and "never synced" are the same
// answer per type. Whether anything was ever written is told apart by lastSyncedEntityTypes(),
// which has no value before the first write.
TEST_F(SyncStore, VersionsAreRecordedPerTypeAndSurviveASave)
{
    book.perform([&] {
        auto document = book.bound();
        EXPECT_EQ(document->lastSyncedVersionForEntityType(QStringLiteral("Tag")), 0u);
        EXPECT_FALSE(document->lastSyncedEntityTypes()) << "never written: no list";

        // Writing a version for no types still creates the list. From here on it has a value and
        // is empty, which differs from the state checked just above.
        document->setLastSyncedVersionForEntityTypes(2, {});
        ASSERT_TRUE(document->lastSyncedEntityTypes());
        EXPECT_TRUE(document->lastSyncedEntityTypes()->isEmpty());

        // Writes add to what is recorded and do not replace it. Tag and Currency get 2,
        // Transaction then gets 1 without touching them, and removing Currency takes it back to 0,
        // leaving Tag at 2 and Transaction at 1.
        document->setLastSyncedVersionForEntityTypes(2, {QStringLiteral("Tag"), QStringLiteral("Currency")});
        document->setLastSyncedVersionForEntityTypes(1, {QStringLiteral("Transaction")});
        document->removeSyncedVersionForEntityTypes({QStringLiteral("Currency")});
        EXPECT_EQ(document->lastSyncedVersionForEntityType(QStringLiteral("Tag")), 2u);
        EXPECT_EQ(document->lastSyncedVersionForEntityType(QStringLiteral("Transaction")), 1u);
        EXPECT_EQ(document->lastSyncedVersionForEntityType(QStringLiteral("Currency")), 0u);
        ASSERT_TRUE(book.context->commitChanges());
    });

    // A context of its own reads the row from the store.
    auto fresh = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    // Sharing the coordinator gives this context the same store but none of the objects held by
    // the book's context, so the values below can only come from what was saved.
    fresh->setPersistentStoreCoordinator(book.coordinator);
    fresh->performAndWait([&] {
        const auto documents = ORVCAccountingSyncedDocument::orderedActiveSyncedDocuments(*fresh);
        ASSERT_EQ(documents.size(), 1);
        auto types = documents.constFirst()->lastSyncedEntityTypes().value_or(QStringList());
        // Sorted because the order of the recorded types is not part of what is checked.
        types.sort();
        EXPECT_EQ(types, (QStringList{QStringLiteral("Tag"), QStringLiteral("Transaction")}));
        EXPECT_EQ(documents.constFirst()->lastSyncedVersionForEntityType(QStringLiteral("Transaction")), 1u);
    });
}

// A previous version of 2 or lower resets the Account version to 0, which reads as never synced; 3
// and an unknown previous version change nothing. Other types keep their versions in each case.
TEST_F(SyncStore, MigrationFromVersionTwoOrLowerMakesAccountsNeverDownloaded)
{
    // The update method is called on the concrete extension, so the general reference has to be
    // cast, and a failed cast must stop the test before it is used.
    auto extension = std::dynamic_pointer_cast<ORVCAccountingSyncExtension>(book.sync->dataStoreExtension());
    ASSERT_TRUE(extension);
    struct Case {
        std::optional<qint64> previous;
        bool resetsAccounts;
    };
    for (const Case& c : {Case{2, true}, Case{1, true}, Case{0, true}, Case{3, false}, Case{std::nullopt, false}}) {
        // An unknown previous version shows up as -1 in failure messages, which keeps it apart
        // from the real version 0.
        SCOPED_TRACE(c.previous ? int(*c.previous) : -1);
        book.perform([&] {
            book.sync->deleteSyncedDocumentError();
            auto withVersions = book.sync->syncedDocumentWithIDCreateType(QStringLiteral("V"), true, 0);
            // Written anew in each round, so Account starts at 2 even after a round that reset it.
            // Otherwise the cases expecting 2 would depend on the order of the table.
            withVersions->setLastSyncedVersionForEntityTypes(2, {QStringLiteral("Account"), QStringLiteral("Tag")});
            auto withoutVersions = book.sync->syncedDocumentWithIDCreateType(QStringLiteral("W"), true, 0);

            // Capturing starts after the setup, so only messages of the update itself are counted.
            orvtest::LogCapture log;
            orv::Error error;
            EXPECT_TRUE(extension->updateEntitiesInManagedObjectContext(book.moc(), QUrl(), c.previous, &error));
            EXPECT_EQ(withVersions->lastSyncedVersionForEntityType(QStringLiteral("Account")), c.resetsAccounts ? 0u : 2u);
            EXPECT_EQ(withVersions->lastSyncedVersionForEntityType(QStringLiteral("Tag")), 2u);
            EXPECT_FALSE(withoutVersions->lastSyncedEntityTypes()) << "a document without versions is left alone";
            // The message doubles as a sign of the path taken: it appears for 2, 1 and 0, and is
            // absent when the update has no accounts to reset.
            EXPECT_EQ(log.contains(QStringLiteral("We only expect one document but we will handle them all")), c.resetsAccounts)
                << "two synced documents are logged and both handled";
        });
    }
}

// Both queries use a strict "after", and an object created after the date counts as created only,
// even if it was also modified later. The two lists therefore do not overlap.
TEST_F(SyncStore, CreatedAndModifiedQueriesCompareWithTheDate)
{
    book.perform([&] {
        auto document = book.bound();
        const orv::Date date = book.day("2026-06-01");
        // The dates are written by key after the insert, so the test picks them itself instead of
        // depending on the clock.
        auto tagAt = [&](const char* name, const orv::Date& created, const orv::Date& modified) {
            auto tag = insertNewTagWithName(*book.context, QString::fromUtf8(name), QString());
            EXPECT_TRUE(tag);
            EXPECT_TRUE(tag->setValueForKey(QVariant::fromValue(created), QStringLiteral("pCreationTime")));
            EXPECT_TRUE(tag->setValueForKey(QVariant::fromValue(modified), QStringLiteral("pModificationDate")));
            return tag->uniqueID();
        };
        // Around the date, "before" lies a day earlier in both values and "equal" sits exactly on
        // it, so neither is listed. "changed" was created a day earlier but modified 60 seconds
        // after, so it is modified. "fresh" was created 60 seconds and modified 120 seconds after,
        // so it is created and not modified.
        const QString before = tagAt("before", date.addingTimeInterval(-86400), date.addingTimeInterval(-86400));
        const QString equal = tagAt("equal", date, date);
        const QString changed = tagAt("changed", date.addingTimeInterval(-86400), date.addingTimeInterval(60));
        const QString fresh = tagAt("fresh", date.addingTimeInterval(60), date.addingTimeInterval(120));

        // A result without a value is read as an empty list here, so this helper does not tell a
        // failed query from one that found nothing.
        auto ids = [](const std::optional<ORVCAccountingSyncedDocument::Objects>& objects) {
            QStringList result;
            for (const auto& object : objects.value_or(ORVCAccountingSyncedDocument::Objects()))
                result.append(object->valueForKey(QStringLiteral("pUniqueID")).toString());
            result.sort();
            return result;
        };
        // The expected ids are sorted like the found ones, because the order of the tags' unique
        // ids is not known when the table is written.
        auto sorted = [](QStringList list) {
            list.sort();
            return list;
        };
        struct Case {
            const char* what;
            std::optional<orv::Date> date;
            QStringList created;
            QStringList modified;
        };
        const Case cases[] = {
            {"no date: all created, none modified", std::nullopt, sorted({before, equal, changed, fresh}), {}},
            {"the date itself is not after it", date, {fresh}, {changed}},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(ids(document->createdAfter(ORVCAccountingTag::EntityName, c.date)), c.created) << c.what;
            EXPECT_EQ(ids(document->modifiedAfter(ORVCAccountingTag::EntityName, c.date)), c.modified) << c.what;
        }
    });
}

// The second argument of exchangeRatesCreatedAfter widens the result: besides rates newer than the
// date, it adds those that have no hosted row yet.
TEST_F(SyncStore, ExchangeRatesNotCurrentlySyncedAreListedAsCreated)
{
    book.perform([&] {
        auto document = book.bound();
        auto eur = book.currency("EUR", "Euro", "€");
        auto rates = orvcExchangeRateContextExtension(*book.context);
        ASSERT_TRUE(rates->setExchangeRate(orv::Decimal::fromString(QStringLiteral("0.9")), book.usd->uniqueId(), eur->uniqueId(),
                                           std::nullopt, 1, true, book.day("2026-01-01")));
        // Setting one rate yields two, one per direction, each with an id of the form
        // source:target. Only the forward one gets a hosted row, so the backward one is the rate
        // not yet synced.
        const QString forward = book.usd->uniqueId() + QLatin1Char(':') + eur->uniqueId();
        const QString backward = eur->uniqueId() + QLatin1Char(':') + book.usd->uniqueId();
        ASSERT_TRUE(document->insertNewSyncedHostedEntity(QStringLiteral("ExchangeRate"), forward, forward));
        // An hour ahead, so neither rate can pass the date test and whatever is listed comes from
        // the flag alone.
        const orv::Date future = orv::Date::now().addingTimeInterval(3600);

        auto ids = [](const auto& list) {
            QStringList result;
            for (const auto& rate : list.value_or(QList<std::shared_ptr<ORVCAccountingExchangeRate>>()))
                result.append(rate->uniqueID());
            return result;
        };
        EXPECT_EQ(ids(document->exchangeRatesCreatedAfter(future, true)), QStringList{backward}) << "the synced rate is left out";
        EXPECT_TRUE(ids(document->exchangeRatesCreatedAfter(future, false)).isEmpty());
        // Without a date every rate counts as created, so the forward rate is listed too although
        // it has a hosted row.
        EXPECT_EQ(ids(document->exchangeRatesCreatedAfter(std::nullopt, true)).size(), 2);
    });
}

// Currency and Tag share the ids L and R, so a lookup that ignored the type could return the wrong
// row. L2 and R2 exist under Tag only and must not be found from another type.
TEST_F(SyncStore, LookupsByIdKeepToTheirType)
{
    // The same ids under two types, once still pending in the context and once in the store.
    for (const bool committed : {false, true}) {
        SCOPED_TRACE(committed ? "committed" : "pending");
        book.perform([&] {
            book.sync->deleteSyncedDocumentError();
            const auto document = book.bound();
            ASSERT_TRUE(document->insertNewSyncedHostedEntity(QStringLiteral("Currency"), QStringLiteral("L"), QStringLiteral("R")));
            ASSERT_TRUE(document->insertNewSyncedHostedEntity(QStringLiteral("Tag"), QStringLiteral("L"), QStringLiteral("R")));
            ASSERT_TRUE(document->insertNewSyncedHostedEntity(QStringLiteral("Tag"), QStringLiteral("L2"), QStringLiteral("R2")));
            // In the first round the lookups have to see rows that were never saved; in the second
            // the same answers must hold for saved ones.
            if (committed) {
                ASSERT_TRUE(book.context->commitChanges());
            }

            const auto byLocal = document->syncedHostedEntityOfTypeWithLocalID(QStringLiteral("Currency"), QStringLiteral("L"));
            ASSERT_TRUE(byLocal);
            EXPECT_EQ(byLocal->hostedEntityType(), QStringLiteral("Currency"));
            const auto byRemote = document->syncedHostedEntityOfTypeWithRemoteID(QStringLiteral("Tag"), QStringLiteral("R"));
            ASSERT_TRUE(byRemote);
            EXPECT_EQ(byRemote->hostedEntityType(), QStringLiteral("Tag"));
            EXPECT_FALSE(document->syncedHostedEntityOfTypeWithLocalID(QStringLiteral("Currency"), QStringLiteral("L2")));
            EXPECT_FALSE(document->syncedHostedEntityOfTypeWithRemoteID(QStringLiteral("Account"), QStringLiteral("R")));

            // The list holds remote ids and narrows the result to them; book.rows() passes no list
            // and gets all rows of the type.
            const auto some =
                document->syncedHostedEntitiesOfType(QStringLiteral("Tag"), QStringList{QStringLiteral("R"), QStringLiteral("R2")});
            ASSERT_TRUE(some);
            QStringList found;
            for (const auto& row : *some)
                found.append(row->hostedEntityType() + QLatin1Char(':') + row->remoteID());
            found.sort();
            EXPECT_EQ(found, (QStringList{QStringLiteral("Tag:R"), QStringLiteral("Tag:R2")}));
            // R2 belongs to a Tag row, so asking for it under Currency gives an empty list.
            EXPECT_EQ(document->syncedHostedEntitiesOfType(QStringLiteral("Currency"), QStringList{QStringLiteral("R2")})->size(), 0);
        });
    }
}

// Each deletion hook must mark the hosted row whose type and local id match, and nothing else. The
// table fixes which type name a hook uses, which is not always its own: primary accounts and
// categories both use Account, and reports use ReportV2.
TEST_F(SyncStore, DeletionHooksMarkTheRowOfTheirType)
{
    using Hook = std::function<void(ORVCAccountingSyncContextExtension&, const QString&)>;
    struct Case {
        const char* hook;
        Hook call;
        QString type;
    };
    const Case cases[] = {
        {"primary account", [](auto& s, const QString& id) { s.didDeletePrimaryAccountWithId(id); }, QStringLiteral("Account")},
        {"category", [](auto& s, const QString& id) { s.didDeleteCategoryAccountWithId(id); }, QStringLiteral("Account")},
        {"loan", [](auto& s, const QString& id) { s.didDeleteLoanAccountInfoWithId(id); }, QStringLiteral("LoanInfo")},
        {"currency", [](auto& s, const QString& id) { s.didDeleteCurrencyWithId(id); }, QStringLiteral("Currency")},
        {"transaction", [](auto& s, const QString& id) { s.didDeleteTransactionWithId(id); }, QStringLiteral("Transaction")},
        {"security", [](auto& s, const QString& id) { s.didDeleteSecurityWithId(id); }, QStringLiteral("Security")},
        {"template", [](auto& s, const QString& id) { s.didDeleteTransactionTemplateWithId(id); }, QStringLiteral("TransactionTemplate")},
        {"recurring", [](auto& s, const QString& id) { s.didDeleteRecurringTransactionWithId(id); },
         QStringLiteral("RecurringTransaction")},
        {"statement", [](auto& s, const QString& id) { s.didDeleteStatementWithId(id); }, QStringLiteral("Statement")},
        {"budget", [](auto& s, const QString& id) { s.didDeleteBudgetWithId(id); }, QStringLiteral("Budget")},
        {"budget item", [](auto& s, const QString& id) { s.didDeleteBudgetItemWithId(id); }, QStringLiteral("BudgetItem")},
        {"envelope", [](auto& s, const QString& id) { s.didDeleteCashFlowCategoryWithId(id); }, QStringLiteral("BudgetCashFlowCategory")},
        {"movement", [](auto& s, const QString& id) { s.didDeleteCashFlowTransactionWithId(id); },
         QStringLiteral("BudgetCashFlowTransaction")},
        {"tag", [](auto& s, const QString& id) { s.didDeleteTagWithId(id); }, QStringLiteral("Tag")},
        {"group", [](auto& s, const QString& id) { s.didDeleteGroupWithID(id); }, QStringLiteral("Group")},
        {"report", [](auto& s, const QString& id) { s.didDeleteReportWithId(id); }, QStringLiteral("ReportV2")},
        {"exchange rate", [](auto& s, const QString& id) { s.didDeleteExchangeRateWithId(id); }, QStringLiteral("ExchangeRate")},
    };
    book.perform([&] {
        auto document = book.bound();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.hook);
            book.sync->deleteSyncedDocumentError();
            document = book.bound();
            ASSERT_TRUE(document->insertNewSyncedHostedEntity(c.type, QStringLiteral("L"), QStringLiteral("R")));
            // Same local id under a type that no hook uses, so a hook that matched by id alone
            // would mark this row as well.
            ASSERT_TRUE(document->insertNewSyncedHostedEntity(QStringLiteral("Other"), QStringLiteral("L"), QStringLiteral("O")));
            // Fetched before the hook runs, so the checks below also show that the row already
            // held in memory is the one updated.
            auto data = document->syncedHostedEntityOfTypeWithLocalID(c.type, QStringLiteral("L"));
            data->setRemoteEntityData(QByteArray("kept"));

            c.call(*book.sync, QStringLiteral("unknown"));
            EXPECT_EQ(book.rows(c.type), QStringList{QStringLiteral("R=L")}) << "an object without a row leaves no trace";
            // A null id must leave the rows as they are, just like an unknown one.
            c.call(*book.sync, QString());
            EXPECT_EQ(book.rows(c.type), QStringList{QStringLiteral("R=L")});

            c.call(*book.sync, QStringLiteral("L"));
            EXPECT_EQ(book.rows(c.type), QStringList{QStringLiteral("R=L!")});
            EXPECT_TRUE(data->syncedModificationDate());
            EXPECT_EQ(data->remoteEntityData(), QByteArray("kept")) << "the row keeps its data until removed";
            EXPECT_EQ(book.rows(QStringLiteral("Other")), QStringList{QStringLiteral("O=L")}) << "only the hook's own type";
            // The query for marked rows has to agree with the state: one row of this type carries
            // the mark, so one is returned.
            const auto marked = document->syncedHostedEntitiesMarkedForDeletionOfType(c.type);
            ASSERT_TRUE(marked);
            EXPECT_EQ(marked->size(), 1);
        }
    });
}

// The rows marked for deletion of one type and one document, among marked rows of other types
// and of another binding and unmarked rows of the type; the store is asked for the marked rows
// alone, from the index of the state, not by walking the rows of the document.
TEST(SyncStoreLookups, MarkedRowsAreThoseOfTheTypeAndDocumentAndComeFromTheStateIndex)
{
    // Traced from the store's opening on.
    ASSERT_TRUE(orvtest::traceNewSqlConnections());
    // Built here and not as a fixture member, because a fixture would open the store before the
    // test body could switch tracing on.
    SyncBook book;
    QStringList statements;
    book.perform([&] {
        auto document = book.bound();
        // This later binding becomes the active one, so the test keeps hold of the first document
        // and queries it directly; book.rows() would read the other one.
        auto other = book.sync->syncedDocumentWithIDCreateType(QStringLiteral("OTHER"), true, 0);
        ASSERT_TRUE(document && other);
        ASSERT_NE(other, document);
        struct Row {
            ORVCAccountingSyncedDocumentRef owner;
            const char* type;
            const char* id;
            bool marked;
        };
        // For the first document, only T1 and T3 are marked Tags. T2 is unmarked, A1 has another
        // type and OT belongs to the other document, so each of them tests one condition of the
        // lookup.
        const Row rows[] = {{document, "Tag", "T1", true},     {document, "Tag", "T2", false}, {document, "Tag", "T3", true},
                            {document, "Account", "A1", true}, {other, "Tag", "OT", true},     {document, "Currency", "C1", false}};
        for (const Row& r : rows) {
            auto row =
                r.owner->insertNewSyncedHostedEntity(QString::fromLatin1(r.type), QString::fromLatin1(r.id), QString::fromLatin1(r.id));
            ASSERT_TRUE(row);
            if (r.marked)
                row->setSyncedStateModificationDate(ORVCAccountingSyncedStateDeleted, orv::Date::now());
        }
        ASSERT_TRUE(book.context->commitChanges());
        const auto ids = [&](const QString& type) {
            QStringList found;
            for (const auto& row :
                 document->syncedHostedEntitiesMarkedForDeletionOfType(type).value_or(QList<ORVCAccountingSyncedHostedEntityRef>()))
                found.append(row->remoteID());
            found.sort();
            return found.join(u' ');
        };
        EXPECT_EQ(ids(QStringLiteral("Tag")), QStringLiteral("T1 T3"));
        EXPECT_EQ(ids(QStringLiteral("Account")), QStringLiteral("A1"));
        // Currency has a row without a mark and Budget has no row at all; both must come back
        // empty.
        EXPECT_EQ(ids(QStringLiteral("Currency")), QString());
        EXPECT_EQ(ids(QStringLiteral("Budget")), QString());
        // The result is dropped because its content was checked above; only the SQL sent during
        // this one call matters.
        statements = orvtest::sqlStatementsRun([&] { (void)document->syncedHostedEntitiesMarkedForDeletionOfType(QStringLiteral("Tag")); });
    });
    QString fetch;
    // Keeps the last SELECT that mentions the state column, so other statements run by the same
    // call do not disturb the check.
    for (const QString& sql : std::as_const(statements))
        if (sql.startsWith(QLatin1String("SELECT")) && sql.contains(QLatin1String("pSyncedState")))
            fetch = sql;
    ASSERT_FALSE(fetch.isEmpty()) << statements.join(u'\n').toStdString();
    // The state term alone (its column is indexed): with the type and the document beside it the
    // planner walked the index of the document.
    const QString where = fetch.section(QStringLiteral(" WHERE "), 1);
    // Only the text after WHERE is examined, since the selected columns may carry the same names.
    // A statement without WHERE leaves this text empty and fails here.
    EXPECT_TRUE(where.contains(QLatin1String("pSyncedState"))) << fetch.toStdString();
    // Type and document must still be respected, as the ids above show, but that narrowing has to
    // happen outside the SQL condition.
    EXPECT_FALSE(where.contains(QLatin1String("pHostedEntityType")) || where.contains(QLatin1String("pDocument"))) << fetch.toStdString();
}

// Here the model's own deletion functions are called, not the hooks, to show that deleting an
// object in the book ends up marking its hosted row.
TEST_F(SyncStore, ModelDeletionsReachTheHooks)
{
    book.perform([&] {
        auto document = book.bound();
        auto tag = insertNewTagWithName(*book.context, QStringLiteral("Holiday"), QString());
        auto category = book.account(ORVCAccountClassExpenseCategory, "Food");
        ASSERT_TRUE(tag && category);
        // The remote id differs from the tag's own id, so the mark can only be found through the
        // local id.
        ASSERT_TRUE(document->insertNewSyncedHostedEntity(QStringLiteral("Tag"), tag->uniqueID(), QStringLiteral("RT")));
        ASSERT_TRUE(document->insertNewSyncedHostedEntity(QStringLiteral("Account"), category->uniqueId(), category->uniqueId()));

        ASSERT_TRUE(orvcDeleteTag(*book.context, tag));
        orvcDeleteCategory(*book.context, std::dynamic_pointer_cast<ORVCAccountingCategory>(category), true);
        EXPECT_EQ(book.rows(QStringLiteral("Tag")), QStringList{QStringLiteral("RT=") + tag->uniqueID() + QStringLiteral("!")});
        EXPECT_EQ(book.rows(QStringLiteral("Account")),
                  QStringList{category->uniqueId() + QLatin1Char('=') + category->uniqueId() + QStringLiteral("!")})
            << "a category marks the Account row";
    });
}

// Among these changes of data source, only the one from 1 to 0 marks the hosted row; 2 to 1 and 1
// to 2 leave it unmarked.
TEST_F(SyncStore, ARateThatBecomesAQuoteRateLeavesSync)
{
    struct Case {
        qint64 from;
        qint64 to;
        bool marked;
    };
    for (const Case& c : {Case{1, 0, true}, Case{2, 1, false}, Case{1, 2, false}}) {
        SCOPED_TRACE(c.to);
        book.perform([&] {
            book.sync->deleteSyncedDocumentError();
            auto document = book.bound();
            auto rates = orvcExchangeRateContextExtension(*book.context);
            // Rates stay in the book between rounds, so each round uses its own target currency:
            // C0, C1 and C2.
            const QString target = QStringLiteral("C%1").arg(c.to);
            ASSERT_TRUE(
                rates->setExchangeRate(orv::Decimal(2), book.usd->uniqueId(), target, std::nullopt, c.from, true, book.day("2026-01-01")));
            auto rate = rates->exchangeRateForSourceCurrency(book.usd->uniqueId(), target);
            ASSERT_TRUE(rate);
            ASSERT_TRUE(document->insertNewSyncedHostedEntity(QStringLiteral("ExchangeRate"), rate->uniqueID(), rate->uniqueID()));
            ASSERT_TRUE(rate->setDataSource(c.to));
            // The binding is new in this round, so the list holds just this rate's row, and the
            // mark is the last character of its text.
            EXPECT_EQ(book.rows(QStringLiteral("ExchangeRate")).constFirst().endsWith(QLatin1Char('!')), c.marked);
        });
    }
}

// A hosted row needs a document and at least one of the two ids. Changing an id that is already
// set is reported in the log but still carried out, so callers must not expect the old value to
// stay.
TEST_F(SyncStore, InsertsNeedADocumentAndAnIdAndIdsAreSetOnce)
{
    book.perform([&] {
        auto document = book.bound();
        EXPECT_FALSE(document->insertNewSyncedHostedEntity(QStringLiteral("Tag"), QString(), QString()));
        // Empty strings count as no id, just like the null strings above.
        EXPECT_FALSE(document->insertNewSyncedHostedEntity(QStringLiteral("Tag"), QStringLiteral(""), QStringLiteral("")));
        EXPECT_FALSE(ORVCAccountingSyncedHostedEntity::insertNewSyncedHostedEntity(QStringLiteral("Tag"), nullptr, QStringLiteral("L"),
                                                                                   QStringLiteral("R"), book.moc()));
        // One id is enough: a row known only by its remote id is accepted, starts in state 0 and
        // points back to its document.
        auto onlyRemote = document->insertNewSyncedHostedEntity(QStringLiteral("Tag"), QString(), QStringLiteral("R"));
        ASSERT_TRUE(onlyRemote);
        EXPECT_EQ(onlyRemote->syncedState(), 0);
        EXPECT_EQ(onlyRemote->document(), document);

        auto row = document->insertNewSyncedHostedEntity(QStringLiteral("Tag"), QStringLiteral("L"), QStringLiteral("R1"));
        {
            orvtest::LogCapture log;
            row->setRemoteID(QStringLiteral("R2"));
            EXPECT_TRUE(log.contains(QStringLiteral("Once a remote ID is set it cannot be changed")));
            EXPECT_EQ(row->remoteID(), QStringLiteral("R2")) << "stored all the same";
        }
        {
            orvtest::LogCapture log;
            row->setLocalID(QStringLiteral("L2"));
            EXPECT_TRUE(log.contains(QStringLiteral("Once a local ID is set it cannot be changed")));
            EXPECT_EQ(row->localID(), QStringLiteral("L2"));
        }
        {
            // A new capture per block keeps the two earlier messages out, which matters here
            // because nothing may be logged. Going from L2 to empty and then to L3 counts as
            // setting the id once, and writing R2 over R2 is no change.
            orvtest::LogCapture log;
            row->setLocalID(QString());
            row->setLocalID(QStringLiteral("L3"));
            row->setRemoteID(QStringLiteral("R2"));
            EXPECT_FALSE(log.contains(QStringLiteral("Condition Failed"))) << "clearing, then setting once, and the same value are silent";
            EXPECT_EQ(row->localID(), QStringLiteral("L3"));
        }
    });
}

} // namespace
