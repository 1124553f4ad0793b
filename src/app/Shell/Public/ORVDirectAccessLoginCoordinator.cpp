/*
 * Answers the questions of a direct-access refresh with no screens of its own. Token requests are
 * passed on to the authentication controller given at construction, while sign-in and multi-factor
 * questions are answered with a null form before the call returns, which reads as the user
 * declining.
 */
#include "Shell/Public/ORVDirectAccessLoginCoordinator.h"

#include "Finance/Authentication/ORVSAuthenticationController.h"

ORVDirectAccessLoginCoordinator::~ORVDirectAccessLoginCoordinator() = default;

ORVDecliningDirectAccessLoginCoordinator::ORVDecliningDirectAccessLoginCoordinator(std::shared_ptr<ORVSAuthenticationController> controller)
    : m_controller(std::move(controller))
{
}

void ORVDecliningDirectAccessLoginCoordinator::requestAuthenticationToken(TokenHandler handler)
{
    // Without a controller the handler is still called, with neither token nor error, so the
    // receiver has to test the token itself.
    if (!m_controller) {
        handler(nullptr, orv::Error());
        return;
    }
    // The callback owns the handler and captures nothing of the coordinator, so the coordinator
    // may be gone when the answer comes.
    m_controller->fetchTokenWithDelegate(
        nullptr,
        [handler = std::move(handler)](ORVSAuthenticationTokenRef token, const orv::Error& error) { handler(std::move(token), error); });
}

void ORVDecliningDirectAccessLoginCoordinator::requestLoginCredentials(const QList<std::shared_ptr<ORVCContentService>>&,
                                                                       const std::shared_ptr<ORVCBankServicesSiteData>&, const orv::Error&,
                                                                       LoginFormHandler handler)
{
    handler(nullptr);
}

void ORVDecliningDirectAccessLoginCoordinator::requestMfaResponse(const std::shared_ptr<ORVCContentService>&,
                                                                  const std::shared_ptr<ORVCBankServicesSiteData>&,
                                                                  const std::shared_ptr<ORVCMfaRefreshInfo>&, MfaResponseHandler handler)
{
    handler(nullptr);
}

ORVDirectAccessLoginCoordinatorMaker ORVDecliningDirectAccessLoginCoordinator::maker()
{
    return [](const std::shared_ptr<ORVSAuthenticationController>& controller, QWidget*, const QString&) {
        return std::make_shared<ORVDecliningDirectAccessLoginCoordinator>(controller);
    };
}
