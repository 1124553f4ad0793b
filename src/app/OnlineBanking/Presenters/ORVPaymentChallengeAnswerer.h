#pragma once
// Answers the bank's credential questions of a bill-payment operation for one assistant session:
// asked on the operation's thread, it hops to the main thread, answers with the credentials the
// session holds for the paying account's payment service, or else asks the user through the
// asker (the step's credentials prompt) and keeps what the user confirmed in the session. Each
// question is answered exactly once; a declined prompt, a session that is gone or an account
// without payment service cancel the operation.
//
// The step that runs the operations owns the answerer while they run.
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ORVSOFXAuthChallengeResolving;

class ORVPaymentChallengeAnswerer {
public:
    struct Question {
        // The payment service's name, as the prompt names it.
        QString serviceName;
        // The user name the bank proposed, else the one the key store holds for the account.
        QString proposedUsername;
    };
    struct Credentials {
        QString username;
        QString password;
    };
    // Called with the user's credentials, or none when the user declined.
    using Answer = std::function<void(const std::optional<Credentials>& credentials)>;
    // Asks the user on the main thread; calls the answer once.
    using Asker = std::function<void(const Question& question, Answer answer)>;

    virtual ~ORVPaymentChallengeAnswerer();
    // How often the user was asked (main thread).
    virtual qint64 promptCount() const = 0;

    static std::shared_ptr<ORVPaymentChallengeAnswerer> make(const std::shared_ptr<ORVMAssistantSession>& session, Asker asker);
    // The answerer as the operations see it.
    static std::shared_ptr<ORVSOFXAuthChallengeResolving> resolving(const std::shared_ptr<ORVPaymentChallengeAnswerer>& answerer);
};

// The prompt's message for the payment service.
QString orvPaymentCredentialsMessage(const QString& serviceName);
