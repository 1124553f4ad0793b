// The document over its data store: save kinds, autosave onto an unreachable place, creation
// date, change notifications, the category resources, readiness and the display currency.
#include "app/Support/AppTestHarness.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextDeletions.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStoreConstants.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStoreExtension.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Import/ORVCAccountingDataStore_CategoryDescriptor.h"
#include "Accounting/Import/ORVCAccountingImportCategoryMapData.h"
#include "Accounting/Import/ORVCAccountingImportExtension.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesExtension.h"
#include "Accounting/Payment/ORVCAccountingPaymentExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoalExtension.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncExtension.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateExtension.h"
#include "Shell/Public/ORVAccountingContextUIState.h"
#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace apptest;

namespace {

bool documentTestsHasPackage(const QUrl& url)
{
    return QFileInfo(ORVCAccountingDataStore::databaseURLForPackageAtURL(url).toLocalFile()).isFile();
}

} // namespace

TEST(DocumentTests, ExtensionsInTheirFixedOrder)
{
    ORVDocument document;
    QStringList identifiers;
    for (const auto& extension : document.accountingDataStore()->orderedDataStoreExtensions())
        identifiers << extension->extensionIdentifier();
    EXPECT_EQ(identifiers,
              (QStringList{ORVCAccountingCoreExtensionId, ORVCAccountingImportExtensionId, ORVCAccountingSecuritiesExtensionId,
                           ORVCAccountingExchangeRateExtensionId, ORVCAccountingLoanExtensionID, ORVCAccountingTemplateExtensionId,
                           ORVCAccountingBudgetExtensionId, ORVCAccountingSyncExtensionId, ORVCAccountingPaymentExtensionId,
                           ORVCAccountingReportExtensionID, ORVCAccountingGroupExtensionId, ORVCAccountingGoalExtensionID}));
}

// Every document knows which line-item sources are imports and which sync keeps, whatever a test
// or an earlier caller registered before it.
TEST(DocumentTests, MakingADocumentRegistersTheLineItemSourceKinds)
{
    ORVCAccountingLineItemSource::registerImportSourceTypes({QStringLiteral("ofx")});
    ORVCAccountingLineItemSource::registerSyncSourceTypes({});
    ORVDocument document;
    EXPECT_EQ(ORVCAccountingLineItemSource::registeredImportSourceTypes(),
              (QStringList{QStringLiteral("yodlee"), QStringLiteral("ofx"), QStringLiteral("qif"), QStringLiteral("tabular-delimited")}));
    EXPECT_EQ(ORVCAccountingLineItemSource::registeredSyncSourceTypes(), (QStringList{QStringLiteral("yodlee"), QStringLiteral("ofx")}));
}

