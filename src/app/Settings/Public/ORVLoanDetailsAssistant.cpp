/*
 * Refuses to start without a context or the assistant's resource; otherwise it hands the loan's
 * configuration editor to a session, wraps the session in a window controller and presents that as
 * a sheet. The return value says only whether the assistant was started. How it ended reaches the
 * caller through the end code.
 */
#include "Settings/Public/ORVLoanDetailsAssistant.h"

#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"

#include "Accounting/Investments/Loans/ORVCAccountingLoanConfigurationEditor.h"
#include "MacOSSupport/Assistants/ORVMAssistantPresentation.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "platform/Error.h"

#include <QCoreApplication>
#include <QWidget>

namespace {

inline const QString loanDetailsAssistantResource = QStringLiteral("loan-details");

orv::Error loanDetailsCannotStart()
{
    return orv::Error(
        QStringLiteral("ORVLoanDetailsErrorDomain"), 2,
        {{orv::NSLocalizedDescriptionKey, QCoreApplication::translate("", "The loan's details can't be edited.")},
         {orv::NSLocalizedRecoverySuggestionErrorKey,
          QCoreApplication::translate("", "The loan assistant is missing from this copy of Tallora. Reinstall it and try again.")}});
}

} // namespace

bool orvBeginLoanDetailsAssistant(const QString& loanAccountID, const std::shared_ptr<ORVCAccountingContext>& context, QWidget* from,
                                  std::function<void(int endCode)> done, orv::Error* error)
{
    // Without its resource the session would have no process to run.
    if (!context || !orvHasAssistantResourceNamed(loanDetailsAssistantResource)) {
        // The error is optional: a caller that passes null learns of the failure from the return
        // value alone.
        if (error)
            *error = loanDetailsCannotStart();
        return false;
    }
    const auto configuration = std::make_shared<ORVCAccountingLoanConfigurationEditor>(loanAccountID, context);
    const auto session =
        ORVAssistantSessionFactory::applicationOrFallback().sessionForLoanConfiguration(orv::variantFromObject(configuration), context);
    auto* assistant = new ORVMAssistantWindowController(session);
    // The context lives as long as the assistant: its final action commits it.
    const auto finish = [assistant, context, done](int endCode) {
        (void)context;
        if (done)
            done(endCode);
        // The controller is made without a parent, so this callback is what frees it. Deletion is
        // deferred because the controller may still be running the code that called back.
        assistant->deleteLater();
    };
    // Both ways take the same callback; the plain sheet is begun only when the document-modal one
    // was not presented.
    if (!orvmPresentDocumentModalAssistant(from, assistant, finish))
        assistant->beginSheetForWindow(from ? from->window() : nullptr, finish);
    return true;
}
