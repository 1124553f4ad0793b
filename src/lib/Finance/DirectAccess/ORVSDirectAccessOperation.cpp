#include "Finance/DirectAccess/ORVSDirectAccessOperation.h"

#include "BankServices/Catalogue/ORVCBankServicesCatalogRequest.h"
#include "BankServices/Catalogue/ORVCBankServicesObjectContext.h"
#include "BankServices/ContentService/NSError_ORVCContentServiceRefreshInfo.h"
#include "BankServices/Requests/ORVCServiceRequest_Data.h"
#include "BankServices/Requests/ORVCServiceRequest_Refresh.h"
#include "Finance/Catalogue/ORVSBankServicesController.h"
#include "Finance/DirectAccess/ORVSDirectAccessDefaults.h"
#include "Foundation/Diagnostics/NSError_ORVFFoundation.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "ServiceAccount/ServiceRequest/ORVCServiceRequest.h"
#include "ServiceAccount/ServiceRequest/ORVCServiceRequestBroker.h"
#include "platform/DispatchQueue.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QSemaphore>

#include <algorithm>
#include <exception>

// ---- Delegate ----

ORVSDirectAccessOperationDelegate::~ORVSDirectAccessOperationDelegate() = default;

void ORVSDirectAccessOperationDelegate::directAccessOperationRequestsLoginCredentials(ORVSDirectAccessOperation&,
                                                                                      const QList<ORVCContentServiceRef>&,
                                                                                      const ORVCBankServicesSiteDataRef&, const orv::Error&,
                                                                                      ORVSLoginFormHandler handler)
{
    handler(nullptr);
}

void ORVSDirectAccessOperationDelegate::directAccessOperationRequestsResponse(ORVSDirectAccessOperation&, const ORVCContentServiceRef&,
                                                                              const ORVCBankServicesSiteDataRef&,
                                                                              const std::shared_ptr<ORVCMfaRefreshInfo>&,
                                                                              ORVSMfaResponseHandler handler)
{
    handler(nullptr);
}

// ---- One wait ----

struct ORVSDirectAccessOperation::AnswerWait {
    std::mutex mutex;
    bool answered = false;
    std::any answer;
    QSemaphore semaphore;

    void deliver(std::any value)
    {
        {
            std::lock_guard guard(mutex);
            if (answered)
                return;
            answered = true;
            answer = std::move(value);
        }
        semaphore.release();
    }
    void release() { semaphore.release(); }
    // The answer once one came within the time (a negative time: no limit).
    bool wait(double seconds, std::any* value)
    {
        if (seconds < 0)
            semaphore.acquire();
        else
            (void)semaphore.tryAcquire(1, static_cast<int>(std::min(seconds * 1000.0, 2.0e9)));
        std::lock_guard guard(mutex);
        if (answered && value)
            *value = answer;
        return answered;
    }
};

// ---- The operation ----

ORVSDirectAccessOperation::ORVSDirectAccessOperation(const QUrl& serviceURL, const QString& version)
    : m_url(serviceURL), m_version(version), m_serviceRequest(makeNewRequestForServiceAtURL(serviceURL, version, nullptr))
{
}

ORVSDirectAccessOperation::~ORVSDirectAccessOperation() = default;

std::shared_ptr<ORVCServiceRequest> ORVSDirectAccessOperation::makeNewRequestForServiceAtURL(
    const QUrl& url, const QString& version, const std::shared_ptr<ORVCAuthenticationToken>& token, const orv::UserDefaults* defaults)
{
    const QString name = QCoreApplication::applicationName();
    const QString domain = QCoreApplication::organizationDomain();
    const QString identifier = domain.isEmpty() ? name : domain + QLatin1Char('.') + name;
    const auto broker = ORVCServiceRequestBroker::brokerWithServiceURL(url, version, identifier, QCoreApplication::applicationVersion());
    auto request = broker->serviceRequestWithToken(token ? token->tokenString() : QString());
    const orv::UserDefaults& settings = defaults ? *defaults : orv::UserDefaults::standard();
    request->setLogging(settings.boolForKey(ORVSDirectAccessLoggingDefault));
    const QString path = settings.stringForKey(ORVSDirectAccessLoggingFilePathDefault);
    if (!path.isEmpty())
        request->setLoggingURL(QUrl::fromLocalFile(path));
    return request;
}

void ORVSDirectAccessOperation::setUserDefaults(const orv::UserDefaults* defaults)
{
    m_defaults = defaults;
    std::lock_guard guard(m_mutex);
    if (m_serviceRequest)
        m_serviceRequest = makeNewRequestForServiceAtURL(m_url, m_version, nullptr, defaults);
}

std::shared_ptr<ORVSBankServicesController> ORVSDirectAccessOperation::bankServicesController() const
{
    return m_bankServicesController ? m_bankServicesController : ORVSBankServicesController::sharedBankServicesController();
}

