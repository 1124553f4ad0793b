// A document written without some of today's extensions opens with them by gaining their tables
// in place: no row of the document is copied or rewritten, and the next open finds nothing to do.
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalExtension.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateExtension.h"
#include "lib/Accounting/Core/DataStoreTestSupport.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/StoreConstants.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace datastoretest;

namespace newextensionstest {

// The number of withdrawals coreOnlyDocument inserts and the figure the tests expect to count
// again afterwards, so a change here moves both sides together.
constexpr int kTransactions = 30;

// Makes a fresh store on every call, as does storeWithEveryExtension, so a second open in a test
// cannot lean on state left in the store object of the first.
std::shared_ptr<ORVCAccountingDataStore> coreOnlyStore()
{
    return ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
}

// Core, then every other extension the library has, as the document adds them.
std::shared_ptr<ORVCAccountingDataStore> storeWithEveryExtension()
{
    // Starting from coreOnlyStore makes the difference between the two stores exactly the
    // extensions added below, which is the gap these tests have the document close.
    auto store = coreOnlyStore();
    store->addDataStoreExtension(std::make_shared<ORVCAccountingSecuritiesExtension>());
    store->addDataStoreExtension(std::make_shared<ORVCAccountingExchangeRateExtension>());
    store->addDataStoreExtension(std::make_shared<ORVCAccountingLoanExtension>());
    store->addDataStoreExtension(std::make_shared<ORVCAccountingTemplateExtension>());
    store->addDataStoreExtension(std::make_shared<ORVCAccountingBudgetExtension>());
    store->addDataStoreExtension(std::make_shared<ORVCAccountingGroupExtension>());
    store->addDataStoreExtension(std::make_shared<ORVCAccountingGoalExtension>());
    return store;
}

// Rows of a query on a read-only connection of its own, one line per row.
QStringList rowsOf(const QString& database, const QString& sql)
{
    // Starts null and is closed outside the ifs: sqlite3_open_v2 can hand back a handle even when
    // it fails, and closing a null one does nothing.
    sqlite3* db = nullptr;
    QStringList rows;
    // Read-only without the create flag, a missing file is an error and is not made by the check
    // itself. A failed open or prepare returns an empty list, the same as a query without rows, so
    // a test that relies on rows being there has to assert it.
    if (sqlite3_open_v2(QFile::encodeName(database).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                QStringList columns;
                // A NULL column comes back as a null pointer, which becomes an empty string: a row
                // of 1, NULL and 5 reads "1||5". NULL and empty text therefore look alike in the
                // result.
                for (int c = 0; c < sqlite3_column_count(statement); ++c)
                    columns.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, c))));
                rows.append(columns.join(QLatin1Char('|')));
            }
        }
        // The statement has to go before the connection, because sqlite3_close refuses to close
        // while one is unfinalized. After a failed prepare the pointer is null and this does
        // nothing.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return rows;
}

// Asks the data store class where a package keeps its database, so the tests hold no path of their
// own. It serves a working copy as well as the document.
QString databaseOf(const QString& package)
{
    return pathOf(ORVCAccountingDataStore::databaseURLForPackageAtURL(urlOf(package)));
}

// The property list that holds the extension versions under kVersions. The tests both read it and
// overwrite it to pose as documents with other versions.
QString attributesOf(const QString& package)
{
    return QDir(package).filePath(QStringLiteral("StoreAttributes.plist"));
}