// A package saved by an earlier build, with fewer extensions than the document has now: it opens
// with its rows as they were (the working copy keeps the package's store identity, which a
// migration would have renewed) and records the versions of every extension.
TEST(DocumentTests, AnEarlierPackageOpensWithTheExtensionsItLacks)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Family Budget.tallora"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("cp"),
                                {QStringLiteral("-R"), orvtest::fixturePath(QStringLiteral("app/Family Budget.tallora")), package}),
              0);
    const QUrl database = ORVCAccountingDataStore::databaseURLForPackageAtURL(QUrl::fromLocalFile(package));
    const auto before = orv::PersistentStoreCoordinator::metadataForPersistentStoreOfType(orv::NSSQLiteStoreType, database, {});
    ASSERT_TRUE(before);
    ORVDocument document;
    ASSERT_FALSE(document.accountingDataStore()->isCompatibleWithDatabaseAtURL(
        database, orv::PropertyList::fromFile(QDir(package).filePath(QStringLiteral("StoreAttributes.plist"))).toMap()))
        << "the fixture lacks some of the document's extensions";
    orv::Error error;
    ASSERT_TRUE(document.readFromURL(QUrl::fromLocalFile(package), ORVDocumentTypeName, &error))
        << error.localizedDescription().toStdString();
    ASSERT_TRUE(document.isReady());
    const auto store = document.accountingDataStore();
    EXPECT_FALSE(store->workingCopyWasMigrated()) << "new tables only: no migration, nothing saved";
    const QUrl workingDatabase = ORVCAccountingDataStore::databaseURLForPackageAtURL(store->workingDocumentURL());
    const auto working = orv::PersistentStoreCoordinator::metadataForPersistentStoreOfType(orv::NSSQLiteStoreType, workingDatabase, {});
    ASSERT_TRUE(working);
    EXPECT_EQ(working->value(orv::NSStoreUUIDKey), before->value(orv::NSStoreUUIDKey));
    EXPECT_EQ(store->dataStoreAttributes().value(ORVCAccountingDataStoreAttributeExtensionVersionsKey),
              store->dataStoreAttributeDefaults().value(ORVCAccountingDataStoreAttributeExtensionVersionsKey));
    QStringList accounts;
    const auto moc = document.accountingContext()->managedObjectContext();
    moc->performAndWait([&] {
        const auto fetched = moc->executeFetchRequest(orv::FetchRequest(QStringLiteral("Account")));
        ASSERT_TRUE(fetched);
        for (const auto& account : *fetched)
            accounts << account->valueForKey(QStringLiteral("pName")).toString();
        orv::FetchRequest goals(QStringLiteral("Goal"));
        EXPECT_EQ(moc->countForFetchRequest(goals).value_or(-1), 0) << "the goals' table is there, empty";
    });
    EXPECT_TRUE(accounts.contains(QStringLiteral("Everyday Checking"))) << accounts.join(QStringLiteral(", ")).toStdString();
    document.close();

    // From a place it may not write to, it opens read-only: the new extensions read as empty.
    const QByteArray databaseBytes = [&] {
        QFile file(database.toLocalFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_TRUE(QFile::setPermissions(package,
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                          | QFileDevice::ReadOther | QFileDevice::ExeOther));
    {
        ORVDocument readOnly;
        ASSERT_TRUE(readOnly.readFromURL(QUrl::fromLocalFile(package), ORVDocumentTypeName, &error))
            << error.localizedDescription().toStdString();
        EXPECT_TRUE(readOnly.accountingDataStore()->readonly());
        ASSERT_TRUE(readOnly.accountingContext());
        const auto readOnlyContext = readOnly.accountingContext()->managedObjectContext();
        readOnlyContext->performAndWait([&] {
            EXPECT_GT(readOnlyContext->countForFetchRequest(orv::FetchRequest(QStringLiteral("Account"))).value_or(0), 0);
            EXPECT_EQ(readOnlyContext->countForFetchRequest(orv::FetchRequest(QStringLiteral("Budget"))).value_or(-1), 0);
        });
        readOnly.close();
    }
    ASSERT_TRUE(QFile::setPermissions(package, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QFile file(database.toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), databaseBytes);
}

TEST(DocumentTests, NewDocumentLivesInThisInstancesWorkingFolder)
{
    ORVDocument document;
    orv::Error error;
    ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.localizedDescription().toStdString();
    const QUrl instance = ORVApplicationDelegate::instanceWorkingDirectory(false);
    ASSERT_FALSE(instance.isEmpty());
    EXPECT_EQ(QFileInfo(instance.toLocalFile()).fileName(), QString::number(QCoreApplication::applicationPid()));
    // The working copy sits right in this instance's folder (not in a second folder of the same
    // number inside it), and the program's folder is named once ("…/Tallora…/Documents/<pid>").
    const QString working = document.accountingDataStore()->workingDocumentURL().toLocalFile();
    EXPECT_EQ(QFileInfo(working).absolutePath(), QDir::cleanPath(instance.toLocalFile())) << working.toStdString();
    const QString application = QCoreApplication::applicationName();
    EXPECT_FALSE(working.contains(application + QLatin1Char('/') + application + QLatin1Char('/'))) << working.toStdString();
    EXPECT_TRUE(working.contains(QLatin1Char('/') + application + QStringLiteral("/Documents/"))) << working.toStdString();
    EXPECT_TRUE(document.accountingEngine());
    EXPECT_TRUE(document.accountingContext());
    EXPECT_TRUE(document.accountingInputQueue());
    EXPECT_TRUE(document.undoManager());
    // Ready once it has a display currency, which the document controller gives new documents.
    EXPECT_FALSE(document.isReady());
    document.giveNewDocumentLocaleDisplayCurrency();
    EXPECT_TRUE(document.isReady());
    EXPECT_FALSE(document.isDocumentEdited());
    document.close();
    EXPECT_FALSE(document.accountingEngine());
    EXPECT_FALSE(document.accountingContext());
}

TEST(DocumentTests, CreationDateIsSetOnceAndKept)
{
    QTemporaryDir folder;
    const QUrl url = makePackage(folder.path(), QStringLiteral("Dated"), {QStringLiteral("Cash")});
    ASSERT_FALSE(url.isEmpty());
    ORVDocument first;
    orv::Error error;
    ASSERT_TRUE(first.readFromURL(url, ORVDocumentTypeName, &error)) << error.localizedDescription().toStdString();
    const auto created = first.creationDate();
    ASSERT_TRUE(created);
    EXPECT_TRUE(first.lastDocumentOpenDate());
    first.close();
    ORVDocument second;
    ASSERT_TRUE(second.readFromURL(url, ORVDocumentTypeName, &error));
    EXPECT_EQ(second.creationDate(), created);
}

TEST(DocumentTests, ModelChangesReachTheMainThreadAsDocumentChanges)
{
    ORVDocument document;
    orv::Error error;
    ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error));
    int posted = 0;
    orv::NotificationCenter::defaultCenter().addObserver(
        ORVDocumentDidChangeNotification, &document, [&](const orv::Notification&) { ++posted; }, &posted);
    ASSERT_TRUE(addAccounts(document, {QStringLiteral("Checking")}, &error));
    EXPECT_TRUE(processEventsUntil([&] { return posted > 0 && document.isDocumentEdited(); }));
    // With posting off the change still marks the document edited but posts nothing.
    document.updateChangeCount(ORVDocument::ChangeKind::Cleared);
    document.setPostsChangeNotifications(false);
    const int before = posted;
    ASSERT_TRUE(addAccounts(document, {QStringLiteral("Savings")}, &error));
    EXPECT_TRUE(processEventsUntil([&] { return document.isDocumentEdited(); }));
    EXPECT_EQ(posted, before);
    orv::NotificationCenter::defaultCenter().removeObserversOwnedBy(&posted);
}

