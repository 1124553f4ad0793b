#pragma once
// Runs one cloud sync of a document the way the service layer's sync operation does, and nothing
// more: a private-queue child context of the document's context, a new cache folder with the
// document's "HostedSyncCache" copied in, the first download of the types never downloaded (type
// 1000), the reprocessing of the types that need it, the full sync with the recorded token, date
// and type, the versions and token recorded, the commits, and the "HostedSyncCache" copied back
// by the engine. For the accounting library's own tests, which cannot link the service
// operations; the two-document tests of the service layer run through the sync operation itself.
//
// Also compares two documents as records: every record of every type, fetched through each
// document's own adaptor, with ids as the service knows them.
//
// Header-only: the support library itself needs no accounting library.

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/SyncAdaptor/Adaptor/ORVCAccountingSyncDataSourceAdaptor.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncExtension.h"
#include "Foundation/FileManager/NSFileManager_ORVFNSFileManager_Utils.h"
#include "SyncServices/Engine/ORVCSyncEngine.h"
#include "SyncServices/Engine/ORVCSyncEngineState.h"
#include "SyncServices/Records/ORVCSyncValue.h"
#include "SyncServices/Service/ORVCSyncServiceSession.h"

#include <QDir>
#include <QUuid>

#include <future>

namespace orvtest {

class SyncTestDriver {
public:
    // The document's context (the parent of each run's context), the service document, the
    // session, and a folder under which each run makes its cache folder.
    SyncTestDriver(std::shared_ptr<ORVCAccountingContext> documentContext, const QString& documentType, const QString& documentID,
                   std::shared_ptr<ORVCSyncServiceSession> session, const QString& cacheRoot)
        : m_documentContext(std::move(documentContext)), m_documentType(documentType), m_documentID(documentID),
          m_session(std::move(session)), m_cacheRoot(cacheRoot)
    {
    }

    // The types of a sync, in the order of the sync operation.
    static QStringList allSyncEntityTypes()
    {
        return {QStringLiteral("Currency"),
                QStringLiteral("ExchangeRate"),
                QStringLiteral("TransactionTypeV2"),
                QStringLiteral("Tag"),
                QStringLiteral("Group"),
                QStringLiteral("Account"),
                QStringLiteral("AccountConnectionInfo"),
                QStringLiteral("Statement"),
                QStringLiteral("Security"),
                QStringLiteral("Transaction"),
                QStringLiteral("TransactionTemplate"),
                QStringLiteral("RecurringTransaction"),
                QStringLiteral("TransactionTemplateImportMatchExclusionList"),
                QStringLiteral("ReportV2"),
                QStringLiteral("Budget"),
                QStringLiteral("BudgetItem"),
                QStringLiteral("BudgetCashFlowCategory"),
                QStringLiteral("BudgetCashFlowTransaction"),
                QStringLiteral("LoanInfo")};
    }
    // Those the adaptor has a handler for, in that order. A type without one would fail the run,
    // and recording a version for it would mark it downloaded before it ever was.
    static QStringList syncEntityTypes()
    {
        namespace H = ORVCAccountingSyncHandler;
        const auto probe = ORVCAccountingSyncDataSourceAdaptor::create({}, nullptr, QString());
        const H::Table& table = probe->handlerTable();
        QStringList served;
        for (const QString& type : allSyncEntityTypes())
            if (table.contains(H::updateName(type)) || table.contains(H::updateMappedName(type)))
                served.append(type);
        return served;
    }

    // Counts the runs' engine calls, for tests of the driver.
    QStringList steps;
    // Set to make the full sync a given type (0 otherwise, as recorded on the document).
    std::optional<qint64> forcedSyncType;
    // Makes the run's adaptor (a test may hand in a subclass); the plain adaptor by default.
    std::function<ORVCAccountingSyncDataSourceAdaptorRef(const QStringList& types, const std::shared_ptr<ORVCAccountingContext>& run,
                                                         const QString& cache)>
        adaptorFactory;
    // Set up each run's engine before it starts (a test may shorten the pause before its retry).
    std::function<void(ORVCSyncEngine&)> engineSetup;

