/*
 * Takes one assistant over a budget from the first check to the final commit. canStart only tests
 * whether a run is possible. begin then builds the pieces in order: a writing context, an
 * operation queue, the budget looked up in that context, and last the session over all of them. It
 * returns null if the context, the display currency, the budget or the session is lacking. The
 * session's changes stay in the run's context until finish either hands that context to the write
 * access that made it or discards them, so the caller keeps the run until the session has ended.
 */
#include "Budgets/Presenters/ORVBudgetPageAssistants.h"

#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "Shell/Public/ORVCalculationEnvironment.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentAccess.h"
#include "Shell/Public/ORVPageWriteAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

QString pageAssistantResource(ORVBudgetPageAssistantRun::Kind kind)
{
    return kind == ORVBudgetPageAssistantRun::Kind::EditBudget ? QStringLiteral("orv-budget-setup")
                                                               : QStringLiteral("orv-budget-distribute-cash-flow");
}

// A document answers from its currency id alone, so its caller may pass a null context. Without a
// document the context is asked, and a null context counts as having no currency.
bool pageAssistantHasDisplayCurrency(ORVDocument* document, const std::shared_ptr<ORVCAccountingContext>& context)
{
    if (document)
        return !document->displayCurrencyID().isEmpty();
    // Set by the block below, which has run to its end by the time performBlockAndWait returns.
    bool has = false;
    if (context)
        context->performBlockAndWait([&] { has = ORVAccountingContextUIState::displayCurrency(*context) != nullptr; });
    return has;
}

} // namespace

bool ORVBudgetPageAssistantRun::canStart(Kind kind, ORVDocument* document, ORVCalculationEnvironment* environment)
{
    if (!orvHasAssistantResourceNamed(pageAssistantResource(kind)))
        return false;
    if (document && ORVDocumentAccess(document).canWrite())
        return pageAssistantHasDisplayCurrency(document, nullptr);
    // A document that exists but cannot be written gives false here: the environment stands in
    // only when there is no document at all.
    return !document && environment
        && pageAssistantHasDisplayCurrency(nullptr, ORVPageWriteAccess(nullptr, environment).makeReadingContext());
}

std::shared_ptr<ORVBudgetPageAssistantRun> ORVBudgetPageAssistantRun::begin(Kind kind, ORVDocument* document,
                                                                            ORVCalculationEnvironment* environment, const QString& budgetID,
                                                                            const orv::Date& startDate)
{
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<ORVBudgetPageAssistantRun> run(new ORVBudgetPageAssistantRun);
    run->m_kind = kind;
    // Stored in the run because finish commits through this same object.
    run->m_writeAccess.emplace(document, environment);
    run->m_context = run->m_writeAccess->makeWritingContext();
    if (run->m_context && document) {
        if (const auto engine = document->accountingEngine())
            run->m_queue = kind == Kind::EditBudget ? engine->makeNewInputQueue() : engine->makeNewCalculationQueue();
    } else if (run->m_context) {
        // The assistant's own work (the distribution's calculation, the envelope rows, the
        // estimates) runs on a queue of the run's, over a read-only context of the environment:
        // each of those operations reads the session's context as its parent.
        if (const auto queueContext = environment->makeNewAccountingContext(orv::ConcurrencyType::PrivateQueue, false))
            run->m_queue = std::make_shared<ORVCAccountingOperationQueue>(queueContext);
    }
    if (!run->m_context || !pageAssistantHasDisplayCurrency(document, run->m_context))
        return nullptr;
    // The lookup uses the writing context, the one the session will edit. An empty id counts as
    // not found without a lookup.
    bool found = false;
    run->m_context->performBlockAndWait([&] {
        const auto budgets = budgetContextExtension(*run->m_context);
        found = budgets && !budgetID.isEmpty() && budgets->budgetForId(budgetID) != nullptr;
    });
    if (!found) {
        ORVFLog("Ack, couldn't find the budget");
        return nullptr;
    }
    const ORVAssistantSessionFactory& factory = ORVAssistantSessionFactory::applicationOrFallback();
    run->m_session = kind == Kind::EditBudget
        ? factory.sessionForBudgetConfiguration(budgetID, true, startDate, run->m_context, run->m_queue)
        : factory.sessionForBudgetCashFlowDistribution(budgetID, startDate, run->m_context, run->m_queue);
    // Returning null here, as above, also lets go of the run's hold on its context and queue.
    if (!run->m_session)
        return nullptr;
    // Closing before the end asks whether the changes may go.
    const QPointer<ORVDocument> asking(document);
    // Copied now because the question may come after the document is gone. The QPointer reads as
    // null by then, where a plain pointer would dangle.
    const ORVApplicationEnvironment environmentOfQuestion = document ? document->environment() : ORVApplicationEnvironment();
    run->m_session->setShouldCancelBlock([asking, environmentOfQuestion](ORVMAssistantSession* closing, std::function<void(bool)> reply) {
        ORVAssistantSessionFactory::askBeforeClosingBudgetAssistant(closing, asking, environmentOfQuestion, std::move(reply));
    });
    return run;
}

orv::Error ORVBudgetPageAssistantRun::finish(int endCode)
{
    if (!m_context)
        return {};
    // Any code but the finished one lands here, so a cancelled or failed session leaves nothing to
    // commit. Discarding counts as success and returns an empty error.
    if (endCode != ORVMAssistantSessionEndCodeFinished) {
        m_context->performBlockAndWait([this] { m_context->discardChanges(); });
        return {};
    }
    const QString action = m_kind == Kind::EditBudget ? QCoreApplication::translate("ORVBudgetPageAssistants", "Edit Budget")
                                                      : QCoreApplication::translate("ORVBudgetPageAssistants", "Fill Envelopes");
    return m_writeAccess->commit(m_context, action);
}
