/*
 * Covers how a data store is guarded by a passcode: the lock file beside the document's data, the
 * change between locked, needing validation and unlocked, and the check of the database files that
 * an unlock performs. The fixture starts from an open, unlocked store without a passcode, and its
 * tests read or overwrite the lock file directly to compare it with what the store answers. The
 * later tests build packages or database files by hand, so that damaged, half-written or unusual
 * files reach the validation. Where a repair is expected, the captured log tells whether it was
 * attempted.
 */
#include "Accounting/Core/DataStore/ORVCAccountingDataStoreConstants.h"
#include "Foundation/Security/NSData_Hash.h"
#include "lib/Accounting/Core/DataStoreTestSupport.h"
#include "platform/PropertyList.h"
#include "support/CallError.h"
#include "support/LogCapture.h"

#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace datastoretest;

namespace {

// Each test gets its own store in its own temporary folder, so a lock file left by one test cannot
// affect another.
class PasscodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = makeDataStore();
        // No package URL is given, so the store begins with a new working document and no lock
        // file.
        ASSERT_TRUE(store->configureWithURL({}, urlOf(work.path()), {}));
        coordinator = makeCoordinator(*store);
        ASSERT_TRUE(store->openPersistentStore(coordinator));
    }
    void TearDown() override { store->discardConfiguration(); }

    // Derived from the working document by the static function, so it does not depend on what the
    // store itself reports as its lock URL.
    QString lockPath() const { return pathOf(ORVCAccountingDataStore::dataStoreLockURLForPackageAtURL(store->workingDocumentURL())); }

    QTemporaryDir work;
    std::shared_ptr<ORVCAccountingDataStore> store;
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;
};

// The key a passcode derives, computed here on its own as the check of what the lock keeps.
QByteArray pbkdf2Sha256(const QString& passcode, const QByteArray& salt, qint64 rounds)
{
    // The derivation works on UTF-8 bytes, not characters: "s3cret €" has 8 characters but 10
    // bytes, as the euro sign takes three.
    const QByteArray secret = passcode.toUtf8();
    // 32 bytes is the output size of SHA-256, and the length given to OpenSSL is taken from this
    // buffer.
    QByteArray key(32, '\0');
    const bool derived =
        PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), int(rounds), EVP_sha256(), int(key.size()), reinterpret_cast<unsigned char*>(key.data()))
        == 1;
    // A failed derivation gives an empty array, so that the zero-filled buffer is not taken for a
    // key.
    return derived ? key : QByteArray();
}

using datastoretest::writeFile;

} // namespace

