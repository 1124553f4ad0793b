/*
 * Takes data stores through their configuration: configured on a package or as an untitled
 * document, unlocked where needed, opened on a coordinator, and then reset, discarded or released.
 * The tests compare the state a store reports with the files found on disk. Two ways of opening
 * recur: given a working directory, the database opens in a copy below a folder named after the
 * process id; without one it opens inside the package. Other tests cover the model merged from the
 * extensions, and failed opens, which must leave no persistent store and none of their own files
 * behind.
 */
#include "Accounting/Core/DataStore/ORVCAccountingDataStoreConstants.h"
#include "Accounting/Core/DataStore/ORVCPackageFiles.h"
#include "lib/Accounting/Core/DataStoreTestSupport.h"
#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/StoreConstants.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include <sys/stat.h>

using namespace datastoretest;

namespace {

// Counts the configuration-change notices one data store posts while it lives.
class ConfigurationNotices {
public:
    // The callback captures this object's address, so the object must stay where it was built
    // while it is registered.
    explicit ConfigurationNotices(const ORVCAccountingDataStore* store)
    {
        m_token = orv::NotificationCenter::defaultCenter().addObserver(ORVCAccountingDataStoreConfigurationDidChangeNotification, store,
                                                                       [this](const orv::Notification&) { ++m_count; });
    }
    // Removing the observer ends the callback's use of the counter before the counter is
    // destroyed.
    ~ConfigurationNotices() { orv::NotificationCenter::defaultCenter().removeObserver(m_token); }
    int count() const { return m_count; }

private:
    orv::NotificationCenter::Token m_token;
    int m_count = 0;
};

using datastoretest::writeFile;

using datastoretest::writePlist;

// Saves a new document with the given entries to the path (and closes it).
void makeDocument(const QString& packagePath, const QStringList& entries, const QString& workingDirectory)
{
    // An empty document URL starts an untitled document, and the package comes into being only
    // through saveAsURL. The database has to be open with its entries saved before that call. The
    // helper returns void so that it can use ASSERT macros.
    auto store = makeDataStore();
    ASSERT_TRUE(store->configureWithURL({}, urlOf(workingDirectory), {}));
    auto coordinator = makeCoordinator(*store);
    ASSERT_TRUE(store->openPersistentStore(coordinator));
    ASSERT_TRUE(insertEntries(makeContext(coordinator), entries));
    orv::Error error;
    ASSERT_TRUE(store->saveAsURL(urlOf(packagePath), &error)) << error.debugDescription().toStdString();
    // Removes this store's own working copy, so a test that opens the package later sees only what
    // was saved.
    store->discardConfiguration();
}

// Every item below a folder with its size and modification time, to show that nothing changed.
QStringList snapshotOf(const QString& folder)
{
    QStringList result;
    for (const QString& item : treeOf(folder)) {
        const QFileInfo info(QDir(folder).filePath(item));
        // A folder's size depends on the file system, so it is written as 0. Its modification time
        // stays in, which shows items added or removed in it. A line reads like
        // "StoreContent/core.sql 8192 1700000000000".
        result.append(
            QStringLiteral("%1 %2 %3").arg(item).arg(info.isDir() ? 0 : info.size()).arg(info.lastModified().toMSecsSinceEpoch()));
    }
    return result;
}

} // namespace

TEST(ORVCAccountingDataStoreConfiguration, StartsUnconfiguredWithItsCoreExtension)
{
    auto store = makeDataStore();
    EXPECT_EQ(store->configuration(), ORVCAccountingDataStoreConfigurationNone);
    EXPECT_TRUE(store->supportsDataArchiving());
    // The two extensions are those whose identifiers appear in the default versions below.
    EXPECT_EQ(store->dataStoreExtensions().size(), 2);
    EXPECT_EQ(store->dataStoreAttributeDefaults().value(ORVCAccountingDataStoreAttributeExtensionVersionsKey).toMap(),
              (QVariantMap{{QStringLiteral("LedgerExtensionId"), 3}, {QStringLiteral("NotesExtensionId"), 1}}));
    EXPECT_TRUE(store->uniqueID().isEmpty());
    // Asking an unconfigured store whether it is unlocked is answered with false and an error, not
    // only with false.
    orv::Error error;
    EXPECT_FALSE(store->isUnlocked(&error));
    EXPECT_TRUE(error.is(QStringLiteral("ORVAccountModelErrorsDomain"), 1025));
    EXPECT_TRUE(error.userInfo().isEmpty());
}

TEST(ORVCAccountingDataStoreConfiguration, ReplacesAnExtensionOfTheSameIdentifierAndItsVersion)
{
    auto store = makeDataStore();
    // NotesExtensionId is already present with version 1, so this replaces it: the count stays 2,
    // not 3, and the default version for that identifier turns from 1 into 7.
    store->addDataStoreExtension(makeNotesExtension(7));
    EXPECT_EQ(store->dataStoreExtensions().size(), 2);
    EXPECT_EQ(store->dataStoreAttributeDefaults()
                  .value(ORVCAccountingDataStoreAttributeExtensionVersionsKey)
                  .toMap()
                  .value(QStringLiteral("NotesExtensionId")),
              QVariant(7));
    auto model = store->managedObjectModel();
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->entityNamed(QStringLiteral("Entry")));
    EXPECT_TRUE(model->entityNamed(QStringLiteral("Note")));
}

