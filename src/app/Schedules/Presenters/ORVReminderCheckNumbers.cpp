/*
 * Walks the line items once and numbers each transaction that lacks a check number, remembering
 * per account the number given last.
 */
#include "Schedules/Presenters/ORVReminderCheckNumbers.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"

#include <QHash>

namespace ORVReminderCheckNumbers {

bool numberUnnumberedChecks(const QList<std::shared_ptr<ORVCAccountingLineItem>>& lineItems, orv::Error* error)
{
    // Per account, the number given last: the next one is the first free number after it.
    QHash<QString, qint64> lastGiven;
    for (const auto& lineItem : lineItems) {
        const auto transaction = lineItem ? lineItem->transaction() : nullptr;
        const auto account = lineItem ? lineItem->account() : nullptr;
        // A transaction reached again through another of its line items has its number by then and
        // is skipped here.
        if (!transaction || !account || transaction->checkNumber())
            continue;
        const auto given = lastGiven.constFind(account->uniqueID());
        // The first check of an account asks for the account's next number; after 101 was given,
        // the search continues behind 101.
        const std::optional<qint64> next =
            given == lastGiven.cend() ? nextTransactionNumber(*account) : nextTransactionNumberAvailableAfter(*account, *given);
        // An account with no number to offer leaves its transaction unnumbered without making the
        // run fail.
        if (!next)
            continue;
        if (!transaction->setCheckNumber(QVariant::fromValue(*next), error))
            return false;
        lastGiven.insert(account->uniqueID(), *next);
    }
    return true;
}

} // namespace ORVReminderCheckNumbers
