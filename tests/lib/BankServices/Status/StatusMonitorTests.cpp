/*
 * Runs the status monitor against a fake HTTP server and a hand-set clock, and checks when it
 * asks, when it downloads and what it remembers. A check first sends HEAD and goes on to GET
 * unless the modification date is the one already known. Tests change the served feed or the clock
 * between checks, then compare request counts, posted notifications and the stored check date.
 * Checks started by observers or network activity run on the monitor's shared queue, so that queue
 * is drained before counting. Read marks are kept by domain in a defaults file, which a second
 * monitor can open to play a restart.
 */
#include "BankServices/Status/ORVCStatusBoard.h"
#include "BankServices/Status/ORVCStatusMonitor.h"
#include "Foundation/Network/ORVFURLSession.h"
#include "platform/UserDefaults.h"
#include "support/FakeHttpServer.h"

#include <QMutex>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kMonitorDomain = QStringLiteral("com.example.monitor");
const QString kFeedPath = QStringLiteral("/status/feed.xml");

// Adds the feed and product elements around the entries, with a version the parser accepts.
QByteArray monitorFeed(const QByteArray& entries)
{
    return "<feed version=\"1.0\"><product>" + entries + "</product></feed>";
}

// Leaves out the triggers element entirely when none are given, so a plain entry really has none
// in its text.
QByteArray monitorEntry(const char* identifier, const QByteArray& triggers = {})
{
    return QByteArray("<entry id=\"") + identifier + "\" type=\"one-shot\"><title>t</title><content href=\"https://status.example.com/"
        + identifier + "\"/>" + (triggers.isEmpty() ? QByteArray() : "<triggers>" + triggers + "</triggers>") + "</entry>";
}

// What the fake status server answers; changed by the test between checks.
struct MonitorFeedState {
    // Guards the fields below, since the server may be answering a request while the test changes
    // them.
    QMutex mutex;
    int status = 200;
    QByteArray lastModified = "Wed, 21 Oct 2020 07:28:00 GMT";
    QByteArray body;
};

// The test thread drives this fixture while the server and the monitor's queue call back into it,
// hence the mutex in the state and the atomic clock and counter.
class StatusMonitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(server.start());
        defaults = std::make_unique<orv::UserDefaults>(defaultsPath());
        // One handler serves both methods, so HEAD and GET agree on status and date. It reads the
        // state at each request, so setFeed() takes effect without registering again.
        const auto serve = [this](const orvtest::FakeRequest&) {
            QMutexLocker locker(&state.mutex);
            auto response = orvtest::FakeResponse::withStatus(state.status, state.body);
            // An empty value omits the header altogether, which is how a test plays a server that
            // gives no modification date.
            if (!state.lastModified.isEmpty())
                response.header("Last-Modified", state.lastModified);
            return response;
        };
        server.answer("HEAD", kFeedPath, serve);
        server.answer("GET", kFeedPath, serve);
        monitor = makeMonitor(defaults.get());
        // m1 names m2 and m3 as equivalents and they carry no triggers of their own. Tests rely on
        // this grouping and on the order of the three.
        setFeed(monitorFeed(monitorEntry("m1", "<equivalent>m2</equivalent><equivalent>m3</equivalent>") + monitorEntry("m2")
                            + monitorEntry("m3")));
        // Restricted to this monitor as sender, so changes posted by another monitor made in a
        // test are not counted.
        changes = orv::NotificationCenter::defaultCenter().addObserver(
            ORVCStatusMonitorMessagesChangedNotification, monitor.get(), [this](const orv::Notification&) { ++posted; }, this);
    }

    void TearDown() override
    {
        // The handler captures the fixture, so it is removed before the queue is drained and the
        // members go away.
        orv::NotificationCenter::defaultCenter().removeObserver(changes);
        ORVCStatusMonitor::sharedDispatchQueue().sync([] {});
    }

    QString defaultsPath() const { return folder.filePath(QStringLiteral("monitor.defaults")); }

    // Takes the store as an argument so that a test can build a second monitor over a freshly
    // opened defaults file. Both then share the server and the clock.
    std::shared_ptr<ORVCStatusMonitor> makeMonitor(orv::UserDefaults* store)
    {
        auto made =
            std::make_shared<ORVCStatusMonitor>(kMonitorDomain, NSOperatingSystemVersion{1, 0, 0}, NSOperatingSystemVersion{10, 15, 0});
        made->setUserDefaults(store);
        made->setStatusFeedURL(server.url(kFeedPath));
        // The monitor asks this function for the time, so a test can jump ahead by 900 seconds
        // without waiting.
        made->setClock([this] { return orv::Date(clockSeconds.load()); });
        return made;
    }

    // Date and status fall back to their usual values unless given. A test that wants to keep an
    // error or a missing date must therefore pass it again.
    void setFeed(const QByteArray& body, const QByteArray& lastModified = "Wed, 21 Oct 2020 07:28:00 GMT", int status = 200)
    {
        QMutexLocker locker(&state.mutex);
        state.body = body;
        state.lastModified = lastModified;
        state.status = status;
    }

    // Counts from the start of the test and never resets, so the expected numbers add up over the
    // steps.
    int requestCount(const QByteArray& method) const
    {
        int count = 0;
        for (const orvtest::FakeRequest& request : server.requests())
            count += request.method == method ? 1 : 0;
        return count;
    }

    // A URL task started somewhere in the application.
    void networkActivity()
    {
        // The sender is the fixture and not a real session, so the monitor has to react to this
        // notification from any object.
        orv::NotificationCenter::defaultCenter().post(ORVFURLSessionDidResumeTaskNotification, this);
        ORVCStatusMonitor::sharedDispatchQueue().sync([] {});
    }

    QTemporaryDir folder;
    orvtest::FakeHttpServer server;
    MonitorFeedState state;
    std::unique_ptr<orv::UserDefaults> defaults;
    std::shared_ptr<ORVCStatusMonitor> monitor;
    std::atomic<double> clockSeconds{100000.0};
    std::atomic<int> posted{0};
    orv::NotificationCenter::Token changes;
};

