/*
 * Runs the bill-payment actions against the assistant's session: the presenters do the work, and
 * the session's process is then advanced by a transition. The two actions that send something to
 * the bank first let a document that refuses writing stop them, then block cancelling, show
 * progress and start an operation on the step. Their completions record the outcome, put the
 * cancel type back and advance. Completions look the session up again instead of keeping it, since
 * it may have gone while the bank was answering. Submitting also holds a running mark that has to
 * be released when the chain of records ends.
 */
#include "OnlineBanking/Controllers/ORVPaymentActions.h"

#include "OnlineBanking/Controllers/ORVPaymentTransitions.h"
#include "OnlineBanking/ORVOnlineBankingActions.h"
#include "OnlineBanking/Presenters/ORVPaymentCancellation.h"
#include "OnlineBanking/Presenters/ORVPaymentChallengeAnswerer.h"
#include "OnlineBanking/Presenters/ORVPaymentPreparation.h"
#include "OnlineBanking/Presenters/ORVPaymentSubmission.h"
#include "OnlineBanking/Public/ORVPaymentSessionData.h"
#include "Shell/Public/ORVAuthenticationWindowController.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

namespace Transitions = ORVPaymentTransitions;

// Does nothing when the session has no process, so the callers need not check for one.
void paymentActionAdvance(ORVMAssistantSession& session, const QString& transition)
{
    if (session.process())
        session.process()->advanceWithTransition(transition);
}

QString paymentActionText(const char* text)
{
    return QCoreApplication::translate("", text);
}

// The credentials prompt of the bank's question, as a sheet of the assistant's window.
ORVPaymentChallengeAnswerer::Asker paymentActionPrompt(ORVMAssistantStep& step)
{
    // The question comes while an operation runs, and the step may have gone by then. The prompt
    // is then begun with a null window instead of touching a dead step.
    const QPointer<ORVMAssistantStep> owner(&step);
    return [owner](const ORVPaymentChallengeAnswerer::Question& question, ORVPaymentChallengeAnswerer::Answer answer) {
        ORVMAssistantWindowController* controller = owner ? owner->windowController() : nullptr;
        auto* prompt = new ORVAuthenticationWindowController();
        prompt->setMessageText(orvPaymentCredentialsMessage(question.serviceName));
        prompt->setUsernameLabel(paymentActionText("Username:"));
        prompt->setPasswordLabel(paymentActionText("Password:"));
        prompt->setUsername(question.proposedUsername);
        prompt->setConfirmButtonLabel(QStringLiteral("Verify"));
        prompt->beginModalForWindow(controller ? controller->window() : nullptr,
                                    [prompt, answer](int response, ORVAuthenticationWindowController& asked) {
                                        // Response 1000 answers with the typed username and
                                        // password, any other response with nullopt, so the
                                        // question gets an answer on both branches.
                                        if (response == 1000)
                                            answer(ORVPaymentChallengeAnswerer::Credentials{asked.username(), asked.password()});
                                        else
                                            answer(std::nullopt);
                                        // Deleted later and not at once, because this callback is
                                        // still being run by the prompt itself.
                                        prompt->deleteLater();
                                    });
    };
}

// A document that cannot be written sends nothing to the bank: the refusal is shown on the
// assistant, which goes back to the screen before. True when it was refused.
bool paymentActionRefusedByDocument(ORVMAssistantStep& step, const std::shared_ptr<ORVMAssistantSession>& session)
{
    const orv::Error refused = ORVPaymentSubmission::documentRefusal(*session);
    if (refused.isNull())
        return false;
    // Weak, so that an alert waiting to be dismissed does not keep the session alive. If the
    // session has gone by then, there is nothing to go back in.
    const std::weak_ptr<ORVMAssistantSession> weakSession = session;
    const auto back = [weakSession] {
        if (const auto current = weakSession.lock(); current && current->process())
            (void)current->process()->back();
    };
    // Without a window there is no alert whose dismissal could trigger the way back, so it is
    // taken at once.
    if (ORVMAssistantWindowController* controller = step.windowController())
        controller->displayError(refused, [back](int) { back(); });
    else
        back();
    return true;
}

