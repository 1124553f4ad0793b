#pragma once
// The client of the cloud sync service, a REST service speaking JSON over HTTPS. For each user
// the service keeps server documents (name, dates, wrapped key) and, per document, entity
// records with a change catalogue and an opaque sync token.
//
// The session builds every request (path, sorted query, the "ORV-Client" and
// "ORV-Authorization" headers, JSON body), decodes every answer into objects or errors, and asks
// its delegate for a fresh service token when the service refuses one. Requests go only to
// https URLs; a document identifier travels as one percent-encoded path segment.
//
// Operations return a task that is not started: the caller resumes it (or cancels it). The
// completion runs once, on the session's delegate queue. Without a task (an invalidated
// session, an insecure base URL, an unsafe document identifier) the error out-parameter says
// why and nothing is sent.
//
// Logging of failed exchanges is on only when the user default
// "ORVCSyncSessionLoggingFilePath" names a file; the log never holds headers or bodies.

#include "Foundation/Network/ORVFURLSession.h"
#include "SyncServices/ORVSyncServicesExport.h"
#include "SyncServices/Service/ORVCSyncServiceDocument.h"
#include "SyncServices/Service/ORVCSyncServiceEntity.h"
#include "SyncServices/Service/ORVCSyncServiceError.h"

#include <QAtomicInteger>
#include <QStringList>

#include <functional>
#include <optional>

class ORVCSyncServiceSession;

// The user default naming the log file of failed exchanges (a leading "~" is the home folder).
inline const QString ORVCSyncSessionLoggingFilePathDefault = QStringLiteral("ORVCSyncSessionLoggingFilePath");

// Largest entity-list file (change catalogue or entity batch) the session reads: such files are
// read whole.
inline constexpr qint64 ORVCSyncServiceEntityListSizeLimit = qint64(256) * 1024 * 1024;

class ORV_SYNC_SERVICES_EXPORT ORVCSyncServiceSessionDelegate : public ORVFURLSessionDelegate {
public:
    // Takes the new service token, or a null string to give up.
    using TokenReply = std::function<void(const QString& token)>;

    // The service refused a task's token; `failures` counts the task's refusals so far (1 at the
    // first). Call `reply` exactly once, now or later, from any thread. The default gives up.
    virtual void syncSessionDidFailAuthentication(ORVCSyncServiceSession& session, quint64 failures, TokenReply reply);

    // Not used: the sync session asks syncSessionDidFailAuthentication instead.
    void session(ORVFURLSession& session, quint64 didFail, AuthenticationReply authentication) override;
};

class ORV_SYNC_SERVICES_EXPORT ORVCSyncServiceSession : public ORVFURLSession {
public:
    using Task = std::shared_ptr<ORVFURLSessionTask>;
    using ObjectCompletion = std::function<void(const std::optional<QVariantMap>& object, const orv::Error& error)>;
    using DocumentsCompletion =
        std::function<void(const std::optional<QList<ORVCSyncServiceDocumentRef>>& documents, const orv::Error& error)>;
    using DocumentCompletion = std::function<void(const ORVCSyncServiceDocumentRef& document, const orv::Error& error)>;
    using ErrorCompletion = std::function<void(const orv::Error& error)>;
    using FileCompletion = std::function<void(const std::optional<QUrl>& file, const orv::Error& error)>;
    using EntitiesCompletion = std::function<void(const std::optional<QList<ORVCSyncServiceEntityRef>>& entities,
                                                  const std::optional<QByteArray>& token, const orv::Error& error)>;
    using TokenCompletion = std::function<void(const std::optional<QByteArray>& token, const orv::Error& error)>;
    // Called for each entity of a list file; setting `stop` ends the enumeration.
    using EntityVisitor = std::function<void(const ORVCSyncServiceEntityRef& entity, bool& stop)>;

    explicit ORVCSyncServiceSession(QUrl url, std::shared_ptr<ORVCSyncServiceSessionDelegate> delegate = nullptr,
                                    std::shared_ptr<orv::OperationQueue> delegateQueue = nullptr);

