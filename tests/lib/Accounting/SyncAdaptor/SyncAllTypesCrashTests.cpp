// Crashes in the middle of a sync of every type: the sync runs in a child process (this test
// program again, running only the child entry below) that is killed (SIGKILL) at a named hook
// (after a batch commit, after a state write, while applying records, or when the service has
// applied a push and not yet answered) or at a point drawn from a fixed seed. The package is then
// reopened and synced until nothing moves: both documents equal, nothing lost or doubled, and
// nothing (statements, templates) deleted by the recovery.

#include "lib/Accounting/SyncAdaptor/SyncAllTypesSupport.h"
#include "support/ChildProcessEntry.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QSslConfiguration>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <unistd.h>

namespace {

using CrashDevice = alltypestest::Device;

const char* const crashChildVariable = "TALLORA_SYNC_CRASH_CHILD";
const char* const crashChildEntryName = "sync-crash-child";

// An adaptor that kills its own process at the n-th call of one kind: "commit" (after a batch
// commit), "state" (after the engine's state is written into the package), "update" (before
// records are applied) or "any" (before any of those and the record fetches and stores).
class CrashKillingAdaptor : public ORVCAccountingSyncDataSourceAdaptor {
public:
    static std::shared_ptr<CrashKillingAdaptor> make(const QStringList& types, const std::shared_ptr<ORVCAccountingContext>& run,
                                                     const QString& cache, const QString& kind, int count)
    {
        auto made = std::shared_ptr<CrashKillingAdaptor>(new CrashKillingAdaptor(types, run, cache));
        made->m_kind = kind;
        made->m_count = count;
        return made;
    }
    bool commitSyncChanges(ORVCSyncEngine& engine, orv::Error* error) override
    {
        reach(QStringLiteral("any"));
        const bool done = ORVCAccountingSyncDataSourceAdaptor::commitSyncChanges(engine, error);
        reach(QStringLiteral("commit"));
        return done;
    }
    bool commitSyncCacheDirectory(ORVCSyncEngine& engine, orv::Error* error) override
    {
        reach(QStringLiteral("any"));
        const bool done = ORVCAccountingSyncDataSourceAdaptor::commitSyncCacheDirectory(engine, error);
        reach(QStringLiteral("state"));
        return done;
    }
    bool updateModelWithSyncEntities(ORVCSyncEngine& engine, const Entities& entities, const QString& type, bool create,
                                     const orv::Date& effectiveSyncDate, QStringList* updatedEntityIDs, QStringList* postProcessEntityIDs,
                                     orv::Error* error) override
    {
        reach(QStringLiteral("any"));
        reach(QStringLiteral("update"));
        return ORVCAccountingSyncDataSourceAdaptor::updateModelWithSyncEntities(engine, entities, type, create, effectiveSyncDate,
                                                                                updatedEntityIDs, postProcessEntityIDs, error);
    }
    std::optional<EntityMap> fetchSyncEntitiesWithIDs(ORVCSyncEngine& engine, const QStringList& entityIDs, const QString& type,
                                                      orv::Error* error) override
    {
        reach(QStringLiteral("any"));
        return ORVCAccountingSyncDataSourceAdaptor::fetchSyncEntitiesWithIDs(engine, entityIDs, type, error);
    }
    bool storeData(ORVCSyncEngine& engine, const RecordMap& records, const QString& type, orv::Error* error) override
    {
        reach(QStringLiteral("any"));
        return ORVCAccountingSyncDataSourceAdaptor::storeData(engine, records, type, error);
    }

private:
    using ORVCAccountingSyncDataSourceAdaptor::ORVCAccountingSyncDataSourceAdaptor;
    void reach(const QString& kind)
    {
        if (kind == m_kind && --m_count == 0)
            ::kill(::getpid(), SIGKILL);
    }
    QString m_kind;
    int m_count = 0;
};

// How many of each kind of object the document holds: what a recovery that doubled or lost
// something would change.
QString crashCounts(CrashDevice& device)
{
    QStringList parts;
    device.book.perform([&] {
        parts = alltypestest::objectCounts(device.book,
                                           {"TransactionTemplate", "LineItemTemplate", "ScheduledTemplateSelector",
                                            "ImportSourceTemplateSelector", "RecurringTransaction", "Budget", "BudgetItem",
                                            "CashFlowCategory", "CashFlowTransaction", "CashFlowLineItem", "LoanAccountInfo",
                                            "ImportBankServiceAccountInfo", "Statement", "Transaction", "LineItem", "Tag"});
    });
    return parts.join(QLatin1Char(' '));
}

// The edits the killed run pushes: one per handler's side, and a new template and budget item.
void crashEdits(CrashDevice& device)
{
    device.book.perform([&] {
        auto& context = *device.book.context;
        const auto templates = templateContextExtension(context);
        ASSERT_TRUE(templates->transactionTemplateForId(QStringLiteral("TT-RENT"))->setNote(QStringLiteral("after the crash")));
        const auto made = templates->insertNewTransactionTemplateWithTitle(QStringLiteral("Gym"), transactionTypeForBaseType(context, 2),
                                                                           device.book.usd, QStringLiteral("TT-GYM"));
        ASSERT_TRUE(made);
        const auto budgets = budgetContextExtension(context);
        const auto budget = budgets->budgetWithId(QStringLiteral("B-HOME"));
        const auto item = budget->insertNewBudgetItemForAccount(budgets->budgetItemForId(QStringLiteral("BI-FOOD"))->accountID(),
                                                                device.book.day("2026-06-01"), QStringLiteral("BI-JUNE"));
        ASSERT_TRUE(item);
        item->setAmountAndInterval(alltypestest::decimal("250"), ORVCAccountingBudgetIntervalMonth);
        const auto loan = loanContextExtension(context)->loanAccountInfoForUniqueID(QStringLiteral("L-CAR"));
        ASSERT_TRUE(loan->setInterestRate(alltypestest::decimal("4.75")));
        ASSERT_TRUE(importContextExtension(context)
                        ->importBankServiceInfoForID(QStringLiteral("C-CHECKING"))
                        ->setCurrentBalance(alltypestest::decimal("77")));
        ASSERT_TRUE(context.commitChanges());
    });
}

struct CrashPoint {
    const char* kind;
    int count;
};

std::string crashPointName(const testing::TestParamInfo<CrashPoint>& info)
{
    return std::string(info.param.kind) + std::to_string(info.param.count);
}

// The named hooks, and points drawn with a fixed seed among the first calls of a run.
std::vector<CrashPoint> crashPoints()
{
    std::vector<CrashPoint> points = {{"commit", 1}, {"commit", 2}, {"state", 1}, {"update", 1}, {"update", 2}, {"push", 1}};
    QRandomGenerator random(20261219);
    for (int i = 0; i < 3; ++i)
        points.push_back({"any", 1 + int(random.bounded(40))});
    return points;
}

class SyncAllTypesCrashes : public ::testing::TestWithParam<CrashPoint> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(service.start());
        documentID = service.newDocument();
        ASSERT_FALSE(documentID.isEmpty());
    }
    static void syncUntilDone(CrashDevice& device)
    {
        for (int run = 0; run < 4; ++run)
            if (device.sync().isNull())
                return;
        FAIL() << "the sync never completed";
    }
    // Runs the sync of the package in a child process killed at the point; whether it died so.
    bool killedChildSync(const QString& packagePath, const CrashPoint& point)
    {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(crashChildVariable), QStringLiteral("1"));
        environment.insert(QStringLiteral("TALLORA_SYNC_CRASH_URL"), service.fake.baseURL().toString());
        environment.insert(QStringLiteral("TALLORA_SYNC_CRASH_DOCUMENT"), documentID);
        environment.insert(QStringLiteral("TALLORA_SYNC_CRASH_PACKAGE"), packagePath);
        environment.insert(QStringLiteral("TALLORA_SYNC_CRASH_AUTHORITY"),
                           QString::fromLatin1(orvtest::FakeHttpServer::testAuthorityCertificate().toPem()));
        environment.insert(QStringLiteral("TALLORA_SYNC_CRASH_KIND"), QString::fromUtf8(point.kind));
        environment.insert(QStringLiteral("TALLORA_SYNC_CRASH_COUNT"), QString::number(point.count));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The server's thread counts the pushes and kills the child; what it reads is shared with
        // it, so that a push answered after this run has ended finds it still there.
        struct PushKill {
            std::atomic<int> pushes{0};
            std::atomic<qint64> child{0};
        };
        const auto pushKill = std::make_shared<PushKill>();
        if (std::string_view(point.kind) == "push") {
            service.fake.setPushObserver([pushKill, point] {
                if (++pushKill->pushes == point.count && pushKill->child.load() > 0)
                    ::kill(pid_t(pushKill->child.load()), SIGKILL);
            });
        }
        environment.insert(QString::fromLatin1(orvtest::kChildProcessEntryVariable), QString::fromLatin1(crashChildEntryName));
        child.setProcessEnvironment(environment);
        child.start(QStringLiteral("/proc/self/exe"), {});
        if (child.waitForStarted())
            pushKill->child = child.processId();
        const bool finished = child.waitForFinished(120000);
        service.fake.setPushObserver(nullptr);
        EXPECT_TRUE(finished);
        return finished && child.exitStatus() == QProcess::CrashExit;
    }

    alltypestest::Service service;
    QString documentID;
};