// What must survive the opening untouched: the transactions and line items row by row, where
// their tables and indexes start (a table made again or copied starts on other pages) and the
// entity numbers their rows carry.
std::string coreRowsOf(const QString& database)
{
    // Each query is ordered, so two snapshots can be compared as plain text. An index carries its
    // table's name in tbl_name and is therefore covered too. The entity rows are picked by name,
    // since the new extensions may add rows to _entities and those must not count as a difference.
    return (rowsOf(database, QStringLiteral("SELECT * FROM E_Transaction ORDER BY _pk"))
            + rowsOf(database, QStringLiteral("SELECT * FROM E_LineItem ORDER BY _pk"))
            + rowsOf(database,
                     QStringLiteral("SELECT type, name, rootpage, sql FROM sqlite_master WHERE tbl_name IN "
                                    "('E_Transaction', 'E_LineItem', 'E_Account', '_entities') ORDER BY name"))
            + rowsOf(database,
                     QStringLiteral("SELECT * FROM _entities WHERE name IN ('Transaction', 'LineItem', 'Account', 'PrimaryAccount', "
                                    "'Category', 'Currency') ORDER BY number")))
        .join(QLatin1Char('\n'))
        .toStdString();
}

// Reads the identity from the file's metadata without opening the document. Metadata that cannot
// be read gives an empty string, so two failed reads would compare equal.
QString storeUUIDOf(const QString& database)
{
    const auto metadata = orv::PersistentStoreCoordinator::metadataForPersistentStoreOfType(orv::NSSQLiteStoreType, urlOf(database), {});
    return metadata ? metadata->value(orv::NSStoreUUIDKey).toString() : QString();
}

// An open document and an accounting context on it.
struct OpenDocument {
    // Configures, unlocks, opens and then builds the contexts, each step resting on the one
    // before. Failures to configure or unlock are recorded with EXPECT, as a constructor cannot
    // use ASSERT, which returns a value-less result. Whether the open worked is left in opened for
    // the caller to judge, because one test wants it to fail. An empty working URL opens the
    // document in place.
    OpenDocument(std::shared_ptr<ORVCAccountingDataStore> dataStore, const QString& package, const QUrl& working)
        : store(std::move(dataStore))
    {
        EXPECT_TRUE(store->configureWithURL(urlOf(package), working, {}, &error)) << error.debugDescription().toStdString();
        if (store->configuration() != 1) {
            EXPECT_TRUE(store->unlockWithPasscode(std::nullopt, &error)) << error.debugDescription().toStdString();
        }
        coordinator = makeCoordinator(*store);
        opened = store->openPersistentStore(coordinator, &error);
        // After a failed open, moc and context stay null, so a test has to check opened before it
        // calls count, names or insertObjectsOfNewExtensions.
        if (opened) {
            moc = makeContext(coordinator);
            context = ORVCAccountingContext::create(store, moc);
        }
    }
    // Runs at the end of the test's scope, also when an ASSERT leaves it early. The accounting
    // context was built on moc and goes first, then moc, and the configuration is discarded once
    // neither is held here.
    ~OpenDocument()
    {
        context.reset();
        moc.reset();
        store->discardConfiguration();
    }
    // Returns -1 when the fetch fails, which keeps a broken fetch apart from an entity with no
    // objects. The block has finished when performAndWait returns, so it can write to the local by
    // reference.
    int count(const QString& entity) const
    {
        int found = -1;
        moc->performAndWait([&] {
            const auto objects = moc->executeFetchRequest(orv::FetchRequest(entity));
            found = objects ? int(objects->size()) : -1;
        });
        return found;
    }
    // The fetch asks for no order, so the names are sorted to compare with a fixed list. A failed
    // fetch gives an empty list. It suits entities with a pName attribute, such as the three that
    // insertObjectsOfNewExtensions fills.
    QStringList names(const QString& entity) const
    {
        QStringList found;
        moc->performAndWait([&] {
            const auto objects = moc->executeFetchRequest(orv::FetchRequest(entity));
            for (const auto& object : objects.value_or(QList<orv::ManagedObjectRef>{}))
                found.append(object->valueForKey(QStringLiteral("pName")).toString());
        });
        found.sort();
        return found;
    }

    std::shared_ptr<ORVCAccountingDataStore> store;
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;
    std::shared_ptr<orv::ManagedObjectContext> moc;
    ORVCAccountingContextRef context;
    // Filled by configure, unlock and open, and passed again by a test to the store's save. After
    // a failed open it carries the reason.
    orv::Error error;
    bool opened = false;
};

