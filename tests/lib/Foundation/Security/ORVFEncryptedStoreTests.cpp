/*
 * Exercises a password store kept in an enciphered property list file, from creating, reading and
 * writing it to closing it and following changes made by others. The outer file holds iv, salt and
 * data, with the real contents enciphered in data; an entry there carries its password itself or
 * refers to the keychain. Each test gets a fresh temporary folder and an in-memory keychain that
 * is installed as the default. Stores handle file events on a shared queue, so tests call settle
 * before they look at state such an event may change, and close the stores they have opened.
 */
#include "Foundation/Security/ORVFEncryptedStore.h"
#include "Foundation/Security/ORVFKeychainAccess.h"
#include "platform/InMemoryKeychain.h"
#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"
#include "support/CallError.h"
#include "support/LogCapture.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>

namespace {

QByteArray readBytes(const QString& path)
{
    // A file that cannot be opened reads as empty, so two equal results do not prove by themselves
    // that the file exists.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lets every queued file event of the key stores run.
void settle()
{
    // The empty task has its turn only after the events queued before it, and sync returns once it
    // has run. Events that arrive later are not covered.
    ORVFEncryptedStore::sharedEventQueue().sync([] {});
}

class ORVFEncryptedStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        orv::Keychain::setDefaultKeychain(keychain);
        // This name is static state like the default keychain, so a group left by an earlier test
        // is cleared here.
        ORVFKeychainAccess::setSharedAccessGroupName(QString());
        // Only the path is set; no file exists there until a store or copyFixture makes one. The
        // tests for missing files depend on that.
        path = folder.filePath("Keys");
        url = QUrl::fromLocalFile(path);
    }
    // The default keychain outlives the test object. Left in place, it would show later tests this
    // test's items and any failure status set on it.
    void TearDown() override { orv::Keychain::setDefaultKeychain(nullptr); }

    std::shared_ptr<ORVFEncryptedStore> open(const QString& password = QStringLiteral("pass phrase 1"))
    {
        bool created = false;
        orv::Error error;
        auto store = ORVFEncryptedStore::openStoreWithFileAtURL(url, password, &created, &error);
        // An expectation, since GoogleTest's ASSERT macros cannot be used in a function that
        // returns a value. After a failure the test goes on with a null pointer.
        EXPECT_TRUE(store) << error.debugDescription().toStdString();
        return store;
    }

    QString copyFixture(const QString& name)
    {
        // QFile::copy refuses to overwrite, so an existing file has to go first.
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(orvtest::fixturePath("crypto/" + name), path));
        // The copy takes over the permissions of its source; a read-only fixture would otherwise
        // make later writes to the store fail.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return path;
    }

    QTemporaryDir folder;
    QString path;
    QUrl url;
    // Shared with orv::Keychain, so a test can still reach the installed keychain, for example to
    // make its calls fail.
    std::shared_ptr<orv::InMemoryKeychain> keychain = std::make_shared<orv::InMemoryKeychain>();
};

} // namespace

TEST_F(ORVFEncryptedStoreTest, ReadsAFileEncipheredElsewhere)
{
    orv::Error error;
    // Reading changes nothing, so the fixture is used where it lies; tests that open a store on a
    // fixture work on a copy.
    const auto store = ORVFEncryptedStore::readEncryptedPropertyListForFileAtURL(
        QUrl::fromLocalFile(orvtest::fixturePath("crypto/Keys-enciphered")), "fixture-password", &error);
    ASSERT_TRUE(store) << error.debugDescription().toStdString();
    // The contents nest as passwords, then service name, then a list of entries. An entry has a
    // user and a context, and either a password or a keychain key.
    const QVariantList entries = store->value("passwords").toMap().value("www.examplebank.com").toList();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].toMap().value("user").toString(), "alice");
    EXPECT_EQ(entries[0].toMap().value("password").toString(), QStringLiteral("s3cret-\u00e4"));
    // An entry without a context holds this marker value rather than lacking the key.
    EXPECT_EQ(entries[0].toMap().value("context").toByteArray(), ORVFEncryptedStoreNoContext);
    EXPECT_EQ(entries[1].toMap().value("keychain").toString(), "DEFAULT");
    EXPECT_EQ(store->value("version").toLongLong(), 2);
}