TEST_P(SyncAllTypesCrashes, AKilledSyncRecoversWithEveryEditOnceAndNothingDeleted)
{
    const CrashPoint point = GetParam();
    QTemporaryDir packages;
    const QString packagePath = packages.filePath(QStringLiteral("A.tallora"));
    auto a = std::make_unique<CrashDevice>(documentID, service.session, packagePath);
    CrashDevice b(documentID, service.session);
    alltypestest::fillFixture(a->book);
    a->setSyncType(2);
    syncUntilDone(*a);
    b.setSyncType(1);
    syncUntilDone(b);
    const QString before = crashCounts(b);
    // The other device's edits, which the killed run pulls.
    b.book.perform([&] {
        ASSERT_TRUE(budgetContextExtension(*b.book.context)->budgetWithId(QStringLiteral("B-HOME"))->setName(QStringLiteral("Home")));
        const auto recurring = templateContextExtension(*b.book.context)->recurringTransactionForId(QStringLiteral("R-RENT"));
        ASSERT_TRUE(recurring->setRemindDaysInAdvance(6));
        recurring->markAsModified();
        ASSERT_TRUE(b.book.context->commitChanges());
    });
    syncUntilDone(b);
    crashEdits(*a);
    const QString edited = crashCounts(*a);
    a.reset(); // the package is closed while the child works on it

    EXPECT_TRUE(killedChildSync(packagePath, point)) << "the child died at " << point.kind << " " << point.count;

    a = std::make_unique<CrashDevice>(documentID, service.session, packagePath);
    syncUntilDone(*a);
    syncUntilDone(b);
    syncUntilDone(*a);
    syncUntilDone(b);
    EXPECT_EQ(orvtest::SyncTestDriver::differenceText(a->book.context, b.book.context), std::string());
    EXPECT_EQ(crashCounts(*a), edited) << "nothing lost or doubled on the crashed side (before: " << before.toStdString() << ")";
    EXPECT_EQ(crashCounts(b), edited) << "and every edit arrived once";
    a->book.perform([&] {
        EXPECT_EQ(budgetContextExtension(*a->book.context)->budgetWithId(QStringLiteral("B-HOME"))->name(), "Home");
        EXPECT_EQ(templateContextExtension(*a->book.context)->recurringTransactionForId(QStringLiteral("R-RENT"))->remindDaysInAdvance(),
                  6);
    });
    b.book.perform([&] {
        const auto templates = templateContextExtension(*b.book.context);
        EXPECT_EQ(templates->transactionTemplateForId(QStringLiteral("TT-RENT"))->note(), "after the crash");
        EXPECT_TRUE(templates->transactionTemplateForId(QStringLiteral("TT-GYM")));
        EXPECT_TRUE(statementForID(*b.book.context, QStringLiteral("S-MARCH")));
        EXPECT_EQ(loanContextExtension(*b.book.context)->loanAccountInfoForUniqueID(QStringLiteral("L-CAR"))->interestRate(),
                  alltypestest::decimal("4.75"));
    });
    const auto token = a->token();
    syncUntilDone(b);
    syncUntilDone(*a);
    EXPECT_EQ(a->token(), token) << "afterwards nothing moves";
}

