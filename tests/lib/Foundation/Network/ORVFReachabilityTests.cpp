/*
 * Checks how reachability flags are made and read. flagsForReachability turns Qt's network state
 * and a scope into a flag word, and networkStatusForFlags or localWiFiStatusForFlags turns such a
 * word into a status. The rule tables feed in made-up values, so they give the same result with or
 * without a network. The last tests ask the live system and check that its answers agree with each
 * other.
 */
#include "Foundation/Network/ORVFReachability.h"

#include <gtest/gtest.h>

namespace {

using R = ORVFReachability;

} // namespace

TEST(ORVFReachability, NetworkStatusRules)
{
    const auto watcher = R::reachabilityForInternetConnection();
    ASSERT_TRUE(watcher);
    // kReachable is needed in any case. If a connection is required as well, it must come up by
    // itself, on demand or on traffic, without intervention. kInterventionRequired alone changes
    // nothing, as the last row shows.
    const std::pair<quint32, long> cases[] = {
        {0, R::NotReachable},
        {R::kIsDirect, R::NotReachable},
        {R::kReachable, R::Reachable},
        {R::kReachable | R::kConnectionRequired, R::NotReachable},
        {R::kReachable | R::kConnectionRequired | R::kConnectionOnDemand, R::Reachable},
        {R::kReachable | R::kConnectionRequired | R::kConnectionOnTraffic, R::Reachable},
        {R::kReachable | R::kConnectionRequired | R::kConnectionOnDemand | R::kInterventionRequired, R::NotReachable},
        {R::kReachable | R::kInterventionRequired, R::Reachable},
    };
    for (const auto& [flags, status] : cases)
        EXPECT_EQ(watcher->networkStatusForFlags(flags), status) << std::hex << flags;
}

TEST(ORVFReachability, LocalRuleNeedsReachableAndDirect)
{
    const auto watcher = R::reachabilityForLocalWiFi();
    ASSERT_TRUE(watcher);
    EXPECT_TRUE(watcher->isLocalWiFi());
    // This is the IPv4 link-local network, which stands for the local link as a whole and not for
    // one host.
    EXPECT_EQ(watcher->address(), QHostAddress("169.254.0.0"));
    EXPECT_EQ(watcher->localWiFiStatusForFlags(R::kReachable), R::NotReachable);
    EXPECT_EQ(watcher->localWiFiStatusForFlags(R::kIsDirect), R::NotReachable);
    EXPECT_EQ(watcher->localWiFiStatusForFlags(R::kReachable | R::kIsDirect), R::Reachable);
}

TEST(ORVFReachability, FlagsFollowConnectivityAndScope)
{
    using N = QNetworkInformation::Reachability;
    struct Case {
        N reachability;
        R::Scope scope;
        quint32 flags;
    };
    // The same state can read differently by scope: Local gives no flags for the Internet but
    // reachable and direct for the local network. Unknown counts as reachable, so a system that
    // can't tell is not treated as offline.
    const Case cases[] = {
        {N::Disconnected, R::Scope::Internet, 0},
        {N::Disconnected, R::Scope::LocalNetwork, 0},
        {N::Local, R::Scope::Internet, 0},
        {N::Local, R::Scope::LocalNetwork, R::kReachable | R::kIsDirect},
        {N::Site, R::Scope::Internet, R::kReachable},
        {N::Online, R::Scope::Internet, R::kReachable},
        {N::Online, R::Scope::LocalNetwork, R::kReachable | R::kIsDirect},
        {N::Unknown, R::Scope::Internet, R::kReachable},
    };
    for (const auto& c : cases)
        EXPECT_EQ(R::flagsForReachability(c.reachability, c.scope), c.flags) << int(c.reachability);
}

TEST(ORVFReachability, WatchersNeedSomethingToWatch)
{
    // The factories return a null pointer when there is nothing to watch, and a name made of
    // blanks counts as no name. Callers must test the result before using it.
    EXPECT_FALSE(R::reachabilityWithHostName(QString()));
    EXPECT_FALSE(R::reachabilityWithHostName("  "));
    EXPECT_FALSE(R::reachabilityWithAddress(QHostAddress()));
    const auto host = R::reachabilityWithHostName("quotes.example.com");
    ASSERT_TRUE(host);
    EXPECT_EQ(host->hostName(), "quotes.example.com");
    EXPECT_FALSE(host->isLocalWiFi());
    EXPECT_EQ(R::reachabilityForInternetConnection()->address(), QHostAddress(QHostAddress::AnyIPv4));
}

TEST(ORVFReachability, CurrentStatusAgreesWithCurrentFlags)
{
    for (const auto& watcher :
         {R::reachabilityForInternetConnection(), R::reachabilityForLocalWiFi(), R::reachabilityWithAddress(QHostAddress::LocalHost)}) {
        const quint32 flags = watcher->currentFlags();
        // The expected status is worked out from the flags by the rule that fits the kind of
        // watcher, so this holds whatever network the machine has.
        const long expected = watcher->isLocalWiFi() ? watcher->localWiFiStatusForFlags(flags) : watcher->networkStatusForFlags(flags);
        EXPECT_EQ(watcher->currentReachabilityStatus(), expected);
        EXPECT_EQ(watcher->connectionRequired(), (flags & R::kConnectionRequired) != 0);
    }
    // The loopback address is always reachable directly.
    EXPECT_EQ(R::reachabilityWithAddress(QHostAddress::LocalHost)->currentReachabilityStatus(), R::Reachable);
}

TEST(ORVFReachability, NotifierStartsOnlyWithSystemNotices)
{
    const auto watcher = R::reachabilityForInternetConnection();
    const bool started = watcher->startNotifier();
    // instance() is null until Qt has loaded a network information backend, so the expectation
    // fits systems with and without one. Starting again must repeat the first answer.
    EXPECT_EQ(started, QNetworkInformation::instance() != nullptr);
    EXPECT_EQ(watcher->startNotifier(), started);
    watcher->stopNotifier();
}
