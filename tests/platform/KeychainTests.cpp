/*
 * Checks that the keychains answer each call with a status code, and when a read fills the
 * caller's buffer. The in-memory tests each build their own keychain, so no item passes from one
 * test to the next. The last two tests change state that belongs to the whole process, the default
 * keychain and the session bus variable, and set it again before they end.
 */
#include "platform/InMemoryKeychain.h"
#include "platform/SecretServiceKeychain.h"

#include <gtest/gtest.h>

namespace {

// Account, service and group together tell items apart; returnData is set so that a successful
// read fills the buffer.
orv::KeychainQuery queryFor(const QString& account, const QString& group = {})
{
    orv::KeychainQuery query;
    query.account = account;
    query.service = QStringLiteral("bank");
    query.accessGroup = group;
    query.returnData = true;
    return query;
}

} // namespace

TEST(InMemoryKeychain, ItemLifecycleAnswersTheKeychainStatuses)
{
    orv::InMemoryKeychain keychain;
    QByteArray data;
    EXPECT_EQ(keychain.copyMatching(queryFor("alice"), &data), orv::errSecItemNotFound);
    EXPECT_EQ(keychain.update(queryFor("alice"), "x"), orv::errSecItemNotFound);
    EXPECT_EQ(keychain.remove(queryFor("alice")), orv::errSecItemNotFound);

    EXPECT_EQ(keychain.add(queryFor("alice"), "one"), orv::errSecSuccess);
    // A second add does not overwrite: the read below still finds "one", and it takes an update to
    // change it.
    EXPECT_EQ(keychain.add(queryFor("alice"), "two"), orv::errSecDuplicateItem);
    EXPECT_EQ(keychain.copyMatching(queryFor("alice"), &data), orv::errSecSuccess);
    EXPECT_EQ(data, "one");

    EXPECT_EQ(keychain.update(queryFor("alice"), "three"), orv::errSecSuccess);
    EXPECT_EQ(keychain.copyMatching(queryFor("alice"), &data), orv::errSecSuccess);
    EXPECT_EQ(data, "three");

    EXPECT_EQ(keychain.remove(queryFor("alice")), orv::errSecSuccess);
    EXPECT_EQ(keychain.itemCount(), 0);
}

TEST(InMemoryKeychain, ItemsAreToldApartByAccountServiceAndGroup)
{
    orv::InMemoryKeychain keychain;
    ASSERT_EQ(keychain.add(queryFor("alice"), "own"), orv::errSecSuccess);
    // Differs from the first item in its group alone, yet is not a duplicate.
    ASSERT_EQ(keychain.add(queryFor("alice", "group"), "shared"), orv::errSecSuccess);
    ASSERT_EQ(keychain.add(queryFor("bob"), "bob's"), orv::errSecSuccess);
    orv::KeychainQuery otherService = queryFor("alice");
    otherService.service = QStringLiteral("broker");
    EXPECT_EQ(keychain.copyMatching(otherService, nullptr), orv::errSecItemNotFound);

    QByteArray data;
    ASSERT_EQ(keychain.copyMatching(queryFor("alice", "group"), &data), orv::errSecSuccess);
    EXPECT_EQ(data, "shared");
    EXPECT_EQ(keychain.itemCount(), 3);
}

TEST(InMemoryKeychain, ExistenceQueryLeavesDataAlone)
{
    orv::InMemoryKeychain keychain;
    ASSERT_EQ(keychain.add(queryFor("alice"), "pw"), orv::errSecSuccess);
    orv::KeychainQuery query = queryFor("alice");
    query.returnData = false;
    QByteArray data("untouched");
    EXPECT_EQ(keychain.copyMatching(query, &data), orv::errSecSuccess);
    EXPECT_EQ(data, "untouched");
}

TEST(InMemoryKeychain, FailureStatusAnswersEveryCallUntilCleared)
{
    orv::InMemoryKeychain keychain;
    // The set status wins over the usual answer: the read below would otherwise give
    // errSecItemNotFound. The count of 0 shows that the refused add stored nothing.
    keychain.setFailureStatus(orv::errSecAuthFailed);
    EXPECT_EQ(keychain.add(queryFor("alice"), "pw"), orv::errSecAuthFailed);
    EXPECT_EQ(keychain.copyMatching(queryFor("alice"), nullptr), orv::errSecAuthFailed);
    EXPECT_EQ(keychain.update(queryFor("alice"), "pw"), orv::errSecAuthFailed);
    EXPECT_EQ(keychain.remove(queryFor("alice")), orv::errSecAuthFailed);
    EXPECT_EQ(keychain.itemCount(), 0);
    keychain.setFailureStatus(orv::errSecSuccess);
    EXPECT_EQ(keychain.add(queryFor("alice"), "pw"), orv::errSecSuccess);
}

TEST(Keychain, DefaultCanBeReplaced)
{
    auto memory = std::make_shared<orv::InMemoryKeychain>();
    orv::Keychain::setDefaultKeychain(memory);
    EXPECT_EQ(orv::Keychain::defaultKeychain(), memory);
    orv::Keychain::setDefaultKeychain(nullptr);
}

TEST(SecretServiceKeychain, UnreachableServiceGivesNotAvailable)
{
    // A bus address that cannot be connected to: every call must answer a status at once.
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/orv-test-bus");
    // Made after the variable is changed, so that a connection opened as early as the constructor
    // would use the dead address too.
    orv::SecretServiceKeychain keychain;
    EXPECT_EQ(keychain.copyMatching(queryFor("alice"), nullptr), orv::errSecNotAvailable);
    EXPECT_EQ(keychain.add(queryFor("alice"), "pw"), orv::errSecNotAvailable);
    EXPECT_EQ(keychain.remove(queryFor("alice")), orv::errSecNotAvailable);
    // A null array means the variable was unset, which is not the same as set but empty, so each
    // case is restored in its own way. The checks above are EXPECTs, which do not return early and
    // skip this.
    if (saved.isNull())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
}