struct DocumentTestsSaveKind {
    const char* name;
    ORVDocument::SaveOperation operation;
    bool toNewPlace; // written to a second package
    bool documentFollows; // the store's document is then the new package
};

TEST(DocumentTests, SaveKindsGoToTheirStoreCalls)
{
    const DocumentTestsSaveKind kinds[] = {
        {"save", ORVDocument::SaveOperation::Save, false, false},
        {"autosave in place", ORVDocument::SaveOperation::AutosaveInPlace, false, false},
        {"save as", ORVDocument::SaveOperation::SaveAs, true, true},
        {"autosave as", ORVDocument::SaveOperation::AutosaveAs, true, true},
        {"save to", ORVDocument::SaveOperation::SaveTo, true, false},
        {"autosave elsewhere", ORVDocument::SaveOperation::AutosaveElsewhere, true, false},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        QTemporaryDir folder;
        const QUrl original = makePackage(folder.path(), QStringLiteral("Original"), {QStringLiteral("Cash")});
        ASSERT_FALSE(original.isEmpty());
        ORVDocument document;
        orv::Error error;
        ASSERT_TRUE(document.readFromURL(original, ORVDocumentTypeName, &error));
        ASSERT_TRUE(addAccounts(document, {QStringLiteral("Added")}, &error));
        const QUrl target = kind.toNewPlace ? QUrl::fromLocalFile(folder.filePath(QStringLiteral("Other.tallora"))) : original;
        ASSERT_TRUE(document.writeSafelyToURL(target, ORVDocumentTypeName, kind.operation, &error))
            << error.localizedDescription().toStdString();
        EXPECT_TRUE(documentTestsHasPackage(target));
        EXPECT_EQ(document.accountingDataStore()->documentURL() == target, kind.documentFollows || !kind.toNewPlace);
        document.close();
        // What was written holds the new account.
        ORVDocument written;
        ASSERT_TRUE(written.readFromURL(target, ORVDocumentTypeName, &error));
        EXPECT_EQ(accountNames(written), (QStringList{QStringLiteral("Added"), QStringLiteral("Cash")}));
        written.close();
        if (kind.toNewPlace && !kind.documentFollows) {
            // A copy leaves the original as it was on disk.
            ORVDocument untouched;
            ASSERT_TRUE(untouched.readFromURL(original, ORVDocumentTypeName, &error));
            EXPECT_EQ(accountNames(untouched), QStringList{QStringLiteral("Cash")});
            untouched.close();
        }
    }
}

