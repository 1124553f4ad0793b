// The document's service errors: what is recorded and cleared, the order, the notices (always later,
// on the main thread, also from workers), the user's words and which errors the user can act on,
// and a list that never outlives a change while workers record errors.
#include "app/Support/AppTestEvents.h"

#include "Shell/Public/ORVDocumentStatus.h"

#include "BankServices/ContentService/ORVCBankServiceResponseParser.h"
#include "Foundation/Diagnostics/NSError_ORVFFoundation.h"
#include "ServiceAccount/Authentication/ORVCAuthenticationExchange.h"
#include "SyncServices/Service/ORVCSyncServiceError.h"
#include "platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace apptest;

namespace {

// Tests the table of service errors that a document keeps by status domain, with at most one error
// for each domain. The fixture gives the table its own notification centre and a clock that a test
// can move, and collects the notices as the event loop delivers them. A test therefore changes the
// table first and runs events before it counts notices. Other tests read the ordered list between
// changes, or while threads write, to catch a list kept too long. The fixture's destructor drains
// what is still pending.
orv::Error DocumentStatusTestsError(const QString& domain, qint64 code, const QString& description = QStringLiteral("Something failed"))
{
    return orv::Error::make(domain, code, description);
}

// A status on a private centre with a clock the test moves.
struct DocumentStatusTestsFixture {
    orv::NotificationCenter center;
    // A fixed starting time, so that the recorded dates can be compared exactly. Worker threads
    // read it through the clock, so it must not be changed while they run.
    orv::Date now = orv::Date::fromQDateTime(QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc()));
    // The clock reads the member at each call, so assigning to now changes the date of the next
    // recorded error. The centre and the time are declared first because the status uses both.
    std::shared_ptr<ORVDocumentStatus> status = ORVDocumentStatus::create(&center, [this] { return now; });
    struct Notice {
        // Empty when the notice names no domain, which is how clearing everything is told from
        // clearing one domain.
        std::optional<quint32> domain;
        bool onMainThread = false;
    };
    QList<Notice> notices;
    // Listens to this status alone. The handler appends to the list declared above it, so the list
    // has to exist before the observer does.
    orv::NotificationCenter::Token token =
        center.addObserver(ORVDocumentStatusDidChangeNotification, status.get(), [this](const orv::Notification& notification) {
            Notice notice;
            if (notification.userInfo().contains(ORVDocumentStatusDidChangeStatusDomainKey))
                notice.domain = notification.userInfo().value(ORVDocumentStatusDidChangeStatusDomainKey).toUInt();
            notice.onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            notices.append(notice);
        });
    // Every change posts one notice: they are all delivered before the centre goes.
    ~DocumentStatusTestsFixture()
    {
        // The status counts its own changes, so this also covers a test that stopped early at a
        // failed ASSERT. The observer is removed afterwards, because without it the list would
        // stop growing and the wait could not be met.
        processEventsUntil([this] { return quint64(notices.size()) >= status->changeCount(); });
        center.removeObserver(token);
    }
};

QList<quint32> DocumentStatusTestsDomains(const ORVDocumentStatusErrorList& errors)
{
    QList<quint32> domains;
    for (const auto& error : errors)
        domains.append(error->statusDomain());
    return domains;
}

} // namespace

TEST(DocumentStatusTests, ACancellationNeitherRecordsNorClears)
{
    DocumentStatusTestsFixture fixture;
    const orv::Error failure = DocumentStatusTestsError(ORVCSyncServiceErrorDomain, 5);
    fixture.status->setErrorForDomain(failure, ORVDocumentStatusDomain::cloudSync);
    // The two forms of a cancellation: the user's own, and the URL loading system's code -999.
    // Each is sent to a domain that holds an error and to an empty one, so both a wrong clearing
    // and a wrong recording would show.
    const orv::Error cancellations[] = {orvfUserCancelledErrorWithUserInfo(), DocumentStatusTestsError(orv::NSURLErrorDomain, -999)};
    for (const orv::Error& cancellation : cancellations) {
        fixture.status->setErrorForDomain(cancellation, ORVDocumentStatusDomain::cloudSync);
        fixture.status->setErrorForDomain(cancellation, ORVDocumentStatusDomain::directAccess);
    }
    ASSERT_TRUE(fixture.status->statusErrorForDomain(ORVDocumentStatusDomain::cloudSync));
    EXPECT_EQ(fixture.status->statusErrorForDomain(ORVDocumentStatusDomain::cloudSync)->error(), failure);
    EXPECT_FALSE(fixture.status->statusErrorForDomain(ORVDocumentStatusDomain::directAccess));
    ASSERT_TRUE(processEventsUntil([&] { return fixture.notices.size() >= 1; }));
    // The first wait ends as soon as one notice has come. This one lets any further posted events
    // arrive, without which a surplus notice could be missed.
    ASSERT_TRUE(apptest::waitForPostedEvents());
    EXPECT_EQ(fixture.notices.size(), 1) << "only the recorded error is announced";
}

