#pragma once
// What the list of existing accounts to link reads from the model, so that its step holds no model
// type: the candidates for linking with an account (the document's active accounts of the allowed
// classes; for a property, only those not yet tied up in a loan's collateral), ticked by the rule
// of the list, the partner a new account setup is for, and the accounts such a setup made that
// may be ticked. Main thread; the context is the session's main-queue context.
#include "OnlineBanking/Presenters/ORVAccountSelection.h"

#include <QList>
#include <QSet>
#include <QStringList>

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVMAssistantSession;

namespace ORVAccountSelectExistingAccounts {

inline constexpr quint64 realEstateClass = 2;
inline constexpr quint64 mortgageClass = 4001;
inline constexpr quint64 homeEquityLineOfCreditClass = 5003;

struct Candidates {
    // Absent: every class; an empty set allows none.
    std::optional<QSet<quint64>> allowedClasses;
    // Empty: nothing chosen yet, so every candidate may be ticked.
    QSet<QString> selectedAccountIDs;
    // The class of the account being linked (0 when it cannot be found).
    quint64 targetClass = 0;
    bool allowsMultipleSelection = false;
};

// The rows in the order of the context's active accounts (by name). A row is ticked when it was
// chosen (or nothing was) and either several may be ticked or none is ticked yet.
QList<ORVAccountSelection> rows(const std::shared_ptr<ORVCAccountingContext>& context, const Candidates& candidates);

// The partner a new account setup makes for the account being linked: the classes it may have
// and the class of its configuration; none for a class that has no partner.
struct Partner {
    QList<quint64> allowedClasses;
    quint64 configurationClass = 0;
};
std::optional<Partner> partnerForClass(quint64 targetClass);

// Of the accounts an ended account setup created, those that exist in its context and have one of
// its allowed classes (every class when it allowed all), in their order.
QStringList createdPartnerIDs(const ORVMAssistantSession& endedSession);

// A new account-setup assistant for the partner (none: an unrestricted one), from the application's
// makers, in the session's document and context.
std::shared_ptr<ORVMAssistantSession> partnerSetupSession(const std::optional<Partner>& partner, const ORVMAssistantSession& session);

} // namespace ORVAccountSelectExistingAccounts