TEST_F(ORVFEncryptedStoreTest, WrongPasswordFailsAndLeavesTheFileIntact)
{
    copyFixture("Keys-enciphered");
    const QByteArray before = readBytes(path);
    orv::Error error;
    EXPECT_FALSE(ORVFEncryptedStore::readEncryptedPropertyListForFileAtURL(url, "wrong password", &error));
    // A wrong password is reported like a damaged file, so the error code cannot tell a caller
    // which of the two it was.
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, orv::NSFileReadCorruptFileError));

    bool created = true;
    error = {};
    EXPECT_FALSE(ORVFEncryptedStore::openStoreWithFileAtURL(url, "wrong password", &created, &error));
    EXPECT_FALSE(error.isNull());
    settle();
    // Opening creates a file where none exists, so it matters that an existing but undecipherable
    // file is not treated as missing and replaced by an empty store. settle gives any queued event
    // the chance to do harm first.
    EXPECT_EQ(readBytes(path), before);
}

TEST_F(ORVFEncryptedStoreTest, WrittenStoreReadsBackWithFreshIvAndSaltEachTime)
{
    const QVariantMap contents{
        {"passwords",
         QVariantMap{
             {"quotes", QVariantList{QVariantMap{{"user", "dave"}, {"context", ORVFEncryptedStoreNoContext}, {"password", "pw"}}}}}},
        {"note", QStringLiteral("kept \u20ac")}};
    QVariantList outers;
    // Both rounds write the same contents under the same password, so differences between the two
    // outer dictionaries can come only from the fresh iv and salt.
    for (int i = 0; i < 2; ++i) {
        orv::Error error;
        ASSERT_TRUE(ORVFEncryptedStore::writeEncryptedPropertyList(contents, url, "pass phrase 1", &error))
            << error.debugDescription().toStdString();
        const QVariantMap outer = orv::PropertyList::fromFile(path).toMap();
        EXPECT_EQ(outer.value("iv").toByteArray().size(), 16);
        EXPECT_EQ(outer.value("salt").toByteArray().size(), 8);
        // The names of the inner keys must not show in the outer dictionary either; they belong to
        // the enciphered part.
        EXPECT_FALSE(outer.contains("passwords"));
        outers.append(outer);
        EXPECT_EQ(ORVFEncryptedStore::readEncryptedPropertyListForFileAtURL(url, "pass phrase 1"), contents);
    }
    const QVariantMap first = outers[0].toMap();
    const QVariantMap second = outers[1].toMap();
    EXPECT_NE(first.value("iv"), second.value("iv"));
    EXPECT_NE(first.value("salt"), second.value("salt"));
    EXPECT_NE(first.value("data"), second.value("data"));
    EXPECT_FALSE(readBytes(path).contains("dave"));
}