TEST_F(StatusMonitorTest, FirstObservingBoardLoadsOnceAndASecondDoesNot)
{
    const orv::DispatchQueue queue = orv::DispatchQueue::serial(QStringLiteral("test.monitor-board"));
    auto first = monitor->makeNewStatusBoardUsingDispatchQueue(queue);
    auto second = monitor->makeNewStatusBoardUsingDispatchQueue(queue);
    first->startObservingMessages();
    // Waits for the first load to finish before the second board starts, so the test shows that a
    // later observer reuses the result and not merely that two loads were merged.
    ORVCStatusMonitor::sharedDispatchQueue().sync([] {});
    second->startObservingMessages();
    ORVCStatusMonitor::sharedDispatchQueue().sync([] {});
    // The boards update on their own queue, so it too must be drained before their lists are read.
    queue.sync([] {});
    EXPECT_EQ(requestCount("HEAD"), 1);
    EXPECT_EQ(requestCount("GET"), 1);
    EXPECT_EQ(monitor->allMessages().size(), 3);
    EXPECT_EQ(first->relevantMessages().size(), 1) << "m1 stands for its equivalents m2 and m3";
    EXPECT_EQ(second->relevantMessages().size(), 1);
    EXPECT_EQ(monitor->observationCount(), 2u);
    first->stopObservingMessages();
    second->stopObservingMessages();
    queue.sync([] {});
    EXPECT_EQ(monitor->observationCount(), 0u);
}

TEST_F(StatusMonitorTest, UnchangedFeedIsNotDownloadedAgainAndAChangedOneIsPosted)
{
    // This call does its work before returning, so the expectations can follow without draining a
    // queue.
    monitor->loadMessages();
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(monitor->lastMessageCheckDate(), orv::Date(100000.0));
    clockSeconds = 100500.0;
    monitor->loadMessages();
    EXPECT_EQ(requestCount("HEAD"), 2);
    // The second check costs one HEAD and no GET, yet the check date still moves to 100500: it
    // records the last successful check, not the last download.
    EXPECT_EQ(requestCount("GET"), 1) << "same modification date: no download";
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(monitor->lastMessageCheckDate(), orv::Date(100500.0));

    // Passing the current body back changes just the modification date, so the monitor downloads
    // the same three messages again.
    setFeed(state.body, "Thu, 22 Oct 2020 07:28:00 GMT");
    monitor->loadMessages();
    EXPECT_EQ(requestCount("GET"), 2);
    EXPECT_EQ(posted, 2) << "a changed feed is posted even with the same messages";
    EXPECT_FALSE(monitor->currentlyCheckingForNewMassages());
}

TEST_F(StatusMonitorTest, MissingFeedEmptiesTheListOnce)
{
    monitor->loadMessages();
    ASSERT_EQ(monitor->allMessages().size(), 3);
    // A 404 counts as a valid answer that there is no feed. It clears the messages and the
    // modification date and also moves the check date to 100010, unlike the server error tested
    // further down.
    setFeed({}, {}, 404);
    clockSeconds = 100010.0;
    monitor->loadMessages();
    EXPECT_TRUE(monitor->allMessages().isEmpty());
    EXPECT_FALSE(monitor->messagesModifiedDate().has_value());
    EXPECT_EQ(monitor->lastMessageCheckDate(), orv::Date(100010.0));
    EXPECT_EQ(posted, 2);
    // The list is empty already, so there is no change to announce and the count stays at 2.
    monitor->loadMessages();
    EXPECT_EQ(posted, 2) << "a second 404 posts nothing";
}

TEST_F(StatusMonitorTest, FeedWithoutModificationDateStillLoads)
{
    setFeed(state.body, {});
    monitor->loadMessages();
    EXPECT_EQ(monitor->allMessages().size(), 3);
    EXPECT_FALSE(monitor->messagesModifiedDate().has_value());
    // With no date to compare, the monitor cannot tell that the feed is unchanged, so it has to
    // fetch it again.
    monitor->loadMessages();
    EXPECT_EQ(requestCount("GET"), 2) << "without a date every check downloads";
}

