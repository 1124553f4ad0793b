/*
 * Answers each token question from a token captured up front, or through a fetch function once
 * that token is missing or expired. The captured token is const, so a fetched one never replaces
 * it: after expiry every further question fetches again.
 */
#include "OnlineBanking/Presenters/ORVDirectAccessStepTokenAnswer.h"

#include "Finance/Authentication/ORVSAuthenticationController.h"

ORVDirectAccessStepTokenAnswer::ORVDirectAccessStepTokenAnswer(std::shared_ptr<ORVCAuthenticationToken> takenToken, TokenFetch fetch)
    : m_takenToken(std::move(takenToken)), m_fetch(std::move(fetch)), m_clock([] { return orv::Date::now(); })
{
}

std::shared_ptr<ORVDirectAccessStepTokenAnswer>
ORVDirectAccessStepTokenAnswer::takenAtStart(std::shared_ptr<ORVCAuthenticationToken> sessionToken,
                                             std::shared_ptr<ORVSAuthenticationController> controller)
{
    TokenFetch fetch;
    // Without a controller `fetch` stays empty, and answerToken tests for that before its last
    // case.
    if (controller) {
        fetch = [controller = std::move(controller)](ORVSAuthenticationTokenHandler completion) {
            controller->fetchTokenWithDelegate(
                nullptr, [completion = std::move(completion)](ORVSAuthenticationTokenRef token, const orv::Error& error) {
                    completion(std::move(token), error);
                });
        };
    }
    return std::make_shared<ORVDirectAccessStepTokenAnswer>(std::move(sessionToken), std::move(fetch));
}

void ORVDirectAccessStepTokenAnswer::directAccessOperationRequestsAuthenticationToken(ORVSDirectAccessOperation&,
                                                                                      ORVSAuthenticationTokenHandler handler)
{
    answerToken(std::move(handler));
}

void ORVDirectAccessStepTokenAnswer::answerToken(ORVSAuthenticationTokenHandler handler) const
{
    // Expiry is judged at each question, so one operation may get the captured token and a later
    // one a fetched token. In this branch the handler runs before the method returns, on the
    // asking thread.
    if (m_takenToken && !m_takenToken->expiredAt(m_clock()))
        handler(m_takenToken, orv::Error());
    else if (m_fetch)
        m_fetch(std::move(handler));
    else
        handler(nullptr, orv::Error());
}
