#include "Accounting/Core/DataStore/ORVCAccountingDataStoreConstants.h"
#include "lib/Accounting/Core/DataStoreTestSupport.h"
#include "Foundation/Security/NSData_Hash.h"
#include "platform/PropertyList.h"
#include "support/LogCapture.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace datastoretest;

namespace {

class PasscodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = makeDataStore();
        ASSERT_TRUE(store->configureWithURL({}, urlOf(work.path()), {}));
        coordinator = makeCoordinator(*store);
        ASSERT_TRUE(store->openPersistentStore(coordinator));
    }
    void TearDown() override { store->discardConfiguration(); }

    QString lockPath() const { return pathOf(ORVCAccountingDataStore::dataStoreLockURLForPackageAtURL(store->workingDocumentURL())); }

    QTemporaryDir work;
    std::shared_ptr<ORVCAccountingDataStore> store;
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;
};

using datastoretest::writeFile;

} // namespace

TEST_F(PasscodeTest, KeepsTheDigestAndHintInTheLockFile)
{
    EXPECT_FALSE(store->hasPasscode());
    ASSERT_TRUE(store->updateWithPasscode(QStringLiteral("s3cret €"), QStringLiteral("the usual")));
    EXPECT_EQ(store->dataStoreLockURL(), ORVCAccountingDataStore::dataStoreLockURLForPackageAtURL(store->workingDocumentURL()));
    const QVariantMap lock = orv::PropertyList::fromFile(lockPath()).toMap();
    EXPECT_EQ(lock, (QVariantMap{{QStringLiteral("key"), orvfSHAHash(QStringLiteral("s3cret €").toUtf8())},
                                 {QStringLiteral("hint"), QStringLiteral("the usual")}}));
    EXPECT_TRUE(store->hasPasscode());
    EXPECT_EQ(store->passcodeHint(), QStringLiteral("the usual"));
    EXPECT_TRUE(store->isValidPasscode(QStringLiteral("s3cret €")));
    EXPECT_FALSE(store->isValidPasscode(QStringLiteral("s3cret")));
    EXPECT_FALSE(store->isValidPasscode(std::nullopt));
    EXPECT_TRUE(ORVCAccountingDataStore::isValidPasscodeForPackageAtURL(QStringLiteral("s3cret €"), store->workingDocumentURL()));
    EXPECT_EQ(store->configuration(), ORVCAccountingDataStoreConfigurationUnlocked) << "setting a passcode keeps the state";

    // Without a hint the lock has none.
    ASSERT_TRUE(store->updateWithPasscode(QStringLiteral("other"), std::nullopt));
    EXPECT_FALSE(orv::PropertyList::fromFile(lockPath()).toMap().contains(QStringLiteral("hint")));
    EXPECT_FALSE(store->passcodeHint());
    EXPECT_TRUE(store->isValidPasscode(QStringLiteral("other")));
}

TEST_F(PasscodeTest, LocksAndUnlocksWithThePasscodeOnly)
{
    ASSERT_TRUE(store->updateWithPasscode(QStringLiteral("1234"), std::nullopt));
    store->lock();
    EXPECT_EQ(store->configuration(), ORVCAccountingDataStoreConfigurationLocked);
    orv::Error error;
    EXPECT_FALSE(store->isUnlocked(&error));
    EXPECT_TRUE(error.is(QStringLiteral("ORVAccountModelErrorsDomain"), 1025));
    EXPECT_FALSE(store->commitDataStoreAttributes(QVariantMap{}, &error));
    EXPECT_EQ(error.code(), 1025);

    for (const std::optional<QString>& wrong : {std::optional<QString>(QStringLiteral("4321")), std::optional<QString>()}) {
        orv::Error refused;
        EXPECT_FALSE(store->unlockWithPasscode(wrong, &refused));
        EXPECT_TRUE(refused.is(QStringLiteral("ORVAccountModelErrorsDomain"), 4));
        EXPECT_EQ(refused.localizedFailureReason(),
                  QStringLiteral("The password for the file at %1 is invalid").arg(pathOf(store->workingDocumentURL())));
        EXPECT_EQ(store->configuration(), ORVCAccountingDataStoreConfigurationLocked);
    }
    ASSERT_TRUE(store->unlockWithPasscode(QStringLiteral("1234"), &error)) << error.debugDescription().toStdString();
    EXPECT_EQ(store->configuration(), ORVCAccountingDataStoreConfigurationUnlocked);
    EXPECT_TRUE(store->unlockWithPasscode(std::nullopt)) << "an unlocked store stays unlocked";
}

