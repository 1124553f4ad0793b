#pragma once
// What the cost-basis assistant finds in an investment account before the user enters anything:
// whether any shares came in through a share adjustment (a transaction flagged as an adjustment
// that carries a security line item), and, per security of the account's portfolio, how many such
// shares lack a purchase cost, with the adjustments that brought them. Reads the assistant's
// context on the main thread; writes nothing to the document.
#include "Shell/Public/ORVSecurityFixup.h"

#include <QString>

#include <memory>

class ORVCAccountingContext;
class ORVMAssistantSession;

namespace ORVCostBasisFixupActions {

inline const QString needsFixupTransition = QStringLiteral("needs-fixup");
inline const QString noFixupTransition = QStringLiteral("no-fixup");
inline const QString nextTransition = QStringLiteral("next");

// True when the account holds securities and one of its security line items belongs to a
// transaction flagged as an adjustment; the look-up stops at the first it finds.
bool accountNeedsCostBasisFixup(ORVCAccountingContext& context, const QString& accountID);

// One fix-up per security of the account's portfolio (by name, symbol, unique id) whose lots
// opened by adjustments add up to a number of shares other than zero: those shares, the ids of the
// adjustment line items that opened them, the shares the account holds now, the security's
// names and currency. The account is read once, through its portfolio, beside one fetch of its
// share adjustments.
ORVSecurityFixupList makeAccountSecurityFixups(ORVCAccountingContext& context, const QString& accountID);

// The session's side of the two action steps: the transition each takes.
QString checkIfCostBasisNeedsFixup(const ORVMAssistantSession& session);
// Stores the fix-ups (an empty list when there are none) as the session's and answers "next".
QString createAccountSecurityFixups(ORVMAssistantSession& session);

} // namespace ORVCostBasisFixupActions
