#pragma once
// The common ground of the import tests: a document with investments (an investment account, a
// checking account, US dollars and the built-in types), an importer on its context with a
// scripted data source and a fixed clock, and a count of the SQL statements a piece of work runs
// against the sources' table.

#include "lib/Accounting/Import/ScriptedImportDataSource.h"
#include "lib/Accounting/Investments/InvestmentTestSupport.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"

#include <functional>

namespace importtest {

using investmenttest::amount;
using investmenttest::dec;

// Counts the statements run on store connections opened after it was made (make it before the
// document it watches).
class StatementCounter {
public:
    StatementCounter();
    // The statements `work` ran whose SQL mentions the fragment (case-insensitive).
    int count(const QString& fragment, const std::function<void()>& work) const;
};

// A day counted from the reference date, at noon UTC.
inline orv::Date noonOfDay(int day)
{
    return investmenttest::noon(day);
}

class ImportBook : public StatementCounter, public investmenttest::Portfolio {
public:
    ImportBook();
    ~ImportBook();

    // The brokerage and checking accounts as primary accounts.
    std::shared_ptr<ORVCAccountingPrimaryAccount> investment() const;
    std::shared_ptr<ORVCAccountingPrimaryAccount> cash() const;
    // A transaction of the base type in the account (cash only); its line item in the account.
    ORVCAccountingLineItemRef cashTransaction(const std::shared_ptr<ORVCAccountingPrimaryAccount>& account, qint64 baseType, int day,
                                              const char* amount);

    std::shared_ptr<ScriptedImportDataSource> source;
    std::shared_ptr<ORVCAccountingTransactionImporter> importer;
    orv::Date clock = noonOfDay(1000);
};

} // namespace importtest
