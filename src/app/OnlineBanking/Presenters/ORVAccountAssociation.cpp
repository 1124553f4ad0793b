/*
 * Works on the accounting model after accounts were created, and makes the follow-up sessions of
 * the setup. Callers first ask which new accounts lack a partner, then offer the choice that fits
 * the account's class, then link the chosen ones, which commits the context in one go. Work that
 * may be given up runs in a child context: make it, hand it to a sub-session, then commit it or
 * drop it. Model access goes through the context's blocking block, so results are complete when a
 * function returns. The sessions come from a factory over the module's registered environment.
 */
#include "OnlineBanking/Presenters/ORVAccountAssociation.h"

#include "OnlineBanking/ORVOnlineBankingModule.h"
#include "OnlineBanking/Public/ORVAccountSetupSessionData.h"
#include "Shell/Public/ORVApplicationSettings.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "Shell/Public/ORVSecurityFixup.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "Foundation/Diagnostics/ORVFLog.h"

namespace {

// Narrower than securedDebtClasses: a loan of class 3000 can be offered as a property's partner,
// yet it is not reported as needing one and cannot be the starting account of a link.
bool associationIsLoanClass(quint64 accountClass)
{
    return accountClass == ORVAccountAssociation::mortgageClass || accountClass == ORVAccountAssociation::homeEquityLineOfCreditClass;
}

// The accounts of the ids in their order, unknown ids left out.
template <typename Visit>
void associationVisitAccounts(const ORVAccountAssociation::ContextRef& context, const QStringList& accountIDs, Visit visit)
{
    // Without a context nothing is visited, so the callers return their empty result: 0 or an
    // empty list.
    if (!context)
        return;
    // The call waits for the block to end, which is what allows the visitors to capture the
    // callers' local variables by reference.
    context->performBlockAndWait([&] {
        for (const auto& account : context->accountBasesForIDs(accountIDs))
            if (account)
                visit(*context, *account);
    });
}

// The collateral of the loan on the property; a failure is logged with the given format.
void associationLink(ORVCAccountingContext& context, const QString& liabilityID, const QString& assetID, const char* failureFormat)
{
    // The loan leaves its groups before the collateral is made, and stays out of them even if that
    // then fails. Runs inside the caller's block on the context and leaves the commit to the
    // caller.
    if (const auto groups = orvcGroupContextExtension(context))
        if (const auto liability = context.primaryAccountForId(liabilityID))
            groups->removeObjectFromAllGroups(liability);
    const auto loans = loanContextExtension(context);
    // Filled in beforehand so that the log has a reason even when there is no loan extension and
    // therefore no call that could report one.
    orv::Error error(orv::NSCocoaErrorDomain, orv::NSFileWriteUnknownError);
    if (!loans || !loans->findOrInsertLoanCollateral(liabilityID, assetID, false, &error))
        ORVFLog(QString::fromLatin1(failureFormat).arg(error.debugDescription()));
}

} // namespace

// The 0 for an unknown id matches none of the class constants, so partnerChoiceForClass() and
// linkAccounts() treat such an account as one they don't handle.
quint64 ORVAccountAssociation::accountClass(const ContextRef& context, const QString& accountID)
{
    quint64 found = 0;
    associationVisitAccounts(context, {accountID}, [&](ORVCAccountingContext&, const ORVCAccountingAccountBase& account) {
        found = quint64(account.accountClass());
    });
    return found;
}

// Takes account of links that exist already. For a property with a loan, a property without and a
// mortgage without a property, the result holds the second and the third id. Where the loan
// extension is missing, every property, mortgage and home equity line counts as unlinked.
QStringList ORVAccountAssociation::accountsNeedingPartner(const ContextRef& context, const QStringList& accountIDs)
{
    QStringList needing;
    associationVisitAccounts(context, accountIDs, [&](ORVCAccountingContext& model, const ORVCAccountingAccountBase& account) {
        const auto loans = loanContextExtension(model);
        const quint64 kind = quint64(account.accountClass());
        const QString id = account.uniqueId();
        // The null test comes first in the condition, since the lookup behind it uses the
        // extension.
        if (kind == realEstateClass && (!loans || loans->findLoanCollateralsForAssetAccountID(id).isEmpty()))
            needing << id;
        else if (associationIsLoanClass(kind) && (!loans || !loans->findLoanCollateralForLiabilityAccountID(id)))
            needing << id;
    });
    return needing;
}

// Goes by class alone, so a property that already secures a loan is listed too, unlike in
// accountsNeedingPartner().
QStringList ORVAccountAssociation::properties(const ContextRef& context, const QStringList& accountIDs)
{
    QStringList found;
    associationVisitAccounts(context, accountIDs, [&](ORVCAccountingContext&, const ORVCAccountingAccountBase& account) {
        if (quint64(account.accountClass()) == realEstateClass)
            found << account.uniqueId();
    });
    return found;
}

// Class 2 gives the six debt classes with several choices allowed, class 4001 gives {2} with a
// single choice, and class 3000 gives the default value, whose `handled` is false. Callers test
// `handled` before they offer a choice.
ORVAccountAssociation::PartnerChoice ORVAccountAssociation::partnerChoiceForClass(quint64 accountClass)
{
    if (accountClass == realEstateClass)
        return {securedDebtClasses, true, true};
    if (associationIsLoanClass(accountClass))
        return {{realEstateClass}, false, true};
    return {};
}

