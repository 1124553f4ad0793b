#pragma once
// What the three payee pages read of their report definition: the calculation a refresh starts
// (the payee spending calculation, or the payee-by-category calculation with the definition's two
// period indexes copied in), in the report currency or else the document's display currency, and
// the narrower reports their rows open: a payee's details report with the shown report's sources,
// categories, tags, dates and currency, and a category's details report with the shown report's
// sources, tags, dates and currency and bars fitted to the shown period. Main thread.
#include "SpendingReports/Presenters/ORVReportLineItemAccountContainer.h"
#include "SpendingReports/Presenters/ORVSpendingReportCalculation.h"

#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingReportDefinition;
class ORVFTabularDataWriter;
class ORVPayeeCategorySpendingSummary;
class ORVPayeeCategorySpendingSummaryOperationConsumer;
class ORVPayeeSpendingReportSummary;
class ORVPayeeSpendingSummaryOperationConsumer;
using ORVCAccountingReportDefinitionRef = std::shared_ptr<ORVCAccountingReportDefinition>;
namespace orv {
class Calendar;
class Date;
class Operation;
} // namespace orv

namespace ORVPayeeSpendingPageReads {

using Run = ORVSpendingReportCalculation;
// The payee spending calculation of a payee definition, reporting to `consumer`; none without one.
std::optional<Run> makePayeeRun(const ORVCAccountingReportDefinitionRef& definition, const std::shared_ptr<ORVCAccountingContext>& context,
                                std::weak_ptr<ORVPayeeSpendingSummaryOperationConsumer> consumer);
// The payee-by-category calculation of a payee definition; none without one.
std::optional<Run> makeCategoryRun(const ORVCAccountingReportDefinitionRef& definition,
                                   const std::shared_ptr<ORVCAccountingContext>& context,
                                   std::weak_ptr<ORVPayeeCategorySpendingSummaryOperationConsumer> consumer);

// Whether the definition's report compares with another period.
bool comparesWithAnotherPeriod(const ORVCAccountingReportDefinitionRef& definition);

// The payee details report of exactly the row's payee (unsaved); null without a payee definition.
ORVCAccountingReportDefinitionRef reportForPayee(const ORVCAccountingReportDefinitionRef& shown,
                                                 const ORVPayeeSpendingReportSummary& payee);

// The category details report of the row's category, or of the uncategorised side it stands for
// (unsaved), its bars by the length of the shown period (days under 32 days, months up to two
// years, else years); null without a payee definition.
ORVCAccountingReportDefinitionRef reportForCategory(const ORVCAccountingReportDefinitionRef& shown,
                                                    const ORVPayeeCategorySpendingSummary& category, const orv::Date& startDate,
                                                    const orv::Date& endDate, const orv::Calendar& calendar);

// The transaction export: the register's header row, then per section the account's name
// (capitalised) on a row of its own and the register rows of its line items, read in the context
// (those deleted since left out). The register's rows end with a line break each.
void writeTransactionSections(const std::shared_ptr<ORVCAccountingContext>& context,
                              const QList<ORVReportLineItemAccountContainer>& sections, ORVFTabularDataWriter& writer);

} // namespace ORVPayeeSpendingPageReads
