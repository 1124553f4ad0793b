/*
 * Builds follow-up assistants through the shared session factory, handing each one the running
 * status session's operation queue and its authentication controller or accounting context, and
 * tells bank service errors from others.
 */
#include "Shell/Presenters/ORVDocumentStatusFixes.h"

#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"

#include "BankServices/ContentService/ORVCBankServiceResponseParser.h"
#include "Finance/Assistants/ORVSAssistantSessionFactory.h"
#include "Foundation/Process/ORVFProcess.h"

namespace ORVDocumentStatusFixes {

ORVMAssistantSessionPtr makeSignInSession(const ORVMAssistantSession& statusSession)
{
    const ORVMAssistantSessionPtr signIn = ORVSAssistantSessionFactory::sharedAssistantSessionFactory().makeSession<ORVMAssistantSession>(
        ORVAssistantSessionMakers::identityLogin, orvSessionAuthenticationController(statusSession), statusSession.operationQueue());
    // A session without a process is still returned, only without the jump to its login step.
    if (signIn && signIn->process())
        signIn->process()->jumpToStep(QStringLiteral("login"));
    return signIn;
}

ORVMAssistantSessionPtr makeSyncStatusSession(ORVDocument* document, const ORVMAssistantSession& statusSession)
{
    return ORVSAssistantSessionFactory::sharedAssistantSessionFactory().makeSession<ORVMAssistantSession>(
        ORVAssistantSessionMakers::syncStatus, document, orvSessionAccountingContext(statusSession), statusSession.operationQueue());
}

bool isBankServiceError(const orv::Error& error)
{
    // Only the domain is compared, so the error's code makes no difference.
    return error.domain() == ORVCBankServiceErrorDomain;
}

} // namespace ORVDocumentStatusFixes
