/*
 * Checks which status messages a board lets through and in what order it lists them. Messages are
 * built in memory, given triggers, and handed straight to a board that a monitor made; the
 * relevant and important lists are then read back. The board's own date, versions, services and
 * channel decide whether a trigger passes, while read marks go through the monitor. Most tests
 * leave the board unobserving, so a change shows only after the lists are recomputed by an
 * explicit call. The last test runs the live path from a feed file through the monitor to the
 * delegate, and there the queues must be drained before results are read.
 */
#include "BankServices/Status/ORVCStatusBoard.h"
#include "BankServices/Status/ORVCStatusMessageTriggerSet.h"
#include "BankServices/Status/ORVCStatusMonitor.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The monitor is created with this domain and messages get it by default, so a test must name
// another domain on purpose to have a message filtered out.
const QString kBoardDomain = QStringLiteral("com.example.board");

// Sets no trigger, so the result passes any board of its domain until a test adds a restriction.
// The identifier doubles as title and as the last part of the content URL.
ORVCStatusMessageRef boardMessage(const QString& identifier, ORVCStatusMessageType type = ORVCStatusMessageTypeOneShot,
                                  const QString& domain = kBoardDomain)
{
    auto message = std::make_shared<ORVCStatusMessage>();
    message->setDomain(domain);
    message->setIdentifier(identifier);
    message->setType(type);
    message->setTitle(identifier);
    message->setContentURL(QUrl(QStringLiteral("https://status.example.com/") + identifier));
    return message;
}

// Keeps the order of the list, so comparing the result also checks how the board sorted its
// messages.
QStringList boardIdentifiers(const ORVCStatusMessageList& messages)
{
    QStringList identifiers;
    for (const ORVCStatusMessageRef& message : messages)
        identifiers.append(message->identifier());
    return identifiers;
}

// Members are destroyed in reverse order: the board goes first, then the queue, the monitor and
// the defaults, and the temporary folder last. Keep the defaults above the monitor, because the
// monitor is given a bare pointer to them.
class StatusBoardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        defaults = std::make_unique<orv::UserDefaults>(folder.filePath(QStringLiteral("board.defaults")));
        // The application version comes before the system version. Both have the same type, so the
        // compiler would not notice a swap; BoardTakesTheMonitorsValues does.
        monitor = std::make_shared<ORVCStatusMonitor>(kBoardDomain, NSOperatingSystemVersion{3, 1, 0}, NSOperatingSystemVersion{10, 15, 0});
        monitor->setUserDefaults(defaults.get());
        monitor->setChannelSource(ORVCStatusChannelSourceDirect);
        board = monitor->makeNewStatusBoardUsingDispatchQueue(queue);
    }

    void TearDown() override
    {
        // The board is null when SetUp stopped at its first assertion, because the framework still
        // runs TearDown then. Observation ends before the queues are drained, so late work
        // finishes while the members still exist.
        if (board)
            board->stopObservingMessages();
        settle();
    }

    // Waits until the monitor's and the board's queues ran what was queued so far.
    void settle() const
    {
        // The monitor's queue is drained first: work it passes on to the board's queue is then
        // already waiting there when the second sync starts. The other order could miss it.
        ORVCStatusMonitor::sharedDispatchQueue().sync([] {});
        queue.sync([] {});
    }

    // Replaces the board's messages and reads the outcome at once, without settling. A test can
    // therefore call it repeatedly, and every result reflects just the list passed last.
    QStringList relevantFor(const ORVCStatusMessageList& messages) const
    {
        board->updateMessages(messages);
        return boardIdentifiers(board->relevantMessages());
    }

    QTemporaryDir folder;
    std::unique_ptr<orv::UserDefaults> defaults;
    std::shared_ptr<ORVCStatusMonitor> monitor;
    orv::DispatchQueue queue = orv::DispatchQueue::serial(QStringLiteral("test.status-board"));
    std::shared_ptr<ORVCStatusBoard> board;
};

TEST_F(StatusBoardTest, BoardTakesTheMonitorsValues)
{
    EXPECT_EQ(board->domainID(), kBoardDomain);
    EXPECT_EQ(board->relevantChannelSource(), ORVCStatusChannelSourceDirect);
    EXPECT_EQ(board->osVersion(), (NSOperatingSystemVersion{10, 15, 0}));
    EXPECT_EQ(board->appVersion(), (NSOperatingSystemVersion{3, 1, 0}));
    // Making a board does not start observation; that takes a separate call to
    // startObservingMessages().
    EXPECT_FALSE(board->isObservingMessages());
}

