#pragma once
// After accounts were created or imported: the loans among them, each configured in a
// "loan-details" assistant of its own, one after another in the order they were created.
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <QString>
#include <QStringList>

namespace ORVCreatedAccountsProcessing {

// The first of the ids that names a loan account of the session's accounting context; empty when
// none does.
QString firstLoanAccount(const ORVMAssistantSession& session, const QStringList& accountIDs);
// The "loan-details" session for the loan, its loan editor (over the session's accounting
// context) as the configuration; none while the loan-details resources are missing.
ORVMAssistantSessionPtr loanDetailsSession(const ORVMAssistantSession& session, const QString& loanAccountID);

} // namespace ORVCreatedAccountsProcessing