// Sends the array's last record, then the rest, from the completion of each; `done` hears true
// after the last record and false when an operation did not finish.
void paymentActionSubmitRecords(ORVMAssistantStep& step, QList<ORVPaymentSessionRecordRef> records,
                                const std::shared_ptr<ORVPaymentChallengeAnswerer>& answerer, std::function<void(bool)> done)
{
    const auto session = step.session();
    // The end of the chain: an empty list reports true while there is a session, and a missing
    // session reports false, whether or not records are left.
    if (records.isEmpty() || !session) {
        done(session != nullptr);
        return;
    }
    const ORVPaymentSessionRecordRef record = records.last();
    const auto operation = ORVPaymentSubmission::makeAddOperation(*session, record, answerer);
    // A record without an operation gets its outcome recorded with a null operation and is
    // dropped, so it does not hold up the rest. With records A, B, C and no operation for C, B is
    // tried next.
    if (!operation) {
        (void)ORVPaymentSubmission::recordAddOutcome(*session, record, nullptr, true);
        records.removeLast();
        paymentActionSubmitRecords(step, records, answerer, std::move(done));
        return;
    }
    // The completion owns its copy of the list, and `mutable` lets it shorten that copy before
    // passing it on. It also holds the answerer, which therefore lives until the last record has
    // been dealt with.
    step.startOperation(
        operation,
        [records, record, answerer, done](ORVMAssistantStep* owner, const std::shared_ptr<orv::Operation>& sent, bool finished) mutable {
            const auto current = owner->session();
            if (!current) {
                done(false);
                return;
            }
            // A cancelled record ends the chain, while other outcomes let it go on. With A, B, C
            // and B cancelled, C has already been handled and A is not sent.
            if (ORVPaymentSubmission::recordAddOutcome(*current, record, sent, finished) == ORVPaymentSubmission::Outcome::Cancelled) {
                done(false);
                return;
            }
            records.removeLast();
            paymentActionSubmitRecords(*owner, records, answerer, std::move(done));
        });
}

} // namespace

ORVMAssistantActionStep::SharedStepActions ORVPaymentActions::actions()
{
    namespace A = ORVOnlineBankingActions;
    return {
        {A::performTestPaymentHasCredentials,
         [](ORVMAssistantActionStep& step, const QVariant&) { performTestPaymentHasCredentials(step); }},
        {A::performSubmitCancelSelectedPayment,
         [](ORVMAssistantActionStep& step, const QVariant&) { performSubmitCancelSelectedPayment(step); }},
        {A::performSubmitPayment, [](ORVMAssistantActionStep& step, const QVariant&) { performSubmitPayment(step); }},
        {A::performTestPaymentsEnabled, [](ORVMAssistantActionStep& step, const QVariant&) { performTestPaymentsEnabled(step); }},
        {A::performTestPaymentsEnabledForSelectedLineItems,
         [](ORVMAssistantActionStep& step, const QVariant&) { performTestPaymentsEnabledForSelectedLineItems(step); }},
        {A::performPreparePaymentsForSelectedLineItems,
         [](ORVMAssistantActionStep& step, const QVariant&) { performPreparePaymentsForSelectedLineItems(step); }},
    };
}

void ORVPaymentActions::performTestPaymentHasCredentials(ORVMAssistantActionStep& step)
{
    if (const auto session = step.session())
        paymentActionAdvance(
            *session, ORVPaymentCancellation::hasCredentials(*session) ? Transitions::cancelPayment : Transitions::collectCredentials);
}

