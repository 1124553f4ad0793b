#pragma once
// The holdings value of an investment account at a list of dates, optionally limited to some
// securities: what the account value reports read for every bar date of a run in one call.

#include "Accounting/Investments/Portfolio/ORVCAccountingAccountPortfolio.h"
#include "Accounting/ORVAccountingExport.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// One value per date, in the account's currency and rounded with it: the sum of the holding values
// of the portfolio's securities (ordered by name, symbol, unique ID) whose unique ID is in the set,
// every security without a set. A security of another currency is converted at the document's
// stored rate, as the portfolio converts it. None when an item cannot answer one value per date.
// A limit that excludes every security answers zeros, not none.
ORV_ACCOUNTING_EXPORT std::optional<QList<orv::Decimal>> orvcPortfolioValuesForDates(ORVCAccountingAccountPortfolio& portfolio,
                                                                                     const QList<orv::Date>& dates,
                                                                                     const std::optional<QSet<QString>>& securityIDs);
