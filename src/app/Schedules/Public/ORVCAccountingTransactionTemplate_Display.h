#pragma once
// What a scheduled template means to one account, as the pages that list upcoming transactions
// show it. Read on the queue of the template's context.
#include <QtGlobal>

class ORVCAccountingAccountBase;
class ORVCAccountingContext;
class ORVCAccountingTransactionTemplate;

// Cash-flow types of a scheduled transaction.
enum ORVScheduledCashFlowType : qint32 {
    ORVScheduledCashFlowExpense = 0,
    ORVScheduledCashFlowIncome = 1,
    ORVScheduledCashFlowTransfer = 2,
};

// The cash-flow type of the template seen from the account: when any line goes to a category (or
// to an account that is gone), income for an amount of zero or more and expense for a negative
// one; between balance-sheet accounts a transfer, except that for a liability facing accounts of
// the other side a positive amount is an expense.
qint32 cashFlowTypeForAccount(const ORVCAccountingTransactionTemplate& transactionTemplate, const ORVCAccountingAccountBase& account,
                              ORVCAccountingContext& context);
