#pragma once
// The login coordinator that shows a direct-access operation's questions to the user: each
// question becomes a screen description, published with "ORVDirectAccessLoginScreenDidChangeNotification"
// (the coordinator as object) on the main thread and drawn by the step of the small login
// assistant ("orv-directaccess-login"). That assistant is pushed onto the given assistant's
// current step, or run as a critical sheet over the window; several screens published in one
// burst show it once. It is dismissed with "done" after each refreshed item and at the
// operation's end; the next question makes a fresh one. A dismissal clears only the screen it
// was asked for: the operation's next question, published while the dismissal waited for the main
// thread, is shown (on a fresh assistant) and still answered.
//
// Questions arrive on the operations' threads and never wait here: the description is built,
// kept under the coordinator's mutex, and the rest is queued to the main thread; the operation
// waits for its answer on its own. Every question is answered once: by the step (on the main
// thread) through the description's response or skip, or with none at once while cancelled.
// When the user cancels the login assistant, the question the operation waits on is answered
// with none at once and every later one too, so an update whose sheet was cancelled goes on.
// A login assistant that cannot be made (its resources missing) answers its question none.
// With prompting for the identity on, a missing or refused Tallora ID is asked for with the
// credentials sheet once: after the user cancelled it, later token questions are answered without it
// (an operation asks for a token before each of its service calls).
// A multi-factor screen whose service allows a time-out is answered none once it has passed
// unanswered: the service takes no later answer, and the operation does not wait for ever.
//
// The login assistant keeps the coordinator in its data under "loginCoordinator" until it ends.
#include "OnlineBanking/Presenters/ORVDirectAccessLoginScreenDescription.h"
#include "Shell/Public/ORVDirectAccessLoginCoordinator.h"

#include <QMetaType>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class ORVMAssistantSession;
class ORVMAssistantWindowController;

inline const QString ORVDirectAccessLoginScreenDidChangeNotification = QStringLiteral("ORVDirectAccessLoginScreenDidChangeNotification");

class ORVDirectAccessLoginSessionCoordinator : public ORVDirectAccessLoginCoordinator,
                                               public std::enable_shared_from_this<ORVDirectAccessLoginSessionCoordinator> {
public:
    // The login assistant's data key of its coordinator.
    static inline const QString sessionDataKey = QStringLiteral("loginCoordinator");

    ORVDirectAccessLoginSessionCoordinator(std::shared_ptr<ORVSAuthenticationController> controller, QWidget* window, QString sessionName);
    ~ORVDirectAccessLoginSessionCoordinator() override;
    // The maker the module lends the environment.
    static ORVDirectAccessLoginCoordinatorMaker maker();
    // The coordinator a login assistant's data keeps, or null.
    static std::shared_ptr<ORVDirectAccessLoginSessionCoordinator> coordinatorOfSession(ORVMAssistantSession& session);

    void setSupportsPromptForIdentity(bool supports) override { m_supportsPromptForIdentity = supports; }
    bool supportsPromptForIdentity() const { return m_supportsPromptForIdentity; }
    void setSupportsSkip(bool supports) override { m_supportsSkip = supports; }
    bool supportsSkip() const { return m_supportsSkip; }
    bool isCancelled() const { return m_cancelled; }
    // Starts the wait of a multi-factor screen's time-out on the main thread: calls `expired` once
    // `seconds` have passed (a timer of the main loop unless set; tests set their own). Set before
    // the first question.
    using TimeoutScheduler = std::function<void(quint64 seconds, std::function<void()> expired)>;
    void setTimeoutScheduler(TimeoutScheduler scheduler) { m_timeoutScheduler = std::move(scheduler); }
    // Set on the main thread before the first question.
    void setSessionAssistant(ORVMAssistantWindowController* assistant);
    ORVMAssistantWindowController* sessionAssistant() const;
    QWidget* window() const { return m_window; }
    const QString& sessionName() const { return m_sessionName; }
    // The screen shown now (none after a dismissal).
    ORVDirectAccessLoginScreenDescriptionRef screenDescription() const;

    // Main thread: the login assistant, made at first use (none without resources of the name).
    std::shared_ptr<ORVMAssistantSession> session();
    // Main thread: the login assistant of the moment, never made here.
    const std::shared_ptr<ORVMAssistantSession>& currentSession() const { return m_session; }
    // Publishes the current screen and shows the login assistant when it is not shown yet.
    void postLoginScreenDidChangeNotification();
    // Shows the login assistant at the next turn of the main loop, once per burst.
    void presentLoginSessionWithAssistant(ORVMAssistantWindowController* assistant);
    void showLoginSessionWithAssistant(ORVMAssistantWindowController* assistant);
    // Ends the login assistant with "done" (queued to the main thread from elsewhere) and clears
    // the screen shown when it was asked for; a screen published after that is kept.
    void dismissLoginSession();

    void requestAuthenticationToken(TokenHandler handler) override;
    void requestLoginCredentials(const QList<std::shared_ptr<ORVCContentService>>& services,
                                 const std::shared_ptr<ORVCBankServicesSiteData>& site, const orv::Error& previousError,
                                 LoginFormHandler handler) override;
    void requestMfaResponse(const std::shared_ptr<ORVCContentService>& service, const std::shared_ptr<ORVCBankServicesSiteData>& site,
                            const std::shared_ptr<ORVCMfaRefreshInfo>& info, MfaResponseHandler handler) override;

    bool takesOperationNotices() const override { return true; }
    void willProcessService(const std::shared_ptr<ORVCContentService>& service,
                            const std::shared_ptr<ORVCBankServicesSiteData>& site) override;
    void didProcessServiceItem(const std::shared_ptr<ORVCContentServiceItem>&, const std::shared_ptr<ORVCBankServicesSiteData>&) override
    {
        dismissLoginSession();
    }
    void operationDidFinish() override { dismissLoginSession(); }
    bool shouldCancel() const override { return m_cancelled; }

private:
    // The question now waiting: its answer with none, called at most once.
    using Decline = std::function<void()>;
    void publish(const ORVDirectAccessLoginScreenDescriptionRef& screen, Decline decline);
    void endLoginSession(const ORVDirectAccessLoginScreenDescriptionRef& dismissed);
    void declineWaitingQuestion();
    void cancelByUser();
    void askForServiceAccountCredentials(std::function<void(const QString&, const QString&, bool)> answer);
    void answerNoneAfterTimeout(const ORVDirectAccessLoginScreenDescriptionRef& screen, std::function<void()> answerNone);

    const std::shared_ptr<ORVSAuthenticationController> m_authenticationController;
    const QPointer<QWidget> m_window;
    const QString m_sessionName;
    std::atomic<bool> m_supportsPromptForIdentity{false};
    std::atomic<bool> m_supportsSkip{false};
    std::atomic<bool> m_cancelled{false};
    std::atomic<bool> m_identityPromptCancelled{false};
    TimeoutScheduler m_timeoutScheduler;

    mutable std::mutex m_mutex;
    ORVDirectAccessLoginScreenDescriptionRef m_screenDescription;
    Decline m_declineWaiting;

    // Main thread only.
    std::shared_ptr<ORVMAssistantSession> m_session;
    QPointer<ORVMAssistantWindowController> m_sessionAssistant;
    QPointer<ORVMAssistantWindowController> m_ownWindowController;
    bool m_showQueued = false;
};

Q_DECLARE_METATYPE(std::shared_ptr<ORVDirectAccessLoginSessionCoordinator>)
