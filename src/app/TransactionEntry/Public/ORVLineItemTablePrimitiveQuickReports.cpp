// The register's quick reports: a report submenu command makes a report definition about the line
// items the menu commands act on and asks the views above the register to show it as they show
// any other report.
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"

#include "TransactionEntry/ORVTransactionEntryActions.h"
#include "TransactionEntry/Presenters/ORVLineItemTableQuickReports.h"

#include "Shell/Public/ORVAccountingContextUIState.h"
#include "SourceList/Public/ORVDisplayableItem.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingFiscalBoundary.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "MacOSSupport/Tables/ORVMLayoutTablePrimitive.h"
#include "MacOSSupport/Tables/ORVMLayoutTableView.h"

#include <QAction>

namespace {

QString quickReportChosenID(QObject* sender)
{
    const auto* item = qobject_cast<QAction*>(sender);
    const QVariant data = item ? item->data() : QVariant();
    return data.typeId() == QMetaType::QString ? data.toString() : QString();
}

} // namespace

ORVDisplayableItem ORVLineItemTablePrimitive::openQuickReport(const QString& action, const QString& chosenID)
{
    const ORVLineItemTableLineItems lineItems = lineItemsForMenuCommands();
    // The fiscal year and calendar of the document the last line item belongs to.
    const auto context = lineItems.isEmpty() || !lineItems.last() ? nullptr : accountingContext(*lineItems.last());
    if (!context)
        return {};
    const auto definition = ORVLineItemTableQuickReports::reportDefinition(
        action, chosenID, lineItems, ORVAccountingContextUIState::fiscalBoundary(*context), context->contextCalendar());
    const ORVDisplayableItem item = ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(definition);
    if (item.isNull())
        return {};
    const auto layoutTable = table();
    QWidget* from = layoutTable ? layoutTable->tableView() : nullptr;
    if (from)
        ORVDisplayableItemRequests::navigateForwardToDisplayableItem(ORVDisplayableItemRequests::chainFrom(from), item);
    return item;
}

void ORVLineItemTablePrimitive::registerQuickReportActions()
{
    namespace A = ORVTransactionEntryActions;
    for (const QString& action : {A::reportOnCategory, A::reportOnAllCategories, A::reportOnPayee, A::reportOnAllPayees, A::reportOnTag,
                                  A::reportOnAllTags, A::reportOnSecurity, A::reportOnAllSecurities})
        addAction(action,
                  routedAction(action, [this, action](QObject* sender) { (void)openQuickReport(action, quickReportChosenID(sender)); }));
    // The report submenu's item is built as the menu shows; the item itself does nothing.
    addAction(A::buildReportMenu, [](QObject*) {});
}