// Follows one passcode from the file's contents to the answers of the store, then stores it a
// second time to compare the two locks.
TEST_F(PasscodeTest, KeepsASaltedSlowlyDerivedKeyAndTheHintInTheLockFile)
{
    EXPECT_FALSE(store->hasPasscode());
    ASSERT_TRUE(store->updateWithPasscode(QStringLiteral("s3cret €"), QStringLiteral("the usual")));
    EXPECT_EQ(store->dataStoreLockURL(), ORVCAccountingDataStore::dataStoreLockURLForPackageAtURL(store->workingDocumentURL()));
    const QVariantMap lock = orv::PropertyList::fromFile(lockPath()).toMap();
    // QVariantMap returns its keys sorted, hence the alphabetical list. Comparing the whole list
    // also catches an extra entry in the file.
    EXPECT_EQ(lock.keys(),
              (QStringList{QStringLiteral("derivation"), QStringLiteral("hint"), QStringLiteral("key"), QStringLiteral("rounds"),
                           QStringLiteral("salt")}));
    EXPECT_EQ(lock.value(QStringLiteral("derivation")), QStringLiteral("PBKDF2-HMAC-SHA256"));
    EXPECT_EQ(lock.value(QStringLiteral("rounds")).toLongLong(), ORVCAccountingPasscodeDerivationRounds);
    // Sets a floor under the constant: the checks against the constant itself would still pass if
    // it were lowered.
    EXPECT_GE(ORVCAccountingPasscodeDerivationRounds, 310000);
    EXPECT_EQ(lock.value(QStringLiteral("salt")).toByteArray().size(), 16);
    // The key is derived again from the salt in the file, so the stored salt, rounds and key have
    // to belong together.
    EXPECT_EQ(
        lock.value(QStringLiteral("key")).toByteArray(),
        pbkdf2Sha256(QStringLiteral("s3cret €"), lock.value(QStringLiteral("salt")).toByteArray(), ORVCAccountingPasscodeDerivationRounds));
    EXPECT_EQ(lock.value(QStringLiteral("hint")), QStringLiteral("the usual"));
    EXPECT_TRUE(store->hasPasscode());
    EXPECT_EQ(store->passcodeHint(), QStringLiteral("the usual"));
    EXPECT_TRUE(store->isValidPasscode(QStringLiteral("s3cret €")));
    EXPECT_FALSE(store->isValidPasscode(QStringLiteral("s3cret")));
    // Having no passcode is not the same as having a matching one: with a lock present it is
    // refused.
    EXPECT_FALSE(store->isValidPasscode(std::nullopt));
    // The static check needs only the package's URL, as it reads the lock from there.
    EXPECT_TRUE(ORVCAccountingDataStore::isValidPasscodeForPackageAtURL(QStringLiteral("s3cret €"), store->workingDocumentURL()));
    EXPECT_EQ(store->configuration(), ORVCAccountingDataStoreConfigurationUnlocked) << "setting a passcode keeps the state";

    // The same passcode stored again gets a salt, and so a key, of its own; without a hint
    // the lock has none.
    ASSERT_TRUE(store->updateWithPasscode(QStringLiteral("s3cret €"), std::nullopt));
    const QVariantMap again = orv::PropertyList::fromFile(lockPath()).toMap();
    EXPECT_NE(again.value(QStringLiteral("salt")), lock.value(QStringLiteral("salt")));
    EXPECT_NE(again.value(QStringLiteral("key")), lock.value(QStringLiteral("key")));
    // An update replaces the whole lock; the earlier hint is not carried along.
    EXPECT_FALSE(again.contains(QStringLiteral("hint")));
    EXPECT_FALSE(store->passcodeHint());
    EXPECT_TRUE(store->isValidPasscode(QStringLiteral("s3cret €")));
}

// A lock written before keys were salted still opens with its passcode, and that unlock
// rewrites it in the current form; the hint stays.
TEST_F(PasscodeTest, ALockOfTheEarlierFormOpensAndIsRewrittenOnUnlock)
{
    // The earlier form has just the digest and the hint, with no derivation, rounds or salt.
    const QVariantMap earlier{{QStringLiteral("key"), orvfSHAHash(QByteArray("1234"))}, {QStringLiteral("hint"), QStringLiteral("digits")}};
    ASSERT_TRUE(orv::PropertyList::writeToFile(earlier, lockPath(), orv::PropertyListFormat::Xml));
    // Checking a passcode only reads. This call accepts the right one, yet the file is still found
    // unchanged further down; only an unlock rewrites it.
    EXPECT_TRUE(store->isValidPasscode(QStringLiteral("1234")));
    EXPECT_FALSE(store->isValidPasscode(QStringLiteral("4321")));
    // A lock file written from outside is enough for the store to become locked.
    store->lock();
    ASSERT_EQ(store->configuration(), ORVCAccountingDataStoreConfigurationLocked);

    EXPECT_FALSE(store->unlockWithPasscode(QStringLiteral("4321")));
    EXPECT_EQ(orv::PropertyList::fromFile(lockPath()).toMap(), earlier) << "a wrong passcode changes nothing";

    orv::Error error;
    ASSERT_TRUE(store->unlockWithPasscode(QStringLiteral("1234"), &error)) << error.debugDescription().toStdString();
    const QVariantMap renewed = orv::PropertyList::fromFile(lockPath()).toMap();
    EXPECT_EQ(renewed.value(QStringLiteral("derivation")), QStringLiteral("PBKDF2-HMAC-SHA256"));
    EXPECT_EQ(renewed.value(QStringLiteral("rounds")).toLongLong(), ORVCAccountingPasscodeDerivationRounds);
    EXPECT_EQ(
        renewed.value(QStringLiteral("key")).toByteArray(),
        pbkdf2Sha256(QStringLiteral("1234"), renewed.value(QStringLiteral("salt")).toByteArray(), ORVCAccountingPasscodeDerivationRounds));
    EXPECT_EQ(renewed.value(QStringLiteral("hint")), QStringLiteral("digits"));
    // The second round goes through the rewritten lock, as the earlier digest is no longer in the
    // file.
    store->lock();
    EXPECT_TRUE(store->unlockWithPasscode(QStringLiteral("1234"))) << "the renewed lock opens with the same passcode";
}

