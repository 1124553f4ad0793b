/*
 * Runs the credentials, message and results screens of the payment assistant. Each step gets its
 * view when the placeholder primitive is configured, fills it in didLoadScreen and lets go of the
 * pointer when the primitive is deconfigured. What the steps share lives in the session, which is
 * fetched anew in each method that needs it and may be null. A step is left by a named transition,
 * after the changes to the session that belong to it.
 */
#include "OnlineBanking/Controllers/ORVPaymentSteps.h"

#include "OnlineBanking/Controllers/ORVPaymentStepSupport.h"
#include "OnlineBanking/Controllers/ORVPaymentTransitions.h"
#include "OnlineBanking/ORVOnlineBankingActions.h"
#include "OnlineBanking/ORVOnlineBankingModule.h"
#include "OnlineBanking/Presenters/ORVPaymentCancellation.h"
#include "OnlineBanking/Presenters/ORVPaymentResultValues.h"
#include "OnlineBanking/Presenters/ORVPaymentSubmission.h"
#include "OnlineBanking/Public/ORVAssistantScreenPlaceholders.h"
#include "OnlineBanking/Public/ORVPaymentSessionData.h"
#include "Shell/Public/ORVApplicationEnvironment.h"

#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreenInfo.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

// ---- Credentials ----

ORVPaymentCredentialsStep::ORVPaymentCredentialsStep(const QVariantMap& params) : ORVMAssistantStep(params)
{
    addAction(ORVOnlineBankingActions::performAdvanceToNextStep, [this](QObject*) { performAdvanceToNextStep(); });
}

void ORVPaymentCredentialsStep::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    paymentStepPlace(primitive, placeholderIdentifier, m_form);
}

void ORVPaymentCredentialsStep::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    paymentStepForget(primitive, placeholderIdentifier, m_form);
}

void ORVPaymentCredentialsStep::didLoadScreen()
{
    orvConfigureScreenPlaceholder(*this, placeholderIdentifier);
    ORVMAssistantStep::didLoadScreen();
    // The form is made in configurePrimitive, so it is null when no placeholder with this
    // identifier was configured.
    if (!m_form)
        return;
    const auto session = this->session();
    m_form->setMainText(orvPaymentCredentialsMessage(session ? ORVPaymentCancellation::serviceName(*session) : QString()));
    QLineEdit* user = m_form->addTextRow(paymentStepText("Username:"), usernameField);
    QLineEdit* secret = m_form->addTextRow(paymentStepText("Password:"), passwordField, true);
    QWidget::setTabOrder(user, secret);
    // Both fields are filled before the edited signal is connected. A signal raised between the
    // two calls would otherwise run readForm with the password field still empty and overwrite
    // m_password with nothing.
    user->setText(m_username);
    secret->setText(m_password);
    connect(m_form, &ORVIdentityFormView::edited, this, [this] {
        readForm();
        updateScreen();
    });
    // Queued, so the focus is set only once control is back in the event loop. The field is the
    // context object, so the call is dropped if the field is destroyed first.
    QMetaObject::invokeMethod(
        user, [user] { user->setFocus(Qt::OtherFocusReason); }, Qt::QueuedConnection);
    // Sets the button's first state, as the handler above runs only after an edit.
    updateScreen();
}

void ORVPaymentCredentialsStep::readForm()
{
    if (!m_form)
        return;
    m_username = m_form->text(usernameField);
    m_password = m_form->text(passwordField);
}

void ORVPaymentCredentialsStep::updateScreen()
{
    ORVMAssistantStep::updateScreen();
    if (!hasScreen())
        return;
    // The texts are not trimmed, so a single space counts as filled in.
    if (QPushButton* button = screen()->buttonForAction(ORVOnlineBankingActions::performAdvanceToNextStep))
        button->setEnabled(!m_username.isEmpty() && !m_password.isEmpty());
}

