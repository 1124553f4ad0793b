/*
 * Finds the gaps in a document's accounts and closes one of them, the missing link between a loan
 * and its property. The queries walk the context's ordered accounts and look up addresses or
 * collateral in the import and loan extensions; linkLoanToProperty writes through the loan and
 * group extensions and then commits. A missing extension gives a query an empty answer, but makes
 * linking fail.
 */
#include "DocumentSetup/Presenters/ORVDocumentAccountFollowUps.h"

#include "DocumentSetup/Presenters/ORVDocumentPreparation.h"
#include "Shell/Public/ORVDocumentAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"

#include <QCoreApplication>

namespace {

// Compared exactly with an address's country code, so a spelled-out country name would not match.
const QString accountFollowUpsUnitedStates = QStringLiteral("US");

bool accountFollowUpsFail(const orv::Error& cause, orv::Error* error)
{
    if (error)
        *error = ORVDocumentAccess::worded(cause);
    return false;
}

// Keeps the context's order and skips null accounts, so a predicate can rely on a real account. It
// walks all source accounts, not just the active ones, which is why hidden accounts turn up in
// both ID lists.
template <typename Wanted>
QStringList accountFollowUpsIDs(ORVCAccountingContext& context, Wanted wanted)
{
    QStringList ids;
    for (const auto& account : context.orderedAllSourceAccounts())
        if (account && wanted(*account))
            ids << account->uniqueId();
    return ids;
}

} // namespace

QStringList ORVDocumentAccountFollowUps::accountIDsMissingAddresses(ORVCAccountingContext& context)
{
    // Without the extension no address could be found for anything; the early return keeps every
    // property from being listed as incomplete.
    const auto imports = importContextExtension(context);
    if (!imports)
        return {};
    return accountFollowUpsIDs(context, [&](ORVCAccountingPrimaryAccount& account) {
        return account.accountClass() == ORVCAccountClassRealEstate
            && !imports->findRealEstateAddressForAccountID(account.uniqueId(), false);
    });
}

QStringList ORVDocumentAccountFollowUps::unlinkedLoanAccountIDs(ORVCAccountingContext& context)
{
    const auto loans = loanContextExtension(context);
    if (!loans)
        return {};
    // Both conditions must hold: a loan of another class is not listed even when it has no
    // collateral.
    return accountFollowUpsIDs(context, [&](ORVCAccountingPrimaryAccount& account) {
        const ORVCAccountClass accountClass = account.accountClass();
        return (accountClass == ORVCAccountClassMortgage || accountClass == ORVCAccountClassHomeEquityLineOfCredit)
            && !loans->findLoanCollateralForLiabilityAccountID(account.uniqueId());
    });
}

// The account's class is not tested here; having an address with the right country code is what
// counts. The walk ends at the first match.
std::optional<QString> ORVDocumentAccountFollowUps::firstPropertyInTheUnitedStates(ORVCAccountingContext& context)
{
    const auto imports = importContextExtension(context);
    if (!imports)
        return std::nullopt;
    for (const auto& account : context.orderedActiveSourceAccounts()) {
        if (!account || account->hidden())
            continue;
        const auto address = imports->findRealEstateAddressForAccountID(account->uniqueId(), false);
        if (address && address->countryCode() == accountFollowUpsUnitedStates)
            return account->name();
    }
    return std::nullopt;
}

// The steps run as link, group removal, commit, so that one commit covers both changes.
bool ORVDocumentAccountFollowUps::linkLoanToProperty(ORVCAccountingContext& context, const QString& loanID, const QString& propertyID,
                                                     orv::Error* error)
{
    const auto loans = loanContextExtension(context);
    if (!loans)
        return accountFollowUpsFail(orv::Error::make(ORVDocumentPreparation::errorDomain, ORVDocumentPreparation::noLoansErrorCode,
                                                     QCoreApplication::translate("DocumentSetup", "The document keeps no loans.")),
                                    error);
    orv::Error cause;
    // A failure here returns before the groups are touched, so a loan that could not be linked
    // stays where the user put it.
    if (!loans->findOrInsertLoanCollateral(loanID, propertyID, false, &cause))
        return accountFollowUpsFail(cause, error);
    // A secured loan shows under its property, not in the user's groups.
    if (const auto loan = context.primaryAccountForId(loanID))
        if (const auto groups = orvcGroupContextExtension(context))
            groups->removeObjectFromAllGroups(loan);
    // Reached also when the loan was not found by its ID or the context has no group extension;
    // the link alone is committed then.
    if (!context.commitChangesAndWait(&cause))
        return accountFollowUpsFail(cause, error);
    return true;
}
