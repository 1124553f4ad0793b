#pragma once
// The delegate of a direct-access refresh that asks the user: the service-account token for the
// content service, new sign-in credentials when an institution refused the stored ones, and the
// answers to an institution's multi-factor questions. The online-banking assistants lend the
// coordinator that shows their sign-in and multi-factor screens through the environment; until they
// do, the declining coordinator stands in: it answers tokens from the authentication controller and
// declines every sign-in and multi-factor question, so the refresh ends those items as cancelled.
//
// Questions arrive on any thread; every handler is called exactly once, on any thread.
#include "ServiceAccount/Authentication/ORVCAuthenticationToken.h"
#include "platform/Error.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class ORVCBankServicesSiteData;
class ORVCContentService;
class ORVCContentServiceItem;
class ORVCLoginForm;
class ORVCMfaForm;
class ORVCMfaRefreshInfo;
class ORVSAuthenticationController;
class QWidget;

// The login assistant resource of the document refresh's coordinator.
inline const QString ORVDirectAccessLoginSessionName = QStringLiteral("orv-directaccess-login");

class ORVDirectAccessLoginCoordinator {
public:
    using TokenHandler = std::function<void(std::shared_ptr<ORVCAuthenticationToken> token, const orv::Error& error)>;
    // The filled-in login form, or null when the user declined (or skipped the item).
    using LoginFormHandler = std::function<void(std::shared_ptr<ORVCLoginForm> form)>;
    // The filled-in answer form, or null when the user declined.
    using MfaResponseHandler = std::function<void(std::shared_ptr<ORVCMfaForm> answer)>;

    virtual ~ORVDirectAccessLoginCoordinator();

    // Whether the coordinator may ask for the service-account identity, and let the user skip an item.
    virtual void setSupportsPromptForIdentity(bool supports) = 0;
    virtual void setSupportsSkip(bool supports) = 0;

    virtual void requestAuthenticationToken(TokenHandler handler) = 0;
    virtual void requestLoginCredentials(const QList<std::shared_ptr<ORVCContentService>>& services,
                                         const std::shared_ptr<ORVCBankServicesSiteData>& site, const orv::Error& previousError,
                                         LoginFormHandler handler) = 0;
    virtual void requestMfaResponse(const std::shared_ptr<ORVCContentService>& service,
                                    const std::shared_ptr<ORVCBankServicesSiteData>& site, const std::shared_ptr<ORVCMfaRefreshInfo>& info,
                                    MfaResponseHandler handler) = 0;

    // Notices of the operation's progress, for a coordinator that shows the bank's screens: a
    // service about to be searched (the add-items operation), an item refreshed or given up, the
    // operation at its end. Whether the operation should stop (the user cancelled its sign-in).
    // The adapters between the operations and the coordinator forward them; empty by default.
    virtual bool takesOperationNotices() const { return false; }
    virtual void willProcessService(const std::shared_ptr<ORVCContentService>& service,
                                    const std::shared_ptr<ORVCBankServicesSiteData>& site)
    {
    }
    virtual void didProcessServiceItem(const std::shared_ptr<ORVCContentServiceItem>& item,
                                       const std::shared_ptr<ORVCBankServicesSiteData>& site)
    {
    }
    virtual void operationDidFinish() {}
    virtual bool shouldCancel() const { return false; }
};

// Makes the coordinator of a refresh: the document's authentication controller, the window its
// screens open over, the login assistant resource.
using ORVDirectAccessLoginCoordinatorMaker = std::function<std::shared_ptr<ORVDirectAccessLoginCoordinator>(
    const std::shared_ptr<ORVSAuthenticationController>& controller, QWidget* window, const QString& sessionName)>;

// The stand-in until the online-banking assistants lend theirs.
class ORVDecliningDirectAccessLoginCoordinator : public ORVDirectAccessLoginCoordinator {
public:
    explicit ORVDecliningDirectAccessLoginCoordinator(std::shared_ptr<ORVSAuthenticationController> controller);

    void setSupportsPromptForIdentity(bool supports) override { m_supportsPromptForIdentity = supports; }
    void setSupportsSkip(bool supports) override { m_supportsSkip = supports; }
    bool supportsPromptForIdentity() const { return m_supportsPromptForIdentity; }
    bool supportsSkip() const { return m_supportsSkip; }

    // The controller's token for the credentials in the key store (an error without a token when
    // there are none).
    void requestAuthenticationToken(TokenHandler handler) override;
    void requestLoginCredentials(const QList<std::shared_ptr<ORVCContentService>>& services,
                                 const std::shared_ptr<ORVCBankServicesSiteData>& site, const orv::Error& previousError,
                                 LoginFormHandler handler) override;
    void requestMfaResponse(const std::shared_ptr<ORVCContentService>& service, const std::shared_ptr<ORVCBankServicesSiteData>& site,
                            const std::shared_ptr<ORVCMfaRefreshInfo>& info, MfaResponseHandler handler) override;

    static ORVDirectAccessLoginCoordinatorMaker maker();

private:
    const std::shared_ptr<ORVSAuthenticationController> m_controller;
    bool m_supportsPromptForIdentity = false;
    bool m_supportsSkip = false;
};
