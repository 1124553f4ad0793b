#pragma once
// What the document sync benchmarks share: the fake sync service over loopback TLS (one per
// run, its request log kept without bodies), devices holding a document open with every
// extension the sync adaptor serves, one sync run of a device through the service layer's sync
// operation (its real engine, session and adaptor), and the process's peak memory per phase.
//
// The service runs in a child process of the benchmark program (the same program, started again
// with kSyncBenchServiceVariable set): a server's copy of every record lives on the server, and in
// the benchmark's own process it would make most of the client's measured peak. The child serves
// until its standard input closes, which happens when the benchmark ends, however it ends.
//
// A device opens a working copy of a benchmark document (the package itself is never written),
// or a new empty document with the default transaction types, as a new document starts.

#include "AccountingBenchDocument.h"
#include "BenchRequire.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingDataStore_ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Reports/Model/ORVCAccountingReportExtension.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncExtension.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncedDocument.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateExtension.h"
#include "Finance/Sync/ORVSSyncOperation.h"
#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"
#include "SyncServices/Service/ORVCSyncCipher.h"
#include "SyncServices/Service/ORVCSyncServiceDocument.h"
#include "SyncServices/Service/ORVCSyncServiceSession.h"
#include "support/FakeSyncService.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QTemporaryDir>

#include <malloc.h>
#include <sys/prctl.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>

#include <future>
#include <memory>
#include <optional>

namespace orvbench {

inline const QString& syncBenchUser()
{
    static const QString user = QStringLiteral("bench-user");
    return user;
}

inline const QString& syncBenchPassword()
{
    static const QString password = QStringLiteral("bench-secret");
    return password;
}

// Set (to anything) in the environment of the child process that serves as the fake service.
inline constexpr const char* kSyncBenchServiceVariable = "TALLORA_BENCH_SYNC_SERVICE";
// What the child writes after its port and its authority's certificate.
inline constexpr const char* kSyncBenchServiceReady = "service ready";

// In the service's child process: serves the benchmark's user until standard input closes and
// answers the exit code; in any other process answers nothing at once. A benchmark's main calls
// it right after making its application object.
inline std::optional<int> runSyncBenchServiceIfChild()
{
    if (qEnvironmentVariableIsEmpty(kSyncBenchServiceVariable))
        return std::nullopt;
    // Ends with the benchmark even when its pipe is somehow kept open elsewhere.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    orvtest::FakeSyncService service;
    if (!service.start()) {
        std::fprintf(stderr, "the fake sync service cannot listen\n");
        return 1;
    }
    service.server().setLogsRequestBodies(false);
    service.addUser(syncBenchUser());
    std::printf("%u\n%s%s\n", unsigned(service.server().port()), orvtest::FakeHttpServer::testAuthorityCertificate().toPem().constData(),
                kSyncBenchServiceReady);
    std::fflush(stdout);
    char ignored[256];
    while (std::fread(ignored, 1, sizeof ignored, stdin) > 0) {}
    return 0;
}

// The fake service in its child process, a session of the benchmark's user, and the key record
// of the documents.
struct SyncBenchService {
    // Never deleted: the child ends when this process does (its standard input closes), and a
    // process object destroyed after the application object would wait for it in vain.
    QProcess* process = new QProcess;
    QUrl baseURL;
    std::shared_ptr<ORVCSyncServiceSession> session;
    QByteArray keyData;
    QTemporaryDir caches;

    SyncBenchService()
    {
        ORVCSyncAccountingRecords::registerSyncEntityClasses();
        requireSuccess(caches.isValid(), "cache folder");
        ORVSSyncOperation::setTemporaryCacheRoot(caches.path());
        startChild();
        session = std::make_shared<ORVCSyncServiceSession>(baseURL);
        session->setUserID(syncBenchUser());
        keyData = ORVCSyncCipher(ORVCSyncCipherTypeAES128, syncBenchPassword()).rawData();
    }
    ~SyncBenchService() { session->invalidateSessionCancelingTasks(true); }

