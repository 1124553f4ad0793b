#pragma once
// What every cloud-sync step does to talk to the sync service, written once.
//
// The token answer: the service refused the token of a request (or a sync run asks for one). An
// unexpired service token of the assistant's sign-in is answered at once; otherwise the
// document's authentication controller is asked for a token without a delegate (so no sign-in
// window can appear), and its token's text, or nothing, is the answer. The token and the
// controller are taken from the session on the main thread when the answer is made, so the answer
// itself (which comes on any thread) reads nothing of the session. A fetched token is not stored.
//
// The request: one service session per request on the base URL of the user default
// "ORVSyncServicesURLEndpoint", with the token answer as its delegate; the task is kept until
// the completion, which lets the service session go without cancelling tasks and runs the
// handler on the main thread while its receiver lives. `cancel` stops the running task (its
// completion then carries the cancellation).
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "SyncServices/Service/ORVCSyncServiceSession.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

class ORVCAuthenticationToken;
class ORVSAuthenticationController;

class ORVSyncTokenAnswer : public ORVCSyncServiceSessionDelegate {
public:
    using TokenReply = std::function<void(const QString& token)>;

    // Takes the session's token and controller now (main thread).
    explicit ORVSyncTokenAnswer(const ORVMAssistantSession& session);
    ORVSyncTokenAnswer(std::shared_ptr<ORVCAuthenticationToken> token, std::shared_ptr<ORVSAuthenticationController> controller);

    // Calls `reply` exactly once, now or from the controller's completion.
    void answer(const TokenReply& reply) const;
    void syncSessionDidFailAuthentication(ORVCSyncServiceSession& session, quint64 failures, TokenReply reply) override;

    const std::shared_ptr<ORVSAuthenticationController>& authenticationController() const { return m_controller; }

private:
    const std::shared_ptr<ORVCAuthenticationToken> m_token;
    const std::shared_ptr<ORVSAuthenticationController> m_controller;
};

class ORVSyncServiceRequest : public std::enable_shared_from_this<ORVSyncServiceRequest> {
public:
    using Task = ORVCSyncServiceSession::Task;
    using TaskMaker = std::function<Task(ORVCSyncServiceSession& service, orv::Error* error)>;

    // With `answersOnMainQueue` the service calls its completions on the main queue; without, on
    // its own queue (the completions hop to the main thread either way).
    ORVSyncServiceRequest(const ORVMAssistantSession& session, const QUrl& endpoint, bool answersOnMainQueue = false);
    ~ORVSyncServiceRequest();
    ORVSyncServiceRequest(const ORVSyncServiceRequest&) = delete;
    ORVSyncServiceRequest& operator=(const ORVSyncServiceRequest&) = delete;

    // Makes the task with a new service session and resumes it. A task the service session
    // refuses to make (an unsafe identifier, a base URL that is not https) gives false and why.
    // With `keepsService` the service session outlives the task's completion, so that the next
    // task can go on it (`startOnSameService`); `releaseService` lets it go otherwise.
    [[nodiscard]] bool start(const TaskMaker& maker, orv::Error* refusal, bool keepsService = false);
    // The next task on the kept service session (which knows the token by now); a new service
    // session when none was kept. The session goes once this task completed.
    [[nodiscard]] bool startOnSameService(const TaskMaker& maker, orv::Error* refusal);
    void releaseService();
    bool isRunning() const { return m_task != nullptr; }
    void cancel();

    // The completion for the service call: ends the request and runs `handler` with the result on
    // the main thread while `receiver` lives.
    template <typename Value>
    std::function<void(const Value&, const orv::Error&)> completion(QObject* receiver,
                                                                    std::function<void(const Value&, const orv::Error&)> handler)
    {
        const std::weak_ptr<ORVSyncServiceRequest> weak = weak_from_this();
        const QPointer<QObject> guard(receiver);
        const quint64 generation = m_generation;
        return [weak, guard, handler, generation](const Value& value, const orv::Error& error) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [weak, guard, handler, generation, value, error] {
                    if (const auto request = weak.lock())
                        request->finish(generation);
                    if (guard)
                        handler(value, error);
                },
                Qt::QueuedConnection);
        };
    }

private:
    // Ends the request the completion belongs to (a later one is left running).
    void finish(quint64 generation);
    bool startTask(const TaskMaker& maker, orv::Error* refusal, bool keepsService);

    const std::shared_ptr<ORVSyncTokenAnswer> m_answer;
    const QUrl m_endpoint;
    const bool m_answersOnMainQueue;
    std::shared_ptr<ORVCSyncServiceSession> m_service;
    Task m_task;
    quint64 m_generation = 0;
    bool m_keepsService = false;
};