// An extension of one entity whose model is the JSON file "<entity>.mom" in the given folder, with
// the attributes named.
std::shared_ptr<TestExtension> makeExtensionIn(const QString& bundle, const QString& entity, const QStringList& attributes)
{
    // For entity "Memo" and attribute "pText" the file is Memo.mom with {"entities": [{"name":
    // "Memo", "attributes": [{"name": "pText", "type": "string"}]}]}. The extension gets the
    // identifier "MemoExtensionId", the database file name "memo.sql" and version 1.
    QStringList declared;
    for (const QString& attribute : attributes)
        declared.append(QStringLiteral(R"({"name": "%1", "type": "string"})").arg(attribute));
    // Both values go into one arg call, which fills the places in a single pass. Chained calls
    // would also replace a "%1" or "%2" that came in with the inserted text.
    writeFile(
        QDir(bundle).filePath(entity + QStringLiteral(".mom")),
        QStringLiteral(R"({"entities": [{"name": "%1", "attributes": [%2]}]})").arg(entity, declared.join(QLatin1Char(','))).toUtf8());
    auto extension =
        std::make_shared<TestExtension>(entity + QStringLiteral("ExtensionId"), entity, entity.toLower() + QStringLiteral(".sql"), 1);
    // The extension has to look for its model in the folder that was just written, not in its
    // default bundle.
    extension->setBundlePath(bundle);
    return extension;
}

// The identifier is the same on each call, so adding the result replaces a Memo extension added
// earlier. Calls that drop the result are made only to write the model file.
std::shared_ptr<TestExtension> makeMemoExtensionIn(const QString& bundle, const QStringList& attributes)
{
    return makeExtensionIn(bundle, QStringLiteral("Memo"), attributes);
}

TEST(ORVCAccountingDataStoreConfiguration, HandsOutOneMergedModelUntilAnExtensionOrItsModelChanges)
{
    auto store = makeDataStore();
    // Holding this pointer to the end keeps the first model alive. A later model cannot then be
    // allocated at the same address, so comparing pointers tells them apart.
    const auto first = store->managedObjectModel();
    ASSERT_TRUE(first);
    EXPECT_EQ(store->managedObjectModel(), first) << "every step of an open gets the same model";
    EXPECT_FALSE(first->entityNamed(QStringLiteral("Memo")));

    QTemporaryDir bundle;
    const auto memo = makeMemoExtensionIn(bundle.path(), {QStringLiteral("pText")});
    store->addDataStoreExtension(memo);
    const auto withMemo = store->managedObjectModel();
    ASSERT_TRUE(withMemo);
    EXPECT_NE(withMemo, first);
    ASSERT_TRUE(withMemo->entityNamed(QStringLiteral("Memo")));
    EXPECT_TRUE(withMemo->entityNamed(QStringLiteral("Entry"))) << "the model is still the merge of every extension";
    // Adding an extension causes one new merge, not one for each call: the model built for the new
    // set is handed out again.
    EXPECT_EQ(store->managedObjectModel(), withMemo);

    // The extension's model now comes from another bundle.
    QTemporaryDir other;
    (void)makeMemoExtensionIn(other.path(), {QStringLiteral("pText"), QStringLiteral("pTitle")});
    // The extension is already registered and the store is not told of the change, so the store
    // has to notice for itself that the model's source is no longer the one it merged.
    memo->setBundlePath(other.path());
    const auto fromOther = store->managedObjectModel();
    ASSERT_TRUE(fromOther);
    EXPECT_NE(fromOther, withMemo);
    ASSERT_TRUE(fromOther->entityNamed(QStringLiteral("Memo")));
    // Only the second bundle declares pTitle, so finding it proves that the merge was made again
    // from the new files.
    EXPECT_TRUE(fromOther->entityNamed(QStringLiteral("Memo"))->attributeNamed(QStringLiteral("pTitle")));

    // An extension put in the place of one of the same identifier brings its own model.
    store->addDataStoreExtension(makeMemoExtensionIn(bundle.path(), {QStringLiteral("pText")}));
    const auto replaced = store->managedObjectModel();
    ASSERT_TRUE(replaced && replaced->entityNamed(QStringLiteral("Memo")));
    // The first bundle still declares pText alone, so a missing pTitle shows that nothing of the
    // replaced extension's model was kept.
    EXPECT_FALSE(replaced->entityNamed(QStringLiteral("Memo"))->attributeNamed(QStringLiteral("pTitle")));
}

TEST(ORVCAccountingDataStoreConfiguration, AModelThatCannotBeBuiltIsNotKeptAndIsTriedAgain)
{
    auto store = makeDataStore();
    QTemporaryDir bundle;
    const QString file = bundle.filePath(QStringLiteral("Memo.mom"));
    auto memo = std::make_shared<TestExtension>(QStringLiteral("MemoExtensionId"), QStringLiteral("Memo"), QStringLiteral("memo.sql"), 1);
    memo->setBundlePath(bundle.path());
    // The text is not valid JSON, so the extension is registered without trouble and the failure
    // appears only when the merged model is asked for.
    writeFile(file, "{ not a model");
    store->addDataStoreExtension(memo);
    orv::Error error;
    EXPECT_FALSE(store->managedObjectModel(&error));
    EXPECT_FALSE(error.isNull());
    // A separate error object makes sure that the second call reports the failure itself. A
    // remembered null model would come back with no error set.
    orv::Error again;
    EXPECT_FALSE(store->managedObjectModel(&again)) << "the failure is reported to every caller";
    EXPECT_EQ(again.code(), error.code());

    (void)makeMemoExtensionIn(bundle.path(), {QStringLiteral("pText")}); // the same file, now readable
    // Only the file's content changed: the path and the set of extensions are the same. The model
    // can therefore be built only if the earlier failure was not remembered.
    const auto model = store->managedObjectModel();
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->entityNamed(QStringLiteral("Memo")));
}

