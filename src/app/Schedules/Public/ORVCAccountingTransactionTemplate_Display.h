#pragma once
// What a template means to the views that list it: how often it repeats and, for one account,
// whether it is income, an expense or a transfer. Read on the queue of the template's context.
#include <QString>
#include <QtGlobal>

#include <memory>

class ORVCAccountingAccountBase;
class ORVCAccountingContext;
class ORVCAccountingTransactionTemplate;
class ORVFNumberFormatter;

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

// How often the template repeats: "per month" or "every 3 months" for one schedule, "1st & 15th"
// for two monthly schedules starting on those days, else "complex sch.". An interval outside
// week, month, quarter and year reads as month.
QString scheduleRepeatDescription(const ORVCAccountingTransactionTemplate& transactionTemplate);

// The formatter of the template's amounts: its currency's, else the context's display currency's;
// none when neither has one.
std::shared_ptr<ORVFNumberFormatter> currencyFormatter(const ORVCAccountingTransactionTemplate& transactionTemplate,
                                                       ORVCAccountingContext& context);
