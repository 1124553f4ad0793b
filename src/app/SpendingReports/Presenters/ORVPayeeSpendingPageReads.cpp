/*
 * Builds what the payee spending pages need from a report definition: the calculations to run, the
 * reports that open from a payee or a category, and the export of transactions. Most of the
 * functions first cast the definition's configuration to the payee spending type, and a definition
 * of another kind gives an empty result instead of an error. Runs are only made here, with their
 * consumer and comparison flag; starting them is left to the caller. The detail reports are put
 * together in new configurations, so the shown report keeps its own settings.
 */
#include "SpendingReports/Presenters/ORVPayeeSpendingPageReads.h"

#include "SpendingReports/Presenters/ORVPayeeCategorySpendingRows.h"
#include "SpendingReports/Presenters/ORVPayeeCategorySpendingSummaryOperation.h"
#include "SpendingReports/Presenters/ORVPayeeSpendingRows.h"
#include "SpendingReports/Presenters/ORVPayeeSpendingSummaryOperation.h"

#include "SpendingReports/Presenters/ORVCategorySpendingDetailsPageReads.h"

#include "Reports/Public/ORVReportCalendar.h"
#include "Reports/Public/ORVReportCurrencyConversion.h"
#include "Shell/Public/ORVAccountingContextUIState.h"
#include "TransactionEntry/Public/ORVLineItemTabularRows.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"
#include "Accounting/Reports/Payees/ORVCAccountingPayeeMatch.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "Accounting/Reports/Types/ORVCAccountingReportTypes.h"
#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"

namespace {

using PayeeConfiguration = ORVCAccountingReportPayeeSpendingConfiguration;

// Null for a null definition and for a configuration of another type, so callers have a single
// test for both.
std::shared_ptr<PayeeConfiguration> payeeReadsConfiguration(const ORVCAccountingReportDefinitionRef& definition)
{
    return std::dynamic_pointer_cast<PayeeConfiguration>(definition ? definition->configuration() : nullptr);
}

// The report's currency, else the document's display currency.
QString payeeReadsCurrencyID(const PayeeConfiguration& configuration, const std::shared_ptr<ORVCAccountingContext>& context)
{
    return ORVReportCurrencyConversion::reportCurrencyID(configuration.currencyID(), context);
}

// A configuration without period indexes counts as not comparing.
bool payeeReadsCompares(const PayeeConfiguration& configuration)
{
    const auto periods = configuration.datePeriodIndexConfiguration();
    return periods && periods->hasComparisonPeriod();
}

// Each word with its first letter in upper case and the rest in lower case.
QString payeeReadsCapitalized(const QString& text)
{
    // Lower case comes first, since the loop only ever raises letters.
    QString capitalized = text.toLower();
    bool wordStart = true;
    for (QChar& character : capitalized) {
        if (wordStart && character.isLetter())
            character = character.toUpper();
        // Only white space opens a new word, and any other character closes the chance to raise a
        // letter. "1st HOME loan" becomes "1st Home Loan": the digit clears the flag, so the "s"
        // after it stays small.
        wordStart = character.isSpace();
    }
    return capitalized;
}

} // namespace

