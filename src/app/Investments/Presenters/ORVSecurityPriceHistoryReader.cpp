/*
 * Reads a security's stored prices into chart points by two routes over the same fetch request.
 * The quick one takes plain column values; when the store cannot answer that way, the price
 * objects are fetched instead. Both keep the same rules: days ascend, an entry without a day is
 * dropped, and the caller's list is replaced only once the whole read has succeeded. The caller
 * must already be on the context's queue.
 */
#include "Investments/Presenters/ORVSecurityPriceHistoryReader.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Investments/Prices/NSCalendar_ORVCAccountingSecurityPrice.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPrice.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "platform/predicate/Predicate.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/SortDescriptor.h"
#include "platform/store/StoredValueFetch.h"

namespace ORVSecurityPriceHistoryReader {

namespace {

// The history's points straight from the store's columns, without making a price object for each
// day (a long history is thousands of them). NotAnswerable where the store alone cannot answer
// (unsaved prices in the context): the caller then reads the objects.
orv::StoredValueFetch::Status readStoredDataPoints(ORVCAccountingContext& context, orv::ManagedObjectContext& store,
                                                   const orv::FetchRequest& request, const ORVCAccountingSecurity& security,
                                                   QList<ORVSecurityPriceChartDataPoint>& points, orv::Error* error)
{
    // A stored day is an index number, which this calendar turns into a date.
    const orv::Calendar calendar = context.contextCalendar();
    // Asked once for all rows; only a bond's prices are converted, others are shown as stored.
    const bool bond = security.securityType() == ORVCAccountingSecurity::BondType;
    const auto shown = [&security, bond](const QVariant& stored) -> ORVSecurityPriceChartDataPoint::Price {
        // A column without a value stays a missing price and does not become zero.
        if (!stored.isValid())
            return std::nullopt;
        const orv::Decimal price = stored.value<orv::Decimal>();
        return bond ? security.displayPriceForSecurityPrice(price) : price;
    };
    // Gathered aside, so that a read failing halfway leaves the caller's points alone.
    QList<ORVSecurityPriceChartDataPoint> read;
    const orv::StoredValueFetch visited = orv::visitStoredValues(
        store, request,
        {QStringLiteral("pDate"), QStringLiteral("pOpenPrice"), QStringLiteral("pClosePrice"), QStringLiteral("pHighPrice"),
         QStringLiteral("pLowPrice")},
        [&](const orv::StoredValueRow& row) {
            // Column numbers follow the list of names above: 0 is the day, 1 to 4 are open, close,
            // high and low, which is also the order the point's constructor takes. A change to one
            // has to be made in all three.
            const QVariant day = row.value(0);
            if (day.isValid())
                read.append(ORVSecurityPriceChartDataPoint(orvcPriceDateForIndex(calendar, day.toLongLong()), shown(row.value(1)),
                                                           shown(row.value(2)), shown(row.value(3)), shown(row.value(4))));
        },
        error);
    // On the other outcomes `points` is untouched, and the caller can go on to the objects or
    // report the failure.
    if (visited.status == orv::StoredValueFetch::Status::Answered)
        points = std::move(read);
    return visited.status;
}

} // namespace

bool readDataPoints(ORVCAccountingContext& context, const QString& securityID, QList<ORVSecurityPriceChartDataPoint>& points,
                    orv::Error* error)
{
    // Each lookup rests on the one before it, so a store at the end proves that the security and
    // its history are there too; they are used below without further tests.
    const auto security = securityID.isEmpty() ? nullptr : securityForId(context, securityID);
    const auto securities = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(context);
    const auto item = security && securities ? securities->findSecurityPriceItemForId(securityID, false) : nullptr;
    const auto store = item ? item->managedObjectContext() : nullptr;
    // No security or no history is an empty answer, not an error. Old points are cleared so that
    // they are not taken for this security's.
    if (!store) {
        points.clear();
        return true;
    }
    // The price history is an argument of the filter, never part of its format.
    orv::FetchRequest request(ORVCAccountingSecurityPrice::EntityName);
    request.setPredicate(orv::Predicate::predicateWithFormat(QStringLiteral("pSecurityPriceItem == %@"), {orv::variantFromObject(item)}));
    // Ascending by day gives both routes their oldest-first order; neither sorts afterwards.
    request.setSortDescriptors({orv::SortDescriptor(QStringLiteral("pDate"), true)});
    switch (readStoredDataPoints(context, *store, request, *security, points, error)) {
    case orv::StoredValueFetch::Status::Answered:
        return true;
    // A failed read ends here with its error and is not tried again by objects; only NotAnswerable
    // goes on.
    case orv::StoredValueFetch::Status::Failed:
        return false;
    case orv::StoredValueFetch::Status::NotAnswerable:
        break;
    }
    // The slower route, through the context's price objects, which is what unsaved prices need.
    const auto found = store->executeFetchRequest(request, error);
    if (!found)
        return false;
    QList<ORVSecurityPriceChartDataPoint> read;
    read.reserve(found->size());
    // Prices without a date are passed over, as in the column read.
    for (const auto& object : *found)
        if (const auto price = std::dynamic_pointer_cast<ORVCAccountingSecurityPrice>(object); price && price->date())
            read.append(ORVSecurityPriceChartDataPoint::make(*price, security.get()));
    points = std::move(read);
    return true;
}

} // namespace ORVSecurityPriceHistoryReader
