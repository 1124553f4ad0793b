#pragma once
// The service-account token a setup step's direct-access operations are given. The step's action
// takes the session's token and authentication controller (else the document's controller) on the
// main thread when it starts its operations and hands them to this answer; the operations ask it on
// their own threads, so it never reads the session again: a token still valid is answered as it
// is, without a request; otherwise a new one is fetched from the controller taken (and not stored
// in the session); with neither, no token and no error are answered.
//
// The step owns the answer for the length of its operations (they hold their delegates weakly).
#include "Finance/DirectAccess/ORVSDirectAccessOperation.h"

#include <functional>
#include <memory>

class ORVSAuthenticationController;

class ORVDirectAccessStepTokenAnswer : public ORVSDirectAccessOperationDelegate {
public:
    using Clock = std::function<orv::Date()>;
    // Fetches a new token and calls the completion once, on any thread.
    using TokenFetch = std::function<void(ORVSAuthenticationTokenHandler completion)>;

    ORVDirectAccessStepTokenAnswer(std::shared_ptr<ORVCAuthenticationToken> takenToken, TokenFetch fetch);
    // Main thread: the token and controller as the action found them; a null controller fetches none.
    static std::shared_ptr<ORVDirectAccessStepTokenAnswer> takenAtStart(std::shared_ptr<ORVCAuthenticationToken> sessionToken,
                                                                        std::shared_ptr<ORVSAuthenticationController> controller);

    // The clock that judges the taken token's expiry (tests set their own); set before the first question.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    const std::shared_ptr<ORVCAuthenticationToken>& takenToken() const { return m_takenToken; }

    void directAccessOperationRequestsAuthenticationToken(ORVSDirectAccessOperation& operation,
                                                          ORVSAuthenticationTokenHandler handler) override;
    void answerToken(ORVSAuthenticationTokenHandler handler) const;

private:
    const std::shared_ptr<ORVCAuthenticationToken> m_takenToken;
    const TokenFetch m_fetch;
    Clock m_clock;
};
