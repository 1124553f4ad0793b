#pragma once
// A new document with the core, template and loan extensions, an accounting context (UTC calendar)
// with its loan context extension, and dollar accounts to hang loans on.

#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateExtension.h"
#include "lib/Accounting/Core/Model/BookTestSupport.h"

#include <gtest/gtest.h>

namespace loanstoretest {

class LoanBook : public booktest::Book {
public:
    LoanBook();
    // With further extensions after the template and loan extensions.
    explicit LoanBook(const QList<ORVCAccountingDataStoreExtensionRef>& moreExtensions);

    ORVCAccountingLoanContextExtension& loans() const { return *extension; }

    // Loan information for the account; fails the test when it is not made.
    ORVCAccountingLoanAccountInfoRef loanFor(const ORVCAccountingAccountBaseRef& account);

    std::shared_ptr<ORVCAccountingLoanExtension> loanExtension;
    ORVCAccountingLoanContextExtensionRef extension;

private:
    LoanBook(std::shared_ptr<ORVCAccountingLoanExtension> loans, const QList<ORVCAccountingDataStoreExtensionRef>& moreExtensions);
};

} // namespace loanstoretest