TEST_F(ORVFEncryptedStoreTest, WritingNothingOrInvalidValuesFails)
{
    EXPECT_FALSE(ORVFEncryptedStore::writeEncryptedPropertyList(std::nullopt, url, "pw"));
    orv::Error error;
    // A QUrl is not a property list type, so the contents cannot be serialized. The write must
    // fail before it touches the disk, which the last check confirms for both calls.
    EXPECT_FALSE(ORVFEncryptedStore::writeEncryptedPropertyList(QVariantMap{{"bad", QVariant::fromValue(QUrl("x:"))}}, url, "pw", &error));
    EXPECT_FALSE(error.isNull());
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(ORVFEncryptedStoreTest, UnencipheredFileIsReadAsItIsButWrittenEnciphered)
{
    copyFixture("Keys-unenciphered");
    const auto store = open();
    ASSERT_TRUE(store);
    // The password given to open plays no part in reading this file; it takes effect with the
    // first write.
    EXPECT_EQ(store->passwordForUser("carol", "quotes", ORVFEncryptedStoreNoContext), "open");

    // Changing one entry writes the whole store, so carol's entry, read from the plain file, is
    // enciphered along with the new one. The {} stands for no context.
    ASSERT_TRUE(store->setPassword("new", "erin", "quotes", {}, false));
    const QVariantMap outer = orv::PropertyList::fromFile(path).toMap();
    // QVariantMap keeps its keys sorted, so the comparison does not depend on the order in the
    // file.
    EXPECT_EQ(outer.keys(), (QStringList{"data", "iv", "salt"}));
    const auto reread = ORVFEncryptedStore::readEncryptedPropertyListForFileAtURL(url, "pass phrase 1");
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->value("passwords").toMap().value("quotes").toList().size(), 2);
    EXPECT_TRUE(reread->contains("iv")); // other keys of the store are carried along
    EXPECT_TRUE(ORVFEncryptedStore::closeStore(store, false, orvtest::callError())) << orvtest::callErrorText();
}

TEST_F(ORVFEncryptedStoreTest, OpeningAMissingFileCreatesIt)
{
    bool created = false;
    auto store = ORVFEncryptedStore::openStoreWithFileAtURL(url, "pw", &created);
    ASSERT_TRUE(store);
    EXPECT_TRUE(created);
    EXPECT_TRUE(QFile::exists(path));
    // The second argument tells whether the file is deleted as well; false keeps it for the next
    // open.
    ASSERT_TRUE(ORVFEncryptedStore::closeStore(store, false));

    store = ORVFEncryptedStore::openStoreWithFileAtURL(url, "pw", &created);
    ASSERT_TRUE(store);
    // The flag was true after the first open, so this also proves that it is written when nothing
    // is created.
    EXPECT_FALSE(created);
    EXPECT_TRUE(ORVFEncryptedStore::closeStore(store, false, orvtest::callError())) << orvtest::callErrorText();

    orv::Error error;
    // Only the file is created, never its folder: with the parent missing, the open fails.
    EXPECT_FALSE(ORVFEncryptedStore::openStoreWithFileAtURL(QUrl::fromLocalFile(folder.filePath("missing/Keys")), "pw", &created, &error));
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, 260));
}

TEST_F(ORVFEncryptedStoreTest, AStoreHoldsItsFileFromTheStartNotOnlyAfterItsFirstFileEvent)
{
    const QVariantMap entry{{"user", "alice"}, {"context", ORVFEncryptedStoreNoContext}, {"password", "pw-a"}};
    const QVariantMap contents{{"passwords", QVariantMap{{"bank", QVariantList{entry}}}}, {"kept", "along"}};
    ASSERT_TRUE(ORVFEncryptedStore::writeEncryptedPropertyList(contents, url, "pw", orvtest::callError())) << orvtest::callErrorText();

    // Right after opening, before the shared queue has run the store's first file event.
    const auto opened = ORVFEncryptedStore::openStoreWithFileAtURL(url, "pw");
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->store(), contents);

    // Made on the shared queue itself, the first file event cannot have run yet.
    QVariantMap seen;
    std::shared_ptr<ORVFEncryptedStore> made;
    // The block occupies the shared queue, so an event of the new store has to wait until seen has
    // been taken. Contents found here must have been read while the store was being made.
    ORVFEncryptedStore::sharedEventQueue().sync([&] {
        made = ORVFEncryptedStore::initWithFileAtURL(url, "pw");
        seen = made->store();
    });
    EXPECT_EQ(seen, contents);
    settle();
    // By now the first file event has run; it must leave the contents as they were.
    EXPECT_EQ(made->store(), contents);
    EXPECT_EQ(made->passwordForUser("alice", "bank", ORVFEncryptedStoreNoContext), "pw-a");

    // A file that cannot be read gives a store without contents, as before.
    QVariantMap unreadable{{"none", "yet"}};
    // With a password that does not fit, initWithFileAtURL still returns a store, whereas
    // openStoreWithFileAtURL returns null.
    ORVFEncryptedStore::sharedEventQueue().sync(
        [&] { unreadable = ORVFEncryptedStore::initWithFileAtURL(url, "another password")->store(); });
    EXPECT_TRUE(unreadable.isEmpty());
    settle();
    EXPECT_TRUE(ORVFEncryptedStore::closeStore(opened, false));
    EXPECT_TRUE(ORVFEncryptedStore::closeStore(made, false));
}

