#pragma once
// A fake of the Tallora ID's account service on 127.0.0.1 (HTTPS with the test authority, which
// it trusts for the process), answering as the service does: "sessions" (sign-in: a token cookie
// and its expiry, code 2 for a wrong login or password, code 1 while the address waits for
// confirmation), "users" (a new account), "users/info" and "users/update" (by the token cookie;
// the update wants the current password, code 5 otherwise), "sendlostpassword" and
// "sendemailconfirmation" (code 9 for an unknown address). It keeps its accounts and records every
// request. A failure can be scripted for the next request of a path.
#include "support/FakeHttpServer.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <QUrl>

namespace orvtest {

class FakeServiceAccountServer {
public:
    struct Account {
        QString login;
        QString password;
        QString firstName;
        QString lastName;
        QString email;
        QString challengeQuestion;
        QString challengeAnswer;
        bool confirmed = true;
        bool subscribed = false;
        QString appID;
    };

    FakeServiceAccountServer();
    ~FakeServiceAccountServer() { m_server.stop(); }
    FakeServiceAccountServer(const FakeServiceAccountServer&) = delete;
    FakeServiceAccountServer& operator=(const FakeServiceAccountServer&) = delete;
    bool start();
    // The service's base URL: "https://127.0.0.1:<port>/account".
    QUrl url() const;

    void addAccount(const Account& account);
    // The account of that login as it is now (a default one when there is none).
    Account account(const QString& login) const;
    bool hasAccount(const QString& login) const;
    // The token of a sign-in expires then ("yyyy-M-d HH:mm:ss GMT"); far ahead by default.
    void setTokenExpiry(const QString& expiry) { m_expiry = expiry; }
    // The next request of the path (e.g. "users/update") is answered with that status instead.
    void failNext(const QString& path, qint64 status, const QString& description = QString());

    QList<FakeRequest> requests() const { return m_server.requests(); }
    // The requests of one path ("sessions", "users/info", ...), in order.
    QList<FakeRequest> requests(const QString& path) const;
    // The text of the first element of that name in a request body (null when it is absent).
    static QString element(const QByteArray& body, const QString& name);
    // An attribute of the body's first element ("login" of a sign-in).
    static QString attribute(const QByteArray& body, const QString& name);
    // The token cookie a request carried (null without one).
    static QString tokenOf(const FakeRequest& request);

private:
    FakeResponse answer(const QString& path, const FakeRequest& request);
    FakeResponse signIn(const FakeRequest& request);
    FakeResponse create(const FakeRequest& request);
    FakeResponse info(const FakeRequest& request);
    FakeResponse update(const FakeRequest& request);
    FakeResponse lostPassword(const FakeRequest& request);
    FakeResponse confirmation(const FakeRequest& request);
    FakeResponse status(qint64 code, const QString& description = QString(), const QByteArray& more = {}) const;
    QString issueToken(const QString& login);

    FakeHttpServer m_server;
    mutable QMutex m_mutex; // guards what follows
    QHash<QString, Account> m_accounts;
    QHash<QString, QString> m_tokens; // token to login
    QHash<QString, QPair<qint64, QString>> m_failures;
    QString m_expiry = QStringLiteral("2036-12-5 10:30:00 GMT");
    int m_issued = 0;
};

} // namespace orvtest
