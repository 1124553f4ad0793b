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
// stored rate, as the portfolio converts it. None when an item cannot answer one value per date,
// and none when a security worth something on a date has no stored rate into the account's
// currency (never converted at 1): its pair ("EUR → USD") is then added to `missingPairs`.
// A limit that excludes every security answers zeros, not none.
ORV_ACCOUNTING_EXPORT std::optional<QList<orv::Decimal>> orvcPortfolioValuesForDates(ORVCAccountingAccountPortfolio& portfolio,
                                                                                     const QList<orv::Date>& dates,
                                                                                     const std::optional<QSet<QString>>& securityIDs,
                                                                                     QStringList* missingPairs = nullptr);