TEST_F(ORVFEncryptedStoreTest, FileHeldPasswordsAreSetFoundListedAndRemoved)
{
    const auto store = open();
    ASSERT_TRUE(store->setPassword("pw-a", "alice", "bank", ORVFEncryptedStoreNoContext, false));
    ASSERT_TRUE(store->setPassword("pw-b", "bob", "bank", ORVFEncryptedStoreNoContext, false));
    EXPECT_EQ(store->usersForPasswordService("bank", ORVFEncryptedStoreNoContext), (QStringList{"alice", "bob"}));
    EXPECT_EQ(store->passwordForUser("bob", "bank", ORVFEncryptedStoreNoContext), "pw-b");
    // A null string means that there is no such entry.
    EXPECT_TRUE(store->passwordForUser("carol", "bank", ORVFEncryptedStoreNoContext).isNull());
    EXPECT_TRUE(store->usersForPasswordService("broker", ORVFEncryptedStoreNoContext).isEmpty());

    // Setting the same password again, or removing what is not there, succeeds without a write.
    const QByteArray before = readBytes(path);
    EXPECT_TRUE(store->setPassword("pw-a", "alice", "bank", ORVFEncryptedStoreNoContext, false));
    EXPECT_TRUE(store->setPassword(QString(), "carol", "bank", ORVFEncryptedStoreNoContext, false));
    EXPECT_EQ(readBytes(path), before);

    ASSERT_TRUE(store->setPassword("changed", "alice", "bank", ORVFEncryptedStoreNoContext, false));
    EXPECT_EQ(store->passwordForUser("alice", "bank", ORVFEncryptedStoreNoContext), "changed");
    // A null password removes the entry; the other users of the service stay.
    ASSERT_TRUE(store->setPassword(QString(), "alice", "bank", ORVFEncryptedStoreNoContext, false));
    EXPECT_EQ(store->usersForPasswordService("bank", ORVFEncryptedStoreNoContext), QStringList{"bob"});
    EXPECT_TRUE(ORVFEncryptedStore::closeStore(store, false, orvtest::callError())) << orvtest::callErrorText();

    // Another store on the file sees what was written.
    const auto reopened = open();
    EXPECT_EQ(reopened->passwordForUser("bob", "bank", ORVFEncryptedStoreNoContext), "pw-b");
    EXPECT_TRUE(ORVFEncryptedStore::closeStore(reopened, false, orvtest::callError())) << orvtest::callErrorText();
}

TEST_F(ORVFEncryptedStoreTest, ContextsKeepEntriesApart)
{
    const auto store = open();
    // When setting, an empty context is turned into ORVFEncryptedStoreNoContext. Lookups do not do
    // this: they compare the context as given, so an empty one finds nothing below and the marker
    // has to be passed.
    ASSERT_TRUE(store->setPassword("none", "alice", "bank", QByteArray(), false));
    ASSERT_TRUE(store->setPassword("acct", "alice", "bank", "account-1", false));
    EXPECT_EQ(store->passwordForUser("alice", "bank", ORVFEncryptedStoreNoContext), "none");
    EXPECT_EQ(store->passwordForUser("alice", "bank", "account-1"), "acct");
    EXPECT_TRUE(store->passwordForUser("alice", "bank", QByteArray()).isNull());
    EXPECT_TRUE(store->usersForPasswordService("bank", QByteArray()).isEmpty());
    EXPECT_EQ(store->usersForPasswordService("bank", "account-1"), QStringList{"alice"});
    EXPECT_TRUE(ORVFEncryptedStore::closeStore(store, false, orvtest::callError())) << orvtest::callErrorText();
}