// A document made with the core extension alone, in place: a currency, a bank account and
// some transactions.
QString coreOnlyDocument(const QTemporaryDir& folder)
{
    const QString package = folder.filePath(QStringLiteral("Core Only.tallora"));
    // The empty working URL makes the changes go straight into the package. The document is a
    // local, so it is closed by the time the caller gets the path and can take byte snapshots.
    OpenDocument document(coreOnlyStore(), package, {});
    EXPECT_TRUE(document.opened) << document.error.debugDescription().toStdString();
    // An ASSERT in here leaves the lambda, not the function: the save is skipped and the path is
    // returned all the same, with the failure already recorded.
    document.context->performBlockAndWait([&] {
        orv::Error error;
        const auto usd = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("USD"), QStringLiteral("US Dollar"), false,
                                                                   QStringLiteral("$"), QString(), document.moc, &error);
        ASSERT_TRUE(usd) << error.debugDescription().toStdString();
        // Has to come before the lookup of the withdrawal type below, which searches for one of
        // these types in the same context, still unsaved.
        ASSERT_TRUE(ORVCAccountingTransactionType::addDefaultTransactionTypesToManagedObjectContext(document.moc));
        const auto checking = ORVCAccountingAccountBase::insertNewAccountOfClass(
            ORVCAccountClassChecking, nullptr, QStringLiteral("Checking"), false, usd, QString(), document.moc, &error);
        ASSERT_TRUE(checking) << error.debugDescription().toStdString();
        const auto type = transactionTypeForBaseType(*document.context, ORVCAccountingBaseTypeWithdrawal);
        // Each transaction gets its own day and amount: i = 0 is 1.25 at 700000000, and i = 29 is
        // 30.25 at 702505600, which is 29 days of 86400 seconds later. A row swapped or lost then
        // shows in coreRowsOf.
        for (int i = 0; i < kTransactions; ++i)
            ASSERT_TRUE(ORVCAccountingTransaction::insertNewTransactionType(type, checking, orv::Date(700000000.0 + i * 86400.0),
                                                                            orv::Decimal::fromString(QStringLiteral("%1.25").arg(i + 1)),
                                                                            document.moc));
        EXPECT_TRUE(document.moc->save(&error)) << error.debugDescription().toStdString();
    });
    return package;
}

// Inserts a group, a goal and a budget (entities of extensions the document did not have) and saves.
void insertObjectsOfNewExtensions(OpenDocument& document)
{
    document.moc->performAndWait([&] {
        // Every one of these entities has a pName, set here to "new Group", "new Goal" and "new
        // Budget". The tests look for these exact names after the next open.
        for (const char* entity : {"Group", "Goal", "Budget"}) {
            auto object = document.moc->insertNewObject(QString::fromLatin1(entity));
            ASSERT_TRUE(object) << entity;
            ASSERT_TRUE(object->setValueForKey(QStringLiteral("new %1").arg(QLatin1String(entity)), QStringLiteral("pName")));
        }
        orv::Error error;
        // Saves the managed object context into the database that is open. With a working copy
        // this is the copy's database, and the document gets the objects only through the store's
        // own save.
        EXPECT_TRUE(document.moc->save(&error)) << error.debugDescription().toStdString();
    });
}