TEST_F(StatusMonitorTest, NetworkActivityChecksAtMostEvery900Seconds)
{
    // Going from no observers to one starts a check by itself, which sets the check date to 100000
    // for the limits below.
    monitor->incrementMessageObservers();
    ORVCStatusMonitor::sharedDispatchQueue().sync([] {});
    ASSERT_EQ(requestCount("HEAD"), 1);

    // 899 seconds after the check is too early and exactly 900 is enough. The second check then
    // moves the date to 100900.
    clockSeconds = 100000.0 + 899.0;
    networkActivity();
    EXPECT_EQ(requestCount("HEAD"), 1);
    clockSeconds = 100000.0 + 900.0;
    networkActivity();
    EXPECT_EQ(requestCount("HEAD"), 2);

    // A failed check keeps the old date, so the next activity retries at once.
    setFeed(state.body, state.lastModified, 500);
    // The clock stands at 102000, which is 1100 seconds after 100900, so a check is due. It fails
    // and the date stays, so the next activity at the same clock time is due as well.
    clockSeconds = 100000.0 + 2000.0;
    networkActivity();
    EXPECT_EQ(requestCount("HEAD"), 3);
    EXPECT_EQ(monitor->lastMessageCheckDate(), orv::Date(100900.0));
    networkActivity();
    EXPECT_EQ(requestCount("HEAD"), 4);

    monitor->decrementMessageObservers();
    // 109000 is 8100 seconds after the last good check, so the interval cannot be what holds the
    // request back; the lack of observers is.
    clockSeconds = 100000.0 + 9000.0;
    networkActivity();
    EXPECT_EQ(requestCount("HEAD"), 4) << "without observers network activity causes nothing";
    // Even a direct request for a check does nothing while nobody observes.
    monitor->checkForMessages();
    ORVCStatusMonitor::sharedDispatchQueue().sync([] {});
    EXPECT_EQ(requestCount("HEAD"), 4);
}

TEST_F(StatusMonitorTest, ReadingAMessageReadsItsEquivalentsAndSurvivesARestart)
{
    monitor->loadMessages();
    const ORVCStatusMessageList messages = monitor->allMessages();
    ASSERT_EQ(messages.size(), 3);
    // Only m1 is passed in, and the marks for m2 and m3 come from its list of equivalents.
    monitor->markMessagesAsRead({messages.first()});
    EXPECT_EQ(monitor->readMessageIDsForDomain(kMonitorDomain),
              (QSet<QString>{QStringLiteral("m1"), QStringLiteral("m2"), QStringLiteral("m3")}));

    // A new modification date makes the monitor download and parse again. The read state has to be
    // restored from the stored ids, or the reloaded messages would show as unread.
    setFeed(state.body, "Fri, 23 Oct 2020 07:28:00 GMT");
    monitor->loadMessages();
    for (const ORVCStatusMessageRef& message : monitor->allMessages())
        EXPECT_TRUE(message->hasBeenRead()) << message->identifier().toStdString();

    // Opens the same file through a second defaults object, so the three ids must have been
    // written out and not just held in memory by the first.
    orv::UserDefaults restarted(defaultsPath());
    auto later = makeMonitor(&restarted);
    EXPECT_EQ(later->readMessageIDsForDomain(kMonitorDomain).size(), 3);

    // Index 1 is m2 by feed order. Starting from a different member than before shows that the
    // group works from either side.
    monitor->markMessagesAsUnread({monitor->allMessages().at(1)});
    EXPECT_TRUE(monitor->readMessageIDsForDomain(kMonitorDomain).isEmpty()) << "unreading m2 unreads its equivalents too";
    EXPECT_FALSE(monitor->allMessages().at(1)->hasBeenRead());
}

TEST_F(StatusMonitorTest, MarkingMessagesOfTwoDomainsInAlternation)
{
    const auto make = [](const char* domain, const char* identifier) {
        auto message = std::make_shared<ORVCStatusMessage>();
        message->setDomain(QString::fromUtf8(domain));
        message->setIdentifier(QString::fromUtf8(identifier));
        return message;
    };
    // The domains alternate, so ids must be added to what a domain already has. Storing a fresh
    // set whenever the domain changes would lose "1" and "2".
    monitor->markMessagesAsRead({make("a", "1"), make("b", "2"), make("a", "3"), make("b", "4")});
    EXPECT_EQ(monitor->readMessageIDsForDomain(QStringLiteral("a")), (QSet<QString>{QStringLiteral("1"), QStringLiteral("3")}));
    EXPECT_EQ(monitor->readMessageIDsForDomain(QStringLiteral("b")), (QSet<QString>{QStringLiteral("2"), QStringLiteral("4")}));
}

TEST_F(StatusMonitorTest, MissingFeedFileCountsAsGone)
{
    // A file URL has no HTTP status, so an absent file takes the place of a 404: the check counts
    // as done and its date is stored.
    monitor->setStatusFeedURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("absent.xml"))));
    monitor->loadMessages();
    EXPECT_EQ(monitor->lastMessageCheckDate(), orv::Date(100000.0));
    EXPECT_EQ(posted, 0) << "nothing was loaded, so nothing is emptied";
}

} // namespace