TEST_F(ORVFEncryptedStoreTest, DottedServiceNamesAreListed)
{
    const auto store = open();
    ASSERT_TRUE(store->setPassword("pw", "alice", "www.examplebank.com", {}, false));
    // The service name must be used as one key. Taken as a key path, its dots would lead from www
    // to examplebank and find no list.
    EXPECT_EQ(store->usersForPasswordService("www.examplebank.com", ORVFEncryptedStoreNoContext), QStringList{"alice"});
    EXPECT_TRUE(ORVFEncryptedStore::closeStore(store, false, orvtest::callError())) << orvtest::callErrorText();
}

TEST_F(ORVFEncryptedStoreTest, PasswordsMoveBetweenFileAndKeychain)
{
    const auto store = open();
    ASSERT_TRUE(store->setPassword("pw", "alice", "bank", {}, false));
    // The same password with the last flag changed is still a change, because it moves the entry
    // from the file to the keychain.
    ASSERT_TRUE(store->setPassword("pw", "alice", "bank", {}, true));
    settle();
    // value(0) yields an empty entry if the list is empty, so a missing entry fails the checks
    // below instead of stopping the program.
    QVariantMap entry = store->store().value("passwords").toMap().value("bank").toList().value(0).toMap();
    EXPECT_FALSE(entry.contains("password"));
    // The entry stays in the file as a reference, which is how the user can still be listed and
    // the password looked up.
    EXPECT_EQ(entry.value("keychain").toString(), "DEFAULT");
    EXPECT_EQ(ORVFKeychainAccess::findGenericPasswordForKey("alice", "bank"), "pw");
    EXPECT_EQ(store->passwordForUser("alice", "bank", ORVFEncryptedStoreNoContext), "pw");
    const auto onDisk = ORVFEncryptedStore::readEncryptedPropertyListForFileAtURL(url, "pass phrase 1");
    ASSERT_TRUE(onDisk);
    // The password must be gone from the file too, not just from the store in memory.
    EXPECT_FALSE(onDisk->value("passwords").toMap().value("bank").toList().value(0).toMap().contains("password"));

    // Already in the keychain with that password: nothing to do.
    const QByteArray before = readBytes(path);
    EXPECT_TRUE(store->setPassword("pw", "alice", "bank", {}, true));
    EXPECT_EQ(readBytes(path), before);

    // Back into the file: the keychain item stays.
    ASSERT_TRUE(store->setPassword("pw2", "alice", "bank", {}, false));
    settle();
    entry = store->store().value("passwords").toMap().value("bank").toList().value(0).toMap();
    EXPECT_EQ(entry.value("password").toString(), "pw2");
    EXPECT_FALSE(entry.contains("keychain"));
    // The keychain keeps the old pw while the file holds pw2, so the entry itself, now without its
    // keychain key, tells which one counts.
    EXPECT_EQ(ORVFKeychainAccess::findGenericPasswordForKey("alice", "bank"), "pw");
    EXPECT_TRUE(ORVFEncryptedStore::closeStore(store, false, orvtest::callError())) << orvtest::callErrorText();
}

