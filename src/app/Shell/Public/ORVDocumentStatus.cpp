/*
 * Turns the errors a document's services report into text for the user, and keeps the table of
 * them that threads share. For one error, whether the user can act on it is settled first, and
 * that answer decides which kind of suggestion it gets. The table, its change counter and the
 * cached ordered list change together under one mutex. A change is announced only after that mutex
 * is released, because `postChange` locks it again to read the notification centre.
 */
#include "Shell/Public/ORVDocumentStatus.h"

#include "Shell/Public/ORVApplicationDefaults.h"

#include "BankServices/ContentService/ORVCBankServiceResponseParser.h"
#include "Foundation/Diagnostics/NSError_ORVFFoundation.h"
#include "Foundation/Network/URLResponse.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "ServiceAccount/Authentication/ORVCAuthenticationExchange.h"
#include "SyncServices/Service/ORVCSyncServiceError.h"

#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>

namespace {

QString ORVDocumentStatusText(const char* english)
{
    return QCoreApplication::translate("ORVDocumentStatus", english);
}

QString ORVDocumentStatusSignInMessage()
{
    return ORVDocumentStatusText("Unable to sign in with Tallora ID, please verify your credentials");
}

// The bank service's codes the user can act on: credentials (4), a newer program needed (14).
constexpr qint64 ORVDocumentStatusBankCredentialsCode = 4;
constexpr qint64 ORVDocumentStatusBankNewerVersionCode = 14;

} // namespace

QString ORVDocumentStatusError::statusMessage() const
{
    QString message;
    // Every code of the authentication domain gets the sign-in text, while the sync and bank
    // domains need an exact code. Whatever matches no branch leaves the message empty and falls
    // back to the error's own description.
    if (m_error.domain() == ORVCAuthenticationServiceErrorDomain)
        message = ORVDocumentStatusSignInMessage();
    else if (m_error.is(ORVCSyncServiceErrorDomain, ORVCSyncServiceStatusCredentialsMissing))
        message = ORVDocumentStatusSignInMessage();
    else if (m_error.is(ORVCBankServiceErrorDomain, ORVDocumentStatusBankNewerVersionCode))
        message = ORVDocumentStatusText("Direct Access requires a newer version of Tallora");
    else if (m_error.is(ORVCBankServiceErrorDomain, ORVDocumentStatusBankCredentialsCode))
        message = ORVDocumentStatusSignInMessage();
    return message.isEmpty() ? m_error.localizedDescription() : message;
}

bool ORVDocumentStatusError::isUserActionableStatusError(const ORVDocumentStatusError& statusError)
{
    const orv::Error& error = statusError.error();
    if (error.domain() == ORVCAuthenticationServiceErrorDomain)
        return true;
    if (error.domain() == ORVCSyncServiceErrorDomain) {
        // Other sync codes count as not fixable, so `suggestion` passes over the fix names for
        // them and ends at the customer support line.
        switch (error.code()) {
        case ORVCSyncServiceStatusCredentialsMissing:
        case ORVCSyncServiceStatusCredentialsInvalid:
        case ORVCSyncServiceStatusInvalidDocumentID:
        case ORVCSyncServiceStatusServerReset:
            return true;
        default:
            return false;
        }
    }
    // Bank code 4 recorded under status domain 3 is fixable and suggests "Direct Access"; bank
    // code 5 is not, and ends at "Please try again later."
    if (error.domain() == ORVCBankServiceErrorDomain)
        return error.code() == ORVDocumentStatusBankCredentialsCode || error.code() == ORVDocumentStatusBankNewerVersionCode;
    return false;
}

QString ORVDocumentStatusError::suggestion() const
{
    return suggestion(orv::UserDefaults::standard());
}

QString ORVDocumentStatusError::suggestion(const orv::UserDefaults& defaults) const
{
    // What fixes it, as the fix button's neighbour names it (not translated).
    if (canFix()) {
        // The choice follows the status domain the error was recorded under, not the error's own
        // domain: an authentication error recorded under domain 4 suggests "Cloud Sync".
        switch (m_statusDomain) {
        case ORVDocumentStatusDomain::serviceAccountSignIn:
            return QStringLiteral("Tallora ID");
        case ORVDocumentStatusDomain::directAccess:
            return QStringLiteral("Direct Access");
        case ORVDocumentStatusDomain::cloudSync:
            return QStringLiteral("Cloud Sync");
        default:
            return QStringLiteral("Select Fix to resolve this issue");
        }
    }
    // A server that could not be reached: which service, by the URL that failed.
    if (m_error.domain() == orv::NSURLErrorDomain && (m_error.code() == -1004 || m_error.code() == -1003)) {
        const QString failing = m_error.userInfo().value(orv::NSURLErrorFailingURLStringErrorKey).toString();
        // An endpoint matches when its text occurs in the failing URL; one that is not set is
        // ruled out before the comparison. The first match wins, in the order sync, bank, sign-in.
        const auto names = [&](const QUrl& endpoint) { return !endpoint.isEmpty() && orvfContainsString(failing, endpoint.toString()); };
        if (names(orvSyncServicesURLEndpoint(defaults)))
            return ORVDocumentStatusText("The Cloud Sync server is temporarily offline for maintenance.");
        if (names(orvBankServicesURLEndpoint(defaults)))
            return ORVDocumentStatusText("The Direct Access server is temporarily offline for maintenance.");
        if (names(orvAuthServicesURLEndpoint(defaults)))
            return ORVDocumentStatusText("The Tallora ID server is temporarily offline for maintenance.");
        return ORVDocumentStatusText("The server is temporarily offline, please try again later.");
    }
    // Only sync errors the user cannot fix get this far, since the fixable ones returned above.
    if (m_error.domain() == ORVCSyncServiceErrorDomain || m_error.domain() == orv::NSCocoaErrorDomain)
        return ORVDocumentStatusText("Please contact customer support to resolve this issue.");
    return ORVDocumentStatusText("Please try again later.");
}

