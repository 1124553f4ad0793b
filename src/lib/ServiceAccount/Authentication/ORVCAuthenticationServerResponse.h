#pragma once
// The outcome of one account-service answer for callers that want more than success or
// failure: its status, message and the cookies it set. The user-info request answers the
// subclass with the profile fields.

#include "ServiceAccount/ORVServiceAccountExport.h"

#include <QList>
#include <QNetworkCookie>
#include <QString>

class ORV_SERVICE_ACCOUNT_EXPORT ORVCAuthenticationServerResponse {
public:
    virtual ~ORVCAuthenticationServerResponse() = default;

    qint64 status() const { return m_status; }
    const QString& message() const { return m_message; }
    const QList<QNetworkCookie>& cookies() const { return m_cookies; }
    // The value of the first "orv_authenticity_token" cookie; null without one.
    QString authenticationToken() const;
    // The text for the status (status 3 shows the response's own message; unknown statuses,
    // negative ones included, the empty text).
    QString localizedStatusMessage() const;

    // Filled once by the request that makes the response.
    void setStatus(qint64 status) { m_status = status; }
    void setMessage(const QString& message) { m_message = message; }
    void setCookies(const QList<QNetworkCookie>& cookies) { m_cookies = cookies; }

private:
    qint64 m_status = 0;
    QString m_message;
    QList<QNetworkCookie> m_cookies;
};

class ORVCAuthenticationUserInfoServerResponse : public ORVCAuthenticationServerResponse {
public:
    const QString& firstName() const { return m_firstName; }
    void setFirstName(const QString& name) { m_firstName = name; }
    const QString& lastName() const { return m_lastName; }
    void setLastName(const QString& name) { m_lastName = name; }
    const QString& defaultEmail() const { return m_defaultEmail; }
    void setDefaultEmail(const QString& email) { m_defaultEmail = email; }
    const QString& challengeQuestion() const { return m_challengeQuestion; }
    void setChallengeQuestion(const QString& question) { m_challengeQuestion = question; }

private:
    QString m_firstName;
    QString m_lastName;
    QString m_defaultEmail;
    QString m_challengeQuestion;
};