TEST_F(ORVFEncryptedStoreTest, KeychainEntriesAreAddedAndRemoved)
{
    const auto store = open();
    ASSERT_TRUE(store->setPassword("kc", "bob", "sync", {}, true));
    EXPECT_EQ(store->passwordForUser("bob", "sync", ORVFEncryptedStoreNoContext), "kc");
    ASSERT_TRUE(store->setPassword(QString(), "bob", "sync", {}, true));
    EXPECT_TRUE(store->usersForPasswordService("sync", ORVFEncryptedStoreNoContext).isEmpty());
    // Removing with the keychain flag deletes the item along with the entry, unlike a move back
    // into the file, which leaves the item.
    EXPECT_TRUE(ORVFKeychainAccess::findGenericPasswordForKey("bob", "sync").isNull());
    EXPECT_TRUE(ORVFEncryptedStore::closeStore(store, false, orvtest::callError())) << orvtest::callErrorText();
}

TEST_F(ORVFEncryptedStoreTest, KeychainFailureIsReportedAndNothingIsWritten)
{
    const auto store = open();
    const QByteArray before = readBytes(path);
    // Set after the store is open, so that only the save below meets the failure.
    keychain->setFailureStatus(-25293);
    orv::Error error;
    EXPECT_FALSE(store->setPassword("kc", "bob", "sync", {}, true, &error));
    EXPECT_TRUE(error.is(ORVFSecurityErrorDomain, -25293));
    EXPECT_EQ(error.localizedDescription(), "The information could not be saved in the Keychain.");
    EXPECT_EQ(error.localizedFailureReason(), "The application is not authorized to access the Keychain.");
    // The failure has to stop the change before the file is written; otherwise an entry would
    // refer to a keychain item that was never stored.
    EXPECT_EQ(readBytes(path), before);
    // The store in memory must not keep the failed entry either, or the next write would carry it
    // into the file.
    EXPECT_TRUE(store->usersForPasswordService("sync", ORVFEncryptedStoreNoContext).isEmpty());
    EXPECT_TRUE(ORVFEncryptedStore::closeStore(store, false, orvtest::callError())) << orvtest::callErrorText();
}

TEST_F(ORVFEncryptedStoreTest, KeychainErrorTexts)
{
    const orv::Error other = ORVFEncryptedStore::errorForKeychainStatus(-25300);
    EXPECT_TRUE(other.is(ORVFSecurityErrorDomain, -25300));
    EXPECT_EQ(other.localizedDescription(), "Communicating with Keychain failed.");
    EXPECT_EQ(other.localizedRecoverySuggestion(), "Make sure the Keychain is unlocked or try restarting.");
    // This status has its own texts about missing access; -25300 above shows the general ones.
    const orv::Error denied = ORVFEncryptedStore::errorForKeychainStatus(-25293);
    EXPECT_EQ(denied.localizedRecoverySuggestion(),
              "Make sure the Keychain is unlocked, the app has been granted access and/or restarting.");
    // Kept under its own key and worded differently from the localized description, which says
    // "could not be saved".
    EXPECT_EQ(denied.userInfo().value("NSLocalizedFailure").toString(), "The information was not saved in the Keychain.");
}

