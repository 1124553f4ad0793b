#pragma once
// The account or budget setup assistant as the advisor starts it: a writing context of the page's
// write access (the document's in its window), the session of the shared factory on it, and at its
// end the context committed level by level through the same access when the assistant finished,
// dropped otherwise. Main thread.
#include "Shell/Public/ORVPageWriteAccess.h"

#include "platform/Error.h"

#include <memory>
#include <optional>

class ORVCalculationEnvironment;
class ORVCAccountingContext;
class ORVDocument;
class ORVMAssistantSession;

class ORVAdvisorSetupAssistant {
public:
    enum class Kind {
        Account,
        Budget
    };

    // Whether the assistant's resources ship.
    static bool isAvailable(Kind kind);
    // None with the error when nothing can be written.
    static std::optional<ORVAdvisorSetupAssistant> begin(Kind kind, ORVDocument* document, ORVCalculationEnvironment* environment,
                                                         orv::Error* error);

    const std::shared_ptr<ORVMAssistantSession>& session() const { return m_session; }
    // Finished: the context is saved (the error in words, null on success); otherwise dropped.
    [[nodiscard]] orv::Error end(bool finished) const;

private:
    Kind m_kind = Kind::Account;
    std::optional<ORVPageWriteAccess> m_writeAccess;
    std::shared_ptr<ORVCAccountingContext> m_context;
    std::shared_ptr<ORVMAssistantSession> m_session;
};