TEST(ORVCAccountingDataStoreConfiguration, AModelPreparedAheadIsTheOneHandedOut)
{
    auto store = makeDataStore();
    // Preparing returns nothing. Its result, good or bad, is seen through the next
    // managedObjectModel call.
    store->prepareManagedObjectModel();
    const auto prepared = store->managedObjectModel();
    ASSERT_TRUE(prepared);
    EXPECT_TRUE(prepared->entityNamed(QStringLiteral("Entry")));
    EXPECT_TRUE(prepared->entityNamed(QStringLiteral("Note")));
    store->prepareManagedObjectModel(); // built already: nothing to do
    EXPECT_EQ(store->managedObjectModel(), prepared);

    // Prepared for extensions that change before it is asked for: the model asked for is theirs.
    QTemporaryDir bundle;
    // The build is prepared for a set that includes Memo but not Tag, and Tag joins before anyone
    // asks. The model handed out must contain both, so the prepared one has to be given up.
    store->addDataStoreExtension(makeMemoExtensionIn(bundle.path(), {QStringLiteral("pText")}));
    store->prepareManagedObjectModel();
    store->addDataStoreExtension(makeExtensionIn(bundle.path(), QStringLiteral("Tag"), {QStringLiteral("pLabel")}));
    const auto withTag = store->managedObjectModel();
    ASSERT_TRUE(withTag);
    EXPECT_TRUE(withTag->entityNamed(QStringLiteral("Memo")));
    EXPECT_TRUE(withTag->entityNamed(QStringLiteral("Tag")));
    EXPECT_NE(withTag, prepared);

    // A prepared build that fails reports its error and is not kept.
    QTemporaryDir broken;
    writeFile(broken.filePath(QStringLiteral("Memo.mom")), "{ not a model");
    auto memo = std::make_shared<TestExtension>(QStringLiteral("MemoExtensionId"), QStringLiteral("Memo"), QStringLiteral("memo.sql"), 1);
    memo->setBundlePath(broken.path());
    // This carries the identifier of the Memo extension added above and takes its place, so the
    // unreadable file becomes part of the merge.
    store->addDataStoreExtension(memo);
    store->prepareManagedObjectModel();
    orv::Error error;
    EXPECT_FALSE(store->managedObjectModel(&error));
    EXPECT_FALSE(error.isNull());
    (void)makeMemoExtensionIn(broken.path(), {QStringLiteral("pText")});
    // With the file rewritten at the same path, the next request builds again and succeeds without
    // a new call to prepare.
    EXPECT_TRUE(store->managedObjectModel());
}

TEST(ORVCAccountingDataStoreConfiguration, LaysOutThePackage)
{
    // These functions only compose paths. Nothing exists at this location, and nothing has to.
    const QUrl package = urlOf(QStringLiteral("/docs/Money.tallora"));
    EXPECT_EQ(pathOf(ORVCAccountingDataStore::databaseURLForPackageAtURL(package)),
              QStringLiteral("/docs/Money.tallora/StoreContent/core.sql"));
    EXPECT_EQ(pathOf(ORVCAccountingDataStore::dataStoreLockURLForPackageAtURL(package)), QStringLiteral("/docs/Money.tallora/StoreLock"));
    EXPECT_EQ(pathOf(ORVCAccountingDataStore::dataStoreAttributesURLForPackageAtURL(package)),
              QStringLiteral("/docs/Money.tallora/StoreAttributes.plist"));
    EXPECT_EQ(pathOf(ORVCAccountingDataStore::archivesURLForPackageAtURL(package)), QStringLiteral("/docs/Money.tallora/archives"));
    EXPECT_EQ(pathOf(ORVCAccountingDataStore::dataURLForPackageAtURL(package)), QStringLiteral("/docs/Money.tallora/public"));
    // The folder name is an uppercase UUID without braces, with groups of 8, 4, 4, 4 and 12 hex
    // digits, followed by ".datastore". A fresh name for each copy lets several documents share
    // one folder.
    const QString working = pathOf(ORVCAccountingDataStore::makeUniqueWorkingURLInDirectoryAtURL(urlOf(QStringLiteral("/w"))));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^/w/[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.datastore$"))
                    .match(working)
                    .hasMatch())
        << working.toStdString();
}

