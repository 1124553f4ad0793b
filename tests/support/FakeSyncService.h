#pragma once
// A fake of the cloud sync service on the fake HTTP server, in TLS mode, for any test program.
//
// Per service token (sent as "ORV-Authorization"): documents, listed by type, fetched, created
// with an identifier the service makes, updated and removed; per document, entities keyed by
// (type, id) with their data and state, a change sequence and an epoch. A sync token is opaque
// bytes naming (epoch, sequence). The change catalogue lists the entities changed after a token
// in change order (without a token: every live entity); a token of an older epoch gets 409. The
// update call answers code 3 for a token that is not the current one, otherwise applies creates,
// updates and deletes (a create of an existing id updates it, a delete of a missing id
// succeeds) and answers the new token. Purging removes every entity and starts a new epoch. A
// missing token gets 401 with code 4, an unknown one 401 with code 5.
//
// Hooks let tests script failures; every request is logged.

#include "support/FakeHttpServer.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orvtest {

class FakeSyncService {
public:
    enum class Failure {
        ServerError, // HTTP 500 with an HTML page
        DropConnection, // the connection closes without an answer
        Delay, // the answer comes after a delay
    };

    FakeSyncService();
    ~FakeSyncService();
    FakeSyncService(const FakeSyncService&) = delete;
    FakeSyncService& operator=(const FakeSyncService&) = delete;

    // Starts the server in TLS mode and trusts the test authority; false when it cannot listen.
    bool start();
    // "https://127.0.0.1:<port>/sync/": the base URL of the service.
    QUrl baseURL() const;
    FakeHttpServer& server() { return m_server; }

    // A service token the service knows.
    void addUser(const QString& serviceToken);

    // The next `count` requests fail in that way (a delay of `milliseconds`, then the answer).
    void failNextRequests(int count, Failure failure, int milliseconds = 0);
    // The next request is applied, but its answer is lost (the connection closes).
    void dropAnswerOfNextRequest();
    // The next `count` pushes (entity updates) are applied, but their answers are lost.
    void dropAnswersOfNextPushes(int count);
    // The next `count` change catalogues list every entity again, whatever the token: entries
    // the client already had come once more.
    void relistEveryEntityInNextCatalogues(int count);
    // Called (on the server's thread) after each push is applied and before it is answered.
    void setPushObserver(std::function<void()> observer);
    // The next request is answered {"code":3} without being applied.
    void answerStaleTokenOnce();
    // The next request is answered with a JSON array.
    void answerJSONArrayOnce();
    // Answers' content type carries "; charset=utf-8".
    void setContentTypeWithCharset(bool withCharset);

    QList<FakeRequest> requests() const { return m_server.requests(); }

    // A server document of the user as if another client had made it: its members as the service
    // answers them ("name", "keyData" as Base64 text, "creationDate", "modificationDate" in the
    // service's date form, "type" defaulting to the program's). Answers its new identifier.
    QString addDocument(const QString& serviceToken, const QVariantMap& members);
    // An entity of a server document as if another client had pushed it (added, or modified when
    // it is live), with `data` as its record bytes; the document's token moves on.
    void putEntity(const QString& serviceToken, const QString& documentID, const QString& type, const QString& entityID,
                   const QByteArray& data);
    // The service's date form of a moment.
    static QString serviceDate(const QDateTime& moment);

    // What the service holds, for assertions.
    QStringList documentIDs(const QString& serviceToken) const;
    // The members of a server document ("name", "type", "keyData" as Base64 text, dates); empty
    // when there is none.
    QVariantMap documentMembers(const QString& serviceToken, const QString& documentID) const;
    // The data of a live entity; nothing when it is absent or removed.
    std::optional<QByteArray> entityData(const QString& serviceToken, const QString& documentID, const QString& type,
                                         const QString& entityID) const;
    // The current sync token of a document.
    QByteArray currentToken(const QString& serviceToken, const QString& documentID) const;

    // The token bytes naming an epoch and a sequence.
    static QByteArray tokenFor(quint32 epoch, quint64 sequence);

private:
    struct Entity {
        QByteArray data; // Base64 text as received
        QString state;
        quint64 sequence = 0;
    };
    struct Document {
        QVariantMap members; // id, type, name, keyData, dates
        QMap<QPair<QString, QString>, Entity> entities;
        quint64 sequence = 0;
        quint32 epoch = 1;
    };
    struct User {
        QMap<QString, Document> documents;
    };
    struct Hook {
        enum Kind {
            Fail,
            DropAnswer,
            Stale,
            JSONArray
        } kind;
        Failure failure = Failure::ServerError;
        int milliseconds = 0;
    };

    FakeResponse handle(const FakeRequest& request);
    FakeResponse route(User& user, const FakeRequest& request, const QStringList& segments);
    FakeResponse documentRoute(Document& document, const FakeRequest& request, const QStringList& below);
    FakeResponse json(int status, const QVariant& body) const;
    FakeResponse catalogue(Document& document, const FakeRequest& request);
    FakeResponse update(Document& document, const FakeRequest& request);

    FakeHttpServer m_server;
    mutable QMutex m_mutex;
    QMap<QString, User> m_users;
    QList<Hook> m_hooks;
    bool m_charset = false;
    int m_droppedPushAnswers = 0;
    std::function<void()> m_pushObserver;
    int m_relistedCatalogues = 0;
    int m_nextDocument = 1;
};

} // namespace orvtest
