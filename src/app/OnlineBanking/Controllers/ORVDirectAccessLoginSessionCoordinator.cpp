/*
 * Carries an operation's questions to the user and brings back one answer for each. A question
 * arrives on the operation's thread, becomes a screen description with a single-use answer, and
 * publish() stores it with its decline before going to the main thread. There the login assistant
 * is made if needed, a notification tells its step to redraw, and the assistant is pushed or run
 * as a sheet. The description and the decline are shared between threads under the mutex, while
 * the assistant's session and windows belong to the main thread. Dismissal and cancel both work on
 * that stored state, so their order against new questions matters.
 */
#include "OnlineBanking/Controllers/ORVDirectAccessLoginSessionCoordinator.h"

#include "OnlineBanking/Presenters/ORVDirectAccessLoginScreens.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAuthenticationWindowController.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantStep.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QDialog>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <limits>

namespace {

// False as well when there is no application object, so such callers take the queued path.
bool loginCoordinatorOnMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Always queued, even from the main thread: the work runs after the present call has returned to
// the event loop, and in the order it was posted.
void loginCoordinatorOnMain(std::function<void()> work)
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(work), Qt::QueuedConnection);
}

// One waiting question's answer, given once whoever answers first (the step's submit or skip,
// the user's cancel, the coordinator while cancelled).
template <typename Value>
std::function<void(std::shared_ptr<Value>)> loginCoordinatorOnce(std::function<void(std::shared_ptr<Value>)> handler,
                                                                 const std::shared_ptr<std::atomic<bool>>& answered)
{
    // All copies of the returned function share the one flag. If the user's cancel comes first,
    // its exchange(true) returns false and the handler runs; a submit afterwards gets true back
    // and is dropped.
    return [handler = std::move(handler), answered](std::shared_ptr<Value> value) {
        if (handler && !answered->exchange(true))
            handler(std::move(value));
    };
}

} // namespace

ORVDirectAccessLoginSessionCoordinator::ORVDirectAccessLoginSessionCoordinator(std::shared_ptr<ORVSAuthenticationController> controller,
                                                                               QWidget* window, QString sessionName)
    : m_authenticationController(std::move(controller)), m_window(window), m_sessionName(std::move(sessionName))
{
}

ORVDirectAccessLoginSessionCoordinator::~ORVDirectAccessLoginSessionCoordinator() = default;

ORVDirectAccessLoginCoordinatorMaker ORVDirectAccessLoginSessionCoordinator::maker()
{
    // Coordinators have to be owned by a shared_ptr, as here: session(), publish() and the
    // dismissal rely on weak_from_this() and shared_from_this().
    return [](const std::shared_ptr<ORVSAuthenticationController>& controller, QWidget* window, const QString& sessionName) {
        return std::make_shared<ORVDirectAccessLoginSessionCoordinator>(controller, window, sessionName);
    };
}

std::shared_ptr<ORVDirectAccessLoginSessionCoordinator>
ORVDirectAccessLoginSessionCoordinator::coordinatorOfSession(ORVMAssistantSession& session)
{
    // A missing key gives an invalid QVariant, which converts to a null pointer, so callers have
    // to test the result.
    return session.data().value(sessionDataKey).value<std::shared_ptr<ORVDirectAccessLoginSessionCoordinator>>();
}

void ORVDirectAccessLoginSessionCoordinator::setSessionAssistant(ORVMAssistantWindowController* assistant)
{
    m_sessionAssistant = assistant;
}

ORVMAssistantWindowController* ORVDirectAccessLoginSessionCoordinator::sessionAssistant() const
{
    return m_sessionAssistant;
}

ORVDirectAccessLoginScreenDescriptionRef ORVDirectAccessLoginSessionCoordinator::screenDescription() const
{
    // The caller gets its own reference, so the description stays alive even if another thread
    // replaces the current screen right after the lock is released.
    std::lock_guard guard(m_mutex);
    return m_screenDescription;
}

