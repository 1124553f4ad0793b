#pragma once
// The model side of cancelling a scheduled payment at the bank, for the cancel assistant's
// actions and credentials step: whether the credentials of the payment's service are known, the
// credentials the user typed kept for the service, the cancel operation and its outcome as a
// payment result of the session. On the main thread, in the session's context.
#include "OnlineBanking/Presenters/ORVPaymentChallengeAnswerer.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "platform/Operation.h"

#include <QString>

#include <memory>

namespace ORVPaymentCancellation {

// Whether the session holds credentials for the payment service of its canceled payment.
bool hasCredentials(ORVMAssistantSession& session);
// The name of the canceled payment's service; empty without one.
QString serviceName(ORVMAssistantSession& session);
// Keeps the credentials for the canceled payment's service in the session (the document's store
// id as their client id); false when the session has no canceled payment with a service.
bool storeCredentials(ORVMAssistantSession& session, const QString& username, const QString& password);
// The operation cancelling the canceled payment at the bank, its questions answered by the
// answerer; none without a canceled payment.
std::shared_ptr<orv::Operation> makeOperation(ORVMAssistantSession& session, const std::shared_ptr<ORVPaymentChallengeAnswerer>& answerer);
// Adds the operation's outcome (the payment's id, the operation's error) to the session's
// results; an operation that did not finish (the user declined the bank's question) failed with
// the user-cancelled error, and so did a missing one. True when it failed.
bool recordOutcome(ORVMAssistantSession& session, const std::shared_ptr<orv::Operation>& operation, bool finished);

} // namespace ORVPaymentCancellation