// As the application opens a document: into a working copy, then saved back.
TEST(ORVCAccountingDataStoreNewExtensions, AWorkingCopyGainsTheTablesAndKeepsEveryRow)
{
    // Declared before any OpenDocument, so it is destroyed last and the files are removed after
    // the documents in it are closed.
    QTemporaryDir folder;
    const QString package = coreOnlyDocument(folder);
    const QString database = databaseOf(package);
    const std::string before = coreRowsOf(database);
    // Without this check, a query that failed on both sides would give equal empty snapshots and
    // the comparison with before would prove nothing.
    ASSERT_EQ(rowsOf(database, QStringLiteral("SELECT count(*) FROM E_Transaction")), QStringList{QString::number(kTransactions)});
    const QString uuid = storeUUIDOf(database);
    ASSERT_FALSE(uuid.isEmpty());
    const QByteArray documentBytes = readAll(database);

    {
        // The block closes this document before the package is opened again. The later open uses
        // the folder w2, so what it finds must come from the saved package and not from this copy.
        OpenDocument document(storeWithEveryExtension(), package, urlOf(folder.filePath(QStringLiteral("w1"))));
        ASSERT_TRUE(document.opened) << document.error.debugDescription().toStdString();
        const QString working = pathOf(document.store->workingDocumentURL());
        ASSERT_FALSE(working.isEmpty());
        EXPECT_EQ(coreRowsOf(databaseOf(working)), before) << "the rows were copied page by page, not migrated";
        EXPECT_EQ(storeUUIDOf(databaseOf(working)), uuid) << "a migration would have given the store a new identity";
        EXPECT_EQ(readAll(database), documentBytes) << "the document itself changes only when saved";
        // The versions are checked twice, in the file of the working copy and in the attributes
        // the store holds in memory. If they differed, a save could write old versions back over
        // the new ones.
        const QVariantMap attributes = orv::PropertyList::fromFile(attributesOf(working)).toMap();
        EXPECT_EQ(attributes.value(kVersions), document.store->dataStoreAttributeDefaults().value(kVersions));
        EXPECT_EQ(document.store->dataStoreAttributes().value(kVersions), document.store->dataStoreAttributeDefaults().value(kVersions));
        // The working copy must hold a model archive for each extension. Its name is the store
        // file name with the last suffix replaced, so "Sample.abc" would give "Sample.momd".
        for (const auto& extension : document.store->orderedDataStoreExtensions()) {
            const QString archive = QFileInfo(extension->storeFileName()).completeBaseName() + QStringLiteral(".momd");
            EXPECT_TRUE(QFileInfo::exists(QDir(working).filePath(QStringLiteral("StoreContent/") + archive))) << archive.toStdString();
        }

        // A count through the context shows that the old rows can be fetched under the enlarged
        // model, which the SQL snapshot alone does not.
        EXPECT_EQ(document.count(QStringLiteral("Transaction")), kTransactions);
        insertObjectsOfNewExtensions(document);
        ASSERT_TRUE(document.store->save(&document.error)) << document.error.debugDescription().toStdString();
    }

    // Saved, the document is one made with every extension: the next open copies it as it is.
    EXPECT_EQ(coreRowsOf(database), before);
    // This store is not configured or opened: both questions are answered from the files on disk.
    // Compatible, with nothing left to add, is the state in which an open has no tables to make.
    auto probe = storeWithEveryExtension();
    EXPECT_TRUE(probe->isCompatibleWithDatabaseAtURL(urlOf(database), orv::PropertyList::fromFile(attributesOf(package)).toMap()));
    EXPECT_FALSE(probe->canAddNewExtensionsToPackageAtURL(urlOf(package)));
    // Taken before the next open and compared while that document is still open, so a write made
    // to the package by opening it would show.
    const QByteArray saved = readAll(database);
    const QByteArray savedAttributes = readAll(attributesOf(package));
    OpenDocument again(storeWithEveryExtension(), package, urlOf(folder.filePath(QStringLiteral("w2"))));
    ASSERT_TRUE(again.opened) << again.error.debugDescription().toStdString();
    EXPECT_EQ(again.names(QStringLiteral("Group")), QStringList{QStringLiteral("new Group")});
    EXPECT_EQ(again.names(QStringLiteral("Goal")), QStringList{QStringLiteral("new Goal")});
    EXPECT_EQ(again.names(QStringLiteral("Budget")), QStringList{QStringLiteral("new Budget")});
    EXPECT_EQ(again.count(QStringLiteral("Transaction")), kTransactions);
    EXPECT_EQ(readAll(database), saved);
    EXPECT_EQ(readAll(attributesOf(package)), savedAttributes);
}

