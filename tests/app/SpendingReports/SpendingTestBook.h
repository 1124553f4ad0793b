#pragma once
// The book of the Income & Expense page's tests, every figure worked out by hand (dollars, fiscal
// year from 1 January):
// - "Checking" and "Visa" are the sources; Home > Utilities > Water and Food > Groceries are
//   expense categories, Salary and Interest income categories; tags Travel and Work.
// - Q1 2026: Salary 1,000 on 5 January, 5 February and 5 March ("Pay"); Utilities 20 (12 January)
//   and Water 30 (14 February), both paid to "City Water"; an uncategorised expense 25 (16
//   February), Home 10 (3 March), Groceries 40 on Visa at "Corner Market" (10 January, Travel) and
//   60 on Visa at "CORNER MARKET." (20 March, Travel and Work).
// - Q4 2025: Salary 1,000, 1,000 and 900 (5 October, November, December), Interest 15
//   (15 November), Groceries 80 on Visa at "Corner Market" (20 December, Travel).
// The report: the quarter of 1 January 2026 (period 0) with monthly bars, compared with the
// quarter before (Q4 2025) unless asked otherwise.
#include "app/Reports/ReportTestBook.h"

#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

namespace spendingtest {

// Noon UTC of the day.
orv::Date noon(int year, int month, int dayOfMonth);
// Midnight UTC of the day.
orv::Date midnight(int year, int month, int dayOfMonth);

class SpendingBook {
public:
    SpendingBook();
    ~SpendingBook();

    // The report over both sources and every category (both uncategorised sides), with or without
    // the comparison period.
    std::shared_ptr<ORVCAccountingReportCategorySpendingConfiguration> configuration(bool comparison) const;
    ORVCAccountingReportDefinitionRef definition(bool comparison) const;
    ORVCAccountingAccountBaseRef category(ORVCAccountClass accountClass, const char* name, const ORVCAccountingAccountBaseRef& parent);
    // Tags the category lines of the transaction of `own`.
    void tag(const ORVCAccountingLineItemRef& own, const QList<std::shared_ptr<ORVCAccountingTag>>& tags);

    reporttest::Book book;
    ORVCAccountingAccountBaseRef visa, home, utilities, water, food, interest;
    std::shared_ptr<ORVCAccountingTag> travel, work;
    QString visaID, homeID, utilitiesID, waterID, foodID, interestID, travelID, workID;
};

} // namespace spendingtest
