/*
 * Builds assistant sessions through the shared factory, looking makers up by name, and gives null
 * when a precondition fails. Cancelling first resolves the payment id to a payment object on the
 * accounting context's queue, while a new payment hands the account id on unresolved.
 */
#include "OnlineBanking/Presenters/ORVPaymentAssistantSessions.h"

#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVPaymentAssistantSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Payment/ORVCAccountingPaymentContextExtension.h"

ORVMAssistantSessionPtr orvPaymentCancellationSession(ORVDocument* document, const QString& paymentId)
{
    const auto engine = document ? document->accountingEngine() : nullptr;
    const auto context = engine ? engine->mainQueueContext() : nullptr;
    // A missing document, engine or context ends here as a null context, and an empty id is turned
    // away before any lookup.
    if (!context || paymentId.isEmpty())
        return nullptr;
    std::shared_ptr<ORVCAccountingOFXPayment> payment;
    // The block fills the local by reference, which works because the call waits for it to end;
    // without a payment extension the local stays null.
    context->performBlockAndWait([&] {
        if (const auto extension = paymentContextExtension(*context))
            payment = extension->paymentForPaymentId(paymentId);
    });
    if (!payment)
        return nullptr;
    // By the maker's name in the shared factory's table, which the application's factory fills.
    return ORVSAssistantSessionFactory::sharedAssistantSessionFactory()
        .makeSession<ORVMAssistantSession, ORVDocument*, std::shared_ptr<ORVCAccountingOFXPayment>>(
            ORVAssistantSessionMakers::paymentCancellation, document, payment);
}

bool orvPaymentCanMakeNewPaymentSession()
{
    return ORVSAssistantSessionFactory::sharedAssistantSessionFactory().hasTargetForMaker(ORVPaymentAssistantMakers::payment)
        && orvHasAssistantResourceNamed(QStringLiteral("payment-add"));
}

ORVMAssistantSessionPtr orvPaymentNewPaymentSession(ORVDocument* document, const QString& accountID)
{
    // Tested here too, so a caller that did not ask first gets null.
    if (!orvPaymentCanMakeNewPaymentSession())
        return nullptr;
    return ORVSAssistantSessionFactory::sharedAssistantSessionFactory().makeSession<ORVMAssistantSession, ORVDocument*, QString>(
        ORVPaymentAssistantMakers::payment, document, accountID);
}