orv::Date ORVSDirectAccessOperation::now() const
{
    return m_clock ? m_clock() : orv::Date::now();
}

std::shared_ptr<ORVCServiceRequest> ORVSDirectAccessOperation::currentRequest() const
{
    std::lock_guard guard(m_mutex);
    return m_serviceRequest;
}

std::shared_ptr<ORVCServiceRequest> ORVSDirectAccessOperation::serviceRequest()
{
    if (!m_token || m_token->expiredAt(now())) {
        orv::Error failure;
        m_token = requestNewAuthenticationToken(&failure);
        m_error = failure;
    }
    // Held by the caller for its call: a cancel meanwhile stops the request but cannot free it.
    auto request = currentRequest();
    if (request)
        request->setAuthenticationToken(m_token ? m_token->tokenString() : QString());
    return request;
}

std::shared_ptr<ORVCAuthenticationToken> ORVSDirectAccessOperation::requestNewAuthenticationToken(orv::Error* error)
{
    if (isCancelled() || !delegate())
        return nullptr;
    struct TokenAnswer {
        std::shared_ptr<ORVCAuthenticationToken> token;
        orv::Error error;
    };
    std::any answer;
    const bool answered = askDelegate(
        [](ORVSDirectAccessOperation& self, Deliver deliver) {
            if (const auto delegate = self.delegate())
                delegate->directAccessOperationRequestsAuthenticationToken(
                    self, [deliver](std::shared_ptr<ORVCAuthenticationToken> token, const orv::Error& failure) {
                        deliver(TokenAnswer{std::move(token), failure});
                    });
        },
        -1, &answer);
    if (!answered)
        return nullptr;
    const auto& token = std::any_cast<const TokenAnswer&>(answer);
    orv::setError(error, token.error);
    return token.token;
}

bool ORVSDirectAccessOperation::registerWait(const std::shared_ptr<AnswerWait>& wait)
{
    {
        std::lock_guard guard(m_mutex);
        m_waits.push_back(wait);
    }
    // A cancel before the registration found nothing to end; it has set the flag already.
    return !isCancelled();
}

void ORVSDirectAccessOperation::unregisterWait(const std::shared_ptr<AnswerWait>& wait)
{
    std::lock_guard guard(m_mutex);
    m_waits.erase(std::remove(m_waits.begin(), m_waits.end(), wait), m_waits.end());
}

bool ORVSDirectAccessOperation::askDelegate(const std::function<void(ORVSDirectAccessOperation& self, Deliver deliver)>& ask,
                                            double timeoutSeconds, std::any* answer)
{
    const auto wait = std::make_shared<AnswerWait>();
    if (!registerWait(wait)) {
        unregisterWait(wait);
        return false;
    }
    // The block keeps the operation alive: the delegate may still be busy with it after a cancel.
    const auto self = std::static_pointer_cast<ORVSDirectAccessOperation>(shared_from_this());
    orv::DispatchQueue::global().async([self, wait, ask] {
        if (self->isCancelled())
            return;
        ask(*self, [wait](std::any value) { wait->deliver(std::move(value)); });
    });
    const bool answered = wait->wait(timeoutSeconds, answer);
    unregisterWait(wait);
    return answered && !isCancelled();
}

void ORVSDirectAccessOperation::pause(double seconds)
{
    if (m_pause) {
        m_pause(seconds);
        return;
    }
    const auto wait = std::make_shared<AnswerWait>();
    if (registerWait(wait))
        (void)wait->wait(seconds, nullptr);
    unregisterWait(wait);
}

void ORVSDirectAccessOperation::cancel()
{
    orv::Operation::cancel();
    if (!isCancelled())
        return;
    std::shared_ptr<ORVCServiceRequest> request;
    std::vector<std::shared_ptr<AnswerWait>> waits;
    {
        std::lock_guard guard(m_mutex);
        request = std::move(m_serviceRequest);
        m_serviceRequest.reset();
        waits = m_waits;
    }
    if (request)
        request->cancel();
    for (const auto& wait : waits)
        wait->release();
    // The request goes here or, when the operation's thread still holds it, once that call ends.
}

std::any ORVSDirectAccessOperation::resultOfOperation(orv::Error* error) const
{
    orv::setError(error, m_error);
    return m_result;
}

std::any ORVSDirectAccessOperation::performOperation(orv::Error*)
{
    return {};
}

void ORVSDirectAccessOperation::main()
{
    try {
        setName(QStringLiteral("com.orvworks.service.import.%1").arg(className()));
        if (const auto delegate = this->delegate(); delegate && delegate->answersDirectAccessOperationWillStart())
            delegate->directAccessOperationWillStart(*this);
        orv::Error failure;
        m_result = performOperation(&failure);
        m_error = failure;
        if (const auto delegate = this->delegate(); delegate && delegate->answersDirectAccessOperationDidFinish())
            delegate->directAccessOperationDidFinish(*this);
    } catch (const std::exception& exception) {
        ORVFLog(QStringLiteral("%1"), QString::fromUtf8(exception.what()));
    } catch (...) {
        ORVFLog(QStringLiteral("%1"), QStringLiteral("An unknown exception ended the direct-access operation."));
    }
}

