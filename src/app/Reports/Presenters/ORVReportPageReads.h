#pragma once
// What the report pages read of the document on the main-queue context before they compute: the
// report's currency and the register an account row or an entry opens. Main thread; each read
// runs on the context's queue and answers nothing without a context.
#include "SourceList/Public/ORVDisplayableItem.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingFiscalBoundary.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingCurrencyInfo;

namespace ORVReportPageReads {

struct ReportCurrency {
    QString currencyID; // the configured one, else the document's display currency
    std::shared_ptr<ORVCAccountingCurrencyInfo> info;
    ORVCAccountingFiscalBoundary fiscalBoundary; // the document's
};

// The currency a report configured with `configuredID` shows its amounts in.
ReportCurrency readReportCurrency(const std::shared_ptr<ORVCAccountingContext>& context, const QString& configuredID);

// The account's register, showing the line items when some are given.
ORVDisplayableItem registerItemForAccount(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID,
                                          const std::optional<QStringList>& lineItemIDs = std::nullopt);

} // namespace ORVReportPageReads