TEST_F(ORVFEncryptedStoreTest, ClosedStoreFindsAndSavesNothing)
{
    const auto store = open();
    ASSERT_TRUE(store->setPassword("pw", "alice", "bank", {}, false));
    ASSERT_TRUE(ORVFEncryptedStore::closeStore(store, false));
    EXPECT_TRUE(store->closed());
    EXPECT_TRUE(store->store().isEmpty());
    EXPECT_TRUE(store->passwordForUser("alice", "bank", ORVFEncryptedStoreNoContext).isNull());
    orv::Error error;
    EXPECT_FALSE(store->setPassword("other", "alice", "bank", {}, false, &error));
    // A closed store refuses the change without filling in an error, so callers must go by the
    // returned value. The same holds for saveEncryptedStore below.
    EXPECT_TRUE(error.isNull());
    EXPECT_FALSE(store->saveEncryptedStore({}, &error));
    EXPECT_TRUE(error.isNull());
    EXPECT_TRUE(QFile::exists(path));

    const auto second = open();
    EXPECT_EQ(second->passwordForUser("alice", "bank", ORVFEncryptedStoreNoContext), "pw");
    // With true, closing deletes the file too, in contrast to the first close in this test.
    ASSERT_TRUE(ORVFEncryptedStore::closeStore(second, true));
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(ORVFEncryptedStoreTest, ChangesWrittenElsewhereAreReadBackAndAnnounced)
{
    const auto store = open();
    // Atomic because file events are handled on a queue of their own, so the observer may run on a
    // thread other than the one that waits here.
    std::atomic<int> announced{0};
    auto& center = orv::NotificationCenter::defaultCenter();
    // Passing the store as the object limits the observer to this store's notifications. It refers
    // to the local counter, so it has to be removed before the test ends.
    const auto token =
        center.addObserver(ORVFEncryptedStoreDidChangeNotification, store.get(), [&](const orv::Notification&) { ++announced; });

    const QVariantMap written{
        {"passwords",
         QVariantMap{{"bank", QVariantList{QVariantMap{{"user", "zoe"}, {"context", ORVFEncryptedStoreNoContext}, {"password", "z"}}}}}}};
    // The static function bypasses the open store, which can learn of this change only through its
    // file.
    ASSERT_TRUE(ORVFEncryptedStore::writeEncryptedPropertyList(written, url, "pass phrase 1"));
    // Returns as soon as the condition holds; the 10 seconds are only the limit for a slow file
    // system.
    ASSERT_TRUE(QTest::qWaitFor([&] { return announced > 0; }, 10000));
    EXPECT_EQ(store->passwordForUser("zoe", "bank", ORVFEncryptedStoreNoContext), "z");

    // The store goes on following the replaced file.
    const int before = announced;
    // A write may put a new file in place of the old one, and a watch tied to the old one would
    // fall silent. The comparison is "more than before" because one write may be announced more
    // than once.
    ASSERT_TRUE(store->setPassword("y", "yves", "bank", {}, false));
    ASSERT_TRUE(QTest::qWaitFor([&] { return announced > before; }, 10000));
    center.removeObserver(token);
    EXPECT_TRUE(ORVFEncryptedStore::closeStore(store, false, orvtest::callError())) << orvtest::callErrorText();
}

TEST_F(ORVFEncryptedStoreTest, DocumentPasswordIsAUserDefaultWithTheBuiltInDefault)
{
    orv::UserDefaults defaults(folder.filePath("test.defaults"));
    // Asked before anything is registered, so the built-in value must come from the class itself.
    const QString builtIn = ORVFEncryptedStore::documentPassword(defaults);
    EXPECT_FALSE(builtIn.isEmpty());
    ORVFEncryptedStore::registerDefaults(defaults);
    EXPECT_EQ(defaults.stringForKey(ORVFEncryptedStore::DocumentPasswordDefaultsKey), builtIn);
    EXPECT_TRUE(defaults.persistentDomain().isEmpty()); // registered, never stored

    defaults.setObject(QStringLiteral("site password"), ORVFEncryptedStore::DocumentPasswordDefaultsKey);
    EXPECT_EQ(ORVFEncryptedStore::documentPassword(defaults), "site password");
    // Removing the stored value uncovers the registered default again.
    defaults.removeObjectForKey(ORVFEncryptedStore::DocumentPasswordDefaultsKey);
    EXPECT_EQ(ORVFEncryptedStore::documentPassword(defaults), builtIn);

    // A store made with it opens only with it, and the password reaches no log.
    orvtest::LogCapture log;
    const auto store = open(builtIn);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->setPassword("pw", "alice", "bank", {}, false));
    ASSERT_TRUE(ORVFEncryptedStore::closeStore(store, false));
    EXPECT_FALSE(ORVFEncryptedStore::readEncryptedPropertyListForFileAtURL(url, "site password"));
    EXPECT_TRUE(ORVFEncryptedStore::readEncryptedPropertyListForFileAtURL(url, builtIn));
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(builtIn));
}
