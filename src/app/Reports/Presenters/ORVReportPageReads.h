#pragma once
// What the report pages read of the document on the main-queue context before they compute: the
// report's currency and the register an account row or an entry opens. Main thread; each read
// runs on the context's queue and answers nothing without a context.
#include "SourceList/Public/ORVDisplayableItem.h"

#include "platform/Decimal.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingCurrencyInfo;
class ORVCAccountingFiscalBoundary;
class ORVCAccountingReportAccountConfiguration;
class ORVCAccountingReportDefinition;
using ORVCAccountingReportDefinitionRef = std::shared_ptr<ORVCAccountingReportDefinition>;

namespace ORVReportPageReads {

struct ReportCurrency {
    QString currencyID; // the configured one, else the document's display currency
    std::shared_ptr<ORVCAccountingCurrencyInfo> info;
    std::shared_ptr<const ORVCAccountingFiscalBoundary> fiscalBoundary; // the document's (null without a context)
};

// The currency a report configured with `configuredID` shows its amounts in.
ReportCurrency readReportCurrency(const std::shared_ptr<ORVCAccountingContext>& context, const QString& configuredID);

// An amount through the report currency's formatter (plain without one); empty for none.
QString amountText(const std::optional<orv::Decimal>& amount, const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency);

// The currency's unique id; empty without a currency.
QString currencyID(const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency);

// The report's name as its page shows it in the title; empty without a definition.
QString reportName(const ORVCAccountingReportDefinitionRef& definition);

// The account's register, showing the line items when some are given.
ORVDisplayableItem registerItemForAccount(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID,
                                          const std::optional<QStringList>& lineItemIDs = std::nullopt);

// The identifiers of the accounts the selection works on (of the accounts type), split by their
// taxable flag (never set counts as not taxable).
struct SourceAccountIDs {
    QSet<QString> taxable;
    QSet<QString> nonTaxable;
};
SourceAccountIDs readSourceAccountIDsByTaxable(const std::shared_ptr<ORVCAccountingContext>& context,
                                               const std::shared_ptr<ORVCAccountingReportAccountConfiguration>& sources,
                                               qint64 accountsType);

// The register of the account whose transaction holds the line item, showing the transaction's
// main line item; null when the line item is gone.
ORVDisplayableItem registerItemForTransactionOfLineItem(const std::shared_ptr<ORVCAccountingContext>& context, const QString& lineItemID);

} // namespace ORVReportPageReads
