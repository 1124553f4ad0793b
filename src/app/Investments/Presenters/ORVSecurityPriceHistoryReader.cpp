#include "Investments/Presenters/ORVSecurityPriceHistoryReader.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPrice.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "platform/predicate/Predicate.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/SortDescriptor.h"

namespace ORVSecurityPriceHistoryReader {

bool readDataPoints(ORVCAccountingContext& context, const QString& securityID, QList<ORVSecurityPriceChartDataPoint>& points,
                    orv::Error* error)
{
    const auto security = securityID.isEmpty() ? nullptr : securityForId(context, securityID);
    const auto securities = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(context);
    const auto item = security && securities ? securities->findSecurityPriceItemForId(securityID, false) : nullptr;
    const auto store = item ? item->managedObjectContext() : nullptr;
    if (!store) {
        points.clear();
        return true;
    }
    // The price history is an argument of the filter, never part of its format.
    orv::FetchRequest request(ORVCAccountingSecurityPrice::EntityName);
    request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pSecurityPriceItem == %@"), {orv::variantFromObject(item)}));
    request.setSortDescriptors({orv::SortDescriptor(QStringLiteral("pDate"), true)});
    const auto found = store->executeFetchRequest(request, error);
    if (!found)
        return false;
    QList<ORVSecurityPriceChartDataPoint> read;
    read.reserve(found->size());
    for (const auto& object : *found)
        if (const auto price = std::dynamic_pointer_cast<ORVCAccountingSecurityPrice>(object); price && price->date())
            read.append(ORVSecurityPriceChartDataPoint::make(*price, security.get()));
    points = std::move(read);
    return true;
}

} // namespace ORVSecurityPriceHistoryReader
