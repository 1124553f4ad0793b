/*
 * Builds a test book whose document carries the template and loan extensions, keeps the loan
 * context extension at hand, and makes loan records for accounts on request.
 */
#include "lib/Accounting/Investments/Loans/LoanStoreTestSupport.h"

namespace loanstoretest {

LoanBook::LoanBook() : LoanBook(std::make_shared<ORVCAccountingLoanExtension>(), {}) {}

LoanBook::LoanBook(const QList<ORVCAccountingDataStoreExtensionRef>& moreExtensions)
    : LoanBook(std::make_shared<ORVCAccountingLoanExtension>(), moreExtensions)
{
}

// One loan extension object goes both into the base's list and into the member. The base is
// initialized first and copies the pointer, so the move afterwards leaves the list intact.
LoanBook::LoanBook(std::shared_ptr<ORVCAccountingLoanExtension> loans, const QList<ORVCAccountingDataStoreExtensionRef>& moreExtensions)
    : Book(QList<ORVCAccountingDataStoreExtensionRef>{std::make_shared<ORVCAccountingTemplateExtension>(), loans} + moreExtensions),
      loanExtension(std::move(loans))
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