TEST_F(StatusBoardTest, OtherDomainsAreNeverRelevant)
{
    EXPECT_EQ(relevantFor({boardMessage(QStringLiteral("mine")),
                           boardMessage(QStringLiteral("theirs"), ORVCStatusMessageTypeOneShot, QStringLiteral("com.example.other"))}),
              QStringList{QStringLiteral("mine")});
}

TEST_F(StatusBoardTest, DateTriggerAgainstTheBoardsDate)
{
    // A fixed date makes the comparison independent of the real clock.
    board->setEffectiveDate(orv::Date(1000));
    // Builds a message with either end of its period left open by nullopt, so each expectation
    // below tests one bound alone.
    const auto dated = [](std::optional<orv::Date> effective, std::optional<orv::Date> expired) {
        auto message = boardMessage(QStringLiteral("dated"));
        auto trigger = message->triggerSet()->dateTriggerCreateIfNedded(true);
        trigger->setEffectiveDate(effective);
        trigger->setExpiredDate(expired);
        return message;
    };
    // The period includes its start and excludes its end. With the board at 1000, a start of 1000
    // passes and 1001 does not, while an end of 1000 has passed already and 1001 has not.
    EXPECT_EQ(relevantFor({dated(orv::Date(1000), std::nullopt)}).size(), 1);
    EXPECT_EQ(relevantFor({dated(orv::Date(1001), std::nullopt)}).size(), 0) << "one second later is not yet effective";
    EXPECT_EQ(relevantFor({dated(std::nullopt, orv::Date(1000))}).size(), 0) << "an expiry equal to the board's date has expired";
    EXPECT_EQ(relevantFor({dated(std::nullopt, orv::Date(1001))}).size(), 1);
}

// Shared by the service and the channel tests, which read the same two masks by different rules:
// services need every message bit on the board, channels need one in common.
struct BoardBitsCase {
    qint64 messageBits;
    qint64 boardBits;
    bool relevant;
};

// Found by the test framework through argument lookup, so a failing case is shown as its two masks
// instead of raw bytes.
void PrintTo(const BoardBitsCase& bits, std::ostream* out)
{
    *out << bits.messageBits << " on " << bits.boardBits;
}

class StatusBoardServiceTest : public StatusBoardTest, public ::testing::WithParamInterface<BoardBitsCase> {};

// A message passes when none of its service bits is missing from the board. A mask of 6 is made of
// 4 and 2: a board with 2 lacks the 4 and a board with 4 lacks the 2, so both fail, while 127
// contains both. Extra bits on the board do no harm, and a message mask of 0 demands nothing.
TEST_P(StatusBoardServiceTest, EveryNamedServiceMustBeUsed)
{
    board->setRelevantServiceKinds(GetParam().boardBits);
    auto message = boardMessage(QStringLiteral("service"));
    message->triggerSet()->serviceTriggerCreateIfNedded(true)->setServices(GetParam().messageBits);
    EXPECT_EQ(relevantFor({message}).size() == 1, GetParam().relevant) << GetParam().messageBits << " on " << GetParam().boardBits;
}

INSTANTIATE_TEST_SUITE_P(Services, StatusBoardServiceTest,
                         ::testing::Values(BoardBitsCase{6, 6, true}, BoardBitsCase{6, 2, false}, BoardBitsCase{6, 4, false},
                                           BoardBitsCase{6, 127, true}, BoardBitsCase{0, 0, true}, BoardBitsCase{4, 0, false}));

class StatusBoardChannelTest : public StatusBoardTest, public ::testing::WithParamInterface<BoardBitsCase> {};

// One shared bit is enough here: 3 on 1 and 3 on 2 both pass, although 3 on 1 would fail under the
// service rule. 1 on 2 shares nothing and fails.
TEST_P(StatusBoardChannelTest, OneNamedChannelMustMatch)
{
    // Overrides the direct channel that the board took over from the monitor in SetUp.
    board->setRelevantChannelSource(GetParam().boardBits);
    auto message = boardMessage(QStringLiteral("channel"));
    message->triggerSet()->channelSourceTriggerCreateIfNedded(true)->setChannelSources(GetParam().messageBits);
    EXPECT_EQ(relevantFor({message}).size() == 1, GetParam().relevant) << GetParam().messageBits << " on " << GetParam().boardBits;
}

