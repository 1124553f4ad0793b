/*
 * Runs the keychain access functions against an in-memory keychain. A password can live in two
 * places, an own item without a group and a copy in a shared access group. Calls that take a group
 * argument work on one place, and calls without it work on both; a read tries the shared copy
 * first and creates it from the own item when it is missing. The keychain and the group name are
 * process-wide, so the fixture resets them around each test.
 */
#include "Foundation/Security/ORVFKeychainAccess.h"
#include "platform/InMemoryKeychain.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

class ORVFKeychainAccessTest : public ::testing::Test {
protected:
    // A group name or keychain left over from another test would change which items are found. A
    // null group name means that there is no shared place.
    void SetUp() override
    {
        orv::Keychain::setDefaultKeychain(keychain);
        ORVFKeychainAccess::setSharedAccessGroupName(QString());
    }
    void TearDown() override
    {
        orv::Keychain::setDefaultKeychain(nullptr);
        ORVFKeychainAccess::setSharedAccessGroupName(QString());
    }

    // Asks the keychain directly, because findGenericPasswordForKey may write a shared copy and so
    // change the state under test. A null result means that the query did not succeed.
    QString stored(const QString& group)
    {
        orv::KeychainQuery query = ORVFKeychainAccess::createGenericSearchQueryForKey("alice", group, "bank");
        query.returnData = true;
        QByteArray data;
        return keychain->copyMatching(query, &data) == orv::errSecSuccess ? QString::fromUtf8(data) : QString();
    }

    std::shared_ptr<orv::InMemoryKeychain> keychain = std::make_shared<orv::InMemoryKeychain>();
    const QString group = QStringLiteral("TEAM.com.orvworks.shared");
};

} // namespace

TEST_F(ORVFKeychainAccessTest, QueriesCarryGroupMarksOnlyWithAGroup)
{
    const auto own = ORVFKeychainAccess::createGenericSearchQueryForKey("alice", QString(), "bank");
    EXPECT_EQ(own.account, "alice");
    EXPECT_EQ(own.service, "bank");
    EXPECT_TRUE(own.accessGroup.isEmpty());
    EXPECT_FALSE(own.useDataProtectionKeychain || own.synchronizable);

    const auto shared = ORVFKeychainAccess::createGenericSearchQueryForKey("alice", group, "bank");
    EXPECT_EQ(shared.accessGroup, group);
    EXPECT_TRUE(shared.useDataProtectionKeychain && shared.synchronizable);
}

TEST_F(ORVFKeychainAccessTest, RedactionReplacesOnlyThePresentAccount)
{
    const auto query = ORVFKeychainAccess::createGenericSearchQueryForKey("alice@example.com", group, "bank");
    const auto redacted = ORVFKeychainAccess::redactSensitiveDataFromSearchQuery(query);
    EXPECT_EQ(redacted.account, "REDACTED");
    EXPECT_EQ(redacted.service, "bank");
    EXPECT_FALSE(redacted.description().contains("alice"));
    // Redaction returns a changed copy; the query passed in keeps its account and stays usable for
    // a lookup.
    EXPECT_EQ(query.account, "alice@example.com");

    // A null account stays null, so a log can tell a missing account from a hidden one.
    orv::KeychainQuery noAccount;
    noAccount.service = "bank";
    EXPECT_TRUE(ORVFKeychainAccess::redactSensitiveDataFromSearchQuery(noAccount).account.isNull());
}

TEST_F(ORVFKeychainAccessTest, WithoutSharedGroupBothPlacesAreOneItem)
{
    orv::KeychainStatus status = 1;
    EXPECT_TRUE(ORVFKeychainAccess::updateGenericPassword("s3cret", "alice", "bank", true, &status));
    EXPECT_EQ(status, orv::errSecSuccess);
    EXPECT_EQ(keychain->itemCount(), 1);
    EXPECT_EQ(ORVFKeychainAccess::findGenericPasswordForKey("alice", "bank", &status), "s3cret");
    EXPECT_EQ(status, orv::errSecSuccess);
    // With no group set, both places are the same item, so reading must not add a copy and the
    // count stays at 1.
    EXPECT_EQ(keychain->itemCount(), 1);
}

TEST_F(ORVFKeychainAccessTest, FindCopiesAnOwnItemIntoTheSharedGroup)
{
    ORVFKeychainAccess::setSharedAccessGroupName(group);
    // The overload with a group argument writes just that place. The null group selects the own
    // item, which leaves the shared group empty for the read below to fill.
    ASSERT_TRUE(ORVFKeychainAccess::updateGenericPassword("s3cret", "alice", "bank", QString(), true));
    EXPECT_TRUE(stored(group).isNull());

    EXPECT_EQ(ORVFKeychainAccess::findGenericPasswordForKey("alice", "bank"), "s3cret");
    EXPECT_EQ(stored(group), "s3cret");

    // The next read finds the shared copy first.
    ASSERT_TRUE(ORVFKeychainAccess::updateGenericPassword("changed", "alice", "bank", QString(), false));
    // The own item now holds "changed" and the shared copy "s3cret": after a write to one place,
    // reads can still return the other text.
    EXPECT_EQ(ORVFKeychainAccess::findGenericPasswordForKey("alice", "bank"), "s3cret");
}

