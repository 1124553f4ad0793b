#pragma once
// The check after a statement's import: the balance the bank gives for the account (OFX LEDGERBAL,
// its BALAMT as of DTASOF) against the account's own balance at that date, once the statement's
// transactions are in. A difference is not corrected (an existing account is never adjusted by a
// file import): it is reported, so the user learns that the register and the bank disagree.

#include "Accounting/ORVAccountingExport.h"
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

class ORVCAccountingContext;
class ORVCAccountingPrimaryAccount;

struct ORVCAccountingImportBalanceDifference {
    QString accountID;
    QString accountName;
    // The statement's date of its balance; none when the statement gives none (the balance after
    // every transaction of the account is compared then).
    std::optional<orv::Date> date;
    orv::Decimal statementBalance;
    orv::Decimal accountBalance;
    // Both balances in the account currency's format ("$200.29", "-$500.00"); plain decimal text
    // for an account without a currency.
    QString statementBalanceText;
    QString accountBalanceText;

    friend bool operator==(const ORVCAccountingImportBalanceDifference&, const ORVCAccountingImportBalanceDifference&) = default;
};

using ORVCAccountingImportBalanceDifferences = QList<ORVCAccountingImportBalanceDifference>;
Q_DECLARE_METATYPE(ORVCAccountingImportBalanceDifferences)

// The account's balance at the end of the day of `date` in the context's calendar (every line
// item whose transaction is dated before the next day begins), or over all its line items without
// a date, rounded in the account's currency.
ORV_ACCOUNTING_EXPORT orv::Decimal orvcImportAccountBalanceAtEndOfDay(ORVCAccountingContext& context,
                                                                      const ORVCAccountingPrimaryAccount& account,
                                                                      const std::optional<orv::Date>& date);
// The difference between the statement's balance and the account's at that date; none when they
// agree. Call on the context's queue.
ORV_ACCOUNTING_EXPORT std::optional<ORVCAccountingImportBalanceDifference>
orvcImportBalanceDifference(ORVCAccountingContext& context, const ORVCAccountingPrimaryAccount& account,
                            const orv::Decimal& statementBalance, const std::optional<orv::Date>& date);