// A document opened where it is (no working copy) gains the tables in its own database.
TEST(ORVCAccountingDataStoreNewExtensions, AnInPlaceDocumentGainsTheTablesOnceAndTheNextOpenDoesNothing)
{
    QTemporaryDir folder;
    const QString package = coreOnlyDocument(folder);
    const QString database = databaseOf(package);
    const std::string before = coreRowsOf(database);
    const QString uuid = storeUUIDOf(database);
    {
        OpenDocument document(storeWithEveryExtension(), package, {});
        ASSERT_TRUE(document.opened) << document.error.debugDescription().toStdString();
        // An empty working URL confirms that the document really is open in place. Otherwise the
        // checks on database below would be looking at a file nobody had changed yet.
        EXPECT_TRUE(document.store->workingDocumentURL().isEmpty());
        EXPECT_EQ(coreRowsOf(database), before);
        EXPECT_EQ(storeUUIDOf(database), uuid);
        EXPECT_EQ(document.count(QStringLiteral("Transaction")), kTransactions);
        // No save of the store follows, unlike with a working copy: the context already writes
        // into the package's own database.
        insertObjectsOfNewExtensions(document);
    }
    const QVariantMap attributes = orv::PropertyList::fromFile(attributesOf(package)).toMap();
    // The store made here serves just to name the versions expected of a document with every
    // extension.
    EXPECT_EQ(attributes.value(kVersions), storeWithEveryExtension()->dataStoreAttributeDefaults().value(kVersions));

    // Both snapshots are taken after the first document is closed, so they hold everything it
    // wrote, the new objects included. The second open then does no more than fetch.
    const QByteArray extended = readAll(database);
    const QByteArray extendedAttributes = readAll(attributesOf(package));
    {
        OpenDocument again(storeWithEveryExtension(), package, {});
        ASSERT_TRUE(again.opened) << again.error.debugDescription().toStdString();
        EXPECT_EQ(again.names(QStringLiteral("Goal")), QStringList{QStringLiteral("new Goal")});
    }
    EXPECT_EQ(readAll(database), extended) << "the second open writes nothing";
    EXPECT_EQ(readAll(attributesOf(package)), extendedAttributes);
}

// A table in the way of one of the new ones (made by something else): the open fails with the
// database's error and leaves the document as it was, with or without a working copy.
TEST(ORVCAccountingDataStoreNewExtensions, AFailureHalfwayLeavesTheDocumentAsItWas)
{
    // False opens the document in place, true through a working copy. Each round has its own
    // folder, so the table planted in one cannot affect the other.
    for (const bool working : {false, true}) {
        QTemporaryDir folder;
        const QString package = coreOnlyDocument(folder);
        const QString database = databaseOf(package);
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(QFile::encodeName(database).constData(), &db), SQLITE_OK);
            // Takes the name the goal extension needs for its table, so creating that one must
            // fail. The column is of no importance.
            ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE \"E_Goal\" (x)", nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        // The snapshots follow the planting of the table and the closing of that connection, so
        // the state to be kept includes E_Goal with its single column.
        const QByteArray databaseBytes = readAll(database);
        const QByteArray attributeBytes = readAll(attributesOf(package));
        const QStringList packageTree = treeOf(package);
        const QUrl workingFolder = working ? urlOf(folder.filePath(QStringLiteral("w"))) : QUrl();
        {
            OpenDocument document(storeWithEveryExtension(), package, workingFolder);
            EXPECT_FALSE(document.opened) << "working " << working;
            // The error must be SQLite's own and name the table in the way, so that the cause
            // reaches the caller and is not replaced by a general failure to open.
            EXPECT_TRUE(document.error.is(orv::NSCocoaErrorDomain, orv::NSSQLiteError)) << document.error.debugDescription().toStdString();
            EXPECT_TRUE(document.error.localizedDescription().contains(QLatin1String("E_Goal")))
                << document.error.debugDescription().toStdString();
            // A failed open must not leave a persistent store attached to the data store object.
            EXPECT_FALSE(document.store->persistentStore());
        }
        EXPECT_EQ(readAll(database), databaseBytes) << "working " << working;
        EXPECT_EQ(readAll(attributesOf(package)), attributeBytes) << "working " << working;
        EXPECT_EQ(treeOf(package), packageTree) << "working " << working;
        if (working) {
            EXPECT_TRUE(treeOf(folder.filePath(QStringLiteral("w"))).filter(QStringLiteral(".datastore")).isEmpty())
                << "no working copy is left";
        }
        // E_Budget belongs to another new extension and nothing was in its way. Its absence shows
        // that a failure at one table leaves none of the others behind.
        EXPECT_TRUE(rowsOf(database, QStringLiteral("SELECT name FROM sqlite_master WHERE name = 'E_Budget'")).isEmpty());
    }
}

