#pragma once
// The goal setup assistant as the goals page starts it: a writing context of its own from the
// page's write access (in a document's window the document's, so that the finished assistant is
// saved through the write bracket as one undo step), the assistant's shared configuration filled from the edited goal (its accounts,
// id, name, a copy of its plan and of its configuration) or only named "New Goal", and the
// session of the shared factory. The context is committed only when the assistant finished;
// otherwise it is dropped with all the assistant did in it. Main thread.
#include "Shell/Public/ORVPageWriteAccess.h"

#include "platform/Error.h"

#include <QString>

#include <memory>
#include <optional>

class ORVCalculationEnvironment;
class ORVCAccountingContext;
class ORVDocument;
class ORVGoalAssistantConfiguration;
class ORVMAssistantSession;

class ORVGoalSummaryAssistant {
public:
    // Starts a run: for the goal of the id, or a new goal with an empty id. None with the error
    // when nothing can be written; none with a null error when the goal no longer exists.
    static std::optional<ORVGoalSummaryAssistant> begin(ORVDocument* document, ORVCalculationEnvironment* environment,
                                                        const QString& goalID, orv::Error* error);
    // "New Goal", or "New Goal 2", "New Goal 3", ... when the name is taken by a goal of the
    // context (on its queue).
    static QString unusedGoalName(ORVCAccountingContext& context);

    const std::shared_ptr<ORVCAccountingContext>& context() const { return m_context; }
    const std::shared_ptr<ORVGoalAssistantConfiguration>& configuration() const { return m_configuration; }
    const std::shared_ptr<ORVMAssistantSession>& session() const { return m_session; }

    // The end of the assistant: finished, the context is saved (the error in words, null on
    // success); otherwise it is dropped and nothing is saved.
    [[nodiscard]] orv::Error end(bool finished) const;

private:
    std::optional<ORVPageWriteAccess> m_writeAccess;
    bool m_editing = false;
    std::shared_ptr<ORVCAccountingContext> m_context;
    std::shared_ptr<ORVGoalAssistantConfiguration> m_configuration;
    std::shared_ptr<ORVMAssistantSession> m_session;
};
