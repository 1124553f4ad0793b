#pragma once
// What the tag summary page reads of its tag spending definition: the calculation a refresh
// starts (the report's period and comparison offset, its currency or the document's display
// currency), whether the report compares, and the tag details report a row opens. Main thread.
#include <QSet>
#include <QString>

#include <memory>

class ORVCAccountingContext;
class ORVCAccountingReportDefinition;
class ORVTagSpendingReportOperationConsumer;
using ORVCAccountingReportDefinitionRef = std::shared_ptr<ORVCAccountingReportDefinition>;
namespace orv {
class Operation;
} // namespace orv

namespace ORVTagSpendingReportPageReads {

// The calculation of a tag spending definition; none for another kind.
std::shared_ptr<orv::Operation> makeOperation(const ORVCAccountingReportDefinitionRef& definition,
                                              const std::shared_ptr<ORVCAccountingContext>& context,
                                              std::weak_ptr<ORVTagSpendingReportOperationConsumer> consumer);
bool comparesPeriods(const ORVCAccountingReportDefinitionRef& definition);
// The tag details report over the tags with the shown report's sources, categories, dates and
// currency; null without a tag spending definition.
ORVCAccountingReportDefinitionRef reportForTags(const ORVCAccountingReportDefinitionRef& shown, const QSet<QString>& tagIDs);

} // namespace ORVTagSpendingReportPageReads
