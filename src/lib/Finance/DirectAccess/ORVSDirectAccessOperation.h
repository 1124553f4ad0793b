#pragma once
// The base of every operation that talks to the direct-access content service. It owns the XML
// service request for one service URL and version and keeps a service-account token on it: before
// each service call (`serviceRequest`) it asks its delegate for a new token when it has none or the
// one it holds has expired. `main` names the operation, tells the delegate it starts, runs the
// subclass's work (`performOperation`), keeps its result and error and tells the delegate it
// finished. Two routines serve the subclasses: the catalogue site data of a content service, and
// the refresh of one item at its institution (start, poll, multi-factor answers, final fetch).
//
// Delegate questions are sent from a block on the global concurrent queue, never from the
// operation's thread, and the operation waits for each answer. Every question has a wait of its
// own, so an answer only ever answers the question it was given for; `cancel` (from any thread)
// ends every wait and drops the request (under a lock, since the operation's thread may be using
// it at that moment), so that later calls find no request and answer nothing.
//
// The pause between polls and the clock that judges the token's expiry are settings, so tests step
// them instead of waiting.

#include "BankServices/Catalogue/ORVCBankServicesSiteData.h"
#include "BankServices/ContentService/ORVCContentService.h"
#include "BankServices/ContentService/ORVCContentServiceItem.h"
#include "BankServices/Forms/ORVCMfaQAForm.h"
#include "Finance/ORVFinanceExport.h"
#include "ServiceAccount/Authentication/ORVCAuthenticationToken.h"
#include "platform/Date.h"
#include "platform/Error.h"
#include "platform/Operation.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class ORVCServiceRequest;
class ORVSBankServicesController;
class ORVSDirectAccessOperation;

namespace orv {
class UserDefaults;
}

using ORVSAuthenticationTokenHandler = std::function<void(std::shared_ptr<ORVCAuthenticationToken> token, const orv::Error& error)>;
// The filled-in login form, or null when the user declined.
using ORVSLoginFormHandler = std::function<void(std::shared_ptr<ORVCLoginForm> form)>;
// The filled-in answer form (token, image or question form), or null when the user declined.
using ORVSMfaResponseHandler = std::function<void(std::shared_ptr<ORVCMfaForm> answer)>;

// Asked by the operations for tokens, login credentials and multi-factor answers; every handler
// must be called exactly once, from any thread. The optional members say through their
// `answers…` companion whether the delegate takes part; the operations never call one whose
// companion answers false.
class ORV_FINANCE_EXPORT ORVSDirectAccessOperationDelegate {
public:
    virtual ~ORVSDirectAccessOperationDelegate();

    virtual void directAccessOperationRequestsAuthenticationToken(ORVSDirectAccessOperation& operation,
                                                                  ORVSAuthenticationTokenHandler handler) = 0;

    virtual bool answersDirectAccessOperationWillStart() const { return false; }
    virtual void directAccessOperationWillStart(ORVSDirectAccessOperation&) {}
    virtual bool answersDirectAccessOperationDidFinish() const { return false; }
    virtual void directAccessOperationDidFinish(ORVSDirectAccessOperation&) {}
    // Declared for adopters; the operations of this library never ask it.
    virtual bool answersDirectAccessOperationShouldCancel() const { return false; }
    virtual bool directAccessOperationShouldCancel(ORVSDirectAccessOperation&) { return false; }

    // New login values for the services of a site whose institution refused the stored ones.
    virtual bool answersLoginCredentialsRequests() const { return false; }
    virtual void directAccessOperationRequestsLoginCredentials(ORVSDirectAccessOperation& operation,
                                                               const QList<ORVCContentServiceRef>& services,
                                                               const ORVCBankServicesSiteDataRef& site, const orv::Error& previousError,
                                                               ORVSLoginFormHandler handler);
    // The answer to an institution's multi-factor question.
    virtual bool answersMfaResponseRequests() const { return false; }
    virtual void directAccessOperationRequestsResponse(ORVSDirectAccessOperation& operation, const ORVCContentServiceRef& service,
                                                       const ORVCBankServicesSiteDataRef& site,
                                                       const std::shared_ptr<ORVCMfaRefreshInfo>& info, ORVSMfaResponseHandler handler);
};

class ORV_FINANCE_EXPORT ORVSDirectAccessOperation : public orv::Operation {
public:
    using Clock = std::function<orv::Date()>;
    // Pauses the polling thread for that many seconds (cancel may end the pause early).
    using Pause = std::function<void(double seconds)>;

    ORVSDirectAccessOperation(const QUrl& serviceURL, const QString& version);
    ~ORVSDirectAccessOperation() override;