void ORVPaymentActions::performSubmitCancelSelectedPayment(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    if (!session || paymentActionRefusedByDocument(step, session))
        return;
    const auto answerer = ORVPaymentChallengeAnswerer::make(session, paymentActionPrompt(step));
    const auto operation = ORVPaymentCancellation::makeOperation(*session, answerer);
    if (!operation) {
        // Nothing to cancel: told as a failed cancellation.
        (void)ORVPaymentCancellation::recordOutcome(*session, nullptr, true);
        paymentActionAdvance(*session, Transitions::presentError);
        return;
    }
    // Kept for the completion, which puts it back on the session once the operation has ended.
    const ORVMAssistantCancelType ownCancelType = step.cancelType();
    session->setCancelType(ORVMAssistantCancelTypeBlock);
    step.setSuppressBackButton(true);
    const ORVFProgressItemRef item = step.progressItem();
    // Used as it stands, without the translation lookup.
    item->setMessage(QStringLiteral("Canceling Payment"));
    step.displayProgressItem(item);
    // The answerer lives while the operation runs.
    step.startOperation(
        operation, [answerer, ownCancelType](ORVMAssistantStep* owner, const std::shared_ptr<orv::Operation>& operation, bool finished) {
            // Removed before the session is looked at, so the progress goes even when the session
            // no longer exists.
            owner->progressItem()->removeFromIndicator();
            const auto current = owner->session();
            if (!current)
                return;
            // Put back before the advance, so that the step that follows does not start in a
            // session where cancelling is blocked.
            current->setCancelType(ownCancelType);
            const bool failed = ORVPaymentCancellation::recordOutcome(*current, operation, finished);
            paymentActionAdvance(*current, failed ? Transitions::presentError : Transitions::continueOn);
        });
}

void ORVPaymentActions::performSubmitPayment(ORVMAssistantActionStep& step)
{
    const auto session = step.session();
    // A call during a running submission returns before it changes anything, so it cannot end up
    // clearing the running mark that belongs to the other one.
    if (!session || ORVPaymentSubmission::isRunning())
        return;
    const QList<ORVPaymentSessionRecordRef> records = ORVPaymentSessionData(*session).paymentSessionRecords();
    if (records.isEmpty()) {
        // Nothing to send: the results show what there is.
        paymentActionAdvance(*session, Transitions::continueOn);
        return;
    }
    // Has to come before the running mark is set: a refusal returns from here, and nothing would
    // clear the mark afterwards.
    if (paymentActionRefusedByDocument(step, session))
        return;
    (void)ORVPaymentSubmission::markRunning(session);
    const ORVMAssistantCancelType ownCancelType = step.cancelType();
    session->setCancelType(ORVMAssistantCancelTypeBlock);
    step.setSuppressBackButton(true);
    ORVPaymentSubmission::removeFailedResults(*session);
    const ORVFProgressItemRef item = step.progressItem();
    // Used as it stands, without the translation lookup.
    item->setMessage(QStringLiteral("Submitting payment(s)"));
    step.displayProgressItem(item);
    const auto answerer = ORVPaymentChallengeAnswerer::make(session, paymentActionPrompt(step));
    const QPointer<ORVMAssistantActionStep> owner(&step);
    const std::weak_ptr<ORVMAssistantSession> weakSession = session;
    // The result is ignored, so a chain that was cut short also goes on to "continue". The running
    // mark is cleared first and without a condition, as it must not depend on the step or the
    // session still being there.
    paymentActionSubmitRecords(step, records, answerer, [owner, weakSession, ownCancelType](bool) {
        ORVPaymentSubmission::clearRunning();
        if (owner)
            owner->progressItem()->removeFromIndicator();
        if (const auto current = weakSession.lock()) {
            current->setCancelType(ownCancelType);
            paymentActionAdvance(*current, Transitions::continueOn);
        }
    });
}

void ORVPaymentActions::performTestPaymentsEnabled(ORVMAssistantActionStep& step)
{
    // The presenter returns the transition itself, here and in the two actions below, so a new
    // return value there also needs a matching transition in the assistant's states.
    if (const auto session = step.session())
        paymentActionAdvance(*session, ORVPaymentSubmission::testPaymentsEnabled(*session));
}

void ORVPaymentActions::performTestPaymentsEnabledForSelectedLineItems(ORVMAssistantActionStep& step)
{
    if (const auto session = step.session())
        paymentActionAdvance(*session, ORVPaymentSubmission::testPaymentsEnabledForSelectedLineItems(*session));
}

void ORVPaymentActions::performPreparePaymentsForSelectedLineItems(ORVMAssistantActionStep& step)
{
    if (const auto session = step.session())
        paymentActionAdvance(*session, ORVPaymentPreparation::preparePaymentsForSelectedLineItems(*session));
}
