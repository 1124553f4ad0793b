#pragma once
// What an investment account's cash figures (its uncleared total, its deposits) read of each of
// its line items: the transaction's date and whether it is an adjustment, the line item's
// reconciled state and account amount, and the security data's effective distribution and
// amount.
//
// From stored values: the line items' columns, their transactions' and their security data's,
// read without making them as objects, where the store alone decides what the read finds (no
// unsaved changes in the context or its parents: see orv::fetchStoredValues); none otherwise,
// and the caller reads the objects. Both answer the same for each line item. Run on the
// account's context.

#include "Accounting/ORVAccountingExport.h"
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"
#include "platform/Date.h"

#include <QList>

#include <optional>

class ORVCAccountingAccountBase;
class ORVCAccountingLineItem;

struct ORVCAccountingAccountCashLine {
    std::optional<orv::Date> date; // the transaction's; none without a transaction
    bool adjustment = false; // the transaction is a balance adjustment
    qint64 reconciledState = 0; // as ORVCAccountingLineItem::reconciledState
    orv::Decimal accountAmount; // as ORVCAccountingLineItem::accountAmount
    bool hasSecurityData = false;
    // The security data's effective values (none without security data).
    qint64 distributionType = 0;
    orv::Decimal securityAmount;
};

// The account's line items, in no order.
ORV_ACCOUNTING_EXPORT std::optional<QList<ORVCAccountingAccountCashLine>>
orvcAccountCashLinesFromStoredValues(const ORVCAccountingAccountBase& account);

// The same of a line item's objects.
ORV_ACCOUNTING_EXPORT ORVCAccountingAccountCashLine orvcAccountCashLineOfLineItem(const ORVCAccountingLineItem& lineItem);
