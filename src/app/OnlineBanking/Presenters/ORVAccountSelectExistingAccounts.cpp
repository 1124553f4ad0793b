/*
 * Builds the tickable list of accounts that can be linked with an account, and handles the setup
 * of a new counterpart when none in the list fits. rows() filters the context's active accounts
 * and settles their ticks in one pass. partnerForClass() picks the counterpart for a property or a
 * debt on it, partnerSetupSession() turns that into a new setup session, and createdPartnerIDs()
 * reads from an ended session which accounts may be ticked. Accounts are read inside
 * performBlockAndWait, and ids, names and icons are what leaves it.
 */
#include "OnlineBanking/Presenters/ORVAccountSelectExistingAccounts.h"

#include "OnlineBanking/Presenters/ORVAccountAssociation.h"

#include "OnlineBanking/ORVOnlineBankingModule.h"
#include "OnlineBanking/Public/ORVAccountConfiguration.h"
#include "OnlineBanking/Public/ORVAccountSetupSessionData.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBaseClassTables.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

namespace {

// The icon size the account lists use.
constexpr qint64 selectExistingIconKind = 36;

// An account counts as tied up whether it is the asset or the liability of a collateral. A null
// extension answers false, which lets rows() call this for each account without a check of its
// own.
bool selectExistingTiedUpInCollateral(const ORVCAccountingLoanContextExtension* loans, const QString& accountID)
{
    return loans
        && (!loans->findLoanCollateralsForAssetAccountID(accountID).isEmpty() || loans->findLoanCollateralForLiabilityAccountID(accountID));
}

} // namespace

QList<ORVAccountSelection> ORVAccountSelectExistingAccounts::rows(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                  const Candidates& candidates)
{
    QList<ORVAccountSelection> rows;
    if (!context)
        return rows;
    context->performBlockAndWait([&] {
        // The extension is fetched for a real-estate target alone, so for any other class the
        // pointer stays null and the collateral check below drops nothing.
        const auto loans = candidates.targetClass == realEstateClass ? loanContextExtension(*context) : nullptr;
        int ticked = 0;
        for (const auto& account : context->orderedActiveSourceAccounts()) {
            if (!account)
                continue;
            const quint64 accountClass = account->accountClass();
            // An absent set lets every class through, while a set that is present but empty drops
            // every account.
            if (candidates.allowedClasses && !candidates.allowedClasses->contains(accountClass))
                continue;
            const QString accountID = account->uniqueId();
            if (selectExistingTiedUpInCollateral(loans.get(), accountID))
                continue;
            const bool chosen = candidates.selectedAccountIDs.isEmpty() || candidates.selectedAccountIDs.contains(accountID);
            // Order decides when one tick is allowed: with accounts A, B, C and B and C chosen, A
            // is not chosen, B is ticked and raises the count to 1, and C stays unticked although
            // it was chosen. With nothing chosen, A would take the tick.
            const bool tick = chosen && (candidates.allowsMultipleSelection || ticked == 0);
            ticked += tick;
            const QString typeName =
                ORVCAccountingAccountBaseClassTables::displayableNameForAccountClass(ORVCAccountClass(accountClass)).value_or(QString());
            rows.append(ORVAccountSelection(
                accountID, account->name(), typeName,
                ORVPrimaryAccountPresenterFactory::iconOfKindForAccountClass(selectExistingIconKind, accountClass), tick));
        }
    });
    return rows;
}

std::optional<ORVAccountSelectExistingAccounts::Partner> ORVAccountSelectExistingAccounts::partnerForClass(quint64 targetClass)
{
    // A property looks for one of the secured debts but a new one is set up as a mortgage; a
    // mortgage or a home equity line looks for a property. Class 4001 therefore gives {2} and 2.
    if (targetClass == realEstateClass)
        return Partner{ORVAccountAssociation::securedDebtClasses, mortgageClass};
    if (targetClass == mortgageClass || targetClass == homeEquityLineOfCreditClass)
        return Partner{{realEstateClass}, realEstateClass};
    return std::nullopt;
}

QStringList ORVAccountSelectExistingAccounts::createdPartnerIDs(const ORVMAssistantSession& endedSession)
{
    QStringList ids;
    const auto context = orvSessionAccountingContext(endedSession);
    if (!context)
        return ids;
    auto& session = const_cast<ORVMAssistantSession&>(endedSession);
    const ORVAccountSetupSessionData data(session);
    // The key's absence, not an empty set, means that all classes are allowed. A stored empty set
    // lets no account through in the loop below.
    const bool allowsAll = !session.data().contains(ORVAccountSetupSessionKey::allowedAccountClasses);
    const QSet<quint64> allowed = data.allowedAccountClasses();
    const QStringList created = data.createdAccounts();
    context->performBlockAndWait([&] {
        for (const QString& id : created) {
            const auto account = context->primaryAccountForId(id);
            // An id whose account is no longer found in the context is skipped, so the result can
            // be shorter than the created list.
            if (account && (allowsAll || allowed.contains(account->accountClass())))
                ids << account->uniqueId();
        }
    });
    return ids;
}

std::shared_ptr<ORVMAssistantSession> ORVAccountSelectExistingAccounts::partnerSetupSession(const std::optional<Partner>& partner,
                                                                                            const ORVMAssistantSession& session)
{
    QVariant configuration;
    QList<quint64> allowedClasses;
    // Without a partner the configuration stays an invalid QVariant and the class list stays
    // empty; both are passed on like that for an unrestricted setup.
    if (partner) {
        auto made = std::make_shared<ORVAccountConfiguration>();
        made->setAccountClass(partner->configurationClass);
        configuration = QVariant::fromValue(ORVAccountConfigurationRef(made));
        allowedClasses = partner->allowedClasses;
    }
    const ORVAssistantSessionFactory factory(ORVOnlineBankingModule::environment());
    return factory.sessionForAccountSetup(configuration, allowedClasses, orvSessionDocument(session), orvSessionAccountingContext(session));
}
