// Feeds arbitrary bytes to the sync service client as the body of the service's answers: every
// operation of the session decodes them through its own completion (documents, a document,
// entities with their token, a token, the service information, a bare status), once as a
// success and once with an error status the bytes choose, as a JSON answer would arrive. The
// same bytes are then read as an entity-list file (a change catalogue or an entity batch) and as
// a downloaded error answer. Every object handed out is read through its typed accessors.

#include "SyncServices/Service/ORVCSyncServiceSession.h"

#include <QCoreApplication>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

namespace {

struct SyncServiceFuzzState {
    std::shared_ptr<ORVCSyncServiceSession> session;
    QTemporaryDir folder;
    QString listPath;
    QString downloadPath;
};

SyncServiceFuzzState* syncServiceFuzzState = nullptr;

void syncServiceFuzzReadDocument(const ORVCSyncServiceDocumentRef& document)
{
    if (!document)
        return;
    (void)document->documentID();
    (void)document->documentType();
    (void)document->creationDate();
    (void)document->modificationDate();
    (void)document->name();
    (void)document->keyData();
    (void)document->JSONDataValue();
}

void syncServiceFuzzReadEntity(const ORVCSyncServiceEntityRef& entity)
{
    if (!entity)
        abort();
    (void)entity->entityID();
    (void)entity->entityType();
    (void)entity->entityData();
    const qint64 state = entity->currentState();
    if (state < ORVCSyncServiceEntityStateUnknown || state > ORVCSyncServiceEntityStateRemoved)
        abort();
    (void)entity->JSONDataValue();
}

// Ends a task made by one of the session's operations with the answer, and waits for its
// completion, which releases `done`.
void syncServiceFuzzAnswer(const ORVCSyncServiceSession::Task& task, const QVariant& result, int status, QSemaphore& done)
{
    if (!task)
        abort();
    orv::URLResponse response;
    response.url = task->request().url;
    response.statusCode = status;
    response.headerFields = {{"Content-Type", "application/json; charset=utf-8"}};
    task->endWithResult(result, response, orv::Error());
    done.acquire();
}

void syncServiceFuzzRun(const QByteArray& body, int status)
{
    ORVCSyncServiceSession& session = *syncServiceFuzzState->session;
    const QString documentID = QStringLiteral("doc-1");
    const QVariant result(body);
    QSemaphore done;

    syncServiceFuzzAnswer(session.retrieveServiceInfo([&](const std::optional<QVariantMap>&, const orv::Error&) { done.release(); }),
                          result, status, done);
    syncServiceFuzzAnswer(
        session.retrieveDocumentsForTypes({ORVCSyncServiceCoffraDocumentType},
                                          [&](const std::optional<QList<ORVCSyncServiceDocumentRef>>& documents, const orv::Error&) {
                                              if (documents)
                                                  for (const auto& document : *documents)
                                                      syncServiceFuzzReadDocument(document);
                                              done.release();
                                          }),
        result, status, done);
    syncServiceFuzzAnswer(session.retrieveDocumentForID(documentID,
                                                        [&](const ORVCSyncServiceDocumentRef& document, const orv::Error&) {
                                                            syncServiceFuzzReadDocument(document);
                                                            done.release();
                                                        }),
                          result, status, done);
    syncServiceFuzzAnswer(session.updateEntitiesForDocumentID(documentID, QByteArray("token"), {}, {}, {},
                                                              [&](const std::optional<QList<ORVCSyncServiceEntityRef>>& entities,
                                                                  const std::optional<QByteArray>&, const orv::Error&) {
                                                                  if (entities)
                                                                      for (const auto& entity : *entities)
                                                                          syncServiceFuzzReadEntity(entity);
                                                                  done.release();
                                                              }),
                          result, status, done);
    syncServiceFuzzAnswer(
        session.purgeEntitiesForDocumentID(documentID, [&](const std::optional<QByteArray>&, const orv::Error&) { done.release(); }),
        result, status, done);
    syncServiceFuzzAnswer(session.removeDocumentForID(documentID, [&](const orv::Error&) { done.release(); }), result, status, done);

    // A change catalogue downloaded to a file: an error answer is read from the file for the
    // service's status, and the file removed.
    QFile download(syncServiceFuzzState->downloadPath);
    if (!download.open(QIODevice::WriteOnly | QIODevice::Truncate) || download.write(body) != body.size())
        abort();
    download.close();
    const QUrl destination = QUrl::fromLocalFile(syncServiceFuzzState->downloadPath);
    syncServiceFuzzAnswer(session.retrieveEntityStatusForTypes({QStringLiteral("Account")}, documentID, std::nullopt, destination,
                                                               [&](const std::optional<QUrl>&, const orv::Error&) { done.release(); }),
                          QVariant(destination), status, done);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    static QCoreApplication application(*argc, *argv);
    syncServiceFuzzState = new SyncServiceFuzzState;
    if (!syncServiceFuzzState->folder.isValid())
        abort();
    syncServiceFuzzState->session = std::make_shared<ORVCSyncServiceSession>(QUrl(QStringLiteral("https://sync.invalid/api/")));
    syncServiceFuzzState->listPath = syncServiceFuzzState->folder.filePath(QStringLiteral("entities.json"));
    syncServiceFuzzState->downloadPath = syncServiceFuzzState->folder.filePath(QStringLiteral("download.json"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(bytes), qsizetype(size));

    static const int errorStatuses[] = {400, 401, 403, 404, 409, 500, 503};
    syncServiceFuzzRun(body, 200);
    syncServiceFuzzRun(body, errorStatuses[qHash(body, 0) % std::size(errorStatuses)]);

    QFile list(syncServiceFuzzState->listPath);
    if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate) || list.write(body) != body.size())
        abort();
    list.close();
    std::optional<QByteArray> token;
    orv::Error error;
    const bool read = ORVCSyncServiceSession::enumerateEntitiesAtURL(
        QUrl::fromLocalFile(syncServiceFuzzState->listPath), &token, &error,
        [](const ORVCSyncServiceEntityRef& entity, bool&) { syncServiceFuzzReadEntity(entity); });
    if (!read && error.isNull())
        abort();
    return 0;
}