    // Starts the child, reads its port and the authority it serves under, and trusts that
    // authority as a client trusts any other.
    void startChild()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kSyncBenchServiceVariable), QStringLiteral("1"));
        // A profiler preloaded into the benchmark measures the benchmark, not the service.
        environment.remove(QStringLiteral("LD_PRELOAD"));
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QCoreApplication::applicationFilePath(), {});
        requireSuccess(process->waitForStarted(), "the fake sync service's process");
        QByteArray answer;
        while (!answer.contains(kSyncBenchServiceReady)) {
            requireSuccess(process->waitForReadyRead(60000), "the fake sync service's port");
            answer += process->readAllStandardOutput();
        }
        const qsizetype endOfPort = answer.indexOf('\n');
        const quint16 port = answer.left(endOfPort).trimmed().toUShort();
        const QList<QSslCertificate> authority = QSslCertificate::fromData(answer.mid(endOfPort + 1), QSsl::Pem);
        requireSuccess(port != 0 && authority.size() == 1, "the fake sync service's answer");
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.addCaCertificate(authority.first());
        QSslConfiguration::setDefaultConfiguration(configuration);
        baseURL = QUrl(QStringLiteral("https://127.0.0.1:%1/sync/").arg(port));
    }

    // A new, empty document at the service.
    QString newDocument()
    {
        ORVCSyncServiceDocumentInfo info;
        info.setName(QStringLiteral("Bench"));
        info.setKeyData(keyData);
        std::promise<QString> made;
        auto task = session->submitDocumentOfType(ORVCSyncServiceCoffraDocumentType, info,
                                                  [&made](const ORVCSyncServiceDocumentRef& document, const orv::Error&) {
                                                      made.set_value(document ? document->documentID() : QString());
                                                  });
        requireSuccess(bool(task), "document request");
        task->resume();
        QString id = made.get_future().get();
        requireSuccess(!id.isEmpty(), "new service document");
        return id;
    }
};

inline SyncBenchService& syncBenchService()
{
    static SyncBenchService service;
    return service;
}

// The document's answers to the sync operation: the user's service token and the password.
class SyncBenchDelegate : public ORVSSyncOperationDelegate {
public:
    void syncOperationDidFailAuthentication(ORVSSyncOperation&, TokenHandler handler) override { handler(syncBenchUser()); }
    void syncOperationPasswordForDocument(ORVSSyncOperation&, const QString&, quint64 failedAttempts, PasswordHandler handler) override
    {
        handler(failedAttempts == 0 ? syncBenchPassword() : QString());
    }
};

inline QList<ORVCAccountingDataStoreExtensionRef> syncBenchExtensions()
{
    return {std::make_shared<ORVCAccountingSecuritiesExtension>(), std::make_shared<ORVCAccountingExchangeRateExtension>(),
            std::make_shared<ORVCAccountingLoanExtension>(),       std::make_shared<ORVCAccountingTemplateExtension>(),
            std::make_shared<ORVCAccountingBudgetExtension>(),     std::make_shared<ORVCAccountingReportExtension>(),
            std::make_shared<ORVCAccountingGroupExtension>(),      std::make_shared<ORVCAccountingSyncExtension>()};
}

