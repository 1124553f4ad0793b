#pragma once
// The accounts the spending report benchmarks report on: every bank account of the shared large
// document (AccountingBenchDocument.h) as a source, and the expense categories the model reports
// on for them as destinations, checked against the document's make-up.

#include "AccountingBenchDocument.h"
#include "BenchRequire.h"
#include "OpenLargeDocument.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

#include <QSet>
#include <QString>

namespace orvbench {

// Sets the configuration's source and destination accounts to those of the opened document.
inline void setSpendingBenchAccounts(ORVCAccountingReportCategorySpendingConfiguration& configuration, const OpenLargeDocument& document)
{
    QSet<QString> sourceIDs;
    QSet<QString> categoryIDs;
    const auto context = document.newContext();
    context->performBlockAndWait([&] {
        QList<std::shared_ptr<ORVCAccountingAccountBase>> all;
        for (const auto& source : context->orderedAllSourceAccounts()) {
            sourceIDs.insert(source->uniqueID());
            all.append(source);
        }
        for (const auto& category : context->defaultDestinationAccountsForExpenseReportingWithSourceAccounts(all))
            categoryIDs.insert(category->uniqueID());
    });
    requireSuccess(sourceIDs.size() == AccountingBenchDocument::kBankAccounts, "the bank accounts");
    requireSuccess(categoryIDs.size() == AccountingBenchDocument::kCategories, "the categories");
    auto sources = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    auto destinations = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    sources->setIncludedAccountIDs(sourceIDs);
    destinations->setIncludedAccountIDs(categoryIDs);
    configuration.setSourceAccounts(sources);
    configuration.setDestinationAccounts(destinations);
}

} // namespace orvbench