// ---- The status ----

std::shared_ptr<ORVDocumentStatus> ORVDocumentStatus::create(orv::NotificationCenter* center, Clock clock)
{
    // Shared ownership from the start is what lets `postChange` hand out a pointer that keeps the
    // status alive.
    return std::make_shared<ORVDocumentStatus>(center, std::move(clock));
}

ORVDocumentStatus::ORVDocumentStatus(orv::NotificationCenter* center, Clock clock) : m_center(center), m_clock(std::move(clock)) {}

void ORVDocumentStatus::setEnvironment(orv::NotificationCenter* center, Clock clock)
{
    // Another thread may be recording an error meanwhile, so centre and clock are swapped under
    // the lock their readers take. The centre is not owned and must outlive its use here.
    std::lock_guard lock(m_mutex);
    m_center = center;
    m_clock = std::move(clock);
}

ORVDocumentStatusErrorRef ORVDocumentStatus::statusErrorForDomain(quint32 domain) const
{
    std::lock_guard lock(m_mutex);
    // Null when the domain has no error. The caller's reference keeps the error valid after the
    // table has replaced or dropped it.
    return m_statusErrors.value(domain);
}

void ORVDocumentStatus::setErrorForDomain(const std::optional<orv::Error>& error, quint32 domain)
{
    // Leaves before the table is touched, so an error recorded earlier for the domain stays.
    if (error && orvfIsUserCanceledError(*error))
        return;
    {
        std::lock_guard lock(m_mutex);
        QMap<quint32, ORVDocumentStatusErrorRef> errors = m_statusErrors;
        // An error object that is null counts as no error and clears the domain.
        if (error && !error->isNull()) {
            // The clock runs with the mutex held, and the mutex is not recursive, so a clock must
            // not call back into this status.
            const orv::Date date = m_clock ? m_clock() : orv::Date::now();
            errors.insert(domain, std::make_shared<const ORVDocumentStatusError>(domain, *error, date));
        } else if (!errors.remove(domain)) {
            // Nothing was removed, so the counter and the cached list stay as they are.
            return;
        }
        m_statusErrors = std::move(errors);
        ++m_changeCount;
        m_orderedStatusErrors.reset();
    }
    // Outside the locked block on purpose: `postChange` would deadlock on the mutex if it were
    // still held.
    postChange(domain);
}

void ORVDocumentStatus::clearAllStatusErrors()
{
    {
        std::lock_guard lock(m_mutex);
        // Unlike clearing one domain, this counts as a change and posts a notice even when the
        // table was already empty.
        m_statusErrors = {};
        ++m_changeCount;
        m_orderedStatusErrors.reset();
    }
    postChange(std::nullopt);
}

ORVDocumentStatusErrorList ORVDocumentStatus::orderedStatusErrors() const
{
    std::lock_guard lock(m_mutex);
    // Built and kept under the lock that guards every change, so a list is never kept past one.
    if (!m_orderedStatusErrors || m_orderedChangeCount != m_changeCount) {
        m_orderedStatusErrors = m_statusErrors.values(); // the map's keys ascend
        m_orderedChangeCount = m_changeCount;
    }
    // The list is copied out while the lock is held, so a later change cannot alter what the
    // caller got.
    return *m_orderedStatusErrors;
}

quint64 ORVDocumentStatus::changeCount() const
{
    std::lock_guard lock(m_mutex);
    return m_changeCount;
}

void ORVDocumentStatus::postChange(std::optional<quint32> domain) const
{
    QVariantMap userInfo;
    if (domain)
        userInfo.insert(ORVDocumentStatusDidChangeStatusDomainKey, *domain);
    orv::NotificationCenter* center = nullptr;
    {
        // Only the pointer is read under the lock; posting happens with it released.
        std::lock_guard lock(m_mutex);
        center = m_center;
    }
    if (!center)
        center = &orv::NotificationCenter::defaultCenter();
    // The notice keeps the status alive until it is delivered on the main thread.
    std::shared_ptr<const ORVDocumentStatus> self;
    // `shared_from_this` throws when no shared pointer owns the object. The notice then carries
    // the plain pointer, which does not extend the object's life, so its owner must keep it until
    // delivery.
    try {
        self = shared_from_this();
    } catch (const std::bad_weak_ptr&) {
    }
    if (self)
        center->postOnMainThread(orv::Notification(ORVDocumentStatusDidChangeNotification, self, userInfo));
    else
        center->postOnMainThread(orv::Notification(ORVDocumentStatusDidChangeNotification, this, userInfo));
}