TEST_F(PasscodeTest, ChangesAndRemovesThePasscode)
{
    ASSERT_TRUE(store->updateWithPasscode(QStringLiteral("old"), QStringLiteral("hint")));
    ASSERT_TRUE(store->isValidPasscode(QStringLiteral("old")));
    ASSERT_TRUE(store->updateWithPasscode(QStringLiteral("new"), std::nullopt));
    store->lock();
    EXPECT_FALSE(store->unlockWithPasscode(QStringLiteral("old")));
    EXPECT_TRUE(store->unlockWithPasscode(QStringLiteral("new")));

    ASSERT_TRUE(store->updateWithPasscode(std::nullopt, QStringLiteral("ignored")));
    EXPECT_FALSE(QFileInfo::exists(lockPath()));
    EXPECT_FALSE(store->hasPasscode());
    EXPECT_FALSE(store->passcodeHint());
    EXPECT_TRUE(store->updateWithPasscode(std::nullopt, std::nullopt)) << "removing a missing lock is fine";
    store->lock();
    EXPECT_EQ(store->configuration(), ORVCAccountingDataStoreConfigurationNeedsValidation);
    EXPECT_TRUE(store->unlockWithPasscode(std::nullopt));
    EXPECT_EQ(store->configuration(), ORVCAccountingDataStoreConfigurationUnlocked);
}

TEST_F(PasscodeTest, ADamagedLockFileStillGuardsTheDocument)
{
    ASSERT_TRUE(store->updateWithPasscode(QStringLiteral("1234"), std::nullopt));
    writeFile(lockPath(), "garbage, not a property list");
    EXPECT_TRUE(store->hasPasscode());
    store->lock();
    EXPECT_EQ(store->configuration(), ORVCAccountingDataStoreConfigurationLocked);
    EXPECT_FALSE(store->unlockWithPasscode(std::nullopt));
    EXPECT_FALSE(store->unlockWithPasscode(QStringLiteral("1234")));
    EXPECT_EQ(store->configuration(), ORVCAccountingDataStoreConfigurationLocked);
}

TEST_F(PasscodeTest, UpdatingNeedsAnUnlockedStore)
{
    store->lock();
    orv::Error error;
    EXPECT_FALSE(store->updateWithPasscode(QStringLiteral("x"), std::nullopt, &error));
    EXPECT_EQ(error.code(), 1025);
    EXPECT_FALSE(QFileInfo::exists(lockPath()));
}

TEST(ORVCAccountingDataStorePasscode, UnlockingAnUnconfiguredStoreFails)
{
    auto store = makeDataStore();
    orv::Error error;
    EXPECT_FALSE(store->unlockWithPasscode(QStringLiteral("x"), &error));
    EXPECT_EQ(error.code(), 1025);
    EXPECT_TRUE(store->dataStoreLockURL().isEmpty());
    EXPECT_FALSE(store->hasPasscode());
}

