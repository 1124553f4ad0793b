#include "Accounting/Investments/Prices/ORVCAccountingSecuritiesPriceCache.h"

#include "Accounting/Investments/Prices/NSCalendar_ORVCAccountingSecurityPrice.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/Calendar.h"

void ORVCAccountingSecuritiesPriceCache::loadSecurityPricesBetweenStartDate(orv::Date start, orv::Date end)
{
    if (!m_item)
        return;
    const orv::Calendar calendar = ORVCAccountingSecurityPrice::calendarForObject(*m_item);
    QList<orv::Date> missing;
    const qint64 last = orvcIndexForPriceDate(calendar, end);
    for (qint64 day = orvcIndexForPriceDate(calendar, start); day < last; ++day) {
        if (m_loadedDays.contains(day) || m_prices.contains(day))
            continue;
        missing.append(orvcPriceDateForIndex(calendar, day));
        m_loadedDays.insert(day);
    }
    if (missing.isEmpty())
        return;
    for (const auto& price : ORVCAccountingSecurityPrice::securityPricesForItemWithDates(m_item, missing))
        if (const auto day = price->dateIndex())
            m_prices.insert(*day, price);
}

void ORVCAccountingSecuritiesPriceCache::setSecurityPrice(qint64 source, const ORVCAccountingPriceValue& open, const ORVCAccountingPriceValue& close,
                                                          const ORVCAccountingPriceValue& previousClose,
                                                          const ORVCAccountingPriceValue& adjustedClose, const ORVCAccountingPriceValue& high,
                                                          const ORVCAccountingPriceValue& low, const ORVCAccountingPriceValue& volume,
                                                          orv::Date date)
{
    if (!m_item)
        return;
    const qint64 day = orvcIndexForPriceDate(ORVCAccountingSecurityPrice::calendarForObject(*m_item), date);
    auto price = m_prices.value(day);
    if (!price) {
        // A day outside the loaded range may already have a price in the store: take it rather
        // than inserting a second price for the same day.
        if (!m_loadedDays.contains(day))
            price = m_item->securityPriceForDate(date, true);
        if (!price) {
            orv::Error failure;
            price = ORVCAccountingSecurityPrice::insertNewSecurityPriceForItem(m_item, date, false, m_item->managedObjectContext(), &failure);
            if (!price) {
                ORVFLog("Could not insert a security price: %1", failure.debugDescription());
                return;
            }
            if (!price->setDataSource(source, &failure))
                ORVFLog("Could not store a price's source: %1", failure.debugDescription());
        }
        m_prices.insert(day, price);
    }
    m_item->updateSecurityPrice(price, source, open, close, previousClose, adjustedClose, high, low, volume);
}
