#pragma once
// The book of the cost-basis tests, in dollars, every transaction at noon UTC:
// - "Brokerage" (investment): a cash deposit of 5,000 on 1 December 2017; ACME ("Acme") 100 shares
//   by a share adjustment on 1 January 2022; BOLT ("Bolt") 60 shares in by an adjustment on
//   2 January 2022 and 60 out by another on 3 January 2022; COBALT ("Cobalt") 50 shares by an
//   adjustment on 4 January 2022 and 20 sold @ 30 on 1 February 2022.
// - "savings": the report book's bank account.
// - "Plain" (investment): a cash adjustment of 100 on 1 March 2022 and nothing else.
// - EURO ("Euro Fund") is a security in euros, held nowhere.
#include "app/Investments/InvestmentReportBook.h"
#include "app/Reports/ReportTestBook.h"

#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"

namespace costbasistest {

// Noon UTC of the day, as the investment report book makes it.
using investmenttest::noon;

class CostBasisFixupBook {
public:
    CostBasisFixupBook();
    ~CostBasisFixupBook();

    // One security transaction of the base type in the account (the account's line item's id),
    // flagged as an adjustment when asked.
    QString trade(const ORVCAccountingAccountBaseRef& account, const ORVCAccountingSecurityRef& security, qint64 baseType,
                  const orv::Date& date, const char* shares, const char* price, bool adjustment);
    // A cash adjustment (a Deposit flagged as an adjustment) in the account; its line item's id.
    QString cashAdjustment(const ORVCAccountingAccountBaseRef& account, const char* amount, const orv::Date& date);
    ORVCAccountingAccountBaseRef investmentAccount(const char* name);
    ORVCAccountingSecurityRef security(const char* name, const char* symbol, const ORVCAccountingCurrencyRef& currency);

    reporttest::Book book;
    ORVCAccountingAccountBaseRef brokerage, plain;
    ORVCAccountingSecurityRef acme, bolt, cobalt, euro;
    QString brokerageID, plainID, acmeID, boltID, cobaltID, euroID;
    QString acmeAdjustmentID, boltInID, boltOutID, cobaltAdjustmentID;
};

} // namespace costbasistest