// Locks that were tampered with open with no passcode at all.
TEST_F(PasscodeTest, ALockThatIsNotWellFormedOpensWithNothing)
{
    ASSERT_TRUE(store->updateWithPasscode(QStringLiteral("1234"), std::nullopt));
    // A working lock is the basis of every case below, so the one entry that is replaced is what
    // makes the check fail.
    const QVariantMap good = orv::PropertyList::fromFile(lockPath()).toMap();
    ASSERT_TRUE(store->isValidPasscode(QStringLiteral("1234")));
    struct Case {
        const char* label;
        QString key;
        QVariant value;
    };
    // The endless rounds are 2^40, or 1,099,511,627,776, which is beyond a 32-bit int and far too
    // many to compute, so such a count has to be refused before any derivation starts. The qint64
    // is needed because shifting a 32-bit int by 40 is undefined. The short key keeps 20 of the 32
    // bytes.
    for (const Case& c :
         {Case{"unknown derivation", QStringLiteral("derivation"), QStringLiteral("MD5")}, Case{"no rounds", QStringLiteral("rounds"), 0},
          Case{"negative rounds", QStringLiteral("rounds"), -5}, Case{"endless rounds", QStringLiteral("rounds"), qint64(1) << 40},
          Case{"rounds as text", QStringLiteral("rounds"), QStringLiteral("many")},
          Case{"empty salt", QStringLiteral("salt"), QByteArray()}, Case{"key as text", QStringLiteral("key"), QStringLiteral("1234")},
          Case{"short key", QStringLiteral("key"), good.value(QStringLiteral("key")).toByteArray().left(20)}}) {
        // Starts from a fresh copy each time, so the changes do not add up from case to case.
        QVariantMap lock = good;
        lock.insert(c.key, c.value);
        ASSERT_TRUE(orv::PropertyList::writeToFile(lock, lockPath(), orv::PropertyListFormat::Xml));
        EXPECT_FALSE(store->isValidPasscode(QStringLiteral("1234"))) << c.label;
    }
    // An earlier-form lock holding the new key without its salt is not mistaken for a digest.
    ASSERT_TRUE(orv::PropertyList::writeToFile(QVariantMap{{QStringLiteral("key"), good.value(QStringLiteral("key"))}}, lockPath(),
                                               orv::PropertyListFormat::Xml));
    EXPECT_FALSE(store->isValidPasscode(QStringLiteral("1234")));
}

// Two different errors matter here: 1025 when something needs an unlocked store, and 4 when an
// unlock is tried with a wrong passcode or none.
TEST_F(PasscodeTest, LocksAndUnlocksWithThePasscodeOnly)
{
    ASSERT_TRUE(store->updateWithPasscode(QStringLiteral("1234"), std::nullopt));
    store->lock();
    EXPECT_EQ(store->configuration(), ORVCAccountingDataStoreConfigurationLocked);
    orv::Error error;
    EXPECT_FALSE(store->isUnlocked(&error));
    EXPECT_TRUE(error.is(QStringLiteral("ORVAccountModelErrorsDomain"), 1025));
    // Writing attributes is refused with the same code as the direct question above.
    EXPECT_FALSE(store->commitDataStoreAttributes(QVariantMap{}, &error));
    EXPECT_EQ(error.code(), 1025);

    for (const std::optional<QString>& wrong : {std::optional<QString>(QStringLiteral("4321")), std::optional<QString>()}) {
        // Declared inside the loop, so that an error from the first attempt cannot stand in for
        // one the second failed to set.
        orv::Error refused;
        EXPECT_FALSE(store->unlockWithPasscode(wrong, &refused));
        EXPECT_TRUE(refused.is(QStringLiteral("ORVAccountModelErrorsDomain"), 4));
        EXPECT_EQ(refused.localizedFailureReason(),
                  QStringLiteral("The password for the file at %1 is invalid").arg(pathOf(store->workingDocumentURL())));
        EXPECT_EQ(store->configuration(), ORVCAccountingDataStoreConfigurationLocked);
    }
    ASSERT_TRUE(store->unlockWithPasscode(QStringLiteral("1234"), &error)) << error.debugDescription().toStdString();
    EXPECT_EQ(store->configuration(), ORVCAccountingDataStoreConfigurationUnlocked);
    // The passcode is still set, but a store that is already unlocked does not ask for it.
    EXPECT_TRUE(store->unlockWithPasscode(std::nullopt)) << "an unlocked store stays unlocked";
}