// Which stored versions let the database take the new extensions in place: only versions of
// extensions still there, unchanged. Anything else is a migration.
TEST(ORVCAccountingDataStoreNewExtensions, OnlyUnchangedVersionsOfPresentExtensionsAvoidTheMigration)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Ledger.tallora"));
    {
        // The ledger is written at version 3, the number the cases below treat as unchanged. The
        // package has the ledger's tables and none for the notes.
        auto ledgerOnly = ORVCAccountingDataStore::create(makeLedgerExtension(3));
        ASSERT_TRUE(ledgerOnly->configureWithURL(urlOf(package), {}, {}));
        auto coordinator = makeCoordinator(*ledgerOnly);
        ASSERT_TRUE(ledgerOnly->openPersistentStore(coordinator));
        ASSERT_TRUE(insertEntries(makeContext(coordinator), {QStringLiteral("rent")}));
        ledgerOnly->discardConfiguration();
    }
    // The text in what is printed when a case fails, versions is what gets stored under kVersions,
    // and inPlace is the answer expected.
    struct Case {
        const char* what;
        QVariantMap versions;
        bool inPlace;
    };
    // An extension without a stored version counts as new and may be added, hence the empty map
    // passes. A stored version has to match one the store has: ledger 2 against 3 fails, notes 7
    // against 1 fails, and the retired extension fails for having no counterpart at all.
    const Case cases[] = {
        {"only the ledger's version", {{QStringLiteral("LedgerExtensionId"), 3}}, true},
        {"no versions at all", {}, true},
        {"the notes' version already there", {{QStringLiteral("LedgerExtensionId"), 3}, {QStringLiteral("NotesExtensionId"), 1}}, true},
        {"an older ledger", {{QStringLiteral("LedgerExtensionId"), 2}}, false},
        {"another version of the notes", {{QStringLiteral("LedgerExtensionId"), 3}, {QStringLiteral("NotesExtensionId"), 7}}, false},
        {"an extension that is gone", {{QStringLiteral("LedgerExtensionId"), 3}, {QStringLiteral("RetiredExtensionId"), 1}}, false},
    };
    // One store answers for all the cases, so each answer has to come from the attributes file
    // just written and not from one remembered earlier.
    auto store = makeDataStore();
    for (const Case& check : cases) {
        writePlist(attributesOf(package), {{kVersions, check.versions}});
        EXPECT_EQ(store->canAddNewExtensionsToPackageAtURL(urlOf(package)), check.inPlace) << check.what;
    }
    // A store that has every entity already needs no tables.
    writePlist(attributesOf(package), {{kVersions, QVariantMap{{QStringLiteral("LedgerExtensionId"), 3}}}});
    // The versions are those of the first case, which was accepted. The answer turns to false
    // because this store has the ledger alone and the package already holds all its entities.
    EXPECT_FALSE(ORVCAccountingDataStore::create(makeLedgerExtension(3))->canAddNewExtensionsToPackageAtURL(urlOf(package)));
}

