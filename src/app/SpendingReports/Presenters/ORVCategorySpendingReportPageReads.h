#pragma once
// What the Income & Expense page reads of its report definition: the calculation a refresh starts
// (over the definition's sources, categories, tags, period and bars, in the report currency, with
// tag totals), the document's fiscal boundary for the bars, and the narrower reports its rows,
// bars, slices and tag rows open. Main thread.
#include "SpendingReports/Presenters/ORVSpendingReportCalculation.h"

#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingCurrencyInfo;
class ORVCAccountingFiscalBoundary;
class ORVCAccountingReportDefinition;
class ORVCategorySpendingReportOperationConsumer;
class ORVFNumberFormatter;
using ORVCAccountingReportDefinitionRef = std::shared_ptr<ORVCAccountingReportDefinition>;
namespace orv {
class Calendar;
class Date;
class Operation;
} // namespace orv

namespace ORVCategorySpendingReportPageReads {

using Run = ORVSpendingReportCalculation;
// The calculation of an Income & Expense definition, reporting to `consumer`; none without such a
// definition.
std::optional<Run> makeRun(const ORVCAccountingReportDefinitionRef& definition, const std::shared_ptr<ORVCAccountingContext>& context,
                           std::weak_ptr<ORVCategorySpendingReportOperationConsumer> consumer);

// The document's fiscal boundary (1 January without a context); never null.
std::shared_ptr<const ORVCAccountingFiscalBoundary> fiscalBoundary(const std::shared_ptr<ORVCAccountingContext>& context);

// The report's name; empty without a definition.
QString reportName(const ORVCAccountingReportDefinitionRef& definition);

// The report currency's formatter (none without a currency).
std::shared_ptr<ORVFNumberFormatter> amountFormatter(const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency);

// A report over exactly the categories (ids; their descendants are the caller's to add) and the
// uncategorised sides asked for, with the shown report's sources, dates, bars, tags and currency
// (unsaved): the category details report when `detailsReport`, else a new Income & Expense
// report. Null without an Income & Expense definition.
ORVCAccountingReportDefinitionRef reportForCategories(const ORVCAccountingReportDefinitionRef& shown, const QSet<QString>& categoryIDs,
                                                      bool includeUncategorizedIncome, bool includeUncategorizedExpense,
                                                      bool detailsReport);

// The Income & Expense report of exactly one bar's days (its first day, and the first day after
// it), with finer bars; null when the bar holds no day or when its dates and bars are the shown
// report's (the page beeps).
ORVCAccountingReportDefinitionRef reportForBar(const ORVCAccountingReportDefinitionRef& shown, const orv::Date& startDate,
                                               const orv::Date& endDate, const orv::Calendar& calendar);

// The tag details report of the tags over the shown report's sources, categories and dates.
ORVCAccountingReportDefinitionRef reportForTags(const ORVCAccountingReportDefinitionRef& shown, const QSet<QString>& tagIDs);

} // namespace ORVCategorySpendingReportPageReads