ORVCBankServicesSiteDataRef ORVSDirectAccessOperation::fetchSiteDataForContentServiceID(qint64 contentServiceId, orv::Error* error)
{
    const auto controller = bankServicesController();
    if (!controller)
        return nullptr;
    const auto context = controller->makeNewBankServicesContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue);
    if (!context)
        return nullptr;
    const auto site = context->fetchSiteForDirectAccessSourceId(QString::number(contentServiceId));
    if (!site || site->identifier.isEmpty())
        return nullptr;
    return ORVCBankServicesCatalogRequest::fetchSiteDataForId(site->identifier, controller->siteInfoURLForSiteID(site->identifier), error);
}

std::shared_ptr<ORVCContentServiceItem> ORVSDirectAccessOperation::refreshItem(qint64 itemId, const ORVCContentServiceRef& service,
                                                                               const ORVCBankServicesSiteDataRef& site,
                                                                               bool includeAccounts, bool force, quint64 timeoutSeconds,
                                                                               bool* cancelled, orv::Error* error)
{
    // The error of the last call that failed.
    orv::Error current;
    const auto noteFailure = [&current](const orv::Error& failure) {
        if (failure)
            current = failure;
    };
    const bool mfa = service && service->requiresMfa();
    qint64 status = ORVCRefreshStatusUnknown;
    if (const auto request = serviceRequest()) {
        orv::Error failure;
        status = mfa ? startRefreshingMfaItem(*request, itemId, force, &failure) : startRefreshingItem(*request, itemId, force, &failure);
        noteFailure(failure);
    }

    if ((status == ORVCRefreshStatusSuccessStartRefresh || status == ORVCRefreshStatusAlreadyInProgress) && !isCancelled()) {
        bool keepPolling = true;
        bool questionFinished = false;
        do {
            const auto request = serviceRequest();
            if (!request)
                break;
            orv::Error failure;
            if (!isItemRefreshing(*request, itemId, &failure)) {
                noteFailure(failure);
                break;
            }
            bool asked = false;
            if (mfa && !questionFinished) {
                const auto question = retrieveMfaRequestForItem(*request, itemId, &failure);
                noteFailure(failure);
                if (!question) {
                    keepPolling = false;
                } else {
                    const orv::Error questionError = orvcErrorForMfaRefreshInfo(question);
                    noteFailure(questionError);
                    questionFinished = question->finished();
                    if (questionError) {
                        keepPolling = false;
                    } else if (!questionFinished) {
                        const auto delegate = this->delegate();
                        if (delegate && delegate->answersMfaResponseRequests()) {
                            ++m_mfaQuestionsAsked;
                            asked = true;
                            std::any answer;
                            const bool answered = askDelegate(
                                [service, site, question](ORVSDirectAccessOperation& self, Deliver deliver) {
                                    if (const auto delegate = self.delegate())
                                        delegate->directAccessOperationRequestsResponse(
                                            self, service, site, question, [deliver](std::shared_ptr<ORVCMfaForm> form) { deliver(form); });
                                },
                                timeoutSeconds == 0 ? -1.0 : static_cast<double>(timeoutSeconds), &answer);
                            const auto form = answered ? std::any_cast<std::shared_ptr<ORVCMfaForm>>(answer) : nullptr;
                            if (form) {
                                const auto answerRequest = serviceRequest();
                                keepPolling = answerRequest && submitMfaResponse(*answerRequest, *form, itemId, &failure);
                                if (answerRequest)
                                    noteFailure(failure);
                            } else {
                                if (cancelled)
                                    *cancelled = true;
                                keepPolling = false;
                            }
                            // The question is asked anew while the service still presents one.
                            questionFinished = false;
                        }
                    }
                }
            }
            // Every round pauses unless the user was asked in it (whose answer took its own time);
            // a round that ends the polling does not wait before it.
            if (!asked && keepPolling && !isCancelled())
                pause(1.0);
        } while (keepPolling && !isCancelled());
    }

    std::shared_ptr<ORVCContentServiceItem> item;
    if (!isCancelled()) {
        if (const auto request = serviceRequest()) {
            orv::Error failure;
            const auto items = includeAccounts ? retrieveContentServiceItemsWithAccountsWithIds(*request, {itemId}, false, &failure)
                                               : retrieveContentServiceItemsWithIds(*request, {itemId}, &failure);
            noteFailure(failure);
            if (items && !items->isEmpty())
                item = items->first();
        }
    }
    if (current && !orvfIsUserCanceledError(current))
        ORVFLog(QStringLiteral("Error refreshing item %1: %2"), itemId, current.debugDescription());
    orv::setError(error, current);
    return item;
}