// ---- The login assistant ----

std::shared_ptr<ORVMAssistantSession> ORVDirectAccessLoginSessionCoordinator::session()
{
    // Hands back the existing session, or null when no name was given or no resource has that
    // name. After endLoginSession() has reset m_session, the next call builds a fresh one.
    if (m_session || m_sessionName.isEmpty() || !orvHasAssistantResourceNamed(m_sessionName))
        return m_session;
    m_session = orvSessionWithResourceNamed(m_sessionName);
    if (!m_session)
        return nullptr;
    // The session's data now holds the coordinator strongly while m_session holds the session.
    // That ring is opened when the termination block removes the entry or endLoginSession() lets
    // go of the session.
    m_session->data().insert(sessionDataKey, QVariant::fromValue(shared_from_this()));
    const std::weak_ptr<ORVDirectAccessLoginSessionCoordinator> weakSelf = weak_from_this();
    m_session->addTerminationBlock([weakSelf](ORVMAssistantSessionEndCode endCode, ORVMAssistantSession* ended) {
        // Only a cancelled end counts as the user's cancel. The "done" sent by endLoginSession()
        // must not set the cancelled state, or the operation's later questions would all be
        // answered with none.
        if (const auto self = weakSelf.lock(); self && endCode == ORVMAssistantSessionEndCodeCancelled)
            self->cancelByUser();
        if (ended)
            ended->data().remove(sessionDataKey);
    });
    return m_session;
}

void ORVDirectAccessLoginSessionCoordinator::postLoginScreenDidChangeNotification()
{
    // The session is made before the notification goes out, and publish() looks at m_session
    // afterwards to learn whether anybody can answer.
    const std::shared_ptr<ORVMAssistantSession> shown = session();
    orv::NotificationCenter::defaultCenter().postOnMainThread(orv::Notification(ORVDirectAccessLoginScreenDidChangeNotification, this));
    // An assistant that already has a window is redrawn by its step through the notification; only
    // one without a window still has to be shown.
    if (shown && !shown->assistantWindowController())
        presentLoginSessionWithAssistant(m_sessionAssistant);
}

void ORVDirectAccessLoginSessionCoordinator::presentLoginSessionWithAssistant(ORVMAssistantWindowController* assistant)
{
    if (!assistant)
        assistant = m_sessionAssistant;
    // One queued call per burst: the screens published before it runs show the assistant once.
    if (m_showQueued)
        return;
    m_showQueued = true;
    const std::weak_ptr<ORVDirectAccessLoginSessionCoordinator> weakSelf = weak_from_this();
    // The given window may be destroyed before the queued call runs. The pointer is then null and
    // the login assistant gets a window of its own.
    const QPointer<ORVMAssistantWindowController> given = assistant;
    loginCoordinatorOnMain([weakSelf, given] {
        if (const auto self = weakSelf.lock()) {
            // Cleared before showing, so that a screen published from now on can queue another
            // call.
            self->m_showQueued = false;
            self->showLoginSessionWithAssistant(given);
        }
    });
}

void ORVDirectAccessLoginSessionCoordinator::showLoginSessionWithAssistant(ORVMAssistantWindowController* assistant)
{
    // Checked again here because a cancel or a dismissal may have happened between queuing and
    // running.
    if (m_cancelled || !m_session)
        return;
    ORVMAssistantWindowController* controller = m_session->assistantWindowController();
    if (!controller && assistant) {
        ORVMAssistantStep* step = assistant->currentAssistantStep();
        // Only the login assistant's own end leaves the parent step where it is; its cancel and
        // back reach the parent as usual.
        if (!step
            || !step->pushSession(m_session, QVariant(),
                                  [](ORVMAssistantSessionEndCode endCode, const std::optional<QString>&, const QVariant&) {
                                      return endCode != ORVMAssistantSessionEndCodeFinished;
                                  }))
            return;
        controller = assistant;
    }
    if (!controller) {
        // Reached only when the session has no window and no parent assistant was given. This
        // controller has no parent, so the sheet's end callback below disposes of it.
        m_ownWindowController = new ORVMAssistantWindowController(m_session);
        controller = m_ownWindowController;
    }
    // A session pushed onto an assistant already on screen appears in that window and needs no
    // sheet.
    if (controller->window()->isVisible())
        return;
    // The callback captures this pointer and not the controller in use: a parent assistant's
    // window belongs to others and must not be deleted when the sheet ends.
    const QPointer<ORVMAssistantWindowController> own = m_ownWindowController;
    controller->beginCriticalSheetForWindow(m_window, [own](int) {
        if (own)
            own->deleteLater();
    });
}