    orv::Error sync()
    {
        steps.clear();
        orv::Error error;
        auto run = m_documentContext->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, &error);
        if (!run)
            return error;
        const QString cache = QDir(m_cacheRoot).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces));
        if (!QDir().mkpath(cache))
            return orv::Error(QStringLiteral("SyncTestDriver"), 1);
        const orv::Error result = syncIn(run, cache);
        QDir(cache).removeRecursively();
        return result;
    }

    // Every record of every served type, keyed "type/id" (ids as the service knows them).
    static QHash<QString, ORVCSyncEntityRef> records(const std::shared_ptr<ORVCAccountingContext>& documentContext)
    {
        const QStringList types = syncEntityTypes();
        QTemporaryDir cache;
        const auto adaptor = ORVCAccountingSyncDataSourceAdaptor::create(types, documentContext, cache.path());
        ORVCSyncEngine engine(QStringLiteral("compare"), QStringLiteral("compare"), cache.path());
        QHash<QString, ORVCSyncEntityRef> all;
        for (const QString& type : types) {
            const QStringList ids = adaptor->fetchSyncEntityIDsAddedAfterDate(engine, type, std::nullopt, nullptr).value_or(QStringList());
            const auto found =
                adaptor->fetchSyncEntitiesWithIDs(engine, ids, type, nullptr).value_or(ORVCSyncEngineDataSource::EntityMap());
            for (auto it = found.constBegin(); it != found.constEnd(); ++it)
                all.insert(type + QLatin1Char('/') + it.key(), it.value());
        }
        return all;
    }
    // The differences between two documents' records, one line each (empty: equal).
    static QStringList differences(const std::shared_ptr<ORVCAccountingContext>& a, const std::shared_ptr<ORVCAccountingContext>& b)
    {
        const auto left = records(a);
        const auto right = records(b);
        QStringList lines;
        for (auto it = left.constBegin(); it != left.constEnd(); ++it) {
            const auto other = right.value(it.key());
            if (!other)
                lines.append(QStringLiteral("only in the first: ") + it.key());
            else if (!orvcIsEqualForSyncMerge(ORVCSyncValue::fromObject(it.value()), ORVCSyncValue::fromObject(other)))
                lines.append(QStringLiteral("differs: ") + it.key() + QStringLiteral(" in ") + differingFields(*it.value(), *other));
        }
        for (auto it = right.constBegin(); it != right.constEnd(); ++it)
            if (!left.contains(it.key()))
                lines.append(QStringLiteral("only in the second: ") + it.key());
        lines.sort();
        return lines;
    }

    // The same as one text, for test messages.
    static std::string differenceText(const std::shared_ptr<ORVCAccountingContext>& a, const std::shared_ptr<ORVCAccountingContext>& b)
    {
        return differences(a, b).join(QLatin1Char('\n')).toStdString();
    }

