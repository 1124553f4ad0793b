/*
 * Reads the canceled payment out of the session and uses its ids to look up or store credentials,
 * build the cancel operation and record a result. Nothing is kept between calls: each function
 * reads the payment afresh, and what must last goes into the session data. The operation that
 * makeOperation returns is the one to hand to recordOutcome when it ends.
 */
#include "OnlineBanking/Presenters/ORVPaymentCancellation.h"

#include "OnlineBanking/Public/ORVPaymentSessionData.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Payment/ORVCAccountingPaymentContextExtension.h"
#include "BankServices/OFX/ORVCOFXUserCredentials.h"
#include "Finance/Payments/ORVSOFXPaymentOperations.h"

#include <QCoreApplication>

namespace {

// Copies of what the functions need, so the payment's properties are read only inside the
// context's block. An empty paymentId means there is no payment to cancel; a filled one with an
// empty serviceId means a payment without service.
struct CanceledPaymentService {
    QString paymentId;
    QString serviceId;
    QString serviceName;
};

CanceledPaymentService canceledPaymentService(ORVMAssistantSession& session)
{
    CanceledPaymentService found;
    const auto payment = ORVPaymentSessionData(session).canceledPayment();
    const auto context = orvSessionAccountingContext(session);
    if (!payment || !context)
        return found;
    context->performBlockAndWait([&] {
        found.paymentId = payment->paymentId();
        if (const auto service = payment->paymentService()) {
            found.serviceId = service->paymentServiceId();
            found.serviceName = service->name();
        }
    });
    return found;
}

} // namespace

bool ORVPaymentCancellation::hasCredentials(ORVMAssistantSession& session)
{
    const CanceledPaymentService service = canceledPaymentService(session);
    // The id is tested first, so credentials are not looked up under an empty one.
    return !service.serviceId.isEmpty() && ORVPaymentSessionData(session).credentialsForPaymentServiceId(service.serviceId);
}

QString ORVPaymentCancellation::serviceName(ORVMAssistantSession& session)
{
    return canceledPaymentService(session).serviceName;
}

bool ORVPaymentCancellation::storeCredentials(ORVMAssistantSession& session, const QString& username, const QString& password)
{
    const CanceledPaymentService service = canceledPaymentService(session);
    if (service.serviceId.isEmpty())
        return false;
    auto credentials = std::make_shared<ORVCOFXUserCredentials>(username, password);
    if (const auto context = orvSessionAccountingContext(session))
        context->performBlockAndWait([&] {
            // Without a data store the client id stays as constructed, and the credentials are
            // stored all the same.
            if (context->dataStore())
                credentials->setClientuid(context->dataStore()->uniqueID());
        });
    // Filed under the service id, the key that hasCredentials and the challenge answerer use, so
    // the bank's later question for this service needs no prompt.
    ORVPaymentSessionData(session).setCredentialsForPaymentServiceId(credentials, service.serviceId);
    return true;
}

std::shared_ptr<orv::Operation> ORVPaymentCancellation::makeOperation(ORVMAssistantSession& session,
                                                                      const std::shared_ptr<ORVPaymentChallengeAnswerer>& answerer)
{
    const CanceledPaymentService service = canceledPaymentService(session);
    // Only the payment id counts here: a payment without service still gets its operation, though
    // storeCredentials refuses it.
    if (service.paymentId.isEmpty())
        return nullptr;
    return std::make_shared<ORVSOFXPaymentCancelOperation>(ORVPaymentChallengeAnswerer::resolving(answerer), service.paymentId);
}

bool ORVPaymentCancellation::recordOutcome(ORVMAssistantSession& session, const std::shared_ptr<orv::Operation>& operation, bool finished)
{
    ORVPaymentSessionData data(session);
    auto result = std::make_shared<ORVPaymentResult>();
    result->paymentId = canceledPaymentService(session).paymentId;
    const auto cancel = std::dynamic_pointer_cast<ORVSOFXPaymentCancelOperation>(operation);
    // The cast gives null for a missing operation and for one of another type, so both take the
    // user-cancelled branch. A finished cancel passes on its own error as it is.
    if (cancel && finished)
        result->paymentError = cancel->operationError();
    else
        result->paymentError = orv::Error::make(orv::NSCocoaErrorDomain, orv::NSUserCancelledError,
                                                QCoreApplication::translate("", "The payment was not canceled."));
    // A result is added on both paths, with an empty payment id when the session has no canceled
    // payment.
    data.addPaymentSessionResult(result);
    return result->hasError();
}
