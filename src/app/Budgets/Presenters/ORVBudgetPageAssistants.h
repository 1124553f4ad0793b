#pragma once
// The assistants the budget page runs on its budget: the budget assistant on the existing budget
// (Edit Budget) and the cash distribution over its envelopes (Fill Envelopes), each from the
// shown period's start. A run works in a writing context of the document (a main-queue child of
// the document's writable context); when the assistant finishes, that context is committed into
// the document as one undo step and on to the store; any other end drops it. Both go through the
// page's write access (ORVPageWriteAccess): for a page outside a document's window the run works
// in its environment, committed to the store, and runs the assistant's operations on a queue of
// its own. Main thread.
#include "Shell/Public/ORVPageWriteAccess.h"

#include "platform/Date.h"
#include "platform/Error.h"

#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingOperationQueue;
class ORVCalculationEnvironment;
class ORVDocument;
class ORVMAssistantSession;

class ORVBudgetPageAssistantRun {
public:
    enum class Kind {
        EditBudget, // the budget assistant on the existing budget, with an input queue
        FillEnvelopes, // the cash distribution, with a calculation queue
    };

    // The resources the assistant needs are there and the document has a display currency.
    static bool canStart(Kind kind, ORVDocument* document, ORVCalculationEnvironment* environment);

    // The session over the budget in a new writing context; null when the document cannot be
    // written or has no display currency, or (logged "Ack, couldn't find the budget") without the
    // budget.
    static std::shared_ptr<ORVBudgetPageAssistantRun> begin(Kind kind, ORVDocument* document, ORVCalculationEnvironment* environment,
                                                            const QString& budgetID, const orv::Date& startDate);

    Kind kind() const { return m_kind; }
    const std::shared_ptr<ORVMAssistantSession>& session() const { return m_session; }
    const std::shared_ptr<ORVCAccountingContext>& accountingContext() const { return m_context; }

    // The assistant ended with `endCode`: finished (2) commits, anything else drops the changes.
    // Null on success or when nothing was to be kept; else the error in words.
    [[nodiscard]] orv::Error finish(int endCode);

private:
    ORVBudgetPageAssistantRun() = default;

    Kind m_kind = Kind::EditBudget;
    std::optional<ORVPageWriteAccess> m_writeAccess;
    std::shared_ptr<ORVCAccountingContext> m_context;
    std::shared_ptr<ORVCAccountingOperationQueue> m_queue;
    std::shared_ptr<ORVMAssistantSession> m_session;
};