TEST(ORVCAccountingDataStorePasscode, AnUnlockValidatesTheStoreAndRefusesAnUnreadableOne)
{
    QTemporaryDir folder;
    const QString package = folder.filePath(QStringLiteral("Doc.tallora"));
    QDir().mkpath(package + QStringLiteral("/StoreContent"));
    ASSERT_TRUE(orv::PropertyList::writeToFile(QVariantMap{}, package + QStringLiteral("/StoreAttributes.plist"),
                                               orv::PropertyListFormat::Xml));
    writeFile(package + QStringLiteral("/StoreContent/core.sql"), QByteArray(4096, 'z'));
    auto store = makeDataStore();
    ASSERT_TRUE(store->configureWithURL(urlOf(package), urlOf(folder.filePath(QStringLiteral("w"))), {}));
    ASSERT_EQ(store->configuration(), ORVCAccountingDataStoreConfigurationNeedsValidation);
    orvtest::LogCapture log;
    orv::Error error;
    EXPECT_FALSE(store->unlockWithPasscode(std::nullopt, &error));
    EXPECT_FALSE(error.isNull());
    EXPECT_EQ(store->configuration(), ORVCAccountingDataStoreConfigurationNeedsValidation);
    EXPECT_EQ(log.lines().filter(QStringLiteral("Detected damaged file. Attempting repairs...")).size(), 1)
        << "one repair attempt per unlock";
}

TEST(ORVCAccountingDataStorePasscode, ValidatesStoreFiles)
{
    QTemporaryDir folder;
    EXPECT_TRUE(ORVCAccountingDataStore::validateStoreAtURL(urlOf(folder.filePath(QStringLiteral("missing.sql")))));
    writeFile(folder.filePath(QStringLiteral("empty.sql")), {});
    EXPECT_TRUE(ORVCAccountingDataStore::validateStoreAtURL(urlOf(folder.filePath(QStringLiteral("empty.sql")))));

    auto store = makeDataStore();
    auto coordinator = makeCoordinator(*store);
    const QUrl good = urlOf(folder.filePath(QStringLiteral("good.sql")));
    ASSERT_TRUE(coordinator->addPersistentStore(QStringLiteral("SQLite"), {}, good, {}));
    ASSERT_TRUE(insertEntries(makeContext(coordinator), {QStringLiteral("x")}));
    orvtest::LogCapture log;
    EXPECT_TRUE(ORVCAccountingDataStore::validateStoreAtURL(good));
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(ORVCAccountingDataStorePasscode, RepairsAStoreThatSQLiteCanRecover)
{
    // The files as a crash in the middle of a write leaves them: the database with part of the
    // change written and a hot rollback journal beside it. The store reads read-only and cannot
    // roll the journal back; SQLite's own read-write open in the repair does.
    QTemporaryDir folder;
    auto store = makeDataStore();
    auto coordinator = makeCoordinator(*store);
    const QString original = folder.filePath(QStringLiteral("original.sql"));
    ASSERT_TRUE(coordinator->addPersistentStore(QStringLiteral("SQLite"), {}, urlOf(original), {}));
    QStringList names;
    for (int i = 0; i < 400; ++i)
        names.append(QStringLiteral("entry number %1 with some text to fill pages").arg(i));
    ASSERT_TRUE(insertEntries(makeContext(coordinator), names));
    coordinator->removePersistentStore(coordinator->persistentStores().first());

    const QString crashed = folder.filePath(QStringLiteral("crashed.sql"));
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(original).constData(), &database), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(database, "PRAGMA journal_mode=DELETE; PRAGMA cache_size=1; BEGIN; DELETE FROM _metadata; "
                                     "DELETE FROM E_Entry;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(database);
    ASSERT_TRUE(QFileInfo::exists(original + QStringLiteral("-journal")));
    ASSERT_TRUE(QFile::copy(original, crashed));
    ASSERT_TRUE(QFile::copy(original + QStringLiteral("-journal"), crashed + QStringLiteral("-journal")));
    sqlite3_exec(database, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(database);

    orvtest::LogCapture log;
    orv::Error error;
    EXPECT_TRUE(ORVCAccountingDataStore::validateStoreAtURL(urlOf(crashed), &error)) << error.debugDescription().toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Detected damaged file. Attempting repairs...")));
    EXPECT_FALSE(QFileInfo::exists(crashed + QStringLiteral("-journal"))) << "the journal was rolled back";
}
