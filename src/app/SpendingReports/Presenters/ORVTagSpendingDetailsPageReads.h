#pragma once
// What the tag details page reads of its tag spending definition and the document: the category
// transaction calculation it runs (the report's dates, sources, categories and tags, its tags as
// the line-item limit), its subtitle ("#Travel", "#Travel and 1 more") and the category details
// report a section opens. Main thread.
#include "SpendingReports/Presenters/ORVCategoryTransactionReportRows.h"

#include "platform/Calendar.h"
#include "platform/Date.h"

#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingReportDefinition;
class ORVCategoryTransactionReportOperationConsumer;
using ORVCAccountingReportDefinitionRef = std::shared_ptr<ORVCAccountingReportDefinition>;
namespace orv {
class Operation;
} // namespace orv

namespace ORVTagSpendingDetailsPageReads {

// The report's tags (unique ids); empty without a tag spending definition or tags.
QSet<QString> tagIDs(const ORVCAccountingReportDefinitionRef& definition);

// The calculation of the definition's period over its sources and categories, its line items
// limited to its tags; none without a tag spending definition.
std::shared_ptr<orv::Operation> makeOperation(const ORVCAccountingReportDefinitionRef& definition,
                                              const std::shared_ptr<ORVCAccountingContext>& context,
                                              std::weak_ptr<ORVCategoryTransactionReportOperationConsumer> consumer);

// "#Travel" for one tag; "#Travel and 2 more" for three, naming the tag whose name comes first
// ignoring case (ties by the plain order); none without tags. Not localised.
std::optional<QString> subtitle(const ORVCAccountingReportDefinitionRef& definition, const std::shared_ptr<ORVCAccountingContext>& context);

// The category details report of a section with the shown report's dates, tags, sources and
// currency and bars of the unit that suits the shown period: the section's category alone, or
// for an uncategorised section that side's uncategorised line items.
ORVCAccountingReportDefinitionRef reportForSection(const ORVCAccountingReportDefinitionRef& shown,
                                                   const ORVCategoryTransactionReportDestinationAccountSummary& section,
                                                   const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate,
                                                   const orv::Calendar& calendar);

} // namespace ORVTagSpendingDetailsPageReads
