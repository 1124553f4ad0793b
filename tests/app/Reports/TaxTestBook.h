#pragma once
// The book of the tax summary's tests, with every figure worked out by hand:
// - "Checking" (taxable) and "Retirement" (an investment account never flagged taxable) each spend
//   10 on Home, 20 on Utilities (under Home) and 30 on Water (under Utilities) in March 2026;
//   Checking is paid 100 of Salary and has 5 of uncategorised spending and 7 of uncategorised
//   income; the Water lines carry the tags Trip and Work, Checking's Utilities line Trip.
// - "Brokerage" (taxable): ACME 10 @ 10 bought 1 June 2024 and 10 @ 20 on 10 January 2026; 10 sold
//   @ 25 on 1 March 2026 (the 2024 lot: proceeds 250, cost 100, long-term gain 150) and 5 @ 30 on
//   1 June 2026 (the 2026 lot: proceeds 150, cost 100, short-term gain 50); a dividend of 12 on
//   1 April 2026.
// - "Retirement": BOLT 4 @ 50 bought 1 September 2025 and sold @ 50 on 1 February 2026 (break-even
//   after 153 days: short-term); COBALT 2 @ 100 bought 5 January 2024 and sold @ 100 on 1 May 2026
//   (break-even after more than a year: long-term); a dividend of 8 on BOLT on 1 July 2026.
// The dividends have no income category: they count as uncategorised income (12 and 8).
// The report period is 2026 (period 0 of a yearly series from 1 January 2026).
#include "app/Reports/ReportTestBook.h"

#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

namespace taxtest {

// Noon UTC of the day.
orv::Date noon(int year, int month, int dayOfMonth);

class TaxBook {
public:
    TaxBook();
    ~TaxBook();

    // The report over the three accounts (all categories of the book, both uncategorised sides).
    std::shared_ptr<ORVCAccountingReportTaxConfiguration> configuration() const;
    ORVCAccountingReportDefinitionRef definition() const;
    // One security transaction in the account; the unique id of its line item.
    QString trade(const ORVCAccountingAccountBaseRef& account, const ORVCAccountingSecurityRef& security, qint64 baseType,
                  const orv::Date& date, const char* shares, const char* price, const char* income = nullptr);

    reporttest::Book book;
    ORVCAccountingAccountBaseRef brokerage, retirement, home, utilities, water;
    ORVCAccountingSecurityRef acme, bolt, cobalt;
    std::shared_ptr<ORVCAccountingTag> work;
    QString brokerageID, retirementID, homeID, utilitiesID, waterID, acmeID, boltID, cobaltID, workID;
    // The sale line items, by name ("acme long", "acme short", "bolt", "cobalt").
    QHash<QString, QString> saleLineItemIDs;

private:
    ORVCAccountingAccountBaseRef account(ORVCAccountClass accountClass, const char* name, const ORVCAccountingAccountBaseRef& parent,
                                         const ORVCAccountingCurrencyRef& currency);
    ORVCAccountingSecurityRef security(const char* name, const char* symbol);
};

} // namespace taxtest