TEST(ORVCAccountingDataStoreConfiguration, NewUntitledDocumentGetsItsWorkingCopyOnFirstOpen)
{
    QTemporaryDir work;
    auto store = makeDataStore();
    ConfigurationNotices notices(store.get());
    // With an empty document URL there is no attributes file to validate, so the store starts
    // unlocked and no unlock call is needed.
    ASSERT_TRUE(store->configureWithURL({}, urlOf(work.path()), {}));
    EXPECT_EQ(store->configuration(), ORVCAccountingDataStoreConfigurationUnlocked);
    EXPECT_TRUE(store->usesWorkingDocument());
    // For process id 4711 the copy would lie at <work>/4711/<UUID>.datastore, which keeps the
    // copies of programs running at the same time apart.
    const QString processFolder = work.filePath(QString::number(QCoreApplication::applicationPid()));
    EXPECT_EQ(pathOf(store->workingDirectoryURL()), processFolder);
    const QString working = pathOf(store->workingDocumentURL());
    EXPECT_EQ(QFileInfo(working).absolutePath(), processFolder);
    EXPECT_TRUE(treeOf(work.path()).isEmpty()) << "nothing is written before the first open";

    auto coordinator = makeCoordinator(*store);
    orv::Error error;
    ASSERT_TRUE(store->openPersistentStore(coordinator, &error)) << error.debugDescription().toStdString();
    // The observer was registered before configuring, so a single notice covers both the
    // configuring and the first open.
    EXPECT_EQ(notices.count(), 1);
    // The whole tree is compared, so an unexpected item such as a lock file or a leftover
    // temporary file fails the test as well as a missing one.
    EXPECT_EQ(
        treeOf(working),
        (QStringList{QStringLiteral("StoreAttributes.plist"), QStringLiteral("StoreContent"), QStringLiteral("StoreContent/core.momd"),
                     QStringLiteral("StoreContent/core.momd/model.json"), QStringLiteral("StoreContent/core.sql"),
                     QStringLiteral("StoreContent/notes.momd"), QStringLiteral("StoreContent/notes.momd/model.json")}));
    const QVariantMap attributes = orv::PropertyList::fromFile(QDir(working).filePath(QStringLiteral("StoreAttributes.plist"))).toMap();
    EXPECT_EQ(attributes, store->dataStoreAttributeDefaults());

    const QString uniqueId =
        coordinator->metadataForPersistentStore(store->persistentStore()).value(ORVCAccountingDataStoreUniqueIDKey).toString();
    // The id has the length of a UUID in text form: 32 hex digits and 4 hyphens.
    EXPECT_EQ(uniqueId.size(), 36);
    EXPECT_EQ(store->uniqueID(), uniqueId);
    // The coordinator already holds this store, so the call must add nothing and post no further
    // notice.
    EXPECT_TRUE(store->openPersistentStore(coordinator)) << "a second open answers at once";
    EXPECT_EQ(notices.count(), 1);

    // Discarding posts the second notice, takes the store off the coordinator and deletes the
    // working copy, because an untitled document has nothing else on disk to keep.
    store->discardConfiguration();
    EXPECT_EQ(notices.count(), 2);
    EXPECT_EQ(store->configuration(), ORVCAccountingDataStoreConfigurationNone);
    EXPECT_FALSE(QFileInfo::exists(working));
    EXPECT_FALSE(QFileInfo::exists(processFolder)) << "the empty per-process folder goes too";
    EXPECT_TRUE(store->workingDocumentURL().isEmpty());
    EXPECT_TRUE(coordinator->persistentStores().isEmpty());
}

TEST(ORVCAccountingDataStoreConfiguration, DiscardKeepsAPerProcessFolderThatHoldsOtherDocuments)
{
    QTemporaryDir work;
    auto first = makeDataStore();
    auto second = makeDataStore();
    // Both stores get the same work folder in the same process, so their copies lie side by side
    // in one per-process folder.
    for (const auto& store : {first, second}) {
        ASSERT_TRUE(store->configureWithURL({}, urlOf(work.path()), {}));
        ASSERT_TRUE(store->openPersistentStore(makeCoordinator(*store)));
    }
    const QString processFolder = pathOf(first->workingDirectoryURL());
    // The first discard may delete only its own copy, since the other document is still open in
    // the folder. The second finds the folder empty and removes it too.
    first->discardConfiguration();
    EXPECT_TRUE(QFileInfo::exists(processFolder));
    EXPECT_TRUE(QFileInfo::exists(pathOf(second->workingDocumentURL())));
    second->discardConfiguration();
    EXPECT_FALSE(QFileInfo::exists(processFolder));
}

TEST(ORVCAccountingDataStoreConfiguration, ConfigurationStateFollowsAttributesAndLock)
{
    struct Case {
        const char* label;
        bool attributes;
        bool lock;
        qint64 state;
    };
    // The attributes file decides first. With it, a lock gives Locked and no lock gives
    // NeedsValidation. Without it the store is Unlocked, even when a lock file is present.
    for (const Case& c : {Case{"attributes and lock", true, true, ORVCAccountingDataStoreConfigurationLocked},
                          Case{"attributes only", true, false, ORVCAccountingDataStoreConfigurationNeedsValidation},
                          Case{"lock only", false, true, ORVCAccountingDataStoreConfigurationUnlocked},
                          Case{"neither", false, false, ORVCAccountingDataStoreConfigurationUnlocked}}) {
        QTemporaryDir folder;
        const QString package = folder.filePath(QStringLiteral("Doc.tallora"));
        QDir().mkpath(package);
        if (c.attributes) {
            writePlist(QDir(package).filePath(QStringLiteral("StoreAttributes.plist")), {{QStringLiteral("a"), 1}});
        }
        if (c.lock) {
            // No passcode is given in this test, so the key's bytes do not matter; the file only
            // has to be a readable property list.
            writePlist(QDir(package).filePath(QStringLiteral("StoreLock")), {{QStringLiteral("key"), QByteArray(20, 'x')}});
        }
        auto store = makeDataStore();
        orv::Error error;
        ASSERT_TRUE(store->configureWithURL(urlOf(package), urlOf(folder.filePath(QStringLiteral("work"))), {}, &error)) << c.label;
        EXPECT_EQ(store->configuration(), c.state) << c.label;
    }
}