    // A request of the service's broker (the application's identifier and version as sender)
    // carrying the token's text; its log switch and file from "ORVSDirectAccessLogging" and
    // "ORVSDirectAccessLoggingFilePath" of `defaults` (the standard defaults when null).
    static std::shared_ptr<ORVCServiceRequest> makeNewRequestForServiceAtURL(const QUrl& url, const QString& version,
                                                                             const std::shared_ptr<ORVCAuthenticationToken>& token,
                                                                             const orv::UserDefaults* defaults = nullptr);

    // The request, carrying a valid token (asked for first when there is none or it expired);
    // null once the operation was cancelled. Every service call goes through here.
    std::shared_ptr<ORVCServiceRequest> serviceRequest();
    // The delegate's new token, or null (cancelled, no delegate, or the delegate's error).
    std::shared_ptr<ORVCAuthenticationToken> requestNewAuthenticationToken(orv::Error* error);
    // Cancels, stops the running request, drops it and ends every wait for a delegate answer.
    void cancel() override;

    // `result` with `error` written to the out-argument.
    std::any resultOfOperation(orv::Error* error) const;
    // The catalogue site document of the site owning the content service; null (error untouched)
    // when the catalogue knows no such site.
    ORVCBankServicesSiteDataRef fetchSiteDataForContentServiceID(qint64 contentServiceId, orv::Error* error);
    // Makes the service refresh the item at its institution and fetches it afterwards. `cancelled`
    // turns true when a multi-factor question went unanswered (declined, timed out, cancelled).
    std::shared_ptr<ORVCContentServiceItem> refreshItem(qint64 itemId, const ORVCContentServiceRef& service,
                                                        const ORVCBankServicesSiteDataRef& site, bool includeAccounts, bool force,
                                                        quint64 timeoutSeconds, bool* cancelled, orv::Error* error);

    const QUrl& url() const { return m_url; }
    const QString& version() const { return m_version; }
    std::shared_ptr<ORVSDirectAccessOperationDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<ORVSDirectAccessOperationDelegate>& delegate) { m_delegate = delegate; }
    const std::shared_ptr<ORVCAuthenticationToken>& token() const { return m_token; }
    const std::any& result() const { return m_result; }
    const orv::Error& error() const { return m_error; }

    // The user defaults read for the log switches (the standard ones when null); set before start.
    void setUserDefaults(const orv::UserDefaults* defaults);
    // The catalogue controller (the shared one when not set).
    void setBankServicesController(const std::shared_ptr<ORVSBankServicesController>& controller) { m_bankServicesController = controller; }
    std::shared_ptr<ORVSBankServicesController> bankServicesController() const;
    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setPause(Pause pause) { m_pause = std::move(pause); }
    // The class's name, which names the running operation.
    virtual QString className() const { return QStringLiteral("ORVSDirectAccessOperation"); }
    // How many multi-factor questions the delegate was sent so far.
    int mfaQuestionsAsked() const { return m_mfaQuestionsAsked; }

protected:
    void main() override;
    // The subclass's whole work; the base does nothing.
    virtual std::any performOperation(orv::Error* error);

    // Hands the delegate's answer back to the waiting thread; only the first call counts.
    using Deliver = std::function<void(std::any answer)>;
    // Sends the question (`ask`, given the operation itself kept alive and the deliverer) from a
    // block on the global concurrent queue, unless the operation is cancelled by then, and waits
    // for the answer: without a limit for a negative timeout, else at most that many seconds.
    // False when no answer came (cancelled or timed out); a late answer is dropped.
    bool askDelegate(const std::function<void(ORVSDirectAccessOperation& self, Deliver deliver)>& ask, double timeoutSeconds,
                     std::any* answer);
    // Pauses for `seconds` through the pause setting.
    void pause(double seconds);
    orv::Date now() const;

private:
    struct AnswerWait;
    // Adds the wait to those `cancel` ends; false when the operation is cancelled already.
    bool registerWait(const std::shared_ptr<AnswerWait>& wait);
    void unregisterWait(const std::shared_ptr<AnswerWait>& wait);
    std::shared_ptr<ORVCServiceRequest> currentRequest() const;

    const QUrl m_url;
    const QString m_version;
    std::weak_ptr<ORVSDirectAccessOperationDelegate> m_delegate;
    std::shared_ptr<ORVCAuthenticationToken> m_token;
    std::any m_result;
    orv::Error m_error;
    const orv::UserDefaults* m_defaults = nullptr;
    std::shared_ptr<ORVSBankServicesController> m_bankServicesController;
    Clock m_clock;
    Pause m_pause;
    int m_mfaQuestionsAsked = 0;

    // Guards the request and the open waits: `cancel` runs on any thread.
    mutable std::mutex m_mutex;
    std::shared_ptr<ORVCServiceRequest> m_serviceRequest;
    std::vector<std::shared_ptr<AnswerWait>> m_waits;
};