// One device's document, open with the sync extension and those whose records it serves.
class SyncBenchDevice {
public:
    // A working copy of the package, or (an empty URL) a new empty document.
    explicit SyncBenchDevice(const QUrl& package = {})
    {
        requireSuccess(folder.isValid(), "device folder");
        store = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
        for (const auto& extension : syncBenchExtensions())
            store->addDataStoreExtension(extension);
        orv::Error error;
        const bool empty = package.isEmpty();
        const QUrl document = empty ? QUrl::fromLocalFile(folder.filePath(QStringLiteral("Empty.tallora"))) : package;
        const QUrl working = empty ? QUrl() : QUrl::fromLocalFile(folder.filePath(QStringLiteral("work")));
        requireSuccess(store->configureWithURL(document, working, {}, &error), "configure", error);
        if (store->configuration() != 1)
            requireSuccess(store->unlockWithPasscode(std::nullopt, &error), "unlock", error);
        coordinator = orv::PersistentStoreCoordinator::create(store->managedObjectModel());
        requireSuccess(store->openPersistentStore(coordinator, &error), "open", error);
        auto managedObjectContext = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
        managedObjectContext->setPersistentStoreCoordinator(coordinator);
        context = makeNewAccountingContextForManagedObjectContext(store, managedObjectContext, &error);
        requireSuccess(bool(context), "context", error);
        if (empty)
            context->performBlockAndWait([&] {
                requireSuccess(ORVCAccountingTransactionType::addDefaultTransactionTypesToManagedObjectContext(managedObjectContext),
                               "types");
                requireSuccess(context->commitChanges(&error), "commit types", error);
            });
    }
    ~SyncBenchDevice()
    {
        context.reset();
        store->discardConfiguration();
    }
    SyncBenchDevice(const SyncBenchDevice&) = delete;
    SyncBenchDevice& operator=(const SyncBenchDevice&) = delete;

    // Binds the document to the service document; its next sync is of the type (2: a new server
    // document from this one, 1: a download into this one, 0: a normal sync).
    void bind(const QString& serviceDocument, qint64 syncType)
    {
        documentID = serviceDocument;
        context->performBlockAndWait([&] {
            const auto extension = orvcSyncContextExtension(*context);
            requireSuccess(bool(extension), "sync extension");
            const auto document = extension->syncedDocumentWithID(documentID, true);
            requireSuccess(bool(document), "binding");
            document->setSyncType(syncType);
            orv::Error error;
            requireSuccess(context->commitChanges(&error), "commit binding", error);
        });
    }

    // One run of the sync operation, as the document's input queue runs it (on this thread).
    bool sync(orv::Error* error = nullptr)
    {
        const auto operation = std::make_shared<ORVSSyncOperation>(documentID, syncBenchService().baseURL);
        operation->setParentContext(context);
        operation->setDelegate(delegate);
        operation->start();
        return operation->operationSucceeded(error);
    }

    // The core database the store works on (the working copy's, or the new document's).
    QString database() const
    {
        const QUrl working = store->workingDocumentURL();
        return ORVCAccountingDataStore::databaseURLForPackageAtURL(working.isEmpty() ? store->documentURL() : working).toLocalFile();
    }

    QTemporaryDir folder;
    std::shared_ptr<ORVCAccountingDataStore> store;
    std::shared_ptr<orv::PersistentStoreCoordinator> coordinator;
    std::shared_ptr<ORVCAccountingContext> context;
    std::shared_ptr<SyncBenchDelegate> delegate = std::make_shared<SyncBenchDelegate>();
    QString documentID;
};

// The process's peak resident memory since the last reset, in MiB (Linux keeps it per process;
// writing 5 to clear_refs starts it again from the current size).
inline void resetPeakMemory()
{
    // What the set-up freed goes back to the system first: the allocator keeps freed pages
    // resident, and a peak measured from there would count the set-up's garbage as the phase's.
    malloc_trim(0);
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

// A field of /proc/self/status given in kB ("VmHWM:", "VmRSS:"), in MiB.
inline double statusMemoryMiB(const QByteArray& field)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

inline double peakMemoryMiB()
{
    return statusMemoryMiB("VmHWM:");
}

// The process's resident memory now, in MiB (right after resetPeakMemory: where the phase starts).
inline double residentMemoryMiB()
{
    return statusMemoryMiB("VmRSS:");
}

// Processor seconds the process has used so far, all its threads (user and system). The fake
// service runs in a child process and is not counted. On a shared machine a phase's processor
// time moves far less with the load than its wall time.
inline double processorSeconds()
{
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return 0;
    const auto seconds = [](const timeval& value) { return double(value.tv_sec) + double(value.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace orvbench