// Goes through replacing a passcode and then removing it, with a lock and unlock after each to see
// which passcode counts.
TEST_F(PasscodeTest, ChangesAndRemovesThePasscode)
{
    ASSERT_TRUE(store->updateWithPasscode(QStringLiteral("old"), QStringLiteral("hint")));
    ASSERT_TRUE(store->isValidPasscode(QStringLiteral("old")));
    ASSERT_TRUE(store->updateWithPasscode(QStringLiteral("new"), std::nullopt));
    store->lock();
    EXPECT_FALSE(store->unlockWithPasscode(QStringLiteral("old")));
    EXPECT_TRUE(store->unlockWithPasscode(QStringLiteral("new")));

    // No passcode means that the lock file is removed. The hint given with it is dropped, since
    // there is no lock left to hold it.
    ASSERT_TRUE(store->updateWithPasscode(std::nullopt, QStringLiteral("ignored")));
    EXPECT_FALSE(QFileInfo::exists(lockPath()));
    EXPECT_FALSE(store->hasPasscode());
    EXPECT_FALSE(store->passcodeHint());
    EXPECT_TRUE(store->updateWithPasscode(std::nullopt, std::nullopt)) << "removing a missing lock is fine";
    store->lock();
    // Without a lock file, locking leads to the state that needs validation rather than to the
    // locked one, and an unlock without a passcode leads out of it.
    EXPECT_EQ(store->configuration(), ORVCAccountingDataStoreConfigurationNeedsValidation);
    EXPECT_TRUE(store->unlockWithPasscode(std::nullopt));
    EXPECT_EQ(store->configuration(), ORVCAccountingDataStoreConfigurationUnlocked);
}

// Whether a passcode exists is decided by the lock file being there, not by its being readable.
// Damage to it therefore does not open the document, and even the former passcode is refused.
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

// No passcode was set, so the store is merely waiting for validation after lock(). That already
// counts as not unlocked: the update fails with 1025 and writes no lock file.
TEST_F(PasscodeTest, UpdatingNeedsAnUnlockedStore)
{
    store->lock();
    orv::Error error;
    EXPECT_FALSE(store->updateWithPasscode(QStringLiteral("x"), std::nullopt, &error));
    EXPECT_EQ(error.code(), 1025);
    EXPECT_FALSE(QFileInfo::exists(lockPath()));
}

// Before configuration there is no working document and so no lock file: the URL is empty and no
// passcode is reported, yet an unlock still fails.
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
    // Builds the package by hand with only attributes and a database, and no lock file, so the
    // passcode plays no part in the refusal.
    QDir().mkpath(package + QStringLiteral("/StoreContent"));
    ASSERT_TRUE(
        orv::PropertyList::writeToFile(QVariantMap{}, package + QStringLiteral("/StoreAttributes.plist"), orv::PropertyListFormat::Xml));
    // 4096 bytes of 'z' do not begin with the SQLite header, so there is no database in the file
    // that a repair could bring back.
    writeFile(package + QStringLiteral("/StoreContent/core.sql"), QByteArray(4096, 'z'));
    auto store = makeDataStore();
    ASSERT_TRUE(store->configureWithURL(urlOf(package), urlOf(folder.filePath(QStringLiteral("w"))), {}));
    ASSERT_EQ(store->configuration(), ORVCAccountingDataStoreConfigurationNeedsValidation);
    // Created after the configuration, so that the count below concerns the unlock alone.
    orvtest::LogCapture log;
    orv::Error error;
    EXPECT_FALSE(store->unlockWithPasscode(std::nullopt, &error));
    EXPECT_FALSE(error.isNull());
    // A failed validation leaves the state as it was, not unlocked.
    EXPECT_EQ(store->configuration(), ORVCAccountingDataStoreConfigurationNeedsValidation);
    EXPECT_EQ(log.lines().filter(QStringLiteral("Detected damaged file. Attempting repairs...")).size(), 1)
        << "one repair attempt per unlock";
}

