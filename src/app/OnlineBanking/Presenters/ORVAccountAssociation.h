#pragma once
// What the account setup does after it created accounts, as far as the model is concerned: which
// of the new properties and loans still need a partner, linking a property with the loans that
// finance it (the loan's collateral, the loan out of every account group), which new accounts are
// properties that want an address, and the sub-sessions the setup pushes for these (the file
// import of a statement, the holdings of an investment account, choosing existing partners, a
// property's address). Main thread; the contexts are the sessions' main-queue contexts. The
// header names no model type, so that the actions stay model-free.
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include "platform/Error.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

class ORVCAccountingContext;

namespace ORVAccountAssociation {

using ContextRef = std::shared_ptr<ORVCAccountingContext>;

inline constexpr quint64 realEstateClass = 2;
inline constexpr quint64 mortgageClass = 4001;
inline constexpr quint64 homeEquityLineOfCreditClass = 5003;
// The debts a property may secure, offered when a property's partners are chosen or made: a
// mortgage or home equity line, and also any other loan or liability the user keeps (a loan or a
// liability account set up before is then linked as it is).
inline const QList<quint64> securedDebtClasses{4001, 5003, 3000, 4000, 4002, 4003};

// The class of the account (0 when there is none of that id).
quint64 accountClass(const ContextRef& context, const QString& accountID);
// Of the ids, in their order (unknown ids left out): the properties that secure no loan yet and
// the mortgages and home equity lines that no property secures yet.
QStringList accountsNeedingPartner(const ContextRef& context, const QStringList& accountIDs);
// Of the ids, in their order (unknown ids left out): the properties.
QStringList properties(const ContextRef& context, const QStringList& accountIDs);

// The partners a choice for the account may have (the secured debts for a property, {2} for a
// mortgage or home equity line, none for another class) and whether several may be chosen (a property's loans).
struct PartnerChoice {
    QList<quint64> allowedClasses;
    bool allowsMultipleSelection = false;
    bool handled = false;
};
PartnerChoice partnerChoiceForClass(quint64 accountClass);

// Links the account with the chosen ones: a property with each chosen loan, a loan with each
// chosen property, each loan leaving every account group; then commits the context. A link that
// fails is logged and the others go on. `committed` is false, with the error, when the commit
// failed; `linked` is false when there was nothing to link (nothing chosen, or an account of
// another class), and then nothing is committed.
struct LinkOutcome {
    bool linked = false;
    bool committed = false;
    orv::Error error;
};
LinkOutcome linkAccounts(const ContextRef& context, const QString& accountID, const QStringList& chosenIDs);

// A new main-queue child of the context (attached to it); null, with the reason, when none can be
// made.
ContextRef makeChildContext(const ContextRef& context, orv::Error* error = nullptr);
// Commits the child into its parent; false with the reason.
bool commitContext(const ContextRef& context, orv::Error* error = nullptr);
// Forgets the child without committing it.
void dropChildContext(const ContextRef& parent, const ContextRef& child);

// ---- The sub-sessions, from the application's makers ----
// The file import of the files (none: the user chooses them there) into the setup session's
// context and queue, making new accounts, with the import switches of the settings.
ORVMAssistantSessionPtr fileImportSession(const ORVMAssistantSession& setup, const QList<QUrl>& files);
// The holdings of the configuration's currency in the child context; none while the holdings
// assistant's resources are missing.
ORVMAssistantSessionPtr holdingsSession(ORVMAssistantSession& setup, const ContextRef& child);
// Choosing the existing partners of the account.
ORVMAssistantSessionPtr selectExistingSession(const ORVMAssistantSession& setup, const QString& accountID, const PartnerChoice& choice,
                                              const QStringList& chosenIDs);
// The address of the property, in the child context, with more screens likely to follow.
ORVMAssistantSessionPtr collectAddressSession(const ORVMAssistantSession& setup, const QString& accountID, const ContextRef& child);

} // namespace ORVAccountAssociation