TEST(DocumentTests, AutosaveInPlaceOntoAnUnreachablePlaceFailsAndWritesNothing)
{
    QTemporaryDir folder;
    ORVDocument document;
    orv::Error error;
    ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error));
    const QUrl unreachable = QUrl::fromLocalFile(folder.filePath(QStringLiteral("gone/Nowhere.tallora")));
    EXPECT_FALSE(document.writeSafelyToURL(unreachable, ORVDocumentTypeName, ORVDocument::SaveOperation::AutosaveInPlace, &error));
    EXPECT_FALSE(error.isNull());
    EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("gone"))));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 0);
}

TEST(DocumentTests, MoveTakesTheStoreAlong)
{
    QTemporaryDir folder;
    const QUrl original = makePackage(folder.path(), QStringLiteral("Before"), {QStringLiteral("Cash")});
    ASSERT_FALSE(original.isEmpty());
    ORVDocument document;
    orv::Error error;
    ASSERT_TRUE(document.readFromURL(original, ORVDocumentTypeName, &error));
    const QUrl moved = QUrl::fromLocalFile(folder.filePath(QStringLiteral("After.tallora")));
    ASSERT_TRUE(document.moveToURL(moved, &error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(document.fileURL(), moved);
    EXPECT_EQ(document.displayName(), QStringLiteral("After"));
    EXPECT_EQ(document.accountingDataStore()->documentURL(), moved);
    EXPECT_TRUE(documentTestsHasPackage(moved));
    EXPECT_FALSE(QFileInfo::exists(original.toLocalFile()));
    ASSERT_TRUE(document.writeSafelyToURL(moved, ORVDocumentTypeName, ORVDocument::SaveOperation::Save, &error));
}

// The document hands its import extension the shipped bank categories and its store the
// descriptor groups, so bank categories find the document's own.
TEST(DocumentTests, BankCategoriesAndDescriptorGroupsComeFromTheResources)
{
    ORVDocument document;
    const auto store = document.accountingDataStore();
    const auto imports =
        std::dynamic_pointer_cast<ORVCAccountingImportExtension>(store->dataStoreExtensions().value(ORVCAccountingImportExtensionId));
    ASSERT_TRUE(imports);
    const ORVCAccountingImportCategoryMap shipped =
        orvcImportCategoryMapWithPropertyList(ORVDocument::readResourcePropertyList(QStringLiteral("orv-categories")));
    EXPECT_FALSE(shipped.isEmpty());
    EXPECT_EQ(imports->importCategoryMap().size(), shipped.size());

    const QVariantMap database = ORVDocument::readResourcePropertyList(QStringLiteral("orv-category-descriptor-database")).toMap();
    ASSERT_FALSE(database.isEmpty());
    // Descriptors are made from category names in lower case, so the shipped groups are written in lower case
    // and each starts with its own key (the form the lookup is built from).
    for (auto entry = database.cbegin(); entry != database.cend(); ++entry) {
        const QStringList members = entry.value().toStringList();
        EXPECT_EQ(members.value(0), entry.key());
        for (const QString& member : members)
            EXPECT_EQ(member, member.toLower()) << entry.key().toStdString();
    }
    EXPECT_TRUE(matchStringsForCategoryDescriptor(*store, QStringLiteral("car")).contains(QStringLiteral("auto")));
    // A descriptor of the shipped groups answers its whole group, itself first ("Car" finds "Auto").
    QStringList shippedGroup;
    for (const QVariant& entry : database)
        if (entry.toList().size() > 1 && shippedGroup.isEmpty())
            for (const QVariant& member : entry.toList())
                shippedGroup << member.toString();
    ASSERT_GT(shippedGroup.size(), 1);
    const QStringList group = matchStringsForCategoryDescriptor(*store, shippedGroup.last());
    ASSERT_FALSE(group.isEmpty());
    EXPECT_EQ(group.first(), shippedGroup.last());
    EXPECT_TRUE(group.contains(shippedGroup.first())) << group.join(QLatin1Char(',')).toStdString();
}

// The document's readiness and display currency: read once, then kept until something that can
// change them happens. Each case reads the answer first (so that it is kept), changes the document
// the way the program does, and expects the answer a fresh read of the store gives.
namespace {

class DocumentReadinessTests : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedPresenter> presenter = std::make_shared<ScriptedPresenter>();
    ORVDocument document;

    void SetUp() override
    {
        document.setEnvironment(testEnvironment(presenter));
        orv::Error error;
        ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.localizedDescription().toStdString();
    }

    // Runs `change` on a writable context of the engine and commits it, as services and
    // assistants write.
    void edit(const std::function<void(ORVCAccountingContext&)>& change)
    {
        orv::Error error;
        const auto context =
            document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, true, &error);
        ASSERT_TRUE(context) << error.localizedDescription().toStdString();
        context->performBlockAndWait([&] { change(*context); });
        ASSERT_TRUE(context->commitChanges(&error)) << error.localizedDescription().toStdString();
    }

    // The display currency's id as a context made for the read finds it in the store.
    QString storedDisplayCurrencyID()
    {
        const auto context = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false);
        QString identifier;
        context->performBlockAndWait([&] {
            if (const auto currency = ORVAccountingContextUIState::displayCurrency(*context))
                identifier = currency->uniqueId();
        });
        return identifier;
    }

    QString currencyID(const QString& code)
    {
        const auto context = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false);
        QString identifier;
        context->performBlockAndWait([&] {
            if (const auto currency = context->currencyForCurrencyCode(code, false))
                identifier = currency->uniqueId();
        });
        return identifier;
    }

    QString addCurrency(const QString& code)
    {
        QString identifier;
        edit([&](ORVCAccountingContext& context) {
            identifier = context.insertNewCurrency(code, code, false, code, QString())->uniqueId();
        });
        return identifier;
    }

    QSet<QString> activeCurrencyIDs()
    {
        const auto context = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false);
        QSet<QString> identifiers;
        context->performBlockAndWait([&] {
            for (const auto& currency : context->orderedActiveCurrencies())
                identifiers.insert(currency->uniqueId());
        });
        return identifiers;
    }

    bool deleteCurrencies(const QSet<QString>& identifiers)
    {
        bool called = false;
        orv::Error failure;
        document.deletions().deleteCurrencies(identifiers, false, nullptr, [&](const orv::Error& error) {
            called = true;
            failure = error;
        });
        return processEventsUntil([&] { return called; }) && failure.isNull();
    }
};

} // namespace