void ORVDirectAccessLoginSessionCoordinator::dismissLoginSession()
{
    // The screen of the moment is the one dismissed: an operation goes on at once, and its next
    // question may be published before the queued dismissal runs.
    const ORVDirectAccessLoginScreenDescriptionRef dismissed = screenDescription();
    if (!loginCoordinatorOnMainThread()) {
        // A strong reference, unlike the weak ones elsewhere: the operation may release the
        // coordinator right after finishing, and the login assistant still has to be ended.
        const auto self = shared_from_this();
        loginCoordinatorOnMain([self, dismissed] { self->endLoginSession(dismissed); });
        return;
    }
    endLoginSession(dismissed);
}

void ORVDirectAccessLoginSessionCoordinator::endLoginSession(const ORVDirectAccessLoginScreenDescriptionRef& dismissed)
{
    // The process is advanced only if the session ever got a window. One that was made but not yet
    // shown is just dropped, and the queued show then finds no session.
    if (m_session && m_session->assistantWindowController())
        if (ORVFProcess* process = m_session->process())
            process->advanceWithTransition(QStringLiteral("done"));
    m_session.reset();
    // The mutex is taken only after the process was advanced. Ending an assistant can run its
    // termination block, which may come to declineWaitingQuestion() and lock this same
    // non-recursive mutex.
    std::lock_guard guard(m_mutex);
    // A question published since stays with its answer: its own queued publication shows it on a
    // fresh login assistant.
    if (m_screenDescription != dismissed)
        return;
    m_screenDescription.reset();
    // The decline is dropped, not called: a dismissal by itself answers no question.
    m_declineWaiting = {};
}

// ---- Questions ----

void ORVDirectAccessLoginSessionCoordinator::publish(const ORVDirectAccessLoginScreenDescriptionRef& screen, Decline decline)
{
    {
        // Both are replaced under one lock, so the stored decline belongs to the stored screen. An
        // empty decline, as for a busy screen, also forgets the one of the question before.
        std::lock_guard guard(m_mutex);
        m_screenDescription = screen;
        m_declineWaiting = std::move(decline);
    }
    const std::weak_ptr<ORVDirectAccessLoginSessionCoordinator> weakSelf = weak_from_this();
    const auto post = [weakSelf] {
        const auto self = weakSelf.lock();
        if (!self)
            return;
        // The notification carries no screen; observers read the current one. If a busy screen and
        // then a sign-in screen are published before the main thread runs, both notifications find
        // the sign-in screen.
        self->postLoginScreenDidChangeNotification();
        // No login assistant can be made: nobody could answer, so the operation is told none.
        if (!self->m_session)
            self->declineWaitingQuestion();
    };
    if (loginCoordinatorOnMainThread())
        post();
    else
        loginCoordinatorOnMain(post);
}

void ORVDirectAccessLoginSessionCoordinator::declineWaitingQuestion()
{
    Decline decline;
    {
        // Taken out under the lock but called after it: the answer runs the operation's handler,
        // which may publish its next question at once and need the mutex. Emptying the member
        // makes a second call do nothing.
        std::lock_guard guard(m_mutex);
        decline = std::move(m_declineWaiting);
        m_declineWaiting = {};
    }
    if (decline)
        decline();
}