INSTANTIATE_TEST_SUITE_P(KillPoints, SyncAllTypesCrashes, ::testing::ValuesIn(crashPoints()), crashPointName);

// The child's side: syncs the package named by the environment with the killing adaptor. The
// test above starts this program again to run it in a process of its own; it exits 0 when the
// run ended before the kill point, 1 when the run failed.
int runSyncCrashChild()
{
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QString::fromLatin1(crashChildVariable)))
        return 2;
    // The parent's server speaks with the parent's test authority.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificate(QSslCertificate(environment.value(QStringLiteral("TALLORA_SYNC_CRASH_AUTHORITY")).toLatin1()));
    QSslConfiguration::setDefaultConfiguration(configuration);
    ORVCSyncAccountingRecords::registerSyncEntityClasses();
    auto session = std::make_shared<ORVCSyncServiceSession>(QUrl(environment.value(QStringLiteral("TALLORA_SYNC_CRASH_URL"))));
    session->setUserID(alltypestest::User);
    const QString kind = environment.value(QStringLiteral("TALLORA_SYNC_CRASH_KIND"));
    const int count = environment.value(QStringLiteral("TALLORA_SYNC_CRASH_COUNT")).toInt();
    bool failed = false;
    {
        CrashDevice device(environment.value(QStringLiteral("TALLORA_SYNC_CRASH_DOCUMENT")), session,
                           environment.value(QStringLiteral("TALLORA_SYNC_CRASH_PACKAGE")));
        device.driver.adaptorFactory = [&](const QStringList& types, const std::shared_ptr<ORVCAccountingContext>& run,
                                           const QString& cache) { return CrashKillingAdaptor::make(types, run, cache, kind, count); };
        const orv::Error error = device.sync();
        failed = !error.isNull();
        if (failed)
            std::fprintf(stderr, "The child's sync failed: %s\n", qPrintable(error.debugDescription()));
    }
    session->invalidateSessionCancelingTasks(true);
    // Reached only when the run ended before the kill point.
    return failed ? 1 : 0;
}

[[maybe_unused]] const bool syncCrashChildRegistered = orvtest::registerChildProcessEntry(crashChildEntryName, runSyncCrashChild);

} // namespace
