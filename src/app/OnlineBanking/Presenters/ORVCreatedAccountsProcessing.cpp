#include "OnlineBanking/Presenters/ORVCreatedAccountsProcessing.h"

#include "OnlineBanking/ORVOnlineBankingModule.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanConfigurationEditor.h"
#include "platform/KeyValueCoding.h"

namespace ORVCreatedAccountsProcessing {

QString firstLoanAccount(const ORVMAssistantSession& session, const QStringList& accountIDs)
{
    const auto context = orvSessionAccountingContext(session);
    QString loan;
    if (!context)
        return loan;
    context->performBlockAndWait([&] {
        for (const QString& id : accountIDs) {
            const auto account = context->primaryAccountForId(id);
            if (account && account->accountSubType() == ORVCAccountSubTypeLoan) {
                loan = id;
                return;
            }
        }
    });
    return loan;
}

ORVMAssistantSessionPtr loanDetailsSession(const ORVMAssistantSession& session, const QString& loanAccountID)
{
    // The factory needs the resources; without them there is nothing to configure with.
    if (orvAssistantResourceURL(QStringLiteral("loan-details"), QStringLiteral("states")).isEmpty())
        return nullptr;
    const auto context = orvSessionAccountingContext(session);
    if (!context)
        return nullptr;
    // The editor reads the loan from the context as it is made.
    std::shared_ptr<ORVCAccountingLoanConfigurationEditor> editor;
    context->performBlockAndWait([&] { editor = std::make_shared<ORVCAccountingLoanConfigurationEditor>(loanAccountID, context); });
    ORVAssistantSessionFactory factory(ORVOnlineBankingModule::environment());
    // Stored as every maker of the loan details stores it, so that its steps and tests find it.
    return factory.sessionForLoanConfiguration(orv::variantFromObject(editor), context);
}

} // namespace ORVCreatedAccountsProcessing