// A new document has no currency until the document controller gives it the locale's; from then
// on it is ready, and stays so while other currencies come and go.
TEST_F(DocumentReadinessTests, ANewDocumentIsReadyOnceItHasADisplayCurrency)
{
    EXPECT_FALSE(document.isReady());
    EXPECT_TRUE(document.displayCurrencyID().isEmpty());
    document.giveNewDocumentLocaleDisplayCurrency();
    const QString locale = currencyID(ORVAccountingContextUIState::localeCurrencyCode());
    ASSERT_FALSE(locale.isEmpty());
    EXPECT_TRUE(document.isReady());
    EXPECT_EQ(document.displayCurrencyID(), locale);
    addCurrency(QStringLiteral("CHF"));
    EXPECT_EQ(document.displayCurrencyID(), locale);
}

// Every way the display currency changes reaches the document's answer at once: its own setter,
// the attribute written and saved by another context, a second currency chosen there.
TEST_F(DocumentReadinessTests, TheDisplayCurrencyFollowsEveryWriteOfIt)
{
    document.giveNewDocumentLocaleDisplayCurrency();
    const QString locale = document.displayCurrencyID();
    const QString euro = addCurrency(QStringLiteral("EUR"));
    const QString yen = addCurrency(QStringLiteral("JPY"));
    ASSERT_EQ(document.displayCurrencyID(), locale);

    document.setDisplayCurrencyID(euro);
    EXPECT_EQ(document.displayCurrencyID(), euro);

    edit([&](ORVCAccountingContext& context) { ORVAccountingContextUIState::setDisplayCurrency(context, context.currencyForId(yen)); });
    EXPECT_EQ(document.displayCurrencyID(), yen);
    EXPECT_EQ(document.displayCurrencyID(), storedDisplayCurrencyID());

    // The attribute removed: the document falls back to the locale's currency.
    edit([](ORVCAccountingContext& context) { context.removeStoreAttributesForKeys({ORVDisplayCurrencyCodeAttributeKey}); });
    EXPECT_EQ(document.displayCurrencyID(), locale);
}