TEST(ORVCAccountingDataStoreConfiguration, UnreadableAttributesOrLockFailAndLeaveTheStoreDiscarded)
{
    for (const char* damaged : {"StoreAttributes.plist", "StoreLock"}) {
        QTemporaryDir folder;
        const QString package = folder.filePath(QStringLiteral("Doc.tallora"));
        // Good attributes are written on both passes. The first pass then overwrites them, while
        // the second leaves them valid so that the lock is the only damaged file.
        writePlist(QDir(package).filePath(QStringLiteral("StoreAttributes.plist")), {{QStringLiteral("a"), 1}});
        writeFile(QDir(package).filePath(QString::fromUtf8(damaged)), "this is not a property list");
        auto store = makeDataStore();
        orv::Error error;
        EXPECT_FALSE(store->configureWithURL(urlOf(package), urlOf(folder.filePath(QStringLiteral("work"))), {}, &error)) << damaged;
        EXPECT_FALSE(error.isNull()) << damaged;
        // A failed configure must not leave half a configuration: the state returns to None and
        // both URLs are empty, as if it had never been called.
        EXPECT_EQ(store->configuration(), ORVCAccountingDataStoreConfigurationNone) << damaged;
        EXPECT_TRUE(store->documentURL().isEmpty()) << damaged;
        EXPECT_TRUE(store->workingDocumentURL().isEmpty()) << damaged;
    }
}

// Documents arrive from anywhere: an attributes or lock file that is a link to an endless
// device, a FIFO that no one writes or a huge file must fail the open with a read error, not
// exhaust memory or wait forever.
TEST(ORVCAccountingDataStoreConfiguration, AttributesOrLockThatAreNoPlainSmallFilesFailTheOpen)
{
    // The damaged member names the file to replace, and make creates the unusual item at that
    // path.
    struct Case {
        const char* label;
        const char* damaged;
        std::function<void(const QString& path)> make;
    };
    const auto linkToZero = [](const QString& path) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)); };
    // Opening a FIFO for reading normally blocks until a writer opens it, so a plain read of the
    // file would hang the test instead of failing it.
    const auto fifo = [](const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0); };
    const auto huge = [](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Resizing sets the length without writing the content. One byte over the limit is the
        // smallest size that must be refused.
        ASSERT_TRUE(file.resize(ORVCPackagePropertyListSizeLimit + 1));
    };
    for (const Case& c :
         {Case{"attributes linked to /dev/zero", "StoreAttributes.plist", linkToZero},
          Case{"lock linked to /dev/zero", "StoreLock", linkToZero}, Case{"attributes as a FIFO", "StoreAttributes.plist", fifo},
          Case{"lock as a FIFO", "StoreLock", fifo}, Case{"attributes too large", "StoreAttributes.plist", huge}}) {
        QTemporaryDir folder;
        const QString package = folder.filePath(QStringLiteral("Doc.tallora"));
        writePlist(QDir(package).filePath(QStringLiteral("StoreAttributes.plist")), {{QStringLiteral("a"), 1}});
        const QString damaged = QDir(package).filePath(QString::fromUtf8(c.damaged));
        // Both the link and the FIFO can only be made where nothing exists yet, so the good file
        // has to go first.
        QFile::remove(damaged);
        c.make(damaged);
        auto store = makeDataStore();
        orv::Error error;
        EXPECT_FALSE(store->configureWithURL(urlOf(package), urlOf(folder.filePath(QStringLiteral("work"))), {}, &error)) << c.label;
        EXPECT_EQ(error.domain(), orv::NSCocoaErrorDomain) << c.label;
        // The error carries the path of the file at fault, which tells a damaged lock from damaged
        // attributes.
        EXPECT_EQ(error.userInfo().value(orv::NSFilePathErrorKey).toString(), damaged) << c.label;
        EXPECT_EQ(store->configuration(), ORVCAccountingDataStoreConfigurationNone) << c.label;
    }
}

TEST(ORVCAccountingDataStoreConfiguration, OpensAnExistingDocumentInAWorkingCopy)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Doc.tallora"));
    makeDocument(package, {QStringLiteral("rent"), QStringLiteral("salary")}, folder.filePath(QStringLiteral("w1")));
    const QStringList before = snapshotOf(package);

    auto store = makeDataStore();
    ASSERT_TRUE(store->configureWithURL(urlOf(package), urlOf(folder.filePath(QStringLiteral("w2"))), {}));
    // A saved document has attributes and no lock, so it is not usable at once: unlockWithPasscode
    // has to be called, here without a passcode, before the open.
    EXPECT_EQ(store->configuration(), ORVCAccountingDataStoreConfigurationNeedsValidation);
    ASSERT_TRUE(store->unlockWithPasscode(std::nullopt));
    auto coordinator = makeCoordinator(*store);
    // Counts the stores taken off the coordinator during the open. Adding the document's database
    // first and then swapping it for the copy would show up as a removal.
    int removedStores = 0;
    const int observer = coordinator->addStoresWillChangeObserver(
        [&](const orv::StoresWillChangeNotification& notification) { removedStores += int(notification.removed.size()); });
    orv::Error error;
    ASSERT_TRUE(store->openPersistentStore(coordinator, &error)) << error.debugDescription().toStdString();
    // The observer captures a local variable by reference and is meant to watch the open only. It
    // goes before discardConfiguration, which removes the store as well.
    coordinator->removeStoresWillChangeObserver(observer);
    EXPECT_EQ(coordinator->persistentStores().size(), 1);
    EXPECT_EQ(removedStores, 0) << "the document's own database is not opened beside its working copy";
    const QDir storeContent(QDir(pathOf(store->workingDocumentURL())).filePath(QStringLiteral("StoreContent")));
    EXPECT_TRUE(QFileInfo::exists(storeContent.filePath(QStringLiteral("core.momd/model.json"))));
    EXPECT_TRUE(QFileInfo::exists(storeContent.filePath(QStringLiteral("notes.momd/model.json"))));
    EXPECT_EQ(pathOf(store->persistentStore()->url()),
              pathOf(ORVCAccountingDataStore::databaseURLForPackageAtURL(store->workingDocumentURL())));
    EXPECT_FALSE(store->persistentStore()->isReadOnly());
    EXPECT_EQ(entryNames(makeContext(coordinator)), (QStringList{QStringLiteral("rent"), QStringLiteral("salary")}));
    // The snapshot holds modification times too, so rewriting a file with the same size would also
    // be noticed.
    EXPECT_EQ(snapshotOf(package), before) << "opening never writes into the document";
    EXPECT_EQ(store->uniqueID().size(), 36);
    store->discardConfiguration();
}

