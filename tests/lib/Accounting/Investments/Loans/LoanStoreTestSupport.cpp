#include "lib/Accounting/Investments/Loans/LoanStoreTestSupport.h"

namespace loanstoretest {

LoanBook::LoanBook() : LoanBook(std::make_shared<ORVCAccountingLoanExtension>()) {}

LoanBook::LoanBook(std::shared_ptr<ORVCAccountingLoanExtension> loans)
    : Book({std::make_shared<ORVCAccountingTemplateExtension>(), loans})
    , loanExtension(std::move(loans))
{
    extension = loanContextExtension(*context);
    EXPECT_TRUE(extension);
}

ORVCAccountingLoanAccountInfoRef LoanBook::loanFor(const ORVCAccountingAccountBaseRef& account)
{
    orv::Error error;
    auto info = extension->findLoanAccountInfo(account->uniqueId(), QString(), true, &error);
    EXPECT_TRUE(info) << error.debugDescription().toStdString();
    return info;
}

} // namespace loanstoretest