// The display currency deleted: the document falls back to the locale's currency; once no
// currency is left at all it has none and is no longer ready, until a currency comes again.
TEST_F(DocumentReadinessTests, ADeletedDisplayCurrencyFallsBackUntilNoneIsLeft)
{
    document.giveNewDocumentLocaleDisplayCurrency();
    const QString locale = document.displayCurrencyID();
    const QString euro = addCurrency(QStringLiteral("EUR"));
    document.setDisplayCurrencyID(euro);
    ASSERT_EQ(document.displayCurrencyID(), euro);

    ASSERT_TRUE(deleteCurrencies({euro}));
    EXPECT_EQ(document.displayCurrencyID(), locale);
    EXPECT_TRUE(document.isReady());

    // The document's deletions keep one active currency; another context (a sync, say) may still
    // delete every one, the locale's too.
    const QSet<QString> remaining = activeCurrencyIDs();
    ASSERT_TRUE(remaining.contains(locale));
    edit([&](ORVCAccountingContext& context) {
        for (const QString& identifier : remaining) {
            orv::Error error;
            EXPECT_TRUE(orvcDeleteCurrency(context, context.currencyForId(identifier), &error))
                << error.localizedDescription().toStdString();
        }
    });
    ASSERT_TRUE(activeCurrencyIDs().isEmpty());
    EXPECT_TRUE(storedDisplayCurrencyID().isEmpty());
    EXPECT_TRUE(document.displayCurrencyID().isEmpty());
    EXPECT_FALSE(document.isReady());

    // A currency added again makes it ready: the first active one is the display currency.
    const QString franc = addCurrency(QStringLiteral("CHF"));
    EXPECT_EQ(document.displayCurrencyID(), franc);
    EXPECT_TRUE(document.isReady());
}

// A currency deleted by another context's save, not through the document's deletions.
TEST_F(DocumentReadinessTests, ADisplayCurrencyDeletedElsewhereIsNoLongerShown)
{
    document.giveNewDocumentLocaleDisplayCurrency();
    const QString locale = document.displayCurrencyID();
    const QString euro = addCurrency(QStringLiteral("EUR"));
    document.setDisplayCurrencyID(euro);
    ASSERT_EQ(document.displayCurrencyID(), euro);
    edit([&](ORVCAccountingContext& context) {
        orv::Error error;
        EXPECT_TRUE(orvcDeleteCurrency(context, context.currencyForId(euro), &error)) << error.localizedDescription().toStdString();
    });
    EXPECT_TRUE(processEventsUntil([&] { return document.displayCurrencyID() == locale; })) << document.displayCurrencyID().toStdString();
}

