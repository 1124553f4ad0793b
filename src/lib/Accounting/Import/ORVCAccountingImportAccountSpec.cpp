/*
 * Builds import specs in two ways, from an existing account or from loose values, and copies them.
 * The account is read once, when the spec is made, so later changes to its name or currency do not
 * reach the spec.
 */
#include "Accounting/Import/ORVCAccountingImportAccountSpec.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"

ORVCAccountingImportAccountSpecRef ORVCAccountingImportAccountSpec::makeWithAccount(const ORVCAccountingAccountBase& account,
                                                                                    const ORVCAccountingImportObject& importAccountData)
{
    auto spec = std::make_shared<ORVCAccountingImportAccountSpec>();
    spec->m_accountID = account.uniqueId();
    spec->m_accountName = account.name();
    spec->m_accountClass = quint64(account.accountClass());
    // An account without a currency leaves the code a null string.
    if (const auto currency = account.currency())
        spec->m_accountCurrencyCode = currency->code();
    spec->m_importAccountData = importAccountData;
    spec->m_transientImportPairing = false;
    return spec;
}

ORVCAccountingImportAccountSpecRef
ORVCAccountingImportAccountSpec::makeWithAccountClass(quint64 accountClass, const QString& name, const QString& currencyCode,
                                                      const ORVCAccountingImportObject& importAccountData)
{
    // The account id stays null until someone sets it, which tells this spec from one bound to an
    // account.
    auto spec = std::make_shared<ORVCAccountingImportAccountSpec>();
    spec->m_accountName = name;
    spec->m_accountCurrencyCode = currencyCode;
    spec->m_accountClass = accountClass;
    spec->m_importAccountData = importAccountData;
    spec->m_transientImportPairing = true;
    return spec;
}

ORVCAccountingImportAccountSpecRef ORVCAccountingImportAccountSpec::copy() const
{
    // The copy has its own strings, so an account id written into it does not show up in the
    // original.
    auto copied = std::make_shared<ORVCAccountingImportAccountSpec>();
    copied->setImportAccountData(m_importAccountData);
    copied->setAccountID(m_accountID);
    copied->setAccountName(m_accountName);
    copied->setAccountCurrencyCode(m_accountCurrencyCode);
    return copied;
}