// Migrating an in-place document that only lacks an extension adds its tables and keeps the
// store's identity and rows; the extensions' fix-ups are for version changes and do not run.
TEST(ORVCAccountingDataStoreNewExtensions, MigratingADocumentThatOnlyLacksAnExtensionAddsItsTables)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Ledger.tallora"));
    {
        auto ledgerOnly = ORVCAccountingDataStore::create(makeLedgerExtension(3));
        ASSERT_TRUE(ledgerOnly->configureWithURL(urlOf(package), {}, {}));
        auto coordinator = makeCoordinator(*ledgerOnly);
        ASSERT_TRUE(ledgerOnly->openPersistentStore(coordinator));
        ASSERT_TRUE(insertEntries(makeContext(coordinator), {QStringLiteral("rent"), QStringLiteral("salary")}));
        ledgerOnly->discardConfiguration();
    }
    const QString database = databaseOf(package);
    const QString uuid = storeUUIDOf(database);
    const QStringList entries = rowsOf(database, QStringLiteral("SELECT * FROM E_Entry ORDER BY _pk"));
    // Makes sure there are two real rows to compare, since a failed query would also give an equal
    // empty list after the migration.
    ASSERT_EQ(entries.size(), 2);

    auto store = makeDataStore();
    ASSERT_TRUE(store->configureWithURL(urlOf(package), {}, {}));
    ASSERT_TRUE(store->unlockWithPasscode(std::nullopt));
    orv::Error error;
    // Migrates while the store is configured and unlocked but not yet opened. The unchanged
    // identity and the same rows, primary keys included, tell an addition of tables from a store
    // built anew.
    ASSERT_TRUE(store->migrateDataStore(&error)) << error.debugDescription().toStdString();
    EXPECT_EQ(storeUUIDOf(database), uuid);
    EXPECT_EQ(rowsOf(database, QStringLiteral("SELECT * FROM E_Entry ORDER BY _pk")), entries);
    // Asked before the open, so it is the migration itself that must have left the database and
    // its attributes complete.
    EXPECT_TRUE(store->isCompatibleWithDatabaseAtURL(urlOf(database), orv::PropertyList::fromFile(attributesOf(package)).toMap()));
    auto coordinator = makeCoordinator(*store);
    ASSERT_TRUE(store->openPersistentStore(coordinator, &error)) << error.debugDescription().toStdString();
    EXPECT_EQ(entryNames(makeContext(coordinator)), (QStringList{QStringLiteral("rent"), QStringLiteral("salary")}));
    store->discardConfiguration();
}