void ORVDirectAccessLoginSessionCoordinator::cancelByUser()
{
    // Set before the decline: the released operation may ask again immediately, and that question
    // has to find the cancelled state to be answered with none.
    m_cancelled = true;
    // The waiting operation is released now: a sheet of its own has nothing else that would.
    declineWaitingQuestion();
}

void ORVDirectAccessLoginSessionCoordinator::requestAuthenticationToken(TokenHandler handler)
{
    ORVDirectAccessLoginScreens::CredentialsPrompt prompt;
    // Once the user cancelled the credentials sheet, the operation's later tokens are not asked for again.
    if (m_supportsPromptForIdentity && !m_identityPromptCancelled) {
        const std::weak_ptr<ORVDirectAccessLoginSessionCoordinator> weakSelf = weak_from_this();
        // The prompt may be called from the operation's thread, so the sheet is moved to the main
        // thread. If the coordinator is gone by then, the answer is still given, as cancelled,
        // because the token request is waiting for it.
        prompt = [weakSelf](ORVDirectAccessLoginScreens::CredentialsAnswer answer) {
            loginCoordinatorOnMain([weakSelf, answer] {
                if (const auto self = weakSelf.lock())
                    self->askForServiceAccountCredentials(answer);
                else
                    answer(QString(), QString(), true);
            });
        };
    }
    ORVDirectAccessLoginScreens::fetchServiceAccountToken(m_authenticationController, std::move(prompt), std::move(handler));
}

void ORVDirectAccessLoginSessionCoordinator::askForServiceAccountCredentials(
    std::function<void(const QString&, const QString&, bool)> answer)
{
    auto* prompt = new ORVAuthenticationWindowController();
    const std::weak_ptr<ORVDirectAccessLoginSessionCoordinator> weakSelf = weak_from_this();
    prompt->beginModalForWindow(m_window, [prompt, answer, weakSelf](int response, ORVAuthenticationWindowController& asked) {
        // Any response other than 1000 counts as cancelled: the answer is then two empty strings
        // and true, and requestAuthenticationToken() passes no prompt from then on.
        const bool confirmed = response == 1000;
        if (const auto self = weakSelf.lock(); self && !confirmed)
            self->m_identityPromptCancelled = true;
        answer(confirmed ? asked.username() : QString(), confirmed ? asked.password() : QString(), !confirmed);
        prompt->deleteLater();
    });
}

void ORVDirectAccessLoginSessionCoordinator::requestLoginCredentials(const QList<std::shared_ptr<ORVCContentService>>& services,
                                                                     const std::shared_ptr<ORVCBankServicesSiteData>& site,
                                                                     const orv::Error& previousError, LoginFormHandler handler)
{
    const ORVDirectAccessLoginScreenDescriptionRef screen = ORVDirectAccessLoginScreens::signInScreen(services, site, previousError);
    // Without an answer to give (the preview of a site's sign-in) the form is shown with nothing to submit.
    if (!handler) {
        publish(screen, {});
        return;
    }
    // Submit, skip, cancel and the immediate answer below all go through this one function, so
    // whichever comes first decides. The screen is filled in completely before publish(), since
    // the main thread can read it from then on.
    const LoginFormHandler answer = loginCoordinatorOnce<ORVCLoginForm>(std::move(handler), std::make_shared<std::atomic<bool>>(false));
    screen->setLoginFormResponse(answer);
    screen->setButtonTitle(QStringLiteral("Sign In"));
    screen->setBusyMessage(QStringLiteral("Searching for accounts at %1...").arg(ORVDirectAccessLoginScreens::siteName(site)));
    if (m_supportsSkip)
        screen->setSkipResponse([answer] { answer(nullptr); });
    // While cancelled, the operation gets none here and does not wait. The screen is still
    // published, but a later submit or decline is discarded by the shared flag.
    if (m_cancelled)
        answer(nullptr);
    publish(screen, [answer] { answer(nullptr); });
}