    QUrl url() const;
    void setUrl(const QUrl& url);
    // The service token sent as "ORV-Authorization"; null in a new session.
    QString userID() const;
    void setUserID(const QString& userID);
    // Refusals of one task answered by asking the delegate; negative: no limit.
    qint64 maxFailures() const { return m_maxFailures.loadRelaxed(); }
    void setMaxFailures(qint64 maxFailures) { m_maxFailures.storeRelaxed(maxFailures); }

    // The "ORV-Client" value, as every service client sends it (ORVC_serviceClientIdentity).
    static QByteArray clientID();

    // A GET request for the path below the base URL with the query written in sorted key order
    // (one pair per element of a list value). Nothing for a base URL that is not https.
    std::optional<orv::URLRequest> requestWithPath(const QString& path, const QVariantMap& parameters, orv::Error* error = nullptr) const;

    // Decodes a finished task's answer: the JSON object, the file of a successful download, or
    // nothing, with or without an error.
    static QVariant objectForTaskResponse(const ORVFURLSessionTask& task, orv::Error* error);

    // Reads an entity-list file ({"entities": [...], "syncToken": "..."}). True when it was read
    // as JSON (also when its top level is no object); the token when the file holds one.
    static bool enumerateEntitiesAtURL(const QUrl& file, std::optional<QByteArray>* token, orv::Error* error, const EntityVisitor& visitor);

    Task retrieveServiceInfo(ObjectCompletion completion, orv::Error* error = nullptr);
    Task retrieveDocumentsForTypes(const QStringList& types, DocumentsCompletion completion, orv::Error* error = nullptr);
    Task retrieveDocumentForID(const QString& documentID, DocumentCompletion completion, orv::Error* error = nullptr);
    Task submitDocumentOfType(const QString& type, const ORVCSyncServiceDocumentInfo& info, DocumentCompletion completion,
                              orv::Error* error = nullptr);
    Task updateDocumentForID(const QString& documentID, const ORVCSyncServiceDocumentInfo& info, DocumentCompletion completion,
                             orv::Error* error = nullptr);
    Task removeDocumentForID(const QString& documentID, ErrorCompletion completion, orv::Error* error = nullptr);
    // The change catalogue, saved to `destination`; HTTP 409 (the server was reset) gives error 10.
    Task retrieveEntityStatusForTypes(const QStringList& types, const QString& documentID, const std::optional<QByteArray>& token,
                                      const QUrl& destination, FileCompletion completion, orv::Error* error = nullptr);
    Task retrieveEntitiesForDocumentID(const QString& documentID, const QStringList& excludeProperties, const QUrl& destination,
                                       FileCompletion completion, orv::Error* error = nullptr);
    Task retrieveEntities(const QList<ORVCSyncServiceEntityRef>& entities, const QString& documentID, const QStringList& excludeProperties,
                          const std::optional<QByteArray>& token, const QUrl& destination, FileCompletion completion,
                          orv::Error* error = nullptr);
    Task updateEntitiesForDocumentID(const QString& documentID, const std::optional<QByteArray>& token,
                                     const QList<ORVCSyncServiceEntityInfoRef>& added, const QList<ORVCSyncServiceEntityInfoRef>& updated,
                                     const QList<ORVCSyncServiceEntityInfoRef>& removed, EntitiesCompletion completion,
                                     orv::Error* error = nullptr);
    Task purgeEntitiesForDocumentID(const QString& documentID, TokenCompletion completion, orv::Error* error = nullptr);

    // The authentication retry: asks the delegate (within maxFailures) for a new token and sends
    // the task again with it.
    void task(const std::shared_ptr<ORVFURLSessionTask>& task, AuthenticationReply didFailAuthentication) override;

private:
    using Decoded = std::function<void(const ORVFURLSessionTask& task, const QVariant& object, const orv::Error& error)>;
    // The request of an operation on a document: nothing (error 8) for an unsafe identifier.
    std::optional<orv::URLRequest> documentRequest(const QString& documentID, const QString& below, const QVariantMap& parameters,
                                                   orv::Error* error) const;
    Task makeTask(const std::optional<orv::URLRequest>& request, const QUrl& destination, Decoded decoded, orv::Error* error);

    mutable QMutex m_stateLock; // url and userID
    QUrl m_url;
    QString m_userID;
    QAtomicInteger<qint64> m_maxFailures{6};
};
