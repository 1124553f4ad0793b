#pragma once
// What the category details page reads of its report definition and its document: the two
// calculations a refresh starts (the payee spending calculation over the same sources,
// categories, dates and tags, and the category spending calculation with its line items), the
// page's title and side from the chosen categories, the narrower reports its rows, bars and
// payees open, the line items of its transaction table, the rows of its transaction export and
// the writes of an edit in place. Main thread.
#include "SpendingReports/Presenters/ORVCategorySpendingDetailsRuns.h"

#include "platform/Error.h"

#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingLineItem;
class ORVCAccountingReportDefinition;
class ORVCalculationEnvironment;
class ORVDocument;
class ORVFNumberFormatter;
class ORVFTabularDataWriter;
using ORVCAccountingReportDefinitionRef = std::shared_ptr<ORVCAccountingReportDefinition>;
namespace orv {
class Calendar;
class Date;
class Operation;
} // namespace orv

namespace ORVCategorySpendingDetailsPageReads {

// One refresh's calculations, queued in this order, and whether the report compares.
struct Runs {
    std::shared_ptr<orv::Operation> payeeOperation;
    std::shared_ptr<orv::Operation> categoryOperation;
    bool calculateComparisonAmounts = false;
};
// The calculations of a category spending definition, reporting to the two runs; none without
// such a definition. The currency is the report's, else the document's display currency.
std::optional<Runs> makeRuns(const ORVCAccountingReportDefinitionRef& definition, const std::shared_ptr<ORVCAccountingContext>& context,
                             std::weak_ptr<ORVCategorySpendingReportOperationConsumer> categoryConsumer,
                             std::weak_ptr<ORVPayeeSpendingSummaryOperationConsumer> payeeConsumer);

// The page's title and side from the chosen categories (resolved in `context`): one category its
// full name, a top-level category with sub-categories "<name> and <n> Sub-Categories", other sets
// "<n> Categories", none the uncategorised sides asked for ("Mystery Report" for neither, logged).
// The side is the last chosen category's (a real account's: its liability flag).
struct Heading {
    QString title;
    bool baseAccountIsExpense = false;
};
Heading heading(const ORVCAccountingReportDefinitionRef& definition, const std::shared_ptr<ORVCAccountingContext>& context);

// The included category ids of the report (none when it names none).
QSet<QString> includedCategoryIDs(const ORVCAccountingReportDefinitionRef& definition);

// The details report of exactly one bar's days (fixed dates), with daily bars and the shown
// report's sources, categories, tags and currency; null when the bar holds no day or when its
// dates and bars are the shown report's (the page beeps).
ORVCAccountingReportDefinitionRef reportForBar(const ORVCAccountingReportDefinitionRef& shown, const orv::Date& startDate,
                                               const orv::Date& endDate, const orv::Calendar& calendar);

// The payee details report of the payee with the shown report's sources, categories, dates,
// comparison, currency and tags (unsaved).
ORVCAccountingReportDefinitionRef reportForPayee(const ORVCAccountingReportDefinitionRef& shown,
                                                 const ORVCategorySpendingDetailsPayeeItem& payee);

// The line items of the identifiers in the context, in order; those that do not resolve (deleted
// since) are left out. Call on the context's queue (a main-queue context: the main thread).
QList<std::shared_ptr<ORVCAccountingLineItem>> lineItemsWithIDs(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                const QList<orv::ManagedObjectID>& ids);

// The transaction export's rows of the report's line items, one row each (each row ended first):
// date, transaction title, account of the main line item, category, note, memo, amount negated
// (through the formatter), the category named with its parents. Line items that do not resolve
// are left out.
void writeTransactionRows(const std::shared_ptr<ORVCAccountingContext>& context, const QList<orv::ManagedObjectID>& ids,
                          const std::shared_ptr<ORVFNumberFormatter>& formatter, ORVFTabularDataWriter& writer);

// Names an unsaved report by what it shows.
void nameUnsavedReport(const ORVCAccountingReportDefinitionRef& definition, const QString& title);

} // namespace ORVCategorySpendingDetailsPageReads