void ORVDirectAccessLoginSessionCoordinator::requestMfaResponse(const std::shared_ptr<ORVCContentService>&,
                                                                const std::shared_ptr<ORVCBankServicesSiteData>& site,
                                                                const std::shared_ptr<ORVCMfaRefreshInfo>& info, MfaResponseHandler handler)
{
    const ORVDirectAccessLoginScreenDescriptionRef screen = ORVDirectAccessLoginScreens::multiFactorScreen(site, info);
    if (!handler) {
        publish(screen, {});
        return;
    }
    // Works as in requestLoginCredentials(), with the time-out below as one more party that may
    // answer first.
    const MfaResponseHandler answer = loginCoordinatorOnce<ORVCMfaForm>(std::move(handler), std::make_shared<std::atomic<bool>>(false));
    screen->setMfaFormResponse(answer);
    screen->setButtonTitle(QStringLiteral("Continue"));
    screen->setBusyMessage(QCoreApplication::translate("Localizable", "Verifying additional security information..."));
    if (m_supportsSkip)
        screen->setSkipResponse([answer] { answer(nullptr); });
    if (m_cancelled)
        answer(nullptr);
    publish(screen, [answer] { answer(nullptr); });
    // A time-out of 0 starts no wait, so such a question stays open until it is answered, skipped
    // or cancelled.
    if (screen->timeout() > 0 && !m_cancelled)
        answerNoneAfterTimeout(screen, [answer] { answer(nullptr); });
}

void ORVDirectAccessLoginSessionCoordinator::answerNoneAfterTimeout(const ORVDirectAccessLoginScreenDescriptionRef& screen,
                                                                    std::function<void()> answerNone)
{
    const std::weak_ptr<ORVDirectAccessLoginSessionCoordinator> weakSelf = weak_from_this();
    // Held weakly, so a long wait does not keep a replaced screen alive; the expiry check treats a
    // vanished screen as answered.
    const std::weak_ptr<ORVDirectAccessLoginScreenDescription> weakScreen = screen;
    const quint64 seconds = screen->timeout();
    // The wait is started from the main thread because a timer needs a running event loop, which
    // an operation's thread may not have.
    loginCoordinatorOnMain([weakSelf, weakScreen, seconds, answerNone = std::move(answerNone)] {
        const auto self = weakSelf.lock();
        if (!self)
            return;
        auto expired = [weakSelf, weakScreen, answerNone] {
            const auto current = weakSelf.lock();
            const auto screen = weakScreen.lock();
            // Only the screen still shown: an answered one has gone (the busy screen or a dismissal
            // replaced it), and its answer was given once already anyway.
            if (!current || !screen || current->screenDescription() != screen)
                return;
            answerNone();
        };
        if (self->m_timeoutScheduler) {
            self->m_timeoutScheduler(seconds, std::move(expired));
            return;
        }
        // Limited so that the milliseconds fit an int: 30 seconds give 30000, while anything above
        // 2147483 seconds (almost 25 days) is cut to 2147483000 ms. The limit is applied before
        // multiplying, so the product cannot overflow.
        const qint64 milliseconds = qint64(std::min<quint64>(seconds, quint64(std::numeric_limits<int>::max() / 1000))) * 1000;
        // With the application as context, the callback runs on the main thread and is dropped if
        // the application object is destroyed first.
        QTimer::singleShot(std::chrono::milliseconds(milliseconds), QCoreApplication::instance(), std::move(expired));
    });
}

void ORVDirectAccessLoginSessionCoordinator::willProcessService(const std::shared_ptr<ORVCContentService>& service,
                                                                const std::shared_ptr<ORVCBankServicesSiteData>& site)
{
    // Nothing is asked here, so there is no decline. Replacing the question's screen also makes a
    // time-out still running for it expire without effect.
    publish(ORVDirectAccessLoginScreens::busyScreen(service, site), {});
}
