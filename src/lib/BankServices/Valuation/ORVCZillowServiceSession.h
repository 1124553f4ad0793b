#pragma once
// The property-valuation client session: asks the service for the value estimate of one address
// on behalf of a signed-in user.

#include "BankServices/ORVBankServicesExport.h"
#include "BankServices/Valuation/ORVCZillowPropertyEstimate.h"
#include "Foundation/Network/ORVFURLSession.h"

#include <functional>

// Errors the valuation service reports in its answer (code: the answer's code).
inline const QString ORVCZillowServiceErrorDomain = QStringLiteral("ORVCZillowServiceErrorDomain");

class ORV_BANK_SERVICES_EXPORT ORVCZillowServiceSession : public ORVFURLSession {
public:
    // The estimate (null when the answer held none), or the error.
    using EstimateCompletion = std::function<void(const ORVCZillowPropertyEstimateRef& estimate, const orv::Error& error)>;

    // A session of the default configuration on the service at `serviceURL`.
    explicit ORVCZillowServiceSession(QUrl serviceURL);
    static std::shared_ptr<ORVCZillowServiceSession> sessionWithURL(const QUrl& serviceURL);

    const QUrl& serviceURL() const { return m_serviceURL; }

    // "property" below the service URL, the address under the query keys "street", "city",
    // "state" and "zipcode" (empty parts left out).
    QUrl propertyRequestURL(const ORVCZillowPropertyAddress& address) const;
    // A task, ready for `resume`, asking for the estimate of the address. The user's token goes
    // as the service-account token cookie, so the service URL must be https (else nothing and
    // NSURLErrorDomain -1022); nothing with the cancellation error once the session is invalidated.
    // Redirects are not followed. The completion runs on the session's delegate queue with: the
    // exchange's error; for a status other than 200 (a redirect included) NSURLErrorDomain -1011 ("statusCode", "statusDescription"); the
    // reader's error for an answer that does not read; an error of ORVCZillowServiceErrorDomain
    // for an answer code of 1 or more (the answer's text, or a general one, as description);
    // else the estimate kept by the reader.
    [[nodiscard]] std::shared_ptr<ORVFURLSessionTask> retrieveEstimateForPropertyAtAddress(const ORVCZillowPropertyAddress& address,
                                                                                           const QString& user,
                                                                                           EstimateCompletion completion,
                                                                                           orv::Error* error);

private:
    const QUrl m_serviceURL;
};
