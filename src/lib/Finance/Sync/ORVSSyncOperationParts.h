#pragma once
// The three parts a cloud sync run is built from, as the sync operation drives them: the sync
// engine's passes, the service session (the engine's transport, and the request for the service's
// record of the document) and the data source (the document's adaptor and the lists of entity
// types it keeps). The program's parts wrap the sync engine, the sync service session and the
// accounting adaptor; tests hand the operation stand-ins that record what they are asked.

#include "Finance/ORVFinanceExport.h"
#include "SyncServices/Engine/ORVCSyncEngine.h"
#include "SyncServices/Service/ORVCSyncServiceDocument.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingSyncDataSourceAdaptor;
class ORVCSyncServiceSession;
class ORVFURLSessionTask;

// A request the run starts and may cancel.
class ORV_FINANCE_TESTS_EXPORT ORVSSyncOperationRequest {
public:
    virtual ~ORVSSyncOperationRequest();
    virtual void resume() = 0;
    virtual void cancel() = 0;
};

class ORV_FINANCE_TESTS_EXPORT ORVSSyncOperationSession {
public:
    using DocumentCompletion = std::function<void(const ORVCSyncServiceDocumentRef& document, const orv::Error& error)>;

    virtual ~ORVSSyncOperationSession();
    // The request of the service's record of the document, not yet started; its completion runs
    // once, from any thread. Null when no request can be made.
    virtual std::shared_ptr<ORVSSyncOperationRequest> retrieveDocumentForID(const QString& documentID, DocumentCompletion completion) = 0;
    // Ends the session, cancelling its requests when `cancel`; it lets its delegate go.
    virtual void invalidateSessionCancelingTasks(bool cancel) = 0;
    // The client session the engine talks through (null for a stand-in).
    virtual std::shared_ptr<ORVCSyncServiceSession> serviceSession() const;
};

class ORV_FINANCE_TESTS_EXPORT ORVSSyncOperationDataSource {
public:
    virtual ~ORVSSyncOperationDataSource();
    // The types the main pass syncs, in order.
    virtual QStringList syncEntityTypes() const = 0;
    virtual QStringList syncEntityTypesNeverDownloaded() = 0;
    virtual QStringList syncEntityTypesNeedingReprocessing() = 0;
    // What the engine calls (null for a stand-in).
    virtual std::shared_ptr<ORVCSyncEngineDataSource> engineDataSource() const;
};

class ORV_FINANCE_TESTS_EXPORT ORVSSyncOperationEngine {
public:
    using Completion = ORVCSyncEngine::Completion;

    virtual ~ORVSSyncOperationEngine();
    // One pass; the completion runs exactly once, from any thread: success is a token.
    virtual void performSync(qint64 syncType, const QStringList& entityTypes, const std::optional<QByteArray>& syncToken,
                             ORVSSyncOperationSession& session, const std::optional<orv::Date>& lastSyncDate,
                             ORVSSyncOperationDataSource& dataSource, Completion completion) = 0;
    virtual void reprocessEntities(const QStringList& entityTypes, const std::optional<QByteArray>& syncToken,
                                   const std::optional<orv::Date>& lastSyncDate, ORVSSyncOperationDataSource& dataSource,
                                   Completion completion) = 0;
    // From any thread: the pass under way ends soon, through its completion.
    virtual void cancelSync() = 0;
    // The service's records the last finished pass could not read and left out, by entity type;
    // read once its completion has run. A stand-in that reads no records leaves nothing out.
    virtual QHash<QString, quint64> setAsideEntityCounts() const;
};

// ---- The program's parts ----

// The sync service session.
class ORVSSyncOperationClientSession : public ORVSSyncOperationSession {
public:
    explicit ORVSSyncOperationClientSession(std::shared_ptr<ORVCSyncServiceSession> session);
    ~ORVSSyncOperationClientSession() override;
    std::shared_ptr<ORVSSyncOperationRequest> retrieveDocumentForID(const QString& documentID, DocumentCompletion completion) override;
    void invalidateSessionCancelingTasks(bool cancel) override;
    std::shared_ptr<ORVCSyncServiceSession> serviceSession() const override { return m_session; }

private:
    const std::shared_ptr<ORVCSyncServiceSession> m_session;
};

// The document's adaptor. Made over the types it has record handlers for, in the order given: a
// pass over a type without one would fail the run, and recording a version for it would mark
// it downloaded before it ever was.
class ORV_FINANCE_TESTS_EXPORT ORVSSyncOperationAdaptorSource : public ORVSSyncOperationDataSource {
public:
    explicit ORVSSyncOperationAdaptorSource(std::shared_ptr<ORVCAccountingSyncDataSourceAdaptor> adaptor);
    ~ORVSSyncOperationAdaptorSource() override;
    // The adaptor over the served ones of `entityTypes`, for the context and the cache folder.
    static std::shared_ptr<ORVSSyncOperationAdaptorSource>
    make(const QStringList& entityTypes, const std::shared_ptr<ORVCAccountingContext>& context, const QString& cacheDirectory);
    // The ones of `entityTypes` the adaptor has record handlers for, in order.
    static QStringList servedSyncEntityTypes(const QStringList& entityTypes);

    QStringList syncEntityTypes() const override;
    QStringList syncEntityTypesNeverDownloaded() override;
    QStringList syncEntityTypesNeedingReprocessing() override;
    std::shared_ptr<ORVCSyncEngineDataSource> engineDataSource() const override;
    const std::shared_ptr<ORVCAccountingSyncDataSourceAdaptor>& adaptor() const { return m_adaptor; }

private:
    const std::shared_ptr<ORVCAccountingSyncDataSourceAdaptor> m_adaptor;
};

// The sync engine; its passes take the client session and the adaptor.
class ORVSSyncOperationSyncEngine : public ORVSSyncOperationEngine {
public:
    explicit ORVSSyncOperationSyncEngine(std::shared_ptr<ORVCSyncEngine> engine);
    ~ORVSSyncOperationSyncEngine() override;
    void performSync(qint64 syncType, const QStringList& entityTypes, const std::optional<QByteArray>& syncToken,
                     ORVSSyncOperationSession& session, const std::optional<orv::Date>& lastSyncDate,
                     ORVSSyncOperationDataSource& dataSource, Completion completion) override;
    void reprocessEntities(const QStringList& entityTypes, const std::optional<QByteArray>& syncToken,
                           const std::optional<orv::Date>& lastSyncDate, ORVSSyncOperationDataSource& dataSource,
                           Completion completion) override;
    void cancelSync() override;
    QHash<QString, quint64> setAsideEntityCounts() const override;
    const std::shared_ptr<ORVCSyncEngine>& engine() const { return m_engine; }

private:
    const std::shared_ptr<ORVCSyncEngine> m_engine;
};
