#pragma once
// What a report holds while it reads many line items: a context keeps its objects only as long as
// someone holds them, so a released account or currency is read again, row by row, every time a
// line item asks for its account, currency or rounding. Reports read the document's accounts and
// currencies once (two reads) and hold them while they work. Call on the context's queue.
#include "platform/Decimal.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectID.h"

#include <QList>

#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace orv {
class ManagedObjectContext;
}
class ORVCAccountingContext;
class ORVCAccountingCurrencyInfo;
class ORVCAccountingLineItem;
class ORVFTabularDataWriter;

namespace ORVReportHeldObjects {

// Every account and currency of the context's document.
QList<orv::ManagedObjectRef> accountsAndCurrencies(orv::ManagedObjectContext& context);

// The line items of the identifiers, in order (one read for all of them); identifiers that name
// nothing, or an object deleted since, are left out.
QList<std::shared_ptr<ORVCAccountingLineItem>> lineItemsWithIDs(orv::ManagedObjectContext& context, const QList<orv::ManagedObjectID>& ids);

// ---- The same for a page's context (nothing without one) ----

// accountsAndCurrencies, read on the context's queue.
QList<orv::ManagedObjectRef> readAccountsAndCurrencies(const std::shared_ptr<ORVCAccountingContext>& context);
// lineItemsWithIDs of the context's objects; call on its queue (a main-queue context: the main thread).
QList<std::shared_ptr<ORVCAccountingLineItem>> lineItemsWithIDs(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                const QList<orv::ManagedObjectID>& ids);
// Writes a report's totals as exported rows, each its title and, under the rows' Amount column,
// its amount as a plain number in the currency's fraction digits (empty when unavailable).
void writeTotalRows(const QList<std::pair<QString, std::optional<orv::Decimal>>>& totals,
                    const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency, ORVFTabularDataWriter& writer);
// Writes the line items of the identifiers as exported rows, read on the context's queue.
void writeLineItemsWithIDs(const std::shared_ptr<ORVCAccountingContext>& context, const QList<orv::ManagedObjectID>& ids,
                           ORVFTabularDataWriter& writer);

} // namespace ORVReportHeldObjects
