#pragma once
// The last error each background service of a document reported (service-account sign-in, direct
// access, cloud sync), one per domain, and the words the user reads for it.
//
// Errors may be recorded and read from any thread: the table is replaced whole under the status
// object's own lock, never changed in place. The change notice is always posted later on the main
// thread, also when the change was made there. The ordered list is rebuilt after each change; a
// change counter taken with the list under the same lock makes sure no list built before a change
// is handed out after it.
#include "platform/Date.h"
#include "platform/Error.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace orv {
class NotificationCenter;
class UserDefaults;
} // namespace orv

// Object: the ORVDocumentStatus; user info {ORVDocumentStatusDidChangeStatusDomainKey: domain}
// when one domain changed, none when every error was cleared.
inline const QString ORVDocumentStatusDidChangeNotification = QStringLiteral("ORVDocumentStatusDidChangeNotification");
inline const QString ORVDocumentStatusDidChangeStatusDomainKey = QStringLiteral("ORVDocumentStatusDidChangeStatusDomainKey");

namespace ORVDocumentStatusDomain {
inline constexpr quint32 serviceAccountSignIn = 1;
inline constexpr quint32 directAccess = 3;
inline constexpr quint32 cloudSync = 4;
} // namespace ORVDocumentStatusDomain

class ORVDocumentStatusError {
public:
    ORVDocumentStatusError(quint32 statusDomain, orv::Error error, orv::Date errorDate)
        : m_statusDomain(statusDomain), m_error(std::move(error)), m_errorDate(errorDate)
    {
    }
    quint32 statusDomain() const { return m_statusDomain; }
    const orv::Error& error() const { return m_error; }
    orv::Date errorDate() const { return m_errorDate; }
    // What the user reads: the fixed sign-in and version texts for the errors that have one, else
    // the error's own description.
    QString statusMessage() const;
    // Whether the user can do something about the error (sign in again, set sync up anew, update
    // the program); the status view shows only these, the document-status assistant offers their fix.
    static bool isUserActionableStatusError(const ORVDocumentStatusError& statusError);
    // Whether the document-status assistant offers a fix: the errors the user can act on.
    bool canFix() const { return isUserActionableStatusError(*this); }
    // The one line under the message: what fixes it ("Tallora ID", "Direct Access", "Cloud Sync",
    // unlocalised) for a fixable error; for a server that could not be reached, which of the
    // services of the settings is offline (by the failing URL); else whom to turn to.
    QString suggestion() const;
    QString suggestion(const orv::UserDefaults& defaults) const;

private:
    const quint32 m_statusDomain;
    const orv::Error m_error;
    const orv::Date m_errorDate;
};
using ORVDocumentStatusErrorRef = std::shared_ptr<const ORVDocumentStatusError>;
using ORVDocumentStatusErrorList = QList<ORVDocumentStatusErrorRef>;

class ORVDocumentStatus : public std::enable_shared_from_this<ORVDocumentStatus> {
public:
    using Clock = std::function<orv::Date()>;

    // Notices go to the centre (the process's when none); dates come from the clock (the system's
    // when none).
    static std::shared_ptr<ORVDocumentStatus> create(orv::NotificationCenter* center = nullptr, Clock clock = {});
    ORVDocumentStatus(orv::NotificationCenter* center, Clock clock);
    ORVDocumentStatus(const ORVDocumentStatus&) = delete;
    ORVDocumentStatus& operator=(const ORVDocumentStatus&) = delete;

    // The document hands over its environment's centre and clock once it has them.
    void setEnvironment(orv::NotificationCenter* center, Clock clock);

    ORVDocumentStatusErrorRef statusErrorForDomain(quint32 domain) const;
    // Records the error for the domain (replacing an earlier one), or clears the domain without an
    // error. A user's cancellation neither records nor clears; clearing an empty domain posts nothing.
    void setErrorForDomain(const std::optional<orv::Error>& error, quint32 domain);
    void clearAllStatusErrors();
    // The current errors in ascending domain order.
    ORVDocumentStatusErrorList orderedStatusErrors() const;
    // Increases with every change (tests and observers that compare lists).
    quint64 changeCount() const;

private:
    void postChange(std::optional<quint32> domain) const;

    mutable std::mutex m_mutex;
    orv::NotificationCenter* m_center;
    Clock m_clock;
    QMap<quint32, ORVDocumentStatusErrorRef> m_statusErrors;
    quint64 m_changeCount = 0;
    mutable std::optional<ORVDocumentStatusErrorList> m_orderedStatusErrors;
    mutable quint64 m_orderedChangeCount = 0;
};