// A choice staged on the document's context by a child context's commit, before anything is saved.
TEST_F(DocumentReadinessTests, AChoiceStagedOnTheDocumentsContextIsSeenBeforeItIsSaved)
{
    document.giveNewDocumentLocaleDisplayCurrency();
    const QString euro = addCurrency(QStringLiteral("EUR"));
    ASSERT_NE(document.displayCurrencyID(), euro);
    const auto child = document.accountingContext()->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue);
    ASSERT_TRUE(child);
    child->performBlockAndWait([&] { ORVAccountingContextUIState::setDisplayCurrency(*child, child->currencyForId(euro)); });
    orv::Error error;
    ASSERT_TRUE(child->commitStoreAttributes(&error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(document.displayCurrencyID(), euro);
    EXPECT_NE(storedDisplayCurrencyID(), euro) << "staged only";
}

// The engine replaced: reverting to the saved package answers what the package holds, not what
// the engine before it had.
TEST_F(DocumentReadinessTests, RevertingAnswersThePackagesDisplayCurrency)
{
    document.giveNewDocumentLocaleDisplayCurrency();
    const QString euro = addCurrency(QStringLiteral("EUR"));
    document.setDisplayCurrencyID(euro);
    QTemporaryDir folder;
    const QUrl package = QUrl::fromLocalFile(folder.filePath(QStringLiteral("Kept.tallora")));
    orv::Error error;
    ASSERT_TRUE(document.writeSafelyToURL(package, ORVDocumentTypeName, ORVDocument::SaveOperation::SaveAs, &error))
        << error.localizedDescription().toStdString();
    const QString yen = addCurrency(QStringLiteral("JPY"));
    document.setDisplayCurrencyID(yen);
    ASSERT_EQ(document.displayCurrencyID(), yen);

    ASSERT_TRUE(document.revertToContentsOfURL(package, &error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(document.displayCurrencyID(), euro);
    EXPECT_TRUE(currencyID(QStringLiteral("JPY")).isEmpty()) << "the package was saved before the yen was added";
    document.close();
    EXPECT_TRUE(document.displayCurrencyID().isEmpty());
    EXPECT_FALSE(document.isReady());
}

// A document whose payment model is at version 1, opened as File ▸ Open opens it: it is upgraded
// in its package at once, stays so when closed unedited, and opens as it is the next time.
TEST(DocumentTests, AnOlderPaymentDocumentIsUpgradedInItsPackageWhenItOpens)
{
    apptest::AppHarness shell;
    const QString package = shell.folder.filePath(QStringLiteral("Bills.tallora"));
    ASSERT_EQ(QProcess::execute(
                  QStringLiteral("cp"),
                  {QStringLiteral("-R"), orvtest::fixturePath(QStringLiteral("Accounting/Payment/PaymentModelVersion1.tallora")), package}),
              0);
    const auto paymentVersion = [&] {
        const QVariantMap attributes = orv::PropertyList::fromFile(QDir(package).filePath(QStringLiteral("StoreAttributes.plist"))).toMap();
        return attributes.value(ORVCAccountingDataStoreAttributeExtensionVersionsKey)
            .toMap()
            .value(ORVCAccountingPaymentExtensionId)
            .toLongLong();
    };
    ASSERT_EQ(paymentVersion(), 1) << "the fixture is of the earlier model";
    orv::Error error;
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(QUrl::fromLocalFile(package), true, &error))
        << error.localizedDescription().toStdString();
    ASSERT_EQ(shell.controller().documents().size(), 1);
    ORVDocument* document = shell.controller().documents().first();
    EXPECT_TRUE(document->accountingDataStore()->workingCopyWasMigrated());
    EXPECT_EQ(paymentVersion(), 2) << "saved upgraded as it opened";
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(apptest::accountNames(*document), QStringList{QStringLiteral("Checking")});
    shell.controller().closeAllDocuments([](bool) {});
    ASSERT_TRUE(apptest::processEventsUntil([&] { return shell.controller().documents().isEmpty(); }));
    EXPECT_EQ(paymentVersion(), 2) << "still upgraded after closing";

    // Opened again it needs nothing more.
    ASSERT_TRUE(shell.controller().openDocumentWithContentsOfURL(QUrl::fromLocalFile(package), true, &error))
        << error.localizedDescription().toStdString();
    ASSERT_EQ(shell.controller().documents().size(), 1);
    EXPECT_FALSE(shell.controller().documents().first()->accountingDataStore()->workingCopyWasMigrated());
    EXPECT_EQ(apptest::accountNames(*shell.controller().documents().first()), QStringList{QStringLiteral("Checking")});
}
