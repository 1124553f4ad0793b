#include "Finance/Sync/ORVSSyncOperationParts.h"

#include "Accounting/SyncAdaptor/Adaptor/ORVCAccountingSyncDataSourceAdaptor.h"
#include "Accounting/SyncAdaptor/Adaptor/ORVCAccountingSyncHandlerMethods.h"
#include "Foundation/Network/ORVFURLSessionTask.h"
#include "SyncServices/Service/ORVCSyncServiceSession.h"

namespace {

// A task of the sync service session.
class ORVSSyncOperationPartsTask : public ORVSSyncOperationRequest {
public:
    explicit ORVSSyncOperationPartsTask(std::shared_ptr<ORVFURLSessionTask> task) : m_task(std::move(task)) {}
    void resume() override { m_task->resume(); }
    void cancel() override { m_task->cancel(); }

private:
    const std::shared_ptr<ORVFURLSessionTask> m_task;
};

} // namespace

ORVSSyncOperationRequest::~ORVSSyncOperationRequest() = default;
ORVSSyncOperationSession::~ORVSSyncOperationSession() = default;
ORVSSyncOperationDataSource::~ORVSSyncOperationDataSource() = default;
ORVSSyncOperationEngine::~ORVSSyncOperationEngine() = default;

QHash<QString, quint64> ORVSSyncOperationEngine::setAsideEntityCounts() const
{
    return {};
}

std::shared_ptr<ORVCSyncServiceSession> ORVSSyncOperationSession::serviceSession() const
{
    return nullptr;
}

std::shared_ptr<ORVCSyncEngineDataSource> ORVSSyncOperationDataSource::engineDataSource() const
{
    return nullptr;
}

// ---- Session ----

ORVSSyncOperationClientSession::ORVSSyncOperationClientSession(std::shared_ptr<ORVCSyncServiceSession> session)
    : m_session(std::move(session))
{
}

ORVSSyncOperationClientSession::~ORVSSyncOperationClientSession() = default;

std::shared_ptr<ORVSSyncOperationRequest> ORVSSyncOperationClientSession::retrieveDocumentForID(const QString& documentID,
                                                                                                DocumentCompletion completion)
{
    auto task = m_session->retrieveDocumentForID(documentID, std::move(completion));
    return task ? std::make_shared<ORVSSyncOperationPartsTask>(std::move(task)) : nullptr;
}

void ORVSSyncOperationClientSession::invalidateSessionCancelingTasks(bool cancel)
{
    m_session->invalidateSessionCancelingTasks(cancel);
}

// ---- Data source ----

ORVSSyncOperationAdaptorSource::ORVSSyncOperationAdaptorSource(std::shared_ptr<ORVCAccountingSyncDataSourceAdaptor> adaptor)
    : m_adaptor(std::move(adaptor))
{
}

ORVSSyncOperationAdaptorSource::~ORVSSyncOperationAdaptorSource() = default;

std::shared_ptr<ORVSSyncOperationAdaptorSource> ORVSSyncOperationAdaptorSource::make(const QStringList& entityTypes,
                                                                                     const std::shared_ptr<ORVCAccountingContext>& context,
                                                                                     const QString& cacheDirectory)
{
    return std::make_shared<ORVSSyncOperationAdaptorSource>(
        ORVCAccountingSyncDataSourceAdaptor::create(servedSyncEntityTypes(entityTypes), context, cacheDirectory));
}

QStringList ORVSSyncOperationAdaptorSource::servedSyncEntityTypes(const QStringList& entityTypes)
{
    namespace H = ORVCAccountingSyncHandler;
    const auto probe = ORVCAccountingSyncDataSourceAdaptor::create({}, nullptr, QString());
    const H::Table& table = probe->handlerTable();
    QStringList served;
    for (const QString& type : entityTypes)
        if (table.contains(H::updateName(type)) || table.contains(H::updateMappedName(type)))
            served.append(type);
    return served;
}

QStringList ORVSSyncOperationAdaptorSource::syncEntityTypes() const
{
    return m_adaptor->syncEntityTypes();
}

QStringList ORVSSyncOperationAdaptorSource::syncEntityTypesNeverDownloaded()
{
    return m_adaptor->syncEntityTypesNeverDownloaded();
}

QStringList ORVSSyncOperationAdaptorSource::syncEntityTypesNeedingReprocessing()
{
    return m_adaptor->syncEntityTypesNeedingReprocessing();
}

std::shared_ptr<ORVCSyncEngineDataSource> ORVSSyncOperationAdaptorSource::engineDataSource() const
{
    return m_adaptor;
}

// ---- Engine ----

ORVSSyncOperationSyncEngine::ORVSSyncOperationSyncEngine(std::shared_ptr<ORVCSyncEngine> engine) : m_engine(std::move(engine)) {}

ORVSSyncOperationSyncEngine::~ORVSSyncOperationSyncEngine() = default;

void ORVSSyncOperationSyncEngine::performSync(qint64 syncType, const QStringList& entityTypes, const std::optional<QByteArray>& syncToken,
                                              ORVSSyncOperationSession& session, const std::optional<orv::Date>& lastSyncDate,
                                              ORVSSyncOperationDataSource& dataSource, Completion completion)
{
    m_engine->performSync(syncType, entityTypes, syncToken, session.serviceSession(), lastSyncDate, dataSource.engineDataSource(),
                          std::move(completion));
}

void ORVSSyncOperationSyncEngine::reprocessEntities(const QStringList& entityTypes, const std::optional<QByteArray>& syncToken,
                                                    const std::optional<orv::Date>& lastSyncDate, ORVSSyncOperationDataSource& dataSource,
                                                    Completion completion)
{
    m_engine->reprocessEntities(entityTypes, syncToken, lastSyncDate, dataSource.engineDataSource(), std::move(completion));
}

void ORVSSyncOperationSyncEngine::cancelSync()
{
    m_engine->cancelSync();
}

QHash<QString, quint64> ORVSSyncOperationSyncEngine::setAsideEntityCounts() const
{
    return m_engine->setAsideEntityCounts();
}
