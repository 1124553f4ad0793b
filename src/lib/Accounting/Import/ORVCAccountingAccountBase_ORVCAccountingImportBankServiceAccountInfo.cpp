/*
 * Each of the four payment queries takes the same route: from the account to its context, from
 * there to the import extension, and then to the bank-service information filed under the
 * account's unique id. A null at any step ends the route, and the query then answers with an empty
 * value. Nothing is cached here, so each call looks the information up again.
 */
#include "Accounting/Import/ORVCAccountingAccountBase_ORVCAccountingImportBankServiceAccountInfo.h"

#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"

namespace {

ORVCAccountingImportBankServiceAccountInfoRef accountBaseBankServiceInfo(const ORVCAccountingAccountBase& account)
{
    const auto context = accountingContext(account);
    const auto extension = context ? importContextExtension(*context) : nullptr;
    // The lookup goes by unique id, not by object. An id without information yields null, which
    // callers must test before use.
    return extension ? extension->importBankServiceInfoForPrimaryAccountID(account.uniqueId()) : nullptr;
}

} // namespace

std::optional<orv::Date> nextPaymentDate(const ORVCAccountingAccountBase& account)
{
    const auto info = accountBaseBankServiceInfo(account);
    return info ? info->nextPaymentDate() : std::nullopt;
}

ORVFAmount nextPaymentMinimum(const ORVCAccountingAccountBase& account)
{
    const auto info = accountBaseBankServiceInfo(account);
    return info ? info->nextPaymentMinimum() : std::nullopt;
}

std::optional<orv::Date> lastPaymentDate(const ORVCAccountingAccountBase& account)
{
    const auto info = accountBaseBankServiceInfo(account);
    return info ? info->lastPaymentDate() : std::nullopt;
}

ORVFAmount lastPaymentAmount(const ORVCAccountingAccountBase& account)
{
    const auto info = accountBaseBankServiceInfo(account);
    return info ? info->lastPaymentAmount() : std::nullopt;
}
