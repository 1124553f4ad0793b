/*
 * Reads the context's active source accounts into plain rows with a tick each, and turns the
 * ticked rows back into the report's account filter. The assistant reads rows from the working
 * data, lets the user change the ticks and writes the rows back, so the account ids tie the two
 * halves together. No filter and an empty filter mean the same here: both show no tick, and no
 * tick is written as no filter.
 */
#include "ReportEditors/Presenters/ORVReportSetupAccounts.h"

#include "Shell/Public/ORVAssistantSessionData.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"

#include <QCoreApplication>
#include <QSet>

namespace ORVReportSetupAccounts {

QList<ORVReportSetupAccountSummary> sourceAccountRows(const std::shared_ptr<ORVCAccountingContext>& context,
                                                      const ORVReportConfigurationSessionData& data)
{
    QList<ORVReportSetupAccountSummary> rows;
    if (!context || !data.sourceAccounts)
        return rows;
    const ORVCAccountingReportIDSet included = data.sourceAccounts->includedAccountIDs();
    // An unset filter and an empty one both restrict nothing, so neither ticks a row; a filter
    // naming one of three accounts ticks that row alone.
    const bool restricted = included && !included->isEmpty();
    // The wait matters: the block fills `rows` by reference, and they are returned straight after
    // it.
    context->performBlockAndWait([&] {
        for (const auto& account : context->orderedActiveSourceAccounts())
            if (account)
                rows.append({account->fullName(), account->uniqueId(), restricted && included->contains(account->uniqueId())});
    });
    return rows;
}

QList<ORVReportSetupAccountSummary> sourceAccountRows(const ORVMAssistantSession& session, const ORVReportConfigurationSessionData& data)
{
    return sourceAccountRows(orvSessionAccountingContext(session), data);
}

QString selectionMessage(int count)
{
    return count > 0 ? QCoreApplication::translate("text", "%1 selected").arg(count) : QCoreApplication::translate("text", "None selected");
}

QString contextMessage(const QString& reportType)
{
    if (reportType == ORVCAccountingCategorySpendingReportType)
        return QCoreApplication::translate(
            "text", "If you want to report on transfers to specific accounts, exclude those accounts for this report.");
    if (reportType == ORVCAccountingDebtLiabilityReportType || reportType == ORVCAccountingSecuritySummaryReportType)
        return QCoreApplication::translate(
            "text", "Only appropriate account types will appear on this report even if you choose to report across all accounts.");
    return {};
}

void writeSourceAccounts(const QList<ORVReportSetupAccountSummary>& rows, ORVReportConfigurationSessionData& data)
{
    // A set, so an account listed twice is written once.
    QSet<QString> ticked;
    for (const ORVReportSetupAccountSummary& row : rows)
        if (row.selected)
            ticked.insert(row.accountID);
    // With no ticks a default-made id set is written instead of one built from the empty set,
    // keeping "every account" apart from "these accounts".
    if (data.sourceAccounts)
        data.sourceAccounts->setIncludedAccountIDs(ticked.isEmpty() ? ORVCAccountingReportIDSet() : ORVCAccountingReportIDSet(ticked));
}

} // namespace ORVReportSetupAccounts
