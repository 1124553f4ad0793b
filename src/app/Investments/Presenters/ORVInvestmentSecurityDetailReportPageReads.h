#pragma once
// What the security details page reads of the document: the two calculations a refresh starts
// (the figures, and the day's quotes of the report's securities, whose symbols are read here on
// the main thread) and the register item a row's transaction opens in. Main thread.
#include "SourceList/Public/ORVDisplayableItem.h"

#include <QString>

#include <memory>

class ORVCAccountingContext;
class ORVCAccountingCurrencyInfo;
class ORVFNumberFormatter;
class ORVCAccountingReportDefinition;
class ORVDocumentAccess;
class ORVInvestmentSecurityDetailOperationConsumer;
class ORVInvestmentSecurityDetailPriceOperationConsumer;
using ORVCAccountingReportDefinitionRef = std::shared_ptr<ORVCAccountingReportDefinition>;
namespace orv {
class Operation;
class UserDefaults;
} // namespace orv

namespace ORVInvestmentSecurityDetailReportPageReads {

struct Refresh {
    // Null without a portfolio definition or a context.
    std::shared_ptr<orv::Operation> calculation;
    // Null as well when the report selects no securities (no quotes are asked).
    std::shared_ptr<orv::Operation> prices;
    bool reportOnSpecificDateRange = true;
};

// The figures over the definition's accounts, securities and period (or every date), in its
// currency (the document's display currency when it names none), and the quotes of the selected
// securities' symbols from the quote service of `defaults`.
Refresh makeRefreshOperations(const ORVCAccountingReportDefinitionRef& definition, const std::shared_ptr<ORVCAccountingContext>& context,
                              const std::shared_ptr<ORVInvestmentSecurityDetailOperationConsumer>& calculationConsumer,
                              const std::shared_ptr<ORVInvestmentSecurityDetailPriceOperationConsumer>& priceConsumer,
                              const orv::UserDefaults& defaults);

// The register of the account of the line item's transaction, in register mode with the
// transaction's main line item selected; null when the line item is gone. Read through the
// document's access when the page is in a document, else in the given main-queue context.
ORVDisplayableItem registerItemForLineItem(const ORVDocumentAccess& access, const std::shared_ptr<ORVCAccountingContext>& context,
                                           const QString& lineItemID);

// The definition's name; empty without one.
QString reportName(const ORVCAccountingReportDefinitionRef& definition);
// The currency's amount formatter; none without a currency.
std::shared_ptr<ORVFNumberFormatter> currencyFormatter(const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency);

} // namespace ORVInvestmentSecurityDetailReportPageReads