TEST(ORVCAccountingDataStoreConfiguration, AWorkingCopyWhoseModelsCannotBeArchivedFailsTheOpenAndIsRemoved)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Doc.tallora"));
    makeDocument(package, {QStringLiteral("rent")}, folder.filePath(QStringLiteral("w1")));
    const QStringList before = snapshotOf(package);

    // The memo extension's bundle holds its model as a plain file only: there is no archive to copy.
    auto store = makeDataStore();
    // This extension keeps its default bundle. Its model can still be loaded for the merge, so the
    // failure comes later, when the model archives are copied into the working copy.
    auto memo = std::make_shared<TestExtension>(QStringLiteral("MemoExtensionId"), QStringLiteral("Memo"), QStringLiteral("memo.sql"), 1);
    store->addDataStoreExtension(memo);
    const QString working = folder.filePath(QStringLiteral("w2"));
    ASSERT_TRUE(store->configureWithURL(urlOf(package), urlOf(working), {}));
    ASSERT_TRUE(store->unlockWithPasscode(std::nullopt));
    auto coordinator = makeCoordinator(*store);
    orv::Error error;
    EXPECT_FALSE(store->openPersistentStore(coordinator, &error));
    EXPECT_FALSE(error.isNull());
    EXPECT_TRUE(coordinator->persistentStores().isEmpty());
    EXPECT_FALSE(store->persistentStore());
    // The filter looks for working copies alone, so a per-process folder that stays behind does
    // not fail the test.
    EXPECT_EQ(treeOf(working).filter(QStringLiteral(".datastore")), QStringList()) << "no working copy is left behind";
    EXPECT_EQ(snapshotOf(package), before);
    store->discardConfiguration();
}

TEST(ORVCAccountingDataStoreConfiguration, ReadOnlyPackageOpensInPlaceWithNothingWritten)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Doc.tallora"));
    makeDocument(package, {QStringLiteral("rent")}, folder.filePath(QStringLiteral("w1")));
    // Without its attributes file the document is usable at once and nothing may create one.
    QFile::remove(QDir(package).filePath(QStringLiteral("StoreAttributes.plist")));
    const QStringList before = snapshotOf(package);

    auto store = makeDataStore();
    // The missing working directory makes the store open inside the package, and the option makes
    // it read-only. Without an attributes file it starts unlocked, so no unlock call follows.
    ASSERT_TRUE(store->configureWithURL(urlOf(package), {}, {{orv::NSReadOnlyPersistentStoreOption, true}}));
    EXPECT_TRUE(store->readonly());
    EXPECT_FALSE(store->usesWorkingDocument());
    auto coordinator = makeCoordinator(*store);
    orv::Error error;
    ASSERT_TRUE(store->openPersistentStore(coordinator, &error)) << error.debugDescription().toStdString();
    EXPECT_TRUE(store->persistentStore()->isReadOnly());
    EXPECT_EQ(pathOf(store->persistentStore()->url()), QDir(package).filePath(QStringLiteral("StoreContent/core.sql")));
    EXPECT_TRUE(store->workingDocumentURL().isEmpty());
    EXPECT_EQ(entryNames(makeContext(coordinator)), QStringList{QStringLiteral("rent")});
    // A read-only store refuses to commit attributes, with a permission error, instead of quietly
    // keeping the change in memory.
    EXPECT_FALSE(store->commitDataStoreAttributes(QVariantMap{{QStringLiteral("x"), 1}}, &error));
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, orv::NSFileWriteNoPermissionError));
    store->discardConfiguration();
    // Compared only after the discard, so that files written or removed while closing would be
    // caught too.
    EXPECT_EQ(snapshotOf(package), before);
}