namespace ORVPayeeSpendingPageReads {

// Hands the operation the configuration without separate period indexes, unlike makeCategoryRun.
// The flag travels beside the operation, so the caller can pass it on to the consumer.
std::optional<Run> makePayeeRun(const ORVCAccountingReportDefinitionRef& definition, const std::shared_ptr<ORVCAccountingContext>& context,
                                std::weak_ptr<ORVPayeeSpendingSummaryOperationConsumer> consumer)
{
    const auto configuration = payeeReadsConfiguration(definition);
    if (!configuration)
        return std::nullopt;
    Run run;
    run.operation = std::make_shared<ORVPayeeSpendingSummaryOperation>(configuration, payeeReadsCurrencyID(*configuration, context),
                                                                       std::move(consumer));
    run.calculateComparisonAmounts = payeeReadsCompares(*configuration);
    return run;
}

// Gives nullopt when the definition has no payee spending configuration; otherwise the operation
// is ready to be queued.
std::optional<Run> makeCategoryRun(const ORVCAccountingReportDefinitionRef& definition,
                                   const std::shared_ptr<ORVCAccountingContext>& context,
                                   std::weak_ptr<ORVPayeeCategorySpendingSummaryOperationConsumer> consumer)
{
    const auto configuration = payeeReadsConfiguration(definition);
    if (!configuration)
        return std::nullopt;
    const auto periods = configuration->datePeriodIndexConfiguration();
    // The operation does not read the indexes from its configuration, so they are copied in here.
    // Without an index configuration both are 0.
    auto operation = std::make_shared<ORVPayeeCategorySpendingSummaryOperation>(
        configuration, periods ? periods->periodIndex() : 0, payeeReadsCurrencyID(*configuration, context), std::move(consumer));
    // The constructor leaves this offset at 0 and the operation reads it when it runs, so it has
    // to be set before the run is handed out.
    operation->setComparisonPeriodIndex(periods ? periods->comparisonPeriodIndex() : 0);
    return Run{operation, payeeReadsCompares(*configuration)};
}

// False also for a null definition or one of another report type.
bool comparesWithAnotherPeriod(const ORVCAccountingReportDefinitionRef& definition)
{
    const auto configuration = payeeReadsConfiguration(definition);
    return configuration && payeeReadsCompares(*configuration);
}

// Carries over the shown report's accounts, tags, dates and currency and narrows the payees to the
// one chosen. Without a specifier there is nothing to narrow to, so the answer is null.
ORVCAccountingReportDefinitionRef reportForPayee(const ORVCAccountingReportDefinitionRef& shown, const ORVPayeeSpendingReportSummary& payee)
{
    const auto configuration = payeeReadsConfiguration(shown);
    if (!configuration || !payee.payeeSpecifier)
        return nullptr;
    auto details = std::make_shared<PayeeConfiguration>();
    details->setSourceAccounts(configuration->sourceAccounts());
    details->setDestinationAccounts(configuration->destinationAccounts());
    details->setTagConfiguration(configuration->tagConfiguration());
    details->setReportDateRange(configuration->reportDateRange());
    details->setDatePeriodIndexConfiguration(configuration->datePeriodIndexConfiguration());
    details->setCurrencyID(configuration->currencyID());
    // Takes the place of whatever payee filter the shown report has; the two are not combined.
    details->setPayeeSpecifiers(QSet<ORVCAccountingPayeeMatch>{*payee.payeeSpecifier});
    return PayeeConfiguration::payeeSpendingDetailsReportForConfiguration(details);
}

// Changes the report type from payee to category spending. The shown report's payee filter is not
// carried over, which matches the category's own amount, as that covers every payee too. The start
// and end dates serve only to choose the width of the bars; the period itself comes from the shown
// configuration.
ORVCAccountingReportDefinitionRef reportForCategory(const ORVCAccountingReportDefinitionRef& shown,
                                                    const ORVPayeeCategorySpendingSummary& category, const orv::Date& startDate,
                                                    const orv::Date& endDate, const orv::Calendar& calendar)
{
    const auto configuration = payeeReadsConfiguration(shown);
    if (!configuration)
        return nullptr;
    auto details = std::make_shared<ORVCAccountingReportCategorySpendingConfiguration>();
    details->setSourceAccounts(configuration->sourceAccounts());
    details->setTagConfiguration(configuration->tagConfiguration());
    details->setReportDateRange(configuration->reportDateRange());
    details->setDatePeriodIndexConfiguration(configuration->datePeriodIndexConfiguration());
    details->setCurrencyID(configuration->currencyID());
    auto destinations = std::make_shared<ORVCAccountingReportAccountConfiguration>();
    // An uncategorised row holds a made-up key in accountID and not an account's id, so it must
    // not go into the included ids. The side is chosen by flag instead: debit true includes
    // uncategorised expenses only, debit false uncategorised income only.
    if (category.isUncategorized()) {
        destinations->setIncludedAccountIDs(QSet<QString>());
        destinations->setIncludeUncategorizedExpense(category.debit);
        destinations->setIncludeUncategorizedIncome(!category.debit);
    } else {
        // Both flags are switched off, so that the report holds this one category and no
        // uncategorised side.
        destinations->setIncludedAccountIDs(QSet<QString>{category.accountID});
        destinations->setIncludeUncategorizedExpense(false);
        destinations->setIncludeUncategorizedIncome(false);
    }
    details->setDestinationAccounts(destinations);
    auto bars = std::make_shared<ORVCAccountingReportDateRangeConfiguration>();
    // One bar per unit, the unit being picked to suit the length of the given dates.
    bars->setRecurrenceRule(ORVFDateRecurrenceRule(bestDisplayUnitBetweenStartDate(calendar, startDate, endDate), 1));
    details->setBarDateRange(bars);
    return ORVCAccountingReportCategorySpendingConfiguration::categorySpendingReportForCashFlowDetailsConfiguration(details);
}

// Writes each section as a row with the account's name followed by the rows of its line items, in
// the order given.
void writeTransactionSections(const std::shared_ptr<ORVCAccountingContext>& context,
                              const QList<ORVReportLineItemAccountContainer>& sections, ORVFTabularDataWriter& writer)
{
    // Made before the context is tested, so this call reaches the writer even when there is no
    // context and no section follows.
    ORVLineItemTabularRows::writeLineItems({}, true, writer);
    if (!context)
        return;
    // The line items are looked up by id and written inside the context's block. The lambda
    // captures the sections and the writer by reference, so the call has to wait for the block to
    // end before it returns.
    context->performBlockAndWait([&] {
        for (const auto& section : sections) {
            // The name stands alone in its row; without the new row after it, the first line item
            // would continue on the same one.
            writer.writeColumnValue(payeeReadsCapitalized(section.accountName), 1);
            writer.writeNewRow(1);
            ORVLineItemTabularRows::writeLineItems(
                ORVCategorySpendingDetailsPageReads::lineItemsWithIDs(context, section.lineItemObjectIDs), false, writer,
                ORVLineItemTabularRows::AmountForm::Plain);
        }
    });
}

} // namespace ORVPayeeSpendingPageReads
