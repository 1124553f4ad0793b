#pragma once
// What the categorized transaction page reads of its report definition and the document: the
// calculation a refresh starts (its period, the report currency, the report's tags as the
// line-item limit), the subtitle that sums up the selection, the category details report a
// section opens and the register a row opens. Main thread.
#include "SpendingReports/Presenters/ORVCategoryTransactionReportRows.h"

#include "SourceList/Public/ORVDisplayableItem.h"

#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingCurrencyInfo;
class ORVFNumberFormatter;
class ORVCAccountingReportDefinition;
class ORVCAccountingReportAccountConfiguration;
class ORVCAccountingReportCategorySpendingConfiguration;
class ORVCategoryTransactionReportOperationConsumer;
using ORVCAccountingReportDefinitionRef = std::shared_ptr<ORVCAccountingReportDefinition>;
namespace orv {
class Operation;
} // namespace orv

namespace ORVCategoryTransactionReportPageReads {

using Configuration = std::shared_ptr<ORVCAccountingReportCategorySpendingConfiguration>;

// The category spending configuration of a definition; none for another kind.
Configuration configurationOfDefinition(const ORVCAccountingReportDefinitionRef& definition);

// The report's name; empty without a definition.
QString reportName(const ORVCAccountingReportDefinitionRef& definition);

// The report currency's formatter (none without a currency).
std::shared_ptr<ORVFNumberFormatter> amountFormatter(const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency);

// The report currency id: the configuration's, else the document's display currency.
QString reportCurrencyID(const Configuration& configuration, const std::shared_ptr<ORVCAccountingContext>& context);

// The calculation of the configuration's period over its sources and destinations, reporting to
// `consumer`, its line items limited to `tagIDs` (none: the configuration's tags).
std::shared_ptr<orv::Operation> makeOperation(const Configuration& configuration, const std::shared_ptr<ORVCAccountingContext>& context,
                                              std::weak_ptr<ORVCategoryTransactionReportOperationConsumer> consumer,
                                              const std::optional<QSet<QString>>& tagIDs = std::nullopt);

// "all categories", or "3 categories, 1 account" when the report chooses its destinations, with
// ", 2 tags" after it when the report limits its tags.
QString subtitle(const Configuration& configuration, const std::shared_ptr<ORVCAccountingContext>& context);

// The shown categories narrowed to a section's category; an uncategorised section's are its side's
// uncategorised line items (an empty set of categories, not none).
std::shared_ptr<ORVCAccountingReportAccountConfiguration>
destinationsOfSection(const std::shared_ptr<ORVCAccountingReportAccountConfiguration>& shown,
                      const ORVCategoryTransactionReportDestinationAccountSummary& section);
// The category details report of a section over the shown report's sources, dates, tags and
// currency: the section's category alone, or for an uncategorised section that side's
// uncategorised line items. Null without a configuration or section.
ORVCAccountingReportDefinitionRef reportForSection(const Configuration& shown,
                                                   const ORVCategoryTransactionReportDestinationAccountSummary& section);

// The register of the row's account with its line item in the source accounts selected; a null
// item when the account is gone.
ORVDisplayableItem registerItemForRow(const std::shared_ptr<ORVCAccountingContext>& context,
                                      const ORVCategoryTransactionReportLineItemSummary& row);

} // namespace ORVCategoryTransactionReportPageReads
