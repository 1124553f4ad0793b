#include "OnlineBanking/Presenters/ORVDirectAccessOperationAnswerers.h"

#include "Shell/Public/ORVDirectAccessLoginCoordinator.h"

namespace {

// The questions and notices every direct-access operation asks, passed to the coordinator.
template <typename Delegate>
class ORVDirectAccessAnswerer : public Delegate {
public:
    explicit ORVDirectAccessAnswerer(std::shared_ptr<ORVDirectAccessLoginCoordinator> coordinator) : m_coordinator(std::move(coordinator))
    {
    }

    void directAccessOperationRequestsAuthenticationToken(ORVSDirectAccessOperation& operation,
                                                          ORVSAuthenticationTokenHandler handler) override
    {
        if (m_tokenSource)
            m_tokenSource->directAccessOperationRequestsAuthenticationToken(operation, std::move(handler));
        else if (m_coordinator)
            m_coordinator->requestAuthenticationToken(std::move(handler));
        else
            handler(nullptr, orv::Error());
    }
    bool answersLoginCredentialsRequests() const override { return m_coordinator != nullptr; }
    void directAccessOperationRequestsLoginCredentials(ORVSDirectAccessOperation&, const QList<ORVCContentServiceRef>& services,
                                                       const ORVCBankServicesSiteDataRef& site, const orv::Error& previousError,
                                                       ORVSLoginFormHandler handler) override
    {
        if (m_coordinator)
            m_coordinator->requestLoginCredentials(services, site, previousError, std::move(handler));
        else
            handler(nullptr);
    }
    bool answersMfaResponseRequests() const override { return m_coordinator != nullptr; }
    void directAccessOperationRequestsResponse(ORVSDirectAccessOperation&, const ORVCContentServiceRef& service,
                                               const ORVCBankServicesSiteDataRef& site, const std::shared_ptr<ORVCMfaRefreshInfo>& info,
                                               ORVSMfaResponseHandler handler) override
    {
        if (m_coordinator)
            m_coordinator->requestMfaResponse(service, site, info, std::move(handler));
        else
            handler(nullptr);
    }
    bool answersDirectAccessOperationDidFinish() const override { return takesNotices(); }
    void directAccessOperationDidFinish(ORVSDirectAccessOperation&) override { m_coordinator->operationDidFinish(); }
    bool answersDirectAccessOperationShouldCancel() const override { return takesNotices(); }
    bool directAccessOperationShouldCancel(ORVSDirectAccessOperation&) override { return m_coordinator->shouldCancel(); }

    void setTokenSource(std::shared_ptr<ORVSDirectAccessOperationDelegate> source) { m_tokenSource = std::move(source); }

protected:
    bool takesNotices() const { return m_coordinator && m_coordinator->takesOperationNotices(); }
    const std::shared_ptr<ORVDirectAccessLoginCoordinator> m_coordinator;
    std::shared_ptr<ORVSDirectAccessOperationDelegate> m_tokenSource;
};

class ORVDirectAccessRefreshAnswerer : public ORVDirectAccessAnswerer<ORVSDirectAccessRefreshOperationDelegate> {
public:
    using ORVDirectAccessAnswerer::ORVDirectAccessAnswerer;

    bool answersDidProcessServiceItem() const override { return takesNotices(); }
    void directAccessRefreshOperationDidProcessServiceItem(ORVSDirectAccessRefreshOperation&,
                                                           const std::shared_ptr<ORVCContentServiceItem>& item,
                                                           const ORVCBankServicesSiteDataRef& site) override
    {
        m_coordinator->didProcessServiceItem(item, site);
    }
};

class ORVDirectAccessAddItemsAnswerer : public ORVDirectAccessAnswerer<ORVSDirectAccessAddItemsOperationDelegate> {
public:
    using ORVDirectAccessAnswerer::ORVDirectAccessAnswerer;

    bool answersServiceNotices() const override { return takesNotices(); }
    void directAccessAddOperationWillProcessService(ORVSDirectAccessAddItemsOperation&, const ORVCContentServiceRef& service,
                                                    const ORVCBankServicesSiteDataRef& site) override
    {
        m_coordinator->willProcessService(service, site);
    }
};

} // namespace

namespace ORVDirectAccessOperationAnswerers {

std::shared_ptr<ORVSDirectAccessRefreshOperationDelegate> makeRefreshAnswerer(std::shared_ptr<ORVDirectAccessLoginCoordinator> coordinator)
{
    return std::make_shared<ORVDirectAccessRefreshAnswerer>(std::move(coordinator));
}

std::shared_ptr<ORVSDirectAccessAddItemsOperationDelegate>
makeAddItemsAnswerer(std::shared_ptr<ORVDirectAccessLoginCoordinator> coordinator)
{
    return std::make_shared<ORVDirectAccessAddItemsAnswerer>(std::move(coordinator));
}

std::shared_ptr<ORVSDirectAccessAddItemsOperationDelegate>
makeAddItemsAnswerer(std::shared_ptr<ORVDirectAccessLoginCoordinator> coordinator,
                     std::shared_ptr<ORVSDirectAccessOperationDelegate> tokenSource)
{
    auto answerer = std::make_shared<ORVDirectAccessAddItemsAnswerer>(std::move(coordinator));
    answerer->setTokenSource(std::move(tokenSource));
    return answerer;
}

} // namespace ORVDirectAccessOperationAnswerers
