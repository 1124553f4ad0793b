#pragma once
// Which part of a security's history a price update asks for ("now" is the start of the history
// step; a transaction later than now counts as now).

#include <QtGlobal>

enum ORVSHistoricalPriceUpdateBehavior : qint64 {
    // No history.
    ORVSHistoricalPriceUpdateNone = 0,
    // From the day after the newest downloaded or user-entered price of the last year to now;
    // without one, from the later of one year ago and the first transaction; none when that
    // price is yesterday's or today's.
    ORVSHistoricalPriceUpdateSinceLastStoredPrice = 1,
    // A security held today with transactions: its newest transaction to now; else none.
    ORVSHistoricalPriceUpdateSinceNewestTransaction = 2,
    // A security held today with transactions: its first transaction to now; else none.
    ORVSHistoricalPriceUpdateSinceFirstTransaction = 3,
    // One year before now to now.
    ORVSHistoricalPriceUpdateLastYear = 4,
};
