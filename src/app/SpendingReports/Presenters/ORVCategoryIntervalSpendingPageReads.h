#pragma once
// What the interval spending page reads of its report definition: the calculation a refresh starts
// (over the definition's sources, categories, tags, period and bars, in the report currency) and
// the category details reports its names and cells open. Main thread.
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingCurrencyInfo;
class ORVFNumberFormatter;
class ORVCAccountingReportDefinition;
class ORVCategoryIntervalSpendingReportOperationConsumer;
using ORVCAccountingReportDefinitionRef = std::shared_ptr<ORVCAccountingReportDefinition>;
namespace orv {
class Calendar;
class Date;
class Operation;
} // namespace orv

namespace ORVCategoryIntervalSpendingPageReads {

// The calculation of a spending definition, reporting to `consumer`; none without such a definition.
std::shared_ptr<orv::Operation> makeRun(const ORVCAccountingReportDefinitionRef& definition,
                                        const std::shared_ptr<ORVCAccountingContext>& context,
                                        std::weak_ptr<ORVCategoryIntervalSpendingReportOperationConsumer> consumer);

// The report currency's formatter (none without a currency).
std::shared_ptr<ORVFNumberFormatter> amountFormatter(const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency);

// The report's name; empty without a definition.
QString reportName(const ORVCAccountingReportDefinitionRef& definition);

// Whether the definition's period has a comparison period.
bool hasComparisonPeriod(const ORVCAccountingReportDefinitionRef& definition);

// The category details report over exactly the categories (ids, descendants included by the
// caller) and the uncategorised sides asked for, with the shown report's sources, tags and
// currency. With an interval ([start, end)): exactly those days, with monthly bars when the shown
// bars are years or quarters and daily bars otherwise; without: the shown report's own dates, bars
// and period index. Null without a spending definition or for an interval without a day.
ORVCAccountingReportDefinitionRef detailsReportForCategories(const ORVCAccountingReportDefinitionRef& shown,
                                                             const QSet<QString>& categoryIDs, bool includeUncategorizedIncome,
                                                             bool includeUncategorizedExpense,
                                                             const std::optional<orv::Date>& intervalStart,
                                                             const std::optional<orv::Date>& intervalEnd, const orv::Calendar& calendar);

} // namespace ORVCategoryIntervalSpendingPageReads
