#include "Accounting/Investments/Prices/ORVCAccountingSecuritiesPriceCache.h"

#include "Accounting/Investments/Prices/NSCalendar_ORVCAccountingSecurityPrice.h"
#include "Foundation/Diagnostics/ORVFLog.h"
#include "platform/Calendar.h"

void ORVCAccountingSecuritiesPriceCache::loadSecurityPricesBetweenStartDate(orv::Date start, orv::Date end)
{
    if (!m_item || m_historyIsNew)
        return;
    const orv::Calendar calendar = ORVCAccountingSecurityPrice::calendarForObject(*m_item);
    QList<qint64> missing;
    const qint64 last = orvcIndexForPriceDate(calendar, end);
    for (qint64 day = orvcIndexForPriceDate(calendar, start); day < last; ++day) {
        if (m_loadedDays.contains(day) || m_prices.contains(day))
            continue;
        missing.append(day);
        m_loadedDays.insert(day);
    }
    if (missing.isEmpty())
        return;
    // Days in one run are asked for as a range: the same prices, and a cheaper test for each
    // unsaved price the store holds beside its rows.
    const bool contiguous = missing.last() - missing.first() + 1 == missing.size();
    const auto found = contiguous
        ? ORVCAccountingSecurityPrice::securityPricesForItemInDayRange(m_item, missing.first(), missing.last() + 1)
        : ORVCAccountingSecurityPrice::securityPricesForItemWithDayIndexes(m_item, missing);
    for (const auto& price : found)
        if (const auto day = price->dateIndex())
            m_prices.insert(*day, price);
}

void ORVCAccountingSecuritiesPriceCache::setSecurityPrice(qint64 source, const ORVCAccountingPriceValue& open,
                                                          const ORVCAccountingPriceValue& close,
                                                          const ORVCAccountingPriceValue& previousClose,
                                                          const ORVCAccountingPriceValue& adjustedClose,
                                                          const ORVCAccountingPriceValue& high, const ORVCAccountingPriceValue& low,
                                                          const ORVCAccountingPriceValue& volume, orv::Date date)
{
    if (!m_item)
        return;
    const qint64 day = orvcIndexForPriceDate(ORVCAccountingSecurityPrice::calendarForObject(*m_item), date);
    auto price = m_prices.value(day);
    if (!price) {
        // A day outside the loaded range may already have a price in the store: take it rather
        // than inserting a second price for the same day.
        if (!m_historyIsNew && !m_loadedDays.contains(day))
            price = m_item->securityPriceForDate(date, true);
        if (!price) {
            orv::Error failure;
            price =
                ORVCAccountingSecurityPrice::insertNewSecurityPriceForItem(m_item, date, false, m_item->managedObjectContext(), &failure);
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