TEST(DocumentStatusTests, ASecondErrorReplacesTheFirstAndItsDate)
{
    DocumentStatusTestsFixture fixture;
    fixture.status->setErrorForDomain(DocumentStatusTestsError(ORVCBankServiceErrorDomain, 4), ORVDocumentStatusDomain::directAccess);
    const orv::Date first = fixture.now;
    // Moves the clock from 9:00 to 10:00, so that a date kept from the first error would be
    // noticed.
    fixture.now = first.addingTimeInterval(3600);
    const orv::Error second = DocumentStatusTestsError(ORVCBankServiceErrorDomain, 14);
    fixture.status->setErrorForDomain(second, ORVDocumentStatusDomain::directAccess);
    const auto recorded = fixture.status->statusErrorForDomain(ORVDocumentStatusDomain::directAccess);
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->error(), second);
    EXPECT_EQ(recorded->errorDate(), fixture.now);
    EXPECT_NE(recorded->errorDate(), first);
    // One entry for domain 3 shows that the second error took the first one's place and was not
    // added beside it.
    EXPECT_EQ(DocumentStatusTestsDomains(fixture.status->orderedStatusErrors()), QList<quint32>({3}));
}

TEST(DocumentStatusTests, ErrorsAreOrderedByDomainWhateverTheirOrderOfRecording)
{
    DocumentStatusTestsFixture fixture;
    // Domain 4 is recorded before 1, and 3 later still, so the order of recording never equals the
    // expected order. The list is read between the changes on purpose, to reveal one that is kept
    // and not rebuilt.
    fixture.status->setErrorForDomain(DocumentStatusTestsError(ORVCSyncServiceErrorDomain, 4), ORVDocumentStatusDomain::cloudSync);
    fixture.status->setErrorForDomain(DocumentStatusTestsError(ORVCAuthenticationServiceErrorDomain, 1),
                                      ORVDocumentStatusDomain::serviceAccountSignIn);
    EXPECT_EQ(DocumentStatusTestsDomains(fixture.status->orderedStatusErrors()), QList<quint32>({1, 4}));
    fixture.status->setErrorForDomain(DocumentStatusTestsError(ORVCBankServiceErrorDomain, 4), ORVDocumentStatusDomain::directAccess);
    EXPECT_EQ(DocumentStatusTestsDomains(fixture.status->orderedStatusErrors()), QList<quint32>({1, 3, 4}))
        << "a list read before a change is not kept after it";
    // An empty optional clears the domain; there is no separate call for one domain.
    fixture.status->setErrorForDomain(std::nullopt, ORVDocumentStatusDomain::serviceAccountSignIn);
    EXPECT_EQ(DocumentStatusTestsDomains(fixture.status->orderedStatusErrors()), QList<quint32>({3, 4}));
    fixture.status->clearAllStatusErrors();
    EXPECT_TRUE(fixture.status->orderedStatusErrors().isEmpty());
}

TEST(DocumentStatusTests, NoticesComeLaterOnTheMainThreadAndClearingAnEmptyDomainPostsNothing)
{
    DocumentStatusTestsFixture fixture;
    // Nothing is recorded yet, so this changes nothing and must not add a fifth notice to the four
    // expected below.
    fixture.status->setErrorForDomain(std::nullopt, ORVDocumentStatusDomain::cloudSync);
    fixture.status->setErrorForDomain(DocumentStatusTestsError(ORVCSyncServiceErrorDomain, 8), ORVDocumentStatusDomain::cloudSync);
    EXPECT_TRUE(fixture.notices.isEmpty()) << "never delivered inside the call, also on the main thread";
    std::thread worker([&] {
        fixture.status->setErrorForDomain(DocumentStatusTestsError(ORVCBankServiceErrorDomain, 4), ORVDocumentStatusDomain::directAccess);
        fixture.status->setErrorForDomain(std::nullopt, ORVDocumentStatusDomain::cloudSync);
    });
    // Joining before clearAllStatusErrors() fixes the order of the changes: 4 recorded, 3
    // recorded, 4 cleared, then all cleared. Domain 3 still holds an error at that point, so the
    // last call has something to clear.
    worker.join();
    fixture.status->clearAllStatusErrors();
    ASSERT_TRUE(processEventsUntil([&] { return fixture.notices.size() >= 4; }));
    ASSERT_TRUE(apptest::waitForPostedEvents());
    ASSERT_EQ(fixture.notices.size(), 4);
    EXPECT_EQ(fixture.notices[0].domain, std::optional<quint32>(4));
    EXPECT_EQ(fixture.notices[1].domain, std::optional<quint32>(3));
    EXPECT_EQ(fixture.notices[2].domain, std::optional<quint32>(4));
    EXPECT_EQ(fixture.notices[3].domain, std::nullopt) << "clearing all carries no domain";
    for (const auto& notice : fixture.notices)
        EXPECT_TRUE(notice.onMainThread);
}

