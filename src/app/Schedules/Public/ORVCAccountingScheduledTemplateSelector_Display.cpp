/*
 * Words where a schedule books to from its template's ordered lines, looking at an account only
 * when there is exactly one line.
 */
#include "Schedules/Public/ORVCAccountingScheduledTemplateSelector_Display.h"

#include "Schedules/Presenters/ORVSchedulesLocalizedString.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"

std::optional<QString> accountDescription(const ORVCAccountingScheduledTemplateSelector& schedule)
{
    const auto transactionTemplate = schedule.transactionTemplate();
    const auto lines = transactionTemplate ? transactionTemplate->orderedLineItems() : QList<ORVCAccountingTransactionTemplate::LineRef>{};
    // A schedule without a template has no lines here and gets the split text too; none is left
    // for a single line that is null or has no account.
    if (lines.size() != 1)
        return ORVSchedulesLocalizedString("Split across categories");
    const auto account = lines.first() ? lines.first()->account() : nullptr;
    if (!account)
        return std::nullopt;
    return account->fullName();
}
