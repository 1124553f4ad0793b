#pragma once
// What the watch list reads of the document and writes into it: for a refresh, a read-only
// main-queue context of the window's calculation environment with the document's calendar, the
// stored grouping and expanded groups, and the display currency, and the calculation of a day
// over the document's investment accounts; the grouping and the expanded groups kept in the
// document's store attributes; a typed price stored for a day; and the items a row's details and
// an account's register open. Main thread.
#include "Dashboards/Presenters/ORVWatchListSummaryRun.h"

#include "SourceList/Public/ORVDisplayableItem.h"
#include "platform/Calendar.h"
#include "platform/Error.h"

class ORVCAccountingContext;
class ORVCalculationEnvironment;
class ORVDocument;
class ORVPageWriteAccess;
namespace orv {
class Operation;
}

struct ORVWatchListSummarySnapshot {
    // None without a calculation environment (the refresh then does nothing).
    std::shared_ptr<ORVCAccountingContext> context;
    orv::Calendar calendar;
    // None when never stored.
    std::optional<QStringList> expandedContainerIDs;
    std::optional<qint64> groupingOption;
    QString displayCurrencyID;
    std::shared_ptr<orv::NumberFormatter> amountFormatter;
};

namespace ORVWatchListSummaryRefresh {

inline const QString expandedContainerIDsKey = QStringLiteral("ORVPortfolioSourceListItemExpandedContainerIDs");
inline const QString groupingOptionKey = QStringLiteral("ORVPortfolioSourceListItemGroupingOption");

ORVWatchListSummarySnapshot read(ORVCalculationEnvironment* environment);
// The calculation of the day (its start) over the asset-reporting accounts and every security, in
// the display currency, reporting to the run.
std::shared_ptr<orv::Operation> makeOperation(const ORVWatchListSummarySnapshot& snapshot, const orv::Date& dayStart,
                                              const std::shared_ptr<ORVWatchListSummaryRun>& run);

// Writes of the store attributes: through the document's write bracket in a document's window,
// else in a writable context of the environment. The error in words, null on success.
orv::Error storeGroupingOption(const ORVPageWriteAccess& access, qint64 option);
orv::Error storeExpandedContainerIDs(const ORVPageWriteAccess& access, const QStringList& ids);

// Stores the display price as the close of the security on the day (source 3, a price the user
// entered; every other value empty), through the write bracket (else the environment's context). The security is marked as changed
// by a price change when its latest price on or before `now` is of that day, or when it had none.
orv::Error storeTypedPrice(const ORVPageWriteAccess& access, const QString& securityID, const orv::Decimal& displayPrice,
                           const orv::Date& day, const orv::Date& now);

// The security details report of the security (restricted to the account when given), over every
// date; the register of the account (mode 1), read in the document (else the environment's context). Null
// items when nothing is found.
ORVDisplayableItem securityDetailsItem(const QString& securityID, const QString& accountID, const QString& currencyID);
ORVDisplayableItem accountItem(ORVDocument* document, ORVCalculationEnvironment* environment, const QString& accountID);

} // namespace ORVWatchListSummaryRefresh
