#include "Accounting/Investments/Portfolio/ORVCAccountingContext_ORVCAccountingHeldSecurities.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Investments/Portfolio/ORVCAccountingAccountPortfolio.h"

#include <algorithm>

namespace {

QList<std::shared_ptr<ORVCAccountingAccountBase>> heldSecuritiesSourceAccounts(ORVCAccountingContext& context, bool activeOnly)
{
    QList<std::shared_ptr<ORVCAccountingAccountBase>> accounts;
    if (const auto& objects = context.managedObjectContext())
        for (const auto& account : ORVCAccountingPrimaryAccount::orderedSourceAccountsLimitToActive(activeOnly, *objects))
            accounts.append(account);
    return accounts;
}

} // namespace

QList<ORVCAccountingSecurityRef> orvcSecuritiesHeldOnDate(ORVCAccountingContext& context, orv::Date date,
                                                          const std::optional<QList<std::shared_ptr<ORVCAccountingAccountBase>>>& accounts)
{
    QList<ORVCAccountingSecurityRef> held;
    for (const auto& account : accounts ? *accounts : heldSecuritiesSourceAccounts(context, false)) {
        if (!account || !account->supportsSecurityLineItems())
            continue;
        const auto portfolio = ORVCAccountingAccountPortfolio::makeWithAccount(account);
        for (const auto& item : portfolio->orderedSecurityItems())
            if (!item->numberOfSharesOnDate(date, true).isZero() && item->security() && !held.contains(item->security()))
                held.append(item->security());
    }
    return held;
}

QList<ORVCAccountingSecurityRef> orvcOrderedHeldSecurities(ORVCAccountingContext& context)
{
    auto held = orvcSecuritiesHeldOnDate(context, orv::Date::now(), heldSecuritiesSourceAccounts(context, true));
    std::stable_sort(held.begin(), held.end(), [](const ORVCAccountingSecurityRef& a, const ORVCAccountingSecurityRef& b) {
        return std::make_pair(a->name(), a->symbol()) < std::make_pair(b->name(), b->symbol());
    });
    return held;
}