TEST(ORVCAccountingDataStoreConfiguration, OpensReadOnlyInPlaceWhenTheWorkingFolderCannotBeMade)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Doc.tallora"));
    makeDocument(package, {QStringLiteral("rent")}, folder.filePath(QStringLiteral("w1")));
    const QString blocked = folder.filePath(QStringLiteral("not-a-folder"));
    // A plain file stands where the working folder should be, so no folder can be created at or
    // below that path.
    writeFile(blocked, "x");

    auto store = makeDataStore();
    ASSERT_TRUE(store->configureWithURL(urlOf(package), urlOf(blocked), {}));
    ASSERT_TRUE(store->unlockWithPasscode(std::nullopt));
    auto coordinator = makeCoordinator(*store);
    orv::Error error;
    ASSERT_TRUE(store->openPersistentStore(coordinator, &error)) << error.debugDescription().toStdString();
    // The open still succeeds, but on the document's own database. Read-only access is what keeps
    // the document unchanged when there is no copy to work on.
    EXPECT_TRUE(store->persistentStore()->isReadOnly());
    EXPECT_TRUE(store->workingDocumentURL().isEmpty());
    EXPECT_EQ(entryNames(makeContext(coordinator)), QStringList{QStringLiteral("rent")});
    store->discardConfiguration();
}

TEST(ORVCAccountingDataStoreConfiguration, InPlaceOpenCreatesTheDatabaseOfAnEmptyPackage)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Doc.tallora"));
    auto store = makeDataStore();
    // The package does not exist yet and no working directory is given, so the open has to create
    // the folder, the database, the attributes and the model archives in place.
    ASSERT_TRUE(store->configureWithURL(urlOf(package), {}, {}));
    auto coordinator = makeCoordinator(*store);
    ASSERT_TRUE(store->openPersistentStore(coordinator));
    EXPECT_TRUE(QFileInfo::exists(QDir(package).filePath(QStringLiteral("StoreContent/core.sql"))));
    EXPECT_TRUE(QFileInfo::exists(QDir(package).filePath(QStringLiteral("StoreAttributes.plist"))));
    EXPECT_TRUE(QFileInfo::exists(QDir(package).filePath(QStringLiteral("StoreContent/core.momd/model.json"))));
    store->discardConfiguration();
    EXPECT_TRUE(QFileInfo::exists(package)) << "an in-place document stays";
}

TEST(ORVCAccountingDataStoreConfiguration, AFailedNewDatabaseRemovesOnlyWhatTheOpenCreated)
{
    // A pragma the store refuses makes adding the new database fail.
    const QVariantMap refused{{orv::NSSQLitePragmasOption, QVariantMap{{QStringLiteral("no_such_pragma"), 1}}}};
    QTemporaryDir folder;

    const QString fresh = folder.filePath(QStringLiteral("Fresh.tallora"));
    auto store = makeDataStore();
    ASSERT_TRUE(store->configureWithURL(urlOf(fresh), {}, refused));
    orv::Error error;
    // The database is refused only after the open has begun to lay out the package, so the failure
    // has to undo that layout as well.
    EXPECT_FALSE(store->openPersistentStore(makeCoordinator(*store), &error));
    EXPECT_FALSE(error.isNull());
    EXPECT_FALSE(QFileInfo::exists(fresh)) << "a package made only for the failed database goes";

    const QString existing = folder.filePath(QStringLiteral("Existing.tallora"));
    // The file makes the package exist before the open and gives it content that belongs to
    // someone else. Cleaning up may then remove only what this open added.
    writeFile(QDir(existing).filePath(QStringLiteral("Keys")), "keys");
    auto second = makeDataStore();
    ASSERT_TRUE(second->configureWithURL(urlOf(existing), {}, refused));
    EXPECT_FALSE(second->openPersistentStore(makeCoordinator(*second)));
    EXPECT_EQ(treeOf(existing), QStringList{QStringLiteral("Keys")}) << "an existing package is never deleted";
    EXPECT_FALSE(second->persistentStore());
}

TEST(ORVCAccountingDataStoreConfiguration, MovesAnAttributesUniqueIdIntoTheMetadataAndKeepsAnExistingOne)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Doc.tallora"));
    auto store = makeDataStore();
    ASSERT_TRUE(store->configureWithURL(urlOf(package), {}, {}));
    // Written after configuring, so the store saw an empty package and is already unlocked. The
    // open is then the step that finds the id in this file.
    writePlist(QDir(package).filePath(QStringLiteral("StoreAttributes.plist")),
               {{ORVCAccountingDataStoreAttributeUniqueIdKey, QStringLiteral("FROM-ATTRIBUTES")}});
    auto coordinator = makeCoordinator(*store);
    ASSERT_TRUE(store->openPersistentStore(coordinator));
    EXPECT_EQ(store->uniqueID(), QStringLiteral("FROM-ATTRIBUTES"));
    // The id moves, it is not copied: once it is in the database's metadata, the attributes no
    // longer contain it.
    EXPECT_FALSE(store->dataStoreAttributes().contains(ORVCAccountingDataStoreAttributeUniqueIdKey));
    // Saving the store writes the metadata; a later open never replaces the id.
    auto context = makeContext(coordinator);
    ASSERT_TRUE(insertEntries(context, {QStringLiteral("x")}));
    store->discardConfiguration();

    // Plants a different id while the database already carries one. The value in the metadata must
    // win, so OTHER is ignored.
    writePlist(QDir(package).filePath(QStringLiteral("StoreAttributes.plist")),
               {{ORVCAccountingDataStoreAttributeUniqueIdKey, QStringLiteral("OTHER")}});
    auto again = makeDataStore();
    ASSERT_TRUE(again->configureWithURL(urlOf(package), {}, {}));
    // Needed this time, because the attributes file exists before configuring and the store starts
    // in NeedsValidation.
    ASSERT_TRUE(again->unlockWithPasscode(std::nullopt));
    ASSERT_TRUE(again->openPersistentStore(makeCoordinator(*again)));
    EXPECT_EQ(again->uniqueID(), QStringLiteral("FROM-ATTRIBUTES"));
    again->discardConfiguration();
}