private:
    using RunResult = std::tuple<std::optional<orv::Date>, std::optional<QByteArray>, orv::Error>;

    static QString differingFields(const ORVCSyncObject& a, const ORVCSyncObject& b)
    {
        QStringList names = a.usedPropertyNames();
        for (const QString& name : b.usedPropertyNames())
            if (!names.contains(name))
                names.append(name);
        QStringList differing;
        for (const QString& name : std::as_const(names)) {
            const QVariant left = a.data().value(name);
            const QVariant right = b.data().value(name);
            if (!orvcIsEqualForSyncMerge(left, right))
                differing.append(name + QStringLiteral(" (") + orvtestSyncText(left) + QStringLiteral(" | ") + orvtestSyncText(right)
                                 + QLatin1Char(')'));
        }
        return differing.join(QStringLiteral(", "));
    }
    static QString orvtestSyncText(const QVariant& value)
    {
        if (const auto object = ORVCSyncValue::object(value))
            return object->description().left(400);
        return value.toString().left(200);
    }

    static ORVCSyncEngine::Completion completionInto(std::promise<RunResult>& done)
    {
        return [&done](const std::optional<orv::Date>& date, const std::optional<QByteArray>& token, const orv::Error& error) {
            done.set_value({date, token, error});
        };
    }

    // The run's commits reach the store: the run's context, then every ancestor.
    static bool commitUp(const std::shared_ptr<ORVCAccountingContext>& run, orv::Error* error)
    {
        bool ok = false;
        run->performBlockAndWait([&] { ok = run->commitChanges(error); });
        for (auto parent = ok ? run->parentAccountingContext() : nullptr; parent && ok; parent = parent->parentAccountingContext())
            parent->performBlockAndWait([&] { ok = parent->commitChanges(error); });
        return ok;
    }

    orv::Error syncIn(const std::shared_ptr<ORVCAccountingContext>& run, const QString& cache)
    {
        orv::Error error;
        // The document's copy of the engine's state; a missing one is a first run.
        const bool copied = m_documentContext->dataStore()->accessDirectoryAtPath(
            kORVCSyncDataSourceCacheDirectoryPath, false, nullptr, [&](bool, const QUrl& directory) {
                if (!orvfReplaceContentsOfDirectoryAtURL(QUrl::fromLocalFile(cache), directory, 0, &error))
                    steps.append(QStringLiteral("copy failed"));
            });
        if (copied && !error.isNull())
            return error;

        std::optional<orv::Date> lastSyncDate;
        std::optional<QByteArray> token;
        qint64 syncType = 0;
        bool recordsVersions = false;
        run->performBlockAndWait([&] {
            const auto extension = orvcSyncContextExtension(*run);
            const auto document = extension ? extension->syncedDocument() : nullptr;
            if (!document)
                return;
            lastSyncDate = document->lastSyncDate();
            token = document->syncToken();
            syncType = document->syncType();
            const auto recorded = document->lastSyncedEntityTypes();
            recordsVersions = recorded && !recorded->isEmpty();
        });
        if (forcedSyncType)
            syncType = *forcedSyncType;

        const QStringList types = syncEntityTypes();
        const auto engine = std::make_shared<ORVCSyncEngine>(m_documentType, m_documentID, cache);
        if (engineSetup)
            engineSetup(*engine);
        const auto adaptor =
            adaptorFactory ? adaptorFactory(types, run, cache) : ORVCAccountingSyncDataSourceAdaptor::create(types, run, cache);
        const QStringList neverDownloaded = adaptor->syncEntityTypesNeverDownloaded();
        const QStringList needingReprocessing = adaptor->syncEntityTypesNeedingReprocessing();

        const auto recordVersions = [&](const QStringList& passTypes) {
            run->performBlockAndWait([&] {
                if (const auto document = adaptor->syncDocument())
                    document->setLastSyncedVersionForEntityTypes(ORVCAccountingSyncDataSourceAdaptor::currentSyncVersion(), passTypes);
            });
        };

        if (lastSyncDate && syncType != 1 && syncType != 2 && !neverDownloaded.isEmpty()) {
            steps.append(QStringLiteral("first download ") + neverDownloaded.join(QLatin1Char(',')));
            std::promise<RunResult> done;
            engine->performSync(ORVCSyncEngineSyncTypeFirstDownload, neverDownloaded, std::nullopt, m_session, lastSyncDate, adaptor,
                                completionInto(done));
            if (error = std::get<2>(done.get_future().get()); !error.isNull())
                return error;
            if (recordsVersions)
                recordVersions(neverDownloaded);
            if (!commitUp(run, &error))
                return error;
        }
        if (!needingReprocessing.isEmpty()) {
            steps.append(QStringLiteral("reprocess ") + needingReprocessing.join(QLatin1Char(',')));
            std::promise<RunResult> done;
            engine->reprocessEntities(needingReprocessing, token, lastSyncDate, adaptor, completionInto(done));
            if (error = std::get<2>(done.get_future().get()); !error.isNull())
                return error;
            if (recordsVersions)
                recordVersions(needingReprocessing);
            if (!commitUp(run, &error))
                return error;
        }

        steps.append(QStringLiteral("sync %1").arg(syncType));
        std::promise<RunResult> done;
        engine->performSync(syncType, types, token, m_session, lastSyncDate, adaptor, completionInto(done));
        const auto [date, newToken, runError] = done.get_future().get();
        if (!runError.isNull())
            return runError;
        run->performBlockAndWait([&] {
            const auto document = adaptor->syncDocument();
            if (!document)
                return;
            document->setLastSyncDate(date);
            document->setSyncToken(newToken);
            document->setSyncType(0);
            document->setLastSyncedVersionForEntityTypes(ORVCAccountingSyncDataSourceAdaptor::currentSyncVersion(), types);
        });
        if (!commitUp(run, &error))
            return error;
        return orv::Error();
    }

    std::shared_ptr<ORVCAccountingContext> m_documentContext;
    QString m_documentType;
    QString m_documentID;
    std::shared_ptr<ORVCSyncServiceSession> m_session;
    QString m_cacheRoot;
};

} // namespace orvtest
