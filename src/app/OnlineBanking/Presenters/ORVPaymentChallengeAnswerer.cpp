/*
 * Carries a credential question from the thread that raises it to the main thread and brings the
 * answer back through one shared completion object. On the main thread the account is resolved to
 * its payment service, the session's credentials for that service are tried, and only then is the
 * asker called. The lambdas along the way share ownership of the completion, so a path that stops
 * early cancels the question simply by letting go of it. Answerer and session are held weakly
 * across each wait.
 */
#include "OnlineBanking/Presenters/ORVPaymentChallengeAnswerer.h"

#include "OnlineBanking/Public/ORVPaymentSessionData.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVMainThread.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Payment/ORVCAccountingPaymentContextExtension.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSOFX.h"
#include "Finance/Credentials/ORVSOFXCredentialProvider.h"

#include <QPointer>

#include <atomic>

namespace {

// One question's completion, called once whatever path answers it.
class ChallengeCompletion {
public:
    explicit ChallengeCompletion(ORVSOFXAuthChallengeResolving::Completion completion) : m_completion(std::move(completion)) {}
    void answer(qint64 disposition, const ORVCOFXUserCredentialsRef& credentials)
    {
        // The exchange returns the old value, so of two callers, even on different threads, only
        // the first gets past.
        if (m_answered.exchange(true))
            return;
        if (m_completion)
            m_completion(disposition, credentials);
    }
    // When the last owner lets go unanswered, the question is cancelled. The early returns in
    // answerOnMainThread depend on this, and a copy of the shared pointer kept anywhere holds the
    // question open.
    ~ChallengeCompletion() { answer(ORVSOFXAuthChallengeCancelled, nullptr); }

private:
    ORVSOFXAuthChallengeResolving::Completion m_completion;
    std::atomic_bool m_answered = false;
};

// Strings copied out of the context's block, so they can be used off its queue and kept until the
// user replies.
struct ChallengeService {
    QString serviceId;
    QString serviceName;
    QString storeID;
};

ChallengeService challengeServiceOfAccount(ORVMAssistantSession& session, const QString& accountID)
{
    ChallengeService found;
    const auto context = orvSessionAccountingContext(session);
    if (!context)
        return found;
    context->performBlockAndWait([&] {
        const auto extension = paymentContextExtension(*context);
        const auto info = extension ? extension->paymentAccountInfoForPrimaryAccountId(accountID) : nullptr;
        const auto service = info ? info->paymentService() : nullptr;
        if (service) {
            found.serviceId = service->paymentServiceId();
            found.serviceName = service->name();
        }
        // Filled even when the account has no service, so callers must test serviceId and not
        // storeID.
        if (context->dataStore())
            found.storeID = context->dataStore()->uniqueID();
    });
    return found;
}

// Must be owned by a shared pointer, as make arranges, because shared_from_this is called for each
// challenge.
class SessionChallengeAnswerer : public ORVPaymentChallengeAnswerer,
                                 public ORVSOFXAuthChallengeResolving,
                                 public std::enable_shared_from_this<SessionChallengeAnswerer> {
public:
    SessionChallengeAnswerer(const std::shared_ptr<ORVMAssistantSession>& session, Asker asker)
        : m_session(session), m_asker(std::move(asker))
    {
    }

    qint64 promptCount() const override { return m_prompts; }

    void providerDidReceiveChallenge(ORVSOFXCredentialProvider&, const std::shared_ptr<ORVSOFXAuthChallenge>& challenge,
                                     const QString& accountID, Completion completion) override
    {
        const auto pending = std::make_shared<ChallengeCompletion>(std::move(completion));
        // Read before the hop, so the lambda carries plain values and not the challenge itself.
        const QString proposed = challenge && challenge->proposedCredentials() ? challenge->proposedCredentials()->userid() : QString();
        const QUrl url = challenge ? challenge->url() : QUrl();
        // If the answerer is destroyed before the lambda runs, the lock fails and the dropped
        // lambda cancels the question.
        const std::weak_ptr<SessionChallengeAnswerer> weakSelf = shared_from_this();
        orvDispatchToMainThread([weakSelf, pending, accountID, proposed, url] {
            // The key store is consulted only when the bank proposed no name, and on the main
            // thread, where the session and document are used.
            if (const auto self = weakSelf.lock())
                self->answerOnMainThread(pending, accountID, proposed.isEmpty() ? self->keyStoreUsername(accountID, url) : proposed);
        });
    }

    // The user name the document's key store holds for the account at the challenge's address.
    QString keyStoreUsername(const QString& accountID, const QUrl& url) const
    {
        const auto session = m_session.lock();
        ORVDocument* document = session ? orvSessionDocument(*session) : nullptr;
        const auto store = document ? document->keyStore() : nullptr;
        // An empty account id is not looked up; a missing session, document, store or entry gives
        // an empty name, and the prompt then proposes none.
        const auto stored = store && !accountID.isEmpty() ? credentialsForAccount(*store, accountID, url) : nullptr;
        return stored ? stored->userid() : QString();
    }

private:
    void answerOnMainThread(const std::shared_ptr<ChallengeCompletion>& pending, const QString& accountID, const QString& proposed)
    {
        const auto session = m_session.lock();
        if (!session)
            return; // the completion's end cancels
        const ChallengeService service = challengeServiceOfAccount(*session, accountID);
        if (service.serviceId.isEmpty())
            return;
        // Credentials from the credentials step or an earlier prompt answer without asking: after
        // one confirmed prompt, a second question for the same service leaves the count at 1.
        if (const auto known = ORVPaymentSessionData(*session).credentialsForPaymentServiceId(service.serviceId)) {
            pending->answer(ORVSOFXAuthChallengeUseCredential, known);
            return;
        }
        if (!m_asker)
            return;
        // Counted before the asker runs, so a declined prompt counts too.
        ++m_prompts;
        const std::weak_ptr<ORVMAssistantSession> weakSession = session;
        // The lambda owns the pending question, so an asker that discards it without calling it
        // cancels. It holds the session weakly, so an open prompt does not keep a closed
        // assistant's session alive.
        m_asker({service.serviceName, proposed}, [pending, weakSession, service](const std::optional<Credentials>& typed) {
            const auto asked = weakSession.lock();
            // What the user typed is dropped when the session ended in the meantime, as there is
            // nowhere left to keep it.
            if (!typed || !asked) {
                pending->answer(ORVSOFXAuthChallengeCancelled, nullptr);
                return;
            }
            auto credentials = std::make_shared<ORVCOFXUserCredentials>(typed->username, typed->password);
            credentials->setClientuid(service.storeID);
            // Stored before the answer goes out, so a further question that follows from the
            // answer already finds them.
            ORVPaymentSessionData(*asked).setCredentialsForPaymentServiceId(credentials, service.serviceId);
            pending->answer(ORVSOFXAuthChallengeUseCredential, credentials);
        });
    }

    std::weak_ptr<ORVMAssistantSession> m_session;
    Asker m_asker;
    // A plain integer suffices because it is changed only on the main thread; promptCount must be
    // read there too.
    qint64 m_prompts = 0;
};

} // namespace

ORVPaymentChallengeAnswerer::~ORVPaymentChallengeAnswerer() = default;

std::shared_ptr<ORVPaymentChallengeAnswerer> ORVPaymentChallengeAnswerer::make(const std::shared_ptr<ORVMAssistantSession>& session,
                                                                               Asker asker)
{
    return std::make_shared<SessionChallengeAnswerer>(session, std::move(asker));
}

std::shared_ptr<ORVSOFXAuthChallengeResolving>
ORVPaymentChallengeAnswerer::resolving(const std::shared_ptr<ORVPaymentChallengeAnswerer>& answerer)
{
    // The two interfaces are unrelated bases, so the cast goes to the class that has both. The
    // result shares ownership with the answerer, and is null for a null answerer or one of another
    // class.
    return std::dynamic_pointer_cast<SessionChallengeAnswerer>(answerer);
}

QString orvPaymentCredentialsMessage(const QString& serviceName)
{
    // Used as it stands, without the translation lookup.
    return QStringLiteral("In order to send, modify or cancel a payment, we need to verify your online banking credentials at %1.")
        .arg(serviceName);
}