// A document opened read-only cannot gain the tables: it opens with every extension all the same,
// the new ones empty, and nothing is written into the package.
TEST(ORVCAccountingDataStoreNewExtensions, AReadOnlyDocumentOpensWithTheNewExtensionsEmpty)
{
    QTemporaryDir folder;
    const QString package = coreOnlyDocument(folder);
    const QStringList packageTree = treeOf(package);
    const QByteArray databaseBytes = readAll(databaseOf(package));
    const QByteArray attributeBytes = readAll(attributesOf(package));
    {
        // The steps of OpenDocument are written out here because it passes no options, and this
        // test needs the read-only one.
        auto store = storeWithEveryExtension();
        orv::Error error;
        ASSERT_TRUE(store->configureWithURL(urlOf(package), {}, {{orv::NSReadOnlyPersistentStoreOption, true}}, &error))
            << error.debugDescription().toStdString();
        if (store->configuration() != 1) {
            ASSERT_TRUE(store->unlockWithPasscode(std::nullopt, &error)) << error.debugDescription().toStdString();
        }
        auto coordinator = makeCoordinator(*store);
        ASSERT_TRUE(store->openPersistentStore(coordinator, &error)) << error.debugDescription().toStdString();
        auto moc = makeContext(coordinator);
        moc->performAndWait([&] {
            EXPECT_EQ(moc->countForFetchRequest(orv::FetchRequest(QStringLiteral("Transaction"))).value_or(-1), kTransactions);
            // These entities have no tables in the package, yet a fetch must answer 0 and not
            // fail. The -1 stands for a failed fetch, so the two cannot be confused.
            for (const char* entity :
                 {"Goal", "Budget", "Group", "ExchangeRate", "TransactionTemplate", "LoanAccountInfo", "SecurityPrice"})
                EXPECT_EQ(moc->countForFetchRequest(orv::FetchRequest(QString::fromLatin1(entity))).value_or(-1), 0) << entity;
        });
        moc.reset();
        // Saved elsewhere, it becomes a document of its own with every extension's tables.
        const QString copy = folder.filePath(QStringLiteral("Copy.tallora"));
        // The copy is made while the original is still open read-only, and goes to a path outside
        // the package so that the package itself stays as it was.
        ASSERT_TRUE(store->saveCopyToURL(urlOf(copy), &error)) << error.debugDescription().toStdString();
        EXPECT_TRUE(store->isCompatibleWithDatabaseAtURL(urlOf(databaseOf(copy)), orv::PropertyList::fromFile(attributesOf(copy)).toMap()));
        // A copy is a document of its own and needs a new identity, whereas adding tables in place
        // has to keep the old one.
        EXPECT_NE(storeUUIDOf(databaseOf(copy)), storeUUIDOf(databaseOf(package)));
        EXPECT_EQ(rowsOf(databaseOf(copy), QStringLiteral("SELECT count(*) FROM E_Transaction")),
                  QStringList{QString::number(kTransactions)});
        store->discardConfiguration();
    }
    // Compared after the configuration is discarded, so a file written or left behind while
    // closing would be noticed as well.
    EXPECT_EQ(treeOf(package), packageTree);
    EXPECT_EQ(readAll(databaseOf(package)), databaseBytes);
    EXPECT_EQ(readAll(attributesOf(package)), attributeBytes);
}

// The versions go into the attributes beside everything else kept there; attributes that cannot
// be read stop the addition before anything is written.
TEST(ORVCAccountingDataStoreNewExtensions, UnreadableAttributesStopTheAddition)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Ledger.tallora"));
    {
        auto ledgerOnly = ORVCAccountingDataStore::create(makeLedgerExtension(3));
        ASSERT_TRUE(ledgerOnly->configureWithURL(urlOf(package), {}, {}));
        auto coordinator = makeCoordinator(*ledgerOnly);
        ASSERT_TRUE(ledgerOnly->openPersistentStore(coordinator));
        ledgerOnly->discardConfiguration();
    }
    // Only the attributes are spoiled. The database could still take the tables, so a refusal must
    // come from the unreadable file.
    writeFile(attributesOf(package), QByteArrayLiteral("not a property list"));
    const QByteArray databaseBytes = readAll(databaseOf(package));
    auto store = makeDataStore();
    orv::Error error;
    // Called directly on the package, without configuring or opening the store first.
    EXPECT_FALSE(store->addNewExtensionsToPackageAtURL(urlOf(package), &error));
    EXPECT_FALSE(error.isNull());
    // The unreadable file must stay byte for byte, not be replaced with fresh attributes, and the
    // database must not have gained tables whose versions could not be recorded.
    EXPECT_EQ(readAll(attributesOf(package)), QByteArrayLiteral("not a property list"));
    EXPECT_EQ(readAll(databaseOf(package)), databaseBytes);

    // A readable list with no versions in it, like the case "no versions at all", so the addition
    // may go ahead. The unrelated key shows whether the versions are merged in or the whole file
    // is replaced.
    writePlist(attributesOf(package), {{QStringLiteral("windowState"), QStringLiteral("kept")}});
    ASSERT_TRUE(store->addNewExtensionsToPackageAtURL(urlOf(package), &error)) << error.debugDescription().toStdString();
    const QVariantMap attributes = orv::PropertyList::fromFile(attributesOf(package)).toMap();
    EXPECT_EQ(attributes.value(QStringLiteral("windowState")).toString(), QStringLiteral("kept"));
    EXPECT_EQ(attributes.value(kVersions), store->dataStoreAttributeDefaults().value(kVersions));
}

} // namespace newextensionstest