TEST(ORVCAccountingDataStoreConfiguration, UpdatesItsURLOnlyWhenConfigured)
{
    QTemporaryDir folder;
    auto store = makeDataStore();
    // Without a configuration there is no document URL to update, so the call is refused.
    EXPECT_FALSE(store->updateConfigurationWithURL(urlOf(folder.filePath(QStringLiteral("A.tallora")))));
    const QUrl url = urlOf(folder.filePath(QStringLiteral("A.tallora")));
    ASSERT_TRUE(store->configureWithURL(url, urlOf(folder.filePath(QStringLiteral("w"))), {}));
    const QUrl working = store->workingDocumentURL();
    // A trailing slash names the same package. The call succeeds, and the stored URL keeps its
    // form without the slash.
    EXPECT_TRUE(store->updateConfigurationWithURL(urlOf(folder.filePath(QStringLiteral("A.tallora/")))));
    EXPECT_EQ(store->documentURL(), url);
    const QUrl moved = urlOf(folder.filePath(QStringLiteral("B.tallora")));
    EXPECT_TRUE(store->updateConfigurationWithURL(moved));
    EXPECT_EQ(store->documentURL(), moved);
    // The database in use lies in the working copy, so moving the document changes only where it
    // will be saved.
    EXPECT_EQ(store->workingDocumentURL(), working) << "with a working copy nothing moves";
}

TEST(ORVCAccountingDataStoreConfiguration, ResetClosesTheStoreAndOptionallyDropsTheWorkingCopy)
{
    QTemporaryDir work;
    auto store = makeDataStore();
    ASSERT_TRUE(store->configureWithURL({}, urlOf(work.path()), {}));
    auto coordinator = makeCoordinator(*store);
    ASSERT_TRUE(store->openPersistentStore(coordinator));
    const QString working = pathOf(store->workingDocumentURL());

    // False only closes the persistent store. The working copy stays on disk and the state stays
    // unlocked, so the store remains configured.
    store->resetConfiguration(false);
    EXPECT_FALSE(store->persistentStore());
    EXPECT_TRUE(coordinator->persistentStores().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(working));
    EXPECT_EQ(store->configuration(), ORVCAccountingDataStoreConfigurationUnlocked);

    // The store is closed already, so this call shows that the copy can still be dropped in a
    // separate step.
    store->resetConfiguration(true);
    EXPECT_FALSE(QFileInfo::exists(working));
    EXPECT_EQ(pathOf(store->workingDocumentURL()), working) << "URLs and state stay as they were";
}

TEST(ORVCAccountingDataStoreConfiguration, ALastReleaseTearsTheConfigurationDown)
{
    QTemporaryDir work;
    // Kept outside the inner scope so that its link back to the store can be examined after the
    // store is gone.
    auto extension = makeNotesExtension();
    QString working;
    {
        auto store = makeDataStore();
        store->addDataStoreExtension(extension);
        ASSERT_TRUE(store->configureWithURL({}, urlOf(work.path()), {}));
        ASSERT_TRUE(store->openPersistentStore(makeCoordinator(*store)));
        working = pathOf(store->workingDocumentURL());
        // The extension must not own the store. An owning link would keep it alive past the scope,
        // and the teardown checked below would never run.
        EXPECT_EQ(extension->dataStore(), store);
    }
    EXPECT_FALSE(QFileInfo::exists(working));
    EXPECT_FALSE(extension->dataStore());
    EXPECT_TRUE(treeOf(work.path()).isEmpty());
}

TEST(ORVCAccountingDataStoreConfiguration, ConcurrentOpensAddOneStore)
{
    QTemporaryDir work;
    auto store = makeDataStore();
    ASSERT_TRUE(store->configureWithURL({}, urlOf(work.path()), {}));
    auto coordinator = makeCoordinator(*store);
    // The threads add to this counter at the same time, so a plain int would be a data race.
    std::atomic<int> opened = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] { opened += store->openPersistentStore(coordinator) ? 1 : 0; });
    for (auto& thread : threads)
        thread.join();
    // All four calls report success: one adds the store, and the others must find it open instead
    // of adding their own.
    EXPECT_EQ(opened.load(), 4);
    EXPECT_EQ(coordinator->persistentStores().size(), 1);
    // Counts the working copies. Racing opens that each made a folder would leave more than one
    // here, even if only one store reached the coordinator.
    EXPECT_EQ(QDir(pathOf(store->workingDirectoryURL())).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);

    // A close from one thread while another opens leaves either an open store or none, never a half.
    std::thread closer([&] { store->closePersistentStore(); });
    // Success is expected in either order: the opener finds the store still open, or opens it
    // again after the close.
    std::thread opener([&] { EXPECT_TRUE(store->openPersistentStore(coordinator)); });
    closer.join();
    opener.join();
    // Read only after both threads have been joined. If the close came last, there is no store and
    // the count is 0; if the open came last, the count is 1.
    EXPECT_EQ(coordinator->persistentStores().size(), store->persistentStore() ? 1 : 0);
    store->discardConfiguration();
    EXPECT_TRUE(coordinator->persistentStores().isEmpty());
}