void ORVPaymentCredentialsStep::willUnloadScreen()
{
    // The step can outlive its screen, so what was typed is dropped here. performAdvanceToNextStep
    // therefore has to store the credentials before it advances.
    m_username.clear();
    m_password.clear();
    ORVMAssistantStep::willUnloadScreen();
}

void ORVPaymentCredentialsStep::performAdvanceToNextStep()
{
    // Reads the fields once more and repeats the button's condition, so the action does not depend
    // on the button's state being current.
    readForm();
    const auto session = this->session();
    if (!session || m_username.isEmpty() || m_password.isEmpty())
        return;
    // When storing fails the step stays on its screen, and the transition is taken only with the
    // credentials stored.
    if (!ORVPaymentCancellation::storeCredentials(*session, m_username, m_password))
        return;
    orvAdvanceAssistantStep(*this, ORVPaymentTransitions::continueOn);
}

// ---- Message ----

ORVPaymentMessageStep::ORVPaymentMessageStep(const QVariantMap& params) : ORVMAssistantStep(params) {}

QString ORVPaymentMessageStep::message()
{
    // The optional tells "not read yet" from "read and empty". Without a session or results the
    // empty text is kept as well, so a result added later no longer changes the message.
    if (!m_message) {
        QString text;
        if (const auto session = this->session()) {
            const auto results = ORVPaymentSessionData(*session).paymentSessionResults();
            if (!results.isEmpty())
                text = results.last()->paymentError.localizedDescription();
        }
        m_message = text;
    }
    return *m_message;
}

void ORVPaymentMessageStep::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    paymentStepPlace(primitive, placeholderIdentifier, m_form);
}

void ORVPaymentMessageStep::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    paymentStepForget(primitive, placeholderIdentifier, m_form);
}

void ORVPaymentMessageStep::didLoadScreen()
{
    orvConfigureScreenPlaceholder(*this, placeholderIdentifier);
    ORVMAssistantStep::didLoadScreen();
    if (m_form)
        m_form->setMainText(message());
}

// ---- Results ----

ORVPaymentResultStep::ORVPaymentResultStep(const QVariantMap& params) : ORVMAssistantStep(params)
{
    // The member's default of false stays when the parameter is absent.
    if (params.contains(QStringLiteral("suppressContinueButton")))
        m_suppressContinueButton = params.value(QStringLiteral("suppressContinueButton")).toBool();
    addAction(ORVOnlineBankingActions::performDone, [this](QObject*) { performDone(); });
    addAction(ORVOnlineBankingActions::performSubmitPaymentsAgain, [this](QObject*) { performSubmitPaymentsAgain(); });
    addAction(ORVOnlineBankingActions::performPrepareNewPayment, [this](QObject*) { performPrepareNewPayment(); });
}

int ORVPaymentResultStep::mainViewDisplayIndex() const
{
    const auto session = this->session();
    // The comparison and the session test bind tighter than the conditional, so a missing session
    // gives 0 just as one result does, while two results give 1.
    return session && ORVPaymentSessionData(*session).paymentSessionResults().size() > 1 ? 1 : 0;
}

void ORVPaymentResultStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info)
{
    ORVMAssistantStep::willBuildScreenWithInfo(info);
    const auto session = this->session();
    if (!info || !session)
        return;
    ORVMAssistantNavigationButtonInfo button;
    if (!ORVPaymentResultValues::allScheduled(*session)) {
        // Only while a record can be sent without the risk of paying twice.
        if (!ORVPaymentResultValues::canTryAgain(*session))
            return;
        button.title = paymentStepText("Try Again");
        button.action = ORVOnlineBankingActions::performSubmitPaymentsAgain;
    } else {
        // The flag is looked at only in this branch, so it does not hide "Try Again" when a
        // payment failed.
        if (m_suppressContinueButton)
            return;
        button.title = paymentStepText("Make Another Payment");
        button.action = ORVOnlineBankingActions::performPrepareNewPayment;
    }
    // Added while the screen is still being described. The early returns above leave the buttons
    // as the base class made them.
    info->navigationButtonInfos.append(button);
}