TEST(ORVCAccountingDataStorePasscode, ValidatesStoreFiles)
{
    QTemporaryDir folder;
    // A path with no file and a file of zero bytes both count as valid: there is nothing in them
    // that could be damaged.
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
    // An empty log shows that an intact store passes without a repair attempt.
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
    // Each name has at least 43 characters, so 400 of them come to more than 17,200 and cannot fit
    // into a single 4096-byte page.
    for (int i = 0; i < 400; ++i)
        names.append(QStringLiteral("entry number %1 with some text to fill pages").arg(i));
    ASSERT_TRUE(insertEntries(makeContext(coordinator), names));
    // Closes the store first, so that the plain SQLite connection below can get its write lock.
    EXPECT_TRUE(coordinator->removePersistentStore(coordinator->persistentStores().first(), orvtest::callError()))
        << orvtest::callErrorText();

    const QString crashed = folder.filePath(QStringLiteral("crashed.sql"));
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(original).constData(), &database), SQLITE_OK);
    // The DELETE journal mode gives a rollback journal rather than a write-ahead log. With a cache
    // of one page SQLite has to write changed pages into the file before the commit, which leaves
    // the half-done change on disk. The transaction stays open on purpose.
    ASSERT_EQ(sqlite3_exec(database,
                           "PRAGMA journal_mode=DELETE; PRAGMA cache_size=1; BEGIN; DELETE FROM _metadata; "
                           "DELETE FROM E_Entry;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(database);
    ASSERT_TRUE(QFileInfo::exists(original + QStringLiteral("-journal")));
    // Both files are copied while the transaction is open, as the rollback would delete the
    // journal. SQLite finds a journal by the database's name with "-journal" added, so the copies
    // have to keep that pairing. No connection holds a lock on the copy, which makes its journal a
    // hot one.
    ASSERT_TRUE(QFile::copy(original, crashed));
    ASSERT_TRUE(QFile::copy(original + QStringLiteral("-journal"), crashed + QStringLiteral("-journal")));
    sqlite3_exec(database, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(database);

    orvtest::LogCapture log;
    orv::Error error;
    // Success alone would not show a repair; the log line and the vanished journal do.
    EXPECT_TRUE(ORVCAccountingDataStore::validateStoreAtURL(urlOf(crashed), &error)) << error.debugDescription().toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Detected damaged file. Attempting repairs...")));
    EXPECT_FALSE(QFileInfo::exists(crashed + QStringLiteral("-journal"))) << "the journal was rolled back";
}

// A database (or journal) that is a FIFO would keep SQLite waiting forever, a link to a device
// would be read without end: the unlock refuses them before anything opens them.
TEST(ORVCAccountingDataStorePasscode, AnUnlockRefusesADatabaseThatIsNoRegularFile)
{
    struct Case {
        const char* label;
        const char* item;
        bool fifo;
    };
    // The first two cases replace the database itself, the third only adds a journal beside it.
    for (const Case& c : {Case{"database linked to /dev/zero", "core.sql", false}, Case{"database as a FIFO", "core.sql", true},
                          Case{"journal as a FIFO", "core.sql-journal", true}}) {
        QTemporaryDir folder;
        const QString package = folder.filePath(QStringLiteral("Doc.tallora"));
        QDir().mkpath(package + QStringLiteral("/StoreContent"));
        ASSERT_TRUE(orv::PropertyList::writeToFile(QVariantMap{}, package + QStringLiteral("/StoreAttributes.plist"),
                                                   orv::PropertyListFormat::Xml));
        // The journal case keeps this empty database, which is valid by itself, so the refusal
        // there can only come from the journal.
        writeFile(package + QStringLiteral("/StoreContent/core.sql"), {});
        const QString item = package + QStringLiteral("/StoreContent/") + QString::fromUtf8(c.item);
        // Clears the way for the link or FIFO, as neither can be created over an existing file. In
        // the journal case there is nothing to remove.
        QFile::remove(item);
        if (c.fifo)
            ASSERT_EQ(::mkfifo(QFile::encodeName(item).constData(), 0644), 0);
        else
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), item));
        auto store = makeDataStore();
        // Configuring still succeeds with such an item in the package; it is the unlock that
        // refuses.
        ASSERT_TRUE(store->configureWithURL(urlOf(package), urlOf(folder.filePath(QStringLiteral("w"))), {})) << c.label;
        orv::Error error;
        EXPECT_FALSE(store->unlockWithPasscode(std::nullopt, &error)) << c.label;
        // The error names the very item that was refused, so a journal is reported by its own path
        // and not by that of the database.
        EXPECT_EQ(error.userInfo().value(orv::NSFilePathErrorKey).toString(), item) << c.label;
        EXPECT_EQ(store->configuration(), ORVCAccountingDataStoreConfigurationNeedsValidation) << c.label;
    }
}