TEST_F(ORVFKeychainAccessTest, UpdateEverywhereWritesBothPlaces)
{
    ORVFKeychainAccess::setSharedAccessGroupName(group);
    EXPECT_TRUE(ORVFKeychainAccess::updateGenericPassword("one", "alice", "bank", true));
    EXPECT_EQ(stored(QString()), "one");
    EXPECT_EQ(stored(group), "one");
    EXPECT_TRUE(ORVFKeychainAccess::updateGenericPassword("two", "alice", "bank", false));
    EXPECT_EQ(stored(QString()), "two");
    EXPECT_EQ(stored(group), "two");
}

TEST_F(ORVFKeychainAccessTest, UpdateOfMissingItemWithoutCreateAddsNothing)
{
    orv::KeychainStatus status = 0;
    EXPECT_FALSE(ORVFKeychainAccess::updateGenericPassword("pw", "alice", "bank", QString(), false, &status));
    EXPECT_EQ(status, orv::errSecItemNotFound);
    EXPECT_EQ(keychain->itemCount(), 0);
}

TEST_F(ORVFKeychainAccessTest, MissingArgumentsAreRefusedWithStatusUntouched)
{
    // A refused argument leaves the status unwritten, so a caller must test the return value
    // first. The marker 42 has to survive all five calls.
    orv::KeychainStatus status = 42;
    EXPECT_FALSE(ORVFKeychainAccess::updateGenericPassword(QString(), "alice", "bank", QString(), true, &status));
    EXPECT_FALSE(ORVFKeychainAccess::updateGenericPassword("pw", QString(), "bank", QString(), true, &status));
    EXPECT_FALSE(ORVFKeychainAccess::updateGenericPassword("pw", "alice", QString(), QString(), true, &status));
    EXPECT_FALSE(ORVFKeychainAccess::deleteGenericPasswordForKey(QString(), "bank", QString(), &status));
    EXPECT_TRUE(ORVFKeychainAccess::findGenericPasswordForKey("alice", QString(), &status).isNull());
    EXPECT_EQ(status, 42);
    EXPECT_EQ(keychain->itemCount(), 0);
}

TEST_F(ORVFKeychainAccessTest, DeletingAMissingItemSucceeds)
{
    // An absent item gives errSecSuccess and not errSecItemNotFound, so callers can repeat a
    // deletion without a special case.
    orv::KeychainStatus status = 1;
    EXPECT_TRUE(ORVFKeychainAccess::deleteGenericPasswordForKey("alice", "bank", &status));
    EXPECT_EQ(status, orv::errSecSuccess);
}

TEST_F(ORVFKeychainAccessTest, DeleteEverywhereRemovesBothPlaces)
{
    ORVFKeychainAccess::setSharedAccessGroupName(group);
    ASSERT_TRUE(ORVFKeychainAccess::updateGenericPassword("pw", "alice", "bank", true));
    ASSERT_EQ(keychain->itemCount(), 2);
    EXPECT_TRUE(ORVFKeychainAccess::deleteGenericPasswordForKey("alice", "bank"));
    EXPECT_EQ(keychain->itemCount(), 0);
    EXPECT_TRUE(ORVFKeychainAccess::findGenericPasswordForKey("alice", "bank").isNull());
}

TEST_F(ORVFKeychainAccessTest, FailuresAreLoggedWithRedactedQuery)
{
    // The item is stored before the failure is switched on, so the errors below come from the
    // forced status and not from a missing item.
    ASSERT_TRUE(ORVFKeychainAccess::updateGenericPassword("pw", "alice", "bank", true));
    keychain->setFailureStatus(orv::errSecAuthFailed);
    orvtest::LogCapture log;
    orv::KeychainStatus status = 0;

    EXPECT_TRUE(ORVFKeychainAccess::findGenericPasswordForKey("alice", "bank", &status).isNull());
    EXPECT_EQ(status, orv::errSecAuthFailed);
    EXPECT_FALSE(ORVFKeychainAccess::updateGenericPassword("pw", "alice", "bank", QString(), true, &status));
    EXPECT_FALSE(ORVFKeychainAccess::deleteGenericPasswordForKey("alice", "bank", QString(), &status));
    EXPECT_EQ(status, orv::errSecAuthFailed);

    EXPECT_TRUE(log.contains("SecItemCopyMatching returned error: -25293\nFor Query: {"));
    EXPECT_TRUE(log.contains("SecItemUpdate returned error: -25293\nFor Query: {"));
    EXPECT_TRUE(log.contains("SecItemDelete returned error: -25293\nFor Query: {"));
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains("alice")) << line.toStdString();
}

TEST_F(ORVFKeychainAccessTest, PasswordsKeepTheirUtf8Text)
{
    // The ä takes two bytes and the € three in UTF-8; a detour through Latin-1 would lose the €.
    const QString password = QStringLiteral("p\u00e4ss \u20ac");
    ASSERT_TRUE(ORVFKeychainAccess::updateGenericPassword(password, "alice", "bank", true));
    EXPECT_EQ(ORVFKeychainAccess::findGenericPasswordForKey("alice", "bank"), password);
}
