/*
 * Makes and resumes sync service tasks on a service session that has the token answer as its
 * delegate. A plain start cancels what runs and opens a new session, startOnSameService reuses a
 * kept one, and both end in startTask. The generation number ties a completion to its task, so
 * finish can tell a current completion from a late one.
 */
#include "DocumentSetup/Presenters/ORVSyncServiceRequest.h"

#include "Shell/Public/ORVAssistantSessionData.h"

#include "Finance/Authentication/ORVSAuthenticationController.h"
#include "ServiceAccount/Authentication/ORVCAuthenticationToken.h"
#include "platform/OperationQueue.h"

ORVSyncTokenAnswer::ORVSyncTokenAnswer(const ORVMAssistantSession& session)
    : ORVSyncTokenAnswer(orvSessionAuthenticationToken(session), orvSessionAuthenticationController(session))
{
}

ORVSyncTokenAnswer::ORVSyncTokenAnswer(std::shared_ptr<ORVCAuthenticationToken> token,
                                       std::shared_ptr<ORVSAuthenticationController> controller)
    : m_token(std::move(token)), m_controller(std::move(controller))
{
}

void ORVSyncTokenAnswer::answer(const TokenReply& reply) const
{
    if (m_token && !m_token->expired()) {
        reply(m_token->tokenString());
        return;
    }
    if (!m_controller) {
        reply(QString());
        return;
    }
    // The callback captures only a copy of reply, so it does not depend on this object still
    // existing.
    m_controller->fetchTokenWithDelegate(nullptr, [reply](const ORVSAuthenticationTokenRef& token, const orv::Error& error) {
        reply(token && error.isNull() ? token->tokenString() : QString());
    });
}

void ORVSyncTokenAnswer::syncSessionDidFailAuthentication(ORVCSyncServiceSession&, quint64, TokenReply reply)
{
    answer(reply);
}

ORVSyncServiceRequest::ORVSyncServiceRequest(const ORVMAssistantSession& session, const QUrl& endpoint, bool answersOnMainQueue)
    : m_answer(std::make_shared<ORVSyncTokenAnswer>(session)), m_endpoint(endpoint), m_answersOnMainQueue(answersOnMainQueue)
{
}

bool ORVSyncServiceRequest::start(const TaskMaker& maker, orv::Error* refusal, bool keepsService)
{
    cancel();
    releaseService();
    m_service =
        std::make_shared<ORVCSyncServiceSession>(m_endpoint, m_answer, m_answersOnMainQueue ? orv::OperationQueue::mainQueue() : nullptr);
    return startTask(maker, refusal, keepsService);
}

bool ORVSyncServiceRequest::startOnSameService(const TaskMaker& maker, orv::Error* refusal)
{
    // A task that is still set means the session is busy, so start cancels it and opens another
    // session.
    if (!m_service || m_task)
        return start(maker, refusal);
    return startTask(maker, refusal, false);
}

bool ORVSyncServiceRequest::startTask(const TaskMaker& maker, orv::Error* refusal, bool keepsService)
{
    // Counted up before maker runs, because completion() copies the current number when it is
    // called inside maker.
    ++m_generation;
    m_keepsService = keepsService;
    m_task = maker(*m_service, refusal);
    if (!m_task) {
        m_keepsService = false;
        releaseService();
        return false;
    }
    m_task->resume();
    return true;
}

void ORVSyncServiceRequest::releaseService()
{
    // Passing false leaves a running task to complete, so stopping one takes cancel().
    if (m_service)
        m_service->invalidateSessionCancelingTasks(false);
    m_service.reset();
}

ORVSyncServiceRequest::~ORVSyncServiceRequest()
{
    releaseService();
}

void ORVSyncServiceRequest::cancel()
{
    // A cancelled task's service session is not wanted for a next one.
    m_keepsService = false;
    if (m_task)
        m_task->cancel();
}

void ORVSyncServiceRequest::finish(quint64 generation)
{
    // After a restart the number goes from 1 to 2; the completion of task 1 then leaves task 2 and
    // its session alone.
    if (generation != m_generation)
        return;
    m_task.reset();
    if (!m_keepsService)
        releaseService();
}
