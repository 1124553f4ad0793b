#pragma once
// The book of the investment reports' tests, in dollars, every trade and price at noon UTC; the
// report period is 2026 (period 0 of a yearly series from 1 January 2026):
// - "Brokerage" (organisation "Example Securities"): a deposit of 1,000 on 1 May 2024; ACME ("Acme", stock, growth) bought 10 @ 10 on
//   1 June 2024 and 10 @ 20 on 10 January 2026, sold 10 @ 25 on 1 March 2026 and 5 @ 30 on 1 June
//   2026, a dividend of 12 on 1 April 2026.
// - "Retirement": a deposit of 100 on 15 June 2026; ACME bought 2 @ 30 on 1 July 2026.
// - "Euro Brokerage" (euros, stored rate 1.1 into dollars): a deposit of 1,000 on 1 February 2026;
//   BRIO ("Brio Fund", mutual fund, income, in euros) bought 100 @ 10 on 2 February 2026.
// - Prices: ACME 15 on 31 December 2025, 38 on 30 December 2026 and 40 (previous close 38) on
//   31 December 2026; BRIO 12 on 31 December 2026.
// - "Checking" has a deposit of 500 on 2 January 2026.
#include "app/Reports/ReportTestBook.h"

#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

namespace investmenttest {

// Noon UTC of the day.
orv::Date noon(int year, int month, int dayOfMonth);

class InvestmentReportBook {
public:
    InvestmentReportBook();
    ~InvestmentReportBook();

    // One security transaction in the account, in the account's currency; the line item's unique id.
    QString trade(const ORVCAccountingAccountBaseRef& account, const ORVCAccountingSecurityRef& security, qint64 baseType,
                  const orv::Date& date, const char* shares, const char* price, const char* income = nullptr,
                  const char* commission = nullptr);
    // A recorded close (and previous close) of the security on the day.
    void price(const ORVCAccountingSecurityRef& security, const orv::Date& date, const char* close, const char* previousClose = nullptr);
    ORVCAccountingAccountBaseRef investmentAccount(const char* name, const ORVCAccountingCurrencyRef& currency);
    ORVCAccountingSecurityRef security(const char* name, const char* symbol, const ORVCAccountingCurrencyRef& currency, qint64 type,
                                       qint64 risk);
    // The yearly range of 2026 the reports use.
    static std::shared_ptr<ORVCAccountingReportDateRangeConfiguration> yearly2026();
    // A portfolio report of 2026 in dollars over the given accounts (the three investment accounts
    // when none are given), every security.
    std::shared_ptr<ORVCAccountingReportPortfolioConfiguration> configuration(QStringList accountIDs = {}) const;

    reporttest::Book book;
    ORVCAccountingAccountBaseRef brokerage, retirement, euroBrokerage;
    ORVCAccountingSecurityRef acme, brio;
    QString brokerageID, retirementID, euroBrokerageID, acmeID, brioID;
};

} // namespace investmenttest