// The links only differ in direction. Property P with the chosen loans M1 and M2 makes the pairs
// (M1, P) and (M2, P); mortgage M with the chosen property P makes (M, P). The loan is the first
// of the pair in both cases.
ORVAccountAssociation::LinkOutcome ORVAccountAssociation::linkAccounts(const ContextRef& context, const QString& accountID,
                                                                       const QStringList& chosenIDs)
{
    LinkOutcome outcome;
    const quint64 kind = accountClass(context, accountID);
    if (!context || chosenIDs.isEmpty() || (kind != realEstateClass && !associationIsLoanClass(kind)))
        return outcome;
    // Set before the first link is tried, so it tells that linking was attempted. Single failures
    // appear in the log only.
    outcome.linked = true;
    context->performBlockAndWait([&] {
        for (const QString& chosen : chosenIDs) {
            if (kind == realEstateClass)
                associationLink(*context, chosen, accountID, "Had error! %1");
            else
                associationLink(*context, accountID, chosen, "Had error linking real estate to mortgage! %1");
        }
        // One commit after the loop covers all links, and it runs even when some of them failed.
        // The error in the outcome is the commit's alone.
        outcome.committed = context->commitChanges(&outcome.error);
    });
    return outcome;
}

// Each child made here is attached to its parent and is meant to end in dropChildContext() when it
// is given up.
ORVAccountAssociation::ContextRef ORVAccountAssociation::makeChildContext(const ContextRef& context, orv::Error* error)
{
    if (!context) {
        orv::setError(error, orv::Error(orv::NSCocoaErrorDomain, orv::NSFileWriteNoPermissionError));
        return nullptr;
    }
    ContextRef child = context->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, error);
    if (!child)
        return nullptr;
    context->attachChildContext(child);
    // Set by hand so that dates in the child are reckoned with the parent's calendar.
    child->setContextCalendar(context->contextCalendar());
    return child;
}

// The commit runs in the context's own block, and the result is carried out through the captured
// variable, as the block itself returns nothing.
bool ORVAccountAssociation::commitContext(const ContextRef& context, orv::Error* error)
{
    if (!context)
        return orv::setError(error, orv::Error(orv::NSCocoaErrorDomain, orv::NSFileWriteNoPermissionError));
    bool committed = false;
    context->performBlockAndWait([&] { committed = context->commitChanges(error); });
    return committed;
}

// Only detaches: the caller's own pointer still keeps the child object alive until it is released.
// A null on either side makes this a no-op.
void ORVAccountAssociation::dropChildContext(const ContextRef& parent, const ContextRef& child)
{
    if (parent && child)
        parent->detachChildContext(child);
}

ORVMAssistantSessionPtr ORVAccountAssociation::fileImportSession(const ORVMAssistantSession& setup, const QList<QUrl>& files)
{
    const ORVApplicationEnvironment& environment = ORVOnlineBankingModule::environment();
    const ORVAssistantSessionFactory factory(environment);
    ORVMAssistantSessionPtr session =
        factory.sessionForFileImport(files, QString(), orvSessionAccountingContext(setup), setup.operationQueue());
    if (!session)
        return nullptr;
    // A reference to the session's own map, so the inserts below change the session itself; a copy
    // would lose them.
    QVariantMap& data = session->data();
    // The factory makes an import into existing accounts; here the accounts are new.
    data.insert(ORVAssistantSessionDataKeys::createsNewAccounts, true);
    const orv::UserDefaults& defaults = environment.userDefaults();
    // The three switches are read now and stored as values, so a setting changed later doesn't
    // reach this session.
    data.insert(ORVAssistantSessionDataKeys::autoMatchTransfers, orvAutoMatchTransfers(defaults));
    data.insert(ORVAssistantSessionDataKeys::applyTemplateImportRules, orvApplyImportRules(defaults));
    data.insert(ORVAssistantSessionDataKeys::useImportedBankCategories, orvUseImportedBankCategories(defaults));
    return session;
}

// The resource test comes first, so that no session is made for an assistant that has no states to
// run. Without a configuration the currency is an invalid QVariant.
ORVMAssistantSessionPtr ORVAccountAssociation::holdingsSession(ORVMAssistantSession& setup, const ContextRef& child)
{
    if (orvAssistantResourceURL(QStringLiteral("orv-costbasis"), QStringLiteral("states")).isEmpty())
        return nullptr;
    const ORVAccountConfigurationRef configuration = ORVAccountSetupSessionData(setup).accountConfiguration();
    const QVariant currency = configuration ? QVariant::fromValue(configuration->accountCurrencyInfo()) : QVariant();
    const ORVAssistantSessionFactory factory(ORVOnlineBankingModule::environment());
    return factory.sessionForAddingSecurityPositions(currency, child, setup.operationQueue());
}

// Uses the setup's own context, not a child, since choosing partners changes nothing by itself;
// linkAccounts() makes the change afterwards.
ORVMAssistantSessionPtr ORVAccountAssociation::selectExistingSession(const ORVMAssistantSession& setup, const QString& accountID,
                                                                     const PartnerChoice& choice, const QStringList& chosenIDs)
{
    const ORVAssistantSessionFactory factory(ORVOnlineBankingModule::environment());
    return factory.sessionForSelectAssociatableAccounts(accountID, choice.allowedClasses, choice.allowsMultipleSelection, chosenIDs,
                                                        orvSessionDocument(setup), orvSessionAccountingContext(setup));
}

// The address goes into the child, so the caller still has to commit it with commitContext() or
// drop it.
ORVMAssistantSessionPtr ORVAccountAssociation::collectAddressSession(const ORVMAssistantSession& setup, const QString& accountID,
                                                                     const ContextRef& child)
{
    const ORVAssistantSessionFactory factory(ORVOnlineBankingModule::environment());
    return factory.sessionForCollectAddress(accountID, true, orvSessionDocument(setup), child);
}
