#pragma once
// A writer's cache of one price history's prices by day, so that storing a downloaded history
// costs one fetch for its range instead of one per day. It keeps one price per day: a day that
// is not loaded is looked up in the store before a new price is inserted; a loaded day the store
// had no price for takes a new one at once, and the prices the cache inserts are its own index
// of those days from then on, so later loads of them ask the store nothing. Lives as long as the
// operation that made it, on that operation's context; never shared. Between a load and a write
// the history's prices of the loaded days change only through the cache.

#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "Accounting/ORVAccountingExport.h"

#include <QHash>
#include <QSet>

class ORV_ACCOUNTING_EXPORT ORVCAccountingSecuritiesPriceCache {
public:
    explicit ORVCAccountingSecuritiesPriceCache(const ORVCAccountingSecurityPriceItemRef& item) : m_item(item) {}

    const ORVCAccountingSecurityPriceItemRef& securityPriceItem() const { return m_item; }
    const QHash<qint64, ORVCAccountingSecurityPriceRef>& securityPrices() const { return m_prices; }
    // Loads the days from the start's day up to, not including, the end's day in one fetch.
    void loadSecurityPricesBetweenStartDate(orv::Date start, orv::Date end);
    // For a history made just now, which no price refers to yet: every day counts as loaded, so
    // nothing is ever looked up in the store.
    void setHistoryIsNew() { m_historyIsNew = true; }
    bool historyIsNew() const { return m_historyIsNew; }
    void setSecurityPrice(qint64 source, const ORVCAccountingPriceValue& open, const ORVCAccountingPriceValue& close,
                          const ORVCAccountingPriceValue& previousClose, const ORVCAccountingPriceValue& adjustedClose,
                          const ORVCAccountingPriceValue& high, const ORVCAccountingPriceValue& low, const ORVCAccountingPriceValue& volume,
                          orv::Date date);

private:
    ORVCAccountingSecurityPriceItemRef m_item;
    QHash<qint64, ORVCAccountingSecurityPriceRef> m_prices;
    QSet<qint64> m_loadedDays; // every day a load looked up, whether the store had a price for it or not
    bool m_historyIsNew = false;
};