// The pair 0 on 0 has no common bit and still passes, so an empty message mask means no
// restriction. 3 on 0 shows that an empty board mask is no such wildcard.
INSTANTIATE_TEST_SUITE_P(Channels, StatusBoardChannelTest,
                         ::testing::Values(BoardBitsCase{3, 1, true}, BoardBitsCase{3, 2, true}, BoardBitsCase{3, 0, false},
                                           BoardBitsCase{1, 2, false}, BoardBitsCase{0, 0, true}));

TEST_F(StatusBoardTest, VersionBoundsAreInclusive)
{
    // The bound not under test is passed as an all-zero version, which counts as unset. Were it a
    // real maximum, application version 3.1.0 would exceed it and the first expectation below
    // would fail.
    const auto bounded = [](NSOperatingSystemVersion osMin, NSOperatingSystemVersion appMax) {
        auto message = boardMessage(QStringLiteral("version"));
        auto trigger = message->triggerSet()->versionTriggerCreateIfNedded(true);
        trigger->setOsMinVersion(osMin);
        trigger->setAppMaxVersion(appMax);
        return message;
    };
    board->setOsVersion({10, 15, 0});
    EXPECT_EQ(relevantFor({bounded({10, 15, 0}, {})}).size(), 1);
    // 10.14.6 is below 10.15.0 because the minor number decides before the patch number is looked
    // at.
    board->setOsVersion({10, 14, 6});
    EXPECT_EQ(relevantFor({bounded({10, 15, 0}, {})}).size(), 0);
    board->setAppVersion({3, 1, 0});
    EXPECT_EQ(relevantFor({bounded({}, {3, 1, 0})}).size(), 1);
    EXPECT_EQ(relevantFor({bounded({}, {3, 0, 9})}).size(), 0);
    // Parts are compared as numbers from left to right. 2 is less than 10, though as text "10"
    // would sort first, and 1.3.0 beats 1.2.9 because the 3 settles it.
    EXPECT_EQ(ORVCStatusMessageVersionTrigger::compareVerion({2, 0, 0}, {10, 0, 0}), -1);
    EXPECT_EQ(ORVCStatusMessageVersionTrigger::compareVerion({1, 2, 3}, {1, 2, 3}), 0);
    EXPECT_EQ(ORVCStatusMessageVersionTrigger::compareVerion({1, 3, 0}, {1, 2, 9}), 1);
}

TEST_F(StatusBoardTest, PrerequisiteNeedsOneReadMessage)
{
    auto first = boardMessage(QStringLiteral("first"));
    auto follow = boardMessage(QStringLiteral("follow"));
    // The accessor returns a reference to the stored set, so assigning to it changes the trigger.
    // No message called "other" exists, which shows that one read prerequisite out of two
    // suffices.
    follow->triggerSet()->dependencyTriggerCreateIfNedded(true)->prerequisiteMessageIDs() = {QStringLiteral("first"),
                                                                                             QStringLiteral("other")};
    EXPECT_EQ(relevantFor({first, follow}), QStringList{QStringLiteral("first")});
    // The board is not observing, so the new read mark takes effect when relevantFor() recomputes
    // on the next line. Reading "first" releases "follow" and does not remove "first" itself.
    monitor->markMessagesAsRead({first});
    EXPECT_EQ(relevantFor({first, follow}), (QStringList{QStringLiteral("first"), QStringLiteral("follow")}));
}

TEST_F(StatusBoardTest, OfEquivalentMessagesTheFirstThatPassesIsShown)
{
    auto first = boardMessage(QStringLiteral("e1"));
    auto second = boardMessage(QStringLiteral("e2"));
    // The two messages name each other, so without a tie-break they could both show or hide one
    // another. The earlier one in the list wins.
    first->triggerSet()->dependencyTriggerCreateIfNedded(true)->setEquivalentMessageIDs({QStringLiteral("e2")});
    second->triggerSet()->dependencyTriggerCreateIfNedded(true)->setEquivalentMessageIDs({QStringLiteral("e1")});
    EXPECT_EQ(relevantFor({first, second}), QStringList{QStringLiteral("e1")});
    // At date 0 a start of 50 is still ahead, so e1 fails its own trigger and no longer holds back
    // e2. Equivalence is thus settled among messages that pass their other triggers, not by list
    // position alone.
    board->setEffectiveDate(orv::Date(0));
    first->triggerSet()->dateTriggerCreateIfNedded(true)->setEffectiveDate(orv::Date(50));
    EXPECT_EQ(relevantFor({first, second}), QStringList{QStringLiteral("e2")});
}

