/*
 * Loads accounts, currencies and line items for reports and writes report rows to a tabular
 * writer. The functions taking a managed object context do the reading; those taking a shared
 * accounting context check it for null and pass the work on. Two of these switch to the context's
 * queue themselves, while the shared-context lineItemsWithIDs leaves that to its caller.
 */
#include "Reports/Presenters/ORVReportHeldObjects.h"

#include "TransactionEntry/Public/ORVLineItemTabularRows.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"

// A fetch that fails adds nothing, so a short or empty list does not show whether the read failed.
// The objects stay held only as long as the caller keeps the list.
QList<orv::ManagedObjectRef> ORVReportHeldObjects::accountsAndCurrencies(orv::ManagedObjectContext& context)
{
    QList<orv::ManagedObjectRef> held =
        context.executeFetchRequest(orv::FetchRequest(ORVCAccountingAccountBase::EntityName)).value_or(QList<orv::ManagedObjectRef>());
    held += context.executeFetchRequest(orv::FetchRequest(ORVCAccountingCurrency::EntityName)).value_or(QList<orv::ManagedObjectRef>());
    return held;
}

QList<std::shared_ptr<ORVCAccountingLineItem>> ORVReportHeldObjects::lineItemsWithIDs(orv::ManagedObjectContext& context,
                                                                                      const QList<orv::ManagedObjectID>& ids)
{
    QList<std::shared_ptr<ORVCAccountingLineItem>> lineItems;
    lineItems.reserve(ids.size());
    // Skipping makes the result shorter than ids, so do not match the two by position.
    for (const auto& object : context.objectsWithIDs(ids))
        if (auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object); lineItem && !lineItem->isDeleted())
            lineItems.append(std::move(lineItem));
    return lineItems;
}

QList<orv::ManagedObjectRef> ORVReportHeldObjects::readAccountsAndCurrencies(const std::shared_ptr<ORVCAccountingContext>& context)
{
    QList<orv::ManagedObjectRef> held;
    // Waits for the block, so the local list captured by reference is filled before it is
    // returned.
    if (context)
        context->performBlockAndWait([&] { held = accountsAndCurrencies(*context->managedObjectContext()); });
    return held;
}

QList<std::shared_ptr<ORVCAccountingLineItem>> ORVReportHeldObjects::lineItemsWithIDs(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                                      const QList<orv::ManagedObjectID>& ids)
{
    return context ? lineItemsWithIDs(*context->managedObjectContext(), ids) : QList<std::shared_ptr<ORVCAccountingLineItem>>();
}

void ORVReportHeldObjects::writeTotalRows(const QList<std::pair<QString, std::optional<orv::Decimal>>>& totals,
                                          const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency, ORVFTabularDataWriter& writer)
{
    // Without a currency or formatter, amounts get 2 fraction digits.
    const auto formatter = currency ? currency->formatter() : nullptr;
    const int digits = formatter ? formatter->maximumFractionDigits() : 2;
    for (const auto& [title, amount] : totals) {
        writer.writeColumnValue(title);
        writer.writeColumnValue(QString(), 4);
        // A missing amount still writes an empty value, while zero is written as a number.
        writer.writeColumnValue(amount ? ORVLineItemTabularRows::plainAmountText(*amount, digits) : QString());
        writer.writeNewRow(1);
    }
}

void ORVReportHeldObjects::writeLineItemsWithIDs(const std::shared_ptr<ORVCAccountingContext>& context,
                                                 const QList<orv::ManagedObjectID>& ids, ORVFTabularDataWriter& writer)
{
    if (!context)
        return;
    // The writing happens inside the block as well, because the rows are drawn from the line
    // items' own values.
    context->performBlockAndWait([&] {
        ORVLineItemTabularRows::writeLineItems(lineItemsWithIDs(*context->managedObjectContext(), ids), true, writer,
                                               ORVLineItemTabularRows::AmountForm::Plain);
    });
}