TEST(DocumentStatusTests, MessagesAndActionableErrorsByDomainAndCode)
{
    const QString signIn = QStringLiteral("Unable to sign in with Tallora ID, please verify your credentials");
    const QString newer = QStringLiteral("Direct Access requires a newer version of Tallora");
    const QString own = QStringLiteral("The server said no");
    struct Case {
        // The domain inside the error. The status domain is 1 for all the cases, so the results
        // follow from the error's own domain and code.
        QString domain;
        qint64 code;
        QString message;
        bool actionable;
    };
    // A code has meaning only together with its domain: 4 asks for a new sign-in from the sync and
    // bank services but not from "SomeOtherDomain", and 5 can be acted on for sync but not for the
    // bank. Errors 5, 8 and 10 of sync keep the server's words although the user can act on them.
    const Case cases[] = {
        {ORVCAuthenticationServiceErrorDomain, 1, signIn, true},
        {ORVCAuthenticationServiceErrorDomain, 77, signIn, true},
        {ORVCSyncServiceErrorDomain, 4, signIn, true},
        {ORVCSyncServiceErrorDomain, 5, own, true},
        {ORVCSyncServiceErrorDomain, 8, own, true},
        {ORVCSyncServiceErrorDomain, 10, own, true},
        {ORVCSyncServiceErrorDomain, 3, own, false},
        {ORVCSyncServiceErrorDomain, 101, own, false},
        {ORVCBankServiceErrorDomain, 4, signIn, true},
        {ORVCBankServiceErrorDomain, 14, newer, true},
        {ORVCBankServiceErrorDomain, 5, own, false},
        {orv::NSURLErrorDomain, -1009, own, false},
        {QStringLiteral("SomeOtherDomain"), 4, own, false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(item.domain).arg(item.code).toStdString());
        const ORVDocumentStatusError error(1, DocumentStatusTestsError(item.domain, item.code, own), orv::Date::now());
        EXPECT_EQ(error.statusMessage(), item.message);
        EXPECT_EQ(ORVDocumentStatusError::isUserActionableStatusError(error), item.actionable);
    }
}

TEST(DocumentStatusTests, ListsReadWhileWorkersRecordAreNeverStale)
{
    DocumentStatusTestsFixture fixture;
    constexpr int perWorker = 250;
    constexpr quint32 domains[] = {1, 3, 4};
    std::atomic<int> running = 4;
    std::vector<std::thread> workers;
    for (int index = 0; index < 4; ++index) {
        workers.emplace_back([&, index] {
            for (int step = 0; step < perWorker; ++step) {
                // The workers start at different domains and move on at each step, so they often
                // meet on the same one. Worker 1 at step 4 takes index 5 % 3 = 2, which is domain
                // 4, and clears it because 4 % 5 is 4.
                const quint32 domain = domains[(index + step) % 3];
                if (step % 5 == 4)
                    fixture.status->setErrorForDomain(std::nullopt, domain);
                else
                    fixture.status->setErrorForDomain(DocumentStatusTestsError(ORVCSyncServiceErrorDomain, step), domain);
            }
            --running;
        });
    }
    int reads = 0;
    // The second condition guarantees one read even if the workers finish before the loop begins.
    while (running > 0 || reads == 0) {
        const ORVDocumentStatusErrorList list = fixture.status->orderedStatusErrors();
        const QList<quint32> listed = DocumentStatusTestsDomains(list);
        QList<quint32> sorted = listed;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(listed, sorted);
        // A set drops duplicates, so equal sizes mean that no domain appears twice in the list.
        EXPECT_EQ(QSet<quint32>(listed.begin(), listed.end()).size(), listed.size());
        ++reads;
    }
    for (auto& worker : workers)
        worker.join();
    // After the last change the list is the current table, not one built before it.
    const ORVDocumentStatusErrorList final = fixture.status->orderedStatusErrors();
    QList<quint32> expected;
    for (const quint32 domain : domains)
        if (const auto error = fixture.status->statusErrorForDomain(domain)) {
            expected.append(domain);
            // The position in the list follows from how many domains have been found so far.
            // Comparing the entries themselves, and not just their domains, shows up an older
            // error left in the list.
            EXPECT_EQ(final[expected.size() - 1], error);
        }
    EXPECT_EQ(DocumentStatusTestsDomains(final), expected);
    EXPECT_GT(reads, 0);
    // The 1000 calls do not all count, since clearing an empty domain changes nothing. The number
    // of notices is therefore compared with the status's own count.
    EXPECT_TRUE(processEventsUntil([&] { return quint64(fixture.notices.size()) == fixture.status->changeCount(); }))
        << "one notice per change";
}