TEST_F(StatusBoardTest, ImportantMessagesPutUnreadFirstAndDropReadOneShots)
{
    auto oneShot = boardMessage(QStringLiteral("once"));
    auto persistent = boardMessage(QStringLiteral("stays"), ORVCStatusMessageTypePersistent);
    auto unread = boardMessage(QStringLiteral("new"));
    board->updateMessages({persistent, oneShot, unread});
    // With nothing read yet, the important list has the order in which the messages were given.
    EXPECT_EQ(boardIdentifiers(board->importantMessages()),
              (QStringList{QStringLiteral("stays"), QStringLiteral("once"), QStringLiteral("new")}));
    monitor->markMessagesAsRead({oneShot, persistent});
    // Marking alone does not reach a board that is not observing, so the important list is rebuilt
    // by hand. "new" moves ahead as unread, "stays" remains because it is persistent, and the read
    // one-shot "once" drops out.
    board->updateImportantMessagesFromRelevantMessages(board->relevantMessages());
    EXPECT_EQ(boardIdentifiers(board->relevantMessages()).size(), 3) << "read messages stay relevant";
    EXPECT_EQ(boardIdentifiers(board->importantMessages()), (QStringList{QStringLiteral("new"), QStringLiteral("stays")}));
}

// Counts the board's callbacks. The counters are atomic because a callback can arrive on a queue's
// thread while the test thread reads them.
class StatusBoardCounter : public ORVCStatusBoardDelegate {
public:
    void statusBoardImportantMessagesDidChange(ORVCStatusBoard&) override { ++important; }
    void statusBoardRelevantMessagesDidChange(ORVCStatusBoard&) override { ++relevant; }
    std::atomic<int> important{0};
    std::atomic<int> relevant{0};
};

TEST_F(StatusBoardTest, ObservingRecomputesOnChangesOnly)
{
    QFile feed(folder.filePath(QStringLiteral("feed.xml")));
    ASSERT_TRUE(feed.open(QIODevice::WriteOnly));
    feed.write("<feed version=\"1.0\"><product><entry id=\"a\" type=\"one-shot\"><title>A</title>"
               "<content href=\"https://status.example.com/a\"/></entry></product></feed>");
    // Closing writes out buffered text, so the monitor finds the complete feed when it loads the
    // file.
    feed.close();
    // The address must be set before observation starts, since the first observer makes the
    // monitor load.
    monitor->setStatusFeedURL(QUrl::fromLocalFile(feed.fileName()));
    auto counter = std::make_shared<StatusBoardCounter>();
    board->setDelegate(counter);

    board->startObservingMessages();
    settle();
    EXPECT_EQ(boardIdentifiers(board->relevantMessages()), QStringList{QStringLiteral("a")});
    // Starting may announce more than one change, so later steps compare with this baseline and
    // not with a fixed number.
    const int relevantAfterStart = counter->relevant;
    EXPECT_GE(relevantAfterStart, 1);

    board->setRelevantServiceKinds(board->relevantServiceKinds());
    settle();
    EXPECT_EQ(counter->relevant, relevantAfterStart) << "the same kinds cause no recomputation";
    // Unlike the service kinds above, the application version is not compared with its old value:
    // writing back the same version still causes exactly one more announcement.
    board->setAppVersion(board->appVersion());
    settle();
    EXPECT_EQ(counter->relevant, relevantAfterStart + 1) << "setting the application version always does";

    const int importantBefore = counter->important;
    monitor->markMessagesAsRead(board->relevantMessages());
    settle();
    EXPECT_EQ(counter->important, importantBefore + 1);
    EXPECT_TRUE(board->importantMessages().isEmpty()) << "a read one-shot message leaves the important list";

    const int relevantBeforeStop = counter->relevant;
    // Stopping empties both lists without telling the delegate, so a delegate that mirrors them
    // has to clear its own copy.
    board->stopObservingMessages();
    settle();
    EXPECT_TRUE(board->relevantMessages().isEmpty());
    EXPECT_TRUE(board->importantMessages().isEmpty());
    EXPECT_EQ(counter->relevant, relevantBeforeStop) << "stopping posts nothing";
    EXPECT_EQ(monitor->observationCount(), 0u);

    board->startObservingMessages();
    settle();
    EXPECT_EQ(boardIdentifiers(board->relevantMessages()), QStringList{QStringLiteral("a")}) << "the monitor's messages at once";
}

} // namespace