void ORVPaymentResultStep::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    paymentStepPlace(primitive, placeholderIdentifier, m_view);
}

void ORVPaymentResultStep::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    paymentStepForget(primitive, placeholderIdentifier, m_view);
}

void ORVPaymentResultStep::didLoadScreen()
{
    orvConfigureScreenPlaceholder(*this, placeholderIdentifier);
    ORVMAssistantStep::didLoadScreen();
    const auto session = this->session();
    if (!m_view || !session)
        return;
    const bool allScheduled = ORVPaymentResultValues::allScheduled(*session);
    // The cancel assistant's results are about the payment it cancelled; paying register transactions
    // also hides "Make Another Payment" but reports scheduled payments.
    const bool cancelled = ORVPaymentSessionData(*session).canceledPayment() != nullptr;
    m_view->setSuccessText(cancelled ? paymentStepText("The bank has canceled the payment.")
                                     : paymentStepText("Your payments have been scheduled."));
    // The text is set in either case but shown only when every payment went through. With one
    // failure among three payments, allScheduled is false, so the text is hidden and the rows are
    // set with true as their second argument.
    m_view->successText()->setVisible(allScheduled);
    m_view->setRows(ORVPaymentResultValues::rows(*session), !allScheduled);
}

void ORVPaymentResultStep::willLeaveStep()
{
    ORVMAssistantStep::willLeaveStep();
    // The cancel type is held by the session and not by this step, so it is reset here to keep it
    // from carrying over into the next step.
    if (const auto session = this->session())
        session->setCancelType(ORVMAssistantCancelTypeUnspecified);
}

void ORVPaymentResultStep::performDone()
{
    const auto session = this->session();
    if (!session)
        return;
    if (ORVPaymentResultValues::allScheduled(*session)) {
        orvAdvanceAssistantStep(*this, ORVPaymentTransitions::done);
        return;
    }
    ORVMAlert alert = ORVMAlert::make(paymentStepText("Some payments have not been scheduled"));
    alert.style = ORVMAlert::Style::Warning;
    alert.informativeText =
        paymentStepText("Remember, some of your payments were not successfully scheduled. You can review your scheduled "
                        "payments in the Payment Manager.");
    // The alert can be answered after the step is gone. The guarded pointer is null by then and
    // the answer is dropped. The number of the button is ignored, so any answer leads on to
    // "done".
    const QPointer<ORVPaymentResultStep> self(this);
    ORVOnlineBankingModule::environment().sheetPresenter().presentAlert(paymentStepWindow(*this), alert, [self](int) {
        if (self)
            orvAdvanceAssistantStep(*self, ORVPaymentTransitions::done);
    });
}

void ORVPaymentResultStep::performSubmitPaymentsAgain()
{
    const auto session = this->session();
    if (!session)
        return;
    // A wrapper around the session: what is changed through it is changed in the session itself.
    // The payment records are kept, unlike in performPrepareNewPayment, because they are what is
    // sent again.
    ORVPaymentSessionData data(*session);
    data.setSelectedPaymentSessionRecord(nullptr);
    data.removeAllCredentials();
    orvAdvanceAssistantStep(*this, ORVPaymentTransitions::submitAgain);
}

void ORVPaymentResultStep::performPrepareNewPayment()
{
    const auto session = this->session();
    if (!session)
        return;
    // The commit has to come before the records are removed. On an error the method returns with
    // the records and the screen as they were, so the user can try once more.
    const orv::Error error = ORVPaymentSubmission::commitSessionContext(*session);
    if (!error.isNull()) {
        ORVOnlineBankingModule::environment().sheetPresenter().presentAlert(paymentStepWindow(*this), ORVMAlert::forError(error), {});
        return;
    }
    ORVPaymentSessionData(*session).removeAllPaymentSessionRecords();
    orvAdvanceAssistantStep(*this, ORVPaymentTransitions::submitNew);
}
