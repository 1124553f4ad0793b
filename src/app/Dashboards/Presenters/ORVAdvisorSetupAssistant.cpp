/*
 * Runs an account or budget setup assistant on a writing context of its own, so that its changes
 * can be committed or dropped as a whole. The start obtains the write access, a context from it
 * and a session on that context, and gives up at the first that is refused. The run keeps all
 * three, because its end has to commit the context through the access that made it.
 */
#include "Dashboards/Presenters/ORVAdvisorSetupAssistant.h"

#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "Shell/Public/ORVCalculationEnvironment.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentAccess.h"
#include "Shell/Public/ORVPageWriteAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <QCoreApplication>

bool ORVAdvisorSetupAssistant::isAvailable(Kind kind)
{
    return orvHasAssistantResourceNamed(kind == Kind::Account ? QStringLiteral("account-setup-assistant")
                                                              : QStringLiteral("orv-budget-setup"));
}

std::optional<ORVAdvisorSetupAssistant> ORVAdvisorSetupAssistant::begin(Kind kind, ORVDocument* document,
                                                                        ORVCalculationEnvironment* environment, orv::Error* error)
{
    ORVAdvisorSetupAssistant run;
    run.m_kind = kind;
    run.m_writeAccess.emplace(document, environment);
    run.m_context = run.m_writeAccess->makeWritingContext(error);
    if (!run.m_context)
        return std::nullopt;
    const ORVAssistantSessionFactory& factory = ORVAssistantSessionFactory::applicationOrFallback();
    run.m_session = kind == Kind::Account ? factory.sessionForAccountSetup(QVariant(), {}, document, run.m_context)
                                          : factory.sessionForBudgetSetup(document, run.m_context);
    if (!run.m_session) {
        // Without a session there is no run whose end() could settle this context, so it is
        // dropped here rather than left attached to its parent.
        run.m_context->discardChangesAndDetachFromParent();
        return std::nullopt;
    }
    return run;
}

orv::Error ORVAdvisorSetupAssistant::end(bool finished) const
{
    // A cancelled run returns a null error, just as a successful save does, so the error alone
    // does not tell the two apart.
    if (!finished) {
        if (m_context)
            m_context->discardChangesAndDetachFromParent();
        return {};
    }
    const QString actionName = m_kind == Kind::Account ? QCoreApplication::translate("ORVAdvisorSetupAssistant", "New Account")
                                                       : QCoreApplication::translate("ORVAdvisorSetupAssistant", "New Budget");
    // Nothing refused stays behind in the document's writing context.
    return m_writeAccess ? m_writeAccess->commitOrDiscard(m_context, actionName) : ORVDocumentAccess::refusal();
}
